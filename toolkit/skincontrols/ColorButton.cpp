// ColorButton.cpp: the skin button: setup, pictures, drawing with its 19
// symbols, and the pen.
#include "skincontrols/ColorButton.h"

#include <algorithm>
#include <cmath>

#include "skincontrols/ColorStatic.h"
#include "skincontrols/SkinApp.h"
#include "skin/SkinBitmap.h"

// Draws a skin button from pictures, plain colours, a label or a symbol, and turns pen presses
// into posted commands. The setters that change the look write into m_look under m_lock, mark the
// image stale and ask for a redraw; Render copies that struct and draws from the copy into the
// memory DC. Wrapped label lines are cached between draws, and a version counter tells a finished
// wrap whether its input has changed meanwhile. A press sets m_pressed, which Render reads to
// choose the pressed look, and the lift decides whether the tap command goes out.
IMPLEMENT_DYNAMIC(CColorButton, CVPStatic)

BEGIN_MESSAGE_MAP(CColorButton, CVPStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

CColorButton::CColorButton() {
    // The five -1 colours make Setup fill in its defaults. The redraw flag has no effect here: no
    // window exists yet, and Setup checks m_hWnd before it invalidates.
    Setup((COLORREF)-1, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, nullptr, nullptr, nullptr, TRUE);
}

// The font, the background label and the pictures are held as bare pointers and are not deleted
// here.
CColorButton::~CColorButton() { FreeBuffers(); }

void CColorButton::Setup(COLORREF text, COLORREF pressedText, COLORREF disabledText, COLORREF back,
                         COLORREF border, CFont* font, CColorStatic* backgroundLabel, const RECT* rect,
                         BOOL redraw) {
    const COLORREF none = (COLORREF)-1;
    SetRect(rect);
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_look.textColor = text == none ? GetSysColor(COLOR_WINDOWTEXT) : text;
        m_look.borderColor = border == none ? GetSysColor(COLOR_BTNSHADOW) : border;
        // The border colour has to be resolved first, because a default pressed text takes it
        // over. With both given as -1, both become the system's button shadow.
        m_look.pressedTextColor = pressedText == none ? m_look.borderColor : pressedText;
        m_look.disabledTextColor = disabledText == none ? 0x777777 : disabledText;
        // An explicit colour wins. Without one, a background label leaves the button see-through,
        // so that Render copies the background behind it; with no label either, the system's
        // button face is used.
        m_look.backColor = back != none ? back : backgroundLabel ? SKIN_NO_COLOR : GetSysColor(COLOR_BTNFACE);
        m_look.font = font;
        m_look.backgroundLabel = backgroundLabel;
        // The font and the rectangle decide where lines break, so the cached wrap goes. The raised
        // version stops a DrawLabel still wrapping with the old values from storing its result.
        m_wrappedLines.RemoveAll();
        ++m_wrapVersion;
    }
    FreeBuffers();
    m_imageValid = FALSE;
    if (redraw && m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- setters ------------------------------------------------------------------------------------

void CColorButton::SetTextColor(COLORREF colour) { SetValue(m_look.textColor, colour); }
void CColorButton::SetBackColor(COLORREF colour) { SetValue(m_look.backColor, colour); }
void CColorButton::SetBorderColor(COLORREF colour) { SetValue(m_look.borderColor, colour); }
void CColorButton::SetTransparentColor(COLORREF colour) { SetValue(m_look.transparentColor, colour); }
// The state is the index into the three picture sets. One without a slot is no error: ImageOf
// gives null and Render draws without a picture.
void CColorButton::SetState(int state) { SetValue(m_look.state, state); }
void CColorButton::SetImageRect(const RECT* rect) { SetRectValue(m_look.imageRect, rect); }
void CColorButton::Enable(BOOL enable) { SetValue(m_look.disabled, enable ? FALSE : TRUE); }

void CColorButton::SetFont(CFont* font) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Compared by pointer: passing the font already in use keeps the wrapped lines and the
        // image.
        if (m_look.font == font) return;
        m_look.font = font;
        m_wrappedLines.RemoveAll();
        ++m_wrapVersion;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorButton::SetText(LPCTSTR text) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Null counts as empty text in this comparison. Setting the same text again returns before
        // the wrapped lines are dropped, so it costs neither a wrap nor a redraw.
        if (m_look.text == (text ? text : u"")) return;
        m_look.text = text;
        m_wrappedLines.RemoveAll();
        ++m_wrapVersion;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorButton::SetLabelRect(const RECT* rect) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (rect)
            m_look.labelRect = *rect;
        else
            SetRectEmpty(&m_look.labelRect);
        // The width of the rectangle decides the line breaks, so the lines have to be wrapped
        // anew.
        m_wrappedLines.RemoveAll();
        ++m_wrapVersion;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorButton::SetTextAlign(int align) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // DrawLines applies the alignment while drawing. It does not move line breaks, so the
        // wrapped lines stay valid.
        m_look.textAlign = align;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// A symbol is drawn into the button's image: one set after the image was
// made (the frame may paint while a worker lays a screen out) must make it
// anew, or the old picture stays.
void CColorButton::SetSymbol(int symbol) { SetValue(m_look.symbol, symbol); }

void CColorButton::SetSymbolSize(int size) { SetValue(m_look.symbolSize, size); }

// A -1 is kept as it is and replaced by the control id when the pen handlers read it.
void CColorButton::SetCommand(int command) { StoreValue(m_look.command, command); }

void CColorButton::SetHoldCommand(int command) { StoreValue(m_look.holdCommand, command); }

void CColorButton::SetPressReleaseMode(BOOL on) { StoreValue(m_look.pressReleaseMode, on); }

BOOL CColorButton::IsEnabled() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return !m_look.disabled;
}

int CColorButton::GetState() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.state;
}

