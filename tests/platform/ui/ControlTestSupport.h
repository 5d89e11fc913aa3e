// ControlTestSupport.h: a parent window that records what its controls tell
// it, and taps at a control's client coordinates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Controls.h"
#include "user/TestDisplay.h"
#include "UiTestSupport.h"

namespace uitest {

class ControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        parent_ = MakeTop(u"parent", RECT{0, 52, 480, 588}, WS_POPUP | WS_VISIBLE);
        SetForegroundWindow(parent_);
        vell::test::RunUntilIdle();
    }
    HWND Make(const char16_t* cls, DWORD style, RECT r, int id, const char16_t* text = u"", DWORD ex = 0) {
        HWND h = CreateWindowEx(ex, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent_, reinterpret_cast<HMENU>((intptr_t)id), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    // The control, set to draw in the dialog font.
    static HWND InDialogFont(HWND h) {
        SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return h;
    }
    // The notification codes WM_COMMAND brought from control id, in order.
    std::vector<int> Codes(int id) {
        std::vector<int> out;
        for (auto& s : Recorder::Get().Of(parent_, WM_COMMAND))
            if (LOWORD(s.wParam) == id) out.push_back(HIWORD(s.wParam));
        return out;
    }
    int CountCode(int id, int code) {
        int n = 0;
        for (int c : Codes(id)) n += c == code;
        return n;
    }
    void Clear() { Recorder::Get().Clear(); }
    static POINT Screen(HWND h, int x, int y) {
        POINT p{x, y};
        ClientToScreen(h, &p);
        return p;
    }
    static void TapAt(HWND h, int x, int y) {
        POINT p = Screen(h, x, y);
        vell::test::Tap(p.x, p.y);
        vell::test::RunUntilIdle();
    }
    static std::u16string Text(HWND h) {
        int n = GetWindowTextLength(h);
        std::u16string t(size_t(n) + 1, u'\0');
        GetWindowText(h, t.data(), n + 1);
        t.resize(size_t(n));
        return t;
    }
    // Row i of a list (or a combo box's list) through its length and text
    // messages (LB_GETTEXTLEN and LB_GETTEXT, or CB_GETLBTEXTLEN and
    // CB_GETLBTEXT); "<err>" for a row that is not there.
    static std::u16string RowText(HWND h, UINT lengthMessage, UINT textMessage, int i) {
        int n = (int)SendMessage(h, lengthMessage, (WPARAM)i, 0);
        if (n < 0) return u"<err>";
        std::u16string t(size_t(n) + 1, u'\0');
        SendMessage(h, textMessage, (WPARAM)i, (LPARAM)t.data());
        t.resize(size_t(n));
        return t;
    }
    HWND parent_ = nullptr;
};

}  // namespace uitest
