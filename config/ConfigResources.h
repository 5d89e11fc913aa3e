// ConfigResources.h: the plug-in's dialog templates, control ids and
// commands. Its tables (ConfigResources.cpp) register for the plug-in's own
// module, so its templates 105 and 125 never mix with the editor's.
#pragma once

#include "VellAfx.h"

// Dialog templates.
#define IDD_CONFIG_PLUGINS 105
#define IDD_CONFIG_EXTSCREENS 118
#define IDD_CONFIG_MESSAGE 125
#define IDD_CONFIG_ASSOCIATIONS 128
#define IDD_CONFIG_BUTTONS 130
#define IDD_CONFIG_NEWBUTTON 131
#define IDD_CONFIG_OPENDLG 406

// The toolbar's OK and Cancel commands.
#define ID_CONFIG_OK 32784
#define ID_CONFIG_CANCEL 32791
#define IDC_CONFIG_TOOLBAR 0xE800

// The message box.
#define IDC_MESSAGE_STATIC 12200
#define IDC_MESSAGE_TEXT 12201

// File associations.
#define IDC_ASSOC_PROMPT 12107
#define IDC_ASSOC_ALL 13101
#define IDC_ASSOC_LIST 13103
#define IDC_ASSOC_NONE 13105

// Device buttons and the new button.
#define IDC_BUTTONS_ACTION 13200
#define IDC_BUTTONS_ADD 13202
#define IDC_BUTTONS_REMOVE 13203
#define IDC_NEWBUTTON_NAME 13204
#define IDC_BUTTONS_LIST 13205
#define IDC_BUTTONS_HELP 13207
#define IDC_NEWBUTTON_NAMELABEL 13208
#define IDC_BUTTONS_ACTIONLABEL 13210
#define IDC_NEWBUTTON_PROMPT 13211

// Extended screens and the Open dialog's sections.
#define IDC_SCREENS_ADD 1001
#define IDC_SCREENS_REMOVE 1002
#define IDC_LIST_DOWN 12102
#define IDC_SCREENS_LABELTEXT 12108
#define IDC_LIST_UP 12111
#define IDC_SOURCE_LIST 12301
#define IDC_SCREENS_LABEL 13810
#define IDC_SCREENS_SCREEN 13811
#define IDC_SCREENS_SKIN 13812
#define IDC_SCREENS_SKINTEXT 13815
#define IDC_SCREENS_HINT 15002
#define IDC_OPEN_SHOW 15011
#define IDC_OPEN_MANAGEMENT 15012
#define IDC_OPEN_SHOWTEXT 15014
#define IDC_OPEN_SHOWHELP 15024
#define IDC_OPEN_MANAGEMENTHELP 15025

// Decoder plug-ins.
#define IDC_PLUGINS_CONFIGURE 1000
#define IDC_PLUGINS_PROMPT 1006
#define IDC_PLUGINS_EXTENSIONS 1009
#define IDC_PLUGINS_LIST 1010

// The plug-in's own module (its resources and application object).
HINSTANCE ConfigModule();
