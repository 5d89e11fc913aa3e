// VPStatic.h: CVPStatic, the common base of the skin controls (button, list
// box, slider, label).
//
// Each control draws its whole face into an off-screen bitmap (Render) and
// copies that to a target (Paint), rendering again only when its look has
// changed. A control is either windowless, kept by a host window
// (CSkinHostWnd) that tells it its rectangle, paints it into the host's back
// buffer and hands it the pen, or a child window of a dialog that paints on
// WM_PAINT and gets the pen itself.
//
// Setters may be called from any thread (the player's monitor thread and the
// wait window's worker change texts and positions): each control has a lock,
// setters store under it and then invalidate, Render draws from a copy taken
// under it (the list box, whose rows are too many to copy, draws its visible
// rows under it), and no lock is held while a command is posted or sent.
#pragma once

#include <atomic>
#include <mutex>

#include "afx/Dc.h"
#include "afx/Static.h"
#include "kernel/Collections.h"

class CSkinHostWnd;

// Colours of the controls: none (see-through, no frame).
#define SKIN_NO_COLOR ((COLORREF)0xFFFFFFFF)

// How WrapText breaks a line that does not fit. The player's controls break
// after a blank, "-" or "/" that leaves three characters or more; the
// settings editor's button and label break only at blanks, wherever they
// stand. Every style cuts a word that no break helps character by character,
// down to two; "_" shows as a blank except on the editor's label.
enum SkinWrapStyle : BYTE { SkinWrapPlayer, SkinWrapEditorButton, SkinWrapEditorLabel };

class CVPStatic : public CStatic {
    DECLARE_DYNAMIC(CVPStatic)
public:
    CVPStatic();
    ~CVPStatic() override;
    CVPStatic(const CVPStatic&) = delete;
    CVPStatic& operator=(const CVPStatic&) = delete;

    // The rectangle in host client coordinates; null empties it. Neither
    // frees buffers nor redraws: the Setup of each control calls it first.
    virtual void SetRect(const RECT* rect);
    // The host of a windowless control; null makes it a child-window control.
    virtual void SetHost(CWnd* host);
    virtual void GetRect(RECT* out) const;
    // Deletes the memory DC (the bitmap deselected first) and the bitmap.
    virtual void FreeBuffers();
    // The off-screen bitmap, sized to the rectangle with a target DC, or to
    // the window's client area without one (then the memory DC is kept).
    virtual void CreateBuffers(HDC target);
    // Draws the whole face into the memory DC. Every implementation marks the
    // image valid and rendering at entry (BeginRender), computes the client
    // rectangle, draws nothing without a memory DC, and clears rendering at exit.
    virtual void Render() = 0;
    // Copies the image to the target at the rectangle's top-left corner
    // (windowless use), rendering first when it is not valid; with a clip
    // (in the target's coordinates) only the part of the image within it.
    virtual void Paint(HDC target, const RECT* clip = nullptr);
    // Word wrap of text into lines that fit width in the memory DC's font:
    // breaks after a blank (dropped), "-" or "/" (kept) at index 3 or later,
    // else character by character down to two; "_" shows as a blank. The
    // wrap style (SetWrapStyle) changes the breaks and the "_".
    virtual void WrapText(CStringArray& lines, const CString& text, int width);
    // The wrap style; the editor sets its own before the control first draws.
    void SetWrapStyle(SkinWrapStyle style) { SetValue(m_wrapStyle, style); }
    SkinWrapStyle GetWrapStyle() const { return m_wrapStyle; }
    // A filled triangle in the memory DC: direction 1 right, 2 left, 3 up, 4 down.
    void DrawTriangle(COLORREF colour, const RECT* rect, int direction);
    // WM_PAINT of a child-window control (each control's map routes it here).
    void OnPaint();

