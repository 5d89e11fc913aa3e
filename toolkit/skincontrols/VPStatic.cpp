// VPStatic.cpp: buffers, painting, word wrap, triangles and the host side of
// the skin controls' base.
#include "skincontrols/VPStatic.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "skincontrols/SkinHostWnd.h"
#include "text/SplitString.h"
#include "user/WinInput.h"

// Keeps a picture of a skin control that is rendered when needed and copied to the screen until
// something invalidates it. A control is either windowless, with a host that calls Paint and
// passes on the pen, or a child window that draws itself in OnPaint. The pixels live in m_bitmap;
// the memory DC around it is made on demand and stays only while m_keepDC is set. m_imageValid
// says whether the pixels are current, and m_rendering keeps one render from starting another.
// m_lock guards the position, the host and the rectangles set through SetRectValue.
IMPLEMENT_DYNAMIC(CVPStatic, CStatic)

CVPStatic::CVPStatic() = default;

CVPStatic::~CVPStatic() { FreeBuffers(); }

// Null empties the position. Unlike SetRectValue this neither invalidates the image nor asks for a
// redraw.
void CVPStatic::SetRect(const RECT* rect) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (rect)
        m_positionRect = *rect;
    else
        SetRectEmpty(&m_positionRect);
}

void CVPStatic::SetHost(CWnd* host) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_host = host;
}

void CVPStatic::GetRect(RECT* out) const {
    if (!out) return;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    *out = m_positionRect;
}

CWnd* CVPStatic::GetHost() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_host;
}

// ---- buffers ---------------------------------------------------------------------------

void CVPStatic::DeleteMemoryDC() {
    if (!m_memDC) return;
    // The DC's first bitmap goes back in before the DC is deleted, which leaves m_bitmap free to
    // be selected into the next DC or deleted.
    if (m_oldBitmap) m_memDC->SelectObject(m_oldBitmap);
    m_oldBitmap = nullptr;
    delete m_memDC;  // deletes the DC it made
    m_memDC = nullptr;
}

// Needs m_bitmap to exist. A null reference gives a DC compatible with the screen.
void CVPStatic::MakeMemoryDC(HDC reference) {
    m_memDC = new CDC;
    m_memDC->Attach(::CreateCompatibleDC(reference));
    m_oldBitmap = ::SelectObject(m_memDC->m_hDC, m_bitmap->m_hObject);
}

void CVPStatic::FreeBuffers() {
    DeleteMemoryDC();
    m_imageDCMade = FALSE;
    delete m_bitmap;
    m_bitmap = nullptr;
    m_bufferSize = SIZE{0, 0};
}

// With a target the control is windowless and its size comes from its position; with null it is a
// child window and its client area counts.
void CVPStatic::CreateBuffers(HDC target) {
    RECT size;
    if (target) {
        GetRect(&size);
    } else {
        // This return comes before FreeBuffers, so buffers that exist already stay.
        if (!m_hWnd || !::IsWindow(m_hWnd)) return;
        ::GetClientRect(m_hWnd, &size);
        m_keepDC = TRUE;  // a child-window control keeps its memory DC
    }
    FreeBuffers();
    int w = size.right - size.left, h = size.bottom - size.top;
    // An empty control ends up without a bitmap, which Paint and AcquireImageDC take as nothing to
    // show.
    if (w <= 0 || h <= 0) return;
    HDC ref = target ? target : ::GetDC(m_hWnd);
    HBITMAP bmp = CreateCompatibleBitmap(ref, w, h);
    if (bmp) {
        m_bitmap = new CBitmap;
        m_bitmap->Attach(bmp);
        m_bufferSize = SIZE{w, h};
        // A windowless control gets only the bitmap here; Paint or AcquireImageDC makes its DC
        // when one is needed.
        if (m_keepDC) MakeMemoryDC(ref);
    }
    if (!target) ::ReleaseDC(m_hWnd, ref);
}

