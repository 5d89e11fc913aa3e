// Up-down: range direction, buddy text, UDN_DELTAPOS, wrapping, and the
// acceleration of a held arrow on the fake clock.
#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

// Drives a real up-down control and its buddy edit with messages, taps and keys, then reads the
// position back. SetUp builds the pair anew for each test, and Up and Down give the screen points
// of the two arrows. Steps show up in three places that the tests compare: the control's position,
// the buddy's text and the notifications recorded at the parent. Input and clock moves take effect
// only as the queue is drained, so RunUntilIdle comes between an action and the check on it.
class ControlUpDownTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The edit must be made before the up-down: UDS_AUTOBUDDY picks the window just before it
        // in z-order. ES_NUMBER limits typing only, so a test can still set text that is no
        // number.
        buddy_ = Make(u"EDIT", ES_NUMBER, RECT{10, 10, 110, 50}, 900);
        spin_ = Make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS,
                     RECT{0, 0, 30, 40}, 901);
        vt::RunUntilIdle();
    }
    POINT Up() { return Screen(spin_, 5, 3); }
    POINT Down() {
        // Measured at each call, since taking a buddy resizes the control and the height given at
        // creation no longer holds.
        RECT r;
        GetClientRect(spin_, &r);
        return Screen(spin_, 5, r.bottom - 3);
    }
    HWND buddy_ = nullptr, spin_ = nullptr;
};

TEST_F(ControlUpDownTest, BuddyIsPlacedAndFollowsThePosition) {
    EXPECT_EQ(SendMessage(spin_, UDM_GETBUDDY, 0, 0), (LRESULT)buddy_);
    RECT b, s;
    GetWindowRect(buddy_, &b);
    GetWindowRect(spin_, &s);
    EXPECT_EQ(s.left, b.right);  // at the buddy's right edge, which gave up the room
    EXPECT_EQ(s.right, Screen(parent_, 110, 0).x);
    // UDM_SETRANGE packs the upper limit in the low word and the lower one in the high word: this
    // is 0 to 59.
    SendMessage(spin_, UDM_SETRANGE, 0, MAKELONG(59, 0));
    SendMessage(spin_, UDM_SETPOS, 0, MAKELONG(5, 0));
    EXPECT_EQ(Text(buddy_), u"5");
    SetWindowText(buddy_, u"42");
    // The position is read from the buddy's text; comparing the whole value also checks that the
    // high word, the error flag, is zero.
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS, 0, 0), MAKELONG(42, 0));
    SetWindowText(buddy_, u"x");
    EXPECT_NE(HIWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 0);  // not a number
    SendMessage(spin_, UDM_SETPOS, 0, MAKELONG(500, 0));
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 59);  // kept within the range
    // The 32-bit form takes the lower limit in wParam and the upper in lParam.
    SendMessage(spin_, UDM_SETRANGE32, 0, 5000);
    SendMessage(spin_, UDM_SETPOS32, 0, 1234);
    EXPECT_EQ(Text(buddy_), u"1,234");
}

