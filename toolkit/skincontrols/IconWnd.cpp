// IconWnd.cpp: the icon window.
#include "skincontrols/IconWnd.h"

#include "afx/Dc.h"

// Paints a solid background with the icon over it; the setters repaint only once a window exists,
// so they also work before binding.
IMPLEMENT_DYNAMIC(CIconWnd, CStatic)

BEGIN_MESSAGE_MAP(CIconWnd, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CIconWnd::~CIconWnd() {
    if (m_icon) DestroyIcon(m_icon);
}

void CIconWnd::SetIcon(HICON icon) {
    if (m_icon) DestroyIcon(m_icon);
    m_icon = icon;
    if (m_hWnd) Invalidate(TRUE);
}

void CIconWnd::SetBackColor(COLORREF colour) {
    m_backColor = colour;
    if (m_hWnd) Invalidate(TRUE);
}

void CIconWnd::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_backColor);
    // Zero width and height without DI_DEFAULTSIZE draw the icon in its own size.
    if (m_icon) DrawIconEx(dc.m_hDC, 0, 0, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
}
