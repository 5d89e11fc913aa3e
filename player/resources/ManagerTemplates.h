// ManagerTemplates.h: the templates of the list managers (presets, streams,
// bookmarks, the Open dialog's sections) and of the equalizer and effects
// pages, with the ids of their controls.
#pragma once

#define IDD_PAGE_EFFECTS 110
#define IDD_PAGE_EQUALIZER 111
#define IDD_PAGE_EQUALIZER_WIDE 112
#define IDD_PRESETS 113
#define IDD_PAGE_EFFECTS_WIDE 115
#define IDD_STREAMS 165
#define IDD_ADD_BOOKMARK 403
#define IDD_BOOKMARKS 404
#define IDD_OPEN_CONFIG 406
#define IDD_OPEN_CONFIG_WIDE 407

// Shared by the list managers; ID_MANAGER_HELP opens their help page.
#define ID_MANAGER_HELP 9
#define IDC_MANAGER_ADD 11001
#define IDC_MANAGER_DOWN 12102
#define IDC_MANAGER_NAME 12103
#define IDC_MANAGER_REMOVE 12104
#define IDC_MANAGER_NAME_LABEL 12109
#define IDC_MANAGER_UP 12111
#define IDC_MANAGER_LIST 12301
#define IDC_MANAGER_GROUP 14200

// Presets.
#define IDC_PRESETS_EQUALIZER 14411
#define IDC_PRESETS_EFFECTS 14306
#define IDC_PRESETS_STARTUP 14311

// Streams.
#define IDC_STREAMS_URL_LABEL 14201
#define IDC_STREAMS_URL 14202

// Bookmarks. The add dialog's seconds and milliseconds are 15003 and 15004,
// which the manager uses for its file and position labels.
#define IDC_BOOKMARK_FILE 15001
#define IDC_BOOKMARK_MINUTES 15002
#define IDC_BOOKMARK_SECONDS 15003
#define IDC_BOOKMARK_MILLISECONDS 15004
#define IDC_BOOKMARK_HINT 15008
#define IDC_BOOKMARK_FILE_LABEL 15051
#define IDC_BOOKMARK_POSITION_LABEL 15066
#define IDC_BOOKMARKS_FILE_LABEL 15003
#define IDC_BOOKMARKS_POSITION_LABEL 15004
#define IDC_BOOKMARKS_SECONDS 15005
#define IDC_BOOKMARKS_MILLISECONDS 15006
#define IDC_BOOKMARKS_OPEN 15085

// The Open dialog's sections.
#define IDC_OPEN_CONFIG_SHOW 15011
#define IDC_OPEN_CONFIG_MANAGEMENT 15012
#define IDC_OPEN_CONFIG_SHOW_LABEL 15014
#define IDC_OPEN_CONFIG_GROUP 15015
#define IDC_OPEN_CONFIG_SHOW_HELP 15024
#define IDC_OPEN_CONFIG_MANAGEMENT_HELP 15025
#define ID_OPEN_CONFIG_HELP 32651

// Equalizer page: the ten bands are 14401 to 14410, left to right.
#define IDC_EQ_FLAT 14400
#define IDC_EQ_BAND1 14401
#define IDC_EQ_ON 14412
#define IDC_EQ_PREAMP 14413
#define IDC_EQ_HIGH 14414
#define IDC_EQ_LOW 14415
#define IDC_EQ_PREAMP_LABEL 14416

// Effects page: check and slider of each effect.
#define IDC_FX_CHORUS_ON 14301
#define IDC_FX_CHORUS 14300
#define IDC_FX_BASS_ON 14303
#define IDC_FX_BASS 14302
#define IDC_FX_ECHO_ON 14305
#define IDC_FX_ECHO 14304
#define IDC_FX_REVERB_ON 14310
#define IDC_FX_REVERB 14309
#define IDC_FX_SURROUND_ON 14313
#define IDC_FX_SURROUND 14312

// Makes the templates part of the program's resources (once).
void RegisterManagerTemplates();
