// MenuSteps.h: a user's taps on a popup menu that a program shows, from
// inside the menu's loop: a step runs as the loop takes a posted message,
// and again as long as it asks for it.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include "VellAfx.h"
#include "controls/PopupMenu.h"
#include "user/TestDisplay.h"

namespace vtest {

class MenuSteps {
public:
    // step() runs once the next loop of the thread takes its message, and
    // again after each run that returns true.
    explicit MenuSteps(std::function<bool()> step) : m_step(std::move(step)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"VellTestMenuSteps";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"VellTestMenuSteps", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        PostMessage(m_hWnd, WM_APP, 0, 0);
    }
    ~MenuSteps() { DestroyWindow(m_hWnd); }
    MenuSteps(const MenuSteps&) = delete;
    MenuSteps& operator=(const MenuSteps&) = delete;

    // A step that chooses item of the shown menu: it taps the item once it
    // shows wholly on the screen, else the foot of the menu as far as it
    // shows (the strip that scrolls a menu taller than the screen toward its
    // end).
    // shown gets the menu's place; after maxTaps the menu is dismissed.
    static std::function<bool()> ChooseItem(HMENU menu, int item, RECT* shown, int maxTaps = 80) {
        return [=, taps = 0]() mutable {
            HWND popup = FindWindow(vell::PopupMenuClassName(), nullptr);
            if (!popup) return false;
            if (++taps > maxTaps) return EndMenu(), false;
            GetWindowRect(popup, shown);
            // A user taps what shows on the screen.
            const int foot = std::min<int>(shown->bottom, GetSystemMetrics(SM_CYSCREEN));
            RECT r{};
            if (GetMenuItemRect(nullptr, menu, (UINT)item, &r) && (r.top + r.bottom) / 2 < foot)
                vell::test::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            else
                vell::test::Tap((shown->left + shown->right) / 2, foot - 2);
            // The menu takes the tap now: the next step's posted message would come first.
            vell::test::RunUntilIdle();
            return true;
        };
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
        auto* self = (MenuSteps*)GetWindowLongPtr(h, GWLP_USERDATA);
        if (message != WM_APP) return DefWindowProc(h, message, w, l);
        if (self && self->m_step()) PostMessage(h, WM_APP, 0, 0);
        return 0;
    }
    std::function<bool()> m_step;
    HWND m_hWnd = nullptr;
};

}  // namespace vtest
