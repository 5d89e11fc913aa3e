// Dc.cpp: CDC, CPaintDC, CClientDC and CWindowDC.
#include "afx/Dc.h"

#include <memory>
#include <unordered_map>

// Ties the lifetime of each GDI device context to an object and gives it back in the way it was
// obtained. A CDC deletes its handle only while m_bOwned is set; the paint, client and window
// kinds keep that flag clear, return the handle with EndPaint or ReleaseDC in their own
// destructors, and then Detach so that the base destructor finds nothing to free. Handles that
// arrive from elsewhere get unowned wrappers from a per-thread map, which DeleteTempMap empties.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

struct DcTempMap {
    static std::unordered_map<HDC, std::unique_ptr<CDC>>*& Get() {
        // One map per thread, null until FromHandle first needs it, so no lock is taken and a
        // wrapper is found again only on the thread that asked for it.
        thread_local std::unordered_map<HDC, std::unique_ptr<CDC>>* m = nullptr;
        return m;
    }
};

CDC::~CDC() {
    if (m_bOwned && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    auto*& m = DcTempMap::Get();
    if (!m) m = new std::unordered_map<HDC, std::unique_ptr<CDC>>;
    auto& slot = (*m)[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // m_bOwned stays FALSE here, so emptying the map destroys the wrapper but leaves the DC
        // alone.
        slot->m_hDC = slot->m_hAttribDC = hDC;
    }
    return slot.get();
}

void CDC::DeleteTempMap() {
    if (auto* m = DcTempMap::Get()) m->clear();
}

BOOL CDC::Attach(HDC hDC) {
    if (!hDC) return FALSE;
    // An owned DC is freed before it is overwritten, except when the same handle is attached
    // again, which must stay alive.
    if (m_bOwned && m_hDC && m_hDC != hDC) ::DeleteDC(m_hDC);
    m_hDC = m_hAttribDC = hDC;
    m_bOwned = TRUE;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwned = FALSE;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach clears the handle and the flag first, so the destructor cannot delete the DC a second
    // time.
    BOOL ok = ::DeleteDC(Detach());
    return ok;
}

CPen* CDC::SelectObject(CPen* pPen) {
    return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* pFont) {
    return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return static_cast<CBitmap*>(
        CGdiObject::FromHandle(::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr)));
}
int CDC::SelectObject(CRgn* pRgn) {
    // For a region the system returns a region type or an error code, not a previous object, so
    // there is nothing to wrap.
    return (int)(intptr_t)::SelectObject(m_hDC, pRgn ? pRgn->m_hObject : nullptr);
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CFont* CDC::GetCurrentFont() const {
    return static_cast<CFont*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    // The bottom-right colour gets the two shared corners: with x=0, y=0, cx=10, cy=5 the top line
    // covers x 0 to 8 and the left line y 0 to 3, while the right line is x=9 over y 0 to 4 and
    // the bottom line y=4 over x 0 to 9.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx - 1, y, 1, cy, br);
    FillSolidRect(x, y + cy - 1, cx, 1, br);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE s{};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &s);
    return s;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
    HDC dc = ::BeginPaint(m_hWnd, &m_ps);
    if (dc) {
        m_hDC = m_hAttribDC = dc;
        m_bOwned = FALSE;
    }
}
CPaintDC::~CPaintDC() {
    if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
    m_hDC = m_hAttribDC = ::GetDC(m_hWnd);
    m_bOwned = FALSE;
}
CClientDC::~CClientDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    Detach();
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
    m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd);
    m_bOwned = FALSE;
}
CWindowDC::~CWindowDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    Detach();
}