CString CColorButton::GetText() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.text;
}

int CColorButton::GetSymbol() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.symbol;
}

int CColorButton::GetCommand() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.command;
}

int CColorButton::GetHoldCommand() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.holdCommand;
}

BOOL CColorButton::IsPressReleaseMode() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_look.pressReleaseMode;
}

// ---- pictures -------------------------------------------------------------------------------------

CSkinBitmap* CColorButton::ImageOf(const CPtrArray& images, int state) {
    // Null means no picture, whether the state lies outside the array or its slot is empty.
    // Callers pass states unchecked and rely on this.
    return state >= 0 && state < images.GetSize() ? static_cast<CSkinBitmap*>(images[state]) : nullptr;
}

// Runs in three steps: read the key colour under the lock, look the pictures up without it, then
// store them under it again. The three sets are filled together, so a state has either all its
// pictures or none.
void CColorButton::SetImages(LPCTSTR normal, LPCTSTR pressed, LPCTSTR disabled, BOOL showLabel, int state) {
    if (state < 0) return;
    bool load;
    COLORREF key;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (state > m_look.highestState) m_look.highestState = state;
        if (state == 0) m_look.showLabel = showLabel;
        // Pictures for a higher state are looked up only when state 0 has its full set. Set state
        // 0 first, or the others end up empty.
        load = state == 0 || (ImageOf(m_look.normalImages, 0) && ImageOf(m_look.pressedImages, 0) &&
                              ImageOf(m_look.disabledImages, 0));
        key = m_look.transparentColor;
    }
    CSkinBitmap* loaded[3] = {nullptr, nullptr, nullptr};
    if (load) {
        loaded[0] = CSkinApp::FindSkinImage(normal, key);
        loaded[1] = CSkinApp::FindSkinImage(pressed, key);
        loaded[2] = CSkinApp::FindSkinImage(disabled, key);
    }
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        CPtrArray* sets[3] = {&m_look.normalImages, &m_look.pressedImages, &m_look.disabledImages};
        if (load && loaded[0] && loaded[1] && loaded[2]) {
            for (int i = 0; i < 3; ++i) sets[i]->SetAtGrow(state, loaded[i]);
        } else if (load && state == 0) {
            for (CPtrArray* set : sets) set->RemoveAll();  // back to colours
        } else {
            // The pointers are copied at this moment. If state 2 lacks its pressed picture, all
            // three of its slots take state 0's pictures, so a state does not mix two designs.
            for (CPtrArray* set : sets) set->SetAtGrow(state, ImageOf(*set, 0));
        }
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorButton::ClearImages() {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Only the pointers go; the pictures belong to the image cache.
        m_look.normalImages.RemoveAll();
        m_look.pressedImages.RemoveAll();
        m_look.disabledImages.RemoveAll();
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

// ---- drawing --------------------------------------------------------------------------------------

void CColorButton::Paint(HDC target, const RECT* clip) {
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Nothing at all, not even the background, for a see-through button
        // without label or picture.
        if (m_look.backColor == SKIN_NO_COLOR && !m_look.showLabel && !ImageOf(m_look.normalImages, m_look.state))
            return;
    }
    // The base class paints with the lock already released; the check above needs it just for
    // reading m_look.
    CVPStatic::Paint(target, clip);
}

