// ConfigFileTypesTest.cpp: the file associations dialog and the decoder
// plug-ins dialog, with the engine tests' plug-ins in the plug-in folder.
#include "ConfigHost.h"
#include "controls/Controls.h"

using namespace config_test;

namespace {

const int kAssocList = 13103, kAll = 13101, kNone = 13105, kOk = 32784;

// Ext(u"mp3") gives "HKCR,.mp3,": root, key and value name, where nothing after the last comma
// means the key's default value, the place of an extension's class.
std::u16string Ext(const std::u16string& extension) { return u"HKCR,." + extension + u","; }

class ConfigFileTypes : public ::testing::Test {
protected:
    void TearDown() override { host.Stop(); }
    // The plug-ins of the engine tests by name, in the module folder's PlugIns.
    void AddPlugIns(std::initializer_list<const char*> names) {
        std::filesystem::create_directory(host.folder + "/PlugIns");
        for (const char* name : names)
            std::filesystem::copy_file(std::string(VELL_TEST_PLUGIN_DIR) + "/" + name, host.folder + "/PlugIns/" + name);
    }
    // The associations dialog: its rows and selection, then the selection
    // changed by choose(dialog) and OK.
    std::vector<std::u16string> RunAssociations(const std::function<void(HWND)>& choose) {
        std::vector<std::u16string> rows;
        Script script({[&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kAssocList);
            for (const std::u16string& row : ListRows(list)) {
                // rows grows by one per pass, so its size is the index of the row at hand.
                // LB_GETSEL gives 0 for an unselected row and a negative value on error; neither
                // gets the star.
                const bool selected = SendMessage(list, LB_GETSEL, rows.size(), 0) > 0;
                rows.push_back((selected ? u"*" : u"") + row);
            }
            choose(dialog);
            Command(dialog, kOk);
        }});
        host.Run("ExtAssociations");
        EXPECT_EQ(script.done, 1u);
        return rows;
    }
    static void Select(HWND dialog, int row, bool on) {
        // LB_SETSEL changes this one row and leaves the others, as a multiple-selection list
        // needs. It sends no notification, so the dialog has to read the selection from the list
        // itself.
        SendMessage(GetDlgItem(dialog, kAssocList), LB_SETSEL, on, row);
    }
    ConfigHost host;
};

}  // namespace

TEST_F(ConfigFileTypes, AnExtensionTakenAndGivenBack) {
    AddPlugIns({"rawpcm.so"});
    host.strings[Ext(u"mp3")] = u"OtherPlayer.mp3";
    host.strings[Ext(u"ogg")] = u"VellPlayer";  // exactly the prefix: not preselected
    host.strings[Key(u"OldAssocs,.ogg")] = u"Other.ogg";
    host.strings[Ext(u"wav")] = u"VellPlayer.file";  // already the player's: its backup stays
    host.strings[Key(u"OldAssocs,.wav")] = u"Sounds.wav";
    host.Start();
    // The row numbers count on rawpcm.so: its vpcm takes row 4 and moves the playlist, favorites
    // and skin rows down by one.
    const auto rows = RunAssociations([](HWND dialog) {
        Select(dialog, 0, true);   // mp3
        Select(dialog, 2, false);  // ogg
        Select(dialog, 10, true);  // vdl
        Select(dialog, 11, true);  // vps
    });
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"mp3\tAudio File", u"mp2\tAudio File", u"ogg\tAudio File",
                                                 u"*wav\tAudio File", u"vpcm\tAudio File", u"vpl\tPlaylist",
                                                 u"m3u\tPlaylist", u"pls\tPlaylist", u"asx\tPlaylist", u"wpl\tPlaylist",
                                                 u"vdl\tFavorites", u"vps\tSkin"}));
    EXPECT_EQ(host.strings[Ext(u"mp3")], u"VellPlayer.file");
    EXPECT_EQ(host.strings[Key(u"OldAssocs,.mp3")], u"OtherPlayer.mp3");
    // ogg held a value with the player's prefix and ends up unselected, so its backup replaces it.
    EXPECT_EQ(host.strings[Ext(u"ogg")], u"Other.ogg");
    EXPECT_EQ(host.strings[Ext(u"wav")], u"VellPlayer.file");
    EXPECT_EQ(host.strings[Key(u"OldAssocs,.wav")], u"Sounds.wav");
    EXPECT_EQ(host.strings[Ext(u"vdl")], u"VellPlayer.favorites");
    EXPECT_EQ(host.strings[Ext(u"vps")], u"VellPlayer.skin");
    // vpl was neither the player's nor chosen, so nothing is written for it. count is used since
    // operator[] would add the key to the values pushed by the second run.
    EXPECT_EQ(host.strings.count(Ext(u"vpl")), 0u);
    EXPECT_EQ(host.strings[u"HKCR,VellPlayer.file,"], u"VellPlayer Audio File");
    EXPECT_EQ(host.strings[u"HKCR,VellPlayer.skin\\DefaultIcon,"], u"\\Windows\\VellPlayer\\VPNotify.exe,-103");
    // The path is that of the module folder the plug-in was loaded from. Quotes around it and
    // around %1 keep names with spaces in one argument.
    EXPECT_EQ(host.strings[u"HKCR,VellPlayer.playlist\\Shell\\Open\\Command,"],
              u"\"" + vell::FromUtf8(host.folder) + u"/VellPlayer.exe\" \"%1\"");

    // Reopened: mp3 is chosen; given up, it gets its old class back.
    const auto again = RunAssociations([](HWND dialog) {
        Select(dialog, 0, false);
        Select(dialog, 4, true);  // the plug-in's vpcm
    });
    // The first run's pending values were pushed again, so mp3 now reads VellPlayer.file and opens
    // selected.
    EXPECT_EQ(again[0], u"*mp3\tAudio File");
    EXPECT_EQ(host.strings[Ext(u"mp3")], u"OtherPlayer.mp3");
    EXPECT_EQ(host.strings[Ext(u"vpcm")], u"VellPlayer.file");
}

