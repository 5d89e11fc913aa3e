// The skin label: paging through a text that does not fit, what SetText
// redraws, pictures over the background, its pen; and setters called from
// another thread while the host paints.
#include <atomic>
#include <thread>
#include <vector>

#include "SkinTestSupport.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorSlider.h"

using namespace skintest;

namespace {
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGreen = RGB(0, 128, 0);
const COLORREF kMagenta = RGB(255, 0, 255), kRed = RGB(255, 0, 0);
}  // namespace

class SkinControlLabel : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        MakeTestFont(font_);
        line_ = LineHeight(font_);
    }
    void Place(CColorStatic& label, RECT r) {
        label.SetHost(host_.get());
        label.Setup(kBlack, kWhite, (COLORREF)-1, &font_, nullptr, &r, TRUE);
        label.SetVCenter(FALSE);
    }
    // Do two places of the back buffer show the same pixels?
    bool Same(RECT a, POINT b) {
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                if (Pixel(x, y) != Pixel(b.x + x - a.left, b.y + y - a.top)) return false;
        return true;
    }
    CFont font_;
    int line_ = 0;
};

TEST_F(SkinControlLabel, ATextTooLongShowsPageAfterPageAndWrapsAround) {
    // The text area (the face less one pixel at top and bottom) holds two
    // lines and a half.
    const int height = 2 * line_ + line_ / 2 + 2;
    const RECT r{10, 10, 200, 10 + height};
    CColorStatic label, page;
    Place(label, r);
    Place(page, RECT{250, 10, 440, 10 + height});
    label.SetText(u"L0\nL1\nL2\nL3\nL4", TRUE);
    Show({&label, &page});
    struct Step {
        const char16_t* shows;
        int firstLine, linesShown;
        bool repaintOnly = false;
    } steps[] = {
        {u"L0\nL1", 0, 2},
        {u"L2\nL3", 2, 2},
        {u"L4", -2, 2},  // with an empty filler line; the wrap-around value
        {u"L4", -2, 2, true},  // a repaint during the wrap-around keeps the page
        {u"L0\nL1", 0, 2},
    };
    for (const Step& s : steps) {
        if (s.repaintOnly)
            label.InvalidateImage();
        else if (&s != &steps[0])
            label.ScrollStep();
        page.SetText(s.shows, TRUE);
        Repaint();
        EXPECT_TRUE(label.IsScrolling());
        EXPECT_EQ(label.GetFirstLine(), s.firstLine) << vell::ToUtf8(s.shows);
        EXPECT_EQ(label.GetLinesShown(), s.linesShown) << vell::ToUtf8(s.shows);
        EXPECT_TRUE(Same(r, POINT{250, 10})) << vell::ToUtf8(s.shows);
    }
    // A text that fits: no paging, steps change nothing.
    label.SetText(u"Short", TRUE);
    Repaint();
    label.ScrollStep();
    EXPECT_FALSE(label.IsScrolling());
    EXPECT_TRUE(label.IsImageValid());
    EXPECT_EQ(label.GetFirstLine(), 0);
    Hide();
}

// With a scroll line height a step moves by the whole lines of that height,
// not by a page; after the last page the first follows.
TEST_F(SkinControlLabel, AScrollLineHeightStepsByItsWholeLines) {
    const int height = 2 * line_ + line_ / 2 + 2;  // two lines and a half
    const RECT r{10, 10, 200, 10 + height};
    struct Step {
        const char16_t* shows;
        int firstLine;
    };
    const struct Case {
        int scrollLineHeight;
        std::vector<Step> steps;
    } cases[] = {
        {line_ + line_ / 2, {{u"L0\nL1", 0}, {u"L1\nL2", 1}, {u"L2\nL3", 2}, {u"L3\nL4", -2}, {u"L0\nL1", 0}}},
        {3 * line_, {{u"L0\nL1", 0}, {u"L3\nL4", -2}, {u"L0\nL1", 0}}},
        {line_ / 2, {{u"L0\nL1", 0}, {u"L1\nL2", 1}}},  // less than a line: one line
    };
    for (const Case& c : cases) {
        CColorStatic label, page;
        Place(label, r);
        Place(page, RECT{250, 10, 440, 10 + height});
        label.SetScrollLineHeight(c.scrollLineHeight);
        label.SetText(u"L0\nL1\nL2\nL3\nL4", TRUE);
        Show({&label, &page});
        for (const Step& s : c.steps) {
            if (&s != &c.steps[0]) label.ScrollStep();
            page.SetText(s.shows, TRUE);
            Repaint();
            EXPECT_EQ(label.GetFirstLine(), s.firstLine) << c.scrollLineHeight << " " << vell::ToUtf8(s.shows);
            EXPECT_TRUE(Same(r, POINT{250, 10})) << c.scrollLineHeight << " " << vell::ToUtf8(s.shows);
        }
        Hide();
    }
}

TEST_F(SkinControlLabel, SetTextRedrawsOnlyAChangeAndOnlyWhenAsked) {
    CColorStatic label;
    Place(label, RECT{10, 10, 200, 40});
    label.SetText(u"Title", TRUE);
    Show({&label});
    ASSERT_TRUE(label.IsImageValid());
    label.SetText(u"Title", TRUE);
    EXPECT_TRUE(label.IsImageValid());
    label.SetText(u"Other", FALSE);
    EXPECT_TRUE(label.IsImageValid());
    EXPECT_EQ(label.GetText(), CString(u"Other"));
    label.SetText(u"Third", TRUE);
    EXPECT_FALSE(label.IsImageValid());
    Hide();
}

