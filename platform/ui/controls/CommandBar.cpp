// CommandBar.cpp: the command bar's placement and the CommandBar_ calls (CommandBar.h).
#include "controls/CommandBar.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "controls/ControlSupport.h"
#include "afx/Resources.h"
#include "user/WinShell.h"

using namespace vell::ctl;

namespace {

// The menu bar buttons of CommandBar_InsertMenubar use command ids from here.
constexpr int kMenuButtonBase = 0x7F00;

// Owners of command bars: their own procedure runs first; then the bars are
// put back right above the owner whenever it changed place or came forward,
// so a frame that covers the whole screen never hides its own bar.
struct OwnerEntry {
    // The procedure the owner had before Watch replaced it. Entries are stored only when this is
    // non-null and not OwnerProc itself.
    WNDPROC original = nullptr;
    std::vector<HWND> bars;
};
// Guards both Owners() and MenuBars(). It is not recursive, so no message is sent while it is
// held: a message could come back into OwnerProc, which takes it too.
std::mutex g_ownersLock;
// Allocated once and not freed, so window procedures that still run during program exit find a
// live map.
std::map<HWND, OwnerEntry>& Owners() {
    static auto* m = new std::map<HWND, OwnerEntry>;
    return *m;
}

// Returns a copy, so callers can move or enable bars without the lock and are not disturbed when
// the list changes meanwhile.
std::vector<HWND> BarsOf(HWND owner) {
    std::lock_guard<std::mutex> g(g_ownersLock);
    auto it = Owners().find(owner);
    return it == Owners().end() ? std::vector<HWND>() : it->second.bars;
}

void RaiseBars(HWND owner) {
    for (HWND bar : BarsOf(owner)) {
        if (!IsWindow(bar) || !IsWindowVisible(owner)) continue;
        // Inserting the bar behind the window just above the owner puts it directly over the
        // owner, without lifting it over unrelated windows. No such window means the owner is
        // topmost, hence HWND_TOP.
        HWND above = GetWindow(owner, GW_HWNDPREV);
        if (above == bar) continue;
        SetWindowPos(bar, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// A disabled owner (a modal dialog or message box runs over it) takes no
// input, and neither does its bar: the bar follows the owner's state.
void EnableBars(HWND owner, BOOL enable) {
    for (HWND bar : BarsOf(owner))
        if (IsWindow(bar)) EnableWindow(bar, enable);
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = nullptr;
    {
        std::lock_guard<std::mutex> g(g_ownersLock);
        auto it = Owners().find(h);
        if (it != Owners().end()) original = it->second.original;
    }
    // Called without the lock, because the owner's procedure may itself create or destroy bars.
    // The default procedure handles messages that arrive once the entry is gone.
    LRESULT r = original ? CallWindowProc(original, h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        // A plain move or resize (SWP_NOZORDER without SWP_SHOWWINDOW) leaves the bars alone; a
        // change of stacking order or a show raises them.
        if (wp && (!(wp->flags & SWP_NOZORDER) || (wp->flags & SWP_SHOWWINDOW))) RaiseBars(h);
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) RaiseBars(h);
        break;
    case WM_ENABLE:
        EnableBars(h, (BOOL)wParam);
        break;
    // Erased only after the owner's procedure has seen this message, since the lookup above needs
    // the entry to forward it.
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> g(g_ownersLock);
        Owners().erase(h);
        break;
    }
    }
    return r;
}

// Hooks an owner once; further bars only join its list.
void Watch(HWND owner, HWND bar) {
    std::lock_guard<std::mutex> g(g_ownersLock);
    auto it = Owners().find(owner);
    if (it == Owners().end()) {
        OwnerEntry e;
        e.original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(owner, GWL_WNDPROC));
        // Storing OwnerProc as the original would make it call itself without end.
        if (!e.original || e.original == OwnerProc) return;
        it = Owners().emplace(owner, e).first;
        SetWindowLongPtr(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OwnerProc));
    }
    it->second.bars.push_back(bar);
}

// Searches all owners because the bar's own is not passed in. The owner stays hooked with a
// possibly empty list, ready for a later bar, until its WM_NCDESTROY.
void Unwatch(HWND bar) {
    std::lock_guard<std::mutex> g(g_ownersLock);
    for (auto& [owner, e] : Owners()) e.bars.erase(std::remove(e.bars.begin(), e.bars.end(), bar), e.bars.end());
}

