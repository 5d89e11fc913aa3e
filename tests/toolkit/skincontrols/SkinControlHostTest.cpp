// The skin host: which control gets each pen action, what a paint of an
// overlap draws again, what it leaves to its own gestures, its display
// metrics; and the base's word wrap and triangles.
#include <optional>

#include "SkinTestSupport.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "skincontrols/ColorSlider.h"

using namespace skintest;

namespace {

// A control that fills itself with one colour, counts its renders and
// records the pen it gets (taking the pen on pen down when asked to).
class Probe : public CVPStatic {
public:
    // With captures false the probe still records what it is sent but never becomes the holder, so
    // a test can see where a later move or pen up goes when nobody holds the pen.
    explicit Probe(COLORREF c, bool captures = true) : colour(c), captures_(captures) {}
    // Moves the probe without a Setup call. The buffers go and the image is marked invalid after
    // the new rectangle is set, so that the next render works at the new size.
    void Place(RECT r) {
        SetRect(&r);
        FreeBuffers();
        InvalidateImage();
    }
    // Counts only renders that really draw: when BeginRender refuses, neither the counter nor
    // EndRender is reached.
    void Render() override {
        if (!BeginRender()) return;
        FillSolid(m_clientRect, colour);
        if (triangle) DrawTriangle(RGB(0, 0, 0), &*triangle, 3);
        ++renders;
        EndRender();
    }
    // Records the message before taking the pen, and reports every message as handled. Only
    // WM_LBUTTONDOWN takes the pen; a double tap is recorded without a capture.
    BOOL OnHostPen(UINT message, UINT, CPoint point) override {
        pens.push_back({message, point});
        if (message == WM_LBUTTONDOWN && captures_) CapturePen();
        return TRUE;
    }
    COLORREF colour;
    // In the control's own coordinates, drawn over the fill in direction 3; left empty, the face
    // is one plain colour.
    std::optional<RECT> triangle;
    int renders = 0;
    std::vector<std::pair<UINT, CPoint>> pens;

private:
    bool captures_;
};

}  // namespace

class SkinControlHost : public SkinTest {};

// The rectangles overlap from (150, 150) to (200, 200), and front comes first in the Show list,
// which puts it before list there.
TEST_F(SkinControlHost, EachPenActionReachesTheHolderOrTheFrontmostControlUnderIt) {
    Probe front(RGB(255, 0, 0)), list(RGB(0, 255, 0), false);
    for (Probe* p : {&front, &list}) p->SetHost(host_.get());
    list.Place(RECT{10, 10, 200, 200});
    front.Place(RECT{150, 150, 250, 250});
    Show({&front, &list});

    // The steps build on each other: the first down makes front the holder, the move and the up
    // that follow depend on that, and the fourth step needs the pen to be free again.
    struct Step {
        const char* what;
        UINT message;
        POINT at;
        Probe* receiver;  // null: neither probe
        // The point as the receiver sees it, less its top left corner. For front at (150, 150),
        // host point (20, 20) becomes (-130, -130): a holder also gets points outside itself, with
        // negative coordinates.
        POINT relative;
    } steps[] = {
        {"down on the overlap", WM_LBUTTONDOWN, {160, 160}, &front, {10, 10}},
        {"move while it holds the pen", WM_MOUSEMOVE, {20, 20}, &front, {-130, -130}},
        {"up goes to the holder", WM_LBUTTONUP, {20, 20}, &front, {-130, -130}},
        {"move without a holder", WM_MOUSEMOVE, {20, 20}, &list, {10, 10}},
        {"down on the list alone", WM_LBUTTONDOWN, {30, 40}, &list, {20, 30}},
        {"up without a holder", WM_LBUTTONUP, {30, 40}, nullptr, {}},
        {"double tap on the overlap", WM_LBUTTONDBLCLK, {199, 199}, &front, {49, 49}},
        {"down on the background", WM_LBUTTONDOWN, {300, 300}, nullptr, {}},
    };
    // Both records are emptied for each step, so the size check below proves that exactly one
    // message arrived in this step and that the other probe got none.
    for (const Step& s : steps) {
        front.pens.clear();
        list.pens.clear();
        switch (s.message) {
        case WM_LBUTTONDOWN: host_->DispatchPenDown(0, s.at); break;
        case WM_MOUSEMOVE: host_->DispatchPenMove(0, s.at); break;
        case WM_LBUTTONUP: host_->DispatchPenUp(0, s.at); break;
        default: host_->DispatchDoubleTap(0, s.at); break;
        }
        for (Probe* p : {&front, &list}) {
            if (p != s.receiver) {
                EXPECT_TRUE(p->pens.empty()) << s.what;
                continue;
            }
            ASSERT_EQ(p->pens.size(), 1u) << s.what;
            EXPECT_EQ(p->pens[0].first, s.message) << s.what;
            EXPECT_EQ(p->pens[0].second, CPoint(s.relative.x, s.relative.y)) << s.what;
        }
        // The host notes the start of the gesture for every pen down, whether a control takes it
        // or, as in the last step, none does.
        if (s.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(host_->m_gestureStart, CPoint(s.at.x, s.at.y)) << s.what;
        }
    }
    EXPECT_EQ(host_->m_penControl, nullptr);
}

