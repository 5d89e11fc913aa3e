// DemoApp.h: a small program on the window system: a main window with two
// child windows, text and shapes, reacting to taps and keys. Used by the demo
// program and by the tests that drive it on the headless display.
#pragma once

#include <sys/resource.h>

#include <string>
#include <thread>

#include "kernel/Thread.h"
#include "user/TestDisplay.h"
#include "VellUi.h"

namespace demo {

struct State {
    HWND main = nullptr;
    HWND pad = nullptr;   // counts taps, turns green after one
    HWND keys = nullptr;  // shows the last key code
    int taps = 0;
    UINT lastKey = 0;
};

inline State& S() {
    static State s;
    return s;
}

// Where the children lie in the main window's client area.
inline RECT PadRect() { return RECT{20, 20, 220, 220}; }
inline RECT KeysRect() { return RECT{240, 20, 460, 220}; }

inline LRESULT CALLBACK PadProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        ++S().taps;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH face = CreateSolidBrush(S().taps ? RGB(0, 160, 0) : RGB(200, 200, 200));
        FillRect(dc, &r, face);
        DeleteObject(face);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(dc, blue);
        POINT tri[3] = {{r.right / 2, 10}, {r.right - 10, 60}, {r.right / 2 - (r.right / 2 - 10), 60}};
        Polygon(dc, tri, 3);
        SelectObject(dc, old);
        DeleteObject(blue);
        std::u16string text = u"Taps: " + std::u16string(1, char16_t(u'0' + S().taps % 10));
        RECT tr{0, 80, r.right, r.bottom};
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text.c_str(), -1, &tr, DT_CENTER | DT_TOP | DT_SINGLELINE);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProc(h, msg, wp, lp);
}

inline LRESULT CALLBACK KeysProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH face = CreateSolidBrush(S().lastKey ? RGB(255, 220, 0) : RGB(230, 230, 255));
        FillRect(dc, &r, face);
        DeleteObject(face);
        Rectangle(dc, 10, 10, r.right - 10, 50);
        static const char16_t hex[] = u"0123456789ABCDEF";
        std::u16string text = u"Key: 0x";
        text += hex[(S().lastKey >> 4) & 15];
        text += hex[S().lastKey & 15];
        RECT tr{0, 60, r.right, r.bottom};
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text.c_str(), -1, &tr, DT_CENTER | DT_WORDBREAK);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

inline LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        RECT p = PadRect(), k = KeysRect();
        S().pad = CreateWindowEx(0, u"DemoPad", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, p.left, p.top,
                                 p.right - p.left, p.bottom - p.top, h, (HMENU)1, nullptr, nullptr);
        S().keys = CreateWindowEx(0, u"DemoKeys", u"", WS_CHILD | WS_VISIBLE, k.left, k.top, k.right - k.left,
                                  k.bottom - k.top, h, (HMENU)2, nullptr, nullptr);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE) {
            DestroyWindow(h);
            return 0;
        }
        S().lastKey = (UINT)wp;
        InvalidateRect(S().keys, nullptr, TRUE);
        return 0;
    case WM_DESTROY:
        S().main = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

inline HWND Create() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = (HBRUSH)(intptr_t)(COLOR_WINDOW + 1);
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = u"DemoMain";
    RegisterClass(&wc);
    wc.lpfnWndProc = PadProc;
    wc.lpszClassName = u"DemoPad";
    RegisterClass(&wc);
    wc.lpfnWndProc = KeysProc;
    wc.lpszClassName = u"DemoKeys";
    RegisterClass(&wc);
    S() = State{};
    S().main = CreateWindowEx(0, u"DemoMain", u"Vell demo", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    return S().main;
}

// Pumps until nothing is left (a desktop display also needs a moment to deliver its events).
inline void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// How often the calling thread has gone to sleep so far.
inline long Sleeps() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// Dispatches messages until one of the two arrives; returns it.
inline UINT WaitFor(UINT a, UINT b) {
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message == a || m.message == b) return m.message;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return WM_QUIT;
}

// Taps the pad and presses F1 through the device's input path, then checks
// what the program saw and what the screen shows, and that the idle thread
// sleeps until a timer or another thread's message wakes it. 0 when all is
// well.
inline int SelfTest(const std::string& png) {
    if (!Create()) return 1;
    Pump(5);
    POINT pad{PadRect().left + 50, PadRect().top + 150};
    ClientToScreen(S().main, &pad);
    const vell::ScreenFacts f = vell::ScreenInfo();
    DWORD ax = (DWORD)(pad.x * 65536 / f.width + 1), ay = (DWORD)(pad.y * 65536 / f.height + 1);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, ax, ay, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, ax, ay, 0, 0);
    keybd_event(0xC1, 0, 0, 0);
    keybd_event(0xC1, 0, KEYEVENTF_KEYUP, 0);
    Pump(10);
    if (S().taps != 1) return 2;
    if (S().lastKey != 0xC1) return 3;
    HDC dc = GetDC(S().pad);
    COLORREF c = GetPixel(dc, 5, 190);
    ReleaseDC(S().pad, dc);
    if (c != RGB(0, 160, 0)) return 4;
    if (!png.empty() && !vell::test::SaveScreen(png)) return 5;
    // Idle, the thread sleeps until its next timer instead of waking to poll.
    UINT_PTR timer = SetTimer(nullptr, 0, 300, nullptr);
    const long before = Sleeps();
    const UINT first = WaitFor(WM_TIMER, WM_TIMER);
    KillTimer(nullptr, timer);
    if (first != WM_TIMER || Sleeps() - before > 10) return 6;
    // A message from another thread wakes it long before its next timer.
    timer = SetTimer(nullptr, 0, 60000, nullptr);
    std::thread poster([tid = GetCurrentThreadId()] { PostThreadMessage(tid, WM_APP, 0, 0); });
    const UINT woken = WaitFor(WM_APP, WM_TIMER);
    poster.join();
    KillTimer(nullptr, timer);
    if (woken != WM_APP) return 7;
    DestroyWindow(S().main);
    Pump(2);
    return 0;
}

}  // namespace demo
