// ColorExtListBox.cpp: the two-line page list.
#include "ColorExtListBox.h"

#include <algorithm>

#include "skincontrols/ColorStatic.h"

// Draws and measures list rows of two lines, a label over an indented value, on top of the skin
// list box. The base keeps the labels, while the values and row colours live in parallel arrays
// here under the same index, so rows must be added and cleared through this class to stay aligned.
// The arrays are changed under m_lock, and a row without an entry in them is still drawn, with an
// empty value and an alternating colour.
IMPLEMENT_DYNAMIC(CColorExtListBox, CColorListBox)

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// The height of "X" in a font on a DC.
int LineHeightOf(CDC* dc, CFont* font) {
    // With a null font the height is that of whatever font the DC holds; otherwise the previous
    // font is put back, so callers keep their selection.
    HGDIOBJ old = font ? ::SelectObject(dc->m_hDC, font->m_hObject) : nullptr;
    const int height = dc->GetTextExtent(u"X", 1).cy;
    if (old) ::SelectObject(dc->m_hDC, old);
    return height;
}

}  // namespace

CColorExtListBox::CColorExtListBox() {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    m_tabWidth = screen == 480 || screen == 640 ? 20 : 10;
    m_selChangeCommand = ID_SETUP_SELCHANGE;
    m_dblClickCommand = ID_SETUP_DBLCLICKLIST;
    m_resetScreenTimerCommand = 0;
    m_selChangeAfterTap = FALSE;
}

CColorExtListBox::~CColorExtListBox() = default;

void CColorExtListBox::Setup(const ExtListColors& c, CFont* labelFont, CFont* valueFont, int scrollWidth,
                             int scrollHeight, CColorStatic* backgroundLabel, const RECT* rect) {
    {
        Lock g(m_lock);
        m_entry1Color = c.entry1;
        m_entry2Color = c.entry2;
        m_valueFont = valueFont;
    }
    // Unselected rows are black; the corner between the bars takes the border colour.
    CColorListBox::Setup(c.border, c.back, 0, c.selectionBack, c.selectionText, c.border, c.scrollBack,
                         c.scrollBoxDrag, c.scrollBox, c.arrow, c.pressedArrow, c.arrowBox, labelFont, scrollWidth,
                         scrollHeight, backgroundLabel, rect, 0, SKIN_NO_COLOR, 0);
}

void CColorExtListBox::SetValueFont(CFont* font) { SetValue(m_valueFont, font); }

void CColorExtListBox::ResetContent() {
    {
        // The lock covers only this class's arrays and is released before the base call.
        Lock g(m_lock);
        m_values.RemoveAll();
        m_rowColors.RemoveAll();
    }
    CColorListBox::ResetContent();
}

int CColorExtListBox::AddString(LPCTSTR label, LPCTSTR value, DWORD data, COLORREF rowColor, BOOL redraw) {
    {
        // Value and colour go in before the label, so a row drawn as soon as the base has it finds
        // both.
        Lock g(m_lock);
        m_values.Add(CString(value));
        m_rowColors.Add(rowColor);
    }
    return CColorListBox::AddString(label, data, redraw);
}

CString CColorExtListBox::GetValue(int index) const {
    Lock g(m_lock);
    return index >= 0 && index < m_values.GetSize() ? m_values[index] : CString();
}

int CColorExtListBox::LineWidth(const CString& text) {
    const int tab = text.ReverseFind(u'\t');
    int tabs = 0;
    for (int i = 0; i < text.GetLength(); ++i) tabs += text[i] == u'\t';
    return tabs * m_tabWidth + m_memDC->GetTextExtent(text.Mid(tab + 1)).cx;
}

