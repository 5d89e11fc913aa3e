// Scroll bars: range, page and position kept in bounds, the codes the
// control sends for its parts (pen and keys), thumb dragging, and a
// window's own strips.
#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

class ControlScrollBarTest : public ControlTest {
protected:
    struct Sent {
        UINT msg;
        int code;
        int pos;
        HWND from;
    };
    std::vector<Sent> Scrolls() {
        std::vector<Sent> out;
        for (auto& s : Recorder::Get().log)
            if (s.hwnd == parent_ && (s.msg == WM_VSCROLL || s.msg == WM_HSCROLL))
                out.push_back(Sent{s.msg, LOWORD(s.wParam), (SHORT)HIWORD(s.wParam), reinterpret_cast<HWND>(s.lParam)});
        return out;
    }
};

TEST_F(ControlScrollBarTest, PositionStaysInTheRangeLessThePage) {
    HWND sb = Make(u"SCROLLBAR", SBS_VERT, RECT{10, 10, 40, 300}, 800);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 63, 1, 70, 0};
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 63);
    si = SCROLLINFO{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 63);
    EXPECT_EQ(si.nPage, 1u);
    EXPECT_EQ(si.nPos, 63);
    si = SCROLLINFO{sizeof si, SIF_PAGE, 0, 0, 10, 0, 0};
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 54);  // 63 - 10 + 1
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, -5, TRUE), 54);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
    SetScrollRange(sb, SB_CTL, 10, 20, TRUE);
    int lo = 0, hi = 0;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 20);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 10);
}

TEST_F(ControlScrollBarTest, PartsSendTheirCodesToTheParent) {
    HWND sb = Make(u"SCROLLBAR", SBS_VERT | WS_TABSTOP, RECT{10, 10, 40, 310}, 801);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 63, 1, 30, 0};
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    vt::RunUntilIdle();
    vt::UseFakeClock();
    struct Case {
        int y;
        int code;
    } cases[] = {{5, SB_LINEUP}, {295, SB_LINEDOWN}, {45, SB_PAGEUP}, {260, SB_PAGEDOWN}};
    for (auto& c : cases) {
        Clear();
        vt::AdvanceClock(1000);
        TapAt(sb, 15, c.y);
        auto got = Scrolls();
        ASSERT_EQ(got.size(), 2u) << c.y;
        EXPECT_EQ(got[0].msg, (UINT)WM_VSCROLL);
        EXPECT_EQ(got[0].code, c.code) << c.y;
        EXPECT_EQ(got[0].from, sb);
        EXPECT_EQ(got[1].code, SB_ENDSCROLL);
    }
    // The bar does not move by itself: the parent sets the position.
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 30);

    // Holding an arrow repeats after the first delay.
    Clear();
    POINT a = Screen(sb, 15, 5);
    vt::PenDown(a.x, a.y);
    vt::RunUntilIdle();
    vt::AdvanceClock(400);
    vt::RunUntilIdle();
    vt::AdvanceClock(100);
    vt::RunUntilIdle();
    vt::PenUp(a.x, a.y);
    vt::RunUntilIdle();
    auto held = Scrolls();
    ASSERT_GE(held.size(), 4u);
    EXPECT_EQ(held[0].code, SB_LINEUP);
    EXPECT_EQ(held[1].code, SB_LINEUP);
    EXPECT_EQ(held.back().code, SB_ENDSCROLL);

    // Keys.
    Clear();
    SetFocus(sb);
    vt::KeyPress(VK_NEXT);
    vt::KeyPress(VK_HOME);
    vt::RunUntilIdle();
    auto keys = Scrolls();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].code, SB_PAGEDOWN);
    EXPECT_EQ(keys[2].code, SB_TOP);
}

TEST_F(ControlScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
    HWND sb = Make(u"SCROLLBAR", SBS_HORZ, RECT{10, 10, 410, 40}, 802);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 0, 0, 0};
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    vt::RunUntilIdle();
    Clear();
    // The thumb sits at the left end of the track, just after the arrow box (30 pixels high bar).
    POINT a = Screen(sb, 30 + 5, 15), b = Screen(sb, 30 + 5 + 200, 15), c = Screen(sb, 455, 15);  // past the bar's end, still on the screen
    vt::PenDown(a.x, a.y);
    vt::RunUntilIdle();  // the bar takes the pen before it moves away
    vt::PenMove(b.x, b.y);
    vt::RunUntilIdle();  // pen moves in a row are merged into the last one
    vt::PenMove(c.x, c.y);
    vt::PenUp(c.x, c.y);
    vt::RunUntilIdle();
    auto got = Scrolls();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].msg, (UINT)WM_HSCROLL);
    EXPECT_EQ(got[0].code, SB_THUMBTRACK);
    EXPECT_GT(got[0].pos, 30);
    EXPECT_LT(got[0].pos, 70);
    EXPECT_EQ(got[1].code, SB_THUMBTRACK);
    EXPECT_EQ(got[1].pos, 100);  // dragged past the end: the maximum
    EXPECT_EQ(got[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(got[2].pos, 100);
    EXPECT_EQ(got[3].code, SB_ENDSCROLL);
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(sb, SB_CTL, &si);
    EXPECT_EQ(si.nTrackPos, 100);
}

TEST_F(ControlScrollBarTest, WindowStripsKeepTheirOwnData) {
    HWND w = Child(parent_, 803, RECT{10, 10, 200, 200}, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 9, 0, 4, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 4);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 99, TRUE), 4);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 9);
}
