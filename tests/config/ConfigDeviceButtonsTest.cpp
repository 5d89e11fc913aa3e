// ConfigDeviceButtonsTest.cpp: the device buttons dialog driven on the
// headless screen: its rows, offered actions, the pair rules on OK and new
// user buttons captured from injected keys.
#include "ConfigHost.h"
#include "controls/Controls.h"
#include "user/TestDisplay.h"

using namespace config_test;

namespace {

// Runs the plug-in's "ExtButtons" export against a ConfigHost and checks both what the dialogs
// show and which values are left in the host. A test puts stored values into host.dwords and
// host.strings before Run where it needs them, and lists in a Script the steps that act on the
// windows as they come up. The steps copy what they see into local variables, which are compared
// after Run. Each test first asserts script.done against its number of steps, since a step that
// did not run would leave those variables empty.
const int kList = 13205, kAction = 13200, kAdd = 13202, kRemove = 13203, kOk = 32784;

class ConfigDeviceButtons : public ::testing::Test {
protected:
    void SetUp() override { host.Start(); }
    void TearDown() override { host.Stop(); }
    // A missing key makes at() throw and the test fail, so comparing with 0u also proves that the
    // value was written. Tests for absence use count() instead.
    uint32_t Value(const char16_t* relative) { return host.dwords.at(Key(relative)); }
    ConfigHost host;
};

}  // namespace

// Nothing is stored beforehand, so the rows are the defaults. Four rows stand for a pair of inputs
// and the last for a single one, which makes nine action values on OK.
TEST_F(ConfigDeviceButtons, DefaultsShownAndWrittenWithThePairRules) {
    std::vector<std::u16string> rows;
    std::u16string title;
    Script script({[&](HWND dialog) {
        title = WindowText(dialog);
        rows = ListRows(GetDlgItem(dialog, kList));
        Command(dialog, kOk);
    }});
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 1u);
    EXPECT_EQ(title, u"Device buttons");
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Slide up/down: Prev./next list", u"Slide left/right: Prev./next track",
                                                 u"Up/Down: Volume", u"Left/Right: Prev./next track",
                                                 u"Action button: Play/Pause"}));
    // The whole text is compared, so one value too many fails as well as a wrong one. A pair row
    // is stored as two codes: Volume on Up/Down gives 21 for Up and 20 for Down.
    EXPECT_EQ(host.DWordsText(), Key(u"Buttons,Down") + u"=20;" + Key(u"Buttons,Left") + u"=3;" + Key(u"Buttons,Right") +
                                     u"=4;" + Key(u"Buttons,Select") + u"=2;" + Key(u"Buttons,SlideDown") + u"=12;" +
                                     Key(u"Buttons,SlideLeft") + u"=3;" + Key(u"Buttons,SlideRight") + u"=4;" +
                                     Key(u"Buttons,SlideUp") + u"=11;" + Key(u"Buttons,Up") + u"=21;" +
                                     Key(u"Buttons,UserButtonCount") + u"=0;" + Key(u"Settings,AutoPlayTmp") + u"=0;" +
                                     Key(u"Settings,StartModeTmp") + u"=3;");
}

TEST_F(ConfigDeviceButtons, PairChoicesFollowTheRules) {
    std::vector<std::u16string> pairOffer;
    Script script({[&](HWND dialog) {
        // The action box works on the selected row, so each choice needs its row selected first.
        SelectRow(dialog, kList, 2);  // Up/Down
        pairOffer = ComboEntries(GetDlgItem(dialog, kAction));
        ChooseEntry(dialog, kAction, u"Volume (quick)");
        SelectRow(dialog, kList, 3);  // Left/Right
        ChooseEntry(dialog, kAction, u"Volume (quick)");
        SelectRow(dialog, kList, 1);  // Slide left/right
        ChooseEntry(dialog, kAction, u"Nothing (locked)");
        Command(dialog, kOk);
    }});
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 1u);
    EXPECT_EQ(pairOffer, (std::vector<std::u16string>{u"Nothing (locked)", u"Volume", u"Volume (quick)",
                                                      u"Prev./next track", u"Prev./next list", u"Rewind/Ffwd.",
                                                      u"Move playlist selection", u"Stop & Play/Pause",
                                                      u"Prev./next Screen"}));
    // One entry gives each half of a pair its own code: "Volume (quick)" puts 29 on Up and Right
    // and 28 on Down and Left. "Nothing (locked)" puts 0 on both halves.
    EXPECT_EQ(Value(u"Buttons,Up"), 29u);
    EXPECT_EQ(Value(u"Buttons,Down"), 28u);
    EXPECT_EQ(Value(u"Buttons,Left"), 28u);
    EXPECT_EQ(Value(u"Buttons,Right"), 29u);
    EXPECT_EQ(Value(u"Buttons,SlideLeft"), 0u);
    EXPECT_EQ(Value(u"Buttons,SlideRight"), 0u);
}