// Unlike the test above, which calls the Dispatch functions directly, this one sends the pen in as
// input, so the window's own capture is covered too.
TEST_F(SkinControlHost, InjectedPenReachesTheControlsThroughTheWindow) {
    Probe front(RGB(255, 0, 0));
    front.SetHost(host_.get());
    front.Place(RECT{100, 100, 200, 150});
    Show({&front});
    Down({120, 110});
    Move({300, 400});  // far outside: the holder still gets it
    Up({300, 400});
    vt::RunUntilIdle();
    std::vector<UINT> got;
    for (auto& p : front.pens) got.push_back(p.first);
    EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    // Still relative to the holder: (300, 400) less (100, 100).
    EXPECT_EQ(front.pens[1].second, CPoint(200, 300));
    EXPECT_EQ(GetCapture(), nullptr);
}

// The list of drawables runs from front to back, so the first one added wins an overlap.
TEST_F(SkinControlHost, APaintDrawsEveryControlOverTheBackgroundAgainButNotTheBackmost) {
    Probe front(RGB(255, 0, 0)), middle(RGB(0, 255, 0)), back(RGB(0, 0, 255));
    for (Probe* p : {&front, &middle, &back}) p->SetHost(host_.get());
    back.Place(RECT{0, 0, 400, 400});
    middle.Place(RECT{10, 10, 200, 200});
    front.Place(RECT{150, 150, 250, 250});
    host_->m_drawables.RemoveAll();
    for (Probe* p : {&front, &middle, &back}) host_->m_drawables.Add(p);
    Repaint();
    EXPECT_EQ(Pixel(160, 160), RGB(255, 0, 0));  // the front wins the overlap
    EXPECT_EQ(Pixel(20, 20), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(300, 300), RGB(0, 0, 255));

    // A control drawn again covers whatever lies in front of it, even outside the painted area.
    // That is why painting (20, 20, 40, 40), which touches only middle and back, also costs a
    // render of front.
    struct Case {
        RECT paint;
        int front, middle, back;  // renders
    } cases[] = {
        {{160, 160, 190, 190}, 1, 1, 0},  // all three overlap
        {{20, 20, 40, 40}, 1, 1, 0},      // the middle, drawn whole, and the front over it again
        {{300, 300, 310, 310}, 0, 0, 0},  // only the back
    };
    for (const Case& c : cases) {
        for (Probe* p : {&front, &middle, &back}) p->renders = 0;
        // UpdateWindow makes the paint happen at once, so the counters can be read straight after
        // it.
        host_->InvalidateRect(&c.paint, FALSE);
        host_->UpdateWindow();
        EXPECT_EQ(front.renders, c.front);
        EXPECT_EQ(middle.renders, c.middle);
        EXPECT_EQ(back.renders, c.back);
        EXPECT_EQ(Pixel(160, 160), RGB(255, 0, 0));  // the front still wins the overlap
    }
    // Without a back buffer nothing is drawn.
    host_->FreeBackBuffer();
    front.renders = 0;
    Repaint();
    EXPECT_EQ(front.renders, 0);
}

TEST_F(SkinControlHost, APenUpWithoutHolderOrOnALabelWithoutCommandIsLeftToTheHost) {
    EXPECT_FALSE(host_->DispatchPenUp(0, CPoint(10, 10)));
    CColorStatic label;
    label.SetHost(host_.get());
    RECT r{0, 0, 50, 50};
    label.Setup(0, RGB(255, 255, 255), (COLORREF)-1, nullptr, nullptr, &r, TRUE);
    // Makes the label the holder directly, with no pen down, so that the result of the pen up
    // depends on the label's command alone.
    host_->SetCaptureControl(&label);
    EXPECT_FALSE(host_->DispatchPenUp(0, CPoint(10, 10)));
    label.SetCommand(4711);
    host_->SetCaptureControl(&label);
    EXPECT_TRUE(host_->DispatchPenUp(0, CPoint(10, 10)));
}

// With the drawables emptied no control can claim the pen, and the hold falls to the host. A
// gesture start of (-1, -1) stands for a cancelled gesture.
TEST_F(SkinControlHost, AHoldOutsideEveryControlOpensTheHostMenuAndCancelsTheGesture) {
    host_->m_drawables.RemoveAll();
    Hold({40, 50});
    ASSERT_EQ(host_->frameMenus.size(), 1u);
    EXPECT_EQ(host_->frameMenus[0], CPoint(40, 50));
    EXPECT_EQ(host_->m_gestureStart, CPoint(-1, -1));
    // A tap only remembers where the gesture starts.
    Tap({60, 70});
    EXPECT_EQ(host_->frameMenus.size(), 1u);
    EXPECT_EQ(host_->m_gestureStart, CPoint(60, 70));
}

