// The hardware buttons (keys, long presses, repeats, the skip swap, the
// menus), the display states with the lock, the screen-off timer, and the
// pen's swipes and hold, driven by injected input on the fake clock.
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "ButtonAction.h"
#include "FrameTrace.h"
#include "PlayerTestSupport.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

struct Setting {
    const char16_t* name;
    DWORD value;
};

class ButtonsTest : public PlayerTest {
protected:
    void TearDown() override {
        m_trace.reset();
        PlayerTest::TearDown();
        unsetenv("VELL_POWER");
    }
    // The player with these Buttons settings on the fake clock, its commands traced.
    CMainFrame* StartWith(const std::vector<Setting>& buttons, const std::vector<Setting>& settings = {}) {
        for (const Setting& s : buttons) SetDword(u"Buttons", s.name, s.value);
        for (const Setting& s : settings) SetDword(u"Settings", s.name, s.value);
        vt::UseFakeClock();
        CMainFrame* frame = Start();
        if (!frame) return nullptr;
        Pump();
        m_trace = std::make_unique<FrameTrace>(frame->m_hWnd);
        return frame;
    }
    // Press, hold for holdMs (the clock moves in 50 ms steps), release.
    void Press(UINT key, DWORD holdMs = 0) {
        vt::KeyDown(key);
        Pump();
        for (DWORD t = 0; t < holdMs; t += 50) {
            vt::AdvanceClock(50);
            Pump();
        }
        vt::KeyUp(key);
        Pump();
    }
    // Only the commands the keys and swipes send, not those of the frame's own timers.
    std::vector<UINT> Commands() const {
        std::vector<UINT> out;
        for (UINT c : m_trace->commands)
            if (c != ID_LOCK) out.push_back(c);
        return out;
    }
    std::unique_ptr<FrameTrace> m_trace;
};

// Every command is recorded and none carried out: the keys, not the commands, are under test.
void SwallowAll(FrameTrace& trace) {
    for (UINT id = 1000; id < 17000; ++id) trace.swallow.insert(id);
}

// ---- keys ---------------------------------------------------------------------------------------

class PlayerKeysTest : public ButtonsTest {};

