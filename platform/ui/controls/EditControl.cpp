// EditControl.cpp: the "EDIT" control (EditControl.h).
#include "controls/EditControl.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/ScrollBarControl.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

namespace {

// Implements the text box for single and multiple lines, along with the clipboard text it shares
// with the rest of the program. Each window has an EditState whose text is addressed by index, and
// Layout cuts that text into lines on demand. Keys, pen and messages arrive in EditProc; user
// edits go through ReplaceSel, which filters, saves the undo state and ends in Changed. Code that
// alters the text, width, font or mask must clear layoutValid before positions are computed. The
// clipboard is guarded by its own lock, as it is not tied to a window.
std::mutex g_clipLock;
// Callers hold g_clipLock. The string is never destroyed, so it stays usable while other static
// objects are being torn down.
std::u16string& Clip() {
    static auto* s = new std::u16string;
    return *s;
}
// Tells a clipboard that was never filled from one that holds an empty string.
bool g_clipSet = false;

// Covers the text from start up to start + len, without the line break that ends it. After a
// wrapped line the next one starts exactly where it stops.
struct Line {
    size_t start = 0;
    size_t len = 0;
};

struct EditState : ControlState {
    EditState() { strips = true; }
    void Paint(HWND h, HDC dc) override;

    std::u16string text;
    // The fixed end of the selection, while caret is the moving end and may lie before it. Equal
    // values mean that nothing is selected; both stay within 0 to text.size().
    size_t anchor = 0;
    size_t caret = 0;
    // Counts UTF-16 units and is applied by ReplaceSel alone, so text from WM_SETTEXT may be
    // longer.
    size_t limit = 30000;
    bool modified = false;
    bool selecting = false;
    WCHAR password = 0;
    int scrollX = 0;      // single line: pixels scrolled to the left
    int firstLine = 0;    // multi-line: the top line shown
    int marginL = 0;
    int marginR = 0;
    // One level of undo: a copy of the whole text with its selection, valid while canUndo is set.
    std::u16string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
    bool canUndo = false;
    std::vector<Line> lines;
    // False means that lines is stale. Functions that index lines call Layout first.
    bool layoutValid = false;
};

DWORD Style(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }
bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }
size_t SelLo(const EditState* s) { return std::min(s->anchor, s->caret); }
size_t SelHi(const EditState* s) { return std::max(s->anchor, s->caret); }

// The area the text is drawn in.
RECT TextRect(HWND h, EditState* s) {
    RECT r;
    GetClientRect(h, &r);
    r.left += Scale(2) + s->marginL;
    r.right -= Scale(2) + s->marginR;
    r.top += Multi(h) ? Scale(1) : 0;
    // Margins wider than the window would give a negative width; the area becomes empty instead.
    if (r.right < r.left) r.right = r.left;
    return r;
}

// Used for measuring as well as drawing, so that a masked text lines up with its pen positions.
// The mask has one character per unit, which keeps the indices equal.
std::u16string Shown(const EditState* s, size_t from, size_t n) {
    if (s->password) return std::u16string(n, s->password);
    return s->text.substr(from, n);
}

int LineHeight(HWND h, EditState* s) { return FontPixels(h, s->font); }

// Rebuilds lines if they are stale and leaves at least one entry, even for empty text, so lookups
// have a line to return.
void Layout(HWND h, EditState* s) {
    if (s->layoutValid) return;
    s->lines.clear();
    const std::u16string& t = s->text;
    if (!Multi(h)) {
        s->lines.push_back(Line{0, t.size()});
        s->layoutValid = true;
        return;
    }
    // Text wraps only when the control cannot scroll sideways.
    bool wrap = !(Style(h) & ES_AUTOHSCROLL) && !(Style(h) & WS_HSCROLL);
    RECT tr = TextRect(h, s);
    int width = std::max(1, int(tr.right - tr.left));
    MeasureDC m(h, s->font);
    size_t i = 0;
    while (true) {
        size_t end = i;
        while (end < t.size() && t[end] != u'\r' && t[end] != u'\n') ++end;
        // Wrap the hard line [i, end) at blanks.
        size_t ls = i;
        while (wrap && m.dc && end - ls > 0) {
            std::u16string seg = Shown(s, ls, end - ls);
            int fit = 0;
            SIZE sz{};
            GetTextExtentExPoint(m.dc, seg.c_str(), (int)seg.size(), width, &fit, nullptr, &sz);
            if (fit >= (int)seg.size()) break;
            // Takes at least one character per line, or a very narrow window would keep the loop
            // from ending.
            if (fit <= 0) fit = 1;
            size_t cut = ls + size_t(fit);
            // Goes back to just after the last blank, and cuts inside the word when there is none.
            // In "hello world" with 8 characters fitting, b goes from 8 to 6, giving "hello " and
            // "world".
            size_t b = cut;
            while (b > ls && t[b - 1] != u' ' && t[b - 1] != u'\t') --b;
            if (b > ls) cut = b;
            s->lines.push_back(Line{ls, cut - ls});
            ls = cut;
        }
        s->lines.push_back(Line{ls, end - ls});
        if (end >= t.size()) break;
        // A "\r\n" pair counts as one break. Text that ends in a break gets a last empty line,
        // where the caret can stand.
        i = end + ((t[end] == u'\r' && end + 1 < t.size() && t[end + 1] == u'\n') ? 2 : 1);
        if (i > t.size()) break;
    }
    s->layoutValid = true;
}

