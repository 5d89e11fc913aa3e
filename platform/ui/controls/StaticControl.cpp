// StaticControl.cpp: the "STATIC" control (StaticControl.h).
#include "controls/StaticControl.h"

#include "controls/ControlSupport.h"
#include "gdi/Icons.h"
#include "afx/Resources.h"
#include "controls/WinDialog.h"

using namespace vell::ctl;

namespace {

// Draws a label, picture, rectangle or frame chosen by the type bits of the window style.
// ControlStateFor gives StaticProc the window's StaticState, whose image is filled at WM_CREATE or
// by STM_SETIMAGE and STM_SETICON and dropped with the state. PaintStatic reads the style and text
// afresh at each paint, so it keeps no copy of them. Pen messages matter only with SS_NOTIFY, when
// they become notifications to the parent.
struct StaticState : ControlState {
    ~StaticState() override { image.Drop(); }
    void Paint(HWND h, HDC dc) override;

    ControlImage image;
};

void PaintStatic(HWND h, StaticState* s, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
    DWORD type = style & SS_TYPEMASK;
    HBRUSH br = ControlColors(h, dc, WM_CTLCOLORSTATIC, COLOR_STATIC);
    // The types handled here are complete after their fill or frame and return, so the window text
    // is not drawn for them.
    switch (type) {
    case SS_BLACKRECT: Fill(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: Fill(dc, r, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: Fill(dc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: FillRect(dc, &r, br); Frame(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME: FillRect(dc, &r, br); Frame(dc, r, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FillRect(dc, &r, br); Frame(dc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: FillRect(dc, &r, br); Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_ETCHEDVERT: FillRect(dc, &r, br); Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_BTNSHADOW)); return;
    }
    FillControlBack(h, dc, r, br);
    if (type == SS_ICON || type == SS_BITMAP) {
        if (!s->image.handle) return;
        SIZE sz = s->image.Size();
        int x = r.left, y = r.top;
        if (style & SS_CENTERIMAGE) {
            // An image larger than the control gets a negative offset and loses the same amount on
            // both sides: 32 wide in 100 starts at 34, 120 wide in 100 at -10.
            x = (r.right - sz.cx) / 2;
            y = (r.bottom - sz.cy) / 2;
        }
        s->image.Draw(dc, x, y);
        return;
    }
    std::u16string text = WindowText(h);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    UINT fmt = DT_EXPANDTABS;
    if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) fmt |= DT_LEFT | DT_SINGLELINE;
    else fmt |= DT_LEFT | DT_WORDBREAK;
    if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
    // For text this style means vertical centring. DT_VCENTER works only together with
    // DT_SINGLELINE, so such a label no longer wraps.
    if (style & SS_CENTERIMAGE) fmt |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
    // Set after ControlColors so that grey wins over the text colour the parent chose.
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &r, fmt);
    SetBkMode(dc, oldMode);
    SelectObject(dc, of);
    if (style & SS_SUNKEN) Frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
}

void StaticState::Paint(HWND h, HDC dc) { PaintStatic(h, this, dc); }

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<StaticState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const DWORD type = (DWORD)cs->style & SS_TYPEMASK;
        if (type == SS_ICON || type == SS_BITMAP)
            s->image.LoadFromTemplate(cs, type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP);
        return 0;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
        UINT type = msg == STM_SETICON ? IMAGE_ICON : (UINT)wParam;
        HANDLE img = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
        // Refuses other image kinds before the current image is touched.
        if (type != IMAGE_ICON && type != IMAGE_BITMAP) return 0;
        HANDLE old = s->image.Replace(img, type);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image.Get((UINT)wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->image.Get(IMAGE_ICON));
    case WM_NCHITTEST:
        // HTTRANSPARENT lets the pen through to the window underneath, so a plain label does not
        // block what lies behind it.
        return (GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) CommandToParent(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) CommandToParent(h, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

struct Registrar {
    // Runs during static initialisation, so the class exists without an explicit call.
    Registrar() { RegisterControlClass(u"STATIC", StaticProc); }
} g_registrar;

}  // namespace

LPCWSTR vell::StaticClassName() { return u"STATIC"; }