void CColorButton::Render() {
    if (!BeginRender()) return;
    Look look;
    {
        // One copy is taken for the whole drawing, so a setter called from another thread cannot
        // change colours or text halfway through.
        std::lock_guard<std::recursive_mutex> g(m_lock);
        look = m_look;
    }
    const RECT face = m_clientRect;
    const RECT imageRect = IsRectEmpty(&look.imageRect) ? face : look.imageRect;
    CSkinBitmap* normal = ImageOf(look.normalImages, look.state);
    CSkinBitmap* shown;
    COLORREF textColour;
    // A picture over the whole face without key colour hides what lies behind.
    auto covers = [&](CSkinBitmap* image) {
        return image && EqualRect(&imageRect, &face) && look.transparentColor == SKIN_NO_COLOR;
    };
    if (!m_pressed) {
        // The normal picture stands for the whole set, because SetImages fills the three slots
        // together. A disabled button therefore uses the same test for its background.
        if (look.backColor == SKIN_NO_COLOR || normal) {
            if (!covers(normal)) CopyBackground(look.backgroundLabel, face);
        } else {
            FillSolid(face, look.backColor);
            Frame(face, look.borderColor);
        }
        shown = look.disabled ? ImageOf(look.disabledImages, look.state) : normal;
        textColour = look.disabled ? look.disabledTextColor : look.textColor;
    } else {
        shown = ImageOf(look.pressedImages, look.state);
        if (look.backColor == SKIN_NO_COLOR || shown) {
            if (!covers(shown)) CopyBackground(look.backgroundLabel, face);
        } else {
            FillSolid(face, look.textColor);  // the pressed face shows inverted
        }
        textColour = look.pressedTextColor;
    }
    if (shown)
        shown->Draw(m_memDC->m_hDC, imageRect.left, imageRect.top, imageRect.right - imageRect.left,
                    imageRect.bottom - imageRect.top);
    // The label is left out only when showLabel is off and there is a picture or no back colour. A
    // button drawn in plain colours keeps its label even with showLabel off.
    if (!((normal || look.backColor == SKIN_NO_COLOR) && !look.showLabel)) {
        RECT labelRect = look.labelRect;
        if (IsRectEmpty(&labelRect)) {
            labelRect = face;
            // A face of 100 x 30 at the origin gives a label from (4, 2) to (96, 28).
            InflateRect(&labelRect, -4, -2);
        }
        m_memDC->SetBkMode(TRANSPARENT);
        m_memDC->SetTextColor(textColour);
        if (look.symbol)
            DrawSymbol(look.symbol, look.symbolSize, labelRect, textColour);
        else
            DrawLabel(look, labelRect);
    }
    EndRender();
}

