// ColorListBox.h: CColorListBox, the skinned list: the playlist of the
// player's screens (windowless), the list of the list dialogs and of the
// favorites dialog (child windows).
//
// It keeps its own rows (text with TAB stops, a data word, four icon
// numbers), draws them with its colours, font, separator lines, icons and
// scroll bars, and scrolls by pen: dragging the rows, dragging the scroll
// boxes, arrows and tracks with auto-repeat, flicks, and scrolling on past
// the edge while dragging. It tells its host or parent about selection
// changes (SelChange, posted on a tap, sent on a hold), double taps
// (DblClickList) and every pen down and up (11029, sent).
#pragma once

#include "skincontrols/VPStatic.h"

class CColorStatic;
class CImageList;
class CSkinBitmap;

// Notifications of the list (WM_COMMAND ids).
#define ID_LIST_SELCHANGE 12106
#define ID_LIST_DBLCLICK 12101

class CColorListBox : public CVPStatic {
    DECLARE_DYNAMIC(CColorListBox)
public:
    CColorListBox();
    ~CColorListBox() override;

    // ---- appearance ----
    // -1 is none, except that the text, selection text, scroll box border,
    // arrow and pressed arrow colours default to black. Argument 18 is not
    // used. A hosted list waits for its host's paint; a child window lays
    // itself out and redraws.
    void Setup(COLORREF border, COLORREF back, COLORREF text, COLORREF selectionBack, COLORREF selectionText,
               COLORREF scrollBorder, COLORREF scrollBack, COLORREF scrollBoxBorder, COLORREF scrollBox,
               COLORREF arrow, COLORREF pressedArrow, COLORREF arrowBox, CFont* font, int scrollWidth,
               int scrollHeight, CColorStatic* backgroundLabel, const RECT* rect, int unused, COLORREF lineColor,
               int itemHeight);
    void SetOwner(CWnd* owner);         // receives the context menu's commands
    void SetContextMenu(HMENU menu);    // shown on tap-and-hold; not owned
    void SetImageList(CImageList* images);
    void SetFont(CFont* font, BOOL redraw);
    void SetItemHeight(int height);     // the minimum row height, from the next layout on
    // The distance of the tab stops, and the room the icons take in front
    // of the text; the widest row is measured again at the next layout.
    void SetTabWidth(int width);
    void SetTransparentColor(COLORREF colour);
    void SetBackgroundImage(LPCTSTR imageName);
    void ClearBackgroundImage();
    // up, up pressed, down, down pressed, left, left pressed, right, right
    // pressed; each bar keeps its four only when all four loaded.
    void SetScrollImages(LPCTSTR up, LPCTSTR upPressed, LPCTSTR down, LPCTSTR downPressed, LPCTSTR left,
                         LPCTSTR leftPressed, LPCTSTR right, LPCTSTR rightPressed);
    void ClearScrollImages();

    // ---- rows ----
    int AddString(LPCTSTR text, DWORD data, BOOL redraw);
    int InsertString(int index, LPCTSTR text, DWORD data, BOOL redraw);
    void DeleteString(int index, BOOL redraw);
    // Past the end it inserts; otherwise replaces text and data.
    void SetString(int index, LPCTSTR text, DWORD data, BOOL redraw);
    void ResetContent();
    void Clear();
    // Icon numbers into the image list, 1-based, 0 none.
    void SetItemIcons(int index, BYTE icon1, BYTE icon2, BYTE icon3, BYTE icon4);
    void SetItemData(int index, DWORD data);
    // Out of range: 0, an empty text.
    DWORD GetItemData(int index) const;
    DWORD GetItemIcons(int index) const;
    int GetCount() const;
    void GetText(int index, CString& out) const;

    // ---- selection and scrolling ----
    // keepVisible keeps one neighbour row in view; otherwise the view moves as little as it can.
    void SetCurSel(int index, BOOL keepVisible, BOOL redraw);
    int GetCurSel() const;
    void SetTopIndex(int index, BOOL redraw);
    int GetTopIndex() const;
    // The playlist's row moves; each does nothing without a selection.
    void MoveSelToTop();
    void MoveSelUp();
    void MoveSelDown();
    void MoveSelToBottom();
    // Without a selection: a message box "(No track selected)".
    void DeleteSelected();

    // ---- drawing ----
    void CreateBuffers(HDC target) override;
    void Render() override;
    void UpdateScrollBars();
    void DrawVScrollBar();
    void DrawHScrollBar();
    // A row's extent (index -1: the text "X") in the list's font.
    virtual SIZE* MeasureItem(SIZE* out, int index);

