// ColorStatic.cpp: the skin label: setup, setters, paging and its pen.
#include "skincontrols/ColorStatic.h"

#include <algorithm>
#include <optional>

#include "skincontrols/FittedFont.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/SkinHostWnd.h"
#include "skin/SkinBitmap.h"

// Draws a text over a colour, a picture or the background label's image, and shows a text too long
// for its area page by page. Setters change m_look under m_lock and ask for a repaint. Render
// copies that state, wraps the text, works out which lines fit and writes the result back: lines
// shown, line height, whether there is more to scroll. ScrollStep needs those values to advance,
// so paging starts after a first drawing. m_pageVersion ties the two together: a Render overtaken
// by a page change drops its paging results. A tap posts the label's command.
IMPLEMENT_DYNAMIC(CColorStatic, CVPStatic)

BEGIN_MESSAGE_MAP(CColorStatic, CVPStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

CColorStatic::CColorStatic() { Setup((COLORREF)-1, (COLORREF)-1, (COLORREF)-1, nullptr, nullptr, nullptr, TRUE); }

CColorStatic::~CColorStatic() { FreeBuffers(); }

// Starts over with the first page and with scrolling off; Render switches scrolling on again if
// the text does not fit. Picture, text, rectangles and command stay. The font and the background
// label are plain pointers that must live as long as they are set.
void CColorStatic::Setup(COLORREF text, COLORREF back, COLORREF border, CFont* font, CColorStatic* backgroundLabel,
                         const RECT* rect, BOOL redraw) {
    SetRect(rect);
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.textColor = text == (COLORREF)-1 ? GetSysColor(COLOR_SCROLLBAR) : text;
        m_look.borderColor = border;
        // With a background label the -1 is kept, so that Render can copy the label's image;
        // without one the window colour takes its place.
        m_look.backColor = back == (COLORREF)-1 && !backgroundLabel ? GetSysColor(COLOR_WINDOW) : back;
        m_firstLine = 0;
        m_look.font = font;
        m_scrolling = FALSE;
        m_look.backgroundLabel = backgroundLabel;
        ++m_pageVersion;
    }
    FreeBuffers();
    m_imageValid = FALSE;
    if (m_hWnd && ::IsWindow(m_hWnd) && redraw) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- text and paging ------------------------------------------------------------------------

void CColorStatic::SetText(LPCTSTR text, BOOL redraw) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // A null text counts as empty, and the same text again neither restarts the paging nor
        // repaints.
        if (m_look.text == (text ? text : u"")) return;
        m_look.text = text;
        m_scrolling = FALSE;
        ++m_pageVersion;
        // Without redraw the finished image and the current first line stay; the new text shows
        // once something else invalidates the image. Scrolling is already off, so ScrollStep
        // leaves the page alone until then.
        if (!redraw) return;
        m_imageValid = FALSE;
        m_firstLine = 0;
    }
    RequestRedraw();
}

CString CColorStatic::GetText() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.text;
}

// Goes back to the first page but leaves the scrolling flag, so the next ScrollStep carries on
// from there.
void CColorStatic::RestartScroll() {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_firstLine = 0;
        ++m_pageVersion;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorStatic::ScrollStep() {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The flag is set in Render together with the line height, which is at least 1, so the
        // division below has a valid divisor once this test is passed.
        if (!m_scrolling) return;
        // A scroll height in pixels is turned into whole lines, at least one: with lines of 14
        // pixels, 30 gives 2 lines and 10 gives 1. Without a scroll height the step is a full
        // page.
        const int step = m_scrollLineHeight > 0 ? std::max(1, m_scrollLineHeight / m_lineHeight) : m_linesShown;
        // After the last page (the wrap-around value) the first page follows.
        m_firstLine = m_firstLine < 0 ? 0 : (short)(m_firstLine + step);
        ++m_pageVersion;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorStatic::SetScrollLineHeight(int pixels) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_scrollLineHeight = pixels;
}

int CColorStatic::GetScrollLineHeight() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_scrollLineHeight;
}

void CColorStatic::SetEndEllipsis(BOOL on) { SetValue(m_look.endEllipsis, on); }

BOOL CColorStatic::IsScrolling() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_scrolling;
}

// Negative while the last page stands: Render then stores the wrap-around value here instead of a
// line number.
int CColorStatic::GetFirstLine() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_firstLine;
}

int CColorStatic::GetLinesShown() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_linesShown;
}

int CColorStatic::GetCommand() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.command;
}

// ---- setters --------------------------------------------------------------------------------

void CColorStatic::SetTextColor(COLORREF colour) { SetValue(m_look.textColor, colour); }

// Applies the same rule as Setup, so a later -1 means the window colour for a label without a
// background label.
void CColorStatic::SetBackColor(COLORREF colour) {
    COLORREF value = colour;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (colour == (COLORREF)-1 && !m_look.backgroundLabel) value = GetSysColor(COLOR_WINDOW);
    }
    SetValue(m_look.backColor, value);
}

void CColorStatic::SetTransparentColor(COLORREF colour) { SetValue(m_look.transparentColor, colour); }
void CColorStatic::SetFont(CFont* font) { SetValue(m_look.font, font); }
void CColorStatic::SetVCenter(BOOL center) { SetValue(m_look.vCenter, center); }