namespace {

int WidestLine(CDC* dc, const CStringArray& lines) {
    int widest = 0;
    for (int i = 0; i < lines.GetSize(); ++i) widest = std::max<int>(widest, dc->GetTextExtent(lines[i]).cx);
    return widest;
}

// The font of the DC at another height, selected while the object lives.
class ResizedFont {
public:
    ResizedFont(CDC* dc, int height) : m_dc(dc) {
        LOGFONT lf{};
        // Height 0 means the font stays as it is. m_font then remains null, which tells the
        // destructor that there is nothing to undo.
        if (!height || !::GetObject(::GetCurrentObject(dc->m_hDC, OBJ_FONT), sizeof lf, &lf)) return;
        lf.lfHeight = height;
        m_font = ::CreateFontIndirect(&lf);
        if (m_font) m_previous = ::SelectObject(dc->m_hDC, m_font);
    }
    ~ResizedFont() {
        // The old font goes back into the DC before the new one is deleted, since GDI does not
        // allow deleting a font that is still selected.
        if (!m_font) return;
        ::SelectObject(m_dc->m_hDC, m_previous);
        ::DeleteObject(m_font);
    }
    // A copy would delete the same font twice.
    ResizedFont(const ResizedFont&) = delete;
    ResizedFont& operator=(const ResizedFont&) = delete;

private:
    CDC* m_dc;
    HFONT m_font = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// The line with an ellipsis after it, cut to width where the two do not fit.
CString CutWithEllipsis(CDC* dc, CString line, int width) {
    while (!line.IsEmpty() && dc->GetTextExtent(line + u"\u2026").cx > width) line = line.Left(line.GetLength() - 1);
    // Spaces at the cut are dropped so that the ellipsis follows the last letter. When nothing of
    // the line fits, the ellipsis stands alone.
    line.TrimRight();
    return line + u"\u2026";
}

}  // namespace

int CColorButton::WrapWords(CStringArray& lines, const CString& text, int width) {
    WrapLines(lines, text, width, true);
    LOGFONT lf{};
    // Height 0 is returned when the lines already fit, and also when the font cannot be read, as
    // there is then no size to scale from.
    if (WidestLine(m_memDC, lines) <= width ||
        !::GetObject(::GetCurrentObject(m_memDC->m_hDC, OBJ_FONT), sizeof lf, &lf))
        return 0;
    int height = 0;
    // Tries five sizes, each a share of the original height. A height of -20 gives -19, -18, -17,
    // -16 and -15. If even the last is too wide, its lines and height are kept and DrawLines cuts
    // the text.
    for (int percent = 95; percent >= 75; percent -= 5) {
        height = int(lf.lfHeight * percent / 100);
        // A font of height 1 rounds to 0 at the first step; 0 would mean no resizing, so the lines
        // of the first wrap stand.
        if (!height) break;
        ResizedFont smaller(m_memDC, height);
        WrapLines(lines, text, width, true);
        if (WidestLine(m_memDC, lines) <= width) break;
    }
    return height;
}

void CColorButton::DrawLabel(const Look& look, const RECT& labelRect) {
    CDC* dc = m_memDC;
    // The font must be in the DC before any wrapping, because line widths are measured with the
    // DC's current font.
    HGDIOBJ oldFont = look.font ? ::SelectObject(dc->m_hDC, look.font->m_hObject) : nullptr;
    const int width = labelRect.right - labelRect.left;
    // A translated label wraps at its words; only the last line it shows is cut.
    const bool words = GetWrapStyle() == SkinWrapPlayer;
    CStringArray lines;
    unsigned version;
    int fontHeight;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        lines.Copy(m_wrappedLines);
        fontHeight = m_wrappedHeight;
        version = m_wrapVersion;
    }
    if (lines.IsEmpty()) {
        // The setters drop the lines but not the height stored with them, so the old height must
        // not be reused.
        fontHeight = 0;
        if (words)
            fontHeight = WrapWords(lines, look.text, width);
        else
            WrapText(lines, look.text, width);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The wrap ran without the lock. If a setter raised the version from 4 to 5 meanwhile,
        // these lines are drawn once but not cached, and the next draw wraps the new text.
        if (version == m_wrapVersion) {
            m_wrappedLines.Copy(lines);
            m_wrappedHeight = fontHeight;
        }
    }
    DrawLines(look, labelRect, lines, fontHeight, words);
    if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
}

