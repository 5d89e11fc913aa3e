// ConfigExportsTest.cpp: the plug-in's value exchange and life cycle as the
// editor drives them: the whole call order in a loop, the start mode split
// and joined, and the screen-off warning before a save.
#include "ConfigHost.h"

using namespace config_test;

namespace {

// Is there anything of the player's settings in the registry?
bool PlayerKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

TEST(ConfigExports, EditorCallOrderRepeatedLeavesRegistryAlone) {
    ASSERT_FALSE(PlayerKeyExists());
    ConfigHost host(std::map<std::string, std::string>{{"effects.data", "Rock\t1\t2\n"}});
    // Rounds enough for what one load leaves to the next to show; each load
    // relocates the whole plug-in, a tenth of a second under the sanitizers.
    for (int round = 0; round < 20; ++round) {
        host.strings = {{Key(u"Skin,Skin"), u"Night"}, {Key(u"Paths,Skins"), u""}};
        host.dwords = {{Key(u"Settings,StartMode"), 6}};
        host.Start();
        // InitData split the start mode into two pending values.
        ASSERT_EQ(host.dwords[Key(u"Settings,StartModeTmp")], 5u);
        ASSERT_EQ(host.dwords[Key(u"Settings,AutoPlayTmp")], 1u);
        ASSERT_EQ(host.strings.size(), 2u);

        // Lists: the arrays of one list stay valid until the next.
        const List presets = host.ListOf("ListPresets");
        ASSERT_EQ(presets.size(), 3u);
        EXPECT_EQ(host.ListOf("ListSkins").size(), 0u);
        host.Run("ListSkinsUpdate");
        ASSERT_EQ(host.dwords[Key(u"Skin,Screen")], 1u);

        // The Get exports hand out copies of what was pushed, also empty sets.
        host.strings.clear();
        host.Push();
        host.Pull();
        EXPECT_TRUE(host.strings.empty());

        host.dwords[Key(u"Settings,StartModeTmp")] = 3;
        EXPECT_EQ(host.Check(), 1);
        // Joined back: 3 with AutoPlay is 4; the two editing values are gone.
        EXPECT_EQ(host.DWordsText(), Key(u"Settings,StartMode") + u"=4;" + Key(u"Skin,Screen") + u"=1;");
        host.Stop();
    }
    EXPECT_FALSE(PlayerKeyExists());
}

TEST(ConfigExports, NullAndNegativeCountsAreEmpty) {
    ConfigHost host;
    host.Start();
    host.Bind<SetStringValuesFn>("SetStringValues")(-3, nullptr, nullptr);
    host.Bind<SetDWordValuesFn>("SetDWordValues")(2, nullptr, nullptr);
    host.Pull();
    EXPECT_TRUE(host.strings.empty());
    EXPECT_TRUE(host.dwords.empty());
    host.Stop();
}

TEST(ConfigExports, PendingValuesComeFirstThenRegistryWithKeysComparedExactly) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Settings", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD stored = 5;
    RegSetValueEx(key, u"StartMode", 0, REG_DWORD, (const BYTE*)&stored, sizeof stored);
    RegCloseKey(key);

    ConfigHost host;
    // A pushed key with its root in lower case is another key: the read falls back to the registry.
    host.dwords = {{u"hkcu,Software\\Vell\\VellPlayer\\Settings,StartMode", 2}};
    host.Start();
    EXPECT_EQ(host.dwords[Key(u"Settings,StartModeTmp")], 5u);
    EXPECT_EQ(host.dwords[Key(u"Settings,AutoPlayTmp")], 0u);
    host.Stop();
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Settings");
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer");
}