// Render takes 1 as centred, 2 as right and other values as left.
void CColorStatic::SetTextAlign(BYTE align) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.alignment = align;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorStatic::SetTextRect(const RECT* rect) { SetRectValue(m_look.textRect, rect); }
void CColorStatic::SetImageRect(const RECT* rect) { SetRectValue(m_look.imageRect, rect); }

// The picture is looked up with the key colour of this moment, so SetTransparentColor has to come
// first; setting it later does not look the picture up again.
void CColorStatic::SetImage(LPCTSTR imageName, BOOL redraw) {
    COLORREF key;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        key = m_look.transparentColor;
    }
    SetImageBitmap(CSkinApp::FindSkinImage(imageName, key), redraw);
}

// Keeps the pointer without owning it; null removes the picture. With redraw off the finished
// image stays valid and the change waits for another repaint.
void CColorStatic::SetImageBitmap(CSkinBitmap* image, BOOL redraw) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.image = image;
        if (!redraw) return;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorStatic::ClearImage() {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.image = nullptr;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// Confines background, border and taps to the image rectangle, and makes the text rectangle
// relative to it. It asks for no repaint.
void CColorStatic::SetBoxMode() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_look.boxMode = TRUE;
}

void CColorStatic::SetCommand(int command) { StoreValue(m_look.command, command); }

// ---- drawing ------------------------------------------------------------------------------------