TEST_F(SkinControlLabel, APictureOverTheFaceHidesTheBackgroundButAtItsKeyColour) {
    auto picture = [](HDC dc) { FillBox(dc, RECT{10, 10, 30, 30}, kMagenta); };
    app_->AddPicture(u"opaque.png", 40, 40, kRed, picture);
    app_->AddPicture(u"keyed.png", 40, 40, kRed, picture);
    background_.SetBackColor(kGreen);
    CColorStatic opaque, keyed;
    for (CColorStatic* l : {&opaque, &keyed}) {
        l->SetHost(host_.get());
        l->SetTransparentColor(l == &keyed ? kMagenta : SKIN_NO_COLOR);
    }
    RECT a{10, 10, 50, 50}, b{100, 10, 140, 50};
    opaque.Setup(kBlack, (COLORREF)-1, (COLORREF)-1, nullptr, &background_, &a, TRUE);
    keyed.Setup(kBlack, (COLORREF)-1, (COLORREF)-1, nullptr, &background_, &b, TRUE);
    opaque.SetImage(u"opaque.png", TRUE);
    keyed.SetImage(u"keyed.png", TRUE);
    Show({&opaque, &keyed});
    EXPECT_EQ(Pixel(12, 12), kRed);
    EXPECT_EQ(Pixel(30, 30), kMagenta);  // the picture as it is
    EXPECT_EQ(Pixel(102, 12), kRed);
    EXPECT_EQ(Pixel(120, 30), kGreen);  // the background through the key colour
    // Keyed drawing leaves the shared picture as it was: drawn opaque
    // elsewhere, its keyed pixels keep their colour.
    CSkinBitmap* shared = app_->LoadSkinImage(u"keyed.png", kMagenta);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shared->m_hBitmap);
    EXPECT_EQ(GetPixel(dc, 20, 20), kMagenta);
    SelectObject(dc, old);
    DeleteDC(dc);
    Hide();
}

TEST_F(SkinControlLabel, TheLabelsPen) {
    CColorStatic withCommand, without;
    Place(withCommand, RECT{10, 10, 100, 40});
    Place(without, RECT{10, 50, 100, 80});
    withCommand.SetCommand(777);
    Show({&withCommand, &without});
    Pause();
    Tap({20, 20});
    Pause();
    Tap({20, 60});
    EXPECT_EQ(host_->Ids(), std::vector<int>{777});
    EXPECT_TRUE(host_->frameMenus.empty());
    // A hold opens the host's menu, with or without a command, and posts nothing.
    host_->Clear();
    Pause();
    Hold({20, 20});
    Pause();
    Hold({30, 70});
    EXPECT_TRUE(host_->Ids().empty());
    EXPECT_EQ(host_->frameMenus, (std::vector<CPoint>{CPoint(20, 20), CPoint(30, 70)}));
    Hide();

    // A child-window label in box mode takes taps inside its picture only.
    CommandWindow parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 52, 480, 536, nullptr, nullptr));
    CColorStatic box;
    ASSERT_TRUE(box.SubclassWindow(parent.MakeChild(90, RECT{10, 10, 210, 110})));
    RECT inner{50, 20, 150, 80};
    box.SetImageRect(&inner);
    box.SetBoxMode();
    box.SetCommand(888);
    vt::RunUntilIdle();
    for (POINT p : {POINT{20, 20}, POINT{100, 50}}) {
        ::ClientToScreen(box.m_hWnd, &p);
        Pause();
        vt::Tap(p.x, p.y);
        vt::RunUntilIdle();
    }
    EXPECT_EQ(parent.ids, std::vector<int>{888});
    box.UnsubclassWindow();
    parent.DestroyWindow();
}

TEST_F(SkinControlLabel, SettersFromAnotherThreadWhileTheHostPaints) {
    CColorStatic label;
    CColorButton button;
    CColorSlider slider;
    Place(label, RECT{10, 10, 200, 60});
    button.SetHost(host_.get());
    slider.SetHost(host_.get());
    RECT br{10, 100, 200, 150}, sr{10, 200, 200, 220};
    button.Setup(kBlack, (COLORREF)-1, (COLORREF)-1, kWhite, kBlack, &font_, nullptr, &br, TRUE);
    slider.Setup(kWhite, (COLORREF)-1, kBlack, kRed, kBlack, &font_, 3, nullptr, &sr, TRUE);
    slider.SetRange(0, 1000, TRUE);
    Show({&label, &button, &slider});
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread monitor([&] {
        // What the player's monitor and wait threads do while the UI thread draws.
        for (int i = 0; !stop && i < 100000; ++i) {
            CString text;
            text.Format(u"Track %d: a title long enough to take several lines of this label", i);
            label.SetText(text, i % 2 == 0);
            label.ScrollStep();
            if (i % 50 == 0) label.RestartScroll();
            button.SetText(text);
            button.Enable(i % 3 != 0);
            slider.SetPos(i % 1000);
            slider.SetCaption(text);
            ++rounds;
        }
    });
    for (int paints = 0; paints < 200 || rounds < 200; ++paints) Repaint();
    stop = true;
    monitor.join();
    Repaint();
    EXPECT_TRUE(label.IsImageValid());
    Hide();
}