// The target is in host coordinates, as is the clip; a null clip copies the whole image.
void CVPStatic::Paint(HDC target, const RECT* clip) {
    if (!m_bitmap) CreateBuffers(target);
    if (!m_bitmap) return;
    if (!m_memDC) {
        HDC ref = target ? target : (m_hWnd ? ::GetDC(m_hWnd) : nullptr);
        MakeMemoryDC(ref);
        if (!target && ref) ::ReleaseDC(m_hWnd, ref);
    }
    if (!m_imageValid && !m_rendering) Render();
    // Tested again after Render, since a render that could not begin leaves the image invalid and
    // then nothing may be copied.
    if (m_imageValid && m_bitmap && !m_rendering) {
        RECT pos;
        GetRect(&pos);
        // For a control 100 wide at x = 40 and a clip from 100 to 200, the part is 100 to 140,
        // read from x = 60 of the image.
        RECT part{pos.left, pos.top, pos.left + m_bufferSize.cx, pos.top + m_bufferSize.cy};
        if (!clip || IntersectRect(&part, &part, clip))
            ::BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, m_memDC->m_hDC,
                     part.left - pos.left, part.top - pos.top, SRCCOPY);
    }
    // Only the DC goes; the pixels stay in m_bitmap, so the next paint of a valid image needs no
    // new render.
    if (!m_keepDC) DeleteMemoryDC();
}

void CVPStatic::OnPaint() {
    // Painting begins first, so that the update region is validated even when
    // there is nothing to copy (a control that cannot render yet).
    CPaintDC dc(this);
    if (!m_imageValid && !m_rendering) Render();
    if (!m_imageValid || !m_memDC || m_rendering) return;
    const RECT& p = dc.m_ps.rcPaint;
    // The update rectangle is in client coordinates; taking off the face's corner gives the place
    // in the image.
    RECT face = FaceRect();
    ::BitBlt(dc.m_hDC, p.left, p.top, p.right - p.left, p.bottom - p.top, m_memDC->m_hDC, p.left - face.left,
             p.top - face.top, SRCCOPY);
}

// Lends the image to another control, rendering it first if it is stale. Null means there is no
// bitmap. Each call is paired with ReleaseImageDC, as CopyBackground does.
HDC CVPStatic::AcquireImageDC() {
    if (!m_bitmap) {
        CWnd* host = GetHost();
        if (host && host->m_hWnd) {
            HDC ref = ::GetDC(host->m_hWnd);
            CreateBuffers(ref);
            ::ReleaseDC(host->m_hWnd, ref);
        } else {
            CreateBuffers(nullptr);
        }
    }
    if (!m_bitmap) return nullptr;
    if (!m_memDC) {
        MakeMemoryDC(nullptr);
        // Only a DC made here is marked, so ReleaseImageDC leaves alone one that Paint is using or
        // that is kept.
        m_imageDCMade = TRUE;
    }
    if (!m_imageValid && !m_rendering) Render();
    return m_memDC ? m_memDC->m_hDC : nullptr;
}

void CVPStatic::ReleaseImageDC() {
    if (!m_imageDCMade) return;
    m_imageDCMade = FALSE;
    if (!m_keepDC) DeleteMemoryDC();
}

// ---- rendering helpers -------------------------------------------------------------------

RECT CVPStatic::FaceRect() const {
    RECT r;
    GetRect(&r);
    // An empty position is the case of a child window, whose client area is used instead.
    // Otherwise the position is moved to the origin: (40, 100, 140, 120) becomes (0, 0, 100, 20).
    if (IsRectEmpty(&r)) {
        if (m_hWnd && ::IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &r);
        return r;
    }
    OffsetRect(&r, -r.left, -r.top);
    return r;
}

BOOL CVPStatic::BeginRender() {
    // Set before the drawing rather than after it, so that a setter called meanwhile can clear it
    // again and bring about another render. After a TRUE result m_rendering is still set, and
    // until it is cleared Paint and OnPaint copy nothing.
    m_imageValid = TRUE;
    m_rendering = TRUE;
    m_clientRect = FaceRect();
    if (!m_memDC) CreateBuffers(nullptr);
    if (!m_memDC) {
        m_imageValid = FALSE;  // tried again at the next paint
        m_rendering = FALSE;
        return FALSE;
    }
    return TRUE;
}

void CVPStatic::FillSolid(const RECT& r, COLORREF colour) {
    // This value stands for no fill at all: what is already in the image shows through.
    if (colour == SKIN_NO_COLOR) return;
    HBRUSH b = ::CreateSolidBrush(colour);
    ::FillRect(m_memDC->m_hDC, &r, b);
    ::DeleteObject(b);
}

