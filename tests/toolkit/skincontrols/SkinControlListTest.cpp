// The skin list box: pen strokes at two display densities (taps, drags,
// flicks, holds, scroll bars) and the notifications they give, and what the
// row operations do to selection, top row, widest row and scroll bars.
#include "SkinTestSupport.h"
#include "skincontrols/ColorListBox.h"

using namespace skintest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
const int R = 30;      // the row height: the item height, above the font's
const int kBar = 20;   // scroll bar width and height
const int kReset = ID_RESET_SCREEN_TIMER, kSel = ID_LIST_SELCHANGE, kDbl = ID_LIST_DBLCLICK;

// A notification as the host saw it: "+" sent, "-" posted.
std::vector<std::string> Seen(const FakeHost& host) {
    std::vector<std::string> out;
    for (const Command& c : host.commands) out.push_back((c.sent ? "+" : "-") + std::to_string(c.id));
    return out;
}
std::string S(int id) { return "+" + std::to_string(id); }
std::string P(int id) { return "-" + std::to_string(id); }

}  // namespace

class SkinControlList : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        MakeTestFont(font_);
    }
    void TearDown() override {
        Hide();
        list_.reset();
        SkinTest::TearDown();
    }
    // A hosted list at r with rows "Row 0" ... and the scroll bars' colours.
    CColorListBox& MakeList(RECT r, int rows, COLORREF lineColor = (COLORREF)-1) {
        Hide();
        list_ = std::make_unique<CColorListBox>();
        list_->SetHost(host_.get());
        list_->Setup((COLORREF)-1, kWhite, kBlack, RGB(0, 0, 160), kWhite, kBlack, RGB(200, 200, 200), kBlack,
                     RGB(120, 120, 120), kBlack, kWhite, RGB(220, 220, 220), &font_, kBar, kBar, &background_, &r, 0,
                     lineColor, R);
        list_->SetOwner(host_.get());
        for (int i = 0; i < rows; ++i) {
            CString text;
            text.Format(u"Row %d", i);
            list_->AddString(text, (DWORD)i, FALSE);
        }
        Show({list_.get()});
        host_->Clear();
        return *list_;
    }
    // A stroke from a to b, all of it before the list sees any of it.
    void Stroke(POINT a, POINT b) {
        Pause();
        Down(a);
        Move(b);
        Up(b);
        vt::RunUntilIdle();
    }
    std::unique_ptr<CColorListBox> list_;
    CFont font_;
};

TEST_F(SkinControlList, TapsAndDragsAtBothDensities) {
    for (int dpi : {96, 192}) {
        SetScreen(480, 640, dpi);
        const int d = dpi / 96;
        CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 40);
        ASSERT_EQ(list.GetRowHeight(), R);
        ASSERT_EQ(list.GetVisibleRows(), 10);
        const int x = 100;
        struct Step {
            const char* what;
            POINT from, to;
            int selection, top;
            std::vector<std::string> seen;
        } steps[] = {
            {"tap on a row", {x, 2 * R + 5}, {x, 2 * R + 5}, 2, 0, {S(kReset), S(kReset), P(kSel), P(kSel)}},
            {"tap on the selected row", {x, 2 * R + 5}, {x, 2 * R + 5}, 2, 0, {S(kReset), S(kReset), P(kDbl), P(kSel)}},
            // the row under the pen up is the one tapped
            {"moved by the threshold: still a tap", {x, 4 * R + 2}, {x, 4 * R + 2 + 15 * d}, (4 * R + 2 + 15 * d) / R,
             0, {S(kReset), S(kReset), P(kSel), P(kSel)}},
            {"one pixel more: a drag that selects nothing", {x, 6 * R + 2}, {x, 6 * R + 2 + 15 * d + 1},
             (4 * R + 2 + 15 * d) / R, 0, {S(kReset), S(kReset)}},
            {"a drag up by three rows scrolls three rows", {x, 8 * R}, {x, 5 * R}, (4 * R + 2 + 15 * d) / R, 3,
             {S(kReset), S(kReset)}},
            {"a drag back down", {x, 5 * R}, {x, 9 * R}, (4 * R + 2 + 15 * d) / R, 0, {S(kReset), S(kReset)}},
        };
        for (const Step& s : steps) {
            host_->Clear();
            Stroke(s.from, s.to);
            EXPECT_EQ(list.GetCurSel(), s.selection) << s.what << " at " << dpi;
            EXPECT_EQ(list.GetTopIndex(), s.top) << s.what << " at " << dpi;
            EXPECT_EQ(Seen(*host_), s.seen) << s.what << " at " << dpi;
        }
        // Below the last row of a short list: one SelChange, nothing selected.
        MakeList(RECT{0, 0, 300, 300}, 3);
        Stroke({x, 5 * R}, {x, 5 * R});
        EXPECT_EQ(list_->GetCurSel(), -1);
        EXPECT_EQ(Seen(*host_), (std::vector<std::string>{S(kReset), S(kReset), P(kSel)}));
    }
}