void CColorButton::DrawLines(const Look& look, const RECT& labelRect, const CStringArray& lines, int fontHeight,
                             bool words) {
    CDC* dc = m_memDC;
    const int width = labelRect.right - labelRect.left, height = labelRect.bottom - labelRect.top;
    ResizedFont fitted(dc, fontHeight);
    const UINT wrap = DT_WORDBREAK | DT_NOPREFIX;
    // Measures with the same flags that draw the text later, so that the measured and the drawn
    // height agree.
    auto blockHeight = [&](const CString& text) {
        RECT r{0, 0, width, 0};
        dc->DrawText(text, &r, DT_CALCRECT | wrap);
        return (int)(r.bottom - r.top);
    };
    // As many lines as fit the label's height; the first one always counts.
    CString block;
    int shown = 0;
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString more = i ? block + u"\n" + lines[i] : lines[i];
        // With lines of 16 pixels and a label 40 high, two lines take 32 and a third would need
        // 48, so two are shown. The first line skips the test, or a low label would stay blank.
        if (i && blockHeight(more) > height) break;
        block = more;
        ++shown;
        // A line still too wide ends what shows: it is the one that is cut.
        if (words && dc->GetTextExtent(lines[i]).cx > width) break;
    }
    if (words && shown > 0 && (shown < lines.GetSize() || dc->GetTextExtent(lines[shown - 1]).cx > width)) {
        const CString& last = lines[shown - 1];
        // The block ends with exactly this last line, so taking off its length leaves the earlier
        // lines and their line break.
        block = block.Left(block.GetLength() - last.GetLength()) + CutWithEllipsis(dc, last, width);
    }
    if (!block.IsEmpty()) {
        int h = blockHeight(block);
        RECT r = labelRect;
        // Centres the block vertically. A block of 32 in a label of 40 starts 4 pixels down; one
        // taller than the label sticks out equally above and below.
        r.top += (height - h) / 2;
        r.bottom = r.top + h;
        UINT align = look.textAlign == 1 ? DT_CENTER : look.textAlign == 2 ? DT_RIGHT : DT_LEFT;
        dc->DrawText(block, &r, wrap | align);
    }
}