void CVPStatic::Frame(const RECT& r, COLORREF colour) {
    if (colour == SKIN_NO_COLOR) return;
    HBRUSH b = ::CreateSolidBrush(colour);
    ::FrameRect(m_memDC->m_hDC, &r, b);
    ::DeleteObject(b);
}

// Fills r, in this control's coordinates, with what lies behind it. Adding the position gives the
// source point: for a control at (40, 100), the corner (5, 5) is read from (45, 105).
void CVPStatic::CopyBackground(CVPStatic* backgroundLabel, const RECT& r, HDC into) {
    if (!into) into = m_memDC ? m_memDC->m_hDC : nullptr;
    // A background label has nothing behind it to copy, and must not borrow its own image while
    // rendering.
    if (!backgroundLabel || !into || backgroundLabel == this) return;
    RECT pos;
    GetRect(&pos);
    const int w = r.right - r.left, h = r.bottom - r.top;
    CSkinHostWnd* host = GetSkinHost();
    // A child window over a host's screen (the wait window's box over the
    // frame) takes the host's composed back buffer as well.
    if (!host) host = backgroundLabel->GetSkinHost();
    // The back buffer already holds all that was composed behind this control, other controls
    // included, because the host paints back to front. The label's own image would show the bare
    // background only.
    if (host && backgroundLabel == host->GetBackgroundLabel()) {
        if (host->m_backDC)
            ::BitBlt(into, r.left, r.top, w, h, host->m_backDC->m_hDC, pos.left + r.left, pos.top + r.top, SRCCOPY);
        return;
    }
    // Any other label is read from its own image, which this call may have to render first.
    HDC src = backgroundLabel->AcquireImageDC();
    if (src) ::BitBlt(into, r.left, r.top, w, h, src, pos.left + r.left, pos.top + r.top, SRCCOPY);
    backgroundLabel->ReleaseImageDC();
}

// Direction 1 points right, 2 left, 3 up and 4 down; any other value draws nothing.
void CVPStatic::DrawTriangle(COLORREF colour, const RECT* rect, int direction) {
    if (!rect || !m_memDC) return;
    const RECT& r = *rect;
    int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    POINT p[3];
    switch (direction) {
    case 1: p[0] = {r.left, r.top}, p[1] = {r.right, my}, p[2] = {r.left, r.bottom}; break;
    case 2: p[0] = {r.right, r.top}, p[1] = {r.left, my}, p[2] = {r.right, r.bottom}; break;
    case 3: p[0] = {mx, r.top}, p[1] = {r.left, r.bottom}, p[2] = {r.right, r.bottom}; break;
    case 4: p[0] = {mx, r.bottom}, p[1] = {r.left, r.top}, p[2] = {r.right, r.top}; break;
    default: return;
    }
    FillPolygon(p, 3, colour);
}

