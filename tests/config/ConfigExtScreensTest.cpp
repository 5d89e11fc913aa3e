// ConfigExtScreensTest.cpp: the extended screen switching dialog over two
// skins of the module folder.
#include "ConfigHost.h"

using namespace config_test;

namespace {

// The scripts close the dialog with a command sent by number: 32784 keeps the edits and 32791
// drops them.
const int kSkin = 13812, kScreen = 13811, kLabel = 13810, kList = 12301, kAdd = 1001, kRemove = 1002, kUp = 12111;

class ConfigExtScreens : public ::testing::Test {
protected:
    // Day.vps names itself Sun, yet the tests look for Day, so the skin list goes by file name
    // without the extension. Its one screen has no name, while Night has two named ones that tell
    // screen 1 from screen 2.
    ConfigExtScreens()
        : host(std::map<std::string, std::string>{
              {"Night.vps", "[Default]\nScreens=2\n[Screen1]\nName=Portrait\n[Screen2]\nName=Wide\n"},
              {"Day.vps", "[Default]\nName=Sun\n[Screen1]\n"}}) {}
    // Stop looks up Exit in the loaded module, so each test must have called host.Start() itself,
    // after filling in the values that Start pushes.
    void TearDown() override { host.Stop(); }
    // A missing key reads as "-", which keeps it apart from a stored empty string. The count comes
    // first because operator[] would add the key, and the next Push would hand it to the plug-in.
    std::u16string S(const char16_t* relative) { return host.strings.count(Key(relative)) ? host.strings[Key(relative)] : u"-"; }
    uint32_t D(const char16_t* relative) { return host.dwords.count(Key(relative)) ? host.dwords[Key(relative)] : 999; }
    void Label(HWND dialog, const std::u16string& text) {
        SetDlgItemText(dialog, kLabel, text.c_str());
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kLabel, 0x0300 /*EN_CHANGE*/), (LPARAM)GetDlgItem(dialog, kLabel));
    }
    ConfigHost host;
};

}  // namespace

TEST_F(ConfigExtScreens, AFirstEntryFromTheCurrentSkinAndScreen) {
    host.dwords[Key(u"Skin,Screen")] = 2;
    host.Start();
    std::vector<std::u16string> rows, skins, screens;
    // Run blocks until the dialog closes, so the script has to be armed before it, and the
    // controls are read before the closing command, while they still exist.
    Script script({[&](HWND dialog) {
        rows = ListRows(GetDlgItem(dialog, kList));
        skins = ComboEntries(GetDlgItem(dialog, kSkin));
        screens = ComboEntries(GetDlgItem(dialog, kScreen));
        Command(dialog, 32784);
    }});
    host.Run("ExtScreens");
    ASSERT_EQ(script.done, 1u);
    EXPECT_EQ(rows, std::vector<std::u16string>{u"Wide (Night)"});
    EXPECT_EQ(skins, (std::vector<std::u16string>{u"Day", u"Night"}));
    EXPECT_EQ(screens, (std::vector<std::u16string>{u"Portrait", u"Wide"}));
    EXPECT_EQ(D(u"Skin,Count"), 1u);
    EXPECT_EQ(S(u"Skin,Label0"), u"Wide (Night)");
    EXPECT_EQ(S(u"Skin,Skin0"), u"Night");
    EXPECT_EQ(D(u"Skin,Screen0"), 2u);
    EXPECT_EQ(S(u"Skin,Skin"), u"Night");
    EXPECT_EQ(D(u"Skin,Screen"), 2u);
}

TEST_F(ConfigExtScreens, EditingEntriesWithoutChangingTheCurrentSkin) {
    host.dwords[Key(u"Skin,Count")] = 1;
    host.strings[Key(u"Skin,Skin0")] = u"Night";
    host.strings[Key(u"Skin,Label0")] = u"Mine";
    host.Start();
    std::u16string skinDuringBrowse = u"unset", secondRow, emptied;
    Script script({[&](HWND dialog) {
        ChooseEntry(dialog, kSkin, u"Day");  // browsing another skin lists its screens
        // Pulled while the dialog is still open, to show that browsing to Day has not written a
        // current skin.
        host.Pull();
        skinDuringBrowse = S(u"Skin,Skin");
        Label(dialog, u"");
        emptied = ListRows(GetDlgItem(dialog, kList))[0];
        Command(dialog, kAdd);  // a second entry like the first
        ChooseEntry(dialog, kSkin, u"Night");
        ChooseEntry(dialog, kScreen, u"Wide");
        secondRow = ListRows(GetDlgItem(dialog, kList))[1];
        Command(dialog, kUp);
        // After the move row 1 holds the Day entry; Label changes the selected row, so that row is
        // selected first.
        SelectRow(dialog, kList, 1);
        Label(dialog, u"");
        Command(dialog, 32784);
    }});
    host.Run("ExtScreens");
    ASSERT_EQ(script.done, 1u);
    EXPECT_EQ(skinDuringBrowse, u"-");
    EXPECT_EQ(emptied, u"?");
    EXPECT_EQ(secondRow, u"Wide (Night)");
    EXPECT_EQ(D(u"Skin,Count"), 2u);
    EXPECT_EQ(S(u"Skin,Label0"), u"Wide (Night)");
    EXPECT_EQ(D(u"Skin,Screen0"), 2u);
    EXPECT_EQ(S(u"Skin,Skin1"), u"Day");
    EXPECT_EQ(S(u"Skin,Label1"), u"");
    EXPECT_EQ(D(u"Skin,Screen1"), 1u);
    // Row 1, Day, was selected at OK, but the current skin and screen match entry 0: Night with
    // screen 2.
    EXPECT_EQ(S(u"Skin,Skin"), u"Night");
    EXPECT_EQ(D(u"Skin,Screen"), 2u);
}

TEST_F(ConfigExtScreens, CancelAndRemovingTheOnlyEntry) {
    host.Start();
    const auto before = host.DWordsText();
    Script cancel({[&](HWND dialog) { Command(dialog, 32791); }});
    host.Run("ExtScreens");
    ASSERT_EQ(cancel.done, 1u);
    EXPECT_EQ(host.DWordsText(), before);
    EXPECT_TRUE(host.strings.empty());

    bool skinEnabled = true;
    std::u16string label = u"unset";
    Script remove({[&](HWND dialog) {
        Command(dialog, kRemove);
        skinEnabled = IsWindowEnabled(GetDlgItem(dialog, kSkin));
        label = WindowText(GetDlgItem(dialog, kLabel));
        Command(dialog, 32784);
    }});
    host.Run("ExtScreens");
    ASSERT_EQ(remove.done, 1u);
    EXPECT_FALSE(skinEnabled);
    EXPECT_EQ(label, u"");
    EXPECT_EQ(D(u"Skin,Count"), 0u);
    // Removing the last entry writes the count 0 but no current skin or screen: both still read as
    // missing.
    EXPECT_EQ(S(u"Skin,Skin"), u"-");
    EXPECT_EQ(D(u"Skin,Screen"), 999u);
}