TEST_F(SkinControlList, AFastStrokeFlicksOneRowPerTickToTheEnd) {
    for (int dpi : {96, 192}) {
        SetScreen(480, 640, dpi);
        const int d = dpi / 96;
        CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 40);
        // 30 pixels (at 96 dpi) are no flick; the stroke only drags.
        Stroke({100, 200}, {100, 200 - 30 * d});
        int top = list.GetTopIndex();
        EXPECT_FALSE(list.IsFlicking());
        vt::AdvanceClock(100);
        vt::RunUntilIdle();
        EXPECT_EQ(list.GetTopIndex(), top) << dpi;
        // Too slow: 31 pixels in 600 ms.
        list.SetTopIndex(0, TRUE);
        Pause();
        Down({100, 200});
        vt::RunUntilIdle();
        vt::AdvanceClock(600);
        Move({100, 200 - 31 * d});
        Up({100, 200 - 31 * d});
        vt::RunUntilIdle();
        EXPECT_FALSE(list.IsFlicking()) << dpi;

        // 31 pixels up at once: the rows move up one row every 100 ms.
        list.SetTopIndex(0, TRUE);
        Stroke({100, 200}, {100, 200 - 31 * d});
        ASSERT_TRUE(list.IsFlicking()) << dpi;
        top = list.GetTopIndex();  // where the drag left it
        for (int tick = 1; tick <= 5; ++tick) {
            vt::AdvanceClock(100);
            vt::RunUntilIdle();
            EXPECT_EQ(list.GetTopIndex(), top + tick) << dpi;
        }
        // It stops at the last row (three screens would go further).
        for (int tick = 0; tick < 40; ++tick) {
            vt::AdvanceClock(100);
            vt::RunUntilIdle();
        }
        EXPECT_EQ(list.GetTopIndex(), 40 - 10);
        EXPECT_FALSE(list.IsFlicking());
        // A flick that runs is stopped by the next pen down, which selects nothing.
        list.SetTopIndex(20, TRUE);
        Stroke({100, 100}, {100, 100 + 31 * d});
        ASSERT_TRUE(list.IsFlicking());
        host_->Clear();
        Stroke({100, 100}, {100, 100});
        EXPECT_FALSE(list.IsFlicking());
        EXPECT_EQ(list.GetCurSel(), -1);
        EXPECT_EQ(Seen(*host_), (std::vector<std::string>{S(kReset), S(kReset)}));
    }
}

TEST_F(SkinControlList, AHoldSelectsThenShowsTheMenuInsideABusyBracket) {
    CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 5);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 4711, u"Play");
    list.SetContextMenu(menu);
    app_->m_singleClickSkip = 1;
    Pause();
    Hold({100, 3 * R + 5});
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(Seen(*host_), (std::vector<std::string>{S(kReset), S(kSel)}));
    ASSERT_EQ(host_->commands.size(), 2u);
    EXPECT_EQ(host_->commands[1].singleClickSkip, 0u);  // while the SelChange is handled
    EXPECT_EQ(app_->m_singleClickSkip, 1u);             // and back afterwards
    EXPECT_EQ(host_->busy, (std::vector<std::string>{"enter", "leave 1"}));
    EXPECT_EQ(host_->m_gestureStart, CPoint(-1, -1));

    // On the selected row, and below the last row: the menu, no SelChange.
    for (int y : {3 * R + 5, 8 * R}) {
        host_->Clear();
        Pause();
        Hold({100, y});
        EXPECT_EQ(list.GetCurSel(), 3) << y;
        EXPECT_EQ(Seen(*host_), std::vector<std::string>{S(kReset)}) << y;
        EXPECT_EQ(host_->busy, (std::vector<std::string>{"enter", "leave 1"})) << y;
    }
    DestroyMenu(menu);
}

