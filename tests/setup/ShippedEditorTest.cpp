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
#include "controls/PopupMenu.h"
#include "dialogs/RegistryHelpers.h"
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

    ASSERT_TRUE(OpenShipped(u"AlarmClock"));
    const std::vector<std::string> alarm = Rows();
    ASSERT_FALSE(alarm.empty());
    EXPECT_EQ(alarm[0], "Alarm");
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(0)), "Off");
    vell::test::SaveScreen(folder + "/alarm.png");
    std::printf("pictures: %s/main.png, alarm.png\n", folder.c_str());
}

// Runs step() from inside a menu's loop, again after each time it asks for
// it (returns true), as the loop takes the posted message.
class CMenuStepper {
public:
    explicit CMenuStepper(std::function<bool()> step) : m_step(std::move(step)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SetupMenuStepper";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"SetupMenuStepper", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        PostMessage(m_hWnd, WM_APP, 0, 0);
    }
    ~CMenuStepper() { DestroyWindow(m_hWnd); }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
        auto* self = (CMenuStepper*)GetWindowLongPtr(h, GWLP_USERDATA);
        if (message == WM_APP && self && self->m_step()) PostMessage(h, WM_APP, 0, 0);
        return message == WM_APP ? 0 : DefWindowProc(h, message, w, l);
    }
    std::function<bool()> m_step;
    HWND m_hWnd;
};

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
        int steps = 0;
        // Tap the last item once its middle shows, else the strip at the menu's foot.
        CMenuStepper stepper([&] {
            HWND popup = FindWindow(vell::PopupMenuClassName(), nullptr);
            RECT item{};
            if (!popup || !GetMenuItemRect(nullptr, menu, (UINT)last, &item)) return false;
            if (++steps > 80) return EndMenu(), false;
            GetWindowRect(popup, &shown);
            const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
            vell::test::Tap(x, y < shown.bottom ? y : shown.bottom - 2);
            vell::test::RunUntilIdle();
            return true;
        });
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
        {u"Streams", SetupText},   {u"Log", SetupFile}};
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
