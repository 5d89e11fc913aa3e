// MenuApi.cpp: menus as data (WinMenu.h).
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/Resources.h"
#include "controls/WinMenu.h"

namespace {

// Keeps menus as plain data: a table maps made-up handles to Menu objects, whose items hold flags,
// an id or a submenu handle, and text. The public calls take the table's lock, turn a handle into
// its Menu with Get or an item into menu and index with Find, and then read or change the item in
// place. A submenu is a menu in the same table, tied to its parent by the handle alone, so
// destroying a parent walks down those handles. LoadMenu builds a whole tree from a flat template
// through the same public calls.
struct MenuItem {
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_DEFAULT ...
    UINT id = 0;
    HMENU sub = nullptr;
    std::u16string text;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// The lock guards the map, the handle counter and the contents of the menus, so a Menu or MenuItem
// pointer may be used only while it is held.
struct MenuTable {
    std::recursive_mutex lock;
    std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
    uintptr_t next = 0x10000;
};
// The table is allocated once and never deleted, so menu calls made while statics are being
// destroyed at exit still find it.
MenuTable& Table() {
    static MenuTable* t = new MenuTable;
    return *t;
}

// The caller holds the lock. The pointer stays good while other menus are added, since the map
// holds the menus through unique_ptr, but ends with the menu's own erase.
Menu* Get(HMENU h) {
    auto& m = Table().menus;
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second.get();
}

HMENU Make(bool popup) {
    MenuTable& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    // Handles count up from 0x10010 in steps of 0x10 instead of being reused, so the handle of a
    // destroyed menu finds nothing rather than a newer menu.
    t.next += 0x10;
    HMENU h = reinterpret_cast<HMENU>(t.next);
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    t.menus[h] = std::move(m);
    return h;
}

// Destroys the menu and the tree below it; the caller holds the lock.
void Destroy(HMENU h) {
    Menu* m = Get(h);
    if (!m) return;
    std::vector<HMENU> subs;
    for (auto& it : m->items)
        if (it.sub) subs.push_back(it.sub);
    // The submenu handles are copied out first because the items die with the menu. Erasing before
    // going down also ends the recursion if a submenu leads back here, since Get then finds
    // nothing.
    Table().menus.erase(h);
    for (HMENU s : subs) Destroy(s);
}

// The item addressed by (position or id): its menu and index.
bool Find(HMENU h, UINT item, UINT flags, Menu** outMenu, size_t* outIndex, int depth = 0) {
    // The depth limit stops an id search through menus that contain each other.
    Menu* m = Get(h);
    if (!m || depth > 32) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *outMenu = m;
        *outIndex = item;
        return true;
    }
    // By id, this level is searched before its submenus, so an id here wins over the same id
    // deeper down. Popups and separators never match by id and can be reached only by position.
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            *outMenu = m;
            *outIndex = i;
            return true;
        }
    }
    for (auto& it : m->items)
        if (it.sub && Find(it.sub, item, flags, outMenu, outIndex, depth + 1)) return true;
    return false;
}

// The item addressed by (position or id), or null.
MenuItem* FindItem(HMENU h, UINT item, UINT flags) {
    Menu* m = nullptr;
    size_t i = 0;
    return Find(h, item, flags, &m, &i) ? &m->items[i] : nullptr;
}

// Keeps just the flags that describe the item; addressing flags such as MF_BYPOSITION are dropped.
// idOrMenu is a submenu handle with MF_POPUP and a command id otherwise, so a popup's id stays 0.
MenuItem MakeItem(UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
    MenuItem it;
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT |
                        MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW | MF_BITMAP);
    if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(idOrMenu);
    else it.id = (UINT)idOrMenu;
    // For bitmap and owner-drawn items the text argument need not point to a string, so it must
    // not be read as one.
    if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) it.text = text;
    return it;
}

}  // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    if (!Get(hMenu)) return FALSE;
    Destroy(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    return Get(hMenu) != nullptr;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    Menu* m = Get(hMenu);
    if (!m) return FALSE;
    // A popup item is refused unless its handle names a live menu.
    if ((uFlags & MF_POPUP) && !Get(reinterpret_cast<HMENU>(uIDNewItem))) return FALSE;
    m->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

// By id, the new item goes before the one found, which may sit in a submenu of hMenu; by position,
// it goes into hMenu itself.
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    Menu* target = nullptr;
    size_t index = 0;
    if ((uFlags & MF_POPUP) && !Get(reinterpret_cast<HMENU>(uIDNewItem))) return FALSE;
    if (uFlags & MF_BYPOSITION) {
        target = Get(hMenu);
        if (!target) return FALSE;
        // With 3 items, position 1 inserts before the second item, while 7 is cut to 3 and
        // appends.
        index = uPosition > target->items.size() ? target->items.size() : uPosition;  // (UINT)-1 appends
    } else if (!Find(hMenu, uPosition, uFlags, &target, &index)) {
        return FALSE;
    }
    target->items.insert(target->items.begin() + (ptrdiff_t)index, MakeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    MenuItem* it = FindItem(hMenu, uPosition, uFlags);
    if (!it) return FALSE;
    HMENU oldSub = it->sub;
    *it = MakeItem(uFlags, uIDNewItem, lpNewItem);
    // The replaced submenu is destroyed with its tree, unless the new item carries the same handle
    // and so still uses it.
    if (oldSub && oldSub != it->sub) Destroy(oldSub);
    return TRUE;
}

namespace {

// Takes an item out of its menu (the table locked); false when there is none.
// sub: the item's submenu, which the caller keeps or destroys.
bool TakeItem(HMENU hMenu, UINT uPosition, UINT uFlags, HMENU* sub) {
    Menu* m = nullptr;
    size_t i = 0;
    if (!Find(hMenu, uPosition, uFlags, &m, &i)) return false;
    *sub = m->items[i].sub;
    // The submenu handle is read before this, as the erase destroys the item.
    m->items.erase(m->items.begin() + (ptrdiff_t)i);
    return true;
}

}  // namespace

// The submenu of a removed popup stays in the table with its handle valid; the caller must attach
// it again or destroy it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    HMENU sub = nullptr;
    return TakeItem(hMenu, uPosition, uFlags, &sub);
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    HMENU sub = nullptr;
    if (!TakeItem(hMenu, uPosition, uFlags, &sub)) return FALSE;
    if (sub) Destroy(sub);
    return TRUE;
}

