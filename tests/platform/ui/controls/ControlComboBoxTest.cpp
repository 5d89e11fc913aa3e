// Combo box: rows, prefix and exact search, selection by program, by the
// dropped list and by keys, the edit of a drop-down box, the field height
// and a box stretched wider.
#include <algorithm>

#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

class ControlComboBoxTest : public ControlTest {
protected:
    HWND Combo(DWORD style) {
        HWND c = InDialogFont(Make(u"COMBOBOX", style, RECT{10, 10, 250, 210}, 300));
        for (auto t : {u"Jazz", u"Blues", u"Rock", u"rock and roll", u"Pop"})
            SendMessage(c, CB_ADDSTRING, 0, (LPARAM)t);
        return c;
    }
    static std::u16string Item(HWND c, int i) { return RowText(c, CB_GETLBTEXTLEN, CB_GETLBTEXT, i); }
};

TEST_F(ControlComboBoxTest, SortedRowsAndPrefixSearch) {
    HWND c = Combo(CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Item(c, 0), u"Blues");
    EXPECT_EQ(Item(c, 4), u"rock and roll");
    struct Case {
        UINT msg;
        int start;
        const char16_t* text;
        int want;
    } cases[] = {
        {CB_FINDSTRING, -1, u"ROCK", 3},           // "Rock"
        {CB_FINDSTRING, 3, u"rock", 4},            // after start
        {CB_FINDSTRING, 4, u"rock", 3},            // wraps
        {CB_FINDSTRING, -1, u"", 0},               // the empty prefix matches the first
        {CB_FINDSTRING, -1, u"Soul", CB_ERR},
        {CB_FINDSTRINGEXACT, -1, u"rock", 3},
        {CB_FINDSTRINGEXACT, 3, u"rock", 3},       // wraps back to itself
        {CB_FINDSTRINGEXACT, -1, u"roc", CB_ERR},
    };
    for (auto& k : cases) EXPECT_EQ(SendMessage(c, k.msg, (WPARAM)k.start, (LPARAM)k.text), k.want) << k.start;
    Clear();
    EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, -1, (LPARAM)u"po"), 2);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(c), u"Pop");
    EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, -1, (LPARAM)u"zz"), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Codes(300).empty());  // the program's selection does not notify
    EXPECT_EQ(SendMessage(c, CB_SETITEMDATA, 1, 77), TRUE);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 1, 0), 77);
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ControlComboBoxTest, KeepsTheFieldHeightAndDropsTheRest) {
    HWND c = Combo(CBS_DROPDOWNLIST);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_LT(r.bottom - r.top, 100);  // the template's 200 pixels are the dropped list's
    RECT drop;
    SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&drop);
    EXPECT_EQ(drop.bottom - drop.top, 200);
}

TEST_F(ControlComboBoxTest, AStretchedBoxEndsWithItsDropButton) {
    // A template's scroll bars are the dropped list's: widened as dialogs
    // stretch it, the box shows its drop button at its right edge.
    HWND c = Combo(CBS_DROPDOWNLIST | WS_VSCROLL);
    MoveWindow(c, 10, 10, 400, 200, TRUE);
    vt::RunUntilIdle();
    RECT wr, cr;
    GetWindowRect(c, &wr);
    GetClientRect(c, &cr);
    EXPECT_EQ(cr.right, wr.right - wr.left);
    EXPECT_EQ(vt::ScreenPixel(wr.right - 3, wr.top + 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlComboBoxTest, ChoosingFromTheDroppedListNotifies) {
    HWND c = Combo(CBS_DROPDOWNLIST);
    SendMessage(c, CB_SETCURSEL, 0, 0);
    vt::RunUntilIdle();
    Clear();
    RECT wr;
    GetClientRect(c, &wr);
    TapAt(c, wr.right / 2, wr.bottom / 2);
    ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(300), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));  // the tap focuses first
    // The list lies below the field; its third row is "Rock".
    HWND list = FindWindow(u"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT row;
    SendMessage(list, LB_GETITEMRECT, 2, (LPARAM)&row);
    vt::UseFakeClock();
    vt::AdvanceClock(2000);
    TapAt(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(c), u"Rock");
    std::vector<int> got = Codes(300);
    for (int w : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}) EXPECT_EQ(std::count(got.begin(), got.end(), w), 1) << w;
    // Dropping again and tapping outside closes without a change.
    Clear();
    vt::AdvanceClock(2000);
    TapAt(c, wr.right / 2, wr.bottom / 2);
    ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    vt::AdvanceClock(2000);
    vt::Tap(470, 580);
    vt::RunUntilIdle();
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(CountCode(300, CBN_SELENDCANCEL), 1);
    EXPECT_EQ(CountCode(300, CBN_SELCHANGE), 0);
}

TEST_F(ControlComboBoxTest, KeysOnTheClosedBoxStepAndNotify) {
    HWND c = Combo(CBS_DROPDOWNLIST);
    SetFocus(c);
    SendMessage(c, CB_SETCURSEL, 1, 0);
    vt::RunUntilIdle();
    Clear();
    vt::KeyPress(VK_DOWN);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(CountCode(300, CBN_SELCHANGE), 1);
    vt::KeyPress(VK_UP);
    vt::KeyPress(VK_UP);
    vt::KeyPress(VK_UP);  // stops at the first row
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(CountCode(300, CBN_SELCHANGE), 3);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ControlComboBoxTest, DropDownBoxHasAnEditForItsText) {
    HWND c = Combo(CBS_DROPDOWN | CBS_SORT);
    SendMessage(c, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Text(c), u"Blues");
    Clear();
    SetWindowText(c, u"Soul");
    EXPECT_EQ(Text(c), u"Soul");
    EXPECT_EQ(CountCode(300, CBN_EDITCHANGE), 1);
    SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    DWORD a = 0, b = 0;
    SendMessage(c, CB_GETEDITSEL, (WPARAM)&a, (LPARAM)&b);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 3u);
}