// The menus inserted as menu bars: per bar, the command ids their buttons got.
struct MenuBarEntry {
    HMENU menu;
    std::vector<int> ids;
};
std::map<HWND, std::vector<MenuBarEntry>>& MenuBars() {
    static auto* m = new std::map<HWND, std::vector<MenuBarEntry>>;
    return *m;
}
int g_nextMenuButton = kMenuButtonBase;

// Bars being destroyed leave the owner's list (a window procedure hook on the bar itself).
LRESULT CALLBACK BarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
// One base procedure serves all bars, as they share a window class; CommandBar_Create sets it with
// the first bar.
WNDPROC g_barBase = nullptr;

LRESULT CALLBACK BarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        // Unwatch takes and releases the lock itself, so it must run before the lock is taken
        // here.
        Unwatch(h);
        std::lock_guard<std::mutex> g(g_ownersLock);
        MenuBars().erase(h);
    }
    return CallWindowProc(g_barBase, h, msg, wParam, lParam);
}

bool IsBar(HWND h) { return h && IsWindow(h) && IsCommandBar(h); }


BOOL InsertMenuButtons(HWND bar, HMENU menu, WORD iButton) {
    if (!menu) return FALSE;
    ToolBarOwnMenu(bar, menu);
    int n = GetMenuItemCount(menu);
    MenuBarEntry entry{menu, {}};
    // A position past the end appends: with 3 buttons, iButton 10 becomes 3.
    int at = iButton;
    int count = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
    if (at > count) at = count;
    for (int i = 0; i < n; ++i) {
        WCHAR text[128];
        GetMenuString(menu, (UINT)i, text, 128, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        TBBUTTON tb{};
        tb.iBitmap = I_IMAGENONE;
        // A popup has no command id of its own, so it gets a generated one; a plain item keeps its
        // id, and its button sends the menu's command.
        tb.idCommand = sub ? g_nextMenuButton++ : (int)GetMenuItemID(menu, i);
        // Generated ids run from 0x7F00 to 0x7FEF, then start over. The counter is shared by all
        // bars.
        if (g_nextMenuButton >= kMenuButtonBase + 0xF0) g_nextMenuButton = kMenuButtonBase;
        entry.ids.push_back(tb.idCommand);
        tb.fsState = TBSTATE_ENABLED;
        tb.fsStyle = TBSTYLE_AUTOSIZE | (sub ? BTNS_WHOLEDROPDOWN : 0);
        // Strip the mnemonic marks: the device shows none.
        std::u16string label;
        // For example, "&File" becomes "File".
        for (WCHAR* p = text; *p; ++p)
            if (*p != u'&') label += *p;
        tb.iString = reinterpret_cast<INT_PTR>(label.c_str());
        SendMessage(bar, TB_INSERTBUTTON, (WPARAM)at, reinterpret_cast<LPARAM>(&tb));
        // The menu is attached by command id, so the button has to be inserted first.
        if (sub) vell::SetToolBarButtonMenu(bar, tb.idCommand, sub);
        ++at;
    }
    {
        std::lock_guard<std::mutex> g(g_ownersLock);
        MenuBars()[bar].push_back(entry);
    }
    InvalidateRect(bar, nullptr, FALSE);
    return TRUE;
}

}  // namespace

