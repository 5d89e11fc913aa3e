// ConfigResources.cpp: the plug-in's tables: its dialog templates (in
// dialog units) and its string table, the built-in texts of its language
// keys.
#include "ConfigResources.h"

#include "afx/Resources.h"
#include "controls/Controls.h"

namespace {

const DWORD kVisible = WS_VISIBLE;
// SS_LEFT wraps its text at words, so a static taller than one line can show several, such as the
// hint of kExtScreens, which at 24 units has room for three.
const DWORD kStatic = SS_LEFT | kVisible;
// BS_PUSHBUTTON is 0, so a template can add BS_DEFPUSHBUTTON to kPush and get a proper default
// button, the one that Enter presses.
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP | kVisible;
// With CBS_DROPDOWNLIST the user can pick an entry but not type one. The height a template gives
// such a box covers the opened list, not just the closed field.
const DWORD kDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kVisible;
// LBS_NOTIFY makes the list report selection changes and double clicks to its dialog, which would
// hear of neither without it. LBS_SORT is left out, so entries stay in the order the code gives
// them.
const DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
// Without ES_AUTOHSCROLL a multi-line edit wraps long lines at its width, so a vertical scroll bar
// is enough. There is no WS_TABSTOP, so the Tab key passes over the text.
const DWORD kReadOnlyText = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | kVisible;
// WS_CLIPCHILDREN keeps the dialog's own background painting off its controls, which avoids
// flicker when they are moved or resized.
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;

// The last four numbers of an item are its left, top, width and height in dialog units. Here the
// edit ends at 52 + 103 = 155 in a dialog 162 high, which leaves the same 7 units as at the right
// (136 - 7 - 122).
const vell::DialogItemTemplate kPlugIns[] = {
    {u"STATIC", IDC_PLUGINS_PROMPT, u"Please select plug-in:", kStatic, 0, 7, 7, 122, 10},
    {u"COMBOBOX", IDC_PLUGINS_LIST, u"", kDropDown, 0, 7, 18, 122, 60},
    {u"BUTTON", IDC_PLUGINS_CONFIGURE, u"Configure selected plug-in", kPush, 0, 7, 33, 122, 15},
    {u"EDIT", IDC_PLUGINS_EXTENSIONS, u"", kReadOnlyText, 0, 7, 52, 122, 103},
};
// Only the skin box is sorted; the screen box keeps the order in which entries are added.
// IDC_SOURCE_LIST, IDC_LIST_UP and IDC_LIST_DOWN also stand in kOpenDlg, so a change to these ids
// reaches both dialogs.
const vell::DialogItemTemplate kExtScreens[] = {
    {u"STATIC", IDC_SCREENS_SKINTEXT, u"Skin:", kStatic, 0, 4, 9, 23, 8},
    {u"COMBOBOX", IDC_SCREENS_SKIN, u"", kDropDown | CBS_SORT, 0, 30, 6, 50, 57},
    {u"COMBOBOX", IDC_SCREENS_SCREEN, u"", kDropDown, 0, 80, 6, 50, 57},
    {u"STATIC", IDC_SCREENS_LABELTEXT, u"Label:", kStatic, 0, 4, 22, 25, 9},
    {u"EDIT", IDC_SCREENS_LABEL, u"", kEdit, 0, 30, 20, 99, 12},
    {u"LISTBOX", IDC_SOURCE_LIST, u"", kList, 0, 6, 58, 100, 66},
    {u"STATIC", IDC_SCREENS_HINT, u"", kStatic, 0, 6, 125, 125, 24},
    {u"BUTTON", IDC_SCREENS_ADD, u"+", kPush, 0, 115, 59, 18, 13},
    {u"BUTTON", IDC_LIST_UP, u"Up", kPush, 0, 115, 76, 18, 13},
    {u"BUTTON", IDC_LIST_DOWN, u"Down", kPush, 0, 110, 92, 24, 13},
    {u"BUTTON", IDC_SCREENS_REMOVE, u"-", kPush, 0, 115, 112, 18, 13},
};
// The static 12200 and the text edit 12201 share one place; the box shows the edit.
const vell::DialogItemTemplate kMessage[] = {
    {u"STATIC", IDC_MESSAGE_STATIC, u"", kStatic, 0, 7, 7, 122, 120},
    {u"EDIT", IDC_MESSAGE_TEXT, u"", kReadOnlyText, 0, 7, 7, 131, 122},
    {u"BUTTON", IDOK, u"OK", kPush | BS_DEFPUSHBUTTON, 0, 15, 132, 104, 19},
    {u"BUTTON", IDYES, u"Yes", kPush, 0, 7, 134, 38, 17},
    {u"BUTTON", IDNO, u"No", kPush, 0, 48, 134, 38, 17},
    {u"BUTTON", IDCANCEL, u"Cancel", kPush, 0, 88, 134, 45, 17},
};
// LBS_MULTIPLESEL lets a click switch one entry without touching the others. LBS_USETABSTOPS makes
// the list expand tab characters in an entry, which lines up columns.
const vell::DialogItemTemplate kAssociations[] = {
    {u"STATIC", IDC_ASSOC_PROMPT, u"", kStatic, 0, 7, 7, 119, 18},
    {u"LISTBOX", IDC_ASSOC_LIST, u"", kList | LBS_MULTIPLESEL | LBS_USETABSTOPS, 0, 7, 33, 119, 50},
    {u"BUTTON", IDC_ASSOC_ALL, u"All", kPush, 0, 7, 110, 36, 13},
    {u"BUTTON", IDC_ASSOC_NONE, u"None", kPush, 0, 57, 110, 36, 13},
};
// The action box may reach past the dialog's end (138 + 86 = 224 in a dialog 162 high) because its
// list opens in a window of its own.
const vell::DialogItemTemplate kButtons[] = {
    {u"LISTBOX", IDC_BUTTONS_LIST, u"", kList, 0, 7, 7, 122, 103},
    {u"BUTTON", IDC_BUTTONS_ADD, u"Add own button", kPush, 0, 7, 113, 79, 14},
    {u"BUTTON", IDC_BUTTONS_REMOVE, u"Remove", kPush, 0, 90, 113, 39, 14},
    {u"STATIC", IDC_BUTTONS_ACTIONLABEL, u"", kStatic, 0, 7, 129, 118, 8},
    {u"COMBOBOX", IDC_BUTTONS_ACTION, u"", kDropDown, 0, 7, 138, 106, 86},
    {u"BUTTON", IDC_BUTTONS_HELP, u"?", kPush, 0, 115, 137, 14, 13},
};
// The name label (9 to 26) and the prompt (15 to 33) overlap, so their texts cannot be read well
// together. IDOK and IDCANCEL are the ids CDialog itself answers to, also for Enter and Esc.
const vell::DialogItemTemplate kNewButton[] = {
    {u"STATIC", IDC_NEWBUTTON_NAMELABEL, u"", kStatic, 0, 7, 9, 117, 17},
    {u"STATIC", IDC_NEWBUTTON_PROMPT, u"", kStatic, 0, 7, 15, 118, 18},
    {u"EDIT", IDC_NEWBUTTON_NAME, u"", kEdit, 0, 7, 32, 70, 12},
    {u"BUTTON", IDOK, u"OK", kPush | BS_DEFPUSHBUTTON, 0, 14, 52, 50, 14},
    {u"BUTTON", IDCANCEL, u"Cancel", kPush, 0, 68, 52, 50, 14},
};
// The check box writes out its style instead of starting from kPush, as BS_AUTOCHECKBOX is another
// button type; it changes its own mark on a click.
const vell::DialogItemTemplate kOpenDlg[] = {
    {u"STATIC", IDC_OPEN_SHOWTEXT, u"", kStatic, 0, 7, 9, 34, 8},
    {u"COMBOBOX", IDC_OPEN_SHOW, u"", kDropDown, 0, 41, 7, 74, 56},
    {u"BUTTON", IDC_OPEN_SHOWHELP, u"?", kPush, 0, 118, 7, 14, 13},
    {u"BUTTON", IDC_OPEN_MANAGEMENT, u"", BS_AUTOCHECKBOX | WS_TABSTOP | kVisible, 0, 7, 22, 109, 10},
    {u"BUTTON", IDC_OPEN_MANAGEMENTHELP, u"?", kPush, 0, 118, 20, 14, 13},
    {u"LISTBOX", IDC_SOURCE_LIST, u"", kList, 0, 7, 57, 108, 91},
    {u"BUTTON", IDC_LIST_UP, u"Up", kPush, 0, 115, 76, 18, 13},
    {u"BUTTON", IDC_LIST_DOWN, u"Down", kPush, 0, 110, 92, 24, 13},
};

// Takes the array by reference, so the compiler works out N: kPlugIns gives 4, kMessage 6. A plain
// pointer fails to compile, where a sizeof division could quietly give a wrong number.
template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

// A macro and not a function because Count has to see the array itself, not the pointer it turns
// into when passed on. Windows derives dialog units from the font, so another font or size here
// would rescale every dialog of the table.
#define CONFIG_DIALOG(id, caption, cx, cy, items) \
    {id, caption, kDialog, 0, 0, 0, cx, cy, 8, u"Tahoma", items, Count(items)}

// A new dialog needs its row here, while a control added to an item table needs no change, as the
// count follows the array. An empty caption is left to code: CDlgMessage, for one, sets its own in
// OnInitDialog.
const vell::DialogTemplate kDialogs[] = {
    CONFIG_DIALOG(IDD_CONFIG_PLUGINS, u"Configure plug-ins", 136, 162, kPlugIns),
    CONFIG_DIALOG(IDD_CONFIG_EXTSCREENS, u"", 138, 153, kExtScreens),
    CONFIG_DIALOG(IDD_CONFIG_MESSAGE, u"", 140, 154, kMessage),
    CONFIG_DIALOG(IDD_CONFIG_ASSOCIATIONS, u"", 136, 154, kAssociations),
    CONFIG_DIALOG(IDD_CONFIG_BUTTONS, u"", 136, 162, kButtons),
    CONFIG_DIALOG(IDD_CONFIG_NEWBUTTON, u"New button", 132, 73, kNewButton),
    CONFIG_DIALOG(IDD_CONFIG_OPENDLG, u"", 138, 153, kOpenDlg),
};

// The built-in texts of the language keys, and two that no key loads.
const vell::StringTableEntry kStrings[] = {
    {IDS_UP, u"Up"},
    {IDS_DOWN, u"Down"},
    {IDS_SELECT_ALL, u"All"},
    {IDS_SELECT_NONE, u"None"},
    {IDS_OK, u"OK"},
    {IDS_CANCEL, u"Cancel"},
    {IDS_YES, u"Yes"},
    {IDS_NO, u"No"},
    {IDS_USER_PRESET, u"User preset"},
    {IDS_NO_PRESET, u"No preset"},
    {IDS_EXT_SUPPORTED, u"Supported extensions:"},
    {IDS_SOUND_FILE, u"Audio File"},
    {IDS_PLAYLIST, u"Playlist"},
    {IDS_FAVORITES, u"Favorites"},
    {IDS_SKIN, u"Skin"},
    {IDS_BOOKMARK, u"Bookmarks"},
    {IDS_STREAMS, u"Streams"},
    {IDS_OTHER_LIST, u"Other path/playlist"},
    {IDS_OTHER_FILES, u"Other files"},
    {IDS_ENTRY_HIDE, u"Hide"},
    {IDS_ENTRY_SUBMENU, u"As sub menu"},
    {IDS_ENTRY_MAIN_MENU, u"In main menu"},
    {IDS_ENTRY_SHOW, u"Show"},
    {IDS_NO_BUTTON, u"None"},
    {IDS_APP_BUTTON, u"Button %d"},
    {IDS_ACTION_BUTTON, u"Action button"},
    {IDS_LEFT_RIGHT_BUTTONS, u"Left/Right"},
    {IDS_UP_DOWN_BUTTONS, u"Up/Down"},
    {IDS_SLIDE_LEFT_RIGHT, u"Slide left/right"},
    {IDS_SLIDE_UP_DOWN, u"Slide up/down"},
    {IDS_BTN_ACTION_LABEL, u"Action for %s"},
    {IDS_BTN_SEL_DEFAULT, u"Default action"},
    {IDS_BTN_SEL_LOCKED, u"Nothing (locked)"},
    {IDS_BTN_SEL_SCREEN_TOGGLE, u"Screen toggle"},
    {IDS_BTN_SEL_PLAY_PAUSE, u"Play/Pause"},
    {IDS_BTN_SEL_STOP, u"Stop"},
    {IDS_BTN_SEL_STOP_PLAY_PAUSE, u"Stop & Play/Pause"},
    {IDS_BTN_SEL_NEXT_TRACK, u"Next track"},
    {IDS_BTN_SEL_PREV_TRACK, u"Previous track"},
    {IDS_BTN_SEL_SKIP_TRACK, u"Prev./next track"},
    {IDS_BTN_SEL_NEXT_LIST_ENTRY, u"Move playlist selection down"},
    {IDS_BTN_SEL_PREV_LIST_ENTRY, u"Move playlist selection up"},
    {IDS_BTN_SEL_SKIP_LIST_ENTRY, u"Move playlist selection"},
    {IDS_BTN_SEL_NEXT_LIST, u"Next list"},
    {IDS_BTN_SEL_PREV_LIST, u"Prev. list"},
    {IDS_BTN_SEL_SKIP_LIST, u"Prev./next list"},
    {IDS_BTN_SEL_OPEN, u"\"Open\" dialog"},
    {IDS_BTN_SEL_SWITCH_SKIP_MODE, u"Switch file/list skip"},
    {IDS_BTN_SEL_NEXT_SCREEN, u"Next Screen"},
    {IDS_BTN_SEL_PREV_SCREEN, u"Prev. Screen"},
    {IDS_BTN_SEL_SKIP_SCREEN, u"Prev./next Screen"},
    {IDS_BTN_SEL_PRESET, u"Effects preset"},
    {IDS_BTN_SEL_SWITCH_CHANGER, u"Changer/Playlist Mode"},
    {IDS_BTN_SEL_REPEAT, u"Repeat mode"},
    {IDS_BTN_SEL_SHUFFLE, u"Shuffle mode"},
    {IDS_BTN_SEL_SPOOL, u"Rewind/Ffwd."},
    {IDS_BTN_SEL_FAST_FWD, u"Fast Fwd."},
    {IDS_BTN_SEL_REWIND, u"Rewind"},
    {IDS_BTN_SEL_VOLUME_DOWN, u"Volume down"},
    {IDS_BTN_SEL_VOLUME_UP, u"Volume up"},
    {IDS_BTN_SEL_VOLUME, u"Volume"},
    {IDS_BTN_SEL_VOLUME_QUICK_DOWN, u"Volume down (quick)"},
    {IDS_BTN_SEL_VOLUME_QUICK_UP, u"Volume up (quick)"},
    {IDS_BTN_SEL_VOLUME_QUICK, u"Volume (quick)"},
    {IDS_BTN_SEL_PREAMP, u"Preamp"},
    {IDS_BTN_SEL_PREAMP_DOWN, u"Preamp down"},
    {IDS_BTN_SEL_PREAMP_UP, u"Preamp up"},
    {IDS_BTN_SEL_ADD_BOOKMARK, u"Add bookmark"},
    {IDS_BTN_SEL_ADD_BOOKMARK_NO_DLG, u"Add bookmark (no dialog)"},
    {IDS_BTN_SEL_DELETE_FILE, u"Delete file"},
    {IDS_BTN_SEL_SKIN_SELECTION, u"Skin selection"},
    {IDS_BTN_SEL_SWITCH_SKIN, u"Switch skin (requires support in curr. Skin!)"},
    {IDS_BTN_SEL_ROTATE_LEFT, u"Rotate screen right-handed"},
    {IDS_BTN_SEL_ROTATE_RIGHT, u"Rotate screen left-handed"},
    {IDS_BTN_SEL_EXIT, u"Exit program"},
    {IDS_BTN_SEL_MINIMIZE, u"Run in background"},
    {IDS_BTN_SEL_POWER_OFF, u"Power off"},
    {IDS_BTN_SEL_PLAY_ALL, u"Play all favorites"},
    {IDS_BTN_SEL_PLAY_SHUFFLED, u"Play favorites shuffled"},
    {IDS_BTN_SEL_MAIN_MENU, u"Main menu"},
    {IDS_BTN_SEL_PLAY_MENU, u"Playpack menu"},
    {IDS_HELP_TITLE, u"Help"},
    {IDS_HELP_BUTTON_ACTIONS,
     u"The action that will be executed on button press.\nWhile most actions should be self explanatory, some "
     u"probably not quite so clear:\n\n\"Nothing\" does really nothing - it's like a lock.\n\n\"Default action\" "
     u"does whatever is assigned to the button in the system settings, like showing the calendar, showing the "
     u"start menu, and such.\n\n\"Quick\" volume changes modify the volume in 25% steps"},
    {IDS_HELP_OPEN_SHOW,
     u"Defines if and how the currently selected entry type is shown.\nFor some entry types, you can select "
     u"whether the entries (e.g. all defined streams) should be shown in the main menu (directly after opening "
     u"the open dialog) or in a sub menu (an entry like \"<Streams>\")."},
    {IDS_HELP_OPEN_SHOW_MANAGEMENT,
     u"Decides if menu entry to open the management (e.g. <Streams management>) of the currently selected entry "
     u"type should be shown."},
    {IDS_ERROR_TITLE, u"ERROR!"},
    {IDS_ERROR_BUTTON_EXISTS, u"Button is already in list"},
    {IDS_ERROR_DEVICE_BUTTON,
     u"%s is a button of the device. Turn on \"Use the device buttons\" to give it an action in this list."},
    {IDS_ERROR_FILE_WRITE, u"Error writing file '%s'!"},
    {IDS_WARNING_TITLE, u"Screen saver warning"},
    {IDS_WARN_SCREEN_TOGGLE,
     u"There's a screen off timeout, but \"screen toggle\" is not assigned to a button.\n\nTuring on the screen "
     u"with every button has been enabled."},
    {IDS_DLG_ASSOCIATIONS, u"File associations"},
    {IDS_CHOOSE_EXTENSIONS, u"Please select the file types you want to open with VellPlayer:"},
    {IDS_DLG_DEVICE_BUTTONS, u"Device buttons"},
    {IDS_ADD_OWN_BUTTON, u"Add own button"},
    {IDS_REMOVE_BUTTON, u"Remove"},
    {IDS_DLG_NEW_BUTTON, u"New button"},
    {IDS_NAME_OF_BUTTON, u"Name of the button (for the list):"},
    {IDS_PLEASE_PRESS_BUTTON, u"Please press the button you want to add"},
    {IDS_DLG_OPEN, u"Open dialog"},
    {IDS_SHOW_IN_OPEN, u"Show:"},
    {IDS_SHOW_MANAGEMENT, u"Show management entry"},
    {IDS_DLG_PLUG_INS, u"Configure plug-ins"},
    {IDS_SELECT_PLUG_IN, u"Please select plug-in:"},
    {IDS_CONFIGURE_PLUG_IN, u"Configure selected plug-in"},
    {IDS_DLG_EXT_SCREENS, u"Extended screen switching"},
    {IDS_SCREEN_LABEL, u"Label:"},
    {IDS_SCREEN_SWITCH_HINT, u"You'll switch between the listed Screens, not the entire Skins!"},
    {IDS_FAVORITES_TEXT, u"Favorites"},
    {IDS_INVALID_ENTRY, u"Invalid entry: %s"},
    {IDS_ERROR_CAPTION, u"Error!"},
    {IDS_ACTION_BUTTON_TEXT, u"Action button"},
};

// Both counts are worked out from the arrays, so a new dialog or text needs only its row. Count
// cannot serve here, as it accepts item arrays alone. The structure keeps pointers, so the arrays
// have to live as long as it does.
const vell::ModuleResources kResources = {kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]), kStrings, (int)(sizeof kStrings / sizeof kStrings[0]),
                                          nullptr, 0, nullptr, 0};

// Constructed while the module loads, before an exported function can ask for a dialog or a text.
// It stands after the tables because the objects of one file are set up in the order they are
// written.
vell::ResourceRegistration g_resources(&kResources);

}  // namespace

// Not for use while a global object of another file is being constructed: the order in which files
// set up their globals is not fixed, and g_resources may not be ready yet.
HINSTANCE ConfigModule() { return g_resources.Module(); }