TEST_F(SkinControlList, ScrollBarsScrollByArrowTrackAndBox) {
    CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 40);
    ASSERT_TRUE(list.HasVScrollBar());
    ASSERT_FALSE(list.HasHScrollBar());
    RECT track = list.GetVScrollTrack(), box = list.GetVScrollBox();
    EXPECT_EQ(track, (RECT{300 - kBar, 0, 300, 300}));
    ASSERT_FALSE(IsRectEmpty(&box));
    const int x = 300 - kBar / 2;
    // The down arrow: one row at once, then one every 50 ms while held.
    Pause();
    Down({x, 300 - 5});
    vt::RunUntilIdle();
    EXPECT_EQ(list.GetTopIndex(), 1);
    Repaint();
    EXPECT_EQ(Pixel(x - 3, 300 - 2), kBlack);  // the pressed arrow's square
    vt::AdvanceClock(50);
    vt::RunUntilIdle();
    vt::AdvanceClock(50);
    vt::RunUntilIdle();
    EXPECT_EQ(list.GetTopIndex(), 3);
    Up({x, 300 - 5});
    vt::RunUntilIdle();
    vt::AdvanceClock(500);
    vt::RunUntilIdle();
    EXPECT_EQ(list.GetTopIndex(), 3);
    EXPECT_EQ(list.GetCurSel(), -1);
    Repaint();
    EXPECT_NE(Pixel(x - 3, 300 - 2), kBlack);

    // The track below the box: a page at once.
    box = list.GetVScrollBox();
    Stroke({x, (int)box.bottom + 20}, {x, (int)box.bottom + 20});
    EXPECT_EQ(list.GetTopIndex(), 13);
    // Dragging the box to the bottom shows the last rows.
    box = list.GetVScrollBox();
    Stroke({x, (int)(box.top + box.bottom) / 2}, {x, 400});
    EXPECT_EQ(list.GetTopIndex(), 30);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(SkinControlList, ATinyListNeitherDividesByZeroNorScrolls) {
    // The track's free length 2 x (w + 1): box drags have nothing to divide by.
    for (int height : {20, 2 * (kBar + 1), 2 * (kBar + 3)}) {
        CColorListBox& list = MakeList(RECT{0, 0, 300, height}, 10);
        ASSERT_TRUE(list.HasVScrollBar()) << height;
        RECT box = list.GetVScrollBox();
        EXPECT_TRUE(IsRectEmpty(&box)) << height;
        for (int y : {1, height / 2, height - 2}) {
            Stroke({300 - kBar / 2, y}, {300 - kBar / 2, y + 200});
            EXPECT_GE(list.GetTopIndex(), 0);
        }
        Repaint();
    }
}

