// AfxTestSupport.h: what the class-library tests share: stand-in control
// classes (a text box and a check box that answer BM_GETCHECK/BM_SETCHECK),
// a fixture that leaves no window behind, and a pump that runs the thread's
// loop until a condition holds.
#pragma once

#include <functional>
#include <mutex>

#include "UiTestSupport.h"
#include "kernel/Utf.h"
#include "VellAfx.h"

// Failure messages show CString and UTF-16 texts as text.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << vell::ToUtf8((LPCTSTR)s) << '"'; }

namespace afxtest {

// "TestEdit" keeps its text (DefWindowProc); "TestCheck" keeps its check state.
inline LRESULT CALLBACK TestCheckProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case BM_GETCHECK: return GetWindowLongPtr(h, GWL_USERDATA);
    case BM_SETCHECK: SetWindowLongPtr(h, GWL_USERDATA, (LONG_PTR)w); return 0;
    default: return DefWindowProc(h, msg, w, l);
    }
}

inline void RegisterStandIns() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"TestEdit";
        RegisterClass(&wc);
        wc.lpfnWndProc = TestCheckProc;
        wc.lpszClassName = u"TestCheck";
        RegisterClass(&wc);
    });
}

class AfxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterStandIns();
    }
    void TearDown() override {
        AfxDeleteTempMaps();
        UiTest::TearDown();
    }
};

// Runs the thread's messages (through the class library's pump) until done()
// or maxMessages; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int maxMessages = 100000) {
    for (int i = 0; i < maxMessages && !done(); ++i) {
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (done()) break;
            WaitMessage();
            continue;
        }
        if (!AfxPumpMessage()) return false;
    }
    return done();
}

}  // namespace afxtest