TEST_F(ControlUpDownTest, ArrowsStepTowardsUpperAndNotify) {
    SendMessage(spin_, UDM_SETRANGE, 0, MAKELONG(10, 0));
    SendMessage(spin_, UDM_SETPOS, 0, MAKELONG(9, 0));
    std::vector<std::pair<int, int>> deltas;
    Recorder::Get().On(parent_, WM_NOTIFY, [&deltas](HWND, WPARAM, LPARAM lp) -> LRESULT {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
        // iPos is the position before the step and iDelta the proposed change; returning 0 lets
        // the step happen.
        if (nm->hdr.code == UDN_DELTAPOS) deltas.push_back({nm->iPos, nm->iDelta});
        return 0;
    });
    vt::UseFakeClock();
    POINT up = Up();
    vt::Tap(up.x, up.y);
    vt::RunUntilIdle();
    vt::AdvanceClock(1000);
    vt::Tap(up.x, up.y);
    vt::RunUntilIdle();
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 10);  // stopped at the end
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], std::make_pair(9, 1));
    // The step beyond the end is still announced with its full delta, 10 + 1, and only then held
    // at 10.
    EXPECT_EQ(deltas[1], std::make_pair(10, 1));
    auto scrolls = Recorder::Get().Of(parent_, WM_VSCROLL);
    ASSERT_GE(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(scrolls[0].wParam), 10);
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), spin_);
    // A reversed range: up moves towards the smaller upper value.
    SendMessage(spin_, UDM_SETRANGE, 0, MAKELONG(0, 10));
    // Upper is now 0 and lower 10, so one step up takes 5 to 4.
    SendMessage(spin_, UDM_SETPOS, 0, MAKELONG(5, 0));
    vt::AdvanceClock(1000);
    vt::Tap(up.x, up.y);
    vt::RunUntilIdle();
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 4);
    // The parent can refuse a step.
    Recorder::Get().On(parent_, WM_NOTIFY, [](HWND, WPARAM, LPARAM) -> LRESULT { return 1; });
    vt::AdvanceClock(1000);
    POINT down = Down();
    vt::Tap(down.x, down.y);
    vt::RunUntilIdle();
    // An accepted step down would have given 5.
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 4);
}

TEST_F(ControlUpDownTest, WrapGoesAroundTheEnds) {
    LONG st = GetWindowLong(spin_, GWL_STYLE);
    SetWindowLong(spin_, GWL_STYLE, st | UDS_WRAP);
    SendMessage(spin_, UDM_SETRANGE, 0, MAKELONG(23, 0));
    SendMessage(spin_, UDM_SETPOS, 0, MAKELONG(23, 0));
    SetFocus(spin_);
    vt::KeyPress(VK_UP);
    vt::RunUntilIdle();
    // One step past the upper limit 23 lands on the lower limit 0, and the step back returns to
    // 23.
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 0);
    vt::KeyPress(VK_DOWN);
    vt::RunUntilIdle();
    EXPECT_EQ(LOWORD(SendMessage(spin_, UDM_GETPOS, 0, 0)), 23);
}

TEST_F(ControlUpDownTest, HeldArrowAcceleratesByTheTable) {
    SendMessage(spin_, UDM_SETRANGE32, 0, 1000);
    SendMessage(spin_, UDM_SETPOS32, 0, 0);
    // Each entry is seconds held, then increment: 1 from the start, 10 after one second.
    UDACCEL accel[2] = {{0, 1}, {1, 10}};
    EXPECT_TRUE(SendMessage(spin_, UDM_SETACCEL, 2, (LPARAM)accel));
    UDACCEL back[4] = {};
    EXPECT_EQ(SendMessage(spin_, UDM_GETACCEL, 4, (LPARAM)back), 2);
    EXPECT_EQ(back[1].nInc, 10u);
    vt::UseFakeClock();
    POINT up = Up();
    vt::PenDown(up.x, up.y);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 1);  // at once
    vt::AdvanceClock(400);                                  // first repeat
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 2);
    for (int i = 0; i < 5; ++i) {  // 500 .. 900 ms: still step 1
        // One repeat interval at a time, drained each time, so each repeat is handled singly: 2 +
        // 5 steps of 1 make 7.
        vt::AdvanceClock(100);
        vt::RunUntilIdle();
    }
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 7);
    vt::AdvanceClock(100);  // one second held: step 10
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 17);
    vt::PenUp(up.x, up.y);
    vt::RunUntilIdle();
    vt::AdvanceClock(1000);
    vt::RunUntilIdle();
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 17);  // no more after the release
    auto scrolls = Recorder::Get().Of(parent_, WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(LOWORD(scrolls.back().wParam), SB_ENDSCROLL);
    // A single entry with a late time still steps by its increment from the start.
    UDACCEL five[1] = {{200, 5}};
    SendMessage(spin_, UDM_SETACCEL, 1, (LPARAM)five);
    vt::Tap(up.x, up.y);
    vt::RunUntilIdle();
    // 17 + 5, though the entry's 200 seconds have not passed.
    EXPECT_EQ(SendMessage(spin_, UDM_GETPOS32, 0, 0), 22);
}
