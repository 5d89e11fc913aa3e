// ColorStatic.h: CColorStatic, the skinned text and picture label: track
// texts, clock, cover picture, the full-screen background of every screen,
// dialog titles, the message box's and the wait window's texts.
//
// It draws a background (a colour, or what lies behind it), an optional
// picture in its image rectangle and a word-wrapped text in its text
// rectangle. A text with more lines than fit shows one page at a time and
// ScrollStep moves to the next page (or on by its scroll line height),
// wrapping around after the last; a label whose owner does not step it ends
// its page with an ellipsis instead. A tap posts the label's command; a hold on
// a label of a skin host opens the host's popup menu. Other skin controls
// copy their background from a label.
#pragma once

#include "skincontrols/VPStatic.h"

class CSkinBitmap;

class CColorStatic : public CVPStatic {
    DECLARE_DYNAMIC(CColorStatic)
public:
    CColorStatic();
    ~CColorStatic() override;

    // Colours (-1: text the system colour 0, back the window colour, or none
    // with a background label; border -1 is no frame), font, background label
    // and rectangle; the page starts again at line 0. Text, alignment,
    // rectangles, picture, command, box mode and centring stay.
    void Setup(COLORREF text, COLORREF back, COLORREF border, CFont* font, CColorStatic* backgroundLabel,
               const RECT* rect, BOOL redraw);

    // An unchanged text changes nothing. A new one ends the paging; with
    // redraw the label shows it from line 0 at once, without it at the next
    // render from the current first line.
    void SetText(LPCTSTR text, BOOL redraw);
    CString GetText() const;
    // Back to the first page.
    void RestartScroll();
    // The next page (after the last one, the first) while the text does not fit.
    void ScrollStep();
    // How far a step moves, in pixels: the whole lines of that height (at
    // least one). 0, the default: one page.
    void SetScrollLineHeight(int pixels);
    int GetScrollLineHeight() const;
    // On: a text with more lines than fit ends the shown page with "..." (its
    // owner does not step through the pages, so nothing is cut unseen).
    void SetEndEllipsis(BOOL on);

    void SetTextColor(COLORREF colour);
    void SetBackColor(COLORREF colour);  // -1 without a background label: the window colour
    void SetTransparentColor(COLORREF colour);
    void SetFont(CFont* font);
    void SetVCenter(BOOL center);
    void SetTextAlign(BYTE align);  // 0 left, 1 centred, 2 right; others left
    void SetTextRect(const RECT* rect);
    void SetImageRect(const RECT* rect);
    // A picture of the skin by name, keyed with the transparent colour; a
    // name that does not load leaves no picture.
    void SetImage(LPCTSTR imageName, BOOL redraw);
    void SetImageBitmap(CSkinBitmap* image, BOOL redraw);  // not owned
    void ClearImage();
    // Fill, frame, text and tap area become those of the image rectangle.
    void SetBoxMode();
    void SetCommand(int command);  // 0: none

    void Render() override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnHostPen(UINT message, UINT flags, CPoint point) override;

    // What tests and the host read.
    BOOL IsScrolling() const;
    int GetFirstLine() const;
    int GetLinesShown() const;
    int GetCommand() const;

protected:
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);

    struct Look {
        COLORREF textColor = 0;
        COLORREF borderColor = SKIN_NO_COLOR;
        COLORREF backColor = SKIN_NO_COLOR;
        COLORREF transparentColor = SKIN_NO_COLOR;
        int command = 0;
        BYTE alignment = 0;
        CSkinBitmap* image = nullptr;
        CFont* font = nullptr;
        RECT textRect{0, 0, 0, 0};
        RECT imageRect{0, 0, 0, 0};
        CString text;
        BOOL vCenter = TRUE;
        BOOL boxMode = FALSE;
        BOOL endEllipsis = FALSE;
        CColorStatic* backgroundLabel = nullptr;
    };
    Look m_look;
    short m_firstLine = 0;   // negative after the last page: the next step returns to 0
    short m_linesShown = 1;
    short m_lineHeight = 1;  // of the last render
    int m_scrollLineHeight = 0;
    BOOL m_scrolling = FALSE;
    // The last page, kept while the first line holds its wrap-around value,
    // so that a repaint draws that page again.
    short m_wrapMarker = 0;
    short m_wrapStart = 0;
    // Counts the setters that reset or move the page, so that a render does
    // not write back paging worked out for an older text or page.
    unsigned m_pageVersion = 0;

    DECLARE_MESSAGE_MAP()
};
