// The skin button: which command each pen stroke posts, in a host and as a
// child window; its pictures by state; and what it draws.
#include "SkinTestSupport.h"
#include "skincontrols/ColorButton.h"

using namespace skintest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// The bounding box of the pixels in r (host coordinates) that differ from c,
// relative to r; empty when none differ.
RECT InkBox(HDC dc, RECT r, COLORREF c) {
    RECT box{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, y) != c) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.left >= box.right) return RECT{0, 0, 0, 0};
    OffsetRect(&box, -r.left, -r.top);
    return box;
}

}  // namespace

class SkinControlButton : public SkinTest {
protected:
    // A hosted button, white with a white frame and black text.
    void Place(CColorButton& b, RECT r) {
        b.SetHost(host_.get());
        b.Setup(kBlack, (COLORREF)-1, (COLORREF)-1, kWhite, kWhite, nullptr, nullptr, &r, TRUE);
    }
    std::vector<int> Posted() {
        std::vector<int> out;
        for (const Command& c : host_->commands) {
            EXPECT_FALSE(c.sent) << c.id;
            out.push_back(c.id);
        }
        return out;
    }
};

TEST_F(SkinControlButton, EachStrokePostsItsCommand) {
    enum Stroke { TapInside, TapLeaving, HoldDown, PressThenRelease };
    struct Case {
        const char* what;
        BOOL pressRelease;
        int holdCommand;
        Stroke stroke;
        std::vector<int> posted;
    } cases[] = {
        {"tap", FALSE, 200, TapInside, {100}},
        {"tap that leaves the button", FALSE, 200, TapLeaving, {}},
        {"hold with a hold command", FALSE, 200, HoldDown, {200}},
        {"hold without one", FALSE, -1, HoldDown, {100}},
        {"press and release", TRUE, 200, PressThenRelease, {100, 200}},
    };
    const RECT r{100, 100, 200, 150};
    const POINT in{150, 125}, out{300, 300};
    for (const Case& c : cases) {
        CColorButton b;
        Place(b, r);
        b.SetCommand(100);
        b.SetHoldCommand(c.holdCommand);
        b.SetPressReleaseMode(c.pressRelease);
        Show({&b});
        host_->Clear();
        Pause();
        switch (c.stroke) {
        case TapInside: Tap(in); break;
        case TapLeaving:
            Down(in);
            Move(out);
            Up(out);
            vt::RunUntilIdle();
            break;
        case HoldDown: Hold(in); break;
        case PressThenRelease:
            Down(in);  // the press is posted at once, before any release
            vt::RunUntilIdle();
            EXPECT_EQ(Posted(), std::vector<int>{100}) << c.what;
            EXPECT_TRUE(b.IsPressed());
            Up(in);
            vt::RunUntilIdle();
            break;
        }
        EXPECT_EQ(Posted(), c.posted) << c.what;
        EXPECT_FALSE(b.IsPressed()) << c.what;
        EXPECT_EQ(host_->m_penControl, nullptr) << c.what;
        Hide();
    }
}