// StartMode as stored -> the two editing values, and back through Check.
TEST(ConfigExports, StartModeSplitAndJoin) {
    const struct {
        int stored;  // -1: missing
        uint32_t tmp, autoPlay;
    } rows[] = {{-1, 3, 0}, {0, 0, 0}, {1, 1, 0}, {2, 7, 1}, {3, 3, 0},
                {4, 3, 1},  {5, 5, 0}, {6, 5, 1}, {7, 7, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        ConfigHost host;
        if (row.stored >= 0) host.dwords[Key(u"Settings,StartMode")] = (uint32_t)row.stored;
        host.Start();
        EXPECT_EQ(host.dwords[Key(u"Settings,StartModeTmp")], row.tmp);
        EXPECT_EQ(host.dwords[Key(u"Settings,AutoPlayTmp")], row.autoPlay);
        // Unchanged, the start mode is not written (a missing one stays missing).
        EXPECT_EQ(host.Check(), 1);
        if (row.stored < 0)
            EXPECT_TRUE(host.dwords.empty()) << U8(host.DWordsText());
        else
            EXPECT_EQ(host.DWordsText(), Key(u"Settings,StartMode") + u"=" + vell::FromUtf8(std::to_string(row.stored)) + u";");
        host.Stop();
    }
}

// The editing values as the user left them -> the start mode Check writes.
TEST(ConfigExports, CheckJoinsAutoPlayOnlyWithItsModes) {
    const struct {
        uint32_t tmp, autoPlay, expected;
    } rows[] = {{3, 1, 4}, {5, 1, 6}, {7, 1, 2}, {1, 1, 1}, {0, 1, 0}, {7, 0, 7}, {2, 0, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tmp * 10 + row.autoPlay);
        ConfigHost host;
        host.dwords[Key(u"Settings,StartMode")] = 99;
        host.Start();
        host.dwords[Key(u"Settings,StartModeTmp")] = row.tmp;
        host.dwords[Key(u"Settings,AutoPlayTmp")] = row.autoPlay;
        EXPECT_EQ(host.Check(), 1);
        EXPECT_EQ(host.DWordsText(), Key(u"Settings,StartMode") + u"=" + vell::FromUtf8(std::to_string(row.expected)) + u";");
        host.Stop();
    }
}

// The screen-off warning: a timeout with a dark-screen type, no lock and no
// button toggling the screen makes the type 1 and shows the warning.
TEST(ConfigExports, ScreenOffWarning) {
    const struct {
        const char* name;
        uint32_t timeout, offType, lock;
        std::u16string toggleAt;  // a location holding action 9, or none
        bool warned;
    } rows[] = {
        {"no toggle", 30, 3, 0, u"", true},
        {"off type 4", 30, 4, 0, u"", true},
        {"no timeout", 0, 3, 0, u"", false},
        {"off type 2", 30, 2, 0, u"", false},
        {"locked", 30, 3, 1, u"", false},
        {"Button1", 30, 3, 0, u"Buttons,Button1", false},
        {"Button5", 30, 3, 0, u"Buttons,Button5", false},
        {"Button6 is not looked at", 30, 3, 0, u"Buttons,Button6", true},
        {"Select", 30, 3, 0, u"Buttons,Select", false},
        {"user button", 30, 3, 0, u"Buttons,UserBtnAction2", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigHost host;
        host.Start();
        host.dwords[Key(u"Settings,ScreenOffTimeout")] = row.timeout;
        host.dwords[Key(u"Settings,ScreenOffType")] = row.offType;
        host.dwords[Key(u"Buttons,Lock")] = row.lock;
        host.dwords[Key(u"Buttons,UserButtonCount")] = 2;
        if (!row.toggleAt.empty()) host.dwords[Key(row.toggleAt)] = 9;
        ModalDriver driver;
        std::u16string caption, text;
        if (row.warned)
            driver.Next([&](HWND box) {
                caption = WindowText(box);
                text = WindowText(GetDlgItem(box, 12201));
                SendMessage(box, WM_COMMAND, IDOK, 0);
            });
        EXPECT_EQ(host.Check(), 1);
        EXPECT_EQ(driver.ran, row.warned);
        EXPECT_EQ(host.dwords[Key(u"Settings,ScreenOffType")], row.warned ? 1u : row.offType);
        if (row.warned) {
            EXPECT_EQ(caption, u"Screen saver warning");
            EXPECT_EQ(text.rfind(u"There's a screen off timeout", 0), 0u) << U8(text);
            EXPECT_NE(text.find(u"\r\n\r\nTuring on"), std::u16string::npos) << U8(text);
        }
        host.Stop();
    }
}

// In English, and in the language of the editor's language file.
TEST(ConfigExports, InvalidLocationsWithAnIniBaseAreReported) {
    const struct {
        std::map<std::string, std::string> files;
        std::u16string caption, text;
    } cases[] = {
        {{}, u"Error!", u"Invalid entry: /tmp/player.ini\\Settings,StartMode"},
        {{{"locale.ini", "[Setup]\nLanguage=de\n"},
          {"setup_de.lng", "[General]\nErrorCaption=Fehler\nInvalidEntry=Kein Wert: %s\n"}},
         u"Fehler",
         u"Kein Wert: /tmp/player.ini\\Settings,StartMode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.caption));
        ConfigHost host(c.files);
        ModalDriver driver;
        std::vector<std::u16string> captions, texts;
        std::function<void(HWND)> answer = [&](HWND box) {
            captions.push_back(WindowText(box));
            texts.push_back(WindowText(GetDlgItem(box, 0xFFFF)));
            driver.Next(answer);
            SendMessage(box, WM_COMMAND, IDOK, 0);
        };
        driver.Next(answer);
        host.Load();
        host.Bind<SetBaseDataFn>("SetBaseData")(u"/tmp/player.ini", nullptr);
        host.Call("Init");
        // The start mode read and both writes report their locations.
        host.Run("InitData");
        EXPECT_EQ(captions, std::vector<std::u16string>(3, c.caption));
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], c.text);
        EXPECT_TRUE(host.dwords.empty());
        host.Stop();
    }
}
