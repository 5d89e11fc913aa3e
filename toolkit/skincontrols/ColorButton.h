// ColorButton.h: CColorButton, the skinned push button of the player's
// screens and dialogs.
//
// Per state it shows an image set (normal, pressed, disabled) or plain
// colours, and over them a word-wrapped label or one of 19 drawn symbols.
// A tap posts its command, a tap-and-hold its hold command instead; in
// press/release mode the press posts the command and the release the hold
// command (auto-repeat of the playlist's Up and Down buttons).
#pragma once

#include "skincontrols/VPStatic.h"

class CColorStatic;
class CSkinBitmap;

class CColorButton : public CVPStatic {
    DECLARE_DYNAMIC(CColorButton)
public:
    CColorButton();
    ~CColorButton() override;

    // Colours (-1: the defaults: window text, the border colour, 0x777777,
    // the button face or none with a background label, the button shadow),
    // font, background label and rectangle. A child window that exists is
    // redrawn when asked; a hosted button waits for its host's paint.
    void Setup(COLORREF text, COLORREF pressedText, COLORREF disabledText, COLORREF back, COLORREF border, CFont* font,
               CColorStatic* backgroundLabel, const RECT* rect, BOOL redraw);

    void SetTextColor(COLORREF colour);
    void SetBackColor(COLORREF colour);
    void SetBorderColor(COLORREF colour);
    void SetTransparentColor(COLORREF colour);  // key of the images loaded afterwards
    void SetFont(CFont* font);
    void SetState(int state);
    void SetImageRect(const RECT* rect);  // empty: the whole face
    void Enable(BOOL enable);
    void SetText(LPCTSTR text);
    void SetLabelRect(const RECT* rect);  // empty: the face inset by 4 x 2
    void SetTextAlign(int align);         // 0 left, 1 centre, 2 right
    // The setter rule: a change is drawn.
    void SetSymbol(int symbol);           // 1 to 19; 0 none
    void SetSymbolSize(int size);
    // Stored only.
    void SetCommand(int command);         // -1: the control id
    void SetHoldCommand(int command);     // -1: the tap command
    void SetPressReleaseMode(BOOL on);
    // The three pictures of a state from the skin. State 0 decides whether the
    // label shows over the pictures; a state 0 set that does not load clears
    // every state, another state falls back to state 0's pictures.
    void SetImages(LPCTSTR normal, LPCTSTR pressed, LPCTSTR disabled, BOOL showLabel, int state);
    void ClearImages();

    void Render() override;
    void Paint(HDC target, const RECT* clip = nullptr) override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnHostPen(UINT message, UINT flags, CPoint point) override;

    BOOL IsPressed() const { return m_pressed; }
    BOOL IsEnabled() const;
    int GetState() const;
    CString GetText() const;
    int GetSymbol() const;
    int GetCommand() const;
    int GetHoldCommand() const;
    BOOL IsPressReleaseMode() const;

protected:
    struct Look {
        COLORREF textColor = 0;
        COLORREF pressedTextColor = 0;
        COLORREF disabledTextColor = 0x777777;
        COLORREF backColor = SKIN_NO_COLOR;
        COLORREF borderColor = SKIN_NO_COLOR;
        COLORREF transparentColor = SKIN_NO_COLOR;
        CFont* font = nullptr;
        int highestState = 0;
        int state = 0;
        CPtrArray normalImages;  // CSkinBitmap* by state, owned by the image cache
        CPtrArray pressedImages;
        CPtrArray disabledImages;
        RECT labelRect{0, 0, 0, 0};
        RECT imageRect{0, 0, 0, 0};
        BOOL showLabel = TRUE;
        CString text;
        BOOL disabled = FALSE;
        int symbol = 0;
        int symbolSize = 0;
        int textAlign = 1;
        CColorStatic* backgroundLabel = nullptr;
        BOOL pressReleaseMode = FALSE;
        int command = -1;
        int holdCommand = -1;
    };
    static CSkinBitmap* ImageOf(const CPtrArray& images, int state);
    // The symbol about the centre of the label rectangle in colour.
    void DrawSymbol(int symbol, int size, const RECT& labelRect, COLORREF colour);
    void DrawLabel(const Look& look, const RECT& labelRect);
    // The wrapped lines that fit the label's height, in the font at fontHeight
    // (0: as it is); words: the last line shown is cut where text is left out.
    void DrawLines(const Look& look, const RECT& labelRect, const CStringArray& lines, int fontHeight, bool words);
    // The player's label wrapped at its words (WrapLines): when a word is
    // wider than the label, in the largest smaller size of the memory DC's
    // font, down to three quarters, in which every line fits. Returns that
    // size's height (LOGFONT), 0 for the font as it is.
    int WrapWords(CStringArray& lines, const CString& text, int width);

    Look m_look;
    // The label after word wrap; emptied whenever text, font or layout change.
    CStringArray m_wrappedLines;
    int m_wrappedHeight = 0;  // the font size they were wrapped in (WrapWords)
    unsigned m_wrapVersion = 0;
    std::atomic<BOOL> m_pressed{FALSE};

    DECLARE_MESSAGE_MAP()
};