TEST_F(ConfigDeviceButtons, StoredPreampAndApplicationKeys) {
    // Only the Up half is stored. The row must still read as Preamp, and OK must write the
    // matching 18 for Down.
    host.dwords[Key(u"Buttons,Up")] = 19;
    host.dwords[Key(u"Buttons,UseAppButtons")] = 1;
    host.dwords[Key(u"Buttons,Button1")] = 4;
    std::u16string upRow, upChoice, keyRow, keyChoice, label;
    std::vector<std::u16string> rows;
    Script script({[&](HWND dialog) {
        rows = ListRows(GetDlgItem(dialog, kList));
        SelectRow(dialog, kList, 2);
        upChoice = ComboSelection(GetDlgItem(dialog, kAction));
        // Rows 0 to 4 are the fixed inputs, so key n has row 4 + n while the application keys are
        // shown.
        SelectRow(dialog, kList, 5);  // application key 1
        keyChoice = ComboSelection(GetDlgItem(dialog, kAction));
        label = WindowText(GetDlgItem(dialog, 13210));
        Command(dialog, kOk);
    }});
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 1u);
    ASSERT_EQ(rows.size(), 13u);  // the five inputs and the registry's eight keys
    EXPECT_EQ(rows[2], u"Up/Down: Preamp");
    // Preamp is not among the entries offered for a pair, so the box shows no selection. The
    // stored action must survive OK all the same, as the values 19 and 18 below check.
    EXPECT_EQ(upChoice, u"");
    EXPECT_EQ(rows[5], u"Button 1: Next track");
    EXPECT_EQ(rows[6], u"Button 2: Default action");
    EXPECT_EQ(keyChoice, u"Next track");
    EXPECT_EQ(label, u"Action for Button 1");
    EXPECT_EQ(Value(u"Buttons,Up"), 19u);
    EXPECT_EQ(Value(u"Buttons,Down"), 18u);
    EXPECT_EQ(Value(u"Buttons,Button1"), 4u);
    // Button8 had no stored value: OK writes the keys that were left alone too, and stops at the
    // eighth.
    EXPECT_EQ(Value(u"Buttons,Button8"), 8u);
    EXPECT_EQ(host.dwords.count(Key(u"Buttons,Button9")), 0u);
    EXPECT_EQ(host.dwords.count(Key(u"Buttons,UseAppButtons")), 1u);  // pushed, not written
}

// Four keys are refused in turn: Return, Left, 0xC1 of the device's button 1, and 0x71, which the
// stored button Camera already has. Each refusal brings up a box that needs a step of its own,
// after which the same window takes the next key. The fifth key, 0x72, is accepted.
TEST_F(ConfigDeviceButtons, NewButtonsRefuseReservedAndTakenKeys) {
    host.dwords[Key(u"Buttons,UserButtonCount")] = 1;
    host.dwords[Key(u"Buttons,UserBtnCode1")] = 0x71;
    host.strings[Key(u"Buttons,UserBtnLabel1")] = u"Camera";
    std::vector<std::u16string> refusals;
    std::u16string newTitle, lastRow;
    auto refused = [&](HWND box) {
        // Title and text are joined, so one comparison covers both. 0xFFFF is the id of the box's
        // text control.
        refusals.push_back(WindowText(box) + u" " + WindowText(GetDlgItem(box, 0xFFFF)));
        Command(box, IDOK);
    };
    // A key pressed on the device while the dialog is in front.
    auto press = [](UINT vk) {
        // vk is captured by value because the returned step runs long after press has returned.
        return [vk](HWND window) {
            // The window has to be in front before the key is injected, as keyboard input goes to
            // the foreground window.
            SetForegroundWindow(window);
            vell::test::KeyPress(vk);
        };
    };
    Script script({
        [&](HWND dialog) { Command(dialog, kAdd); },
        [&](HWND newButton) {
            newTitle = WindowText(newButton);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(newButton, IDOK)));
            press(VK_RETURN)(newButton);
        },
        refused, press(VK_LEFT), refused, press(0xC1), refused, press(0x71), refused,
        [&](HWND newButton) {
            press(0x72)(newButton);
            // The label field appears once the key has been taken, so the messages are pumped
            // until then; typing the label earlier would not follow the user's order.
            PumpUntil([&] { return IsWindowVisible(GetDlgItem(newButton, 13204)) != FALSE; });
            SetDlgItemText(newButton, 13204, u"Torch");
            SendMessage(newButton, WM_COMMAND, MAKEWPARAM(13204, EN_CHANGE), (LPARAM)GetDlgItem(newButton, 13204));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(newButton, IDOK)));
            Command(newButton, IDOK);
        },
        [&](HWND dialog) {
            // Read before the action is chosen, so it shows what a new button starts with. No row
            // is selected here: that the choice ends up in UserBtnAction2 shows that adding a
            // button also selects its row.
            lastRow = ListRows(GetDlgItem(dialog, kList)).back();
            ChooseEntry(dialog, kAction, u"Screen toggle");
            Command(dialog, kOk);
        },
    });
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 11u);
    EXPECT_EQ(newTitle, u"New button");
    // Application key 1 has no row here (the application keys are not in use):
    // the message names no row but says whose the key is.
    EXPECT_EQ(refusals, (std::vector<std::u16string>{
                            u"ERROR! Button is already in list", u"ERROR! Button is already in list",
                            u"ERROR! Button 1 is a button of the device. Turn on \"Use the device buttons\" to give it "
                            u"an action in this list.",
                            u"ERROR! Button is already in list (Camera)"}));
    EXPECT_EQ(lastRow, u"Torch: Nothing (locked)");
    // The new button takes the next number: one was stored, so its values end in 2 and the count
    // becomes 2.
    EXPECT_EQ(Value(u"Buttons,UserButtonCount"), 2u);
    EXPECT_EQ(Value(u"Buttons,UserBtnCode2"), 0x72u);
    EXPECT_EQ(host.strings.at(Key(u"Buttons,UserBtnLabel2")), u"Torch");
    EXPECT_EQ(Value(u"Buttons,UserBtnAction2"), 9u);
}

