// SkinHostWnd.cpp: metrics, back buffer, painting and pen dispatch of the
// frame that hosts windowless skin controls.
#include "skincontrols/SkinHostWnd.h"

#include "skincontrols/VPStatic.h"
#include "user/WinInput.h"

// Composes windowless controls into one memory bitmap and routes the pen and timers to them.
// Painting walks the list from its last entry to its first, so that front controls cover those
// behind; hit testing walks it the other way, so that the frontmost control wins. A control that
// took the pen through SetCaptureControl gets the moves and the pen up wherever the pen is. Until
// CreateBackBuffer has run, OnPaint draws nothing.
IMPLEMENT_DYNAMIC(CSkinHostWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CSkinHostWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_RESET_SCREEN_TIMER, OnKeepScreenOn)
END_MESSAGE_MAP()

CSkinHostWnd::CSkinHostWnd() { UpdateScreenMetrics(); }

CSkinHostWnd::~CSkinHostWnd() { FreeBackBuffer(); }

CSkinHostWnd* CSkinHostWnd::GetMain() { return DYNAMIC_DOWNCAST(CSkinHostWnd, AfxGetMainWnd()); }

// ---- metrics ---------------------------------------------------------------------------------

void CSkinHostWnd::UpdateScreenMetrics() {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    m_screenWidth = (WORD)width;
    m_screenHeight = (WORD)height;
    HWND on = m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr;
    HDC dc = ::GetDC(on);
    m_dpi = (WORD)::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(on, dc);
    // 26 pixels at 96 dpi, scaled and rounded to the nearest: 192 dpi gives 52, 128 dpi gives
    // 34.67 and so 35.
    m_menuBarHeight = (WORD)(int)(m_dpi / 96.0 * 26 + 0.5);
    // Both sides must reach 480: 480 by 800 counts as big, 800 by 400 does not.
    bool big = width >= 480 && height >= 480;
    m_hiRes = big ? 2 : 1;
    m_scale = (big ? 192.0 : 96.0) / 72.0;
    m_orientation = width == height ? 2 : (height < width ? 1 : 0);
}

// ---- back buffer ---------------------------------------------------------------------------

void CSkinHostWnd::CreateBackBuffer(const RECT& rc) {
    FreeBackBuffer();
    HWND on = m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr;
    HDC ref = ::GetDC(on);
    m_backDC = new CDC;
    m_backDC->Attach(::CreateCompatibleDC(ref));
    m_backBitmap = new CBitmap;
    m_backBitmap->Attach(::CreateCompatibleBitmap(ref, rc.right - rc.left, rc.bottom - rc.top));
    ::ReleaseDC(on, ref);
    // A new memory DC draws on a bitmap of one pixel, so ours must be selected before anything is
    // composed.
    m_backDC->SelectObject(m_backBitmap);
}

void CSkinHostWnd::FreeBackBuffer() {
    delete m_backDC;  // the DC first: it lets go of the bitmap
    m_backDC = nullptr;
    delete m_backBitmap;
    m_backBitmap = nullptr;
}

// ---- painting ---------------------------------------------------------------------------------

BOOL CSkinHostWnd::HasScreen() const { return TRUE; }

int CSkinHostWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    UpdateScreenMetrics();
    return 0;
}

void CSkinHostWnd::OnDestroy() {
    // The holder is a borrowed pointer; it is dropped here so that no late pen message is passed
    // to it.
    m_penControl = nullptr;
    CFrameWnd::OnDestroy();
}

void CSkinHostWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    UpdateScreenMetrics();
}

// Nothing is erased, because OnPaint copies finished pixels over the whole update rectangle;
// erasing first would only flicker.
BOOL CSkinHostWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void CSkinHostWnd::OnPaint() {
    CPaintDC dc(this);
    // The CPaintDC already exists here, so the update region is validated even when there is
    // nothing to copy.
    if (!m_backDC || !HasScreen()) return;
    const RECT& paint = dc.m_ps.rcPaint;
    // Back to front: every control over the background is drawn again whole,
    // over what has just been composed behind it; the backmost keeps its
    // image. The area composed anew grows to hold every control drawn again
    // (what lies behind each must be fresh), and no further: the background
    // is copied there only, not over the whole screen.
    const int count = m_drawables.GetSize();
    RECT area = paint;
    // Passes repeat until one changes nothing, since a control taken in late can make the area
    // touch one already passed over. With an update 0 to 10 wide and controls at 15 to 30 and 5 to
    // 20, the first pass takes in only the second (area 0 to 20), the next pass the first (0 to
    // 30), and a third finds nothing.
    for (bool grown = true; grown;) {
        grown = false;
        // The backmost entry is left out; a background as large as the screen would make the area
        // the whole screen.
        for (int i = 0; i < count - 1; ++i) {
            RECT r, common, both;
            static_cast<CVPStatic*>(m_drawables[i])->GetRect(&r);
            if (!IntersectRect(&common, &r, &area)) continue;
            UnionRect(&both, &area, &r);
            if (EqualRect(&both, &area)) continue;
            area = both;
            grown = true;
        }
    }
    for (int i = count - 1; i >= 0; --i) {
        auto* control = static_cast<CVPStatic*>(m_drawables[i]);
        RECT r, common;
        control->GetRect(&r);
        if (!IntersectRect(&common, &r, &area)) continue;
        if (i != count - 1) control->InvalidateImage();
        // The clip is the grown area, not the update rectangle: the back buffer is refreshed
        // beyond what is copied to the window below.
        control->Paint(m_backDC->m_hDC, &area);
    }
    ::BitBlt(dc.m_hDC, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top, m_backDC->m_hDC,
             paint.left, paint.top, SRCCOPY);
}