    // ---- pen and timers (control coordinates) ----
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);  // called by the host, not in the map
    void OnTimer(UINT_PTR code);                       // codes 1 to 6
    BOOL OnHostPen(UINT message, UINT flags, CPoint point) override;
    BOOL OnHostTimer(UINT code) override;

    // What tests and the frame read.
    int GetTabWidth() const { return m_tabWidth; }
    int GetWidestWidth() const;
    int GetRowHeight() const;
    int GetVisibleRows() const;
    BOOL HasVScrollBar() const;
    BOOL HasHScrollBar() const;
    int GetHorizontalOffset() const;
    RECT GetListArea() const;
    RECT GetVScrollTrack() const;
    RECT GetVScrollBox() const;
    RECT GetHScrollTrack() const;
    RECT GetHScrollBox() const;
    BOOL IsFlicking() const { return m_flickCounter > 0; }

protected:
    // One row into the memory DC at y (the row's top), text parts at tab
    // stops, icons in front; the colours are set by Render.
    virtual void DrawItem(int index, int y, int textOffset);
    // The row under a control point, -1 outside the rows; below the last row
    // gives an index not below the count.
    int RowAt(CPoint point) const;
    void StartTimer(int code, UINT period);
    void KillRunningTimer();
    int TimerCode() const;  // the running timer's code, 0 for none
    int MeasureWidest();    // the widest row's width plus 4
    void ClampHorizontalOffset();
    void MoveRow(int from, int to, BOOL keepVisible);
    // A new row's text, data and no icon stored at index (at most the count), under the lock.
    void StoreRow(int index, LPCTSTR text, DWORD data);
    void DrawArrowSquares(BOOL vertical);
    void DrawBox(RECT box, BOOL dragged);
    // Does a pen held on a row mean something (the player: its context menu)?
    virtual BOOL WantsHold() const { return m_contextMenu != nullptr; }
    // A pen held on a row: selects it and shows the context menu.
    virtual void OnHoldOnRow(CPoint point);

    // Notification ids (a two-line list of the editor sends its own; 0: none).
    int m_resetScreenTimerCommand = 11029;
    int m_selChangeCommand = ID_LIST_SELCHANGE;
    int m_dblClickCommand = ID_LIST_DBLCLICK;
    // The player's list posts SelChange once more after every tap; the editor's does not.
    BOOL m_selChangeAfterTap = TRUE;

    // Rows.
    CStringArray m_texts;
    CDWordArray m_data;
    CDWordArray m_icons;

    // Appearance.
    COLORREF m_borderColor = SKIN_NO_COLOR;
    COLORREF m_backColor = SKIN_NO_COLOR;
    COLORREF m_textColor = 0;
    COLORREF m_selectionBackColor = SKIN_NO_COLOR;
    COLORREF m_selectionTextColor = 0;
    COLORREF m_scrollBorderColor = SKIN_NO_COLOR;
    COLORREF m_scrollBackColor = SKIN_NO_COLOR;
    COLORREF m_scrollBoxBorderColor = 0;
    COLORREF m_scrollBoxColor = SKIN_NO_COLOR;
    COLORREF m_arrowColor = 0;
    COLORREF m_pressedArrowColor = 0;
    COLORREF m_arrowBoxColor = SKIN_NO_COLOR;
    CFont* m_font = nullptr;
    int m_scrollWidth = 15;
    int m_scrollHeight = 15;
    CColorStatic* m_backgroundLabel = nullptr;
    COLORREF m_lineColor = SKIN_NO_COLOR;
    int m_itemHeight = 0;
    COLORREF m_transparentColor = SKIN_NO_COLOR;
    CWnd* m_owner = nullptr;
    HMENU m_contextMenu = nullptr;
    CImageList* m_imageList = nullptr;
    CSkinBitmap* m_backgroundImage = nullptr;
    CSkinBitmap* m_scrollImages[8] = {};
    int m_tabWidth = 20;

    // Geometry.
    int m_rowHeight = 1;
    int m_visibleRows = 0;
    int m_widestWidth = 0;
    RECT m_listArea{0, 0, 0, 0};
    BOOL m_vBar = FALSE;
    BOOL m_hBar = FALSE;
    RECT m_vTrack{0, 0, 0, 0};
    RECT m_vBox{0, 0, 0, 0};
    RECT m_hTrack{0, 0, 0, 0};
    RECT m_hBox{0, 0, 0, 0};
    BOOL m_scrollBarsValid = FALSE;

    // Scrolling.
    int m_selection = -1;
    int m_topIndex = 0;
    int m_topPixel = 0;
    int m_hOffset = 0;

    // The pen.
    CPoint m_penDown{-1, -1};
    int m_penDownTop = 0;
    int m_penDownHOffset = 0;
    DWORD m_penDownTick = 0;
    CPoint m_barPoint{-1, -1};
    int m_pressedPart = 0;  // the arrow (timer code 1, 2, 4, 5) held down, 0 none
    int m_timerId = -1;     // the running timer (plus 50 on a host), -1 none
    int m_vDragStart = -1;
    int m_vDragY = 0;
    int m_hDragStart = -1;
    int m_hDragX = 0;
    int m_flickCounter = 0;
    BOOL m_holdRecognized = FALSE;
    BOOL m_noTap = FALSE;

    DECLARE_MESSAGE_MAP()
};
