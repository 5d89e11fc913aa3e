// ColorSlider.cpp: the skin slider: setup, pictures, drawing and the pen maths.
#include "skincontrols/ColorSlider.h"

#include <algorithm>

#include "skincontrols/ColorStatic.h"
#include "skincontrols/FittedFont.h"
#include "skincontrols/SkinApp.h"
#include "skin/SkinBitmap.h"

// Draws a range as a bar or a partly uncovered picture, with an optional thumb and a centred
// caption, and turns pen positions back into range values. What shows and what gets posted sits in
// m_look, guarded by the recursive m_lock. Setters change it there, mark the image invalid and ask
// for a repaint; Render copies the struct once and draws from the copy without the lock.
// FilledExtent serves both the drawing and the test whether a new position shows at all. The pen
// path runs from OnLButtonDown through OnMouseMove to OnLButtonUp and posts commands after the
// lock is released.
IMPLEMENT_DYNAMIC(CColorSlider, CVPStatic)

BEGIN_MESSAGE_MAP(CColorSlider, CVPStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

CColorSlider::CColorSlider() {
    // The default colours stand in one place, in Setup, which the constructor runs with every
    // colour at -1 and no font, label or rectangle.
    Setup((COLORREF)-1, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, nullptr, 1, nullptr, nullptr, TRUE);
}

// FreeBuffers is virtual, and by the time the base destructor runs a call no longer reaches this
// class's override, so the progress buffer has to go here.
CColorSlider::~CColorSlider() { FreeBuffers(); }

// Replaces colours, font, label mode and background label, but leaves range, position, pictures
// and commands alone. The font and the label are kept as plain pointers and used at each drawing,
// so they must live as long as they are set.
void CColorSlider::Setup(COLORREF back, COLORREF captionBack, COLORREF text, COLORREF progress, COLORREF border,
                         CFont* font, int labelMode, CColorStatic* backgroundLabel, const RECT* rect, BOOL redraw) {
    const COLORREF none = (COLORREF)-1;
    SetRect(rect);
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Without a colour of its own the slider lets the background label show through; with no
        // label there is nothing to copy, so the window colour fills in. The progress colour below
        // follows the same rule, with red as its fallback.
        m_look.backColor = back != none ? back : backgroundLabel ? SKIN_NO_COLOR : GetSysColor(COLOR_WINDOW);
        m_look.captionBackColor = captionBack;
        m_look.textColor = text == none ? 0xFFDDDD : text;
        m_look.progressColor = progress != none ? progress : backgroundLabel ? SKIN_NO_COLOR : 0x0000FF;
        m_look.borderColor = border == none ? 0 : border;
        m_look.font = font;
        m_look.labelMode = labelMode;
        m_look.backgroundLabel = backgroundLabel;
    }
    // The buffers have the size of the old rectangle, so they are dropped after SetRect and have
    // to be created again before the next drawing.
    FreeBuffers();
    m_imageValid = FALSE;
    // This repaint reaches a slider with its own window; a windowless one has just its image
    // marked invalid here.
    if (redraw && m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- setters --------------------------------------------------------------------------------------

void CColorSlider::SetTextColor(COLORREF colour) { SetValue(m_look.textColor, colour); }
void CColorSlider::SetBackColor(COLORREF colour) { SetValue(m_look.backColor, colour); }
void CColorSlider::SetProgressColor(COLORREF colour) { SetValue(m_look.progressColor, colour); }
void CColorSlider::SetBorderColor(COLORREF colour) { SetValue(m_look.borderColor, colour); }
void CColorSlider::SetTransparentColor(COLORREF colour) { SetValue(m_look.transparentColor, colour); }
void CColorSlider::Enable(BOOL enable) { SetValue(m_look.disabled, enable ? FALSE : TRUE); }
void CColorSlider::SetCaption(LPCTSTR caption) { SetValue(m_look.caption, CString(caption)); }

// With redraw off the image is still marked invalid, so the new font shows at the next paint,
// whoever asks for it. Setting the same font pointer again does nothing.
void CColorSlider::SetFont(CFont* font, BOOL redraw) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_look.font == font) return;
        m_look.font = font;
        m_imageValid = FALSE;
    }
    if (redraw) RequestRedraw();
}