TEST_F(PlayerKeysTest, KeySequences) {
    const std::vector<UINT> fourSteps(4, ID_VOLUME_DOWN);
    struct Case {
        const char* name;
        std::vector<Setting> buttons;
        int skipMode;
        UINT key;
        DWORD holdMs;
        std::vector<UINT> expected;
    } cases[] = {
        {"a tap of Button1=2 toggles play", {{u"UseAppButtons", 1}, {u"Button1", 2}}, 0, VK_APP1, 0, {ID_PLAY_PAUSE}},
        {"a 1 s hold toggles it once", {{u"UseAppButtons", 1}, {u"Button1", 2}}, 0, VK_APP1, 1000, {ID_PLAY_PAUSE}},
        // Once on press, at the long press, then every 50 ms.
        {"volume down repeats after a second", {{u"Up", 20}}, 0, VK_UP, 1100, fourSteps},
        {"UseAppButtons 0 leaves the application keys", {{u"UseAppButtons", 0}, {u"Button1", 2}}, 0, VK_APP1, 0, {}},
        {"the cursor keys work without it", {{u"UseAppButtons", 0}}, 0, VK_RETURN, 0, {ID_PLAY_PAUSE}},
        {"swapped skip: Next track skips lists", {{u"UseAppButtons", 1}, {u"Button1", 10}}, 1, VK_RIGHT, 0,
         {ID_NEXT_LIST}},
        {"swapped skip: Next list skips tracks", {{u"UseAppButtons", 1}, {u"Button1", 10}, {u"Right", 12}}, 1, VK_RIGHT,
         0, {ID_NEXT_TRACK}},
        {"skip mode 0: Next track", {{u"UseAppButtons", 1}, {u"Button1", 10}}, 0, VK_RIGHT, 0, {ID_NEXT_TRACK}},
        {"F6 is volume up", {}, 0, VK_F6, 0, {ID_VOLUME_UP}},
        {"a user button", {{u"UserButtonCount", 1}, {u"UserBtnCode1", 'K'}, {u"UserBtnAction1", 1}}, 0, 'K', 0,
         {ID_STOP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRegistry();
        CMainFrame* frame = StartWith(c.buttons);
        ASSERT_NE(frame, nullptr);
        SwallowAll(*m_trace);
        Probe(frame).SkipMode() = SkipMode(c.skipMode);
        Press(c.key, c.holdMs);
        EXPECT_EQ(Commands(), c.expected);
        m_trace.reset();
        Stop();
    }
}

TEST_F(PlayerKeysTest, KeyUpNeverSeenGoingDownIsSwallowed) {
    CMainFrame* frame = StartWith({{u"UseAppButtons", 1}, {u"Button1", 2}});
    ASSERT_NE(frame, nullptr);
    SwallowAll(*m_trace);
    for (UINT key : {UINT(VK_RETURN), UINT(VK_APP1), UINT('Q')}) {
        vt::KeyUp(key);
        Pump();
    }
    EXPECT_TRUE(Commands().empty());
    // A held key's repeats run nothing more.
    vt::KeyDown(VK_RETURN);
    vt::KeyRepeat(VK_RETURN);
    vt::KeyRepeat(VK_RETURN);
    vt::KeyUp(VK_RETURN);
    Pump();
    EXPECT_EQ(Commands(), (std::vector<UINT>{ID_PLAY_PAUSE}));
}

TEST_F(PlayerKeysTest, SoftKeysOpenTheMenus) {
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    Probe(frame).MainMenu() = CreatePopupMenu();
    AppendMenu(Probe(frame).MainMenu(), MF_STRING, ID_ABOUT, u"About");
    Probe(frame).ControlMenu() = CreatePopupMenu();
    AppendMenu(Probe(frame).ControlMenu(), MF_STRING, ID_STOP, u"Stop");
    Press(VK_F1);
    Press(VK_F2);
    EXPECT_EQ(m_trace->menus, (std::vector<HMENU>{Probe(frame).MainMenu(), Probe(frame).ControlMenu()}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(frame->m_gestureStart, CPoint(-1, -1));
}

TEST_F(PlayerKeysTest, ApplicationKeysAreGrabbedOnlyWhenAsked) {
    CMainFrame* frame = StartWith({{u"UseAppButtons", 1}, {u"AppButtonsBg", 1}, {u"Button1", 2}, {u"Button2", 8}});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Probe(frame).Keys().CaptureState(), 2);
    // Button2 keeps its system meaning: its hot key stays free for others.
    HWND other = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RegisterHotKey(other, 1, MOD_WIN, VK_APP2));
    EXPECT_FALSE(RegisterHotKey(other, 2, MOD_WIN, VK_APP1));
    DestroyWindow(other);
    Probe(frame).Keys().Unregister();
    EXPECT_EQ(Probe(frame).Keys().CaptureState(), 0);
    // The shell's release function is found by name in the system library.
    EXPECT_NE(GetProcAddress(LoadLibrary(u"coredll.dll"), "UnregisterFunc1"), nullptr);
}

TEST_F(PlayerKeysTest, ScreenToggleKey) {
    struct Case {
        std::vector<Setting> buttons;
        UINT key;
    } cases[] = {
        {{}, 0},
        {{{u"Select", 9}}, VK_RETURN},
        {{{u"Button1", 1}, {u"Button2", 9}, {u"Button3", 9}}, VK_APP2},
        {{{u"UserButtonCount", 2}, {u"UserBtnCode1", 'A'}, {u"UserBtnAction1", 9}, {u"UserBtnCode2", 'B'},
          {u"UserBtnAction2", 9}},
         'B'},
    };
    for (const Case& c : cases) {
        ResetRegistry();
        for (const Setting& s : c.buttons) SetDword(u"Buttons", s.name, s.value);
        theApp.LoadSettings();
        EXPECT_EQ(theApp.GetScreenToggleKey(), c.key);
    }
}

// ---- display states and the lock --------------------------------------------------------------

class PlayerDisplayTest : public ButtonsTest {};

TEST_F(PlayerDisplayTest, KeysByDisplayState) {
    // Button1 plays (not once), Button2 toggles the screen, Button3 stops,
    // Up is the repeat mode (once).
    const UINT other = VK_APP1, toggle = VK_APP2, lockKey = VK_APP3, once = VK_UP;
    struct Case {
        const char* name;
        DWORD screenOffType;
        DWORD lock;
        bool toggleKey;
        std::vector<UINT> keys;
        bool displayOn;
        int state;
        std::vector<UINT> ran;
    } cases[] = {
        {"1: a key switches on, its action runs", 1, 0, true, {other}, true, 0, {ID_PLAY_PAUSE}},
        {"1: the toggle switches on", 1, 0, true, {toggle}, true, 0, {}},
        {"2: a plain action runs in the dark", 2, 0, true, {other}, false, 2, {ID_PLAY_PAUSE}},
        {"2: a once action switches on", 2, 0, true, {once}, true, 0, {ID_REPEAT_MODE}},
        {"3: a once action is ignored", 3, 0, true, {once}, false, 3, {}},
        {"3: a plain action runs", 3, 0, true, {other}, false, 3, {ID_PLAY_PAUSE}},
        {"3: the toggle ends a lock without lock key", 3, 0, true, {toggle}, true, 0, {}},
        {"4: nothing runs", 4, 0, true, {other}, false, 4, {}},
        {"4: the toggle shows the lock message", 4, lockKey, true, {toggle}, true, 5, {}},
        {"4: then the lock key unlocks", 4, lockKey, true, {toggle, lockKey}, true, 0, {}},
        {"4: then another key locks again", 4, lockKey, true, {toggle, other}, false, 4, {}},
        {"3: no toggle key: the lock key unlocks", 3, lockKey, false, {lockKey}, true, 0, {}},
        {"3: no toggle key: another key stays locked", 3, lockKey, false, {other}, false, 3, {ID_PLAY_PAUSE}},
        {"4: no toggle key, no lock key: any key unlocks", 4, 0, false, {other}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRegistry();
        std::vector<Setting> buttons{{u"UseAppButtons", 1}, {u"Button1", 2}, {u"Button2", c.toggleKey ? 9u : 2u},
                                     {u"Button3", 1},       {u"Up", 7},      {u"Lock", c.lock}};
        CMainFrame* frame = StartWith(buttons, {{u"ScreenOffType", c.screenOffType}});
        ASSERT_NE(frame, nullptr);
        // The lock window is the wait window's: the frame's key handling is what runs here.
        SwallowAll(*m_trace);
        frame->SetDisplayPower(1);
        Pump();
        ASSERT_FALSE(FrameTrace::DisplayOn());
        ASSERT_EQ(Probe(frame).DisplayState(), int(c.screenOffType));
        for (UINT key : c.keys) Press(key);
        EXPECT_EQ(FrameTrace::DisplayOn(), c.displayOn);
        EXPECT_EQ(Probe(frame).DisplayState(), c.state);
        EXPECT_EQ(Commands(), c.ran);
        Probe(frame).DisplayState() = 0;
        frame->SetDisplayPower(0);
        m_trace.reset();
        Stop();
    }
}

TEST_F(PlayerDisplayTest, TheLockMessageLastsFiveSeconds) {
    setenv("VELL_POWER", "battery:50", 1);
    CMainFrame* frame = StartWith(
        {{u"UseAppButtons", 1}, {u"Button1", 2}, {u"Button2", 9}, {u"Button3", 1}, {u"Lock", VK_APP3}},
        {{u"ScreenOffType", 4}});
    ASSERT_NE(frame, nullptr);
    SwallowAll(*m_trace);
    frame->SetDisplayPower(1);
    Pump();
    Press(VK_APP2);
    ASSERT_EQ(Probe(frame).DisplayState(), 5);
    vt::AdvanceClock(4900);
    Pump();
    EXPECT_TRUE(FrameTrace::DisplayOn());
    vt::AdvanceClock(100);
    Pump();
    EXPECT_FALSE(FrameTrace::DisplayOn());
    EXPECT_EQ(Probe(frame).DisplayState(), 4);
    // Too late: the lock key alone does nothing now.
    Press(VK_APP3);
    EXPECT_EQ(Probe(frame).DisplayState(), 4);
    Probe(frame).DisplayState() = 0;
    frame->SetDisplayPower(0);
}

TEST_F(PlayerDisplayTest, TheLockWindowHoldsUntilTheLockEnds) {
    CMainFrame* frame = StartWith({{u"UseAppButtons", 1}, {u"Button1", 2}, {u"Button2", 9}}, {{u"ScreenOffType", 3}});
    ASSERT_NE(frame, nullptr);
    frame->SetDisplayPower(1);  // posts the lock command
    // The toggle key, queued behind it, reaches the frame through the lock window.
    vt::KeyPress(VK_APP2);
    Pump();
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(Probe(frame).DisplayState(), 0);
    EXPECT_TRUE(FrameTrace::DisplayOn());
    EXPECT_EQ(Probe(frame).Keys().CaptureState(), 1);  // the keys are taken again
}

// Another program in front: a window of its own thread, which pumps its messages.
class OtherProgram {
public:
    OtherProgram() {
        std::promise<HWND> made;
        m_thread = std::thread([&] {
            HWND w = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                    nullptr);
            SetForegroundWindow(w);
            made.set_value(w);
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
            DestroyWindow(w);
        });
        m_window = made.get_future().get();
        m_threadId = GetWindowThreadProcessId(m_window, nullptr);
    }
    ~OtherProgram() {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND m_window;

private:
    std::thread m_thread;
    DWORD m_threadId = 0;
};

TEST_F(PlayerDisplayTest, TheLockTakesTheKeysBehindAnotherProgram) {
    CMainFrame* frame = StartWith({{u"UseAppButtons", 1}, {u"AppButtonsBg", 1}, {u"Button1", 2}, {u"Button2", 9}},
                                  {{u"ScreenOffType", 3}});
    ASSERT_NE(frame, nullptr);
    {
        OtherProgram other;
        ASSERT_EQ(GetForegroundWindow(), other.m_window);
        frame->SetDisplayPower(1);  // the lock begins behind the other program
        vt::KeyPress(VK_APP2);      // a hot key now, which the lock window takes
        Pump();
        EXPECT_EQ(Probe(frame).DisplayState(), 0);
        EXPECT_TRUE(FrameTrace::DisplayOn());
    }
    frame->SetForegroundWindow();
    Pump();
}

TEST_F(PlayerDisplayTest, LeavingBusyBringsTheDisplayOnWithItsState) {
    CMainFrame* frame = StartWith({}, {{u"ScreenOffType", 2}});
    ASSERT_NE(frame, nullptr);
    frame->SetDisplayPower(1);
    ASSERT_EQ(Probe(frame).DisplayState(), 2);
    frame->EnterBusy();
    frame->LeaveBusy(TRUE);
    EXPECT_EQ(Probe(frame).DisplayState(), 0);
    EXPECT_TRUE(FrameTrace::DisplayOn());
}

TEST_F(PlayerDisplayTest, ScreenOffTimerByPowerAndForeground) {
    struct Case {
        const char* power;
        bool background;
        bool displayOff;
    } cases[] = {
        {"battery:50", false, true},
        {"ac", false, false},
        {"charging:50", false, false},
        {"battery:50", true, false},
    };
    CMainFrame* frame = StartWith({}, {{u"ScreenOffTimeout", 1}, {u"ScreenOffType", 1}});
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.power) + (c.background ? " in the background" : ""));
        setenv("VELL_POWER", c.power, 1);
        HWND other = nullptr;
        if (c.background) {
            other = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
            SetForegroundWindow(other);
            Pump();
        }
        frame->RestartScreenTimer();
        ASSERT_GT(Probe(frame).ScreenTimer(), 0);
        vt::AdvanceClock(4999);
        Pump();
        EXPECT_TRUE(FrameTrace::DisplayOn());
        vt::AdvanceClock(1);
        Pump();
        EXPECT_EQ(FrameTrace::DisplayOn(), !c.displayOff);
        EXPECT_EQ(Probe(frame).DisplayState(), c.displayOff ? 1 : 0);
        if (other) DestroyWindow(other);
        frame->SetForegroundWindow();
        frame->SetDisplayPower(0);
        Pump();
    }
}

