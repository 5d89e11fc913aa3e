// Pen and keys: taps at client coordinates, double taps, capture,
// tap-and-hold, key codes and repeat bits, hot keys and the key capture;
// characters typed in the desktop window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "controls/EditControl.h"
#include "kernel/Utf.h"

using namespace uitest;
namespace vt = vell::test;

class InputTest : public UiTest {};

TEST_F(InputTest, TapLandsOnTheWindowUnderThePenInClientCoordinates) {
    HWND p = MakeTop(u"p", RECT{0, 60, 480, 580}, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND c = Child(p, 1, RECT{100, 200, 200, 260});
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::Tap(1 + 100 + 7, 60 + 1 + 200 + 9);
    EXPECT_TRUE(Recorder::Get().Of(nullptr, WM_LBUTTONDOWN).empty());  // nothing dispatched yet
    vt::RunUntilIdle();
    auto down = Recorder::Get().Of(c, WM_LBUTTONDOWN);
    auto up = Recorder::Get().Of(c, WM_LBUTTONUP);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(Pt(down[0].lParam).x, 7);
    EXPECT_EQ(Pt(down[0].lParam).y, 9);
    EXPECT_EQ(down[0].wParam, (WPARAM)MK_LBUTTON);
    EXPECT_TRUE(Recorder::Get().Of(p, WM_LBUTTONDOWN).empty());

    // With the capture, the pen goes to the capturing window wherever it is.
    SetCapture(c);
    Recorder::Get().Clear();
    vt::PenDown(10, 70);
    vt::PenMove(12, 72);
    vt::PenUp(12, 72);
    vt::RunUntilIdle();
    auto cd = Recorder::Get().Of(c, WM_LBUTTONDOWN);
    ASSERT_EQ(cd.size(), 1u);
    EXPECT_EQ(Pt(cd[0].lParam).x, 10 - 101);
    EXPECT_EQ(Recorder::Get().Of(c, WM_MOUSEMOVE).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(Recorder::Get().Of(c, WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(InputTest, QuickSecondTapCloseByIsADoubleTap) {
    vt::UseFakeClock();
    HWND h = MakeTop(u"h", RECT{0, 60, 480, 300});
    HWND plain = Keep(CreateWindowEx(0, u"RecNoDbl", u"", WS_POPUP | WS_VISIBLE, 0, 300, 480, 200, nullptr, nullptr,
                                     nullptr, nullptr));
    vt::RunUntilIdle();
    struct Case {
        HWND target;
        int dx;
        DWORD gapMs;
        bool dbl;
    };
    int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const Case cases[] = {
        {h, 0, 100, true},
        {h, half, GetDoubleClickTime(), true},
        {h, half + 1, 100, false},               // too far
        {h, 0, GetDoubleClickTime() + 1, false}, // too late
        {plain, 0, 100, false},                  // class without CS_DBLCLKS
    };
    for (const Case& k : cases) {
        int y = k.target == h ? 100 : 400;
        vt::AdvanceClock(5000);
        Recorder::Get().Clear();
        vt::Tap(50, y);
        vt::AdvanceClock(k.gapMs);
        vt::Tap(50 + k.dx, y);
        vt::RunUntilIdle();
        EXPECT_EQ(Recorder::Get().Of(k.target, WM_LBUTTONDBLCLK).size(), k.dbl ? 1u : 0u) << k.dx << " " << k.gapMs;
        EXPECT_EQ(Recorder::Get().Of(k.target, WM_LBUTTONDOWN).size(), k.dbl ? 1u : 2u);
    }
    // A third quick tap starts over.
    Recorder::Get().Clear();
    vt::AdvanceClock(5000);
    vt::Tap(50, 100);
    vt::Tap(50, 100);
    vt::Tap(50, 100);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Sequence(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, TapAndHoldWithTheFakeClock) {
    vt::UseFakeClock();
    vt::SetAutoAdvance(true);
    HWND h = MakeTop(u"h", RECT{0, 60, 480, 580});
    vt::RunUntilIdle();
    DWORD result = 12345;
    DWORD elapsed = 0;
    int paintsDuringHold = 0;
    Recorder::Get().On(h, WM_LBUTTONDOWN, [&](HWND w, WPARAM, LPARAM lp) -> LRESULT {
        InvalidateRect(w, nullptr, FALSE);
        Recorder::Get().On(w, WM_PAINT, [&](HWND x, WPARAM, LPARAM) -> LRESULT {
            ++paintsDuringHold;
            return DefWindowProc(x, WM_PAINT, 0, 0);
        });
        SHRGINFO info{sizeof(SHRGINFO), w, Pt(lp), SHRG_RETURNCMD};
        DWORD t0 = vt::ClockNow();
        result = SHRecognizeGesture(&info);
        elapsed = vt::ClockNow() - t0;
        return 0;
    });
    vt::PenDown(100, 200);
    vt::RunUntilIdle();
    EXPECT_EQ(result, (DWORD)GN_CONTEXTMENU);
    EXPECT_EQ(elapsed, vell::HoldTime());
    EXPECT_EQ(paintsDuringHold, 1);
    vt::PenUp(100, 200);
    vt::AdvanceClock(5000);
    vt::RunUntilIdle();

    // Lifted before the hold time: no gesture, and the pen up is still there for the window.
    vt::PenDown(100, 200);
    vt::PenUp(100, 200);
    Recorder::Get().Clear();
    vt::RunUntilIdle();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(Recorder::Get().Of(h, WM_LBUTTONUP).size(), 1u);

    // Moved away while held: no gesture.
    vt::AdvanceClock(5000);
    result = 12345;
    vt::PenDown(100, 200);
    vt::PenMove(100 + 3 * GetSystemMetrics(SM_CXDOUBLECLK), 200);
    vt::RunUntilIdle();
    EXPECT_EQ(result, 0u);
    vt::PenUp(100, 200);
}

TEST_F(InputTest, KeysReachTheFocusWithTheDeviceCodesAndRepeatBits) {
    HWND h = MakeTop(u"h", RECT{0, 60, 480, 580});
    HWND c = Child(h, 1, RECT{0, 0, 10, 10});
    SetFocus(c);
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::KeyDown(VK_APP1);
    vt::KeyRepeat(VK_APP1);
    vt::KeyUp(VK_APP1);
    vt::RunUntilIdle();
    auto downs = Recorder::Get().Of(c, WM_KEYDOWN);
    auto ups = Recorder::Get().Of(c, WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].wParam, 0xC1u);
    EXPECT_FALSE(downs[0].lParam & (1 << 30));
    EXPECT_TRUE(downs[1].lParam & (1 << 30));
    EXPECT_TRUE((DWORD)ups[0].lParam & 0x80000000u);
    EXPECT_EQ(LOWORD(downs[0].lParam), 1);

    // TranslateMessage makes characters; GetKeyState follows the keys.
    Recorder::Get().Clear();
    vt::KeyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not yet taken from the queue
    vt::KeyPress('A');
    vt::KeyUp(VK_SHIFT);
    vt::KeyPress('B');
    vt::RunUntilIdle();
    auto chars = Recorder::Get().Of(c, WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, (WPARAM)u'A');
    EXPECT_EQ(chars[1].wParam, (WPARAM)u'b');
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // keybd_event takes the same path.
    Recorder::Get().Clear();
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Of(c, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Recorder::Get().Of(c, WM_KEYUP).size(), 1u);
}

TEST_F(InputTest, HotKeysTakeAppButtonsUnlessTheKeyCaptureIsOpen) {
    HWND frame = MakeTop(u"frame", RECT{0, 60, 480, 580});
    HWND other = MakeTop(u"other", RECT{0, 60, 480, 580});
    EXPECT_EQ(GetForegroundWindow(), other);
    ASSERT_TRUE(RegisterHotKey(frame, 0xC1, MOD_WIN, 0xC1));
    ASSERT_TRUE(RegisterHotKey(frame, 0xC1, MOD_WIN | MOD_KEYUP, 0xC1));
    EXPECT_FALSE(RegisterHotKey(other, 7, MOD_WIN, 0xC1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_HOTKEY_ALREADY_REGISTERED);
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::KeyPress(0xC1);
    vt::RunUntilIdle();
    auto hk = Recorder::Get().Of(frame, WM_HOTKEY);
    ASSERT_EQ(hk.size(), 2u);
    EXPECT_EQ(hk[0].wParam, 0xC1u);
    EXPECT_EQ(LOWORD(hk[0].lParam), MOD_WIN);
    EXPECT_EQ(HIWORD(hk[0].lParam), 0xC1);
    EXPECT_EQ(LOWORD(hk[1].lParam), MOD_WIN | MOD_KEYUP);
    EXPECT_TRUE(Recorder::Get().Of(other, WM_KEYDOWN).empty());

    // A program holding the key capture gets the key itself.
    GXOpenInput();
    Recorder::Get().Clear();
    vt::KeyPress(0xC1);
    vt::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(frame, WM_HOTKEY).empty());
    EXPECT_EQ(Recorder::Get().Of(other, WM_KEYDOWN).size(), 1u);
    GXCloseInput();

    EXPECT_TRUE(UnregisterHotKey(frame, 0xC1));
    EXPECT_FALSE(UnregisterHotKey(frame, 0xC1));
    Recorder::Get().Clear();
    vt::KeyPress(0xC1);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Of(other, WM_KEYDOWN).size(), 1u);
}

TEST_F(InputTest, KeyCaptureHoldsOnlyWhileItsThreadIsInFront) {
    HWND frame = MakeTop(u"frame", RECT{0, 60, 480, 580});
    HWND other = MakeTop(u"other", RECT{0, 60, 480, 580});
    ASSERT_EQ(GetForegroundWindow(), other);
    ASSERT_TRUE(RegisterHotKey(frame, 0xC1, MOD_WIN, 0xC1));
    // Another thread, with no window in front, holds the capture: the hot key still fires.
    std::promise<void> opened, done;
    std::thread holder([&] {
        GXOpenInput();
        opened.set_value();
        done.get_future().wait();
        GXCloseInput();
    });
    opened.get_future().wait();
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::KeyPress(0xC1);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Of(frame, WM_HOTKEY).size(), 1u);
    EXPECT_TRUE(Recorder::Get().Of(other, WM_KEYDOWN).empty());
    done.set_value();
    holder.join();
    UnregisterHotKey(frame, 0xC1);
}

TEST_F(InputTest, MouseEventAbsoluteCornersAndPenActivation) {
    HWND back = MakeTop(u"back", RECT{0, 0, 480, 640});
    HWND front = MakeTop(u"front", RECT{0, 60, 240, 300}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    SHFullScreen(back, SHFS_HIDETASKBAR);
    vt::RunUntilIdle();
    EXPECT_EQ(GetForegroundWindow(), front);
    Recorder::Get().Clear();
    // The soft-key corner: bottom left of the screen.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 1, 65535, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 1, 65535, 0, 0);
    vt::RunUntilIdle();
    auto d = Recorder::Get().Of(back, WM_LBUTTONDOWN);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Pt(d[0].lParam).x, 0);
    EXPECT_EQ(Pt(d[0].lParam).y, 639);
    // Tapping a window behind activates it.
    EXPECT_EQ(GetForegroundWindow(), back);
    EXPECT_EQ(Recorder::Get().Of(back, WM_ACTIVATE).size(), 1u);
    SHFullScreen(back, SHFS_SHOWTASKBAR);
}

TEST_F(InputTest, ADisabledOwnerTakesNoPenWhileItsDialogRuns) {
    HWND owner = MakeTop(u"owner", RECT{0, 60, 480, 580});
    HWND dlg = Keep(CreateWindowEx(0, u"Rec", u"dlg", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, owner, nullptr,
                                   nullptr, nullptr));
    EnableWindow(owner, FALSE);
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::Tap(10, 300);
    vt::Tap(150, 150);
    vt::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(owner, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(Recorder::Get().Of(dlg, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(GetForegroundWindow(), dlg);
    EnableWindow(owner, TRUE);
}

// The pen down that wakes the device after the power key only wakes it; its
// moves and its up belong to that stroke and reach no window either.
TEST_F(InputTest, AStrokeThatWakesTheDeviceReachesNoWindow) {
    HWND h = MakeTop(u"h", RECT{0, 60, 480, 580});
    vt::RunUntilIdle();
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_FALSE(vell::ScreenInfo().powerOn);
    Recorder::Get().Clear();
    vt::PenDown(100, 200);
    EXPECT_TRUE(vell::ScreenInfo().powerOn);
    vt::PenMove(180, 260);
    vt::PenUp(180, 260);
    vt::RunUntilIdle();
    for (UINT msg : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}) EXPECT_TRUE(Recorder::Get().Of(h, msg).empty()) << msg;
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    // The next stroke is the user's.
    vt::Tap(100, 200);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Of(h, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Recorder::Get().Of(h, WM_LBUTTONUP).size(), 1u);
}

TEST(DesktopKeys, MapToTheDeviceKeyCodes) {
    const std::pair<const char*, UINT> cases[] = {
        {"F1", 0xC1},          {"F8", 0xC8},          {"F9", VK_F1},         {"F10", VK_F2},
        {"Left", VK_LEFT},     {"Up", VK_UP},         {"Right", VK_RIGHT},   {"Down", VK_DOWN},
        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"A", 'A'},            {"7", '7'},
        {"AudioPlay", VK_MEDIA_PLAY_PAUSE}, {"AudioNext", VK_MEDIA_NEXT_TRACK}, {"VolumeUp", VK_F6},
        {"F12", 0},
    };
    for (auto& [name, vk] : cases) EXPECT_EQ(vell::test::DeviceKeyForDesktopKey(name), vk) << name;
}

// ---- typing in the desktop window ----------------------------------------------------
// A child under Xvfb: an edit in the desktop window, typed into by xdotool as
// a user types; it succeeds when the edit ends with args[0] and the screen
// shows no input-panel button.
//
// The desktop window takes the keyboard a moment after it has the window
// system's focus, and keys typed before that make no text: "x" is typed
// until one arrives, then the text, so the edit holds x...x and the text.
VELL_TEST_CHILD(desktop_typing) {
    const std::u16string want = vell::FromUtf8(args.at(0));
    HWND top = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100, nullptr, nullptr, nullptr,
                              nullptr);
    HWND edit = CreateWindowEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 240, 40, top, nullptr,
                               nullptr, nullptr);
    if (!top || !edit) return 1;
    SetFocus(edit);
    vt::RunUntilIdle();
    // With a real keyboard the screen shows no input-panel button.
    const RECT sip = vell::ScreenInfo().sipButton;
    if (!IsRectEmpty(&sip)) return 4;
    auto text = [edit] {
        WCHAR t[512] = {};
        GetWindowText(edit, t, 512);
        return std::u16string(t);
    };
    // xdotool runs beside the loop (it maps keys the layout lacks for a
    // moment, while the loop reads them) and posts WM_APP when it ends.
    // The desktop window is this process's (another test's may share the
    // display); a cap ends an xdotool that never finds it.
    const std::string pid = std::filesystem::read_symlink("/proc/self").string();
    std::thread typist;
    int typed = -1;
    auto type = [&](const std::string& what) {
        if (typist.joinable()) typist.join();
        typist = std::thread([&typed, top, what, pid] {
            typed = vtest::RunTool({"timeout", "60", "xdotool", "search", "--sync", "--pid", pid, "windowfocus", "type",
                                    "--delay", "20", what});
            PostMessage(top, WM_APP, 0, 0);
        });
    };
    auto done = [&] {
        const std::u16string t = text();
        if (t.size() < want.size() || t.compare(t.size() - want.size(), want.size(), want) != 0) return false;
        return t.find_first_not_of(u'x') >= t.size() - want.size();
    };
    bool ready = false;
    type("x");
    SetTimer(top, 1, 60000, nullptr);  // a cap for a hang
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && m.hwnd == top) break;
        if (m.message == WM_APP) {
            if (typed != 0) break;
            if (!ready) {
                ready = text().find(u'x') != std::u16string::npos;
                type(ready ? args.at(0) : std::string("x"));
            }
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        if (ready && done()) break;
    }
    if (typist.joinable()) typist.join();
    if (done()) return 0;
    std::fprintf(stderr, "xdotool %d, typed: %s\n", typed, vell::ToUtf8(text()).c_str());
    return 3;
}

TEST(DesktopKeys, EveryPrintableCharacterTypesIntoAnEditUnderXvfb) {
    if (!vtest::HaveTool("xvfb-run") || !vtest::HaveTool("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool missing";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Every printable character of the keyboard, shifted or not: paths,
    // addresses and signs.
    std::string typed;
    for (char c = ' '; c <= '~'; ++c) typed += c;
    std::string out;
    // A display number of its own to start from: xvfb-run's search for a
    // free one races with the other tests' under load.
    const std::string display = std::to_string(100 + std::random_device()() % 1000);
    const int rc = vtest::RunTool({"env", "VELL_DISPLAY=sdl", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0",
                                   "xvfb-run", "-a", "-n", display, "-s", "-screen 0 1024x768x24", self,
                                   "--vell-child", "desktop_typing", typed},
                                  &out);
    EXPECT_EQ(rc, 0) << out;
}
