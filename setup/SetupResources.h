// SetupResources.h: the editor's resources: the templates of its entry
// dialogs with their controls, the folder tree's picture strips, and the
// document template's id. The folder and file choosers' templates (108 and
// the editor's 120) come from the choosers' library.
#pragma once

// The document template (frame and empty document).
#define IDR_SETUP_FRAME 128

// The entry dialogs.
#define IDD_YESNO_ENTRY 103
#define IDD_SLIDER_ENTRY 104
#define IDD_SELECT_ENTRY 105
#define IDD_RANGE_ENTRY 106
#define IDD_FONT_ENTRY 107
#define IDD_DIRECTORY_ENTRY 122
#define IDD_TEXTBOX_ENTRY 123
#define IDD_FILE_ENTRY 124
#define IDD_TEXT_ENTRY 125
#define IDD_SHOWTEXT_ENTRY 126

// Their controls.
#define IDC_ENTRY_SLIDER 1004
#define IDC_ENTRY_CAPTION 1006
#define IDC_ENTRY_YES 1007
#define IDC_ENTRY_NO 1008
#define IDC_ENTRY_HELP 1009
#define IDC_ENTRY_LIST 1010
#define IDC_ENTRY_MINUS 1011
#define IDC_ENTRY_SIZES 1012
#define IDC_ENTRY_PLUS 1013
#define IDC_ENTRY_NUMBER 1014
#define IDC_ENTRY_BOLD 1015
#define IDC_ENTRY_ITALICS 1016
#define IDC_ENTRY_OWN 1017
#define IDC_ENTRY_DEFAULT 1018
#define IDC_ENTRY_FOLDER 1019
#define IDC_ENTRY_FOLDER_BROWSE 1020
#define IDC_ENTRY_TEXTBOX 1022
#define IDC_ENTRY_FILE 1023
#define IDC_ENTRY_FILE_BROWSE 1024
#define IDC_ENTRY_TEXT 1025

// The commands of the editor's soft keys, menus and page list.
#define ID_SETUP_EXITNOSAVE 32776
#define ID_SETUP_OK 32784
#define ID_SETUP_BACK 32786
#define ID_SETUP_FILLLIST 32787
#define ID_SETUP_CANCEL 32791
#define ID_SETUP_MENU 32795
#define ID_SETUP_BACKUP 32797
#define ID_SETUP_RESTORE 32798
#define ID_SETUP_ABOUT 57664
// The first command of the sub-page menu (item k is this + k).
#define ID_SETUP_SUBPAGE_FIRST 100
#define ID_SETUP_SUBPAGE_LAST 1099

// Adds the editor's tables to the program's resources (and the choosers'
// editor templates); later calls do nothing.
void RegisterSetupResources();