TEST_F(SkinControlHost, DisplayMetricsFollowTheScreen) {
    // Orientation is 0 for a tall screen, 1 for a wide one and 2 for a square one. The menu bar
    // follows the dpi, rounded down: 26 * 131 / 96 = 35.5 gives 35. The scale does not: at 131 dpi
    // it stays 96 / 72, in step with a hiRes of 1.
    struct Case {
        int w, h, dpi;
        int menuBar, hiRes, orientation;
        double scale;
    } cases[] = {
        {480, 640, 192, 52, 2, 0, 192.0 / 72},
        {240, 320, 96, 26, 1, 0, 96.0 / 72},
        {640, 480, 192, 52, 2, 1, 192.0 / 72},
        {480, 480, 192, 52, 2, 2, 192.0 / 72},
        {320, 240, 131, 35, 1, 1, 96.0 / 72},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h, c.dpi);
        EXPECT_EQ(host_->m_screenWidth, c.w);
        EXPECT_EQ(host_->m_screenHeight, c.h);
        EXPECT_EQ(host_->m_dpi, c.dpi);
        EXPECT_EQ(host_->m_menuBarHeight, c.menuBar) << c.dpi;
        EXPECT_EQ(host_->m_hiRes, c.hiRes) << c.w << "x" << c.h;
        EXPECT_EQ(host_->m_orientation, c.orientation) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(host_->m_scale, c.scale);
    }
    // The host window covered the work area and follows it.
    RECT work, window;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    host_->GetWindowRect(&window);
    EXPECT_TRUE(EqualRect(&work, &window));
}

TEST_F(SkinControlHost, DrawTriangleFillsItsCornersShape) {
    Probe probe(RGB(255, 255, 255));
    probe.SetHost(host_.get());
    probe.Place(RECT{100, 100, 120, 120});
    probe.triangle = RECT{0, 0, 10, 10};
    Show({&probe});
    // Direction 3 in (0, 0, 10, 10): (5, 0), (0, 10), (10, 10).
    const COLORREF black = RGB(0, 0, 0);
    // The probe stands at (100, 100), so these are the triangle's coordinates plus 100. In row 9
    // the shape runs from about x = 0.5 to 9.5, which takes in both 1 and 9.
    EXPECT_EQ(Pixel(105, 100), black);  // the tip
    EXPECT_EQ(Pixel(105, 105), black);
    EXPECT_EQ(Pixel(101, 109), black);  // near the base's ends
    EXPECT_EQ(Pixel(109, 109), black);
    // In row 3 the shape spans only about x = 3.5 to 6.5, so 1 and 9 fall outside; row 12 lies
    // below the base.
    for (POINT outside : {POINT{100, 100}, POINT{109, 100}, POINT{101, 103}, POINT{109, 103}, POINT{105, 112}})
        EXPECT_NE(Pixel(outside.x, outside.y), black) << outside.x << "," << outside.y;
}

TEST_F(SkinControlHost, ControlsGiveBackEveryBitmapAndDeviceContext) {
    // Taken before any control exists; the inner block destroys them all before the counts are
    // compared again.
    const LiveObjects before;
    {
        CColorButton button;
        CColorListBox list;
        CColorSlider slider;
        CColorStatic label;
        RECT r[4] = {{10, 10, 100, 50}, {10, 60, 200, 200}, {10, 210, 200, 240}, {10, 250, 200, 300}};
        button.SetHost(host_.get());
        list.SetHost(host_.get());
        slider.SetHost(host_.get());
        label.SetHost(host_.get());
        for (int round = 0; round < 3; ++round) {  // each Setup frees the buffers of the last layout
            button.Setup(0, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, 0, nullptr, &background_, &r[0], TRUE);
            list.Setup(0, (COLORREF)-1, 0, 0, RGB(255, 255, 255), 0, 0, 0, 0, 0, 0, 0, nullptr, 15, 15, &background_,
                       &r[1], 0, (COLORREF)-1, 0);
            slider.Setup((COLORREF)-1, (COLORREF)-1, 0, (COLORREF)-1, 0, nullptr, 1, &background_, &r[2], TRUE);
            label.Setup(0, (COLORREF)-1, (COLORREF)-1, nullptr, &background_, &r[3], TRUE);
            list.AddString(u"A row", 0, TRUE);
            button.SetText(u"Play");
            Show({&button, &list, &slider, &label});
            Repaint();
        }
        // Shows that the controls do hold bitmaps at this point; without it, the final comparison
        // would also pass if nothing had been created.
        EXPECT_GT(LiveObjects().bitmaps, before.bitmaps);
        // Called while the controls still exist, since Show was given their addresses.
        Hide();
    }
    EXPECT_EQ(LiveObjects(), before);
}
