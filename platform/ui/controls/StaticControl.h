// StaticControl.h: the static control ("STATIC"): a text label, an icon or
// bitmap picture, a filled or framed rectangle.
//
// What the system relies on:
// - Text is drawn with the control's font, aligned by SS_LEFT / SS_CENTER /
//   SS_RIGHT (word-wrapped, SS_LEFTNOWORDWRAP on one line), in the colours
//   and on the brush that the parent answers to WM_CTLCOLORSTATIC (the
//   dialog colour when it answers nothing). A transparent background mode
//   set by the parent leaves the brush out behind the text.
// - SS_ICON and SS_BITMAP show the image set with STM_SETIMAGE (IMAGE_ICON
//   or IMAGE_BITMAP) or STM_SETICON; the control does not own it: the
//   caller destroys the previous one that STM_SETIMAGE returns. In a dialog
//   template whose item text is an image id, the control loads that image
//   from the dialog's module and owns that one.
// - SS_NOTIFY: a tap sends STN_CLICKED (a double tap STN_DBLCLK) to the parent.
#pragma once

#include "user/WinUser.h"

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_RIGHTJUST 0x00000400L
#define SS_SUNKEN 0x00001000L
#define SS_ENDELLIPSIS 0x00004000L

#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173

#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

namespace vell {
VELL_API LPCWSTR StaticClassName();  // "STATIC"
}  // namespace vell
