// WalkDriver.cpp: the walk's bridge to the UI thread's idle moments and what
// it reads of the windows there.
#include "WalkDriver.h"

#include <chrono>
#include <unistd.h>

#include "controls/CommandBar.h"
#include "controls/PopupMenu.h"
#include "kernel/Utf.h"
#include "user/TestDisplay.h"

namespace walk {

// The hook carries requests from a waiting walk thread to the UI thread: WaitFor posts one, each
// idle moment calls Idle, and Idle reports back through m_changed. The hook captures this, so the
// destructor has to remove it.
WalkDriver::WalkDriver() {
    vell::test::SetIdleHook([this] { Idle(); });
}

WalkDriver::~WalkDriver() { vell::test::SetIdleHook(nullptr); }

// Runs the request with m_lock held, so a request must not call WaitFor, Do, Ended or other
// methods that take the lock. One that returns false stays posted and is asked again at the next
// idle moment.
void WalkDriver::Idle() {
    std::lock_guard<std::mutex> g(m_lock);
    // m_requestDone keeps a finished request from running again before its waiter has woken and
    // cleared it.
    if (!m_request || m_requestDone) return;
    if ((*m_request)()) {
        m_requestDone = true;
        m_changed.notify_all();
    }
}

// Holds one request at a time, since a second caller would overwrite m_request. Returns false when
// the time runs out or the program ends first. A request still running at capMs holds the lock, so
// the wait lasts until it finishes.
bool WalkDriver::WaitFor(const std::function<bool()>& done, int capMs) {
    std::unique_lock<std::mutex> lk(m_lock);
    if (m_ended) return false;
    m_request = &done;
    m_requestDone = false;
    vell::test::WakeUiThread();  // an idle program is asked at once
    bool ok = m_changed.wait_for(lk, std::chrono::milliseconds(capMs), [&] { return m_requestDone || m_ended; });
    ok = ok && m_requestDone;
    // done belongs to the caller, so the pointer is cleared, still under the lock, before it can
    // dangle.
    m_request = nullptr;
    return ok;
}

// Returning true at once makes fn run at most once; a false result means it did not run.
bool WalkDriver::Do(const std::function<void()>& fn) {
    return WaitFor([&] {
        fn();
        return true;
    });
}

void WalkDriver::ProgramEnded() {
    std::lock_guard<std::mutex> g(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

bool WalkDriver::WaitForEnd(int capMs) {
    std::unique_lock<std::mutex> lk(m_lock);
    return m_changed.wait_for(lk, std::chrono::milliseconds(capMs), [&] { return m_ended; });
}

bool WalkDriver::Ended() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_ended;
}

// ---- windows -------------------------------------------------------------------------------

std::string Utf8(const char16_t* s) { return s ? vell::ToUtf8(std::u16string_view(s)) : std::string(); }
std::u16string Wide(const std::string& s) { return vell::FromUtf8(s); }

// Front to back in z-order, which FrontWindow and MenuLevels rely on.
std::vector<HWND> VisibleTopLevels() {
    std::vector<HWND> out;
    const DWORD me = GetCurrentProcessId();
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == me && IsWindowVisible(h)) out.push_back(h);
    }
    return out;
}

std::string ClassOf(HWND h) {
    char16_t name[128] = {};
    GetClassName(h, name, 127);
    return Utf8(name);
}

HWND FrontWindow() {
    for (HWND h : VisibleTopLevels()) {
        std::string cls = ClassOf(h);
        if (cls != Utf8(vell::PopupMenuClassName()) && cls != "CommandBar") return h;
    }
    return nullptr;
}

// Inserting at the front reverses the z-order: a submenu lying above its parent menu comes after
// it in the result.
std::vector<HWND> MenuLevels() {
    std::vector<HWND> out;
    for (HWND h : VisibleTopLevels())
        if (ClassOf(h) == Utf8(vell::PopupMenuClassName())) out.insert(out.begin(), h);
    return out;
}