int LineOf(HWND h, EditState* s, size_t pos) {
    Layout(h, s);
    // Searches from the end, so a position where a wrapped line stops and the next starts belongs
    // to the later line. A position inside a break belongs to the line before it.
    for (size_t i = s->lines.size(); i-- > 0;)
        if (pos >= s->lines[i].start) return (int)i;
    return 0;
}

// Counts whole lines only, and at least 1 so that paging moves: a height of 100 with lines of 16
// gives 6.
int VisibleLines(HWND h, EditState* s) {
    RECT r = TextRect(h, s);
    return std::max(1, int(r.bottom - r.top) / std::max(1, LineHeight(h, s)));
}

void UpdateScrollBar(HWND h, EditState* s) {
    if (!Multi(h) || !(Style(h) & WS_VSCROLL)) return;
    Layout(h, s);
    // The range is in lines with the page as thumb size: 20 lines with 6 visible give 0 to 19 and
    // a page of 6.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, (int)s->lines.size() - 1, (UINT)VisibleLines(h, s), s->firstLine, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// The x of a position within its line, from the text rectangle's left edge (before scrolling).
int XOf(HWND h, EditState* s, size_t pos) {
    Layout(h, s);
    const Line& l = s->lines[size_t(LineOf(h, s, pos))];
    MeasureDC m(h, s->font);
    // Positions within the line break are held at the end of the visible text.
    return TextWidth(m.dc, Shown(s, l.start, std::min(pos, l.start + l.len) - l.start));
}

// Moves the view just enough to show the caret's line, but does not repaint; callers invalidate
// the window themselves.
void ScrollCaret(HWND h, EditState* s) {
    Layout(h, s);
    RECT tr = TextRect(h, s);
    if (Multi(h)) {
        int line = LineOf(h, s, s->caret);
        int vis = VisibleLines(h, s);
        if (line < s->firstLine) s->firstLine = line;
        else if (line >= s->firstLine + vis) s->firstLine = line - vis + 1;
        UpdateScrollBar(h, s);
    }
    if (!Multi(h) || (Style(h) & ES_AUTOHSCROLL)) {
        int x = XOf(h, s, s->caret);
        int w = tr.right - tr.left;
        // Jumps by a quarter of the width, so the view does not shift at each typed character.
        // With w 100 and x 150, scrollX goes from 0 to 75.
        if (x - s->scrollX > w - 1) s->scrollX = x - w + std::max(1, w / 4);
        if (x < s->scrollX) s->scrollX = std::max(0, x - w / 4);
        if (s->scrollX < 0) s->scrollX = 0;
    }
}

size_t PosFromPoint(HWND h, EditState* s, POINT pt) {
    Layout(h, s);
    RECT tr = TextRect(h, s);
    int line = 0;
    if (Multi(h)) {
        int lh = std::max(1, LineHeight(h, s));
        line = s->firstLine + (pt.y - tr.top) / lh;
        // Division rounds toward zero, so a point 3 pixels above the area would still count as the
        // first visible line. Choosing the line above lets a drag scroll upwards.
        if (pt.y < tr.top) line = s->firstLine - 1;
        line = std::clamp(line, 0, (int)s->lines.size() - 1);
    }
    const Line& l = s->lines[size_t(line)];
    int x = pt.x - tr.left + s->scrollX;
    if (Style(h) & ES_CENTER || Style(h) & ES_RIGHT) {
        MeasureDC m(h, s->font);
        int w = TextWidth(m.dc, Shown(s, l.start, l.len));
        int room = tr.right - tr.left;
        // Removes the offset by which centred or right-aligned text is drawn, so that x counts
        // from the line's first character.
        x -= (Style(h) & ES_RIGHT) ? room - w : (room - w) / 2;
    }
    if (x <= 0 || l.len == 0) return l.start;
    MeasureDC m(h, s->font);
    std::u16string seg = Shown(s, l.start, l.len);
    std::vector<int> dx(seg.size());
    int fit = 0;
    SIZE sz{};
    GetTextExtentExPoint(m.dc, seg.c_str(), (int)seg.size(), 0x7FFFFFFF, &fit, dx.data(), &sz);
    int prev = 0;
    for (size_t i = 0; i < seg.size(); ++i) {
        // The nearer edge of the character wins. With widths of 10, x 4 gives index 0, and x 5 to
        // 14 gives index 1.
        if (x < prev + (dx[i] - prev + 1) / 2) return l.start + i;
        prev = dx[i];
    }
    return l.start + l.len;
}

void Notify(HWND h, WORD code) { CommandToParent(h, code); }

// The layout has to be dropped before ScrollCaret, which would otherwise measure the old lines.
// The parent is told last, when text and view agree.
void Changed(HWND h, EditState* s) {
    s->layoutValid = false;
    ScrollCaret(h, s);
    InvalidateRect(h, nullptr, FALSE);
    Notify(h, EN_UPDATE);
    Notify(h, EN_CHANGE);
}

void SaveUndo(EditState* s) {
    s->undoText = s->text;
    s->undoAnchor = s->anchor;
    s->undoCaret = s->caret;
    s->canUndo = true;
}

// Replaces the selection with text as the user does (filters, limit); returns whether anything changed.
bool ReplaceSel(HWND h, EditState* s, std::u16string in, bool user, bool undoable) {
    DWORD st = Style(h);
    if (!Multi(h)) {
        // A single line keeps only what comes before the first line break.
        size_t cut = in.find_first_of(u"\r\n");
        // Pasted text with several lines is therefore shortened to its first line, not joined into
        // one.
        if (cut != std::u16string::npos) in.resize(cut);
    }
    // Digits are enforced for user input only; EM_REPLACESEL passes user as false and can insert
    // other characters. The case styles below apply to both.
    if (user && (st & ES_NUMBER)) {
        std::u16string digits;
        for (char16_t c : in)
            if (c >= u'0' && c <= u'9') digits += c;
        if (digits.size() != in.size()) MessageBeep(0);
        in = digits;
    }
    if (st & ES_UPPERCASE)
        for (auto& c : in)
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    if (st & ES_LOWERCASE)
        for (auto& c : in)
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    size_t lo = SelLo(s), hi = SelHi(s);
    // The selection counts as free space because it is about to go: limit 10, text 8 and selection
    // 3 leave room for 5. The comparison first avoids an unsigned wrap when the text is already
    // over the limit.
    size_t room = s->limit > s->text.size() - (hi - lo) ? s->limit - (s->text.size() - (hi - lo)) : 0;
    bool cutByLimit = false;
    if (in.size() > room) {
        in.resize(room);
        cutByLimit = true;
    }
    // With a selection the work goes on even if the new text is empty, as this is how deleting
    // works.
    if (in.empty() && lo == hi) {
        if (cutByLimit) Notify(h, EN_MAXTEXT);
        return false;
    }
    // Saved before the text and selection change, or undo would bring back the new state.
    if (undoable) SaveUndo(s);
    s->text.replace(lo, hi - lo, in);
    s->anchor = s->caret = lo + in.size();
    s->modified = true;
    Changed(h, s);
    // Sent after the change notices, so the parent already sees the shortened insertion when it
    // reacts.
    if (cutByLimit) Notify(h, EN_MAXTEXT);
    return true;
}

// A negative end means the end of the text, so 0 and -1 select everything. Values past the end are
// cut to it. The view does not scroll; EM_SCROLLCARET does that.
void SetSel(HWND h, EditState* s, long start, long end) {
    size_t n = s->text.size();
    if (start < 0) {
        s->anchor = s->caret;  // -1: no selection, the caret stays
    } else {
        if (end < 0) end = (long)n;
        s->anchor = std::min<size_t>(size_t(start), n);
        s->caret = std::min<size_t>(size_t(end), n);
    }
    InvalidateRect(h, nullptr, FALSE);
}

void PaintEdit(HWND h, EditState* s, HDC dc) {
    RECT cr;
    GetClientRect(h, &cr);
    DWORD st = Style(h);
    bool enabled = IsWindowEnabled(h);
    bool staticLook = (st & ES_READONLY) || !enabled;
    HBRUSH br = ControlColors(h, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                              staticLook ? COLOR_BTNFACE : COLOR_WINDOW);
    FillRect(dc, &cr, br);
    // Read after ControlColors, so a text colour set on the DC during that call is used.
    COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    Layout(h, s);
    RECT tr = TextRect(h, s);
    int lh = std::max(1, FontHeight(dc));
    int y = tr.top;
    if (!Multi(h)) y = (cr.bottom - lh) / 2;
    size_t lo = SelLo(s), hi = SelHi(s);
    // An unfocused control hides its selection unless the style asks to keep it, but the selection
    // itself remains.
    bool showSel = lo != hi && (s->focus || (st & ES_NOHIDESEL));
    // Keeps scrolled text from running into the margins; removed again before the DC goes back to
    // the caller.
    IntersectClipRect(dc, tr.left, cr.top, tr.right, cr.bottom);
    SetBkMode(dc, TRANSPARENT);
    int first = Multi(h) ? s->firstLine : 0;
    for (int li = first; li < (int)s->lines.size() && y < cr.bottom; ++li, y += lh) {
        const Line& l = s->lines[size_t(li)];
        std::u16string seg = Shown(s, l.start, l.len);
        int w = TextWidth(dc, seg);
        int x0 = tr.left - s->scrollX;
        int room = tr.right - tr.left;
        if (st & ES_RIGHT) x0 = tr.left + room - w;
        else if (st & ES_CENTER) x0 = tr.left + (room - w) / 2;
        // Set again for each line, because a selected part of the line before leaves the highlight
        // colour in the DC.
        SetTextColor(dc, textColor);
        TextOut(dc, x0, y, seg.c_str(), (int)seg.size());
        if (showSel) {
            size_t a = std::max(lo, l.start), b = std::min(hi, l.start + l.len);
            // A selected line break has no width of its own, so a small block after the text shows
            // it, on empty lines too.
            bool breakSelected = hi > l.start + l.len && lo <= l.start + l.len && li + 1 < (int)s->lines.size();
            if (a < b || breakSelected) {
                int xa = x0 + TextWidth(dc, Shown(s, l.start, a - l.start));
                int xb = x0 + TextWidth(dc, Shown(s, l.start, std::max(a, b) - l.start));
                if (breakSelected) xb += Scale(4);
                RECT sr{xa, y, xb, y + lh};
                Fill(dc, sr, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                if (a < b) {
                    // The selected part is drawn a second time over the highlight, starting at the
                    // width of the text before it.
                    std::u16string part = Shown(s, a, b - a);
                    TextOut(dc, xa, y, part.c_str(), (int)part.size());
                }
            }
        }
        // The caret is painted as part of the control, so each caret move needs a repaint. It is
        // left out when read-only text has a selection.
        if (s->focus && LineOf(h, s, s->caret) == li && !(st & ES_READONLY && lo != hi)) {
            int cx = x0 + TextWidth(dc, Shown(s, l.start, std::min(s->caret, l.start + l.len) - l.start));
            RECT c{cx, y, cx + std::max(1, Scale(1)), y + lh};
            Fill(dc, c, textColor);
        }
    }
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, of);
}

void EditState::Paint(HWND h, HDC dc) { PaintEdit(h, this, dc); }

// Without extend the anchor follows the caret, which drops the selection; with it the anchor stays
// and the selection grows or shrinks.
void MoveCaret(HWND h, EditState* s, size_t pos, bool extend) {
    s->caret = std::min(pos, s->text.size());
    if (!extend) s->anchor = s->caret;
    ScrollCaret(h, s);
    InvalidateRect(h, nullptr, FALSE);
}

// Steps over a "\r\n" pair as one character.
size_t StepLeft(const std::u16string& t, size_t p) {
    // Landing between the two characters would let an edit split the pair, so from 2 in "\r\n" the
    // step goes to 0.
    if (p == 0) return 0;
    if (p >= 2 && t[p - 1] == u'\n' && t[p - 2] == u'\r') return p - 2;
    return p - 1;
}
size_t StepRight(const std::u16string& t, size_t p) {
    if (p >= t.size()) return t.size();
    if (t[p] == u'\r' && p + 1 < t.size() && t[p + 1] == u'\n') return p + 2;
    return p + 1;
}

bool ReadOnly(HWND h) { return (Style(h) & ES_READONLY) != 0; }

void Copy(EditState* s) {
    // A masked field copies nothing, so its text does not reach the clipboard.
    if (SelLo(s) == SelHi(s) || s->password) return;
    vell::SetClipboardText(s->text.substr(SelLo(s), SelHi(s) - SelLo(s)));
}

void KeyDown(HWND h, EditState* s, UINT vk) {
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    Layout(h, s);
    switch (vk) {
    case VK_LEFT:
        // A plain arrow key first collapses the selection to the side it points to, without a
        // further step.
        if (!shift && SelLo(s) != SelHi(s)) MoveCaret(h, s, SelLo(s), false);
        else MoveCaret(h, s, StepLeft(s->text, s->caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && SelLo(s) != SelHi(s)) MoveCaret(h, s, SelHi(s), false);
        else MoveCaret(h, s, StepRight(s->text, s->caret), shift);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!Multi(h)) {
            MoveCaret(h, s, vk == VK_UP ? StepLeft(s->text, s->caret) : StepRight(s->text, s->caret), shift);
            break;
        }
        int line = LineOf(h, s, s->caret);
        int step = (vk == VK_PRIOR || vk == VK_NEXT) ? VisibleLines(h, s) : 1;
        int target = std::clamp(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step), 0, (int)s->lines.size() - 1);
        if (target == line) break;
        // Keeps the horizontal place by turning the caret into a pixel position and asking
        // PosFromPoint what lies there on the target line.
        int x = XOf(h, s, s->caret);
        RECT tr = TextRect(h, s);
        int lh = LineHeight(h, s);
        POINT pt{tr.left + x - s->scrollX, tr.top + (target - s->firstLine) * lh + lh / 2};
        if (target < s->firstLine || target >= s->firstLine + VisibleLines(h, s)) {
            s->firstLine = std::clamp(target - (vk == VK_UP || vk == VK_PRIOR ? 0 : VisibleLines(h, s) - 1), 0,
                                      std::max(0, (int)s->lines.size() - 1));
            pt.y = tr.top + (target - s->firstLine) * lh + lh / 2;
        }
        MoveCaret(h, s, PosFromPoint(h, s, pt), shift);
        break;
    }
    case VK_HOME: {
        const Line& l = s->lines[size_t(LineOf(h, s, s->caret))];
        MoveCaret(h, s, Multi(h) ? l.start : 0, shift);
        break;
    }
    case VK_END: {
        const Line& l = s->lines[size_t(LineOf(h, s, s->caret))];
        MoveCaret(h, s, Multi(h) ? l.start + l.len : s->text.size(), shift);
        break;
    }
    case VK_DELETE:
        if (ReadOnly(h)) break;
        if (shift) {
            SendMessage(h, WM_CUT, 0, 0);
            break;
        }
        if (SelLo(s) == SelHi(s)) {
            if (s->caret >= s->text.size()) break;
            // Selects the character after the caret, so the shared replace path removes it and
            // handles undo; a "\r\n" pair goes as one.
            s->anchor = StepRight(s->text, s->caret);
        }
        ReplaceSel(h, s, u"", true, true);
        break;
    case VK_INSERT:
        if (shift) SendMessage(h, WM_PASTE, 0, 0);
        else if (GetKeyState(VK_CONTROL) & 0x8000) SendMessage(h, WM_COPY, 0, 0);
        break;
    }
}

