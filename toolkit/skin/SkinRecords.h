// SkinRecords.h: the parts a skin screen is described by, as CSkin reads them
// from the description: a button, a label, a slider and a list with its
// scroll bars. Rectangles are in the pixels of the screen variant's own size;
// image paths are relative to the skins folder (GetImagePath); an empty path
// is no image.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// Alignment as the description gives it.
enum SkinAlign : BYTE { SkinAlignLeft = 1, SkinAlignRight = 2, SkinAlignCenter = 3 };

// Images of a button state: normal, pressed, disabled.
struct SkinImageSet {
    CString normal, pressed, disabled;
};

struct SkinButtonInfo {
    BOOL present = FALSE;
    BOOL hidden = FALSE;  // a selection screen's button placed at -1,-1,-1,-1: not shown
    RECT rect{}, labelRect{}, imageRect{};
    CString text;  // "\n" breaks lines
    SkinImageSet images;
    COLORREF border = 0, back = 0, textColor = 0, textDisabled = 0, textPressed = 0;
    WORD font = 0;    // 1-based font index; a symbol button's index into the symbol sizes
    BYTE symbol = 0;  // 0 a text button; SKIN_SYMBOL_UNSET: the frame sets it
    BYTE align = SkinAlignCenter;
    BYTE showLabel = 1;
};

struct SkinLabelInfo {
    BOOL present = FALSE;
    RECT rect{}, labelRect{}, imageRect{};
    BYTE align = SkinAlignLeft;
    COLORREF textColor = 0, back = 0, border = 0;
    WORD font = 0;
    CString image;
};

// Slider images, in this order: back, progress, thumb, pressed thumb, disabled thumb.
#define SKIN_SLIDER_IMAGES 5

struct SkinSliderInfo {
    BOOL present = FALSE;
    RECT rect{};
    COLORREF back = 0, textBack = 0, textColor = 0, progress = 0, border = 0;
    WORD font = 0;
    BYTE labelMode = 1;
    BYTE direction = 0;  // 0 right, 1 up, 2 left, 3 down
    CString images[SKIN_SLIDER_IMAGES];
};

// Scroll arrow images: up, up pressed, down, down pressed, left, left
// pressed, right, right pressed.
#define SKIN_SCROLL_IMAGES 8

struct SkinListInfo {
    BOOL present = FALSE;
    RECT rect{};
    COLORREF border = 0, back = 0, textColor = 0, selBack = 0, selText = 0, lines = 0;
    WORD itemHeight = 0, font = 0;
    COLORREF scrollBack = 0, scrollBorder = 0, scrollBox = 0, scrollBoxBorder = 0, scrollArrow = 0,
             scrollArrowBox = 0, scrollArrowPressed = 0;
    WORD scrollWidth = 0, scrollHeight = 0;
    CString image;
    CString scrollImages[SKIN_SCROLL_IMAGES];
};
