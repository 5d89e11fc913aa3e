// The skin slider: where the pen puts the position in each mode and
// direction, what it posts, its captions and its filled part.
#include "SkinTestSupport.h"
#include "skincontrols/ColorSlider.h"

using namespace skintest;

namespace {
const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);
}  // namespace

class SkinControlSlider : public SkinTest {
protected:
    void TearDown() override {
        Hide();
        slider_.reset();
        SkinTest::TearDown();
    }
    // A hosted slider: white face, red filled part, black frame.
    CColorSlider& MakeSlider(RECT r, int minimum, int maximum, BYTE direction) {
        Hide();
        slider_ = std::make_unique<CColorSlider>();
        slider_->SetHost(host_.get());
        slider_->Setup(kWhite, (COLORREF)-1, RGB(0, 0, 0), kRed, RGB(0, 0, 0), nullptr, 0, nullptr, &r, TRUE);
        slider_->SetDirection(direction);
        slider_->SetRange(minimum, maximum, TRUE);
        slider_->SetCommand(500);
        Show({slider_.get()});
        host_->Clear();
        return *slider_;
    }
    std::unique_ptr<CColorSlider> slider_;
};

TEST_F(SkinControlSlider, ThePenSetsThePositionInEachModeAndDirection) {
    app_->AddPicture(u"back.png", 100, 100, RGB(0, 0, 200));
    app_->AddPicture(u"progress.png", 100, 100, RGB(0, 200, 0));
    app_->AddPicture(u"thumb.png", 10, 10, RGB(200, 0, 0));
    app_->AddPicture(u"wide.png", 102, 10, RGB(200, 0, 0));
    struct Case {
        const char* what;
        BYTE direction;
        int w, h;
        const char16_t* thumb;  // null: colour mode
        POINT at;               // in the slider
        int minimum, maximum, position;
    } cases[] = {
        {"colour, right, middle", 0, 102, 20, nullptr, {51, 10}, 0, 100, 50},
        {"colour, right, rounded to the nearest step", 0, 102, 20, nullptr, {26, 10}, 0, 10, 3},
        {"colour, right, at the left edge", 0, 102, 20, nullptr, {0, 10}, 0, 100, 0},
        {"colour, right, past the right edge", 0, 102, 20, nullptr, {101, 10}, 0, 100, 100},
        {"colour, up, at the bottom edge", 1, 20, 102, nullptr, {10, 101}, 0, 100, 0},
        {"colour, up, middle", 1, 20, 102, nullptr, {10, 51}, 0, 100, 50},
        {"colour, left, middle", 2, 102, 20, nullptr, {51, 10}, 0, 100, 50},
        {"colour, down, middle", 3, 20, 102, nullptr, {10, 51}, -50, 50, 0},
        {"colour, a two-pixel face", 0, 2, 20, nullptr, {1, 10}, 0, 100, 0},
        {"image, right, thumb 10", 0, 100, 20, u"thumb.png", {50, 10}, 0, 100, 50},
        {"image, right, before half a thumb", 0, 100, 20, u"thumb.png", {3, 10}, 0, 100, 0},
        {"image, up, thumb 10", 1, 20, 100, u"thumb.png", {10, 50}, 0, 100, 50},
        {"image, a thumb as wide as the face", 0, 102, 20, u"wide.png", {51, 10}, 0, 100, 0},
    };
    for (const Case& c : cases) {
        CColorSlider& s = MakeSlider(RECT{100, 100, 100 + c.w, 100 + c.h}, c.minimum, c.maximum, c.direction);
        if (c.thumb) s.SetImages(u"back.png", u"progress.png", c.thumb, nullptr, nullptr, 1);
        Pause();
        Tap({100 + c.at.x, 100 + c.at.y});
        EXPECT_EQ(s.GetPos(), c.position) << c.what;
        EXPECT_FALSE(s.IsDragging()) << c.what;
    }
}

TEST_F(SkinControlSlider, DraggingPostsTheCommandAtEveryMove) {
    CColorSlider& s = MakeSlider(RECT{100, 100, 202, 120}, 0, 100, 0);
    Pause();
    // Each move on its own: moves that wait in the queue together are one move.
    for (POINT p : {POINT{151, 110}, POINT{161, 110}, POINT{161, 111}, POINT{470, 110}}) {
        if (p.x == 151)
            Down(p);
        else
            Move(p);  // the second time in place, the third far outside the slider
        vt::RunUntilIdle();
    }
    Up({470, 110});
    vt::RunUntilIdle();
    EXPECT_EQ(host_->Ids(), (std::vector<int>{500, 500, 500, 500}));
    EXPECT_EQ(s.GetPos(), 100);
    // The owner's SetPos posts nothing.
    host_->Clear();
    s.SetPos(20);
    vt::RunUntilIdle();
    EXPECT_TRUE(host_->Ids().empty());
    EXPECT_EQ(s.GetPos(), 20);
}

