// ConfigResources.cpp: the plug-in's tables: its dialog templates (in
// dialog units) and its string table, the built-in texts of its language
// keys.
#include "ConfigResources.h"

#include "afx/Resources.h"
#include "controls/Controls.h"

namespace {

const DWORD kVisible = WS_VISIBLE;
const DWORD kStatic = SS_LEFT | kVisible;
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP | kVisible;
const DWORD kDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kVisible;
const DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kReadOnlyText = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | kVisible;
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;

const vell::DialogItemTemplate kPlugIns[] = {
    {u"STATIC", IDC_PLUGINS_PROMPT, u"Please select plug-in:", kStatic, 0, 7, 7, 122, 10},
    {u"COMBOBOX", IDC_PLUGINS_LIST, u"", kDropDown, 0, 7, 18, 122, 60},
    {u"BUTTON", IDC_PLUGINS_CONFIGURE, u"Configure selected plug-in", kPush, 0, 7, 33, 122, 15},
    {u"EDIT", IDC_PLUGINS_EXTENSIONS, u"", kReadOnlyText, 0, 7, 52, 122, 103},
};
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
const vell::DialogItemTemplate kAssociations[] = {
    {u"STATIC", IDC_ASSOC_PROMPT, u"", kStatic, 0, 7, 7, 119, 18},
    {u"LISTBOX", IDC_ASSOC_LIST, u"", kList | LBS_MULTIPLESEL | LBS_USETABSTOPS, 0, 7, 33, 119, 50},
    {u"BUTTON", IDC_ASSOC_ALL, u"All", kPush, 0, 7, 110, 36, 13},
    {u"BUTTON", IDC_ASSOC_NONE, u"None", kPush, 0, 57, 110, 36, 13},
};
const vell::DialogItemTemplate kButtons[] = {
    {u"LISTBOX", IDC_BUTTONS_LIST, u"", kList, 0, 7, 7, 122, 103},
    {u"BUTTON", IDC_BUTTONS_ADD, u"Add own button", kPush, 0, 7, 113, 79, 14},
    {u"BUTTON", IDC_BUTTONS_REMOVE, u"Remove", kPush, 0, 90, 113, 39, 14},
    {u"STATIC", IDC_BUTTONS_ACTIONLABEL, u"", kStatic, 0, 7, 129, 118, 8},
    {u"COMBOBOX", IDC_BUTTONS_ACTION, u"", kDropDown, 0, 7, 138, 106, 86},
    {u"BUTTON", IDC_BUTTONS_HELP, u"?", kPush, 0, 115, 137, 14, 13},
};
const vell::DialogItemTemplate kNewButton[] = {
    {u"STATIC", IDC_NEWBUTTON_NAMELABEL, u"", kStatic, 0, 7, 9, 117, 17},
    {u"STATIC", IDC_NEWBUTTON_PROMPT, u"", kStatic, 0, 7, 15, 118, 18},
    {u"EDIT", IDC_NEWBUTTON_NAME, u"", kEdit, 0, 7, 32, 70, 12},
    {u"BUTTON", IDOK, u"OK", kPush | BS_DEFPUSHBUTTON, 0, 14, 52, 50, 14},
    {u"BUTTON", IDCANCEL, u"Cancel", kPush, 0, 68, 52, 50, 14},
};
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

template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

#define CONFIG_DIALOG(id, caption, cx, cy, items) \
    {id, caption, kDialog, 0, 0, 0, cx, cy, 8, u"Tahoma", items, Count(items)}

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
    {21, u"Up"},
    {22, u"Down"},
    {23, u"All"},
    {24, u"None"},
    {25, u"OK"},
    {26, u"Cancel"},
    {27, u"Yes"},
    {28, u"No"},
    {4, u"User preset"},
    {5, u"No preset"},
    {10, u"Supported extensions:"},
    {6, u"Audio File"},
    {7, u"Playlist"},
    {8, u"Favorites"},
    {9, u"Skin"},
    {13, u"Bookmarks"},
    {14, u"Streams"},
    {15, u"Other path/playlist"},
    {16, u"Other files"},
    {17, u"Hide"},
    {18, u"As sub menu"},
    {19, u"In main menu"},
    {20, u"Show"},
    {1, u"None"},
    {2, u"Button %d"},
    {3, u"Action button"},
    {1006, u"Left/Right"},
    {1007, u"Up/Down"},
    {1047, u"Slide left/right"},
    {1048, u"Slide up/down"},
    {1005, u"Action for %s"},
    {1008, u"Default action"},
    {1017, u"Nothing (locked)"},
    {1025, u"Screen toggle"},
    {1018, u"Play/Pause"},
    {1019, u"Stop"},
    {1020, u"Stop & Play/Pause"},
    {1015, u"Next track"},
    {1021, u"Previous track"},
    {1031, u"Prev./next track"},
    {1027, u"Move playlist selection down"},
    {1028, u"Move playlist selection up"},
    {1026, u"Move playlist selection"},
    {1010, u"Next list"},
    {1011, u"Prev. list"},
    {1012, u"Prev./next list"},
    {1013, u"\"Open\" dialog"},
    {1036, u"Switch file/list skip"},
    {1016, u"Next Screen"},
    {1022, u"Prev. Screen"},
    {1023, u"Prev./next Screen"},
    {1014, u"Effects preset"},
    {1009, u"Changer/Playlist Mode"},
    {1024, u"Repeat mode"},
    {1029, u"Shuffle mode"},
    {1033, u"Rewind/Ffwd."},
    {1034, u"Fast Fwd."},
    {1035, u"Rewind"},
    {1038, u"Volume down"},
    {1042, u"Volume up"},
    {1037, u"Volume"},
    {1040, u"Volume down (quick)"},
    {1041, u"Volume up (quick)"},
    {1039, u"Volume (quick)"},
    {1084, u"Preamp"},
    {1089, u"Preamp down"},
    {1096, u"Preamp up"},
    {1255, u"Add bookmark"},
    {1046, u"Add bookmark (no dialog)"},
    {1302, u"Delete file"},
    {1283, u"Skin selection"},
    {1284, u"Switch skin (requires support in curr. Skin!)"},
    {1266, u"Rotate screen right-handed"},
    {1267, u"Rotate screen left-handed"},
    {1285, u"Exit program"},
    {1286, u"Run in background"},
    {1043, u"Power off"},
    {1032, u"Play all favorites"},
    {1030, u"Play favorites shuffled"},
    {1044, u"Main menu"},
    {1045, u"Playpack menu"},
    {3000, u"Help"},
    {3002, u"The action that will be executed on button press.\nWhile most actions should be self explanatory, some "
           u"probably not quite so clear:\n\n\"Nothing\" does really nothing - it's like a lock.\n\n\"Default action\" "
           u"does whatever is assigned to the button in the system settings, like showing the calendar, showing the "
           u"start menu, and such.\n\n\"Quick\" volume changes modify the volume in 25% steps"},
    {3021, u"Defines if and how the currently selected entry type is shown.\nFor some entry types, you can select "
           u"whether the entries (e.g. all defined streams) should be shown in the main menu (directly after opening "
           u"the open dialog) or in a sub menu (an entry like \"<Streams>\")."},
    {3022, u"Decides if menu entry to open the management (e.g. <Streams management>) of the currently selected entry "
           u"type should be shown."},
    {2000, u"ERROR!"},
    {2001, u"Button is already in list"},
    {11, u"Error writing file '%s'!"},
    {1236, u"Screen saver warning"},
    {1234, u"There's a screen off timeout, but \"screen toggle\" is not assigned to a button.\n\nTuring on the screen "
           u"with every button has been enabled."},
    {29, u"File associations"},
    {30, u"Please select the file types you want to open with VellPlayer:"},
    {31, u"Device buttons"},
    {38, u"Add own button"},
    {39, u"Remove"},
    {32, u"New button"},
    {40, u"Name of the button (for the list):"},
    {41, u"Please press the button you want to add"},
    {35, u"Open dialog"},
    {36, u"Show:"},
    {37, u"Show management entry"},
    {34, u"Configure plug-ins"},
    {43, u"Please select plug-in:"},
    {42, u"Configure selected plug-in"},
    {33, u"Extended screen switching"},
    {44, u"Label:"},
    {45, u"You'll switch between the listed Screens, not the entire Skins!"},
    {12, u"Favorites"},
    {1004, u"Action button"},
};

const vell::ModuleResources kResources = {kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]), kStrings, (int)(sizeof kStrings / sizeof kStrings[0]),
                                          nullptr, 0, nullptr, 0};

vell::ResourceRegistration g_resources(&kResources);

}  // namespace

HINSTANCE ConfigModule() { return g_resources.Module(); }
