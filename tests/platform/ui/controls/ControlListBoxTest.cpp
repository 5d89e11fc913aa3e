// List box: rows and data, sorting, single and multiple selection, the find
// calls, tab stops, scrolling, and the notifications of pen and keys.
#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

// Drives a list box through window messages and checks its rows, its selection and the
// notifications that reach the parent. Each test makes its own control with List, fills it with
// Add and reads it back with Row or further messages. Tests that look at notifications let the
// queue run idle and call Clear first, so that Codes and CountCode see only what the next steps
// cause. Taps go to points in the list's client coordinates, so a row must be in view before it is
// tapped.
class ControlListBoxTest : public ControlTest {
protected:
    // The height of 200 (210 - 10) is used again by the End key check, which divides it by the row
    // height. The id 100 is the one the tests pass to Codes and CountCode.
    HWND List(DWORD style) { return InDialogFont(Make(u"LISTBOX", style, RECT{10, 10, 300, 210}, 100)); }
    static int Add(HWND l, const char16_t* t) { return (int)SendMessage(l, LB_ADDSTRING, 0, (LPARAM)t); }
    static std::u16string Row(HWND l, int i) { return RowText(l, LB_GETTEXTLEN, LB_GETTEXT, i); }
    // The rectangle depends on the scroll position, so ask again after scrolling. Only the message
    // fills r, so i must be an existing row.
    static POINT RowCentre(HWND l, int i) {
        RECT r;
        SendMessage(l, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(ControlListBoxTest, RowsDataAndSortedInsertion) {
    HWND l = List(LBS_SORT | LBS_NOTIFY);
    EXPECT_EQ(Add(l, u"pear"), 0);
    // Apple sorts before pear, so it takes index 0 and pushes pear to 1.
    EXPECT_EQ(Add(l, u"Apple"), 0);
    EXPECT_EQ(Add(l, u"banana"), 1);   // between, without regard to case
    EXPECT_EQ(Add(l, u"zebra"), 3);
    // The rows are now Apple, here, banana, pear, zebra.
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 1, (LPARAM)u"here"), 1);  // insert ignores sorting
    EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Row(l, 0), u"Apple");
    EXPECT_EQ(Row(l, 1), u"here");
    EXPECT_EQ(Row(l, 2), u"banana");
    EXPECT_EQ(Row(l, 4), u"zebra");
    // Row 2 is banana; the value is looked up again at row 1 once "here" is deleted.
    EXPECT_EQ(SendMessage(l, LB_SETITEMDATA, 2, 0xBEEF), TRUE);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), 0xBEEF);
    // Bad indexes answer LB_ERR and change nothing.
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_SETITEMDATA, 9, 1), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 99, (LPARAM)u"x"), LB_ERR);
    // A deletion answers with the number of rows left, 5 - 1 = 4.
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 4);
    EXPECT_EQ(Row(l, 1), u"banana");
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 0xBEEF);  // the data moved with its row
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ControlListBoxTest, FindCallsSearchAfterStartWrapAndIgnoreCase) {
    HWND l = List(0);
    // One text is longer and the case is mixed, so the two kinds of search differ: from start 0,
    // "rock" finds row 1 as a prefix but row 3 as an exact match.
    for (auto t : {u"Rock", u"rock ballads", u"Pop", u"ROCK"}) Add(l, t);
    struct Case {
        UINT msg;
        int start;
        const char16_t* text;
        int want;
    } cases[] = {
        {LB_FINDSTRING, -1, u"rock", 0},
        {LB_FINDSTRING, 0, u"rock", 1},      // after start
        {LB_FINDSTRING, 3, u"ROCK", 0},      // wraps past the end
        {LB_FINDSTRING, -1, u"po", 2},
        {LB_FINDSTRING, -1, u"jazz", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, u"rock", 0},
        {LB_FINDSTRINGEXACT, 0, u"rock", 3},  // "rock ballads" is no exact match
        {LB_FINDSTRINGEXACT, -1, u"roc", LB_ERR},
    };
    // A start of -1 begins at row 0; another start looks first at the row after it. Start 3 is the
    // last row, so that search goes round to row 0.
    for (auto& c : cases)
        EXPECT_EQ(SendMessage(l, c.msg, (WPARAM)c.start, (LPARAM)c.text), c.want)
            << c.msg << " start " << c.start;
    // The match is by prefix, and the row found also becomes the selection.
    EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, -1, (LPARAM)u"pop"), 2);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, -1, (LPARAM)u"jazz"), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);  // unchanged
}