TEST_F(SkinControlSlider, TheHoldCommandTakesHoldsDoubleTapsAndTapsWhileDisabled) {
    CColorSlider& s = MakeSlider(RECT{100, 100, 202, 120}, 0, 100, 0);
    s.SetPos(10);
    // Without a hold command a hold drags like a tap.
    Pause();
    Hold({151, 110});
    EXPECT_EQ(s.GetPos(), 50);
    EXPECT_EQ(host_->Ids(), std::vector<int>{500});

    s.SetHoldCommand(600);
    s.SetPos(10);
    host_->Clear();
    Pause();
    Hold({151, 110});
    EXPECT_EQ(s.GetPos(), 10);  // not moved
    EXPECT_EQ(host_->Ids(), std::vector<int>{600});

    host_->Clear();
    Pause();
    Tap({151, 110});
    Tap({151, 110});  // the second is a double tap
    EXPECT_EQ(host_->Ids(), (std::vector<int>{500, 600}));

    host_->Clear();
    s.Enable(FALSE);
    Pause();
    Tap({180, 110});
    EXPECT_EQ(host_->Ids(), std::vector<int>{600});
    EXPECT_EQ(s.GetPos(), 50);
}

TEST_F(SkinControlSlider, CaptionsFollowTheNumberFormat) {
    CColorSlider& s = MakeSlider(RECT{100, 100, 202, 120}, 0, 12, 0);
    s.SetCaption(u"Volume");
    EXPECT_EQ(s.GetShownCaption(), CString(u"Volume"));
    s.SetLabelMode(3);  // position/maximum
    s.SetPos(3);
    EXPECT_EQ(s.GetShownCaption(), CString(u"3/12"));
    s.SetRange(0, 200, TRUE);
    s.SetLabelMode(2);  // percent
    s.SetPos(25);
    EXPECT_EQ(s.GetShownCaption(), CString(u"12%"));
    s.SetRange(0, 0, TRUE);
    EXPECT_EQ(s.GetShownCaption(), CString(u"Volume"));  // no maximum: the caption as set
    s.SetLabelMode(1);  // other modes keep the number format
    s.SetRange(0, 10, TRUE);
    s.SetPos(5);
    EXPECT_EQ(s.GetShownCaption(), CString(u"50%"));
}

// A position a long track moves by a few per mille a second: a step that
// the bar cannot show (less than a pixel, the caption unchanged) repaints
// nothing; one that it shows repaints the slider.
TEST_F(SkinControlSlider, OnlyAStepThePictureShowsRepaints) {
    CColorSlider& s = MakeSlider(RECT{100, 100, 202, 120}, 0, 1000, 0);  // 100 pixels of bar
    auto repaints = [&](int position) {
        ::ValidateRect(host_->m_hWnd, nullptr);
        s.SetPos(position);
        RECT update{};
        return ::GetUpdateRect(host_->m_hWnd, &update, FALSE) != FALSE;
    };
    EXPECT_FALSE(repaints(3));
    EXPECT_EQ(s.GetPos(), 3);
    EXPECT_TRUE(repaints(10));  // the first pixel
    EXPECT_FALSE(repaints(19));
    s.SetLabelMode(3);  // position/maximum: every step is a new caption
    EXPECT_TRUE(repaints(11));
    s.SetLabelMode(0);
    EXPECT_TRUE(repaints(21));
    Repaint();
    EXPECT_EQ(Pixel(102, 110), kRed);  // two pixels filled, as 21 per mille of 100 shows
    EXPECT_EQ(Pixel(103, 110), kWhite);

    // The position display's step, position and caption at once: a new
    // caption repaints even when the step is too small to show, and a step
    // that changes neither repaints nothing.
    s.SetLabelMode(1);
    s.SetNumberFormat(0);  // the caption as set
    auto repaintsWith = [&](int position, LPCTSTR caption) {
        ::ValidateRect(host_->m_hWnd, nullptr);
        s.SetPosAndCaption(position, caption);
        RECT update{};
        return ::GetUpdateRect(host_->m_hWnd, &update, FALSE) != FALSE;
    };
    EXPECT_TRUE(repaintsWith(22, u"0:01"));
    EXPECT_EQ(s.GetShownCaption(), CString(u"0:01"));
    EXPECT_EQ(s.GetPos(), 22);
    EXPECT_FALSE(repaintsWith(23, u"0:01"));
    EXPECT_TRUE(repaintsWith(23, u"0:02"));
    EXPECT_TRUE(repaintsWith(35, u"0:02"));  // the fourth pixel
    EXPECT_EQ(s.GetShownCaption(), CString(u"0:02"));
}

TEST_F(SkinControlSlider, TheFilledPartGrowsFromItsDirectionOrShowsTheBackground) {
    CColorSlider& up = MakeSlider(RECT{100, 100, 120, 202}, 0, 100, 1);
    up.SetPos(50);
    Repaint();
    EXPECT_EQ(Pixel(110, 200), kRed);    // the bottom fills first
    EXPECT_EQ(Pixel(110, 104), kWhite);  // the top stays empty
    // No progress colour, with a background label: the background shows.
    background_.SetBackColor(RGB(0, 128, 0));
    RECT r{100, 100, 202, 120};
    up.SetDirection(0);
    up.Setup(kWhite, (COLORREF)-1, RGB(0, 0, 0), (COLORREF)-1, RGB(0, 0, 0), nullptr, 0, &background_, &r, TRUE);
    up.SetRange(0, 100, TRUE);
    up.SetPos(50);
    Repaint();
    EXPECT_EQ(Pixel(110, 110), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(190, 110), kWhite);
}