// ---- the pen ------------------------------------------------------------------------------------------

class PlayerPenTest : public ButtonsTest {
protected:
    void TearDown() override {
        vt::SetAutoAdvance(false);
        vt::SetScreen(480, 640, 192);
        ButtonsTest::TearDown();
    }
};

TEST_F(PlayerPenTest, SwipesByThresholdAndDirection) {
    struct Case {
        int dpi, dx, dy;
        UINT command;  // 0: no gesture
    } cases[] = {
        {96, 21, 0, 0},
        {96, 22, 0, ID_NEXT_TRACK},           // SlideRight 4
        {96, -22, 0, ID_PREVIOUS_TRACK},      // SlideLeft 3
        {96, 30, 30, ID_NEXT_LIST},           // a diagonal is vertical: SlideDown 12
        {96, -30, -30, ID_PREVIOUS_LIST},     // SlideUp 11
        {192, 42, 0, 0},
        {192, 43, 0, ID_NEXT_TRACK},
        {192, 0, 43, ID_NEXT_LIST},
    };
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    SwallowAll(*m_trace);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.dx << ", " << c.dy);
        vt::SetScreen(480, 640, c.dpi);
        Pump();
        ASSERT_EQ(frame->m_dpi, c.dpi);
        frame->m_drawables.RemoveAll();  // the background itself, no control
        m_trace->Clear();
        vt::AdvanceClock(2000);  // no double tap with the last case
        vt::PenDown(200, 300);
        vt::PenMove(200 + c.dx, 300 + c.dy);
        vt::PenUp(200 + c.dx, 300 + c.dy);
        Pump();
        EXPECT_EQ(Commands(), c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{});
    }
}

