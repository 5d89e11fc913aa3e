// SetupResources.cpp: the editor's tables. The entry dialogs are 136 x 162
// dialog units: the caption line at the top, the type's controls below it,
// the help text filling the rest; their OnSize stretches them to the screen.
#include "SetupResources.h"

#include <mutex>

#include "afx/Resources.h"
#include "controls/Controls.h"
#include "skincontrols/ToolkitResources.h"
#include "ChooserTemplates.h"

namespace {

// Builds the constant tables that describe the entry dialogs and hands them to the toolkit. The
// style constants feed the item arrays, ENTRY_DIALOG wraps each array and its size in a template,
// kDialogs gathers the templates, and kResources points at all the tables. A dialog class finds
// its template by the IDD number and its controls by the IDC numbers, so a change to either must
// be made on both sides. RegisterSetupResources has to run before the first entry dialog is
// created.
const DWORD kVisible = WS_VISIBLE;
const DWORD kCaption = SS_LEFT | kVisible;
// Without WS_TABSTOP the Tab key passes the help text by; it can still be scrolled.
const DWORD kHelp = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | kVisible;
const DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible;
const DWORD kDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kVisible;
const DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | kVisible;
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | kVisible;
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP | kVisible;

#define CAPTION_ITEM {u"STATIC", IDC_ENTRY_CAPTION, u"", kCaption, 0, 7, 7, 122, 24}
// The height is derived so that the box always ends at 155, 7 units above the dialog's lower edge:
// top 66 gives height 89, top 35 gives 120.
#define HELP_ITEM(top) {u"EDIT", IDC_ENTRY_HELP, u"", kHelp, 0, 7, top, 122, 155 - (top)}

// WS_GROUP on Yes opens the radio group that No joins, so that choosing one clears the other.
const vell::DialogItemTemplate kYesNo[] = {
    CAPTION_ITEM,
    {u"BUTTON", IDC_ENTRY_YES, u"Yes", kRadio | WS_GROUP, 0, 7, 35, 122, 12},
    {u"BUTTON", IDC_ENTRY_NO, u"No", kRadio, 0, 7, 50, 122, 12},
    HELP_ITEM(66),
};
// The static is only a placeholder that CSliderEntryDlg binds its slider to; SS_NOTIFY lets it
// receive the mouse, which a plain static lets through to the dialog.
const vell::DialogItemTemplate kSlider[] = {
    CAPTION_ITEM,
    {u"STATIC", IDC_ENTRY_SLIDER, u"", SS_NOTIFY | kVisible, 0, 7, 35, 122, 16},
    HELP_ITEM(55),
};
// A combo box's height includes its opened list, so the help text can start at 52 although the box
// is given 100 units from 35.
const vell::DialogItemTemplate kSelect[] = {
    CAPTION_ITEM,
    {u"COMBOBOX", IDC_ENTRY_LIST, u"", kDropDown, 0, 7, 35, 122, 100},
    HELP_ITEM(52),
};
// The range's Off choice (1018) and its partner (1017) stay hidden.
const vell::DialogItemTemplate kRange[] = {
    CAPTION_ITEM,
    {u"BUTTON", IDC_ENTRY_MINUS, u"-", kPush, 0, 25, 35, 16, 12},
    {u"EDIT", IDC_ENTRY_NUMBER, u"", kEdit, 0, 43, 35, 50, 12},
    {u"BUTTON", IDC_ENTRY_PLUS, u"+", kPush, 0, 95, 35, 16, 12},
    {u"BUTTON", IDC_ENTRY_OWN, u"", kRadio | WS_GROUP, 0, 7, 52, 60, 12},
    {u"BUTTON", IDC_ENTRY_DEFAULT, u"Off", kRadio, 0, 69, 52, 60, 12},
    HELP_ITEM(68),
};
const vell::DialogItemTemplate kFont[] = {
    CAPTION_ITEM,
    {u"COMBOBOX", IDC_ENTRY_LIST, u"", kDropDown, 0, 7, 35, 122, 100},
    {u"COMBOBOX", IDC_ENTRY_SIZES, u"", kDropDown, 0, 7, 52, 44, 100},
    {u"BUTTON", IDC_ENTRY_BOLD, u"Bold", kCheck, 0, 55, 52, 36, 12},
    {u"BUTTON", IDC_ENTRY_ITALICS, u"Italics", kCheck, 0, 93, 52, 36, 12},
    HELP_ITEM(68),
};
// The edit and the browse button between the two radio buttons carry no WS_GROUP, so both radio
// buttons stay in one group and exclude each other.
const vell::DialogItemTemplate kDirectory[] = {
    CAPTION_ITEM,
    {u"BUTTON", IDC_ENTRY_OWN, u"", kRadio | WS_GROUP, 0, 7, 35, 10, 12},
    {u"EDIT", IDC_ENTRY_FOLDER, u"", kEdit, 0, 19, 35, 90, 12},
    {u"BUTTON", IDC_ENTRY_FOLDER_BROWSE, u"...", kPush, 0, 111, 35, 18, 12},
    {u"BUTTON", IDC_ENTRY_DEFAULT, u"", kRadio, 0, 7, 50, 122, 12},
    HELP_ITEM(66),
};
// ES_WANTRETURN makes Enter start a new line in the box instead of pressing the dialog's default
// button.
const vell::DialogItemTemplate kTextBox[] = {
    CAPTION_ITEM,
    {u"EDIT", IDC_ENTRY_TEXTBOX, u"", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER |
                                          WS_TABSTOP | kVisible, 0, 7, 35, 122, 60},
    HELP_ITEM(99),
};
const vell::DialogItemTemplate kFile[] = {
    CAPTION_ITEM,
    {u"EDIT", IDC_ENTRY_FILE, u"", kEdit, 0, 7, 35, 102, 12},
    {u"BUTTON", IDC_ENTRY_FILE_BROWSE, u"...", kPush, 0, 111, 35, 18, 12},
    HELP_ITEM(51),
};
const vell::DialogItemTemplate kText[] = {
    CAPTION_ITEM,
    {u"EDIT", IDC_ENTRY_TEXT, u"", kEdit, 0, 7, 35, 122, 12},
    HELP_ITEM(51),
};
const vell::DialogItemTemplate kShowText[] = {
    CAPTION_ITEM,
    HELP_ITEM(35),
};

template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

// Pass the item array itself: Count takes its length from the array type and does not compile for
// a pointer.
#define ENTRY_DIALOG(id, items) \
    {id, u"", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, 0, 0, 0, 136, 162, 8, u"Tahoma", items, Count(items)}

const vell::DialogTemplate kDialogs[] = {
    ENTRY_DIALOG(IDD_YESNO_ENTRY, kYesNo),         ENTRY_DIALOG(IDD_SLIDER_ENTRY, kSlider),
    ENTRY_DIALOG(IDD_SELECT_ENTRY, kSelect),       ENTRY_DIALOG(IDD_RANGE_ENTRY, kRange),
    ENTRY_DIALOG(IDD_FONT_ENTRY, kFont),           ENTRY_DIALOG(IDD_DIRECTORY_ENTRY, kDirectory),
    ENTRY_DIALOG(IDD_TEXTBOX_ENTRY, kTextBox),     ENTRY_DIALOG(IDD_FILE_ENTRY, kFile),
    ENTRY_DIALOG(IDD_TEXT_ENTRY, kText),           ENTRY_DIALOG(IDD_SHOWTEXT_ENTRY, kShowText),
};

const vell::StringTableEntry kStrings[] = {
    {IDR_SETUP_FRAME, u"VellSetup"},
};

// The folder tree's strips (the editor does not register the toolkit's
// tables, whose templates 103 and 125 are not its own).
const vell::ImageResource kImages[] = {
    {IDB_DIRTREE_SMALL, RT_BITMAP, u"dirtree17.png"},
    {IDB_DIRTREE_LARGE, RT_BITMAP, u"dirtree34.png"},
};

// The dialog count follows its table, but the 1 for strings and the 2 for images are written by
// hand and must change with their rows.
const vell::ModuleResources kResources = {kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]),
                                          kStrings, 1, nullptr, 0, kImages, 2};

}  // namespace

void RegisterSetupResources() {
    static std::once_flag once;
    // The toolkit is given a pointer; the table has static storage, so it outlives this call.
    std::call_once(once, [] { vell::RegisterModuleResources(nullptr, &kResources); });
    RegisterChooserTemplates(ChooserEditor);
}