// Moves the position to the minimum, so a caller that wants another position sets it after the
// range. The minimum may be the larger number: StorePos and the pen code sort the two ends before
// they clamp.
void CColorSlider::SetRange(int minimum, int maximum, BOOL redraw) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.minimum = minimum;
        m_look.maximum = maximum;
        m_look.position = minimum;
        m_imageValid = FALSE;
    }
    if (redraw) RequestRedraw();
}

// Compares what the bar and the caption look like before and after the change. FALSE therefore
// means that nothing new would be seen, not that the value was refused: the position is stored in
// either case.
BOOL CColorSlider::StorePos(int value) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (value == m_look.position) return FALSE;
    const RECT face = FaceRect();
    const int W = face.right - face.left, H = face.bottom - face.top;
    // Measured before the position changes. Example: with a range of 0 to 1000 on a plain bar 102
    // pixels wide, 500 and 505 both reach 50 pixels and both read 50%, so going from one to the
    // other needs no repaint.
    const int extent = FilledExtent(m_look, W, H);
    const CString caption = m_look.labelMode != 0 ? CaptionOf(m_look) : CString();
    m_look.position =
        std::clamp(value, std::min(m_look.minimum, m_look.maximum), std::max(m_look.minimum, m_look.maximum));
    // A step smaller than a pixel of the bar, with the same caption, is
    // kept without a repaint: the picture would be the same.
    if (FilledExtent(m_look, W, H) == extent && (m_look.labelMode != 0 ? CaptionOf(m_look) : CString()) == caption)
        return FALSE;
    m_imageValid = FALSE;
    return TRUE;
}

void CColorSlider::SetPos(int value) {
    if (StorePos(value)) RequestRedraw();
}

// The lock is held across both changes, and StorePos takes it again, which works because the mutex
// is recursive. The repaint is requested after the release.
void CColorSlider::SetPosAndCaption(int value, LPCTSTR caption) {
    // One request for both: two would let the UI thread paint the slider
    // between them, and then once more.
    BOOL changed = FALSE;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        const CString text(caption);
        // The caption goes in before StorePos runs, so the captions compared there differ through
        // the position alone; a changed text is reported by this test.
        if (m_look.caption != text) {
            m_look.caption = text;
            m_imageValid = FALSE;
            changed = TRUE;
        }
        if (StorePos(value)) changed = TRUE;
    }
    if (changed) RequestRedraw();
}

int CColorSlider::GetPos() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.position;
}

// Modes 2 and 3 bring their number format along; other modes leave the format as it is. After mode
// 2, going back to mode 1 still shows the percentage until SetNumberFormat(0).
void CColorSlider::SetLabelMode(int mode) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_look.labelMode == mode) return;
        m_look.labelMode = mode;
        if (mode == 2) m_look.numberFormat = 1;
        if (mode == 3) m_look.numberFormat = 2;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

int CColorSlider::GetLabelMode() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.labelMode;
}

void CColorSlider::SetNumberFormat(BYTE format) { StoreValue(m_look.numberFormat, format); }

void CColorSlider::SetDirection(BYTE direction) { StoreValue(m_look.direction, direction); }

void CColorSlider::SetCommand(int command) { StoreValue(m_look.command, command); }

void CColorSlider::SetHoldCommand(int command) { StoreValue(m_look.holdCommand, command); }

// ---- pictures --------------------------------------------------------------------------------------

