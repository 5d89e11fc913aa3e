// WalkSteps.cpp: the walk's steps (WalkSteps.h).
#include "WalkSteps.h"

#include <cstdio>

#include "controls/CommandBar.h"
#include "controls/PopupMenu.h"
#include "user/TestDisplay.h"

namespace walk {

namespace {

HWND ActiveNow() {
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) return active;
    return FrontWindow();
}

}  // namespace

void WalkSteps::Look(const std::string& screen) {
    std::fprintf(stderr, "walk: %s\n", screen.c_str());
    if (!m_ui.Do([&] { m_record.Look(screen); })) m_record.Fail(screen, "the program did not come to rest to be looked at");
}

bool WalkSteps::Fail(const std::string& screen, const std::string& what) {
    std::fprintf(stderr, "walk: %s: %s\n", screen.c_str(), what.c_str());
    m_record.Fail(screen, what);
    return false;
}

HWND WalkSteps::Active() { return Read<HWND>([] { return ActiveNow(); }); }

int WalkSteps::MenuLevelCount() { return Read<int>([] { return (int)MenuLevels().size(); }); }

bool WalkSteps::Tap(POINT p) { return m_ui.Do([p] { vell::test::Tap(p.x, p.y); }); }

bool WalkSteps::Key(UINT vk) { return m_ui.Do([vk] { vell::test::KeyPress(vk); }); }

bool WalkSteps::TapControl(HWND window, int id, const std::string& screen) {
    RECT r{};
    bool shown = Read<bool>([&] {
        HWND c = FindControl(window, id);
        if (!c || !IsWindowVisible(c)) return false;
        r = ScreenRectOf(c);
        return true;
    });
    if (!shown) return Fail(screen, "control " + std::to_string(id) + " is not shown");
    return TapRect(r);
}

bool WalkSteps::TapBarButton(HWND window, int command, const std::string& text, const std::string& screen) {
    RECT r{};
    bool found = Read<bool>([&] {
        HWND bar = CommandBarOf(window);
        if (!bar) return false;
        return command ? CommandBarButton(bar, command, &r) : CommandBarButtonByText(bar, text, &r, nullptr);
    });
    if (!found)
        return Fail(screen, "no command bar button " + (command ? std::to_string(command) : "\"" + text + "\""));
    return TapRect(r);
}

bool WalkSteps::TapMenuItem(int id, const std::string& text, const std::string& screen) {
    RECT r{};
    bool found = Read<bool>([&] {
        std::vector<HWND> levels = MenuLevels();
        return !levels.empty() && MenuItem(levels.back(), id, text, &r);
    });
    if (!found) return Fail(screen, "no menu item " + (id ? std::to_string(id) : "\"" + text + "\""));
    RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT onScreen;
    if (!IntersectRect(&onScreen, &r, &screenRect))
        return Fail(screen, "menu item " + (id ? std::to_string(id) : "\"" + text + "\"") + " lies off the screen");
    return TapRect(onScreen);
}

bool WalkSteps::HoldForMenu(POINT p, const std::string& screen) {
    if (!m_ui.Do([p] { vell::test::PenDown(p.x, p.y); })) return false;
    // The hold ends in a menu, or in nothing when the gesture is over and the pen still down.
    bool menu = m_ui.WaitFor([] { return !MenuLevels().empty(); }, 10000);
    m_ui.Do([p] { vell::test::PenUp(p.x, p.y); });
    if (!menu) return Fail(screen, "holding the pen opened no menu");
    return true;
}

HWND WalkSteps::WaitNewWindow(HWND before, const std::string& screen) {
    HWND found = nullptr;
    if (!m_ui.WaitFor([&] {
            HWND a = ActiveNow();
            if (!a || a == before || !IsWindowVisible(a) || Transient(a) || !MenuLevels().empty()) return false;
            found = a;
            return true;
        })) {
        Fail(screen, "no window opened");
        return nullptr;
    }
    return found;
}

bool WalkSteps::WaitBackTo(HWND window, const std::string& screen) {
    if (m_ui.WaitFor([&] { return ActiveNow() == window && MenuLevels().empty(); })) return true;
    return Fail(screen, "the window before did not come back");
}

bool WalkSteps::WaitMenuLevels(int levels, const std::string& screen) {
    if (m_ui.WaitFor([&] { return (int)MenuLevels().size() == levels; })) return true;
    return Fail(screen, "the menu did not show");
}

bool WalkSteps::CloseMenus(const std::string& screen) {
    for (int i = MenuLevelCount(); i > 0; --i) Key(VK_ESCAPE);
    if (m_ui.WaitFor([] { return MenuLevels().empty(); })) return true;
    return Fail(screen, "Escape did not close the menu");
}

bool WalkSteps::Cancel(HWND dialog) {
    RECT r{};
    bool bar = Read<bool>([&] {
        HWND b = CommandBarOf(dialog);
        return b && CommandBarButton(b, IDCANCEL, &r);
    });
    if (bar) return TapRect(r);
    return m_ui.Do([dialog] { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
}

bool WalkSteps::Ok(HWND dialog) {
    RECT r{};
    bool bar = Read<bool>([&] {
        HWND b = CommandBarOf(dialog);
        return b && CommandBarButton(b, IDOK, &r);
    });
    if (bar) return TapRect(r);
    return m_ui.Do([dialog] { PostMessage(dialog, WM_COMMAND, IDOK, 0); });
}

bool WalkSteps::Visit(HWND before, const std::string& screen, const std::function<bool()>& act,
                      const std::function<bool(HWND)>& close) {
    if (!act()) return false;
    HWND opened = WaitNewWindow(before, screen);
    if (!opened) return false;
    Look(screen);
    if (!close(opened)) return false;
    return WaitBackTo(before, screen);
}

void WalkSteps::Dump(const std::string& screen) {
    m_ui.Do([&] {
        HWND a = ActiveNow();
        std::fprintf(stderr, "walk: tree of \"%s\": %s \"%s\"\n", screen.c_str(), ClassOf(a).c_str(), WindowText(a).c_str());
        for (HWND c : Descendants(a)) {
            RECT r = ScreenRectOf(c);
            std::fprintf(stderr, "  %s %d \"%s\" %s (%ld,%ld)-(%ld,%ld)\n", ClassOf(c).c_str(), GetDlgCtrlID(c),
                         WindowText(c).c_str(), IsWindowVisible(c) ? "shown" : "hidden", (long)r.left, (long)r.top,
                         (long)r.right, (long)r.bottom);
        }
        if (HWND bar = CommandBarOf(a)) {
            int n = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
            for (int i = 0; i < n; ++i) {
                TBBUTTON b{};
                SendMessage(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
                char16_t label[256] = {};
                SendMessage(bar, TB_GETBUTTONTEXT, (WPARAM)b.idCommand, (LPARAM)label);
                std::fprintf(stderr, "  bar button %d \"%s\"\n", b.idCommand, Utf8(label).c_str());
            }
        }
    });
}

}  // namespace walk