    // ---- what a host uses ----
    CWnd* GetHost() const;
    BOOL IsImageValid() const { return m_imageValid.load(); }
    // The look must be drawn again at the next paint.
    void InvalidateImage() { m_imageValid = FALSE; }
    // The pen from the host, in control coordinates: WM_LBUTTONDOWN,
    // WM_MOUSEMOVE, WM_LBUTTONUP or WM_LBUTTONDBLCLK. Returns FALSE when the
    // control does not handle it; for a pen up that leaves the pen to the
    // host (its gestures).
    virtual BOOL OnHostPen(UINT message, UINT flags, CPoint point);
    // A timer the control runs on its host (ids 50 to 56 as codes 0 to 6);
    // FALSE when the control runs no such timer.
    virtual BOOL OnHostTimer(UINT code);
    // The DC holding the image, rendered first when not valid, for a control
    // that copies its background from this one; made for the call when the
    // control keeps no DC. Every successful call is paired with ReleaseImageDC.
    HDC AcquireImageDC();
    void ReleaseImageDC();
    // A line of the control's text as the last render drew it: its height
    // and the height it had room for (both 0 before a render with text). A
    // line taller than its room shows cut at top and bottom.
    void GetDrawnTextFit(int* lineHeight, int* room) const {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        *lineHeight = m_drawnLineHeight;
        *room = m_drawnRoom;
    }

protected:
    // WrapText's work. wholeWords: a word no break helps stays whole on its
    // line (wider than width) rather than being cut, for a caller that fits
    // it otherwise (the button's label, in a smaller size of its font).
    void WrapLines(CStringArray& lines, const CString& text, int width, bool wholeWords);
    void SetDrawnTextFit(int lineHeight, int room) {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_drawnLineHeight = lineHeight;
        m_drawnRoom = room;
    }
    // ---- drawing helpers of the controls ----
    // Render's entry: image valid and rendering set, the client rectangle
    // computed, the memory DC made when missing. FALSE (rendering cleared)
    // when there is no memory DC to draw into.
    BOOL BeginRender();
    void EndRender() { m_rendering = FALSE; }
    // The position rectangle moved to the origin, or the window's client area
    // when the position rectangle is empty.
    RECT FaceRect() const;
    // Copies the background behind r (control coordinates) into the memory
    // DC (or into another DC of the control's size): from the host's back
    // buffer when backgroundLabel is the host's background label, else from
    // that label's image at the control's place.
    void CopyBackground(CVPStatic* backgroundLabel, const RECT& r, HDC into = nullptr);
    void FillSolid(const RECT& r, COLORREF colour);
    // A polygon filled and outlined (one-pixel pen) in colour, in the memory DC.
    void FillPolygon(const POINT* points, int count, COLORREF colour);
    void Frame(const RECT& r, COLORREF colour);

    // ---- setters ----
    // The setter rule: unchanged values do nothing; otherwise store, mark the
    // image invalid and ask for a redraw.
    template <class T>
    void SetValue(T& member, const T& value) {
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            if (member == value) return;
            member = value;
            m_imageValid = FALSE;
        }
        RequestRedraw();
    }
    void SetRectValue(RECT& member, const RECT* value);
    // Stores under the lock only: the next redraw shows it.
    template <class T>
    void StoreValue(T& member, const T& value) {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        member = value;
    }
    // The host's pen for a control with all four pen handlers.
    template <class Control>
    static BOOL HandleHostPen(Control* control, UINT message, UINT flags, CPoint point) {
        switch (message) {
        case WM_LBUTTONDOWN: control->OnLButtonDown(flags, point); return TRUE;
        case WM_MOUSEMOVE: control->OnMouseMove(flags, point); return TRUE;
        case WM_LBUTTONUP: control->OnLButtonUp(flags, point); return TRUE;
        case WM_LBUTTONDBLCLK: control->OnLButtonDblClk(flags, point); return TRUE;
        default: return FALSE;
        }
    }
    // Redraw request: a windowless control invalidates its rectangle in the
    // host without erasing; a child window invalidates itself with erasing.
    void RequestRedraw();

    // ---- pen and commands ----
    CSkinHostWnd* GetSkinHost() const;
    // Host coordinates of a control point (the point itself for a child window).
    CPoint HostPoint(CPoint point) const;
    // The window a command goes to: the host, else the parent window.
    HWND CommandTarget() const;
    int ControlId() const;
    void PostCommand(int command) const;
    void SendCommand(int command) const;
    // The shell's tap-and-hold recognition at a control point: on the host at
    // the host point for a windowless control, on the own window otherwise.
    BOOL RecognizeHold(CPoint point) const;
    // A skin host holds the pen for this control; a child window captures it.
    void CapturePen();
    void ReleasePen();
    // Child-window controls take the pen even without SS_NOTIFY.
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    // The display's dots per inch: the host's, else the main skin frame's,
    // else the screen's LOGPIXELSY.
    int Dpi() const;

    mutable std::recursive_mutex m_lock;
    int m_drawnLineHeight = 0, m_drawnRoom = 0;
    std::atomic<BOOL> m_imageValid{FALSE};
    BOOL m_rendering = FALSE;
    CBitmap* m_bitmap = nullptr;
    CDC* m_memDC = nullptr;
    RECT m_clientRect{0, 0, 0, 0};
    RECT m_positionRect{0, 0, 0, 0};
    CWnd* m_host = nullptr;
    BOOL m_keepDC = FALSE;
    SkinWrapStyle m_wrapStyle = SkinWrapPlayer;

private:
    // A memory DC compatible with reference, holding the bitmap.
    void MakeMemoryDC(HDC reference);
    void DeleteMemoryDC();
    HGDIOBJ m_oldBitmap = nullptr;  // what the memory DC held before the bitmap
    SIZE m_bufferSize{0, 0};
    BOOL m_imageDCMade = FALSE;     // AcquireImageDC made the memory DC
};