TEST_F(SkinControlButton, AChildWindowButtonPostsItsIdAndGivesThePenBackWhenDisabledWhilePressed) {
    CommandWindow parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 52, 480, 536, nullptr, nullptr));
    CColorButton first, second;
    ASSERT_TRUE(first.SubclassWindow(parent.MakeChild(321, RECT{10, 10, 110, 60})));
    ASSERT_TRUE(second.SubclassWindow(parent.MakeChild(322, RECT{200, 10, 300, 60})));
    vt::RunUntilIdle();
    auto tap = [&](HWND h, bool hold = false) {
        Pause();
        POINT p{50, 25};
        ::ClientToScreen(h, &p);
        vt::PenDown(p.x, p.y);
        if (hold) vt::RunUntilIdle();
        vt::PenUp(p.x, p.y);
        vt::RunUntilIdle();
    };
    // Neither command set: the control id, for a tap and for a hold.
    tap(first.m_hWnd);
    tap(first.m_hWnd, true);
    EXPECT_EQ(parent.ids, (std::vector<int>{321, 321}));

    // Disabled while the pen holds it down: the pen up releases the pen and posts nothing.
    parent.ids.clear();
    first.SetPressReleaseMode(TRUE);
    first.SetHoldCommand(555);
    POINT p{50, 25};
    ::ClientToScreen(first.m_hWnd, &p);
    Pause();
    vt::PenDown(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_EQ(GetCapture(), first.m_hWnd);
    first.Enable(FALSE);
    vt::PenUp(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(first.IsPressed());
    EXPECT_EQ(parent.ids, std::vector<int>{321});  // only the press
    // The dialog still takes the pen.
    tap(second.m_hWnd);
    EXPECT_EQ(parent.ids, (std::vector<int>{321, 322}));
    first.UnsubclassWindow();
    second.UnsubclassWindow();
    parent.DestroyWindow();
}

TEST_F(SkinControlButton, PicturesFallBackByState) {
    app_->AddPicture(u"n.png", 20, 20, RGB(255, 0, 0));
    app_->AddPicture(u"p.png", 20, 20, RGB(0, 255, 0));
    app_->AddPicture(u"d.png", 20, 20, RGB(0, 0, 255));
    app_->AddPicture(u"n1.png", 20, 20, RGB(255, 255, 0));
    CColorButton b;
    const RECT r{10, 10, 30, 30};
    Place(b, r);
    Show({&b});
    auto face = [&] {
        Repaint();
        return Pixel(20, 20);
    };
    // State 2 asked for while state 0 has no pictures: state 0's (none) are used.
    b.SetImages(u"n1.png", u"p.png", u"d.png", FALSE, 2);
    b.SetState(2);
    EXPECT_EQ(face(), kWhite);
    b.SetState(0);
    b.SetImages(u"n.png", u"p.png", u"d.png", FALSE, 0);
    EXPECT_EQ(face(), RGB(255, 0, 0));
    b.SetImages(u"n1.png", u"p.png", u"missing.png", FALSE, 1);  // falls back to state 0's
    b.SetImages(u"n1.png", u"p.png", u"d.png", FALSE, 3);
    b.SetState(1);
    EXPECT_EQ(face(), RGB(255, 0, 0));
    b.SetState(3);
    EXPECT_EQ(face(), RGB(255, 255, 0));
    b.Enable(FALSE);
    EXPECT_EQ(face(), RGB(0, 0, 255));
    // A state 0 set that does not load clears every state: colours again.
    b.SetImages(u"n.png", u"missing.png", u"d.png", TRUE, 0);
    EXPECT_EQ(face(), kWhite);
}

TEST_F(SkinControlButton, Symbol1AtSize20IsASquareOf13Pixels) {
    CColorButton b;
    const RECT r{100, 100, 140, 140};
    Place(b, r);
    RECT label{0, 0, 40, 40};  // centre (20, 20)
    b.SetLabelRect(&label);
    b.SetSymbol(1);
    b.SetSymbolSize(20);
    Show({&b});
    RECT ink = InkBox(host_->m_backDC->m_hDC, r, kWhite);
    EXPECT_EQ(ink, (RECT{14, 14, 27, 27}));
    EXPECT_EQ(Pixel(100 + 14, 100 + 14), kBlack);
    EXPECT_EQ(Pixel(100 + 26, 100 + 26), kBlack);
}

// A symbol (or its size) set after the button was drawn shows by itself,
// without a repaint of the host: the frame sets the skip symbols after a
// layout, and may have painted meanwhile.
TEST_F(SkinControlButton, ASymbolSetAfterDrawingShows) {
    CColorButton b;
    const RECT r{100, 100, 140, 140};
    Place(b, r);
    Show({&b});
    const RECT none = InkBox(host_->m_backDC->m_hDC, r, kWhite);
    EXPECT_TRUE(IsRectEmpty(&none));
    b.SetSymbol(1);
    b.SetSymbolSize(20);
    vt::RunUntilIdle();
    const RECT ink = InkBox(host_->m_backDC->m_hDC, r, kWhite);
    EXPECT_EQ(ink.right - ink.left, 13);
    b.SetSymbolSize(30);
    vt::RunUntilIdle();
    const RECT bigger = InkBox(host_->m_backDC->m_hDC, r, kWhite);
    EXPECT_EQ(bigger.right - bigger.left, 19);
    Hide();
}

TEST_F(SkinControlButton, EverySymbolDrawsInsideItsLabel) {
    const int size = 40;
    for (int symbol = 1; symbol <= 19; ++symbol) {
        CColorButton b;
        const RECT r{100, 100, 180, 180};
        Place(b, r);
        b.SetSymbol(symbol);
        b.SetSymbolSize(size);
        Show({&b});
        RECT ink = InkBox(host_->m_backDC->m_hDC, r, kWhite);
        EXPECT_FALSE(IsRectEmpty(&ink)) << symbol;
        // Every shape keeps within half the symbol size of the centre.
        RECT bound{40 - size / 2, 40 - size / 2, 40 + size / 2 + 1, 40 + size / 2 + 1};
        RECT both;
        IntersectRect(&both, &ink, &bound);
        EXPECT_TRUE(EqualRect(&both, &ink)) << symbol;
        Hide();
    }
}

TEST_F(SkinControlButton, ALabelShowsTheLinesThatFitAndThePressedFaceIsInverted) {
    CFont font;
    MakeTestFont(font);
    const int line = LineHeight(font);
    // Label rectangles with room for two lines, not three: the last line
    // shown ends in an ellipsis for the one left out.
    CColorButton three, two;
    const RECT a{10, 10, 110, 10 + 2 * line + line / 2}, b{200, 10, 300, 10 + 2 * line + line / 2};
    Place(three, a);
    Place(two, b);
    for (CColorButton* btn : {&three, &two}) btn->SetFont(&font);
    three.SetText(u"one\ntwo\nthree");
    two.SetText(u"one\ntwo\u2026");
    Show({&three, &two});
    int differ = 0;
    for (int y = 0; y < a.bottom - a.top; ++y)
        for (int x = 0; x < 100; ++x) differ += Pixel(a.left + x, a.top + y) != Pixel(b.left + x, b.top + y);
    EXPECT_EQ(differ, 0);
    RECT ink = InkBox(host_->m_backDC->m_hDC, a, kWhite);
    EXPECT_FALSE(IsRectEmpty(&ink));

    // Pressed (press/release mode, so that no hold is waited for): the face
    // fills with the text colour.
    two.SetPressReleaseMode(TRUE);
    two.SetCommand(1);
    two.SetHoldCommand(2);
    Down({205, 12});
    vt::RunUntilIdle();
    Repaint();
    EXPECT_EQ(Pixel(205, 12), kBlack);
    Up({205, 12});
    vt::RunUntilIdle();
    Repaint();
    EXPECT_EQ(Pixel(205, 12), kWhite);
}

TEST_F(SkinControlButton, ASeeThroughButtonWithoutLabelOrPictureDrawsNothing) {
    CColorButton b;
    const RECT r{10, 10, 60, 60};
    b.SetHost(host_.get());
    b.Setup(kBlack, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, kBlack, nullptr, &background_, &r, TRUE);
    b.SetImages(nullptr, nullptr, nullptr, FALSE, 0);
    Show({&b});
    EXPECT_FALSE(b.IsImageValid());  // never rendered
    EXPECT_EQ(Pixel(10, 10), kWhite);  // no frame either
}
