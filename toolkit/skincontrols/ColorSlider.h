// ColorSlider.h: CColorSlider, the skinned slider: the position and volume
// sliders of the screens and the sliders of some dialogs.
//
// It shows a range as a filled part (a colour, or part of a progress
// picture) growing in one of four directions, optionally a thumb picture,
// and a centred caption (as set, a percentage or "position/maximum").
// Dragging sets the position and posts the command at every move; a hold, a
// double tap or any tap while disabled posts the hold command instead.
#pragma once

#include "skincontrols/VPStatic.h"

class CColorStatic;
class CSkinBitmap;

class CColorSlider : public CVPStatic {
    DECLARE_DYNAMIC(CColorSlider)
public:
    CColorSlider();
    ~CColorSlider() override;

    // Colours (-1: back the window colour, text 0xFFDDDD, progress red, border
    // 0; back and progress none with a background label; caption back none),
    // font, label mode (the number format stays), background label, rectangle.
    void Setup(COLORREF back, COLORREF captionBack, COLORREF text, COLORREF progress, COLORREF border, CFont* font,
               int labelMode, CColorStatic* backgroundLabel, const RECT* rect, BOOL redraw);

    void SetTextColor(COLORREF colour);
    void SetBackColor(COLORREF colour);
    void SetProgressColor(COLORREF colour);
    void SetBorderColor(COLORREF colour);
    void SetTransparentColor(COLORREF colour);
    void SetFont(CFont* font, BOOL redraw);
    void Enable(BOOL enable);
    // The range; the position becomes the minimum.
    void SetRange(int minimum, int maximum, BOOL redraw);
    // The position, limited to the range; posts nothing.
    void SetPos(int value);
    int GetPos() const;
    void SetCaption(LPCTSTR caption);
    // A position with its caption (the player's position display, once a
    // second): drawn again once, when either shows differently.
    void SetPosAndCaption(int value, LPCTSTR caption);
    // 0 no caption; 2 also makes the number format a percentage, 3 "position/maximum".
    void SetLabelMode(int mode);
    int GetLabelMode() const;
    // Stored only.
    void SetNumberFormat(BYTE format);  // 0 the caption as set, 1 percent, 2 position/maximum
    void SetDirection(BYTE direction);  // 0 fills to the right, 1 up, 2 left, 3 down
    void SetCommand(int command);       // 0: the control id
    void SetHoldCommand(int command);   // 0: none
    // Pictures of the skin: back, progress, thumb with its pressed and
    // disabled forms (missing ones are the thumb). The thumb's extent along
    // the slider is its size times scale. An empty back or progress name
    // drops that picture and its colour.
    void SetImages(LPCTSTR back, LPCTSTR progress, LPCTSTR thumb, LPCTSTR pressedThumb, LPCTSTR disabledThumb,
                   int scale);
    void ClearImages();

    void FreeBuffers() override;
    void CreateBuffers(HDC target) override;
    void Render() override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnHostPen(UINT message, UINT flags, CPoint point) override;

    BOOL IsDragging() const { return m_dragging; }
    // The caption as it is drawn (number format applied).
    CString GetShownCaption() const;

protected:
    struct Look {
        BOOL disabled = FALSE;
        COLORREF textColor = 0xFFDDDD;
        COLORREF progressColor = 0x0000FF;
        COLORREF backColor = SKIN_NO_COLOR;
        COLORREF borderColor = 0;
        COLORREF captionBackColor = SKIN_NO_COLOR;
        COLORREF transparentColor = SKIN_NO_COLOR;
        CFont* font = nullptr;
        CColorStatic* backgroundLabel = nullptr;
        CSkinBitmap* backImage = nullptr;
        CSkinBitmap* progressImage = nullptr;
        CSkinBitmap* thumbImage = nullptr;
        CSkinBitmap* pressedThumbImage = nullptr;
        CSkinBitmap* disabledThumbImage = nullptr;
        int thumbSize = 0;
        int labelMode = 1;
        int command = 0;
        BYTE numberFormat = 0;
        BYTE direction = 0;
        int minimum = 0;
        int maximum = 0;
        int position = 0;
        CString caption;
        int holdCommand = 0;
    };
    static CString CaptionOf(const Look& look);
    // Stores the position under the lock; TRUE (the image invalid) when the
    // picture changes.
    BOOL StorePos(int value);
    // How far the filled part reaches along the slider, in pixels.
    static int FilledExtent(const Look& look, int width, int height);
    // A bar without a picture keeps a pixel at each end; a picture leaves the thumb's room.
    static bool PlainBar(const Look& look);
    void DrawFilledPart(const Look& look, int width, int height);

    Look m_look;
    // The progress picture is drawn whole into this buffer and the filled
    // part copied from it (always kept).
    CBitmap* m_progressBitmap = nullptr;
    CDC* m_progressDC = nullptr;
    HGDIOBJ m_progressOldBitmap = nullptr;
    BOOL m_dragging = FALSE;

    DECLARE_MESSAGE_MAP()
};