// A swipe is measured from the pen down of its own stroke: a pen up whose
// stroke began before the display went off, before another window came in
// front, or whose pen down the frame never got, runs no gesture.
TEST_F(PlayerPenTest, OnlyAStrokesOwnPenDownStartsASwipe) {
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    SwallowAll(*m_trace);
    frame->m_drawables.RemoveAll();
    const struct {
        const char* what;
        std::function<void()> between;  // after the pen down, or after a whole tap (lone)
        bool lone;
    } cases[] = {
        {"the display went off", [frame] { frame->SetDisplayPower(1); }, false},
        {"a window came in front",
         [] {
             HWND other = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr);
             SetForegroundWindow(other);
             Pump();
             DestroyWindow(other);
         },
         false},
        {"a lift after a finished tap", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->SetForegroundWindow();
        frame->SetDisplayPower(0);
        Pump();
        m_trace->Clear();
        vt::AdvanceClock(2000);
        vt::PenDown(200, 300);
        // Up at once, or moved away at once, so that no hold is waited for on the fake clock.
        if (c.lone)
            vt::PenUp(200, 300);
        else
            vt::PenMove(200, 340);
        Pump();
        c.between();
        Pump();
        vt::PenUp(200, 400);  // 100 pixels down: Next list, were it measured from the pen down
        Pump();
        EXPECT_TRUE(Commands().empty());
    }
    frame->SetDisplayPower(0);
}

TEST_F(PlayerPenTest, AHoldOnTheBackgroundOpensTheMainMenuAndNoGestureFollows) {
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    SwallowAll(*m_trace);
    Probe(frame).MainMenu() = CreatePopupMenu();
    AppendMenu(Probe(frame).MainMenu(), MF_STRING, ID_ABOUT, u"About");
    frame->m_drawables.RemoveAll();
    vt::SetAutoAdvance(true);  // the hold time passes while the pen stays down
    vt::PenDown(200, 300);
    Pump();
    vt::SetAutoAdvance(false);
    EXPECT_EQ(m_trace->menus, (std::vector<HMENU>{Probe(frame).MainMenu()}));
    vt::PenMove(300, 300);
    vt::PenUp(300, 300);
    Pump();
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