// Sizes are shares of `size` rounded to whole pixels, measured from the centre of the label
// rectangle; the rectangle itself does not limit the symbol.
void CColorButton::DrawSymbol(int symbol, int size, const RECT& labelRect, COLORREF colour) {
    const int cx = (labelRect.left + labelRect.right) / 2, cy = (labelRect.top + labelRect.bottom) / 2;
    auto r = [size](double f) { return (int)std::floor(size * f + 0.5); };
    // x ranges [left, right), y ranges [top, bottom).
    auto bar = [&](int left, int top, int right, int bottom) { FillSolid(RECT{left, top, right, bottom}, colour); };
    auto frame = [&](int left, int top, int right, int bottom) { Frame(RECT{left, top, right, bottom}, colour); };
    auto triangle = [&](int left, int top, int right, int bottom, int direction) {
        RECT t{left, top, right, bottom};
        DrawTriangle(colour, &t, direction);
    };
    // The page with four lines of the list symbols 7 and 8.
    auto page = [&](int left, int right) {
        int top = cy - r(0.25), bottom = cy + r(0.25) + 1;
        frame(left, top, right, bottom);
        int l = left, rr = right;
        if (size > 40) {
            frame(left + 1, top + 1, right - 1, bottom - 1);
            l += 3;
            rr -= 3;
        }
        for (double t : {-0.16, -0.06, 0.03, 0.13}) {
            // The share is rounded as a positive number and then negated, so halves round away
            // from the centre on both sides. At size 25, 0.06 gives 2 and thus -2, while rounding
            // -1.5 directly would give -1.
            int y = cy + (t < 0 ? -r(-t) : r(t));
            bar(l + 2, y, rr - 2, y + r(0.04));
        }
    };
    switch (symbol) {
    // The + 1 makes up for the excluded right and bottom edges. At size 20 the square runs from cx
    // - 6 up to but not including cx + 7: 13 pixels, with the centre pixel in the middle.
    case 1: bar(cx - r(0.3), cy - r(0.3), cx + r(0.3) + 1, cy + r(0.3) + 1); break;
    case 2: triangle(cx - r(0.28), cy - r(0.3), cx + r(0.28), cy + r(0.3), 1); break;
    case 3:
        bar(cx - r(0.3), cy - r(0.3), cx - r(0.1) + 1, cy + r(0.3) + 1);
        bar(cx + r(0.1), cy - r(0.3), cx + r(0.3) + 1, cy + r(0.3) + 1);
        break;
    case 4:
        bar(cx - r(0.3), cy - r(0.3), cx - r(0.1) + 1, cy + r(0.3) + 1);
        triangle(cx + r(0.05), cy - r(0.3), cx + r(0.37), cy + r(0.3), 1);
        break;
    case 5:
    case 16:
        triangle(cx - r(0.35), cy - r(0.26), cx - r(0.05) - 1, cy + r(0.26), 1);
        triangle(cx - r(0.05), cy - r(0.26), cx + r(0.25) - 1, cy + r(0.26), 1);
        if (symbol == 5) bar(cx + r(0.3), cy - r(0.26), cx + r(0.35) + 1, cy + r(0.26) + 1);
        break;
    case 6:
    case 17:
        // The mirror image of 5: triangles mirrored at their corners, the bar
        // at its pixel columns.
        triangle(cx + r(0.05) + 1, cy - r(0.26), cx + r(0.35), cy + r(0.26), 2);
        triangle(cx - r(0.25) + 1, cy - r(0.26), cx + r(0.05), cy + r(0.26), 2);
        if (symbol == 6) bar(cx - r(0.35), cy - r(0.26), cx - r(0.3) + 1, cy + r(0.26) + 1);
        break;
    case 7:
        page(cx - r(0.45), cx - r(0.05));
        bar(cx + r(0.4), cy - r(0.25), cx + r(0.45) + 1, cy + r(0.25) + 1);
        triangle(cx + r(0.05), cy - r(0.25), cx + r(0.35) - 1, cy + r(0.25), 1);
        break;
    case 8:
        page(cx + r(0.05) + 1, cx + r(0.45) + 1);
        bar(cx - r(0.45), cy - r(0.25), cx - r(0.4) + 1, cy + r(0.25) + 1);
        triangle(cx - r(0.35) + 1, cy - r(0.25), cx - r(0.05), cy + r(0.25), 2);
        break;
    case 9:
        bar(cx - r(0.3), cy + r(0.15), cx + r(0.3) + 1, cy + r(0.25) + 1);
        triangle(cx - r(0.3), cy - r(0.25), cx + r(0.3), cy, 3);
        break;
    // Symbol 13 is symbol 10 with a bar above it, and 14 is symbol 11 with a bar below it, hence
    // the two fallthroughs.
    case 13: bar(cx - r(0.3), cy - r(0.35), cx + r(0.3) + 1, cy - r(0.35) + 1); [[fallthrough]];
    case 10:
        triangle(cx - r(0.33), cy - r(0.33), cx + r(0.33), cy, 3);
        bar(cx - r(0.15), cy, cx + r(0.15) + 1, cy + r(0.33) + 1);
        break;
    case 14: bar(cx - r(0.33), cy + r(0.35), cx + r(0.33) + 1, cy + r(0.35) + 1); [[fallthrough]];
    case 11:
        triangle(cx - r(0.33), cy, cx + r(0.33), cy + r(0.33), 4);
        bar(cx - r(0.15), cy - r(0.33), cx + r(0.15) + 1, cy);
        break;
    case 12: bar(cx - r(0.3), cy + r(0.25), cx + r(0.05) + 1, cy + r(0.3) + 1); break;
    case 15: {
        // Each stroke is a four-cornered band along a diagonal. At size 40, a is 12 and d is 2, so
        // the first band starts between (cx - 10, cy - 14) and (cx - 14, cy - 10).
        const int a = r(0.3), d = size / 20;
        const POINT strokes[2][4] = {
            {{cx - a + d, cy - a - d}, {cx + a + d, cy + a - d}, {cx + a - d, cy + a + d}, {cx - a - d, cy - a + d}},
            {{cx + a - d, cy - a - d}, {cx - a - d, cy + a - d}, {cx - a + d, cy + a + d}, {cx + a + d, cy - a + d}}};
        for (const auto& stroke : strokes) FillPolygon(stroke, 4, colour);
        break;
    }
    case 18: triangle(cx - r(0.33), cy - r(0.33), cx + r(0.33), cy + r(0.23), 3); break;
    case 19: triangle(cx - r(0.33), cy - r(0.23), cx + r(0.33), cy + r(0.33), 4); break;
    default: break;
    }
}

