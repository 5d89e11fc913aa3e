// UiTestSupport.h: a recording window class for the window-system tests.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "VellCore.h"
#include "VellUi.h"

namespace uitest {

// Logs the messages that reach test windows and lets a test answer chosen ones itself. Windows
// made by Top and Child register the classes on first use; their messages go to RecProc, which
// appends to the one shared Recorder and then runs a handler or DefWindowProc. Tests read the log
// back through Of and Sequence. The UiTest fixture empties log and handlers before a test, then
// destroys the kept windows, drains the queue and resets clock and display orientation after it.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message that reaches a window of the "Rec" class is logged; a
// handler per (window, message) may answer it instead of DefWindowProc.
class Recorder {
public:
    static Recorder& Get() {
        static Recorder r;
        return r;
    }
    // Not recursive: Clear, Of, Sequence and On take it themselves, so code already holding it
    // must touch log and handlers directly.
    std::mutex lock;
    std::vector<Seen> log;
    // A null window in the key stands for every window that has no handler of its own for that
    // message.
    std::map<std::pair<HWND, UINT>, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

    void Clear() {
        std::lock_guard<std::mutex> g(lock);
        log.clear();
    }
    // A null h matches all windows. The result is a copy, so it can be walked while new messages
    // are logged.
    std::vector<Seen> Of(HWND h, UINT msg) {
        std::lock_guard<std::mutex> g(lock);
        std::vector<Seen> out;
        for (auto& s : log)
            if ((!h || s.hwnd == h) && s.msg == msg) out.push_back(s);
        return out;
    }
    // The messages of one window among a set of interesting numbers, in order.
    std::vector<UINT> Sequence(HWND h, const std::vector<UINT>& which) {
        std::lock_guard<std::mutex> g(lock);
        std::vector<UINT> out;
        for (auto& s : log)
            if ((!h || s.hwnd == h))
                for (UINT w : which)
                    if (w == s.msg) out.push_back(s.msg);
        return out;
    }
    void On(HWND h, UINT msg, std::function<LRESULT(HWND, WPARAM, LPARAM)> fn) {
        std::lock_guard<std::mutex> g(lock);
        handlers[{h, msg}] = std::move(fn);
    }
};

inline LRESULT CALLBACK RecProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Recorder::Get();
    // The handler is copied out and called after the lock is released, since it or DefWindowProc
    // may send messages that re-enter RecProc and would otherwise deadlock.
    std::function<LRESULT(HWND, WPARAM, LPARAM)> fn;
    {
        std::lock_guard<std::mutex> g(r.lock);
        r.log.push_back(Seen{h, msg, wParam, lParam});
        auto it = r.handlers.find({h, msg});
        if (it == r.handlers.end()) it = r.handlers.find({nullptr, msg});
        if (it != r.handlers.end()) fn = it->second;
    }
    if (fn) return fn(h, wParam, lParam);
    return DefWindowProc(h, msg, wParam, lParam);
}

inline void RegisterRec() {
    static bool done = false;
    if (done) return;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecProc;
    wc.lpszClassName = u"Rec";
    wc.hbrBackground = (HBRUSH)(intptr_t)(5 + 1);  // COLOR_WINDOW
    RegisterClass(&wc);
    // The second class differs only in lacking CS_DBLCLKS, so its windows get no double-click
    // messages.
    wc.style = 0;
    wc.lpszClassName = u"RecNoDbl";
    RegisterClass(&wc);
    done = true;
}

inline HWND Top(const char16_t* title, RECT r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0) {
    RegisterRec();
    // r holds screen edges, not a size: {0, 52, 480, 588} gives a window 480 wide and 536 high.
    return CreateWindowEx(ex, u"Rec", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                          nullptr, nullptr, nullptr);
}

inline HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, const char16_t* cls = u"Rec") {
    RegisterRec();
    return CreateWindowEx(0, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                          (HMENU)(intptr_t)id, nullptr, nullptr);
}

// The SHORT casts keep the sign, so a low word of 0xFFFF becomes x = -1, not 65535.
inline POINT Pt(LPARAM lp) { return POINT{(SHORT)LOWORD(lp), (SHORT)HIWORD(lp)}; }

}  // namespace uitest

#include <gtest/gtest.h>

#include "user/TestDisplay.h"

namespace uitest {

// Leaves the process as it found it, so that the tests of this folder can
// also run one after another in one process.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRec();
        Recorder::Get().Clear();
        {
            std::lock_guard<std::mutex> g(Recorder::Get().lock);
            Recorder::Get().handlers.clear();
        }
        vell::test::UseRealClock();
        vell::test::SetAutoAdvance(false);
    }
    void TearDown() override {
        for (HWND h : made_)
            if (IsWindow(h)) DestroyWindow(h);
        vell::test::RunUntilIdle();
        MSG m;
        // Also takes out a leftover WM_QUIT, which would end the next test's loop.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        vell::test::UseRealClock();
        vell::test::SetAutoAdvance(false);
        DEVMODE dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_DISPLAYORIENTATION;
        dm.dmDisplayOrientation = DMDO_0;
        ChangeDisplaySettingsEx(nullptr, &dm, nullptr, 0, nullptr);
        std::lock_guard<std::mutex> g(Recorder::Get().lock);
        Recorder::Get().handlers.clear();
    }
    HWND Keep(HWND h) {
        made_.push_back(h);
        return h;
    }
    HWND MakeTop(const char16_t* title, RECT r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0) {
        return Keep(Top(title, r, style, ex));
    }
    std::vector<HWND> made_;
};

}  // namespace uitest