void CColorSlider::SetImages(LPCTSTR back, LPCTSTR progress, LPCTSTR thumb, LPCTSTR pressedThumb,
                             LPCTSTR disabledThumb, int scale) {
    auto named = [](LPCTSTR name) { return name && *name; };
    COLORREF key;
    BYTE direction;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        key = m_look.transparentColor;
        direction = m_look.direction;
    }
    CSkinBitmap* backImage = named(back) ? CSkinApp::FindSkinImage(back, key) : nullptr;
    CSkinBitmap* progressImage = named(progress) ? CSkinApp::FindSkinImage(progress, key) : nullptr;
    CSkinBitmap* thumbs[3] = {nullptr, nullptr, nullptr};
    int thumbSize = 0;
    // A thumb is taken only together with a back picture; without one the three thumbs stay null
    // and the thumb size stays 0.
    if (backImage && named(thumb)) {
        thumbs[0] = CSkinApp::FindSkinImage(thumb, key);
        if (thumbs[0]) {
            // The size runs along the direction of movement: the height for a vertical slider,
            // else the width. A thumb 12 pixels wide with scale 2 takes 24 pixels of a horizontal
            // slider.
            thumbSize = (direction == 1 || direction == 3 ? thumbs[0]->m_height : thumbs[0]->m_width) * scale;
            thumbs[1] = named(pressedThumb) ? CSkinApp::FindSkinImage(pressedThumb, key) : nullptr;
            thumbs[2] = named(disabledThumb) ? CSkinApp::FindSkinImage(disabledThumb, key) : nullptr;
            // A missing pressed or disabled form becomes the normal thumb, so DrawFilledPart can
            // pick by state without a fallback of its own.
            for (CSkinBitmap*& t : thumbs)
                if (!t) t = thumbs[0];
        }
    }
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.backImage = backImage;
        // The test is on the name, not on the picture found: a name that was given but found no
        // picture keeps the colour, which then paints the area instead.
        if (!named(back)) m_look.backColor = SKIN_NO_COLOR;
        m_look.progressImage = progressImage;
        if (!named(progress)) m_look.progressColor = SKIN_NO_COLOR;
        m_look.thumbImage = thumbs[0];
        m_look.pressedThumbImage = thumbs[1];
        m_look.disabledThumbImage = thumbs[2];
        m_look.thumbSize = thumbSize;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// Forgets the pointers without deleting the pictures. A colour that SetImages dropped is not
// brought back; it takes Setup or the colour's setter to do that.
void CColorSlider::ClearImages() {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.backImage = m_look.progressImage = nullptr;
        m_look.thumbImage = m_look.pressedThumbImage = m_look.disabledThumbImage = nullptr;
        m_look.thumbSize = 0;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// ---- buffers and drawing -----------------------------------------------------------------------------

void CColorSlider::FreeBuffers() {
    CVPStatic::FreeBuffers();
    // GDI does not delete a bitmap while it is selected into a DC, so the old bitmap goes back
    // first, then the DC is deleted and the progress bitmap last.
    if (m_progressDC) {
        ::SelectObject(m_progressDC->m_hDC, m_progressOldBitmap);
        delete m_progressDC;
        m_progressDC = nullptr;
    }
    delete m_progressBitmap;
    m_progressBitmap = nullptr;
}

// Adds a second buffer to the one of the base class. It has the size of the whole face, so the
// filled part is copied with the same coordinates in both buffers.
void CColorSlider::CreateBuffers(HDC target) {
    CVPStatic::CreateBuffers(target);
    // Without a main bitmap there is nothing to draw into, and the progress buffer is left out as
    // well.
    if (!m_bitmap) return;
    RECT size;
    if (target)
        GetRect(&size);
    else
        ::GetClientRect(m_hWnd, &size);
    // Both objects are made from the target or window DC. A fresh memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap made compatible with it would be monochrome too.
    HDC ref = target ? target : ::GetDC(m_hWnd);
    m_progressBitmap = new CBitmap;
    m_progressBitmap->Attach(::CreateCompatibleBitmap(ref, size.right - size.left, size.bottom - size.top));
    m_progressDC = new CDC;
    m_progressDC->Attach(::CreateCompatibleDC(ref));
    m_progressOldBitmap = ::SelectObject(m_progressDC->m_hDC, m_progressBitmap->m_hObject);
    if (!target) ::ReleaseDC(m_hWnd, ref);
}

// The number formats replace the caption text. The percentage is taken of the maximum, so 45 of
// 180 gives 25%, and it is multiplied in 64 bits because a position above about 21 million times
// 100 no longer fits an int. With a maximum of 0 the caption stays as set, which avoids the
// division.
CString CColorSlider::CaptionOf(const Look& look) {
    CString caption = look.caption;
    if (look.numberFormat == 1 && look.maximum != 0)
        caption.Format(u"%d%%", (int)((long long)look.position * 100 / look.maximum));
    else if (look.numberFormat == 2)
        caption.Format(u"%d/%d", look.position, look.maximum);
    return caption;
}

CString CColorSlider::GetShownCaption() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return CaptionOf(m_look);
}

