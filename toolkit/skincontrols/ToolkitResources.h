// ToolkitResources.h: the resources the toolkit's controls and dialogs use:
// the ids of the texts they show, the message box's dialog template (125)
// and its five icons (200 to 204), the list dialog's template (103), and the
// folder tree's two picture strips (100 and 101); pictures are files next to
// the program.
//
// A static registration inside the toolkit's library would be dropped by the
// linker, so a program that uses them registers them once, explicitly.
#pragma once

// The message box's template and its controls.
#define IDD_MESSAGE_BOX 125
#define IDC_MESSAGE_LABEL 12200
#define IDC_MESSAGE_EDIT 12201
#define IDC_MESSAGE_ICON 12202

// The full-screen list dialog's template and its controls (the buttons
// Select and Back are IDOK and IDCANCEL).
#define IDD_SELECT_LIST 103
#define IDC_SELECT_UP 12111
#define IDC_SELECT_DOWN 12102
#define IDC_SELECT_BACKGROUND 12300
#define IDC_SELECT_LIST 12301
#define IDC_SELECT_TITLE 12302

// The strips of ten pictures on magenta, 17 or 34 pixels square: the folder
// tree's five (open and closed folder, playlist, recent path, recent paths;
// 17 pixels for screens with a side of 320 pixels or less, 34 for larger
// ones), then the favorites list's (this folder only, with subfolders, with
// subfolders but without the folder itself, audiobooks, only playlists).
#define IDB_DIRTREE_SMALL 100
#define IDB_DIRTREE_LARGE 101

// The texts the toolkit's controls and dialogs show, by their ids in the
// program's string table (Translate).
#define IDS_OK 1140
#define IDS_CANCEL 1045
#define IDS_YES 1012
#define IDS_NO 1013
#define IDS_SELECT 1164
#define IDS_BACK 1002
#define IDS_UP 158
#define IDS_DOWN 159
#define IDS_NETWORK 1276
#define IDS_NO_FILE_SELECTED 1134
#define IDS_NO_SELECTION_TITLE 1071
#define IDS_FILE_ERROR 2004
#define IDS_NO_VIEWER_ERROR 2041
#define IDS_HELP_TITLE 3000
// Why the skin's picture cache refuses a picture, or a whole skin's pictures.
#define IDS_PICTURE_UNKNOWN_KIND 2051
#define IDS_PICTURE_TOO_LARGE 2052
#define IDS_SKIN_PIXEL_BUDGET 2053
#define IDS_PICTURE_UNDECODABLE 2054
#define IDS_PICTURE_NAME_KIND 2055
#define IDS_PICTURE_NOT_IN_PACKAGE 2056
#define IDS_SKIN_UNPACK_BUDGET 2057
// Why a skin's description cannot be used.
#define IDS_SKIN_FILE_TOO_LARGE 2060
#define IDS_SKIN_ENTRY_TOO_LARGE 2061
#define IDS_SKIN_UNZIP_MISSING 2062
#define IDS_SKIN_ENTRY_EMPTY 2063
#define IDS_SKIN_ENTRY_UNREADABLE 2064
#define IDS_SKIN_NAME_NOT_FILE 2065
#define IDS_SKIN_FILE_UNREADABLE 2066
#define IDS_SKIN_SOURCES_MISSING 2067
#define IDS_SKIN_NO_SCREEN 2068
// A picture or unzip library, or one of its functions, that is not there.
#define IDS_LIBRARY_NOT_FOUND 2069
#define IDS_LIBRARY_ERROR_TITLE 2070

// Adds the toolkit's tables to the program's resources; later calls do nothing.
void RegisterToolkitResources();
