// ManagerTemplates.cpp: the managers' and the effect pages' templates in
// dialog units. Portrait templates are 140 x 160, landscape ones 184 x 112 (a 320-pixel screen is 184 units wide),
// with margins of 4; edits and combo boxes are 12 high, push buttons 14,
// checks 10, one line of text 8; "+", "-", up and down are 18 x 14 right of
// their list. What no OnSize moves toward the bottom ends above 107: the
// 322-pixel client of the 640 x 480 and 480 x 480 screens is 107 units high
// (the 188 pixels of 240 x 240 are 115); the lists take the rest of the height.
#include "resources/ManagerTemplates.h"

#include <mutex>

#include "afx/Resources.h"
#include "controls/Controls.h"

namespace {

const DWORD kVisible = WS_VISIBLE;
const DWORD kLabel = SS_LEFT | kVisible;
const DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kReadOnly = kEdit | ES_READONLY;
const DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kSkinButton = SS_NOTIFY | kVisible;
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP | kVisible;
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | kVisible;
const DWORD kGroup = BS_GROUPBOX | kVisible;
const DWORD kDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kVisible;
const DWORD kBar = SBS_VERT | kVisible;
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
const DWORD kPage = WS_CHILD | WS_CLIPCHILDREN;

// A button of the column right of a list.
#define SIDE_BUTTON(id, text, x, y) {u"STATIC", id, text, kSkinButton, 0, x, y, 18, 14}

// Presets: name, the two effect pages, the list with its column, and the
// start check, which OnSize keeps at the bottom. Name, pages and column do
// not fit above the check on a 107-unit client: the column reaches down
// beside the check, which ends left of it.
const vell::DialogItemTemplate kPresetsItems[] = {
    {u"BUTTON", IDC_MANAGER_GROUP, u"Manage presets", kGroup, 0, 4, 4, 132, 152},
    {u"STATIC", IDC_MANAGER_NAME_LABEL, u"Name:", kLabel, 0, 8, 14, 26, 8},
    {u"EDIT", IDC_MANAGER_NAME, u"", kEdit, 0, 36, 12, 96, 12},
    {u"BUTTON", IDC_PRESETS_EQUALIZER, u"Equalizer", kPush, 0, 8, 26, 60, 14},
    {u"BUTTON", IDC_PRESETS_EFFECTS, u"Effects", kPush, 0, 72, 26, 60, 14},
    {u"LISTBOX", IDC_MANAGER_LIST, u"", kList | LBS_USETABSTOPS, 0, 8, 42, 102, 94},
    SIDE_BUTTON(IDC_MANAGER_ADD, u"+", 114, 42),
    SIDE_BUTTON(IDC_MANAGER_UP, u"", 114, 57),
    SIDE_BUTTON(IDC_MANAGER_DOWN, u"", 114, 72),
    SIDE_BUTTON(IDC_MANAGER_REMOVE, u"-", 114, 87),
    {u"BUTTON", IDC_PRESETS_STARTUP, u"Use at startup", kCheck, 0, 8, 142, 100, 10},
};

const vell::DialogItemTemplate kStreamsItems[] = {
    {u"BUTTON", IDC_MANAGER_GROUP, u"Manage streams", kGroup, 0, 4, 4, 132, 152},
    {u"STATIC", IDC_MANAGER_NAME_LABEL, u"Name:", kLabel, 0, 8, 14, 26, 8},
    {u"EDIT", IDC_MANAGER_NAME, u"", kEdit, 0, 36, 12, 96, 12},
    {u"STATIC", IDC_STREAMS_URL_LABEL, u"URL:", kLabel, 0, 8, 28, 26, 8},
    {u"EDIT", IDC_STREAMS_URL, u"", kEdit, 0, 36, 26, 96, 12},
    {u"LISTBOX", IDC_MANAGER_LIST, u"", kList, 0, 8, 40, 102, 108},
    SIDE_BUTTON(IDC_MANAGER_ADD, u"+", 114, 40),
    SIDE_BUTTON(IDC_MANAGER_UP, u"", 114, 55),
    SIDE_BUTTON(IDC_MANAGER_DOWN, u"", 114, 70),
    SIDE_BUTTON(IDC_MANAGER_REMOVE, u"-", 114, 85),
};

// The add dialog has no command bar: its own OK and Cancel below the fields.
const vell::DialogItemTemplate kAddBookmarkItems[] = {
    {u"STATIC", IDC_BOOKMARK_FILE_LABEL, u"File:", kLabel, 0, 4, 4, 132, 8},
    {u"EDIT", IDC_BOOKMARK_FILE, u"", kReadOnly, 0, 4, 14, 132, 12},
    {u"STATIC", IDC_MANAGER_NAME_LABEL, u"Name:", kLabel, 0, 4, 30, 132, 8},
    {u"EDIT", IDC_MANAGER_NAME, u"", kEdit, 0, 4, 40, 132, 12},
    {u"STATIC", IDC_BOOKMARK_HINT, u"(min:sec.msec)", kLabel, 0, 4, 56, 132, 8},
    {u"STATIC", IDC_BOOKMARK_POSITION_LABEL, u"Position:", kLabel, 0, 4, 68, 36, 8},
    {u"EDIT", IDC_BOOKMARK_MINUTES, u"", kEdit | ES_NUMBER, 0, 42, 66, 30, 12},
    {u"EDIT", IDC_BOOKMARK_SECONDS, u"", kEdit | ES_NUMBER, 0, 76, 66, 22, 12},
    {u"EDIT", IDC_BOOKMARK_MILLISECONDS, u"", kEdit | ES_NUMBER, 0, 102, 66, 28, 12},
    {u"BUTTON", IDOK, u"OK", kPush | BS_DEFPUSHBUTTON, 0, 4, 82, 64, 14},
    {u"BUTTON", IDCANCEL, u"Cancel", kPush, 0, 72, 82, 64, 14},
};

// The manager: name, file and position above the list; "Open" at the bottom.
const vell::DialogItemTemplate kBookmarksItems[] = {
    {u"BUTTON", IDC_MANAGER_GROUP, u"Manage bookmarks", kGroup, 0, 4, 4, 132, 152},
    {u"STATIC", IDC_MANAGER_NAME_LABEL, u"Name:", kLabel, 0, 8, 16, 24, 8},
    {u"EDIT", IDC_MANAGER_NAME, u"", kEdit, 0, 34, 14, 98, 12},
    {u"STATIC", IDC_BOOKMARKS_FILE_LABEL, u"File:", kLabel, 0, 8, 30, 24, 8},
    {u"EDIT", IDC_BOOKMARK_FILE, u"", kReadOnly, 0, 34, 28, 98, 12},
    {u"STATIC", IDC_BOOKMARKS_POSITION_LABEL, u"Pos.:", kLabel, 0, 8, 44, 24, 8},
    {u"EDIT", IDC_BOOKMARK_MINUTES, u"", kEdit | ES_NUMBER, 0, 34, 42, 26, 12},
    {u"EDIT", IDC_BOOKMARKS_SECONDS, u"", kEdit | ES_NUMBER, 0, 62, 42, 20, 12},
    {u"EDIT", IDC_BOOKMARKS_MILLISECONDS, u"", kEdit | ES_NUMBER, 0, 84, 42, 26, 12},
    {u"LISTBOX", IDC_MANAGER_LIST, u"", kList, 0, 8, 58, 102, 76},
    SIDE_BUTTON(IDC_MANAGER_UP, u"", 114, 58),
    SIDE_BUTTON(IDC_MANAGER_DOWN, u"", 114, 74),
    SIDE_BUTTON(IDC_MANAGER_REMOVE, u"-", 114, 90),
    {u"BUTTON", IDC_BOOKMARKS_OPEN, u"Open", kPush, 0, 8, 138, 102, 14},
};

// The Open dialog's sections: how the selected section shows, each choice
// with its "?", then the list with up and down, lowest, so that on a square
// screen the list and the group reach down to the bottom.
const vell::DialogItemTemplate kOpenConfigItems[] = {
    {u"BUTTON", IDC_OPEN_CONFIG_GROUP, u"Open dialog", kGroup, 0, 4, 4, 132, 140},
    {u"STATIC", IDC_OPEN_CONFIG_SHOW_LABEL, u"Show:", kLabel, 0, 8, 16, 30, 8},
    {u"COMBOBOX", IDC_OPEN_CONFIG_SHOW, u"", kDropDown, 0, 40, 14, 70, 60},
    {u"BUTTON", IDC_OPEN_CONFIG_SHOW_HELP, u"?", kPush, 0, 114, 13, 18, 14},
    {u"BUTTON", IDC_OPEN_CONFIG_MANAGEMENT, u"Show management entry", kCheck, 0, 8, 32, 102, 10},
    {u"BUTTON", IDC_OPEN_CONFIG_MANAGEMENT_HELP, u"?", kPush, 0, 114, 30, 18, 14},
    {u"LISTBOX", IDC_MANAGER_LIST, u"", kList, 0, 8, 48, 102, 92},
    SIDE_BUTTON(IDC_MANAGER_UP, u"", 114, 48),
    SIDE_BUTTON(IDC_MANAGER_DOWN, u"", 114, 64),
};

// Landscape: the list left, how it shows right.
const vell::DialogItemTemplate kOpenConfigWideItems[] = {
    {u"BUTTON", IDC_OPEN_CONFIG_GROUP, u"Open dialog", kGroup, 0, 4, 4, 176, 102},
    {u"LISTBOX", IDC_MANAGER_LIST, u"", kList, 0, 8, 16, 48, 86},
    SIDE_BUTTON(IDC_MANAGER_UP, u"", 60, 16),
    SIDE_BUTTON(IDC_MANAGER_DOWN, u"", 60, 32),
    {u"STATIC", IDC_OPEN_CONFIG_SHOW_LABEL, u"Show:", kLabel, 0, 82, 16, 40, 8},
    {u"COMBOBOX", IDC_OPEN_CONFIG_SHOW, u"", kDropDown, 0, 82, 26, 74, 60},
    {u"BUTTON", IDC_OPEN_CONFIG_SHOW_HELP, u"?", kPush, 0, 158, 25, 18, 14},
    {u"BUTTON", IDC_OPEN_CONFIG_MANAGEMENT, u"Show management entry", kCheck, 0, 82, 46, 94, 10},
    {u"BUTTON", IDC_OPEN_CONFIG_MANAGEMENT_HELP, u"?", kPush, 0, 158, 58, 18, 14},
};

// Effects, portrait: each effect's check above its slider.
#define EFFECT_ROW(check, text, slider, y)                                  \
    {u"BUTTON", check, text, kCheck, 0, 4, y, 132, 10},                     \
    {u"STATIC", slider, u"", SS_NOTIFY | kVisible, 0, 4, (y) + 11, 132, 10}
const vell::DialogItemTemplate kEffectsItems[] = {
    EFFECT_ROW(IDC_FX_REVERB_ON, u"Reverb", IDC_FX_REVERB, 4),
    EFFECT_ROW(IDC_FX_ECHO_ON, u"Echo", IDC_FX_ECHO, 25),
    EFFECT_ROW(IDC_FX_SURROUND_ON, u"Surround", IDC_FX_SURROUND, 46),
    EFFECT_ROW(IDC_FX_CHORUS_ON, u"3D Chorus", IDC_FX_CHORUS, 67),
    EFFECT_ROW(IDC_FX_BASS_ON, u"Bass Boost", IDC_FX_BASS, 88),
};
// Landscape: check and slider side by side.
#define EFFECT_WIDE_ROW(check, text, slider, y)                             \
    {u"BUTTON", check, text, kCheck, 0, 4, y, 60, 10},                      \
    {u"STATIC", slider, u"", SS_NOTIFY | kVisible, 0, 66, (y) - 1, 114, 12}
const vell::DialogItemTemplate kEffectsWideItems[] = {
    EFFECT_WIDE_ROW(IDC_FX_REVERB_ON, u"Reverb", IDC_FX_REVERB, 7),
    EFFECT_WIDE_ROW(IDC_FX_ECHO_ON, u"Echo", IDC_FX_ECHO, 27),
    EFFECT_WIDE_ROW(IDC_FX_SURROUND_ON, u"Surround", IDC_FX_SURROUND, 47),
    EFFECT_WIDE_ROW(IDC_FX_CHORUS_ON, u"3D Chorus", IDC_FX_CHORUS, 67),
    EFFECT_WIDE_ROW(IDC_FX_BASS_ON, u"Bass Boost", IDC_FX_BASS, 87),
};

// Equalizer, portrait: the switch and "Flat", the preamp bar and the ten
// bands across, their labels below.
#define BAND(k, x, top, w, h) {u"SCROLLBAR", IDC_EQ_BAND1 + (k), u"", kBar, 0, (short)(x), top, w, h}
const vell::DialogItemTemplate kEqualizerItems[] = {
    {u"BUTTON", IDC_EQ_ON, u"Use equalizer", kCheck, 0, 4, 6, 80, 10},
    {u"BUTTON", IDC_EQ_FLAT, u"Flat", kPush, 0, 96, 4, 40, 14},
    {u"SCROLLBAR", IDC_EQ_PREAMP, u"", kBar, 0, 6, 22, 9, 70},
    BAND(0, 22, 22, 9, 70), BAND(1, 33, 22, 9, 70), BAND(2, 44, 22, 9, 70), BAND(3, 55, 22, 9, 70),
    BAND(4, 66, 22, 9, 70), BAND(5, 77, 22, 9, 70), BAND(6, 88, 22, 9, 70), BAND(7, 99, 22, 9, 70),
    BAND(8, 110, 22, 9, 70), BAND(9, 121, 22, 9, 70),
    // 18 high: the square screen's label row is 2 units lower than this and holds both lines.
    {u"STATIC", IDC_EQ_PREAMP_LABEL, u"Pre-\namp", kLabel, 0, 2, 94, 18, 18},
    {u"STATIC", IDC_EQ_LOW, u"Low", kLabel, 0, 22, 94, 30, 8},
    {u"STATIC", IDC_EQ_HIGH, u"High", SS_RIGHT | kVisible, 0, 100, 94, 30, 8},
};
const vell::DialogItemTemplate kEqualizerWideItems[] = {
    {u"BUTTON", IDC_EQ_ON, u"Use equalizer", kCheck, 0, 4, 6, 90, 10},
    {u"BUTTON", IDC_EQ_FLAT, u"Flat", kPush, 0, 140, 4, 40, 14},
    {u"SCROLLBAR", IDC_EQ_PREAMP, u"", kBar, 0, 10, 22, 11, 64},
    BAND(0, 32, 22, 11, 64), BAND(1, 47, 22, 11, 64), BAND(2, 62, 22, 11, 64), BAND(3, 77, 22, 11, 64),
    BAND(4, 92, 22, 11, 64), BAND(5, 107, 22, 11, 64), BAND(6, 122, 22, 11, 64), BAND(7, 137, 22, 11, 64),
    BAND(8, 152, 22, 11, 64), BAND(9, 167, 22, 11, 64),
    {u"STATIC", IDC_EQ_PREAMP_LABEL, u"Preamp", kLabel, 0, 2, 89, 28, 8},
    {u"STATIC", IDC_EQ_LOW, u"Low", kLabel, 0, 32, 89, 40, 8},
    {u"STATIC", IDC_EQ_HIGH, u"High", SS_RIGHT | kVisible, 0, 138, 89, 40, 8},
};

template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

#define TEMPLATE(id, style, cx, cy, items) {id, u"", style, 0, 0, 0, cx, cy, 8, u"Tahoma", items, Count(items)}

const vell::DialogTemplate kDialogs[] = {
    TEMPLATE(IDD_PAGE_EFFECTS, kPage, 140, 160, kEffectsItems),
    TEMPLATE(IDD_PAGE_EFFECTS_WIDE, kPage, 184, 112, kEffectsWideItems),
    TEMPLATE(IDD_PAGE_EQUALIZER, kPage, 140, 160, kEqualizerItems),
    TEMPLATE(IDD_PAGE_EQUALIZER_WIDE, kPage, 184, 112, kEqualizerWideItems),
    TEMPLATE(IDD_PRESETS, kDialog, 140, 160, kPresetsItems),
    TEMPLATE(IDD_STREAMS, kDialog, 140, 160, kStreamsItems),
    TEMPLATE(IDD_ADD_BOOKMARK, kDialog, 140, 160, kAddBookmarkItems),
    TEMPLATE(IDD_BOOKMARKS, kDialog, 140, 160, kBookmarksItems),
    TEMPLATE(IDD_OPEN_CONFIG, kDialog, 140, 160, kOpenConfigItems),
    TEMPLATE(IDD_OPEN_CONFIG_WIDE, kDialog, 184, 112, kOpenConfigWideItems),
};

const vell::ModuleResources kResources = {kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]), nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

void RegisterManagerTemplates() {
    static std::once_flag once;
    std::call_once(once, [] { vell::RegisterModuleResources(nullptr, &kResources); });
}