// With the application keys in use, a refused application key is named as its row is.
TEST_F(ConfigDeviceButtons, ARefusedApplicationKeyIsNamedAsItsRow) {
    host.dwords[Key(u"Buttons,UseAppButtons")] = 1;
    std::u16string refusal, row;
    Script script({
        [&](HWND dialog) {
            // Row 9 is the fifth application key: five fixed rows, then Button 1 at index 5 and
            // Button 5 at index 9.
            row = ListRows(GetDlgItem(dialog, kList))[9];
            Command(dialog, kAdd);
        },
        [&](HWND newButton) {
            SetForegroundWindow(newButton);
            vell::test::KeyPress(0xC5);
        },
        [&](HWND box) {
            refusal = WindowText(GetDlgItem(box, 0xFFFF));
            Command(box, IDOK);
        },
        [&](HWND newButton) { Command(newButton, IDCANCEL); },
        [&](HWND dialog) { Command(dialog, IDCANCEL); },
    });
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 5u);
    EXPECT_EQ(row, u"Button 5: Default action");
    EXPECT_EQ(refusal, u"Button is already in list (Button 5)");
}

// Starts with B1, B2 and B3 on the codes 0x71 to 0x73, shown in rows 5 to 7. Removing B1 moves B3
// from row 7 to row 6, and an action chosen there must go to B3 and not to the button that had the
// row before.
TEST_F(ConfigDeviceButtons, RemovingKeepsRowNumbersWithTheirButtons) {
    host.dwords[Key(u"Buttons,UserButtonCount")] = 3;
    for (int i = 1; i <= 3; ++i) {
        host.dwords[Key(u"Buttons,UserBtnCode" + vell::FromUtf8(std::to_string(i)))] = 0x70 + i;
        host.strings[Key(u"Buttons,UserBtnLabel" + vell::FromUtf8(std::to_string(i)))] = u"B" + vell::FromUtf8(std::to_string(i));
    }
    bool removeEnabledOnPair = true;
    Script script({[&](HWND dialog) {
        SelectRow(dialog, kList, 0);
        removeEnabledOnPair = IsWindowEnabled(GetDlgItem(dialog, kRemove));
        // The command is sent although its button is disabled. The final count of 2 shows that it
        // removed nothing: of three buttons only B1 has gone.
        Command(dialog, kRemove);  // nothing on a fixed row
        SelectRow(dialog, kList, 5);  // B1
        Command(dialog, kRemove);
        SelectRow(dialog, kList, 6);  // B3, now the second user button
        ChooseEntry(dialog, kAction, u"Exit program");
        Command(dialog, kOk);
    }});
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 1u);
    EXPECT_FALSE(removeEnabledOnPair);
    EXPECT_EQ(Value(u"Buttons,UserButtonCount"), 2u);
    // Saving numbers the remaining buttons afresh from 1: B3 becomes number 2 and keeps its code
    // 0x73, while B2 is now number 1 with its action still 0.
    EXPECT_EQ(host.strings.at(Key(u"Buttons,UserBtnLabel2")), u"B3");
    EXPECT_EQ(Value(u"Buttons,UserBtnCode2"), 0x73u);
    EXPECT_EQ(Value(u"Buttons,UserBtnAction2"), 34u);
    EXPECT_EQ(Value(u"Buttons,UserBtnAction1"), 0u);
}

// Makes a change before leaving, so that there is something to discard: the new button window is
// cancelled first, then an action is chosen and the dialog is left by command 32791 in place of
// kOk.
TEST_F(ConfigDeviceButtons, CancelWritesNothing) {
    Script script({[&](HWND dialog) { Command(dialog, kAdd); }, [&](HWND newButton) { Command(newButton, IDCANCEL); },
                   [&](HWND dialog) {
                       ChooseEntry(dialog, kAction, u"Volume");
                       Command(dialog, 32791);
                   }});
    host.Run("ExtButtons");
    ASSERT_EQ(script.done, 3u);
    // Up and UserButtonCount are both written by an OK even when nothing was changed, so their
    // absence shows that no saving took place.
    EXPECT_EQ(host.dwords.count(Key(u"Buttons,Up")), 0u);
    EXPECT_EQ(host.dwords.count(Key(u"Buttons,UserButtonCount")), 0u);
}