// ---- the pen ------------------------------------------------------------------------------------

CVPStatic* CSkinHostWnd::ControlAt(CPoint point) const {
    for (int i = 0; i < m_drawables.GetSize(); ++i) {
        auto* control = static_cast<CVPStatic*>(m_drawables[i]);
        RECT r;
        control->GetRect(&r);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // adjoining controls belongs to one of them only.
        if (PtInRect(&r, point)) return control;
    }
    return nullptr;
}

namespace {
// Host coordinates to the control's own: with the control at (40, 100), the point (50, 130)
// becomes (10, 30). For a pen holder the result can be negative or past its size.
CPoint Relative(CVPStatic* control, CPoint point) {
    RECT r;
    control->GetRect(&r);
    return CPoint(point.x - r.left, point.y - r.top);
}
}  // namespace

void CSkinHostWnd::SetCaptureControl(CVPStatic* control) {
    m_penControl = control;
    SetCapture();
}

CVPStatic* CSkinHostWnd::TakePenHolder() {
    CVPStatic* holder = m_penControl;
    if (!holder) return nullptr;
    // Cleared before the caller passes the message on, so a control that takes the pen again while
    // handling it keeps its new hold.
    m_penControl = nullptr;
    // A capture that has since gone to another window is left alone.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return holder;
}

BOOL CSkinHostWnd::DispatchPenDown(UINT flags, CPoint point) {
    m_gestureStart = point;
    CVPStatic* control = ControlAt(point);
    if (!control) {
        SHRGINFO info{sizeof(SHRGINFO), m_hWnd, point, SHRG_RETURNCMD};
        if (::SHRecognizeGesture(&info) == GN_CONTEXTMENU) {
            // The menu uses up this pen down, so no gesture stays pending from it.
            m_gestureStart = CPoint(-1, -1);
            ShowFrameMenu(point);
        }
        return FALSE;
    }
    control->OnHostPen(WM_LBUTTONDOWN, flags, Relative(control, point));
    return TRUE;
}

void CSkinHostWnd::DispatchPenMove(UINT flags, CPoint point) {
    CVPStatic* control = m_penControl ? m_penControl : ControlAt(point);
    if (control) control->OnHostPen(WM_MOUSEMOVE, flags, Relative(control, point));
}

BOOL CSkinHostWnd::DispatchPenUp(UINT flags, CPoint point) {
    // There is no hit test here: without a holder the result is FALSE even when the pen is over a
    // control.
    CVPStatic* holder = TakePenHolder();
    return holder ? holder->OnHostPen(WM_LBUTTONUP, flags, Relative(holder, point)) : FALSE;
}

void CSkinHostWnd::DispatchDoubleTap(UINT flags, CPoint point) {
    CVPStatic* control = TakePenHolder();
    if (!control) control = ControlAt(point);
    if (control) control->OnHostPen(WM_LBUTTONDBLCLK, flags, Relative(control, point));
}

void CSkinHostWnd::OnLButtonDown(UINT nFlags, CPoint point) { DispatchPenDown(nFlags, point); }
void CSkinHostWnd::OnMouseMove(UINT nFlags, CPoint point) { DispatchPenMove(nFlags, point); }
void CSkinHostWnd::OnLButtonUp(UINT nFlags, CPoint point) { DispatchPenUp(nFlags, point); }
void CSkinHostWnd::OnLButtonDblClk(UINT nFlags, CPoint point) { DispatchDoubleTap(nFlags, point); }

void CSkinHostWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent < SKIN_HOST_TIMER_BASE || nIDEvent > SKIN_HOST_TIMER_BASE + 6) {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // Id 53 becomes code 3. The controls are asked from the front until one answers TRUE.
    UINT code = (UINT)(nIDEvent - SKIN_HOST_TIMER_BASE);
    for (int i = 0; i < m_drawables.GetSize(); ++i)
        if (static_cast<CVPStatic*>(m_drawables[i])->OnHostTimer(code)) return;
    KillTimer(nIDEvent);  // its list is no longer shown
}

// ---- what the program adds --------------------------------------------------------------------

void CSkinHostWnd::ShowFrameMenu(const POINT&) {}
void CSkinHostWnd::EnterBusy() {}
void CSkinHostWnd::LeaveBusy(BOOL) {}
void CSkinHostWnd::OnKeepScreenOn() {}
