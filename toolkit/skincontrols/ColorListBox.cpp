// ColorListBox.cpp: the skin list: rows, selection and scrolling, drawing
// with its scroll bars, and the pen with its timers.
#include "skincontrols/ColorListBox.h"

#include <algorithm>
#include <cstdlib>

#include "afx/ImageListObject.h"
#include "skincontrols/ColorStatic.h"
#include "controls/MessageBox.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/SkinHostWnd.h"
#include "skincontrols/ToolkitResources.h"
#include "kernel/Time.h"
#include "skin/SkinBitmap.h"
#include "text/Translate.h"

// Keeps list rows in parallel arrays, draws them with their scroll bars and turns pen movement
// into selection, dragging and timed scrolling. CreateBuffers measures the row height and the
// widest row, UpdateScrollBars derives the list area and the visible rows from them, and Render
// draws and records the track and box rectangles that the pen and timer code tests against. A
// press chooses between hold, drag, box drag and repeating arrow; moves and the lift carry that
// choice on through shared fields. One timer at a time drives arrows, paging, edge scrolling and
// flicks. The recursive m_lock lets locked methods call each other.
IMPLEMENT_DYNAMIC(CColorListBox, CVPStatic)

BEGIN_MESSAGE_MAP(CColorListBox, CVPStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

namespace {

// Timer codes: arrows and flicks up (1) and down (2), vertical page (3),
// left (4), right (5), horizontal page (6).
enum : int { kUp = 1, kDown = 2, kPage = 3, kLeft = 4, kRight = 5, kHPage = 6 };
// Each bar's parts in one order: its first arrow, its second arrow, its page area.
static_assert(kDown == kUp + 1 && kPage == kUp + 2 && kRight == kLeft + 1 && kHPage == kLeft + 2);
// Scroll image slots.
enum : int { kImgUp, kImgUpPressed, kImgDown, kImgDownPressed, kImgLeft, kImgLeftPressed, kImgRight, kImgRightPressed };
// An arrow or page area held down steps 20 times a second at most, and a flick moves one row every
// 100 ms.
const UINT kRepeatMs = 50;
const UINT kEdgeScrollMs = 150;
const UINT kFlickMs = 100;
const DWORD kFlickWithinMs = 600;

// -1 is none (SKIN_NO_COLOR) as it stands; these colours default to black instead.
COLORREF OrBlack(COLORREF c) { return c == (COLORREF)-1 ? 0 : c; }

}  // namespace

using Lock = std::lock_guard<std::recursive_mutex>;

CColorListBox::CColorListBox() {
    // Until SetOwner names another window, the context menu sends its commands to the list itself.
    m_owner = this;
    int screen = GetSystemMetrics(SM_CXSCREEN);
    m_tabWidth = screen == 480 || screen == 640 ? 40 : 20;
    m_keepDC = TRUE;  // the pen handlers redraw the arrows at once
    const COLORREF none = (COLORREF)-1;
    Setup(none, none, none, none, none, none, none, none, none, none, none, none, nullptr, 15, 15, nullptr, nullptr, 0,
          none, 0);
}

CColorListBox::~CColorListBox() {
    KillRunningTimer();
    FreeBuffers();
}

// ---- appearance ----------------------------------------------------------------------------------

void CColorListBox::Setup(COLORREF border, COLORREF back, COLORREF text, COLORREF selectionBack,
                          COLORREF selectionText, COLORREF scrollBorder, COLORREF scrollBack,
                          COLORREF scrollBoxBorder, COLORREF scrollBox, COLORREF arrow, COLORREF pressedArrow,
                          COLORREF arrowBox, CFont* font, int scrollWidth, int scrollHeight,
                          CColorStatic* backgroundLabel, const RECT* rect, int, COLORREF lineColor, int itemHeight) {
    // The unnamed int parameter is ignored. The rows, the selection and the images are left
    // untouched.
    SetRect(rect);
    {
        Lock g(m_lock);
        m_borderColor = border;
        m_backColor = back;
        m_textColor = OrBlack(text);
        m_selectionBackColor = selectionBack;
        m_selectionTextColor = OrBlack(selectionText);
        m_scrollBorderColor = scrollBorder;
        m_scrollBackColor = scrollBack;
        m_scrollBoxBorderColor = OrBlack(scrollBoxBorder);
        m_scrollBoxColor = scrollBox;
        m_arrowColor = OrBlack(arrow);
        m_pressedArrowColor = OrBlack(pressedArrow);
        m_arrowBoxColor = arrowBox;
        m_font = font;
        m_scrollWidth = scrollWidth;
        m_scrollHeight = scrollHeight;
        m_backgroundLabel = backgroundLabel;
        m_lineColor = lineColor;
        m_itemHeight = itemHeight;
    }
    // The buffers go because the font, the icon column or the item height may give another row
    // size, which CreateBuffers measures anew.
    FreeBuffers();
    m_imageValid = FALSE;
    // A hosted list, or one without a window, stops here; its rows are measured when CreateBuffers
    // is called for it later.
    if (GetHost() || !m_hWnd || !::IsWindow(m_hWnd)) return;
    CreateBuffers(nullptr);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CColorListBox::SetOwner(CWnd* owner) { StoreValue(m_owner, owner); }

void CColorListBox::SetContextMenu(HMENU menu) { StoreValue(m_contextMenu, menu); }

void CColorListBox::SetImageList(CImageList* images) { StoreValue(m_imageList, images); }

void CColorListBox::SetFont(CFont* font, BOOL redraw) {
    {
        Lock g(m_lock);
        if (m_font == font) return;
        m_font = font;
        m_imageValid = FALSE;
    }
    if (redraw) RequestRedraw();
}

void CColorListBox::SetItemHeight(int height) {
    {
        Lock g(m_lock);
        // This is a lower limit, not a fixed height: MeasureItem raises smaller rows to it, and
        // taller text or icons still win. It reaches m_rowHeight when CreateBuffers measures.
        m_itemHeight = height;
    }
    RequestRedraw();
}

void CColorListBox::SetTabWidth(int width) { SetValue(m_tabWidth, width); }

void CColorListBox::SetTransparentColor(COLORREF colour) { SetValue(m_transparentColor, colour); }

void CColorListBox::SetBackgroundImage(LPCTSTR imageName) {
    COLORREF key;
    {
        Lock g(m_lock);
        key = m_transparentColor;
    }
    // The picture is looked up without the lock held. If none is found, the stored null makes
    // Render fall back to the back colour or the background behind the list.
    CSkinBitmap* image = CSkinApp::FindSkinImage(imageName, key);
    {
        Lock g(m_lock);
        m_backgroundImage = image;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorListBox::ClearBackgroundImage() {
    {
        Lock g(m_lock);
        if (!m_backgroundImage) return;
        m_backgroundImage = nullptr;
        m_imageValid = FALSE;
    }
    RequestRedraw();
}

void CColorListBox::SetScrollImages(LPCTSTR up, LPCTSTR upPressed, LPCTSTR down, LPCTSTR downPressed, LPCTSTR left,
                                    LPCTSTR leftPressed, LPCTSTR right, LPCTSTR rightPressed) {
    COLORREF key;
    {
        Lock g(m_lock);
        key = m_transparentColor;
    }
    LPCTSTR names[8] = {up, upPressed, down, downPressed, left, leftPressed, right, rightPressed};
    CSkinBitmap* images[8];
    for (int i = 0; i < 8; ++i) images[i] = CSkinApp::FindSkinImage(names[i], key);
    // Each bar keeps its four pictures only when all four loaded.
    for (int bar = 0; bar < 8; bar += 4)
        if (!images[bar] || !images[bar + 1] || !images[bar + 2] || !images[bar + 3])
            std::fill(images + bar, images + bar + 4, nullptr);
    Lock g(m_lock);
    // Slots 0 to 3 belong to the vertical bar and 4 to 7 to the horizontal one. Since each group
    // is complete or empty, DrawArrowSquares tests just its first slot before using the others.
    std::copy(images, images + 8, m_scrollImages);
}

void CColorListBox::ClearScrollImages() {
    Lock g(m_lock);
    std::fill(m_scrollImages, m_scrollImages + 8, nullptr);
}

// ---- rows -------------------------------------------------------------------------------------------

SIZE* CColorListBox::MeasureItem(SIZE* out, int index) {
    // Needs the memory DC and gives 0 x 0 without it. An index outside the list measures a single
    // X, which is how CreateBuffers finds the row height even for an empty list.
    Lock g(m_lock);
    *out = SIZE{0, 0};
    if (!m_memDC) return out;
    CDC* dc = m_memDC;
    HGDIOBJ oldFont = m_font ? ::SelectObject(dc->m_hDC, m_font->m_hObject) : nullptr;
    CString text = index >= 0 && index < m_texts.GetSize() ? m_texts[index] : CString(u"X");
    int tabs = 0, last = -1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == u'\t') ++tabs, last = i;
    CSize size = dc->GetTextExtent(text.Mid(last + 1));
    // Each tab counts as one tab width, whatever text stands before it, and only the part after
    // the last tab is measured. With tabs of 20, "A", a tab and a last part 18 wide give 38.
    out->cx = tabs * m_tabWidth + size.cx;
    out->cy = size.cy;
    if (m_imageList) {
        out->cx += m_tabWidth;
        out->cy = std::max<LONG>(out->cy, dc->GetDeviceCaps(LOGPIXELSY) <= 100 ? 17 : 36);
    }
    if (m_lineColor != SKIN_NO_COLOR) out->cy += 1;
    // The height grows in steps. Text of 14 with icons at 96 dpi becomes 17, a separator line
    // makes it 18, and an item height of 24 lifts it to 24.
    out->cy = std::max<LONG>(out->cy, m_itemHeight);
    if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
    return out;
}

// The three arrays must keep the same length and order, since one index is used for all of them.
// Callers hold the lock and pass an index between 0 and the row count.
void CColorListBox::StoreRow(int index, LPCTSTR text, DWORD data) {
    m_texts.InsertAt(index, CString(text));
    m_data.InsertAt(index, data);
    m_icons.InsertAt(index, DWORD(0));
    if (m_memDC) {
        SIZE size;
        // The extra 4 is the left margin at which DrawItem starts. Without a memory DC the width
        // is left alone, as CreateBuffers measures every row later.
        m_widestWidth = std::max<int>(m_widestWidth, MeasureItem(&size, index)->cx + 4);
    }
    m_hOffset = 0;
    m_scrollBarsValid = FALSE;
    m_imageValid = FALSE;
}

int CColorListBox::AddString(LPCTSTR text, DWORD data, BOOL redraw) {
    int index, selection;
    {
        Lock g(m_lock);
        index = m_texts.GetSize();
        StoreRow(index, text, data);
        selection = m_selection;
    }
    // Setting the same selection again recomputes the scroll bars and brings the selected row into
    // view. With nothing selected the list goes back to its top.
    if (redraw) SetCurSel(selection, FALSE, TRUE);
    return index;
}

int CColorListBox::InsertString(int index, LPCTSTR text, DWORD data, BOOL redraw) {
    int selection;
    {
        Lock g(m_lock);
        // An index outside the list appends the row, so the returned index can differ from the one
        // passed in.
        if (index < 0 || index > m_texts.GetSize()) index = m_texts.GetSize();
        StoreRow(index, text, data);
        // The selection follows its row: with row 3 selected, an insertion at 3 makes it row 4.
        if (m_selection >= index) ++m_selection;
        selection = m_selection;
    }
    SetCurSel(selection, FALSE, redraw);
    return index;
}

void CColorListBox::DeleteString(int index, BOOL redraw) {
    int selection;
    {
        Lock g(m_lock);
        if (index < 0 || index >= m_texts.GetSize()) return;
        bool widest = false;
        if (m_memDC) {
            SIZE size;
            // Measured before the row is removed. All the rows are measured again only if this one
            // was as wide as the widest, which keeps most deletions cheap in a long list.
            widest = MeasureItem(&size, index)->cx + 4 == m_widestWidth;
        }
        m_texts.RemoveAt(index);
        m_data.RemoveAt(index);
        m_icons.RemoveAt(index);
        if (widest) m_widestWidth = MeasureWidest();
        const int count = m_texts.GetSize();
        // Deleting the selected row leaves the index alone, so the next row becomes selected.
        // After deleting the last of five rows, index 4 no longer exists and the selection becomes
        // -1.
        if (m_selection > index) --m_selection;
        if (m_selection >= count || m_selection < 0) m_selection = -1;
        if (m_topIndex > index) --m_topIndex;
        if (m_topIndex >= count || m_topIndex < 0) m_topIndex = 0;
        m_topPixel = m_topIndex * m_rowHeight;
        m_hOffset = 0;
        m_scrollBarsValid = FALSE;
        m_imageValid = FALSE;
        selection = m_selection;
    }
    SetCurSel(selection, FALSE, redraw);
}

void CColorListBox::SetString(int index, LPCTSTR text, DWORD data, BOOL redraw) {
    bool replaced = false;
    {
        Lock g(m_lock);
        if (index >= 0 && index < m_texts.GetSize()) {
            m_texts[index] = text;
            m_data[index] = data;
            m_imageValid = FALSE;
            replaced = true;
        }
    }
    if (!replaced)
        InsertString(index, text, data, redraw);
    else if (redraw)
        RequestRedraw();
}

void CColorListBox::ResetContent() {
    {
        Lock g(m_lock);
        if (m_texts.IsEmpty()) return;
        m_texts.RemoveAll();
        m_data.RemoveAll();
        m_icons.RemoveAll();
    }
    SetCurSel(-1, FALSE, TRUE);
    {
        // SetCurSel leaves the top index alone when there are no rows, so it is reset here. The
        // scroll bars are marked invalid because they were just computed with the old top index,
        // which alone can demand a vertical bar.
        Lock g(m_lock);
        m_selection = -1;
        m_imageValid = FALSE;
        m_scrollBarsValid = FALSE;
        m_topIndex = m_widestWidth = m_hOffset = m_topPixel = 0;
    }
    RequestRedraw();
}

void CColorListBox::Clear() { ResetContent(); }

void CColorListBox::SetItemIcons(int index, BYTE icon1, BYTE icon2, BYTE icon3, BYTE icon4) {
    Lock g(m_lock);
    if (index >= 0 && index < m_icons.GetSize())
        m_icons[index] = DWORD(icon1) | DWORD(icon2) << 8 | DWORD(icon3) << 16 | DWORD(icon4) << 24;
}

void CColorListBox::SetItemData(int index, DWORD data) {
    Lock g(m_lock);
    if (index >= 0 && index < m_data.GetSize()) m_data[index] = data;
}

DWORD CColorListBox::GetItemData(int index) const {
    Lock g(m_lock);
    // An index outside the list gives 0, which cannot be told apart from a stored 0.
    return index >= 0 && index < m_data.GetSize() ? m_data[index] : 0;
}

DWORD CColorListBox::GetItemIcons(int index) const {
    Lock g(m_lock);
    return index >= 0 && index < m_icons.GetSize() ? m_icons[index] : 0;
}

int CColorListBox::GetCount() const {
    Lock g(m_lock);
    return m_texts.GetSize();
}

void CColorListBox::GetText(int index, CString& out) const {
    Lock g(m_lock);
    if (index >= 0 && index < m_texts.GetSize())
        out = m_texts[index];
    else
        out.Empty();
}

// ---- selection and scrolling -------------------------------------------------------------------------

void CColorListBox::SetCurSel(int index, BOOL keepVisible, BOOL redraw) {
    {
        Lock g(m_lock);
        m_selection = index;
        m_imageValid = FALSE;
        // Before the buffers exist the selection is merely remembered. CreateBuffers calls this
        // method again to scroll to it once the row height is known.
        if (!m_memDC || (!GetHost() && !m_hWnd)) return;
        // Has to run before m_visibleRows is read, because rows added or removed may have changed
        // the list area.
        if (redraw) UpdateScrollBars();
        const int count = m_texts.GetSize(), visible = m_visibleRows;
        if (count > 0) {
            if (index == -1 || visible > count) {
                m_topIndex = 0;
            } else if (index >= 0) {
                int& top = m_topIndex;
                if (keepVisible) {
                    // With keepVisible one neighbour row stays in view on either side. With 10
                    // visible rows and top 0, selecting row 9 gives top 1, so row 10 shows below
                    // it. The clamp after it undoes this at the ends of the list.
                    if (index < top + 1) top = index - 1;
                    if (index >= top + visible - 1) top = index - visible + 2;
                    top = std::max(0, std::min(top, count - visible));
                } else {
                    // Otherwise the list scrolls just far enough: with 10 visible rows and top 0,
                    // row 9 moves nothing and row 10 gives top 1.
                    if (index < top) top = index;
                    if (index >= top + visible) top = index - visible + 1;
                }
            }
            // m_topPixel must follow m_topIndex at each change, since Render places the scroll box
            // by it.
            m_topPixel = m_topIndex * m_rowHeight;
        }
    }
    if (redraw) RequestRedraw();
}

int CColorListBox::GetCurSel() const {
    Lock g(m_lock);
    return m_selection;
}

void CColorListBox::SetTopIndex(int index, BOOL redraw) {
    if (index < 0) return;
    {
        Lock g(m_lock);
        // The outer max comes last on purpose: with fewer rows than fit, the difference is
        // negative and the result has to be 0.
        m_topIndex = std::max(0, std::min(index, m_texts.GetSize() - m_visibleRows));
        m_imageValid = FALSE;
        m_topPixel = m_topIndex * m_rowHeight;
    }
    if (redraw) RequestRedraw();
}

int CColorListBox::GetTopIndex() const {
    Lock g(m_lock);
    return m_topIndex;
}

// The index `from` must be a valid row, which the callers check. `to` counts in the list after the
// removal: moving row 1 to 2 in A B C D leaves A C D, and the insertion at 2 gives A C B D.
void CColorListBox::MoveRow(int from, int to, BOOL keepVisible) {
    CString text;
    DWORD data, icons;
    {
        Lock g(m_lock);
        text = m_texts[from];
        data = m_data[from];
        icons = m_icons[from];
    }
    DeleteString(from, FALSE);
    int at = InsertString(to, text, data, FALSE);
    {
        Lock g(m_lock);
        // InsertString stores new rows without icons, so the saved ones are put back at the index
        // it returned.
        m_icons[at] = icons;
    }
    SetCurSel(at, keepVisible, TRUE);
}

void CColorListBox::MoveSelToTop() {
    int sel = GetCurSel();
    if (sel > 0) MoveRow(sel, 0, TRUE);
}

void CColorListBox::MoveSelUp() {
    int sel = GetCurSel();
    if (sel > 0) MoveRow(sel, sel - 1, TRUE);
}

void CColorListBox::MoveSelDown() {
    int sel = GetCurSel();
    if (sel >= 0 && sel < GetCount() - 1) MoveRow(sel, sel + 1, TRUE);
}

void CColorListBox::MoveSelToBottom() {
    int sel = GetCurSel();
    // The target is taken before the row is removed. With four rows it is 3, which is the end of
    // the three that remain, so the row is appended.
    if (sel >= 0 && sel < GetCount() - 1) MoveRow(sel, GetCount() - 1, FALSE);
}

void CColorListBox::DeleteSelected() {
    int sel = GetCurSel();
    if (sel >= 0) {
        DeleteString(sel, TRUE);
        return;
    }
    ::MessageBox(nullptr, Translate(IDS_NO_FILE_SELECTED), Translate(IDS_NO_SELECTION_TITLE), MB_OK);
}

// ---- layout --------------------------------------------------------------------------------------------

void CColorListBox::CreateBuffers(HDC target) {
    Lock g(m_lock);
    // The base class comes first because measuring needs the memory DC. The row height, the client
    // rectangle and the widest row follow in turn, as UpdateScrollBars reads all three, and the
    // selection is brought into view last.
    CVPStatic::CreateBuffers(target);
    SIZE size;
    // At least 1, because the row height is a divisor in the scrolling and pen code.
    m_rowHeight = std::max<int>(1, MeasureItem(&size, -1)->cy);
    m_clientRect = FaceRect();
    m_widestWidth = MeasureWidest();
    UpdateScrollBars();
    SetCurSel(m_selection, TRUE, FALSE);
}

int CColorListBox::MeasureWidest() {
    Lock g(m_lock);
    int widest = 0;
    SIZE size;
    for (int i = 0; i < m_texts.GetSize(); ++i) widest = std::max<int>(widest, MeasureItem(&size, i)->cx + 4);
    return widest;
}

void CColorListBox::UpdateScrollBars() {
    Lock g(m_lock);
    const int H = m_clientRect.bottom - m_clientRect.top, W = m_clientRect.right - m_clientRect.left;
    // Computed in 64 bits so that many tall rows do not overflow.
    const long long rows = (long long)m_texts.GetSize() * m_rowHeight;
    m_vBar = m_hBar = FALSE;
    m_listArea = m_clientRect;
    if (rows > H || m_widestWidth > W || m_topIndex > 0) {
        // The vertical bar is first tried against the height left beside a horizontal bar. With a
        // height of 100, bars of 15 and rows of 90, it is needed only if the horizontal bar comes
        // too.
        if (rows > H - m_scrollHeight || m_topIndex > 0) {
            m_vBar = TRUE;
            m_listArea.right -= m_scrollWidth + 1;
        }
        if (m_widestWidth > W - (m_vBar ? m_scrollWidth : 0)) {
            m_hBar = TRUE;
            m_listArea.bottom -= m_scrollHeight + 1;
        } else if (m_vBar && rows <= H) {
            // No horizontal bar came, so the rows fit after all: the trial vertical bar is taken
            // back, the list returns to its top and gets its full width again.
            m_vBar = FALSE;
            m_topIndex = 0;
            m_topPixel = 0;
            m_listArea.right = m_clientRect.right;
        }
    }
    // Counts whole rows: an area 100 high with rows of 18 gives 5, and Render still draws the cut
    // sixth.
    m_visibleRows = std::max(0, (int)(m_listArea.bottom - m_listArea.top)) / m_rowHeight;
    m_scrollBarsValid = TRUE;
}

void CColorListBox::ClampHorizontalOffset() {
    // Negative when the widest row is narrower than the list area; the max with 0 then holds the
    // offset at the left edge.
    int most = m_widestWidth - (m_listArea.right - m_listArea.left);
    m_hOffset = std::max(0, std::min(m_hOffset, most));
}

// ---- drawing ----------------------------------------------------------------------------------------------

void CColorListBox::Render() {
    // The lock is held for the whole drawing, because rows, layout and scroll state are read
    // directly from the members and not from a copy.
    Lock g(m_lock);
    if (!BeginRender()) return;
    CDC* dc = m_memDC;
    if (!m_scrollBarsValid) UpdateScrollBars();
    const RECT client = m_clientRect;
    const int clientW = client.right - client.left, clientH = client.bottom - client.top;
    HGDIOBJ oldFont = m_font ? ::SelectObject(dc->m_hDC, m_font->m_hObject) : nullptr;

    // A transparent colour takes precedence over the background image and the back colour: the
    // background behind the list is then copied even if an image is set.
    if (m_transparentColor != SKIN_NO_COLOR || (m_backColor == SKIN_NO_COLOR && !m_backgroundImage)) {
        CopyBackground(m_backgroundLabel, client);
        dc->SetBkMode(TRANSPARENT);
    } else if (m_backgroundImage) {
        m_backgroundImage->Draw(dc->m_hDC, 0, 0, clientW, clientH);
        dc->SetBkMode(TRANSPARENT);
    } else {
        FillSolid(client, m_backColor);
        dc->SetBkMode(OPAQUE);
    }
    dc->SetBkColor(m_backColor);

    const int count = m_texts.GetSize();
    // Rows may have gone since the top index was set, so it is brought back into range before it
    // is used as an index.
    m_topIndex = std::max(0, std::min(m_topIndex, count - m_visibleRows));
    const int textOffset = (m_rowHeight - dc->GetTextExtent(u"X", 1).cy) / 2;
    int y = 0;
    for (int i = m_topIndex; y < clientH && i < count; ++i) {
        if (i == m_selection) {
            dc->SetTextColor(m_selectionTextColor);
            // A selection back colour equal to the selection text colour would hide the text, so
            // the fill is left out in that case.
            if (m_selectionBackColor != SKIN_NO_COLOR && m_selectionBackColor != m_selectionTextColor) {
                dc->SetBkColor(m_selectionBackColor);
                FillSolid(RECT{0, y, clientW, y + m_rowHeight}, m_selectionBackColor);
            }
        } else {
            dc->SetTextColor(m_textColor);
            // Set again for each unselected row, since the selected row above may have changed it.
            dc->SetBkColor(m_backColor);
        }
        DrawItem(i, y, textOffset);
        if (m_lineColor != SKIN_NO_COLOR && i != count - 1) {
            HPEN pen = ::CreatePen(PS_SOLID, 1, m_lineColor);
            HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen);
            dc->MoveTo(0, y + m_rowHeight);
            dc->LineTo(clientW, y + m_rowHeight);
            ::SelectObject(dc->m_hDC, oldPen);
            ::DeleteObject(pen);
            // The line lies on the first pixel row of the next item. Text that fills its row would
            // be drawn over it, so the next item starts one pixel lower.
            if (textOffset == 0) ++y;
        }
        y += m_rowHeight;
    }
    Frame(client, m_borderColor);

    const int w = m_scrollWidth, h = m_scrollHeight;
    const bool boxDragged[2] = {m_vDragStart != -1, m_hDragStart != -1};
    if (m_vBar && w > 0) {
        DrawVScrollBar();
        int b = client.bottom - (m_hBar ? h : 0);
        RECT track{client.right - w, w, client.right, b - w};
        FillSolid(track, m_scrollBackColor);
        Frame(track, m_scrollBorderColor);
        m_vTrack = RECT{client.right - w, client.top, client.right, b};
        // Box drags and this geometry divide by the track's free length: a
        // list too small for a box gets none.
        const int L = (m_listArea.bottom - m_listArea.top) - 2 * (w + 3);
        const long long T = (long long)count * m_rowHeight;
        SetRectEmpty(&m_vBox);
        if (L > 0 && T > 0) {
            // For a list 200 high with bars of 15, L is 164. With 40 rows of 20, T is 800, and a
            // top pixel of 200 puts the box top at 41 + 16 = 57. Ten visible rows put its bottom
            // at 41 + 57 + 5 = 103.
            m_vBox.top = (LONG)(L * (long long)m_topPixel / T) + w + 1;
            // At the end of the list the box is set to touch the lower arrow, 15 + 164 + 6 = 185
            // in a list 200 high, so rounding leaves no gap.
            m_vBox.bottom = m_topIndex + m_visibleRows >= count
                                ? w + L + 6
                                : (LONG)((long long)m_visibleRows * m_rowHeight * L / T) + m_vBox.top + 5;
            m_vBox.left = client.right - w + 1;
            m_vBox.right = client.right - 1;
            DrawBox(m_vBox, boxDragged[0]);
        }
    } else {
        // Empty rectangles contain no point, so the pen handlers find no bar here.
        SetRectEmpty(&m_vTrack);
        SetRectEmpty(&m_vBox);
    }
    if (m_hBar && h > 0) {
        DrawHScrollBar();
        int r = client.right - (m_vBar ? w : 0);
        RECT track{h, client.bottom - h, r - h, client.bottom};
        FillSolid(track, m_scrollBackColor);
        Frame(track, m_scrollBorderColor);
        m_hTrack = RECT{client.left, client.bottom - h, r, client.bottom};
        const int listW = m_listArea.right - m_listArea.left;
        const int L = listW - 2 * (h + 3);
        SetRectEmpty(&m_hBox);
        if (L > 0 && m_widestWidth > 0) {
            m_hBox.left = (LONG)((long long)m_hOffset * L / m_widestWidth) + h + 1;
            m_hBox.right = m_hOffset + listW >= m_widestWidth
                               ? h + L + 6
                               : (LONG)((long long)listW * L / m_widestWidth) + m_hBox.left;
            m_hBox.top = client.bottom - h + 1;
            m_hBox.bottom = client.bottom - 1;
            DrawBox(m_hBox, boxDragged[1]);
        }
    } else {
        SetRectEmpty(&m_hTrack);
        SetRectEmpty(&m_hBox);
    }
    // Fills the corner that belongs to neither bar when both are shown.
    if (m_vBar && m_hBar && m_scrollBorderColor != SKIN_NO_COLOR)
        FillSolid(RECT{client.right - w, client.bottom - h, client.right, client.bottom}, m_scrollBorderColor);
    if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
    EndRender();
}

void CColorListBox::DrawItem(int index, int y, int textOffset) {
    CDC* dc = m_memDC;
    const int clientW = m_clientRect.right - m_clientRect.left;
    int x = 4 - m_hOffset;
    if (m_imageList) {
        const bool high = dc->GetDeviceCaps(LOGPIXELSY) > 100;
        const DWORD icons = m_icons[index];
        for (int k = 0; k < 4; ++k) {
            BYTE icon = BYTE(icons >> (8 * k));
            if (!icon) continue;
            m_imageList->Draw(dc, icon - 1, CPoint(x, y + (high ? 2 : 1)), ILD_TRANSPARENT);
            x += high ? 36 : 18;
        }
        // The text starts one tab width in, however many icons the row shows, so that the texts of
        // all rows line up.
        x = m_tabWidth - m_hOffset + 4;
    }
    const CString& text = m_texts[index];
    const int textHeight = dc->GetTextExtent(u"X", 1).cy;
    auto draw = [&](const CString& part) {
        RECT r{x, y + textOffset, clientW, y + textOffset + textHeight};
        dc->DrawText(part, &r, DT_SINGLELINE | DT_VCENTER);  // "&&" shows one "&"
    };
    for (int start = 0;;) {
        int tab = text.Find(u'\t', start);
        CString part = tab < 0 ? text.Mid(start) : text.Mid(start, tab - start);
        if (tab < 0) {
            // The last part is not measured: DrawText lays out only what shows
            // of it, and a row may be long.
            if (x < clientW) draw(part);
            break;
        }
        CSize size = dc->GetTextExtent(part);
        // Parts scrolled out on either side are measured but not drawn; their widths are still
        // needed to place the parts after them.
        if (x + size.cx >= -3 && x < clientW) draw(part);
        // With tabs of 20, a part 33 wide advances by 40. One exactly 20 wide also advances by 40,
        // so two parts do not touch.
        x += size.cx + m_tabWidth - size.cx % m_tabWidth;  // the next tab stop from the part's start
        start = tab + 1;
    }
}

void CColorListBox::DrawBox(RECT box, BOOL dragged) {
    // Without a border colour the track has no frame, so the box takes up that pixel as well. The
    // rectangle is a copy, so the stored box used for pen tests keeps its size.
    if (m_scrollBorderColor == SKIN_NO_COLOR) InflateRect(&box, 1, 1);
    FillSolid(box, dragged ? m_scrollBoxBorderColor : m_scrollBoxColor);
    Frame(box, m_scrollBoxBorderColor);
}

void CColorListBox::DrawVScrollBar() { DrawArrowSquares(TRUE); }
void CColorListBox::DrawHScrollBar() { DrawArrowSquares(FALSE); }

void CColorListBox::DrawArrowSquares(BOOL vertical) {
    // No arrow box colour means no arrows at all, not even as pictures.
    if (m_arrowBoxColor == SKIN_NO_COLOR || !m_memDC) return;
    const RECT& c = m_clientRect;
    const int w = m_scrollWidth, h = m_scrollHeight;
    const int b = c.bottom - (m_hBar ? h : 0), r = c.right - (m_vBar ? w : 0);
    struct Square {
        RECT rect;
        int code, image;
        POINT tri[3];
    };
    Square squares[2];
    if (vertical) {
        // In a client area 200 wide with bars of 15, the up square runs from (185, 0) to (200,
        // 15), with its tip at (192, 3) and its base from (188, 12) to (196, 12).
        squares[0] = {{c.right - w, c.top, c.right, c.top + w}, kUp, kImgUp,
                      {{c.right - w / 2 - 1, c.top + 3}, {c.right - w + 3, c.top + w - 3}, {c.right - 4, c.top + w - 3}}};
        squares[1] = {{c.right - w, b - w, c.right, b}, kDown, kImgDown,
                      {{c.right - w / 2 - 1, b - 4}, {c.right - w + 3, b - w + 2}, {c.right - 4, b - w + 2}}};
    } else {
        squares[0] = {{c.left, c.bottom - h, c.left + h, c.bottom}, kLeft, kImgLeft,
                      {{c.left + 3, c.bottom - h / 2 - 1}, {c.left + h - 3, c.bottom - h + 3}, {c.left + h - 3, c.bottom - 4}}};
        squares[1] = {{r - h, c.bottom - h, r, c.bottom}, kRight, kImgRight,
                      {{r - 4, c.bottom - h / 2 - 1}, {r - h + 2, c.bottom - h + 3}, {r - h + 2, c.bottom - 4}}};
    }
    const bool images = m_scrollImages[vertical ? kImgUp : kImgLeft] != nullptr;
    HDC dc = m_memDC->m_hDC;
    for (const Square& s : squares) {
        // m_pressedPart holds the timer code of the arrow being pressed, so one comparison serves
        // all four squares.
        const bool pressed = m_pressedPart == s.code;
        if (images) {
            CSkinBitmap* image = m_scrollImages[s.image + (pressed ? 1 : 0)];
            image->Draw(dc, s.rect.left, s.rect.top, s.rect.right - s.rect.left, s.rect.bottom - s.rect.top);
            continue;
        }
        if (pressed) {
            FillSolid(s.rect, m_arrowColor);
        } else {
            FillSolid(s.rect, m_arrowBoxColor);
            Frame(s.rect, m_scrollBorderColor);
        }
        FillPolygon(s.tri, 3, pressed ? m_pressedArrowColor : m_arrowColor);
    }
}

// ---- timers -----------------------------------------------------------------------------------------------

void CColorListBox::StartTimer(int code, UINT period) {
    CWnd* host = GetHost();
    HWND on = host ? host->m_hWnd : m_hWnd;
    // A hosted list uses its host's window for the timer and shifts the id by a base. Only one id
    // is remembered, so a running timer has to be killed before another starts.
    m_timerId = host ? code + SKIN_HOST_TIMER_BASE : code;
    if (on) ::SetTimer(on, (UINT_PTR)m_timerId, period, nullptr);
}

void CColorListBox::KillRunningTimer() {
    if (m_timerId == -1) return;
    CWnd* host = GetHost();
    HWND on = host ? host->m_hWnd : m_hWnd;
    if (on && ::IsWindow(on)) ::KillTimer(on, (UINT_PTR)m_timerId);
    m_timerId = -1;
}

int CColorListBox::TimerCode() const {
    // Reverses the shift made by StartTimer; 0 is no timer code and means that none runs.
    if (m_timerId == -1) return 0;
    return GetHost() ? m_timerId - SKIN_HOST_TIMER_BASE : m_timerId;
}

BOOL CColorListBox::OnHostTimer(UINT code) {
    // A tick that does not match the running timer is refused, such as one already queued when the
    // timer was killed.
    if (m_timerId == -1 || TimerCode() != (int)code) return FALSE;
    OnTimer(code);
    return TRUE;
}

void CColorListBox::OnTimer(UINT_PTR code) {
    {
        Lock g(m_lock);
        const bool flicking = m_flickCounter > 0;
        const int count = m_texts.GetSize(), lastTop = std::max(0, count - m_visibleRows);
        const int listW = m_listArea.right - m_listArea.left;
        const int w = m_scrollWidth, h = m_scrollHeight;
        const RECT& vt = m_vTrack;
        const RECT& ht = m_hTrack;
        const RECT upSquare{vt.left, vt.top, vt.right, vt.top + w}, downSquare{vt.left, vt.bottom - w, vt.right, vt.bottom};
        const RECT leftSquare{ht.left, ht.top, ht.left + h, ht.bottom}, rightSquare{ht.right - h, ht.top, ht.right, ht.bottom};
        bool stop = false;
        switch (code) {
        case kUp:
        case kDown: {
            const RECT& square = code == kUp ? upSquare : downSquare;
            // A held arrow steps only while the pen is on it, so sliding off pauses the scrolling
            // and sliding back resumes it. Flicks and edge scrolling have no arrow under the pen
            // and skip this test.
            if (!flicking && !m_noTap && !PtInRect(&square, m_barPoint)) break;
            if (code == kUp && m_topIndex > 0) --m_topIndex;
            if (code == kDown && m_topIndex < lastTop) ++m_topIndex;
            if (flicking) {
                --m_flickCounter;
                // A flick ends when its steps are used up or the list reaches its end, whichever
                // comes first.
                stop = m_flickCounter <= 0 || m_topIndex == (code == kUp ? 0 : lastTop);
            }
            break;
        }
        case kPage:
            // Pages towards the pen and stops once the box reaches it. The box moves only when
            // Render runs, so each step is compared with the position last drawn.
            if (m_barPoint.y < m_vBox.top) m_topIndex = std::max(0, m_topIndex - m_visibleRows);
            if (m_barPoint.y >= m_vBox.bottom) m_topIndex = std::min(lastTop, m_topIndex + m_visibleRows);
            break;
        case kLeft:
        case kRight: {
            const RECT& square = code == kLeft ? leftSquare : rightSquare;
            if (!m_noTap && !PtInRect(&square, m_barPoint)) break;
            m_hOffset += code == kLeft ? -20 : 20;
            ClampHorizontalOffset();
            break;
        }
        case kHPage:
            // One page keeps 20 pixels of the previous view, so that the reader does not lose the
            // place.
            if (m_barPoint.x >= m_hBox.right) m_hOffset += listW - 20;
            if (m_barPoint.x < m_hBox.left) m_hOffset -= listW - 20;
            ClampHorizontalOffset();
            break;
        default: break;
        }
        m_topPixel = m_topIndex * m_rowHeight;
        m_imageValid = FALSE;
        if (stop) {
            m_flickCounter = 0;
            KillRunningTimer();
        }
    }
    RequestRedraw();
}

// ---- the pen ------------------------------------------------------------------------------------------------

int CColorListBox::RowAt(CPoint point) const {
    // Callers hold the lock and compare the result with the row count, since a point below the
    // last row gives an index past the end. With top 5 and rows of 18, y = 40 gives row 7.
    if (point.y < 0 || point.x < 0 || point.x >= m_clientRect.right - m_clientRect.left) return -1;
    return m_topIndex + point.y / m_rowHeight;
}

void CColorListBox::OnHoldOnRow(CPoint point) {
    int row;
    CWnd* owner;
    HMENU menu;
    {
        Lock g(m_lock);
        row = RowAt(point);
        if (row >= m_texts.GetSize()) row = -1;  // below the last row: the menu without a selection
        owner = m_owner;
        menu = m_contextMenu;
    }
    if (row >= 0 && row != GetCurSel()) {
        SetCurSel(row, FALSE, TRUE);
        // The hold only selects: a player that plays on selection must not play now.
        CSkinApp* app = CSkinApp::Get();
        DWORD skip = app ? app->m_singleClickSkip : 0;
        // Cleared just for the command below and restored afterwards. The command is sent, not
        // posted, so it has been handled before the old value returns.
        if (app) app->m_singleClickSkip = 0;
        SendCommand(m_selChangeCommand);
        if (app) app->m_singleClickSkip = skip;
    }
    CSkinHostWnd* frame = DYNAMIC_DOWNCAST(CSkinHostWnd, owner);
    if (frame) {
        // The frame stays busy for as long as the menu is open, and LeaveBusy below must pair with
        // this call. The lock is not held, as the menu handles messages until it closes.
        frame->EnterBusy();
        frame->m_gestureStart = CPoint(-1, -1);
    }
    CPoint screen = HostPoint(point);
    CWnd* host = GetHost();
    if (HWND on = host ? host->m_hWnd : m_hWnd) ::ClientToScreen(on, &screen);
    if (menu) ::TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, CWnd::SafeHwnd(owner), nullptr);
    if (frame) frame->LeaveBusy(TRUE);
}

void CColorListBox::OnLButtonDown(UINT, CPoint point) {
    if (m_resetScreenTimerCommand) SendCommand(m_resetScreenTimerCommand);
    bool flicking;
    bool askHold = false;
    {
        Lock g(m_lock);
        // Read before the timer is killed and the counter cleared, because both tell whether a
        // flick was running.
        flicking = m_flickCounter > 0 && m_timerId != -1;
        KillRunningTimer();
        m_holdRecognized = m_noTap = FALSE;
        m_penDown = CPoint(-1, -1);
        m_flickCounter = 0;
        if (m_texts.IsEmpty()) return;
        if (PtInRect(&m_listArea, point)) {
            if (flicking)
                m_noTap = TRUE;  // this tap only stops the flick
            else
                askHold = WantsHold();
        }
    }
    // Tested without the lock, as recognizing a hold takes time in which the list may need
    // painting.
    if (askHold && RecognizeHold(point)) {
        m_holdRecognized = TRUE;
        OnHoldOnRow(point);
        return;
    }
    bool redraw = false;
    // A press on one scroll bar's track, `along` the bar: on the box a drag starts from `from`;
    // elsewhere the arrow at either end (`arrow` long) or the page area between them repeats.
    auto pressTrack = [&](const RECT& box, int along, int start, int end, int arrow, int firstArrow, int from,
                          int& dragStart, int& dragAlong) {
        if (PtInRect(&box, point)) {
            // The scroll position and the pen position at the start are kept, and OnMouseMove
            // works from these two, so rounding errors do not add up during the drag.
            dragStart = from;
            dragAlong = along;
            return;
        }
        m_barPoint = point;
        const int page = firstArrow + 2;
        // On a track from 0 to 200 with arrows of 15, a press at 10 is the first arrow, one at 190
        // the second, and one at 100 falls in the page area.
        const int code = along < start + arrow ? firstArrow : along > end - arrow ? firstArrow + 1 : page;
        if (code != page) m_pressedPart = code;
        StartTimer(code, kRepeatMs);
        redraw = true;
    };
    {
        Lock g(m_lock);
        if (PtInRect(&m_listArea, point)) {
            m_penDown = point;
            m_penDownTop = m_topIndex;
            m_penDownHOffset = m_hOffset;
            m_penDownTick = GetTickCount();
        } else if (PtInRect(&m_vTrack, point)) {
            pressTrack(m_vBox, point.y, m_vTrack.top, m_vTrack.bottom, m_scrollWidth, kUp, m_topPixel, m_vDragStart,
                       m_vDragY);
        } else if (PtInRect(&m_hTrack, point)) {
            pressTrack(m_hBox, point.x, m_hTrack.left, m_hTrack.right, m_scrollHeight, kLeft, m_hOffset, m_hDragStart,
                       m_hDragX);
        } else {
            return;
        }
    }
    if (redraw) OnTimer(TimerCode());  // the first step at once, with the arrow shown pressed
    CapturePen();
}

void CColorListBox::OnMouseMove(UINT, CPoint point) {
    bool redraw = false;
    {
        Lock g(m_lock);
        const int w = m_scrollWidth, h = m_scrollHeight;
        const int count = m_texts.GetSize(), R = m_rowHeight;
        const int listW = m_listArea.right - m_listArea.left, listH = m_listArea.bottom - m_listArea.top;
        if (m_vDragStart != -1) {
            const int span = listH - 2 * (w + 1);
            if (span > 0) {
                // The pen's way is scaled from track to list pixels. With a span of 168, 40 rows
                // of 20 and a start of 0, a move of 10 gives 10 * 820 / 168 = 48, which is row 2.
                long long pixel = (long long)(point.y - m_vDragY) * (count + 1) * R / span + m_vDragStart;
                m_topIndex = (int)std::max(0LL, pixel) / R;
                m_topIndex = std::max(0, std::min(m_topIndex, count - m_visibleRows));
                m_topPixel = m_topIndex * R;
                redraw = true;
            }
        } else if (m_hDragStart != -1) {
            const int span = listW - 2 * (h + 1);
            if (span > 0) {
                m_hOffset = (int)((long long)(point.x - m_hDragX) * m_widestWidth / span) + m_hDragStart;
                ClampHorizontalOffset();
                redraw = true;
            }
        } else if (m_penDown.x != -1 || m_penDown.y != -1) {
            const int dx = point.x - m_penDown.x, dy = point.y - m_penDown.y;
            const int threshold = 15 * (Dpi() / 96);
            // Small movements still count as a tap: up to 15 pixels at 96 dpi and 30 at 192. Once
            // the limit is passed m_noTap stays set, so the drag goes on even when the pen returns
            // near its start.
            if (!m_noTap && std::abs(dx) <= threshold && std::abs(dy) <= threshold) return;
            if (PtInRect(&m_listArea, point)) {
                if (m_timerId != -1) KillRunningTimer();
                // The longer direction wins and the other axis goes back to where it was at the
                // press, so a slanted drag scrolls one way only.
                if (std::abs(dx) > std::abs(dy)) {
                    m_hOffset = m_penDownHOffset - dx;
                    m_topIndex = m_penDownTop;
                } else {
                    m_hOffset = m_penDownHOffset;
                    // The rows follow the pen: moving it 45 pixels up with rows of 18 gives -45 /
                    // 18 = -2, so the top index grows by 2.
                    m_topIndex = m_penDownTop - dy / R;
                }
                ClampHorizontalOffset();
                m_topIndex = std::max(0, std::min(m_topIndex, count - m_visibleRows));
                m_topPixel = m_topIndex * R;
                redraw = true;
            } else {
                // Past the edge: the list scrolls on by itself.
                int code = 0;
                if (std::abs(dx) > std::abs(dy)) {
                    m_topIndex = m_penDownTop;
                    code = point.x < m_listArea.left ? kRight : point.x > m_listArea.right ? kLeft : 0;
                } else {
                    m_hOffset = m_penDownHOffset;
                    // Pulling the pen out over the top edge goes on moving the rows upwards, which
                    // is the code for scrolling down, and the other way round at the bottom.
                    code = point.y < m_listArea.top ? kDown : point.y > m_listArea.bottom ? kUp : 0;
                }
                int id = code ? (GetHost() ? code + SKIN_HOST_TIMER_BASE : code) : -1;
                // A timer already running for this edge is left alone; restarting it at each pen
                // move would put off its next tick again and again.
                if (id != m_timerId) {
                    KillRunningTimer();
                    if (code) StartTimer(code, kEdgeScrollMs);
                }
                m_topPixel = m_topIndex * R;
            }
            m_noTap = TRUE;
        }
        if (m_timerId != -1 && !m_noTap) m_barPoint = point;
        if (redraw) m_imageValid = FALSE;
    }
    if (redraw) RequestRedraw();
}

void CColorListBox::OnLButtonUp(UINT, CPoint point) {
    if (m_resetScreenTimerCommand) SendCommand(m_resetScreenTimerCommand);
    ReleasePen();
    int tapRow = -1;
    bool tap = false, redraw = false;
    {
        Lock g(m_lock);
        if (m_timerId != -1) {
            // A lift that ends an arrow repeat, paging or edge scrolling must not select a row as
            // well. The timer is killed before a flick may start its own.
            m_noTap = TRUE;
            KillRunningTimer();
        }
        const bool down = m_penDown.x != -1 || m_penDown.y != -1;
        const int dx = point.x - m_penDown.x, dy = point.y - m_penDown.y;
        // The unsigned subtraction stays right when the tick count wraps around. The distance is
        // more than 30 pixels at 96 dpi, and the movement must be more vertical than horizontal.
        if (down && DWORD(GetTickCount() - m_penDownTick) < kFlickWithinMs && std::abs(dy) > 30 * (Dpi() / 96) &&
            std::abs(dy) > std::abs(dx) && m_visibleRows > 0) {
            // Three screens at most: with 10 visible rows the flick runs 30 rows, or about three
            // seconds.
            m_flickCounter = m_visibleRows * 3;
            StartTimer(dy < 0 ? kDown : kUp, kFlickMs);
            m_noTap = TRUE;
        }
        if (m_pressedPart) {
            m_pressedPart = 0;
            redraw = true;
        }
        if (m_vDragStart != -1 || m_hDragStart != -1) {
            m_vDragStart = m_hDragStart = -1;
            redraw = true;
        } else if (down && !m_noTap && !m_holdRecognized && !m_texts.IsEmpty()) {
            // A tap went down on the list too: the lift that ends a hold
            // elsewhere (the hold that opened this list) chooses nothing.
            tap = true;
            tapRow = RowAt(point);
            // A tap below the last row selects nothing, yet it is still a tap and can send the
            // command at the end of this method.
            if (tapRow >= m_texts.GetSize()) tapRow = -1;
        }
        m_penDown = CPoint(-1, -1);
        // Cleared for the next press. A flick started above does not need m_noTap, because OnTimer
        // recognizes it by its counter.
        m_holdRecognized = m_noTap = FALSE;
        if (redraw) m_imageValid = FALSE;
    }
    if (redraw) RequestRedraw();
    if (!tap) return;
    if (tapRow >= 0) {
        // The first tap on a row selects it, and a tap on the row already selected posts the
        // double-click command, so two slow taps have the same effect.
        if (tapRow != GetCurSel()) {
            SetCurSel(tapRow, FALSE, TRUE);
            PostCommand(m_selChangeCommand);
        } else {
            PostCommand(m_dblClickCommand);
        }
    }
    if (m_selChangeAfterTap) PostCommand(m_selChangeCommand);
}

void CColorListBox::OnLButtonDblClk(UINT, CPoint point) {
    bool inList;
    {
        Lock g(m_lock);
        inList = PtInRect(&m_listArea, point);
    }
    // Double clicks on the scroll bars are ignored.
    if (inList) PostCommand(m_dblClickCommand);
}

BOOL CColorListBox::OnHostPen(UINT message, UINT flags, CPoint point) {
    return HandleHostPen(this, message, flags, point);
}

// ---- what tests and the frame read --------------------------------------------------------------------------

int CColorListBox::GetWidestWidth() const {
    Lock g(m_lock);
    return m_widestWidth;
}

int CColorListBox::GetRowHeight() const {
    Lock g(m_lock);
    return m_rowHeight;
}

int CColorListBox::GetVisibleRows() const {
    Lock g(m_lock);
    // Counts whole rows from the last UpdateScrollBars; it is not refreshed by adding rows without
    // a redraw.
    return m_visibleRows;
}

BOOL CColorListBox::HasVScrollBar() const {
    Lock g(m_lock);
    return m_vBar;
}

BOOL CColorListBox::HasHScrollBar() const {
    Lock g(m_lock);
    return m_hBar;
}

int CColorListBox::GetHorizontalOffset() const {
    Lock g(m_lock);
    return m_hOffset;
}

RECT CColorListBox::GetListArea() const {
    Lock g(m_lock);
    return m_listArea;
}

RECT CColorListBox::GetVScrollTrack() const {
    Lock g(m_lock);
    // Includes both arrow squares. The track and box rectangles are set while drawing, so they
    // describe the last Render and are empty when the bar was not shown.
    return m_vTrack;
}

RECT CColorListBox::GetVScrollBox() const {
    Lock g(m_lock);
    return m_vBox;
}

RECT CColorListBox::GetHScrollTrack() const {
    Lock g(m_lock);
    return m_hTrack;
}

RECT CColorListBox::GetHScrollBox() const {
    Lock g(m_lock);
    return m_hBox;
}