SIZE* CColorExtListBox::MeasureItem(SIZE* out, int index) {
    Lock g(m_lock);
    *out = SIZE{0, 0};
    if (!m_memDC) return out;
    // A row: the label's "X" over the value's "X" and two pixels.
    out->cy = LineHeightOf(m_memDC, m_font) + LineHeightOf(m_memDC, m_valueFont) + 2;
    // The height is already set here, so a caller can learn the row height with an index that
    // names no row; only the width stays 0.
    if (index < 0 || index >= m_texts.GetSize()) return out;
    HGDIOBJ old = m_font ? ::SelectObject(m_memDC->m_hDC, m_font->m_hObject) : nullptr;
    const int label = LineWidth(m_texts[index]);
    if (m_valueFont) ::SelectObject(m_memDC->m_hDC, m_valueFont->m_hObject);
    // The 8 pixels match DrawItem, which starts the value at 12 and the label at 4.
    const int value = index < m_values.GetSize() ? LineWidth(m_values[index]) + 8 : 0;
    if (old) ::SelectObject(m_memDC->m_hDC, old);
    out->cx = std::max(label, value);
    return out;
}

void CColorExtListBox::DrawLine(const CString& text, int x, int y, int lineHeight) {
    CDC* dc = m_memDC;
    const int clientW = m_clientRect.right - m_clientRect.left;
    for (int start = 0;;) {
        const int tab = text.Find(u'\t', start);
        const CString part = tab < 0 ? text.Mid(start) : text.Mid(start, tab - start);
        const int width = dc->GetTextExtent(part).cx;
        // A part wholly outside the client area is not drawn, but its width still moves x, so the
        // parts after it keep their places when the list is scrolled sideways.
        if (x + width > 0 && x < clientW) {
            RECT r{x, y, clientW, y + lineHeight};
            dc->DrawText(part, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        if (tab < 0) break;
        // With a tab unit of 10, a part 25 wide moves x by 30, and one exactly 30 wide moves it by
        // 40, so a tab always leaves a gap. Stops count from the line's start, not the window's
        // edge, and so scroll with the text.
        x += width + m_tabWidth - width % m_tabWidth;  // the next tab stop
        start = tab + 1;
    }
}

void CColorExtListBox::DrawItem(int index, int y, int) {
    CDC* dc = m_memDC;
    const int clientW = m_clientRect.right - m_clientRect.left;
    // The selected row gets no fill here, nor does a row whose colour is SKIN_NO_COLOR; both are
    // drawn over the ground already there.
    if (index != m_selection) {
        COLORREF colour = index < m_rowColors.GetSize() ? (COLORREF)m_rowColors[index] : EXT_LIST_ALTERNATE;
        if (colour == EXT_LIST_ALTERNATE) colour = index % 2 == 0 ? m_entry1Color : m_entry2Color;
        if (colour != SKIN_NO_COLOR) {
            FillSolid(RECT{0, y, clientW, y + m_rowHeight}, colour);
            dc->SetBkColor(colour);
        }
    }
    const int labelHeight = LineHeightOf(dc, m_font);
    const int valueHeight = LineHeightOf(dc, m_valueFont);
    // The label is drawn in the font already selected on the DC, so the caller must have selected
    // the label font; only the value's font is selected here, and undone afterwards.
    DrawLine(m_texts[index], 4 - m_hOffset, y, labelHeight);
    HGDIOBJ old = m_valueFont ? ::SelectObject(dc->m_hDC, m_valueFont->m_hObject) : nullptr;
    DrawLine(index < m_values.GetSize() ? m_values[index] : CString(), 12 - m_hOffset, y + labelHeight,
             valueHeight);
    if (old) ::SelectObject(dc->m_hDC, old);
}

void CColorExtListBox::OnHoldOnRow(CPoint point) {
    int row;
    {
        Lock g(m_lock);
        row = RowAt(point);
        // A point below the last row counts as no row.
        if (row >= m_texts.GetSize()) row = -1;
    }
    // A hold on another row opens it at once; on the selected row it does nothing.
    if (row < 0 || row == GetCurSel()) return;
    // The selection changes before the command goes out, so its handler already finds the new row;
    // m_lock, taken above, is released by then.
    SetCurSel(row, FALSE, TRUE);
    SendCommand(m_selChangeCommand);
}
