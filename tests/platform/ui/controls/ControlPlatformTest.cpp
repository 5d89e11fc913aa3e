// Where the standard controls once answered differently from the platform
// they stand for: one row per difference, each checking the platform's answer.
#include "ControlTestSupport.h"
#include "CheckTable.h"

using namespace uitest;

// Runs a table of named checks, each a lambda that makes its own windows, sends them messages and
// compares the answers. The checks share only the fixture and destroy their windows at the end, so
// one does not disturb the next. The first asks list boxes for their current row, the second asks
// scroll bars for their range, position and enabled state.
class ControlPlatformTest : public ControlTest {};

TEST_F(ControlPlatformTest, AnswersAsThePlatformDoes) {
    vtest::RunChecks({
        {"LB_GETCURSEL of a multiple-selection list box is its caret row",
         [&] {
             for (DWORD style : {(DWORD)LBS_MULTIPLESEL, (DWORD)LBS_EXTENDEDSEL}) {
                 HWND lb = Make(u"LISTBOX", style, RECT{10, 10, 200, 200}, 700);
                 // An empty list answers 0 here, not LB_ERR as a single-selection list does.
                 EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0) << "empty";
                 for (const char16_t* t : {u"a", u"b", u"c", u"d"}) SendMessage(lb, LB_ADDSTRING, 0, (LPARAM)t);
                 EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0) << "nothing selected";
                 SendMessage(lb, LB_SETCARETINDEX, 2, 0);
                 EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
                 SendMessage(lb, LB_SETSEL, TRUE, 3);
                 // Compared with the caret and not with a number, since LB_SETSEL may itself move
                 // the caret.
                 EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), SendMessage(lb, LB_GETCARETINDEX, 0, 0));
                 EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), LB_ERR);  // still single selection only
                 DestroyWindow(lb);
             }
         }},
        {"scroll bars start empty where the platform's do, and a missing bar has no data",
         [&] {
             HWND sb = Make(u"SCROLLBAR", SBS_VERT, RECT{10, 10, 40, 200}, 701);
             // The odd start values show that the call really wrote its zeros; the SCROLLINFO
             // below starts from -1 and 9 for the same reason.
             int lo = -1, hi = -1;
             EXPECT_TRUE(GetScrollRange(sb, SB_CTL, &lo, &hi));
             EXPECT_TRUE(lo == 0 && hi == 0) << lo << ".." << hi;
             // A window's bars: 0..100 with the style, none without it.
             HWND with = Make(u"Rec", WS_VSCROLL | WS_HSCROLL, RECT{50, 10, 150, 100}, 702);
             HWND without = Make(u"Rec", 0, RECT{50, 110, 150, 200}, 703);
             for (int bar : {SB_VERT, SB_HORZ}) {
                 SCROLLINFO si{sizeof si, SIF_ALL, -1, -1, 9, -1, 0};
                 ASSERT_TRUE(GetScrollInfo(with, bar, &si)) << bar;
                 EXPECT_TRUE(si.nMin == 0 && si.nMax == 100 && si.nPos == 0 && si.nPage == 0u) << bar;
                 si = SCROLLINFO{sizeof si, SIF_ALL, -1, -1, 9, -1, 0};
                 EXPECT_FALSE(GetScrollInfo(without, bar, &si)) << bar;
                 lo = hi = -1;
                 // The result is not checked, only that both ends are set to 0 although there is
                 // no bar.
                 GetScrollRange(without, bar, &lo, &hi);
                 EXPECT_TRUE(lo == 0 && hi == 0) << bar;
                 EXPECT_EQ(GetScrollPos(without, bar), 0) << bar;
             }
             // Disabling both arrows of a scroll-bar control disables the control.
             EXPECT_TRUE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_BOTH));
             // The arrows' state and the window's enabled state go together, in both directions.
             EXPECT_FALSE(IsWindowEnabled(sb));
             EXPECT_TRUE(EnableScrollBar(sb, SB_CTL, ESB_ENABLE_BOTH));
             EXPECT_TRUE(IsWindowEnabled(sb));
             for (HWND h : {sb, with, without}) DestroyWindow(h);
         }},
    });
}