// ---- the pen ----------------------------------------------------------------------------------------

void CColorButton::OnLButtonDown(UINT, CPoint point) {
    BOOL pressRelease;
    int command, holdCommand;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_look.disabled) return;
        pressRelease = m_look.pressReleaseMode;
        command = m_look.command == -1 ? ControlId() : m_look.command;
        // Command is already resolved here, so with neither command set a hold posts the control
        // id, just as a tap does.
        holdCommand = m_look.holdCommand == -1 ? command : m_look.holdCommand;
        m_imageValid = FALSE;
    }
    // Set before the hold is tested, so the button already shows pressed while the hold is being
    // recognized.
    m_pressed = TRUE;
    RequestRedraw();
    if (pressRelease) {
        PostCommand(command);
    } else if (RecognizeHold(point)) {
        PostCommand(holdCommand);
        // With m_pressed cleared and the pen not captured, the lift that ends this hold returns
        // early in OnLButtonUp and no tap command follows.
        m_pressed = FALSE;
        m_imageValid = FALSE;
        RequestRedraw();
        return;
    }
    CapturePen();
}

void CColorButton::OnLButtonUp(UINT, CPoint point) {
    // The pen is given back in any case, so that a button disabled while it
    // was held does not keep its dialog from getting the pen.
    ReleasePen();
    if (!m_pressed) return;
    BOOL disabled, pressRelease;
    int command, holdCommand;
    RECT pos;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Read again at the lift: a button disabled while it was held posts nothing but still
        // returns to its unpressed look.
        disabled = m_look.disabled;
        pressRelease = m_look.pressReleaseMode;
        command = m_look.command == -1 ? ControlId() : m_look.command;
        holdCommand = m_look.holdCommand;
        pos = m_positionRect;
    }
    if (!disabled) {
        if (pressRelease) {
            // The release is posted wherever the pen lifts, without the inside test, so that a
            // repeat begun by the press gets its end.
            PostCommand(holdCommand);
        } else {
            bool inside;
            if (!GetHost() && IsRectEmpty(&pos)) {
                RECT window;
                ::GetWindowRect(m_hWnd, &window);
                POINT screen = point;
                ::ClientToScreen(m_hWnd, &screen);
                inside = PtInRect(&window, screen);
            } else {
                // The point is relative to the button, the rectangle to the host. With a button at
                // (100, 50) to (160, 80), a lift at (70, 10) becomes (170, 60), which is outside,
                // so the tap is dropped.
                POINT hostPoint{point.x + pos.left, point.y + pos.top};
                inside = PtInRect(&pos, hostPoint);
            }
            if (inside) PostCommand(command);
        }
    }
    m_pressed = FALSE;
    // Without a host or a living window there is nothing to redraw.
    if (!GetHost() && !(m_hWnd && ::IsWindow(m_hWnd))) return;
    m_imageValid = FALSE;
    RequestRedraw();
}

BOOL CColorButton::OnHostPen(UINT message, UINT flags, CPoint point) {
    switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return TRUE;
    default: return FALSE;
    }
}