// Paints from back to front: background or back picture, filled part with thumb, caption. Setters
// may run on another thread, so one copy of m_look keeps range, position and caption of a single
// drawing consistent.
void CColorSlider::Render() {
    if (!BeginRender()) return;
    Look look;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        look = m_look;
    }
    const RECT face = m_clientRect;
    const int W = face.right - face.left, H = face.bottom - face.top;
    CDC* dc = m_memDC;

    if (!look.backImage || (look.backColor == SKIN_NO_COLOR && look.backgroundLabel)) {
        // The own colour is painted when it is set and no key colour is in use, or when there is
        // no label to copy from; otherwise the label's picture is the background.
        if ((look.backColor != SKIN_NO_COLOR && look.transparentColor == SKIN_NO_COLOR) || !look.backgroundLabel)
            FillSolid(face, look.backColor);
        else
            CopyBackground(look.backgroundLabel, face);
        Frame(face, look.borderColor);
    } else {
        // With a key colour parts of the picture are see-through, so what lies behind has to be in
        // the buffer before the picture is drawn.
        if (look.transparentColor != SKIN_NO_COLOR && look.backgroundLabel) CopyBackground(look.backgroundLabel, face);
        look.backImage->Draw(dc->m_hDC, 0, 0, W, H);
    }
    // An empty range has no place for a filled part or a thumb, so neither is drawn.
    if (look.minimum != look.maximum) DrawFilledPart(look, W, H);

    if (look.labelMode != 0) {
        HGDIOBJ oldFont = look.font ? ::SelectObject(dc->m_hDC, look.font->m_hObject) : nullptr;
        CString caption = CaptionOf(look);
        {
            // A caption taller than the face shows in a smaller size of its font, never cut.
            CFittedFont fit(dc, caption, H);
            CSize size = dc->GetTextExtent(caption);
            SetDrawnTextFit(caption.IsEmpty() ? 0 : size.cy, H);
            if (look.captionBackColor != SKIN_NO_COLOR) {
                // The box reaches a little past the text on both sides. A caption of 36 by 14
                // pixels on a face of 100 by 20 gives dx 30 and dy 3, hence a box from 29 to 70
                // and from 3 to 17 around a text that runs from 32 to 68.
                int dx = (W - size.cx - 4) / 2, dy = (H - size.cy) / 2;
                FillSolid(RECT{face.left + dx - 1, face.top + dy, face.right - dx, face.bottom - dy},
                          look.captionBackColor);
            }
            dc->SetTextColor(look.textColor);
            dc->SetBkMode(TRANSPARENT);
            RECT r = face;
            dc->DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        }
        // The fitted font's block has ended by now, so the fonts are taken back in the reverse
        // order of their selection.
        if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
    }
    EndRender();
}

