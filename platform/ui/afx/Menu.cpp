// Menu.cpp: CMenu and its temporary wrappers.
#include "afx/Menu.h"

#include <memory>
#include <unordered_map>

#include "afx/Resources.h"
#include "afx/Wnd.h"

// Implements the owning and the temporary side of CMenu: m_bTemporary decides whether the
// destructor and Attach may destroy the handle. FromHandle reuses one wrapper per handle and
// thread until DeleteTempMap clears them.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>>* t_tempMenus = nullptr;
}

CMenu::~CMenu() {
    if (m_hMenu && !m_bTemporary) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu) return nullptr;
    if (!t_tempMenus) t_tempMenus = new std::unordered_map<HMENU, std::unique_ptr<CMenu>>;
    auto& slot = (*t_tempMenus)[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
        slot->m_bTemporary = TRUE;
    }
    return slot.get();
}

void CMenu::DeleteTempMap() {
    // Deletes the wrappers and, as they are marked temporary, leaves their menus alone; pointers
    // FromHandle returned earlier on this thread dangle from here on.
    if (t_tempMenus) t_tempMenus->clear();
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu) return FALSE;
    // Attaching the handle already held must not destroy it.
    if (m_hMenu && !m_bTemporary && m_hMenu != hMenu) ::DestroyMenu(m_hMenu);
    m_hMenu = hMenu;
    m_bTemporary = FALSE;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(::LoadMenu(vell::CurrentResourceModule(), MAKEINTRESOURCE(nIDResource)));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // With no buffer the call returns the length alone: 4 for "File", so the second call passes 5
    // to leave room for the terminator.
    int len = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    LPTSTR buf = rString.GetBufferSetLength(len);
    ::GetMenuString(m_hMenu, nIDItem, buf, len + 1, nFlags);
    rString.ReleaseBuffer(len);
    return len;
}

HWND CMenu::HwndOf(CWnd* pWnd) { return CWnd::SafeHwnd(pWnd); }