// uEnable carries both the addressing mode and the new state; without MF_GRAYED and MF_DISABLED
// the item becomes enabled. Returns the previous two bits, or -1 when there is no such item, which
// differs from 0 for an item that was enabled.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    MenuItem* it = FindItem(hMenu, uIDEnableItem, uEnable);
    if (!it) return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return (BOOL)old;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    MenuItem* it = FindItem(hMenu, uIDCheckItem, uCheck);
    if (!it) return (DWORD)-1;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

// With first 10, last 12 and check 11, items 10 and 12 lose their mark and 11 gets it. Numbers
// without an item are skipped. If check is not found in the range, the others are still cleared
// and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    if (!Get(hMenu) || first > last) return FALSE;
    bool found = false;
    for (UINT k = first; k <= last; ++k) {
        MenuItem* it = FindItem(hMenu, k, flags);
        if (!it) continue;
        if (k == check) {
            it->flags |= MF_CHECKED;
            found = true;
        } else {
            it->flags &= ~MF_CHECKED;
        }
    }
    return found;
}

int GetMenuItemCount(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    Menu* m = Get(hMenu);
    return m ? (int)m->items.size() : -1;
}

// Answers -1 for a bad position and for a popup, which has no id, and 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    Menu* m = Get(hMenu);
    if (!m || nPos < 0 || (size_t)nPos >= m->items.size()) return (UINT)-1;
    const MenuItem& it = m->items[nPos];
    if (it.flags & MF_POPUP) return (UINT)-1;
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    Menu* m = Get(hMenu);
    if (!m || nPos < 0 || (size_t)nPos >= m->items.size()) return nullptr;
    return m->items[nPos].sub;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    const MenuItem* it = FindItem(hMenu, uId, uFlags);
    if (!it) return (UINT)-1;
    UINT state = it->flags & ~MF_POPUP;
    if (it->sub) {
        Menu* sub = Get(it->sub);
        // A popup reports its item count in the second byte: 3 items add 0x300 to the flags. The
        // count is cut to 8 bits to fit there.
        state = (it->flags | MF_POPUP) | ((sub ? (UINT)(sub->items.size() & 0xFF) : 0) << 8);
    }
    return state;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
    std::lock_guard<std::recursive_mutex> g(Table().lock);
    const MenuItem* it = FindItem(hMenu, uIDItem, flags);
    if (!it) {
        if (lpString && cchMax > 0) lpString[0] = 0;
        return 0;
    }
    const std::u16string& t = it->text;
    // Without a buffer the answer is the full length, not counting the closing zero, so a caller
    // can size one first.
    if (!lpString || cchMax <= 0) return (int)t.size();
    // One place is kept for the closing zero: "Open" with cchMax 3 stores "Op" and returns 2.
    int n = (int)t.size() < cchMax - 1 ? (int)t.size() : cchMax - 1;
    std::memcpy(lpString, t.data(), n * sizeof(WCHAR));
    lpString[n] = 0;
    return n;
}

namespace {
// Builds one level from the flat template; returns false on a malformed table.
bool BuildLevel(HMENU menu, const vell::MenuTemplateItem* items, int count, int* pos, int depth) {
    if (depth > 16) return false;
    // pos is shared by all levels. For File (popup), Open, Exit (MF_END), Help (MF_END), the
    // nested call reads Open and Exit, and this level goes on at Help.
    while (*pos < count) {
        const vell::MenuTemplateItem& it = items[(*pos)++];
        UINT flags = it.flags & ~MF_END;
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!BuildLevel(sub, items, count, pos, depth + 1)) {
                // The submenu is not attached yet, so destroying the parent would not reach it.
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, flags, reinterpret_cast<UINT_PTR>(sub), it.text);
        } else {
            AppendMenu(menu, flags, it.id, it.text);
        }
        // Tested after the children are read, since MF_END on a popup closes the level the popup
        // stands in, not its own.
        if (it.flags & MF_END) return true;
    }
    return true;  // a table without MF_END ends with its last item
}
}  // namespace

// Templates are found by integer id only; a string name fails as not found. The caller owns the
// returned menu.
HMENU LoadMenu(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    const vell::MenuTemplate* t =
        IS_INTRESOURCE(lpMenuName) ? vell::FindMenuTemplate(hInstance, (UINT)(ULONG_PTR)lpMenuName) : nullptr;
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HMENU menu = CreateMenu();
    int pos = 0;
    if (!BuildLevel(menu, t->items, t->itemCount, &pos, 0)) {
        // This also destroys the submenus already attached.
        DestroyMenu(menu);
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return menu;
}