// FilledExtent and DrawFilledPart both ask here, so the length computed and the way it is drawn
// agree. A progress picture counts as a plain bar when its colour is none and a background label
// exists; the picture is then not drawn.
bool CColorSlider::PlainBar(const Look& look) {
    return !look.progressImage || (look.progressColor == SKIN_NO_COLOR && look.backgroundLabel);
}

// Scales the distance from the minimum to the room the bar can move in. On a plain bar 202 pixels
// wide with a range of 0 to 100, position 25 gives 200 * 25 / 100 = 50. A reversed range works
// too: from 100 down to 0, position 75 gives 200 * -25 / -100 = 50.
int CColorSlider::FilledExtent(const Look& look, int W, int H) {
    if (look.minimum == look.maximum) return 0;
    const long long span = (long long)look.maximum - look.minimum, done = (long long)look.position - look.minimum;
    const long long length = (look.direction == 0 || look.direction == 2 ? W : H) - (PlainBar(look) ? 2 : look.thumbSize);
    return (int)(length * done / span);  // the multiplication first
}

void CColorSlider::DrawFilledPart(const Look& look, int W, int H) {
    const int part = FilledExtent(look, W, H);
    RECT face{0, 0, W, H};
    if (PlainBar(look)) {
        // Where a border is drawn the bar starts one pixel inside it. The "+ 1" and "- 1" below
        // match that: filling upwards on a height of 50 with 20 pixels to show gives rows 29 to
        // 48, exactly 20.
        RECT r = face;
        if (look.borderColor != SKIN_NO_COLOR && (!look.backImage || look.backColor == SKIN_NO_COLOR))
            InflateRect(&r, -1, -1);
        switch (look.direction) {
        case 0: r.right = part + 1; break;
        case 1: r.top = H - part - 1; break;
        case 2: r.left = W - part - 1; break;
        case 3: r.bottom = part + 1; break;
        // An unknown direction draws no filled part.
        default: return;
        }
        if (look.progressColor != SKIN_NO_COLOR)
            FillSolid(r, look.progressColor);
        else if (look.backColor != SKIN_NO_COLOR)
            CopyBackground(look.backgroundLabel, r);  // the filled part shows what lies behind
        return;
    }
    const int T = look.thumbSize;
    RECT filled = face, thumb = face;
    // Directions 0 and 3 place the thumb behind the end of the filled part. Directions 1 and 2 let
    // the filled part begin at the thumb's near edge and run on beneath it: with height 100, thumb
    // 20 and 40 pixels to show, the filled part covers 40 to 100 and the thumb 40 to 60.
    switch (look.direction) {
    case 0:
        filled.right = part;
        thumb = RECT{filled.right, 0, filled.right + T, H};
        break;
    case 1:
        filled.top = H - part - T;
        thumb = RECT{0, filled.top, W, filled.top + T};
        break;
    case 2:
        filled.left = W - part - T;
        thumb = RECT{filled.left, 0, filled.left + T, H};
        break;
    case 3:
        filled.bottom = part;
        thumb = RECT{0, filled.bottom, W, filled.bottom + T};
        break;
    default: return;
    }
    if (m_progressDC) {
        if (look.transparentColor != SKIN_NO_COLOR && look.backgroundLabel) {
            // The background goes under the picture in the progress buffer too.
            CopyBackground(look.backgroundLabel, face, m_progressDC->m_hDC);
        }
        // The picture is drawn at full face size and then copied in part, so moving the slider
        // uncovers more of it instead of stretching it.
        look.progressImage->Draw(m_progressDC->m_hDC, 0, 0, W, H);
        ::BitBlt(m_memDC->m_hDC, filled.left, filled.top, filled.right - filled.left, filled.bottom - filled.top,
                 m_progressDC->m_hDC, filled.left, filled.top, SRCCOPY);
    }
    if (T > 0) {
        // Disabled goes before pressed: a slider disabled in the middle of a drag shows its
        // disabled thumb.
        CSkinBitmap* image = look.disabled ? look.disabledThumbImage : m_dragging ? look.pressedThumbImage : look.thumbImage;
        if (image) image->Draw(m_memDC->m_hDC, thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top);
    }
}