void CColorStatic::Render() {
    if (!BeginRender()) return;
    const RECT face = m_clientRect;
    Look look;
    short firstLine, wrapMarker, wrapStart;
    unsigned version;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Stored in the member and not just in the copy, because OnLButtonDown tests box taps
        // against the same rectangle.
        if (IsRectEmpty(&m_look.imageRect)) m_look.imageRect = face;
        look = m_look;
        firstLine = m_firstLine;
        wrapMarker = m_wrapMarker;
        wrapStart = m_wrapStart;
        // Remembered to find out at the end whether the page was changed while this drawing ran
        // without the lock.
        version = m_pageVersion;
    }
    CDC* dc = m_memDC;

    // Background.
    CSkinHostWnd* host = GetSkinHost();
    // The label's image is used when the own colour is none or a picture is set. Otherwise box
    // mode paints just its box, and a plain label fills its whole face.
    if ((look.backColor == SKIN_NO_COLOR || look.image) && look.backgroundLabel) {
        // A picture over the whole face without key colour hides what lies behind.
        bool covered = look.image && EqualRect(&look.imageRect, &face) && look.transparentColor == SKIN_NO_COLOR;
        if (!covered) CopyBackground(look.backgroundLabel, face);
    } else if (look.boxMode) {
        // A label without a host of its own asks the background label for one. What lies around
        // the box is copied only if that label is also the host's background.
        CSkinHostWnd* backHost = host ? host : (look.backgroundLabel ? look.backgroundLabel->GetSkinHost() : nullptr);
        if (backHost && look.backgroundLabel == backHost->GetBackgroundLabel()) CopyBackground(look.backgroundLabel, face);
        FillSolid(look.imageRect, look.backColor);
        Frame(look.imageRect, look.borderColor);
    } else {
        FillSolid(face, look.backColor);
        Frame(face, look.borderColor);
    }
    const RECT& ir = look.imageRect;
    if (look.image) look.image->Draw(dc->m_hDC, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top);

    HGDIOBJ oldFont = look.font ? ::SelectObject(dc->m_hDC, look.font->m_hObject) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(look.textColor);

    RECT area;
    if (!IsRectEmpty(&look.textRect)) {
        area = look.textRect;
        // In box mode the text rectangle counts from the box's corner: with a box at (10, 5), a
        // text corner of (2, 1) lands at (12, 6).
        if (look.boxMode) OffsetRect(&area, ir.left, ir.top);
    } else if (look.boxMode) {
        area = ir;
        InflateRect(&area, -1, -1);
    } else {
        area = face;
        InflateRect(&area, -3, -1);
    }
    // A line taller than the text area shows in a smaller size of the font, never cut.
    std::optional<CFittedFont> fit(std::in_place, dc, u" ", int(area.bottom - area.top));
    CStringArray lines;
    WrapText(lines, look.text, area.right - area.left);
    const int count = lines.GetSize();
    const int lineHeight = dc->GetTextExtent(u" ", 1).cy;
    const int areaHeight = area.bottom - area.top;
    SetDrawnTextFit(count > 0 && !lines[0].IsEmpty() ? lineHeight : 0, areaHeight);

    // The first line of the page: the last page again while the wrap-around
    // value stands, else 0 for a value outside the lines.
    int start = firstLine;
    // The marker must still match, and the remembered line must still exist, as the text may have
    // become shorter. This lets repaints between two scroll steps show the last page again instead
    // of jumping to the first.
    bool wrapped = firstLine < 0 && firstLine == wrapMarker && wrapStart < count;
    if (wrapped)
        start = wrapStart;
    else if (start < 0 || start >= count)
        start = firstLine = 0;

    CString page;
    int shown = 0, used = 0, next = start;
    // At least one line is shown even in an area lower than a line; without that the paging could
    // never advance. An area of 44 pixels with lines of 14 takes 3 lines, as a fourth would need
    // 56.
    while (next < count && (shown == 0 || (shown + 1) * lineHeight <= areaHeight)) {
        if (shown) page += u'\n';
        page += lines[next++];
        ++shown;
        used += lineHeight;
    }
    if (look.endEllipsis && next < count) {
        // The page's last line takes the rest of the text, cut with "..." to
        // its width (a line never shows more characters than it has pixels).
        const int lineStart = page.ReverseFind(u'\n') + 1;
        const int width = area.right - area.left;
        CString last = lines[next - 1];
        for (int i = next; i < count && last.GetLength() < width; ++i) {
            // After "-" or "/" the wrap broke the line without dropping a blank, so "well-" and
            // "known" join again as "well-known".
            const TCHAR end = last.IsEmpty() ? 0 : last[last.GetLength() - 1];
            if (end != u'-' && end != u'/') last += u' ';  // the blank the wrap dropped
            last += lines[i];
        }
        // Binary search for the longest beginning that still fits with the ellipsis: "fits"
        // characters are taken to fit, "over" characters are too many. With 10 characters of which
        // 6 fit, it tries 5, 8, 6 and 7 and ends at 6, with far fewer measurements than going
        // character by character.
        int fits = 0, over = std::min(last.GetLength(), width) + 1;
        while (over - fits > 1) {
            const int mid = (fits + over) / 2;
            if (dc->GetTextExtent(last.Left(mid) + u"\u2026").cx <= width)
                fits = mid;
            else
                over = mid;
        }
        last = last.Left(fits);
        last.TrimRight();
        // Never half of a doubled "&", which would mark the ellipsis.
        int amps = 0;
        while (amps < last.GetLength() && last[last.GetLength() - 1 - amps] == u'&') ++amps;
        // An odd count means that the cut went through a pair: "R&&B" cut after "R&" loses the
        // single "&" and becomes "R" with the ellipsis.
        if (amps % 2) last = last.Left(last.GetLength() - 1);
        page = page.Left(lineStart) + last + u"\u2026";
    }
    if (start > 0) {
        // Later pages keep the height of a full page.
        while (used + lineHeight < areaHeight) {
            page += u'\n';
            ++shown;
            used += lineHeight;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (version == m_pageVersion) {  // no setter moved the page meanwhile
            m_linesShown = (short)shown;
            m_lineHeight = (short)std::max(1, lineHeight);
            // Render only ever switches this on. It stays on for the last page, where no lines are
            // left over, until SetText or Setup clears it.
            if (next < count) m_scrolling = TRUE;
            m_firstLine = firstLine;
            // Example: 7 lines in an area for 3 give pages starting at 0, 3 and 6. The last one is
            // padded to 3 lines, 6 + 3 reaches 7, and -3 is stored as first line and marker with 6
            // as the page to repeat. The next ScrollStep sees the negative value and returns to 0.
            if (m_scrolling && start + shown >= count) {
                m_firstLine = m_wrapMarker = (short)-shown;
                m_wrapStart = (short)start;
            }
        }
    }
    // Half of the unused height goes above the text: 28 used pixels in an area of 44 move it down
    // by 8.
    if (look.vCenter) area.top += (areaHeight - used) / 2;
    // "&&" shows one "&": the texts of labels come with their ampersands doubled.
    UINT format = DT_WORDBREAK | (look.alignment == 1 ? DT_CENTER : look.alignment == 2 ? DT_RIGHT : DT_LEFT);
    dc->DrawText(page, &area, format);
    // The fitted font has to end before the old font is selected back, in the reverse order of
    // their set-up.
    fit.reset();
    if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
    EndRender();
}

// ---- the pen ------------------------------------------------------------------------------------

void CColorStatic::OnLButtonDown(UINT, CPoint point) {
    int command;
    BOOL boxMode;
    RECT imageRect;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        command = m_look.command;
        boxMode = m_look.boxMode;
        imageRect = m_look.imageRect;
    }
    if (CSkinHostWnd* host = GetSkinHost()) {
        if (RecognizeHold(point)) {
            // The menu belongs to the host, so the point is converted from label to host
            // coordinates.
            host->ShowFrameMenu(HostPoint(point));
            return;
        }
        if (command) PostCommand(command);
        return;
    }
    if (!command) return;
    if (boxMode && !PtInRect(&imageRect, point)) return;
    PostCommand(command);
}

BOOL CColorStatic::OnHostPen(UINT message, UINT flags, CPoint point) {
    switch (message) {
    // Pen down counts as handled even without a command, because the hold for the frame's menu is
    // recognized there.
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return TRUE;
    case WM_LBUTTONUP: return GetCommand() != 0;  // without a command the host runs its gestures
    default: return FALSE;
    }
}

LRESULT CColorStatic::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
    // With a command the label claims the point so that the pen messages reach its window; without
    // one the default answer stands.
    return GetCommand() ? HTCLIENT : Default();
}