void Char(HWND h, EditState* s, WCHAR c) {
    // These come before the read-only test because selecting and copying must work in read-only
    // text too. Cut and paste test the style in their own messages.
    switch (c) {
    case 1: SetSel(h, s, 0, -1); return;                   // Ctrl+A
    case 3: SendMessage(h, WM_COPY, 0, 0); return;         // Ctrl+C
    case 22: SendMessage(h, WM_PASTE, 0, 0); return;       // Ctrl+V
    case 24: SendMessage(h, WM_CUT, 0, 0); return;         // Ctrl+X
    case 26: SendMessage(h, WM_UNDO, 0, 0); return;        // Ctrl+Z
    }
    if (ReadOnly(h)) {
        MessageBeep(0);
        return;
    }
    // Backspace takes the selection if there is one, and otherwise selects the character to the
    // left and removes that.
    if (c == 8) {
        if (SelLo(s) == SelHi(s)) {
            if (s->caret == 0) return;
            s->anchor = StepLeft(s->text, s->caret);
        }
        ReplaceSel(h, s, u"", true, true);
        return;
    }
    if (c == u'\r' || c == u'\n') {
        // Enter is stored as a pair, which the stepping functions and Layout treat as one break.
        if (Multi(h)) ReplaceSel(h, s, u"\r\n", true, true);
        return;
    }
    if (c == u'\t' && !Multi(h)) return;
    // Drops the remaining control codes, which Ctrl with a letter produces, so they do not end up
    // in the text.
    if (c < 0x20 && c != u'\t') return;
    ReplaceSel(h, s, std::u16string(1, c), true, true);
}