TEST_F(ControlListBoxTest, SingleSelectionByProgramPenAndKeys) {
    HWND l = List(LBS_NOTIFY | WS_VSCROLL);
    // Thirty rows are more than fit, so selecting row 25 has to scroll. The letters repeat from
    // row 26 on, which does no harm because rows are checked by index only.
    for (int i = 0; i < 30; ++i) Add(l, (u"row " + std::u16string(1, char16_t(u'A' + i % 26))).c_str());
    vt::RunUntilIdle();
    Clear();
    // The program's changes never notify, and scroll the row into view.
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 25, 0), 25);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 25);
    int top = (int)SendMessage(l, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 25);
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 99, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);  // an index out of range clears
    EXPECT_TRUE(Codes(100).empty());

    // Selecting row 25 scrolled the list. Without going back to the top, row 2 would lie above the
    // visible area and the tap would miss it.
    SendMessage(l, LB_SETTOPINDEX, 0, 0);
    POINT p = RowCentre(l, 2);
    TapAt(l, p.x, p.y);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    // The key presses further down rely on this focus.
    EXPECT_EQ(GetFocus(), l);
    EXPECT_EQ(CountCode(100, LBN_SELCHANGE), 1);
    EXPECT_EQ(CountCode(100, LBN_SETFOCUS), 1);
    // Tapping the selected row again changes nothing.
    Clear();
    TapAt(l, p.x, p.y);
    EXPECT_EQ(CountCode(100, LBN_SELCHANGE), 0);
    // A quick second tap is a double tap.
    EXPECT_EQ(CountCode(100, LBN_DBLCLK), 1);

    Clear();
    // Down starts from the tapped row 2 and gives 3; End then gives 29. Each key makes one change,
    // hence two notifications in all.
    vt::KeyPress(VK_DOWN);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
    vt::KeyPress(VK_END);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 29);
    EXPECT_EQ(CountCode(100, LBN_SELCHANGE), 2);
    // The top index plus the whole rows that fit must reach 30, so the last row sits at the
    // bottom. With a row height of 16, say, 12 rows fit and the top would be 18.
    EXPECT_EQ((int)SendMessage(l, LB_GETTOPINDEX, 0, 0) + (200 / (int)SendMessage(l, LB_GETITEMHEIGHT, 0, 0)), 30);
}

TEST_F(ControlListBoxTest, WithoutNotifyStyleNothingIsSent) {
    HWND l = List(0);
    Add(l, u"a");
    Add(l, u"b");
    vt::RunUntilIdle();
    Clear();
    POINT p = RowCentre(l, 1);
    TapAt(l, p.x, p.y);
    // The tap does select, so the empty list of codes below comes from the missing LBS_NOTIFY and
    // not from a tap that missed.
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(Codes(100).empty());
}

