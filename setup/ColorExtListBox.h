// ColorExtListBox.h: CColorExtListBox, the editor's page list: the skin list
// box with two lines a row (a label in one font over a value in another),
// a background colour per row, and the editor's notifications.
//
// It scrolls, drags, flicks and pages as the skin list does. A tap selects
// a row and posts SelChange (32780), a tap on the selected row DblClickList
// (32781); a pen held on another row selects it and sends SelChange at
// once. Hosted in the editor's frame, its timers run on the frame with ids
// above 50.
#pragma once

#include "skincontrols/ColorListBox.h"

// The editor's list notifications.
#define ID_SETUP_SELCHANGE 32780
#define ID_SETUP_DBLCLICKLIST 32781

// The row colour that alternates the two entry colours.
#define EXT_LIST_ALTERNATE ((COLORREF)-1)

struct ExtListColors {
    COLORREF border, back, entry1, entry2, selectionBack, selectionText;
    COLORREF scrollBack, scrollBoxDrag, scrollBox, arrow, pressedArrow, arrowBox;
};

class CColorExtListBox : public CColorListBox {
    DECLARE_DYNAMIC(CColorExtListBox)
public:
    CColorExtListBox();
    ~CColorExtListBox() override;

    void Setup(const ExtListColors& colors, CFont* labelFont, CFont* valueFont, int scrollWidth, int scrollHeight,
               CColorStatic* backgroundLabel, const RECT* rect);
    void SetValueFont(CFont* font);
    void ResetContent();
    // A row; colour EXT_LIST_ALTERNATE takes entry colour 1 on even rows and 2 on odd ones.
    int AddString(LPCTSTR label, LPCTSTR value, DWORD data, COLORREF rowColor, BOOL redraw);
    CString GetValue(int index) const;

    SIZE* MeasureItem(SIZE* out, int index) override;

protected:
    void DrawItem(int index, int y, int textOffset) override;
    BOOL WantsHold() const override { return TRUE; }
    void OnHoldOnRow(CPoint point) override;
    // One line of text from x, its tabs at the tab unit, centred in height lineHeight from y.
    void DrawLine(const CString& text, int x, int y, int lineHeight);
    int LineWidth(const CString& text);

    CStringArray m_values;
    CDWordArray m_rowColors;
    CFont* m_valueFont = nullptr;
    COLORREF m_entry1Color = SKIN_NO_COLOR;
    COLORREF m_entry2Color = SKIN_NO_COLOR;
};
