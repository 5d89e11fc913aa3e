// SkinHostWnd.h: CSkinHostWnd, the frame that hosts windowless skin
// controls: the player's and the editor's main frames derive from it.
//
// It keeps the visible controls in an ordered list (m_drawables: index 0 the
// frontmost, the last entry the backmost, the screen's background label),
// composes them into its back buffer on WM_PAINT and copies the painted part
// to the window, hands the pen to the control under it (or to the control
// that holds the pen), passes the list box's timers (ids 50 to 56) on, and
// holds the display metrics every skinned window scales by. What only the
// program knows (its popup menu, its busy bracket, keeping the screen on) is
// virtual and does nothing here.
#pragma once

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "kernel/Collections.h"

class CVPStatic;

// Command sent by the list box at every pen down and pen up: keep the screen on.
#define ID_RESET_SCREEN_TIMER 11029
// The host's timer ids of a windowless list box: its timer codes plus this.
#define SKIN_HOST_TIMER_BASE 50

class CSkinHostWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CSkinHostWnd)
public:
    CSkinHostWnd();
    ~CSkinHostWnd() override;

    // The program's main window when it is a skin host, else null (child-window
    // controls read the display metrics through it).
    static CSkinHostWnd* GetMain();

    // ---- display metrics ----
    WORD m_screenWidth = 0;
    WORD m_screenHeight = 0;
    WORD m_dpi = 0;            // LOGPIXELSY of the display
    WORD m_menuBarHeight = 0;
    double m_scale = 0;        // 96/72, or 192/72 when both sides are at least 480
    BYTE m_orientation = 0;    // 0 portrait, 1 landscape, 2 square
    BYTE m_hiRes = 1;          // 2 when both sides are at least 480
    // Reads the metrics from the display (the window's DC, or the screen's
    // before the window exists). Called at creation and on every WM_SIZE.
    void UpdateScreenMetrics();

    // ---- back buffer ----
    CBitmap* m_backBitmap = nullptr;
    CDC* m_backDC = nullptr;
    // A memory DC over a bitmap of rc's size (the old buffer freed first).
    void CreateBackBuffer(const RECT& rc);
    void FreeBackBuffer();

    // ---- the hosted controls ----
    // Visible windowless controls (CVPStatic*), frontmost first; not owned.
    CPtrArray m_drawables;
    // The screen's background label: controls whose background label it is
    // copy their background from the back buffer.
    CVPStatic* GetBackgroundLabel() const { return m_backgroundLabelOfHost; }
    void SetBackgroundLabel(CVPStatic* label) { m_backgroundLabelOfHost = label; }
    // Whether a screen is laid out; nothing is painted without one. A bare
    // host always has one.
    virtual BOOL HasScreen() const;
    // The first control of the list whose rectangle holds the point; null for none.
    CVPStatic* ControlAt(CPoint point) const;

    // ---- the pen ----
    // The control that holds the pen; it gets the pen up.
    CVPStatic* m_penControl = nullptr;
    // Where the last pen down was; (-1, -1) when no gesture is pending.
    CPoint m_gestureStart{-1, -1};
    // A control takes the pen: it becomes the holder and the host captures the pen.
    void SetCaptureControl(CVPStatic* control);
    // The host's pen dispatch, host client coordinates. Pen down: TRUE when a
    // control was hit. Pen up: TRUE when a control took it; FALSE leaves the
    // pen up to the host's gestures.
    BOOL DispatchPenDown(UINT flags, CPoint point);
    void DispatchPenMove(UINT flags, CPoint point);
    BOOL DispatchPenUp(UINT flags, CPoint point);
    void DispatchDoubleTap(UINT flags, CPoint point);

    // ---- what the program adds ----
    // The host's popup menu at a point in host coordinates (a hold outside
    // the controls or on a label).
    virtual void ShowFrameMenu(const POINT& point);
    // The busy bracket around the list box's context menu.
    virtual void EnterBusy();
    virtual void LeaveBusy(BOOL restartScreen);
    // Command 11029.
    virtual void OnKeepScreenOn();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // The holder gives the pen back: cleared and the capture released.
    CVPStatic* TakePenHolder();

    CVPStatic* m_backgroundLabelOfHost = nullptr;
};