namespace vell::ctl {

void PlaceCommandBar(HWND bar) {
    vell::ScreenFacts f = vell::ScreenInfo();
    // The null insert-after window is ignored because of SWP_NOZORDER. With a height of 320 and a
    // menu bar of 26, the top is 294.
    SetWindowPos(bar, nullptr, 0, f.height - f.menuBarHeight, f.width, f.menuBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vell::ctl

HWND CommandBar_Create(HINSTANCE hInst, HWND parent, int id) {
    if (!parent || !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    vell::ScreenFacts f = vell::ScreenInfo();
    HWND bar = CreateWindowEx(WS_EX_NOACTIVATE, kCommandBarClass, u"", WS_POPUP | WS_VISIBLE, 0,
                              f.height - f.menuBarHeight, f.width, f.menuBarHeight, parent, nullptr, hInst,
                              reinterpret_cast<LPVOID>((intptr_t)id));
    if (!bar) return nullptr;
    // For a popup window the menu argument of CreateWindowEx is not a control id, so the id is set
    // afterwards.
    SetWindowLong(bar, GWL_ID, id);
    SendMessage(bar, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    WNDPROC base = reinterpret_cast<WNDPROC>(SetWindowLongPtr(bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(BarProc)));
    if (!g_barBase) g_barBase = base;
    // The parent may be a child window, but stacking and enabling concern its top-level window, so
    // that one is watched.
    HWND owner = GetAncestor(parent, GA_ROOT);
    if (!owner) owner = parent;
    Watch(owner, bar);
    // An owner disabled earlier sends no new WM_ENABLE, so its present state is copied here.
    if (!IsWindowEnabled(owner)) EnableWindow(bar, FALSE);
    return bar;
}

BOOL CommandBar_Show(HWND bar, BOOL show) {
    if (!IsBar(bar)) return FALSE;
    // SW_SHOWNA shows the bar without activating it.
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

BOOL CommandBar_IsVisible(HWND bar) { return IsBar(bar) && IsWindowVisible(bar); }

int CommandBar_Height(HWND bar) {
    if (!IsBar(bar)) return 0;
    RECT r;
    GetWindowRect(bar, &r);
    return r.bottom - r.top;
}

void CommandBar_Destroy(HWND bar) {
    // BarProc drops the bar's records when WM_NCDESTROY arrives.
    if (IsBar(bar)) DestroyWindow(bar);
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE hInst, int idBitmap, int count, int cx, int cy) {
    if (!IsWindow(bar)) return -1;
    // The size must be set before pictures are added; a zero width or height keeps the current
    // size.
    if (cx > 0 && cy > 0) SendMessage(bar, TB_SETBITMAPSIZE, 0, MAKELONG(cx, cy));
    TBADDBITMAP ab{hInst, (UINT_PTR)idBitmap};
    return (int)SendMessage(bar, TB_ADDBITMAP, (WPARAM)count, reinterpret_cast<LPARAM>(&ab));
}

BOOL CommandBar_AddButtons(HWND bar, UINT n, LPCTBBUTTON buttons) {
    return (BOOL)SendMessage(bar, TB_ADDBUTTONS, n, reinterpret_cast<LPARAM>(buttons));
}

BOOL CommandBar_InsertButton(HWND bar, int i, LPCTBBUTTON button) {
    return (BOOL)SendMessage(bar, TB_INSERTBUTTON, (WPARAM)i, reinterpret_cast<LPARAM>(button));
}

int CommandBar_AddStrings(HWND bar, HINSTANCE hInst, LPCWSTR strings) {
    return (int)SendMessage(bar, TB_ADDSTRING, reinterpret_cast<WPARAM>(hInst), reinterpret_cast<LPARAM>(strings));
}

BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE hInst, WORD idMenu, WORD iButton) {
    if (!IsBar(bar)) return FALSE;
    return InsertMenuButtons(bar, LoadMenu(hInst, MAKEINTRESOURCE(idMenu)), iButton);
}

BOOL CommandBar_InsertMenubarEx(HWND bar, HINSTANCE hInst, LPWSTR pszMenu, WORD iButton) {
    if (!IsBar(bar)) return FALSE;
    HMENU menu = hInst ? LoadMenu(hInst, pszMenu) : reinterpret_cast<HMENU>(pszMenu);
    // Only a handle passed directly is checked here; a failed load gives null, which
    // InsertMenuButtons refuses.
    if (!hInst && !IsMenu(menu)) return FALSE;
    return InsertMenuButtons(bar, menu, iButton);
}

// Goes from position to command id to the inserted menu holding that id. If a menu's popups got
// 0x7F00 and 0x7F01 at positions 0 and 1, either position returns the whole menu, not the popup.
// Other buttons give null.
HMENU CommandBar_GetMenu(HWND bar, WORD iButton) {
    if (!IsBar(bar)) return nullptr;
    TBBUTTON tb{};
    if (!SendMessage(bar, TB_GETBUTTON, iButton, reinterpret_cast<LPARAM>(&tb))) return nullptr;
    std::lock_guard<std::mutex> g(g_ownersLock);
    auto it = MenuBars().find(bar);
    if (it == MenuBars().end()) return nullptr;
    for (auto& e : it->second)
        if (std::find(e.ids.begin(), e.ids.end(), tb.idCommand) != e.ids.end()) return e.menu;
    return nullptr;
}

BOOL CommandBar_DrawMenuBar(HWND bar, WORD) {
    if (!IsBar(bar)) return FALSE;
    // Marks the whole bar for repainting, whichever button is named.
    InvalidateRect(bar, nullptr, FALSE);
    return TRUE;
}

BOOL CommandBar_AddAdornments(HWND bar, DWORD, DWORD) { return IsBar(bar); }
BOOL CommandBar_AlignAdornments(HWND bar) { return IsBar(bar); }
