// ConfigEditorTest.cpp: the editor on its shipped description with the real
// plug-in beside it: the plug-in loads, lists the installed skins and their
// screens, and a new skin starts on its first screen once saved; its five
// dialogs as a user sees them on a large and a small screen.
#include "ConfigHost.h"
#include "SetupTestSupport.h"
#include "skindialogs/RegistryHelpers.h"

using namespace config_test;

CSetupApp theApp;

namespace {

class ConfigEditor : public EditorTest {
protected:
    void TearDown() override {
        EditorTest::TearDown();
        unsetenv("VELL_PROGRAM_DIR");
    }
};

}  // namespace

TEST_F(ConfigEditor, ANewSkinStartsOnItsFirstScreen) {
    ConfigHost files(std::map<std::string, std::string>{{"Night.vps", "[Default]\nScreens=2\n"},
                                                        {"Day.vps", "[Screen1]\nName=Sun\n"}});
    for (const char* name : {"setup.ini", "setup_def.lng", "setup_en.lng", "locale.ini"})
        vtest::WriteWholeFile(files.folder + "/" + name, vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/data/" + name));
    // The editor's folder, where it finds its plug-in.
    setenv("VELL_PROGRAM_DIR", files.folder.c_str(), 1);
    app = CSetupApp::Get();
    app->m_descriptionPath = CString((files.folder + "/setup.ini").c_str());
    app->m_startSection = u"Skin";
    CCommandLineInfo info;
    ASSERT_TRUE(app->OpenEditor(info));
    frame = app->GetFrame();
    Pump();
    EXPECT_TRUE(messages.empty()) << messages[0];
    ASSERT_NE(app->m_configDll, nullptr);
    // InitData's two editing values are pending.
    void* tmp = nullptr;
    EXPECT_TRUE(app->m_store.m_pendingDWords.Lookup(u"HKCU,Software\\Vell\\VellPlayer\\Settings,StartModeTmp", tmp));

    CStringArray names;
    CDWordArray values;
    app->ListFromDll(u"ListSkins", names, values);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], u"Day");
    app->m_store.SetStringValue(u"Skin,Skin", u"Day");
    app->m_store.SetDWordValue(u"Skin,Screen", 2);
    names.RemoveAll();
    values.RemoveAll();
    app->ListFromDll(u"ListScreens", names, values);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], u"Sun");

    // The skin entry's OK: the Update export, then saving.
    app->CallDllExport(u"ListSkinsUpdate");
    ASSERT_TRUE(app->CallDllCheck());
    app->m_store.CommitValues();
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Skin", u"Screen", 0), 1u);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Skin", u"Skin", u""), u"Day");
    // The editing values of the start mode never reach the registry.
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Settings", u"StartModeTmp", 99), 99u);
}

TEST_F(ConfigEditor, ItsFiveDialogsShowTheirLabelsAndLeaveTheirKeysInView) {
    ConfigHost files(std::map<std::string, std::string>{{"Night.vps", "[Default]\nScreens=2\n"}});
    for (const char* name : {"setup.ini", "setup_def.lng", "setup_en.lng", "locale.ini"})
        vtest::WriteWholeFile(files.folder + "/" + name, vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/data/" + name));
    setenv("VELL_PROGRAM_DIR", files.folder.c_str(), 1);
    // The editor's pages that open the plug-in's dialogs, and the exports behind them.
    const std::pair<const char16_t*, const char16_t*> dialogs[] = {{u"Buttons", u"ExtButtons"},
                                                                   {u"Skin", u"ExtScreens"},
                                                                   {u"OpenDialog", u"ExtOpenDlg"},
                                                                   {u"Files", u"ExtAssociations"},
                                                                   {u"Files", u"ExtPlugIns"}};
    for (const auto& [w, h, dpi] : {std::tuple{480, 640, 192}, std::tuple{240, 320, 96}}) {
        vell::test::SetScreen(w, h, dpi);
        for (const auto& [page, exportName] : dialogs) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + vell::ToUtf8(exportName));
            ASSERT_TRUE(OpenFile(files.folder + "/setup.ini", page));
            const int row = RowOf(SetupDllExtended, exportName);
            ASSERT_GE(row, 0);
            LookAtTheDialogOf(row, IDCANCEL);
            Close();
        }
    }
    vell::test::SetScreen(480, 640, 192);
}