TEST_F(SkinControlList, RowOperationsKeepSelectionTopRowAndWidestRowInStep) {
    CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 20);
    auto texts = [&] {
        std::vector<std::u16string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString t;
            list.GetText(i, t);
            out.push_back(t.Str());
        }
        return out;
    };
    list.SetCurSel(5, FALSE, TRUE);
    list.InsertString(0, u"New", 99, TRUE);
    EXPECT_EQ(list.GetCurSel(), 6);
    EXPECT_EQ(list.GetItemData(0), 99u);
    list.DeleteString(6, TRUE);  // the selected row: the next one takes its place
    EXPECT_EQ(list.GetCurSel(), 6);
    EXPECT_EQ(texts()[6], u"Row 6");
    list.DeleteString(0, TRUE);
    EXPECT_EQ(list.GetCurSel(), 5);
    EXPECT_EQ(texts()[5], u"Row 6");

    // Keep-visible selection: the last row at the bottom, the first at the top.
    list.SetCurSel(list.GetCount() - 1, TRUE, TRUE);
    EXPECT_EQ(list.GetTopIndex(), list.GetCount() - 10);
    list.SetCurSel(0, TRUE, TRUE);
    EXPECT_EQ(list.GetTopIndex(), 0);

    // Moves carry text, data and icons.
    list.SetItemIcons(3, 1, 2, 0, 4);
    list.SetCurSel(3, FALSE, TRUE);
    list.MoveSelToTop();
    EXPECT_EQ(texts()[0], u"Row 3");
    EXPECT_EQ(list.GetItemData(0), 3u);
    EXPECT_EQ(list.GetItemIcons(0), 0x04000201u);
    EXPECT_EQ(list.GetCurSel(), 0);
    list.MoveSelDown();
    EXPECT_EQ(texts()[1], u"Row 3");
    EXPECT_EQ(list.GetCurSel(), 1);
    list.MoveSelUp();
    EXPECT_EQ(list.GetCurSel(), 0);
    list.MoveSelUp();  // at the top: nothing
    EXPECT_EQ(list.GetCurSel(), 0);
    list.MoveSelToBottom();
    EXPECT_EQ(texts().back(), u"Row 3");
    EXPECT_EQ(list.GetCurSel(), list.GetCount() - 1);
    EXPECT_EQ(list.GetTopIndex(), list.GetCount() - 10);
    list.MoveSelDown();  // at the bottom: nothing
    EXPECT_EQ(list.GetCurSel(), list.GetCount() - 1);
    list.DeleteString(list.GetCount() - 1, TRUE);  // the selected last row
    EXPECT_EQ(list.GetCurSel(), -1);

    // The widest row: a long one brings the horizontal bar, deleting it takes it away.
    const int narrow = list.GetWidestWidth();
    int at = list.AddString(u"A row much too long to fit into three hundred pixels of list", 0, TRUE);
    Repaint();
    EXPECT_GT(list.GetWidestWidth(), 300);
    EXPECT_TRUE(list.HasHScrollBar());
    list.DeleteString(at, TRUE);
    Repaint();
    EXPECT_EQ(list.GetWidestWidth(), narrow);
    EXPECT_FALSE(list.HasHScrollBar());

    // Accessors out of range.
    CString none = u"x";
    list.GetText(500, none);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(list.GetItemData(-1), 0u);

    // Emptied: everything back to its start; a new row has no icons.
    list.SetTopIndex(5, TRUE);
    list.ResetContent();
    Repaint();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.GetWidestWidth(), 0);
    EXPECT_FALSE(list.HasVScrollBar());
    list.AddString(u"Again", 7, TRUE);
    EXPECT_EQ(list.GetItemIcons(0), 0u);
    // Rows that all fit: no vertical bar, from row 0.
    Repaint();
    EXPECT_FALSE(list.HasVScrollBar());
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(SkinControlList, DeletingWithoutSelectionSaysSo) {
    CColorListBox& list = MakeList(RECT{0, 0, 300, 300}, 3);
    std::u16string caption;
    host_->beforeDismiss = [&] {
        if (HWND box = ::FindWindow(vell::MessageBoxClassName(), nullptr)) {
            WCHAR text[100] = {};
            ::GetWindowText(box, text, 100);
            caption = text;
        }
    };
    host_->PostMessage(FakeHost::kDismissMenu);
    list.DeleteSelected();
    EXPECT_EQ(caption, u"No entry selected");
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(SkinControlList, TabStopsFollowTheScreenWidth) {
    for (auto [width, tab] : {std::pair{480, 40}, {640, 40}, {240, 20}}) {
        SetScreen(width, 640, 192);
        CColorListBox list;
        EXPECT_EQ(list.GetTabWidth(), tab) << width;
    }
}

TEST_F(SkinControlList, RowsDrawSelectedAndSeparated) {
    CColorListBox& list = MakeList(RECT{10, 10, 310, 310}, 5, RGB(255, 0, 0));
    list.SetCurSel(1, FALSE, TRUE);
    Repaint();
    EXPECT_EQ(Pixel(12, 10 + R + R / 2), RGB(0, 0, 160));  // selected row's fill, left of its text
    EXPECT_EQ(Pixel(12, 10 + 2 * R + R / 2), kWhite);
    EXPECT_EQ(Pixel(200, 10 + 3 * R), RGB(255, 0, 0));  // the line under row 2
    EXPECT_EQ(Pixel(200, 10 + 5 * R), kWhite);         // none under the last row
    // Transparent colour set: no back colour, the background label shows.
    list.SetTransparentColor(RGB(255, 0, 255));
    background_.SetBackColor(RGB(0, 128, 0));
    Repaint();
    EXPECT_EQ(Pixel(200, 10 + 4 * R + R + 20), RGB(0, 128, 0));
}

// A row of a megabyte paints as the start of it that fits, beside a row
// holding only that start: every paint lays out what shows, not the row.
TEST_F(SkinControlList, AHugeRowPaintsAsItsStart) {
    CColorListBox& list = MakeList(RECT{10, 10, 310, 310}, 0);
    const CString start(u"Start of a long name WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    list.AddString(start + CString(std::u16string(1 << 20, u'W').c_str()), 0, FALSE);
    list.AddString(start, 1, FALSE);
    Repaint();
    int ink = 0;
    for (int y = 10; y < 10 + R; ++y)
        for (int x = 10; x < 310 - kBar; ++x) {
            ink += Pixel(x, y) == kBlack;
            ASSERT_EQ(Pixel(x, y), Pixel(x, y + R)) << x << "," << y;
        }
    EXPECT_GT(ink, 0);
}