// Messages that leave the switch through break, or have no case, go on to DefControlProc; those
// that return are finished here.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<EditState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The initial text is taken directly, without change notices to the parent.
        if (cs && cs->lpszName) s->text = cs->lpszName;
        if (cs && (cs->style & ES_PASSWORD)) s->password = u'*';
        break;
    }
    case WM_CREATE:
        UpdateScrollBar(h, s);
        return 0;
    case WM_SIZE:
        // Wrapping depends on the width, so the lines are rebuilt before the caret is brought into
        // view.
        s->layoutValid = false;
        ScrollCaret(h, s);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        s->layoutValid = false;
        break;
    case WM_SETTEXT: {
        std::u16string t = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if (!Multi(h)) {
            size_t cut = t.find_first_of(u"\r\n");
            if (cut != std::u16string::npos) t.resize(cut);
        }
        s->text = t;
        s->anchor = s->caret = 0;
        s->scrollX = 0;
        s->firstLine = 0;
        s->modified = false;
        // Programmatic text starts afresh: the old undo copy belongs to other contents, and
        // modified counts changes made since.
        s->canUndo = false;
        DefWindowProc(h, msg, wParam, reinterpret_cast<LPARAM>(s->text.c_str()));
        // Sends EN_CHANGE as well, so a parent that sets the text from its EN_CHANGE handler is
        // notified again.
        Changed(h, s);
        return TRUE;
    }
    case WM_GETTEXT: return (LRESULT)CopyTextBounded(s->text, reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)s->text.size();
    case WM_ENABLE:
    case WM_STYLECHANGED:
        s->layoutValid = false;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* m = reinterpret_cast<const MSG*>(lParam);
        // Claims all keys just for the Enter key message, so IsDialogMessage lets Enter through as
        // a new line while Tab and Escape keep working in the dialog.
        if (Multi(h) && (Style(h) & ES_WANTRETURN) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing the focus ends a drag, or later pen moves would go on changing the selection.
        if (msg == WM_KILLFOCUS) s->selecting = false;
        DefControlProc(h, msg, wParam, lParam);
        Notify(h, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The pen may be on the window's own scroll bar, which gets the first chance at it; the
        // text then stays untouched.
        if (WindowScrollPen(h, msg, wParam, lParam)) return 0;
        if (GetFocus() != h) SetFocus(h);
        // The casts keep the sign: with the capture held, a drag can report points left of or
        // above the window.
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        size_t p = PosFromPoint(h, s, pt);
        if (msg == WM_LBUTTONDBLCLK) {
            // A double tap selects the word under the pen.
            size_t a = p, b = p;
            // Anything but blanks and breaks belongs to a word, punctuation included. In "foo bar"
            // a tap at 5 selects 4 to 7.
            auto word = [](char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; };
            while (a > 0 && word(s->text[a - 1])) --a;
            while (b < s->text.size() && word(s->text[b])) ++b;
            s->anchor = a;
            s->caret = b;
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        }
        bool shift = (wParam & MK_SHIFT) != 0;
        MoveCaret(h, s, p, shift);
        s->selecting = true;
        SetCapture(h);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (WindowScrollPen(h, msg, wParam, lParam)) return 0;
        if (s->selecting) {
            POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            MoveCaret(h, s, PosFromPoint(h, s, pt), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (WindowScrollPen(h, msg, wParam, lParam)) return 0;
        if (s->selecting) {
            // Cleared before the capture is released, since the release can send WM_CAPTURECHANGED
            // back to this procedure.
            s->selecting = false;
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: s->selecting = false; return 0;
    case WM_KEYDOWN: KeyDown(h, s, (UINT)wParam); return 0;
    case WM_CHAR: Char(h, s, (WCHAR)wParam); return 0;
    case WM_VSCROLL: {
        if (!Multi(h)) return 0;
        Layout(h, s);
        int vis = VisibleLines(h, s);
        int maxFirst = std::max(0, (int)s->lines.size() - vis);
        int f;
        if (!ScrollCodeTarget(wParam, s->firstLine, 1, vis, maxFirst, &f)) return 0;
        f = std::clamp(f, 0, maxFirst);
        if (f != s->firstLine) {
            s->firstLine = f;
            UpdateScrollBar(h, s);
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    }
    case EM_GETSEL: {
        DWORD lo = (DWORD)SelLo(s), hi = (DWORD)SelHi(s);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = lo;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = hi;
        // The return value has 16 bits per end, so larger positions show as 65535; the two
        // pointers receive the full values.
        return MAKELONG(std::min<DWORD>(lo, 0xFFFF), std::min<DWORD>(hi, 0xFFFF));
    }
    // The cast through int turns a 32-bit -1 back into a negative number on a 64-bit parameter.
    case EM_SETSEL: SetSel(h, s, (long)(int)wParam, (long)(int)lParam); return 0;
    case EM_SCROLLCARET: ScrollCaret(h, s); InvalidateRect(h, nullptr, FALSE); return TRUE;
    case EM_REPLACESEL: {
        std::u16string t = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        // Passes user as false, so the digit filter is off, while the limit still holds. The caret
        // is brought into view even when nothing changed.
        if (!ReplaceSel(h, s, t, false, wParam != 0)) ScrollCaret(h, s);
        return 0;
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    // Zero asks for the largest limit. Text already longer than a new limit is kept; it merely
    // cannot grow.
    case EM_LIMITTEXT: s->limit = wParam ? size_t(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return (LRESULT)s->limit;
    case EM_SETREADONLY: {
        LONG st = GetWindowLong(h, GWL_STYLE);
        SetWindowLong(h, GWL_STYLE, wParam ? (st | ES_READONLY) : (st & ~ES_READONLY));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        s->password = (WCHAR)wParam;
        s->layoutValid = false;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case EM_GETPASSWORDCHAR: return s->password;
    case EM_CANUNDO: return s->canUndo;
    case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
    case WM_UNDO:
    case EM_UNDO: {
        if (!s->canUndo) return FALSE;
        // Copied out first, because SaveUndo overwrites the buffer with the present state. That
        // swap makes a second undo a redo: "abc" goes to "ab" and then back to "abc".
        std::u16string t = s->undoText;
        size_t a = s->undoAnchor, c = s->undoCaret;
        SaveUndo(s);
        s->text = t;
        s->anchor = std::min(a, t.size());
        s->caret = std::min(c, t.size());
        s->modified = true;
        Changed(h, s);
        return TRUE;
    }
    case EM_GETLINECOUNT: Layout(h, s); return Multi(h) ? (LRESULT)s->lines.size() : 1;
    case EM_LINEINDEX: {
        Layout(h, s);
        // A negative number means the line with the caret, and a line past the end gives -1.
        int line = (int)wParam < 0 ? LineOf(h, s, s->caret) : (int)wParam;
        if (line >= (int)s->lines.size()) return -1;
        return (LRESULT)s->lines[size_t(line)].start;
    }
    case EM_LINELENGTH: {
        Layout(h, s);
        if ((int)wParam < 0) {
            // -1: the characters of the caret's line(s) not selected.
            if (SelLo(s) == SelHi(s)) return (LRESULT)s->lines[size_t(LineOf(h, s, s->caret))].len;
            const Line& a = s->lines[size_t(LineOf(h, s, SelLo(s)))];
            const Line& b = s->lines[size_t(LineOf(h, s, SelHi(s)))];
            // Adds what lies before the selection on its first line to what lies after it on its
            // last. An 11-character line with 3 to 5 selected gives 3 + 6 = 9.
            return (LRESULT)((SelLo(s) - a.start) + (b.start + b.len - std::min(SelHi(s), b.start + b.len)));
        }
        // The parameter is a character position, not a line number, so the line has to be found
        // first.
        return (LRESULT)s->lines[size_t(LineOf(h, s, size_t(wParam)))].len;
    }
    case EM_LINEFROMCHAR:
        return LineOf(h, s, (int)wParam < 0 ? SelLo(s) : std::min<size_t>(size_t(wParam), s->text.size()));
    case EM_GETLINE: {
        Layout(h, s);
        auto* buf = reinterpret_cast<LPWSTR>(lParam);
        if (!buf || wParam >= s->lines.size()) return 0;
        // The caller puts the buffer's size in its first WORD, which must be read before the copy
        // overwrites it. No terminating zero is written, so the caller relies on the returned
        // count.
        size_t cap = *reinterpret_cast<WORD*>(buf);
        const Line& l = s->lines[size_t(wParam)];
        size_t n = std::min(cap, l.len);
        std::copy(s->text.begin() + (ptrdiff_t)l.start, s->text.begin() + (ptrdiff_t)(l.start + n), buf);
        return (LRESULT)n;
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? s->firstLine : 0;
    case EM_LINESCROLL:
        if (Multi(h)) {
            Layout(h, s);
            // Unlike WM_VSCROLL, this lets the very last line move up to the top of the view.
            s->firstLine = std::clamp(s->firstLine + (int)lParam, 0, std::max(0, (int)s->lines.size() - 1));
            UpdateScrollBar(h, s);
            InvalidateRect(h, nullptr, FALSE);
        }
        return TRUE;
    case EM_SCROLL:
        if (!Multi(h)) return FALSE;
        SendMessage(h, WM_VSCROLL, LOWORD(wParam), 0);
        return MAKELRESULT(0, 1);
    case EM_GETRECT: {
        if (lParam) *reinterpret_cast<RECT*>(lParam) = TextRect(h, s);
        return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: return 0;
    case EM_SETMARGINS:
        // Only the sides named in wParam change. The wrapping width depends on the margins, so the
        // layout is dropped afterwards.
        if (wParam & EC_LEFTMARGIN) s->marginL = LOWORD(lParam) == EC_USEFONTINFO ? Scale(2) : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN) s->marginR = HIWORD(lParam) == EC_USEFONTINFO ? Scale(2) : HIWORD(lParam);
        s->layoutValid = false;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case EM_GETMARGINS: return MAKELONG(s->marginL, s->marginR);
    case EM_POSFROMCHAR: {
        size_t p = std::min<size_t>(size_t(wParam), s->text.size());
        RECT tr = TextRect(h, s);
        int line = LineOf(h, s, p);
        // Lines scrolled out above give a negative y, which survives as a signed 16-bit half of
        // the result.
        int y = Multi(h) ? tr.top + (line - s->firstLine) * LineHeight(h, s) : 0;
        int x = tr.left + XOf(h, s, p) - s->scrollX;
        return MAKELONG((SHORT)x, (SHORT)y);
    }
    case EM_CHARFROMPOS: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        size_t p = PosFromPoint(h, s, pt);
        // The low half is the character position, held at 65535, and the high half is its line.
        return MAKELONG(std::min<size_t>(p, 0xFFFF), LineOf(h, s, p));
    }
    case EM_FMTLINES:
    case EM_SETTABSTOPS: return TRUE;
    case WM_COPY: Copy(s); return 0;
    case WM_CUT:
        // Copy does nothing for a masked field, so cutting there would lose the text without
        // placing it on the clipboard.
        if (ReadOnly(h) || s->password) return 0;
        Copy(s);
        ReplaceSel(h, s, u"", true, true);
        return 0;
    case WM_CLEAR:
        if (ReadOnly(h)) return 0;
        ReplaceSel(h, s, u"", true, true);
        return 0;
    case WM_PASTE:
        if (ReadOnly(h) || !vell::HasClipboardText()) return 0;
        // Goes through the user path, so the digit filter, case styles and limit apply to pasted
        // text as to typing.
        ReplaceSel(h, s, vell::GetClipboardText(), true, true);
        return 0;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

// The constructor of the static object registers the class when the library loads, so no explicit
// call is needed before creating an edit control.
struct Registrar {
    Registrar() { RegisterControlClass(u"EDIT", EditProc); }
} g_registrar;

}  // namespace

LPCWSTR vell::EditClassName() { return u"EDIT"; }

void vell::SetClipboardText(const std::u16string& text) {
    std::lock_guard<std::mutex> g(g_clipLock);
    Clip() = text;
    g_clipSet = true;
}

// Returns a copy made under the lock, so the caller can use it while another thread replaces the
// clipboard.
std::u16string vell::GetClipboardText() {
    std::lock_guard<std::mutex> g(g_clipLock);
    return Clip();
}

bool vell::HasClipboardText() {
    std::lock_guard<std::mutex> g(g_clipLock);
    return g_clipSet;
}