TEST_F(ControlListBoxTest, MultipleSelectionTogglesAndReportsItems) {
    HWND l = List(LBS_MULTIPLESEL | LBS_NOTIFY | LBS_USETABSTOPS);
    for (auto t : {u"one\t1", u"two\t2", u"three\t3", u"four\t4"}) Add(l, t);
    vt::RunUntilIdle();
    Clear();
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 1, 0), LB_ERR);  // not for multiple selection
    POINT p0 = RowCentre(l, 0), p2 = RowCentre(l, 2);
    TapAt(l, p0.x, p0.y);
    vt::UseFakeClock();
    vt::AdvanceClock(2000);  // no double tap
    TapAt(l, p2.x, p2.y);
    EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 2);
    int items[8] = {};
    // The 8 is the room in items; the answer is the number written, in ascending row order.
    EXPECT_EQ(SendMessage(l, LB_GETSELITEMS, 8, (LPARAM)items), 2);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 2);
    EXPECT_EQ(CountCode(100, LBN_SELCHANGE), 2);
    vt::AdvanceClock(2000);
    TapAt(l, p0.x, p0.y);  // toggles off
    EXPECT_EQ(SendMessage(l, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(l, LB_GETSEL, 2, 0), 1);
    // Keys move the caret; Space toggles it.
    vt::KeyPress(VK_DOWN);
    // The last tap left the caret on row 0, so Down takes it to row 1 and Space selects that row.
    vt::KeyPress(VK_SPACE);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(l, LB_GETCARETINDEX, 0, 0), 1);
    EXPECT_EQ(SendMessage(l, LB_GETSEL, 1, 0), 1);
    // Program calls: all, range, one.
    SendMessage(l, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 0);
    // Both ends count, so 1 to 3 selects three rows.
    SendMessage(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3));
    EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(l, LB_SETSEL, TRUE, 9), LB_ERR);

    int stops[1] = {40};
    EXPECT_TRUE(SendMessage(l, LB_SETTABSTOPS, 1, (LPARAM)stops));
}

TEST_F(ControlListBoxTest, HorizontalExtentAndScrollMessages) {
    HWND l = List(WS_VSCROLL | WS_HSCROLL);
    for (int i = 0; i < 40; ++i) Add(l, u"a row of some length");
    SendMessage(l, LB_SETHORIZONTALEXTENT, 600, 0);
    EXPECT_EQ(SendMessage(l, LB_GETHORIZONTALEXTENT, 0, 0), 600);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(l, SB_HORZ, &si));
    // The range ends at the last position, not the size: 600 - 1 here, and 40 - 1 for the rows
    // below.
    EXPECT_EQ(si.nMax, 599);
    ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 39);
    // The page size depends on the font, so the later checks are worked out from it.
    int rows = (int)si.nPage;
    EXPECT_GT(rows, 0);
    SendMessage(l, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), rows);
    SendMessage(l, WM_VSCROLL, SB_BOTTOM, 0);
    // The last page stays full, so the top row stops at 40 - rows and not at 39.
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 40 - rows);
    SendMessage(l, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(GetScrollPos(l, SB_VERT), 3);

    // A tap on the strip's lower arrow scrolls by a row.
    RECT cr;
    GetClientRect(l, &cr);
    // The vertical strip lies outside the client area, so x goes 4 past its right edge. The
    // horizontal strip starts below cr.bottom, so 4 above it is still the lower arrow.
    TapAt(l, cr.right + 4, cr.bottom - 4);
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 4);
}

TEST_F(ControlListBoxTest, BothStripsMeetInACornerOfTheFaceColour) {
    HWND l = List(WS_VSCROLL | WS_HSCROLL);
    for (int i = 0; i < 40; ++i) Add(l, u"a row of some length");
    SendMessage(l, LB_SETHORIZONTALEXTENT, 600, 0);
    // The list must have painted before a screen pixel is read.
    vt::RunUntilIdle();
    RECT wr, cr;
    GetWindowRect(l, &wr);
    GetClientRect(l, &cr);
    // Just past both client edges lies the square that belongs to neither strip. The two asserts
    // make sure the point is still inside the list's window, so the pixel is not the parent's.
    POINT corner = Screen(l, cr.right + 2, cr.bottom + 2);
    ASSERT_LT(corner.x, wr.right);
    ASSERT_LT(corner.y, wr.bottom);
    EXPECT_EQ(vt::ScreenPixel(corner.x, corner.y), GetSysColor(COLOR_BTNFACE));
}
