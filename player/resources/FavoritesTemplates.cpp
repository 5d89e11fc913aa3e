// FavoritesTemplates.cpp: the favorites dialogs: one entry (421), the quick
// setup (424), the manager (161, whose WM_SIZE places every control from
// the size of its group buttons, 20 x 18: the closed group combo box is as
// high) and the name of a new group (163).
#include "dialogs/DlgFavName.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavSource.h"
#include "dialogs/DlgFavorites.h"
#include "resources/PlayerResources.h"
#include "resources/TemplateStyles.h"

namespace {

using namespace templates;

// Describes four dialogs as constant tables and registers them in one call. Each item table is
// paired with its dialog id in kDialogs, kResources points at that list, and
// RegisterFavoritesTemplates passes it on. All four share one size, 140 x 160, and most texts are
// left empty here. Browse and help buttons stand to the right of the control they serve.
const vell::DialogItemTemplate kSourceItems[] = {
    {u"STATIC", IDC_FAV_SOURCE_LABEL, u"", kText, 0, 4, 4, 132, 8},
    {u"EDIT", IDC_FAV_SOURCE_PATH, u"", kEdit, 0, 4, 15, 108, 12},
    {u"BUTTON", IDC_FAV_SOURCE_BROWSE, u"...", kButton, 0, 114, 14, 18, 14},
    {u"BUTTON", IDC_FAV_SUBFOLDERS, u"", kCheck, 0, 4, 32, 128, 10},
    {u"BUTTON", IDC_FAV_ONLY_PLAYLISTS, u"", kCheck, 0, 4, 44, 128, 10},
    {u"BUTTON", IDC_FAV_HIDE_MAIN, u"", kCheck, 0, 4, 56, 128, 18},
    {u"BUTTON", IDC_FAV_AUDIOBOOK, u"", kCheck, 0, 4, 78, 108, 10},
    {u"BUTTON", IDC_FAV_AUDIOBOOK_HELP, u"?", kButton, 0, 118, 76, 14, 14},
};

// Each browse button is 14 high beside an edit of 12 and starts one unit higher, which centers the
// two: 33 + 6 and 32 + 7 both give 39. Items that are 18 high leave room for a second line of
// text.
const vell::DialogItemTemplate kSetupItems[] = {
    {u"STATIC", IDC_FAV_SETUP_LABEL, u"", kText, 0, 4, 4, 132, 18},
    {u"STATIC", IDC_FAV_MUSIC_LABEL, u"", kText, 0, 4, 24, 132, 8},
    {u"EDIT", IDC_FAV_MUSIC_PATH, u"", kEdit, 0, 4, 33, 110, 12},
    {u"BUTTON", IDC_FAV_MUSIC_BROWSE, u"...", kButton, 0, 118, 32, 18, 14},
    {u"BUTTON", IDC_FAV_ONLY_SUBFOLDERS, u"", kCheck, 0, 4, 48, 132, 18},
    {u"STATIC", IDC_FAV_AUDIOBOOK_LABEL, u"", kText, 0, 4, 67, 132, 8},
    {u"EDIT", IDC_FAV_AUDIOBOOK_PATH, u"", kEdit, 0, 4, 76, 110, 12},
    {u"BUTTON", IDC_FAV_AUDIOBOOK_BROWSE, u"...", kButton, 0, 118, 75, 18, 14},
    {u"BUTTON", IDC_FAV_ADVANCED, u"", kButton, 0, 4, 92, 132, 14},
};

// CBS_SORT orders the groups by name, so a combo box index says nothing about the order in which
// they were added. The right column steps by 20, a button height of 18 plus a gap of 2: 26, 46,
// 66, 86.
const vell::DialogItemTemplate kManagerItems[] = {
    {u"COMBOBOX", IDC_FAV_GROUPS, u"", kDropList | CBS_SORT, 0, 4, 4, 84, 60},
    {u"BUTTON", IDC_FAV_NEW_GROUP, u"New", kButton, 0, 92, 4, 20, 18},
    {u"BUTTON", IDC_FAV_DELETE_GROUP, u"Del", kButton, 0, 116, 4, 20, 18},
    {u"STATIC", IDC_FAV_ENTRIES, u"", kSkin, 0, 4, 26, 108, 58},
    {u"STATIC", IDC_FAV_ADD, u"+", kSkin, 0, 116, 26, 20, 18},
    {u"STATIC", IDC_FAV_UP, u"", kSkin, 0, 116, 46, 20, 18},
    {u"STATIC", IDC_FAV_DOWN, u"", kSkin, 0, 116, 66, 20, 18},
    {u"STATIC", IDC_FAV_REMOVE, u"-", kSkin, 0, 116, 86, 20, 18},
    {u"BUTTON", IDC_FAV_EDIT, u"", kButton, 0, 4, 88, 84, 18},
};

// IDOK and IDCANCEL are the standard ids, which the dialog manager also sends for Enter and
// Escape. The two buttons span 4 to 66 and 70 to 132, ending level with the edit above.
const vell::DialogItemTemplate kNameItems[] = {
    {u"STATIC", IDC_FAV_NAME_LABEL, u"", kText, 0, 4, 4, 132, 8},
    {u"EDIT", IDC_FAV_NAME, u"", kEdit, 0, 4, 14, 128, 12},
    {u"BUTTON", IDC_FAV_NAME_COPY, u"", kCheck, 0, 4, 30, 128, 10},
    {u"BUTTON", IDOK, u"", kButton, 0, 4, 44, 62, 14},
    {u"BUTTON", IDCANCEL, u"", kButton, 0, 70, 44, 62, 14},
};

const vell::DialogTemplate kDialogs[] = {
    {IDD_FAV_SOURCE, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kSourceItems, Count(kSourceItems)},
    {IDD_FAV_SETUP, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kSetupItems, Count(kSetupItems)},
    {IDD_FAVORITES, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kManagerItems, Count(kManagerItems)},
    {IDD_FAV_NAME, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kNameItems, Count(kNameItems)},
};

// The 4 has to match the rows of kDialogs; a row beyond it would not be registered.
const vell::ModuleResources kResources = {kDialogs, 4, nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

// Only the pointer is handed over, so the tables must remain static constants.
void RegisterFavoritesTemplates() { vell::RegisterModuleResources(nullptr, &kResources); }