std::string WindowText(HWND h) {
    int n = GetWindowTextLength(h);
    // One extra place for the terminator, which the resize below drops again.
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowText(h, text.data(), n + 1);
    text.resize(size_t(n));
    return vell::ToUtf8(text);
}

RECT ScreenRectOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Each child is followed by its own subtree before the next sibling; h itself is left out. The
// Find functions return the first match in this order.
std::vector<HWND> Descendants(HWND h) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        std::vector<HWND> below = Descendants(c);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

HWND FindControl(HWND h, int id) {
    for (HWND c : Descendants(h))
        if (GetDlgCtrlID(c) == id) return c;
    return nullptr;
}

HWND FindByText(HWND h, const std::string& text) {
    if (WindowText(h) == text) return h;
    for (HWND c : Descendants(h))
        if (WindowText(c) == text) return c;
    return nullptr;
}

// The bar is a top-level window tied to its program by ownership, so a search through child
// windows would not find it.
HWND CommandBarOf(HWND owner) {
    for (HWND h : VisibleTopLevels())
        if (ClassOf(h) == "CommandBar" && GetWindow(h, GW_OWNER) == owner) return h;
    return nullptr;
}

bool CommandBarButton(HWND bar, int command, RECT* screen) {
    int index = (int)SendMessage(bar, TB_COMMANDTOINDEX, (WPARAM)command, 0);
    if (index < 0) return false;
    RECT r{};
    if (!SendMessage(bar, TB_GETITEMRECT, (WPARAM)index, (LPARAM)&r)) return false;
    // The rectangle comes in the bar's client coordinates; its two corners are mapped to the
    // screen, where taps land.
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *screen = r;
    return true;
}

std::vector<std::pair<int, std::string>> CommandBarButtons(HWND bar) {
    std::vector<std::pair<int, std::string>> out;
    int n = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        SendMessage(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
        char16_t label[256] = {};
        // This message takes the command id, while TB_GETBUTTON above takes the position.
        SendMessage(bar, TB_GETBUTTONTEXT, (WPARAM)b.idCommand, (LPARAM)label);
        out.emplace_back(b.idCommand, Utf8(label));
    }
    return out;
}

bool CommandBarButtonByText(HWND bar, const std::string& text, RECT* screen, int* command) {
    for (const auto& [id, label] : CommandBarButtons(bar)) {
        if (label != text) continue;
        if (command) *command = id;
        return CommandBarButton(bar, id, screen);
    }
    return false;
}

// With a nonzero id the text is ignored. The first match decides: if it has no rectangle, the
// result is false and scroll tells which way to go. Without a match scroll stays untouched.
bool MenuItem(HWND level, int id, const std::string& text, RECT* screen, int* scroll) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessage(level, MN_GETHMENU, 0, 0));
    if (!menu) return false;
    int n = GetMenuItemCount(menu);
    int firstShown = -1;
    for (int i = 0; i < n; ++i) {
        RECT r;
        if (firstShown < 0 && GetMenuItemRect(nullptr, menu, (UINT)i, &r)) firstShown = i;
        bool hit = false;
        if (id) {
            hit = (int)GetMenuItemID(menu, i) == id;
        } else {
            char16_t label[256] = {};
            GetMenuString(menu, (UINT)i, label, 255, MF_BYPOSITION);
            // A prefix is enough, so "Open" also finds "Open\tCtrl+O", but equally an earlier
            // "Open folder".
            hit = Utf8(label).rfind(text, 0) == 0;
        }
        if (!hit) continue;
        if (GetMenuItemRect(nullptr, menu, (UINT)i, screen)) return true;
        // With items 3 to 9 shown, item 1 is reached while firstShown is still -1, giving -1 (up);
        // item 12 finds firstShown at 3, giving 1 (down).
        if (scroll) *scroll = firstShown < 0 || i < firstShown ? -1 : 1;
        return false;
    }
    return false;
}

}  // namespace walk
