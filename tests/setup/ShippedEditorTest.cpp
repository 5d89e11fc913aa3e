// The editor as the player starts it: its command line, and the shipped
// description opened on Main and on the alarm page, with its texts, on the
// headless screen (the picture is kept for a reviewer in the test's folder);
// its sub-page menu and entry dialogs as a user sees them on a large and a
// small screen.
#include <gtest/gtest.h>

#include "SetupCommandLineInfo.h"
#include "EditorMessage.h"
#include "SetupLanguage.h"
#include "SetupTestSupport.h"
#include "MenuSteps.h"
#include "skindialogs/RegistryHelpers.h"
#include "user/TestDisplay.h"

namespace {

TEST(SetupCommandLine, TakesTheDescriptionAndTheShowFlag) {
    CSetupApp* app = CSetupApp::Get();
    struct Case {
        std::vector<std::pair<const char16_t*, BOOL>> params;
        const char* path;
        const char* section;
    } cases[] = {
        {{{u"show=AlarmClock", TRUE}}, "/default/setup.ini", "AlarmClock"},
        {{{u"/x/other.ini", FALSE}, {u" SHOW = Sound ", TRUE}}, "/x/other.ini", "Sound"},
        {{{u"page=Sound", TRUE}}, "/default/setup.ini", "Main"},
        {{{u"show=a=b", TRUE}}, "/default/setup.ini", "Main"},
    };
    for (const Case& c : cases) {
        app->m_descriptionPath = u"/default/setup.ini";
        app->m_startSection = u"Main";
        CSetupCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        EXPECT_EQ(Utf8(app->m_descriptionPath), c.path);
        EXPECT_EQ(Utf8(app->m_startSection), c.section);
    }
}

class SetupShippedEditor : public EditorTest {
protected:
    void TearDown() override {
        EditorTest::TearDown();
        vell::test::SetScreen(480, 640, 192);
    }
    // The editor on the shipped files, copied to a folder of the test's own.
    CMainFrame* OpenShipped(const char16_t* start) {
        folder = vtest::MakeTempSubdir("shipped");
        for (const char* name : {"setup.ini", "setup_def.lng", "setup_en.lng", "locale.ini"})
            vtest::WriteWholeFile(folder + "/" + name,
                                  vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/data/" + name));
        return OpenFile(folder + "/setup.ini", start);
    }
};

TEST_F(SetupShippedEditor, OpensOnMainAndOnTheAlarmPage) {
    ASSERT_TRUE(OpenShipped(u"Main"));
    // The plug-in is not beside the test program: the editor says so and goes on.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error loading DLL ", 0), 0u);
    EXPECT_EQ(Utf8(vsetup::Texts().title), "VellPlayer Settings");
    const std::vector<std::string> rows = Rows();
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0], "Start and exit");
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(0)), "Open sub list");
    EXPECT_TRUE(frame->m_instructionButton.IsEnabled());
    vell::test::SaveScreen(folder + "/main.png");
    Close();

    // A one-time alarm at 6:49 shows as that time, never as its minutes (409).
    WriteRegistryDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Sleep", u"OnceActive", 1);
    WriteRegistryDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Sleep", u"OnceWakeTime", 6 * 60 + 49);
    ASSERT_TRUE(OpenShipped(u"AlarmClock"));
    const std::vector<std::string> alarm = Rows();
    ASSERT_GE(alarm.size(), 3u);
    EXPECT_EQ(alarm[0], "Alarm");
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(0)), "Off");
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(2)), "6:49");
    // Each alarm time's help says how a time is typed.
    int times = 0;
    for (int i = 0; i < frame->m_entries.m_help.GetSize(); ++i) {
        if (frame->m_entries.GetParameter(i).Right(4) != u"time") continue;
        ++times;
        EXPECT_NE(vsetup::TranslateText(frame->m_entries.m_help[i]).Find(u"H:MM"), -1) << i;
    }
    EXPECT_EQ(times, 8);
    vell::test::SaveScreen(folder + "/alarm.png");
    std::printf("pictures: %s/main.png, alarm.png\n", folder.c_str());
}

TEST_F(SetupShippedEditor, TheSubPageMenuLeadsToItsLastPage) {
    // The menu is taller than either screen: it scrolls to its last item,
    // which takes the editor to that page.
    for (const auto& [w, h, dpi] : {std::tuple{480, 640, 192}, std::tuple{240, 320, 96}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        vell::test::SetScreen(w, h, dpi);
        ASSERT_TRUE(OpenShipped(u"Main"));
        HMENU menu = frame->m_subPageMenu;
        ASSERT_NE(menu, nullptr);
        const int last = GetMenuItemCount(menu) - 1;
        const CString target = frame->m_menuSections[frame->m_menuSections.GetSize() - 1];
        RECT shown{};
        vtest::MenuSteps steps(vtest::MenuSteps::ChooseItem(menu, last, &shown));
        Command(ID_SETUP_MENU);
        EXPECT_TRUE(shown.top >= 0 && shown.bottom <= h && shown.right <= w);
        EXPECT_EQ(Utf8(frame->m_currentSection), Utf8(target));
        EXPECT_FALSE(Rows().empty());
        Close();
    }
}

TEST_F(SetupShippedEditor, EntryDialogsShowTheirLabelsAndLeaveTheirKeysInView) {
    // One entry of each kind that has a dialog, on its shipped page.
    const std::pair<const char16_t*, DWORD> entries[] = {
        {u"Start", SetupYesNo},    {u"Start", SetupSelData},    {u"Playback", SetupRange},
        {u"Files", SetupDirectory}, {u"Playlist", SetupFont}, {u"Volume", SetupSlider},
        {u"Streams", SetupText},   {u"Log", SetupFile},         {u"Log", SetupTextBox}};
    // The log's entries show while it is on.
    WriteRegistryDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Log", u"Active", 1);
    for (const auto& [w, h, dpi] : {std::tuple{480, 640, 192}, std::tuple{240, 320, 96}}) {
        vell::test::SetScreen(w, h, dpi);
        for (const auto& [page, type] : entries) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + Utf8(page) + " type " +
                         std::to_string(type));
            ASSERT_TRUE(OpenShipped(page));
            EXPECT_EQ(looks::BarButtonsUnderTheInputPanelButton(frame->m_hWnd), std::vector<int>{});
            const int row = RowOf(type);
            ASSERT_GE(row, 0);
            LookAtTheDialogOf(row, ID_SETUP_CANCEL);
            Close();
        }
    }
}

}  // namespace