void CVPStatic::FillPolygon(const POINT* points, int count, COLORREF colour) {
    HDC dc = m_memDC->m_hDC;
    // The pen has the brush's colour, so the outline belongs to the filled shape. Both are
    // selected out again before they are deleted, as GDI requires.
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Polygon(dc, points, count);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

void CVPStatic::WrapText(CStringArray& lines, const CString& text, int width) { WrapLines(lines, text, width, false); }

// Splits the text at its newlines, then cuts each line that is too wide into pieces, preferably at
// a break. When no break fits, wholeWords lets the word run over the width; otherwise it is cut,
// with an ellipsis in the player's style if there is room for one.
void CVPStatic::WrapLines(CStringArray& lines, const CString& text, int width, bool wholeWords) {
    lines.RemoveAll();
    // Without a DC no text can be measured, and the list stays empty.
    if (!m_memDC) return;
    CDC* dc = m_memDC;
    const bool player = m_wrapStyle == SkinWrapPlayer;
    // The player keeps three characters on a line it breaks; the editor breaks at any blank.
    const int firstBreak = player ? 3 : 1;
    auto isBreak = [player](TCHAR c) { return c == u' ' || (player && (c == u'-' || c == u'/')); };
    SplitString(text, u'\n', lines, TRUE);
    const int minWidth = dc->GetTextExtent(u"W", 1).cx;
    std::vector<int> right;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CString line = CString(lines[i]).Trim();
        lines[i] = line;
        // A width of no more than one W is too narrow to wrap for, so the line stays whole.
        if (line.IsEmpty() || width <= minWidth) continue;
        // The advances add up, so one measurement of the line serves every
        // cut of it (a long name without blanks is cut into many lines).
        const int length = line.GetLength();
        // right[i] is the width of the line up to and including character i.
        right.assign(size_t(length), 0);
        SIZE size{};
        ::GetTextExtentExPoint(dc->m_hDC, line, length, 0, nullptr, right.data(), &size);
        auto fitsIn = [&](int start, int end, int room) {
            // The width of a piece is the difference of two sums: at 6 pixels a character,
            // characters 2 to 4 take 30 - 12 = 18.
            return (end > 0 ? right[end - 1] : 0) - (start > 0 ? right[start - 1] : 0) <= room;
        };
        auto fits = [&](int start, int end) { return fitsIn(start, end, width); };
        // The most characters from start on that fit (advances are not negative).
        auto most = [&](int start) {
            int low = 0, high = length - start;
            while (low < high) {
                // Rounded up, so that low = middle always advances: from 4 and 5 the middle is 5,
                // where rounding down would give 4 for ever.
                int middle = (low + high + 1) / 2;
                if (fits(start, start + middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            return low;
        };
        // Each pass cuts one line off the front of [start, length), which is trimmed.
        for (int start = 0; start < length && !fits(start, length);) {
            const int room = most(start);
            int end = -1, next = -1;
            // Searches backwards from the first character that no longer fits, because a blank
            // there takes no room. In "abc def" with room for three, b = 3 is the blank: the line
            // is "abc" and the next starts at 4.
            for (int b = std::min(length - 1, start + room); b >= start + firstBreak; --b) {
                TCHAR c = line[b];
                if (!isBreak(c)) continue;
                // A blank is dropped at the cut, while a hyphen or slash stays at the end of its
                // line and must fit there too.
                int candidate = c == u' ' ? b : b + 1;
                if (fits(start, candidate)) {
                    end = candidate;
                    next = b + 1;
                    break;
                }
            }
            if (end < 0 && wholeWords) {
                // The word up to the next break, or the rest, stays whole.
                for (int b = start + std::max(room, firstBreak); b < length && end < 0; ++b)
                    if (isBreak(line[b])) {
                        end = line[b] == u' ' ? b : b + 1;
                        next = b + 1;
                    }
                // No break follows, so the rest stays as one line, wider than asked for.
                if (end < 0) break;
            }
            CString mark;
            if (end < 0 && player) {
                // A word cut where it has no break ends in an ellipsis, so
                // that its first part is never taken for the whole word.
                const int ellipsis = dc->GetTextExtent(u"\u2026", 1).cx;
                // Shortened until the piece and the ellipsis fit the width together.
                int keep = room;
                while (keep >= 2 && !fitsIn(start, start + keep, width - ellipsis)) --keep;
                if (keep >= 2) {  // else too narrow for the mark: two characters, as before
                    end = next = start + keep;
                    // Only a word split in two is marked; a cut at a blank cuts no word.
                    if (!iswspace(line[end - 1]) && !iswspace(line[end])) mark = u"\u2026";
                }
            }
            // At least two characters go on a line even if they do not fit, so every pass moves
            // forward.
            if (end < 0) end = next = start + (room > 2 ? room : 2);
            lines[i] = line.Mid(start, end - start) + mark;
            while (next < length && iswspace(line[next])) ++next;
            if (next >= length) break;
            // The rest gets its own entry, which the next pass cuts or leaves as the last piece.
            // As i moves along with it, the outer loop goes on with the next line of the text.
            lines.InsertAt(++i, line.Mid(next));
            start = next;
        }
    }
    // Done after the wrapping, so an underscore is never a break: "my_song" is measured as one
    // word and shown as "my song".
    if (m_wrapStyle != SkinWrapEditorLabel)
        for (int i = 0; i < lines.GetSize(); ++i) lines[i].Replace(u'_', u' ');
}

// ---- setters -------------------------------------------------------------------------------

void CVPStatic::SetRectValue(RECT& member, const RECT* value) {
    RECT v{0, 0, 0, 0};
    // Null stands for the empty rectangle.
    if (value) v = *value;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // An unchanged value costs neither a render nor a redraw.
        if (EqualRect(&member, &v)) return;
        member = v;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// Only marks the screen area for painting; m_imageValid is left as it is, so a caller whose pixels
// change clears it first, as SetRectValue does.
void CVPStatic::RequestRedraw() {
    CWnd* host;
    RECT pos;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Both are copied under the lock and used after it is released, so it is not held during
        // the window calls.
        host = m_host;
        pos = m_positionRect;
    }
    if (host) {
        if (host->m_hWnd) ::InvalidateRect(host->m_hWnd, &pos, FALSE);
    } else if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

// ---- pen and commands ------------------------------------------------------------------------

CSkinHostWnd* CVPStatic::GetSkinHost() const { return DYNAMIC_DOWNCAST(CSkinHostWnd, GetHost()); }

// The reverse of the host's conversion: (10, 30) in a control at (40, 100) is (50, 130) in the
// host. A child window's point stays as it is.
CPoint CVPStatic::HostPoint(CPoint point) const {
    if (!GetHost()) return point;
    RECT pos;
    GetRect(&pos);
    return CPoint(point.x + pos.left, point.y + pos.top);
}

// Null when there is neither a host window nor a window of its own; PostCommand and SendCommand
// then do nothing.
HWND CVPStatic::CommandTarget() const {
    if (CWnd* host = GetHost()) return host->m_hWnd;
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

int CVPStatic::ControlId() const { return m_hWnd ? ::GetDlgCtrlID(m_hWnd) : 0; }

void CVPStatic::PostCommand(int command) const {
    // A windowless control passes a null handle as the sender. The command is only queued here,
    // while SendCommand waits until the target has handled it.
    if (HWND target = CommandTarget()) ::PostMessage(target, WM_COMMAND, (WPARAM)(UINT)command, (LPARAM)m_hWnd);
}

void CVPStatic::SendCommand(int command) const {
    if (HWND target = CommandTarget()) ::SendMessage(target, WM_COMMAND, (WPARAM)(UINT)command, (LPARAM)m_hWnd);
}

BOOL CVPStatic::RecognizeHold(CPoint point) const {
    CWnd* host = GetHost();
    HWND on = host ? host->m_hWnd : m_hWnd;
    if (!on) return FALSE;
    // The gesture is watched on the host's window when there is one, so the point must be in that
    // window's coordinates.
    SHRGINFO info{sizeof(SHRGINFO), on, HostPoint(point), SHRG_RETURNCMD};
    return ::SHRecognizeGesture(&info) == GN_CONTEXTMENU;
}

// With a skin host, the host records this control as the holder; without any host the control's
// own window captures the pen. Under a host of another class nothing happens.
void CVPStatic::CapturePen() {
    if (CSkinHostWnd* host = GetSkinHost())
        host->SetCaptureControl(this);
    else if (!GetHost() && m_hWnd)
        ::SetCapture(m_hWnd);
}

void CVPStatic::ReleasePen() {
    // Only a child window's own capture is given back here; a skin host lets go by itself at the
    // pen up or double tap.
    if (!GetHost() && m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

// A static control without SS_NOTIFY reports itself as transparent to the pen; this answer makes
// the pen messages reach it.
LRESULT CVPStatic::OnNcHitTest(WPARAM, LPARAM) { return HTCLIENT; }

int CVPStatic::Dpi() const {
    CSkinHostWnd* host = GetSkinHost();
    // A child window has no host to ask, so it takes the resolution from the main window if that
    // is a skin host. Failing both, the screen is asked.
    if (!host && !GetHost()) host = CSkinHostWnd::GetMain();
    if (host && host->m_dpi) return host->m_dpi;
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// FALSE means not taken: at pen up DispatchPenUp hands it on, and the host may treat it as a
// gesture.
BOOL CVPStatic::OnHostPen(UINT, UINT, CPoint) { return FALSE; }

// FALSE lets the host ask the next control; if none answers TRUE, it stops the timer.
BOOL CVPStatic::OnHostTimer(UINT) { return FALSE; }