// ---- the pen -------------------------------------------------------------------------------------------

void CColorSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    BOOL disabled;
    int holdCommand;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        disabled = m_look.disabled;
        holdCommand = m_look.holdCommand;
    }
    // A disabled slider does not wait for a hold: the first half of the test is enough and any tap
    // posts the hold command. On an enabled one a recognized hold posts it and starts no drag.
    if (holdCommand && (disabled || RecognizeHold(point))) {
        PostCommand(holdCommand);
        return;
    }
    if (disabled) return;
    // Has to be set before the call below, since OnMouseMove ignores the pen while no drag runs.
    m_dragging = TRUE;
    OnMouseMove(nFlags, point);  // the slider jumps to the pen
    CapturePen();
}

// Turns the pen's place into a position, counting from the end where the filled part starts. It
// stores the position itself instead of through StorePos, so each move repaints and posts.
void CColorSlider::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) {
        if (m_hWnd && !GetHost()) Default();
        return;
    }
    int command;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_look.disabled) return;
        const RECT face = FaceRect();
        const int W = face.right - face.left, H = face.bottom - face.top;
        const BYTE dir = m_look.direction;
        const bool vertical = dir == 1 || dir == 3;
        const long long range = (long long)m_look.maximum - m_look.minimum;
        long long position = m_look.minimum;
        if (!m_look.backImage) {
            int t = dir == 0 ? point.x : dir == 2 ? W - point.x : dir == 1 ? H - point.y : point.y;
            int span = (vertical ? H : W) - 2;
            // Rounded to the nearest step; a face too small to move gives the minimum.
            if (t - 1 >= 0 && span > 0) {
                // One decimal digit is kept, 5 is added and the digit is cut off. With a width of
                // 102 and a range of 0 to 10, x = 37 gives 3.6, then 41, then 4; x = 35 gives 3.4,
                // then 39, then 3.
                long long q = (long long)((double)(range * (t - 1)) / span * 10 + 5);
                position = m_look.minimum + q / 10;
            }
        } else {
            // Half the thumb is taken off so that the thumb's centre follows the pen. With width
            // 120, thumb 20 and a range of 0 to 100, x = 70 gives 60, and the thumb is drawn from
            // 60 to 80.
            const int T = m_look.thumbSize, half = (int)(T * 0.5 + 0.5);
            int t = dir == 0 ? point.x - half : dir == 2 ? W - half - point.x : dir == 1 ? H - half - point.y : point.y - half;
            int span = (vertical ? H : W) - T;
            if (t >= 0 && span > 0) position = m_look.minimum + range * t / span;
        }
        // The pen is captured during a drag and can leave the face, so the result may lie beyond
        // the range until it is clamped.
        m_look.position = (int)std::clamp<long long>(position, std::min(m_look.minimum, m_look.maximum),
                                                     std::max(m_look.minimum, m_look.maximum));
        m_imageValid = FALSE;
        command = m_look.command ? m_look.command : ControlId();
    }
    RequestRedraw();
    PostCommand(command);  // at every move, also when the position stayed
}

// Posts nothing, as the last move already did. The repaint is needed because the pressed thumb has
// to give way to the normal one.
void CColorSlider::OnLButtonUp(UINT, CPoint) {
    if (m_dragging) {
        ReleasePen();
        m_dragging = FALSE;
        m_imageValid = FALSE;
        RequestRedraw();
    }
    if (m_hWnd && !GetHost()) Default();
}

void CColorSlider::OnLButtonDblClk(UINT, CPoint) {
    int holdCommand;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_look.disabled) return;
        holdCommand = m_look.holdCommand;
    }
    if (holdCommand) PostCommand(holdCommand);
}

BOOL CColorSlider::OnHostPen(UINT message, UINT flags, CPoint point) {
    return HandleHostPen(this, message, flags, point);
}
