// PlayerMessages.h: the player's window messages and command numbers, one
// vocabulary for the skin controls, the menus, the button actions, the
// remote control, other programs and the frame itself. Other programs rely
// on these numbers: the settings editor posts WM_PLAYER_SETTINGSCHANGED.
#pragma once

#include "EngineTypes.h"  // WM_ENGINE_STATE (11025), WM_ENGINE_STREAMTITLE (21025)
#include "user/WinUser.h"

// ---- window messages -------------------------------------------------------------
// Never counts as activity of the loop (no idle processing after it).
#define WM_PLAYER_QUIET (WM_USER - 4)           // 1020
#define WM_PLAYER_FREESKINIMAGES (WM_USER - 1)  // 1023: free the skin images not in use
#define WM_PLAYER_REFRESHTRACK (WM_USER + 23)   // 1047
#define WM_PLAYER_SKINCHANGED (WM_USER + 24)    // 1048, also a command
#define WM_PLAYER_FOREGROUND (WM_USER + 32)     // 1056: wParam 1 in front, 0 behind
#define WM_PLAYER_SETTINGSCHANGED (WM_USER + 42)  // 1066: the settings editor saved
#define WM_PLAYER_TRAYNOTIFY (WM_USER + 100)    // 1124: the notification-area icon
// The sound engine could not be made (posted by the thread that tried, which
// holds the player's mutex and so may not show the message itself).
#define WM_PLAYER_ENGINEFAILED (WM_USER + 101)  // 1125
// A thread other than the UI thread changed the player's state: the UI
// thread rebuilds the menus (posted once until it has run).
#define WM_PLAYER_REBUILDMENUS (WM_USER + 110)  // 1134
// A text of another program that waited for a wait window to close runs now.
#define WM_PLAYER_HELDTEXT (WM_USER + 111)  // 1135
// A skin that could not be used is told to the user (posted by the thread
// that loaded it).
#define WM_PLAYER_SKINNOTUSED (WM_USER + 112)  // 1136
// The session ends (SIGTERM: a logout, a service manager): the player ends
// as Exit without question does, also from inside a modal window.
#define WM_PLAYER_TERMINATE (WM_USER + 113)  // 1137
// A list file could not be written by the saver's thread: the UI thread
// says which (CPlaylistSaver::TakeFailures).
#define WM_PLAYER_LISTSAVEFAILED (WM_USER + 114)  // 1138
// The alarm file has played to its end: the alarm screen gives way to the
// screen it replaced (posted by the monitor thread).
#define WM_PLAYER_ALARMENDED (WM_USER + 120)  // 1144
// Texts for the Today item wait to be sent (queued by any thread): the UI
// thread sends them, in order (CTrackInfoDisplay::SendQueuedTodayTexts).
#define WM_PLAYER_SENDTODAY (WM_USER + 121)  // 1145
// The track display asks for the status timer (wParam 1) or its end (0)
// from a thread other than the UI thread.
#define WM_PLAYER_STATUSTIMER (WM_USER + 122)  // 1146