TEST_F(ConfigFileTypes, AllNoneAndNothingChosenStillWriteTheClasses) {
    host.Start();
    RunAssociations([](HWND dialog) {
        Command(dialog, kAll);
        Command(dialog, kNone);
    });
    int classes = 0;
    for (auto& [key, value] : host.strings) classes += key.rfind(u"HKCR,VellPlayer.", 0) == 0;
    // Twelve fits four classes (file, playlist, favorites, skin) with a name, an icon and an open
    // command each. The same total size shows that no extension and no backup was written.
    EXPECT_EQ(classes, 12);
    EXPECT_EQ(host.strings.size(), 12u);

    RunAssociations([](HWND dialog) { Command(dialog, kAll); });
    EXPECT_EQ(host.strings[Ext(u"m3u")], u"VellPlayer.playlist");
    EXPECT_EQ(host.strings[Key(u"OldAssocs,.m3u")], u"");
}

TEST_F(ConfigFileTypes, PlugInsDialogListsTheAcceptedPlugIns) {
    // Four libraries go in and two are expected in the list: the version100 and charsize1 ones are
    // turned down.
    AddPlugIns({"rawpcm.so", "vpcm_version100.so", "vpcm_charsize1.so", "vpcm_nullquery.so"});
    host.Start();
    std::vector<std::u16string> names;
    std::u16string title, extensions;
    auto look = [&](HWND dialog) {
        title = WindowText(dialog);
        names = ComboEntries(GetDlgItem(dialog, 1010));
        extensions = WindowText(GetDlgItem(dialog, 1009));
        // The script has no second step, so a modal window opened by this command would stay open
        // and the test would hang.
        Command(dialog, 1000);  // the plug-in's own settings (none here)
        Command(dialog, kOk);
    };
    // Opened twice: the first opening's plug-ins are let go before the second loads them.
    for (int opening = 0; opening < 2; ++opening) {
        Script script({look});
        host.Run("ExtPlugIns");
        ASSERT_EQ(script.done, 1u);
        EXPECT_EQ(title, u"Configure plug-ins");
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Raw PCM", u"Raw PCM"}));  // rawpcm and the one without QueryCapabilities
        EXPECT_EQ(extensions, u"Supported extensions:\r\nRaw PCM files");
    }
}

// The program's own templates 105 and 125 (the editor has both) never stand
// in for the plug-in's.
TEST_F(ConfigFileTypes, ThePlugInsTemplatesWinOverTheProgramsOwn) {
    // The program's templates hold only a control with id 1, so finding 1010 or 12201 shows that
    // the plug-in's own template was used.
    static const vell::DialogItemTemplate kItem[] = {{u"STATIC", 1, u"program", WS_VISIBLE, 0, 0, 0, 10, 10}};
    static const vell::DialogTemplate kProgram[] = {
        {105, u"program 105", WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 100, 8, u"Tahoma", kItem, 1},
        {125, u"program 125", WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 100, 8, u"Tahoma", kItem, 1}};
    static const vell::ModuleResources kResources = {kProgram, 2, nullptr, 0, nullptr, 0, nullptr, 0};
    vell::RegisterModuleResources(nullptr, &kResources);
    host.Start();
    // A timeout of 10 with type 3, no lock and no toggling button makes Check show its warning,
    // the second window looked at.
    host.dwords[Key(u"Settings,ScreenOffTimeout")] = 10;
    host.dwords[Key(u"Settings,ScreenOffType")] = 3;
    std::u16string plugIns, message;
    Script script({[&](HWND dialog) {
        plugIns = WindowText(dialog) + (GetDlgItem(dialog, 1010) ? u"+combo" : u"");
        Command(dialog, IDCANCEL);
    }});
    host.Run("ExtPlugIns");
    Script box({[&](HWND dialog) {
        message = WindowText(dialog) + (GetDlgItem(dialog, 12201) ? u"+text" : u"");
        Command(dialog, IDOK);
    }});
    host.Check();
    // The registration is not tied to host, so it is taken back here and not left for the tests
    // that follow.
    vell::UnregisterModuleResources(nullptr, &kResources);
    EXPECT_EQ(plugIns, u"Configure plug-ins+combo");
    EXPECT_EQ(message, u"Screen saver warning+text");
}
