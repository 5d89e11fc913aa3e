// CommCtrl.h: the common controls: image lists, tree view, up-down,
// toolbar and the device's command bar, and the calls that make sure they
// exist. The classes register themselves when the UI library loads, so
// InitCommonControls(Ex) only repeats what is done already.
#pragma once

#include "controls/CommandBar.h"
#include "gdi/ImageList.h"
#include "controls/ToolBarControl.h"
#include "controls/TreeViewControl.h"
#include "controls/UpDownControl.h"

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_TOOLTIP_CLASSES 0x00001000
#define ICC_CAPEDIT_CLASS 0x00002000

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

VELL_API void InitCommonControls();
VELL_API BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