// ---- commands (WM_COMMAND ids) -------------------------------------------------------
#define ID_SKIN_CHANGED 1048
#define ID_SETTINGS_CHANGED 1066
#define ID_TRAY_MENU 1124
#define ID_STOP 10000
#define ID_PLAY_PAUSE 10001
#define ID_PREVIOUS_TRACK 10002
#define ID_NEXT_TRACK 10003
#define ID_PREVIOUS_LIST 10004
#define ID_NEXT_LIST 10005
#define ID_SORTED_PLAY 10006
#define ID_OPEN 10007
#define ID_SHUFFLE_MODE 10008
#define ID_REPEAT_MODE 10009
#define ID_SHUFFLE_MODE_ALT 10010
#define ID_REPEAT_MODE_ALT 10011
#define ID_STEP_SHUFFLE_MODE 10012
#define ID_STEP_REPEAT_MODE 10013
#define ID_CHOOSE_PRESET 10014
#define ID_NEXT_PRESET 10015
#define ID_FAST_FORWARD 10016
#define ID_REWIND 10017
#define ID_VOLUME_UP 10018
#define ID_VOLUME_DOWN 10019
#define ID_SELECT_PREVIOUS 10020
#define ID_SELECT_NEXT 10021
#define ID_FAST_FORWARD_REPEAT 10022
#define ID_REWIND_REPEAT 10023
#define ID_VOLUME_UP_REPEAT 10024
#define ID_VOLUME_DOWN_REPEAT 10025
#define ID_SELECT_PREVIOUS_REPEAT 10026
#define ID_SELECT_NEXT_REPEAT 10027
#define ID_HELD_RELEASED 10028
#define ID_VOLUME_SLIDER 10100
#define ID_POSITION_SLIDER 10101
#define ID_PLAY_FAVORITES 11000
#define ID_ADD 11001
#define ID_CHANGER_MODE 11003
#define ID_CHOOSE_SCREEN 11004
#define ID_MANAGE_FAVORITES 11005
#define ID_EXIT 11006
#define ID_NEXT_SCREEN 11008
#define ID_QUEUE_NEXT 11009
#define ID_PREV_SCREEN 11010
#define ID_SAVE_LIST 11011
#define ID_SETTINGS_EDITOR 11012
#define ID_SHUFFLE_PLAY 11013
#define ID_ALARM_DIALOG 11014
#define ID_TOGGLE_SKIP_MODE 11015
#define ID_TOGGLE_POSITION_DISPLAY 11022
#define ID_FORWARD_PRESS 11025
#define ID_FORWARD_RELEASE 11026
#define ID_REWIND_PRESS 11027
#define ID_REWIND_RELEASE 11028
#define ID_KEEP_SCREEN_ON 11029
#define ID_MINIMIZE 11030
#define ID_LOAD_SKIN_BUTTON 11031
#define ID_SHOW_PLAYER 11032
#define ID_MOVE_TO_BOTTOM 12100
#define ID_LIST_DOUBLE_TAP 12101
#define ID_MOVE_DOWN 12102
#define ID_REMOVE_ENTRY 12104
#define ID_CLEAR_LIST 12105
#define ID_LIST_SEL_CHANGE 12106
#define ID_MOVE_TO_TOP 12110
#define ID_MOVE_UP 12111
#define ID_ERROR_LIST 12251
#define ID_SETUP_WIZARD 14000
#define ID_EFFECT_PRESET 14306
#define ID_PRESETS_MANAGER 14314
#define ID_SNOOZE 14315
#define ID_PREAMP_SLIDER 14413
#define ID_AUTO_START 16000
#define ID_ADD_BOOKMARK 16007
#define ID_LOCK 16022
#define ID_EFFECTS_PAGE 16030
#define ID_EQUALIZER_PAGE 16031
#define ID_BOOKMARKS 16032
#define ID_STREAMS 16033
#define ID_MENU_BUTTON 16034
#define ID_TOGGLE_ON_TOP 16035
#define ID_REBUILD_FAVORITES 16036
#define ID_DELETE_FILE 16037
#define ID_SAVE_LIST_AS 16039
#define ID_WAKE_UP 16040
#define ID_ALARM 16041
// The sort commands, one per key and direction (ASC ascending, DESC descending).
#define ID_SORT_ALBUM_TRACK_NO_ASC 16056
#define ID_SORT_ALBUM_TRACK_NO_DESC 16057
#define ID_SORT_PATH_DESC 16067
#define ID_SORT_PATH_ASC 16068
#define ID_SORT_ENTRY_ASC 16069
#define ID_SORT_ENTRY_DESC 16070
#define ID_SORT_DATE_ASC 16071
#define ID_SORT_DATE_DESC 16072
#define ID_SORT_ALBUM_TITLE_ASC 16073
#define ID_SORT_ALBUM_TITLE_DESC 16074
#define ID_SORT_TITLE_DESC 16075
#define ID_SORT_TITLE_ASC 16076
#define ID_SORT_ARTIST_TITLE_ASC 16086
#define ID_SORT_ARTIST_TITLE_DESC 16087
// Their three runs of numbers, for the command ranges.
#define ID_SORT_FIRST ID_SORT_ALBUM_TRACK_NO_ASC
#define ID_SORT_SECOND ID_SORT_ALBUM_TRACK_NO_DESC
#define ID_SORT_RANGE_FIRST ID_SORT_PATH_DESC
#define ID_SORT_RANGE_LAST ID_SORT_TITLE_ASC
#define ID_SORT_LAST_FIRST ID_SORT_ARTIST_TITLE_ASC
#define ID_SORT_LAST ID_SORT_ARTIST_TITLE_DESC
#define ID_CHOOSE_SKIN 16063
#define ID_RESET_PHONE_LINES 16080
#define ID_LANGUAGE_CHOOSER 16081
#define ID_ROTATE_LEFT 16082
#define ID_ROTATE_RIGHT 16083
#define ID_POWER_OFF 16084
#define ID_SHUFFLE_LIST 16088
#define ID_MOVE_UP_REPEAT 16091
#define ID_MOVE_UP_RELEASED 16092
#define ID_MOVE_DOWN_REPEAT 16093
#define ID_MOVE_DOWN_RELEASED 16094
#define ID_RELABEL_FIRST 16095  // 16095 to 16101: label styles
#define ID_RELABEL_LAST 16101
#define ID_ABOUT 57664         // the class library's ID_APP_ABOUT
#define ID_EXIT_NO_QUESTION 57665  // the class library's ID_APP_EXIT
