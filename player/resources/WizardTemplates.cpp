// WizardTemplates.cpp: the install wizard's six pages. Every control that
// reaches the right margin (136) follows the client width; a "?" button
// stands left of its radio button, so the radio button keeps the margin
// it has on the left on its right too.
#include "dialogs/WizardPages.h"
#include "resources/PlayerResources.h"
#include "resources/TemplateStyles.h"

namespace {

using namespace templates;

// The combo box's 60 units are its height with the list dropped; closed it shows 18, so from top
// 26 it reaches 44 and the description can start at 46. The description ends at 46 + 56 = 102,
// within the limit of 106 for controls that no size rule moves.
const vell::DialogItemTemplate kVolSlider[] = {
    {u"STATIC", IDC_WIZ_LABEL, u"", kText, 0, 4, 4, 132, 18},
    {u"COMBOBOX", IDC_WIZ_VOL_COMBO, u"", kDropList, 0, 4, 26, 132, 60},
    {u"EDIT", IDC_WIZ_DESCRIPTION, u"", kDescription, 0, 4, 46, 132, 56},
};

// The order of the rows matters: WS_GROUP on the first radio button opens the group and WS_GROUP
// on the first "?" button ends it, so choosing one of the three radio buttons clears the other
// two. Each "?" button is 14 high and starts 2 above its 10 high radio button (40 against 42, 58
// against 60), which centers the pair.
const vell::DialogItemTemplate kFavMode[] = {
    {u"STATIC", IDC_WIZ_LABEL, u"", kText, 0, 4, 4, 132, 18},
    {u"BUTTON", IDC_WIZ_NO_FAVORITES, u"", kRadio | WS_GROUP, 0, 4, 26, 132, 10},
    {u"BUTTON", IDC_WIZ_CHANGER, u"", kRadio, 0, 22, 42, 92, 10},
    {u"BUTTON", IDC_WIZ_PLAYLIST, u"", kRadio, 0, 22, 60, 92, 10},
    {u"BUTTON", IDC_WIZ_CHANGER_HELP, u"?", kButton | WS_GROUP, 0, 4, 40, 14, 14},
    {u"BUTTON", IDC_WIZ_PLAYLIST_HELP, u"?", kButton, 0, 4, 58, 14, 14},
    {u"BUTTON", IDC_WIZ_FAVORITES_HELP, u"", kButton, 0, 4, 78, 132, 14},
};

// The description is 34 high here, not 56 as on the volume page, to leave room for the two-line
// button below it, which ends at 84 + 20 = 104.
const vell::DialogItemTemplate kStartList[] = {
    {u"STATIC", IDC_WIZ_LABEL, u"", kText, 0, 4, 4, 132, 18},
    {u"COMBOBOX", IDC_WIZ_START_COMBO, u"", kDropList, 0, 4, 26, 132, 60},
    {u"EDIT", IDC_WIZ_DESCRIPTION, u"", kDescription, 0, 4, 46, 132, 34},
    {u"BUTTON", IDC_WIZ_RECENT_HELP, u"", kButton | BS_MULTILINE, 0, 4, 84, 132, 20},
};

const vell::DialogItemTemplate kStartPlay[] = {
    {u"BUTTON", IDC_WIZ_START_PLAYBACK, u"", kCheck, 0, 4, 4, 132, 10},
    {u"BUTTON", IDC_WIZ_CONTINUE_TRACK, u"", kCheck, 0, 4, 18, 132, 10},
    {u"BUTTON", IDC_WIZ_CONTINUE_POS, u"", kCheck, 0, 4, 32, 132, 10},
};

const vell::DialogItemTemplate kAfterFav[] = {
    {u"STATIC", IDC_WIZ_LABEL, u"", kText, 0, 4, 4, 132, 18},
    {u"BUTTON", IDC_WIZ_START_FILE, u"", kCheck, 0, 4, 26, 132, 10},
    {u"BUTTON", IDC_WIZ_AUTO_PLAY, u"", kCheck, 0, 4, 40, 132, 10},
};

// The label is 26 high, enough for three lines of 8, which moves the combo box down to 34 and the
// button to 54.
const vell::DialogItemTemplate kFavUpdate[] = {
    {u"STATIC", IDC_WIZ_LABEL, u"", kText, 0, 4, 4, 132, 26},
    {u"COMBOBOX", IDC_WIZ_UPDATE_COMBO, u"", kDropList, 0, 4, 34, 132, 60},
    {u"BUTTON", IDC_WIZ_UPDATE_HELP, u"", kButton, 0, 4, 54, 132, 14},
};

// Count takes the number of controls from the array itself, so a row added to a page's table needs
// no change here.
const vell::DialogTemplate kDialogs[] = {
    {IDD_WIZ_VOL_SLIDER, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kVolSlider, Count(kVolSlider)},
    {IDD_WIZ_FAV_MODE, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kFavMode, Count(kFavMode)},
    {IDD_WIZ_START_LIST, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kStartList, Count(kStartList)},
    {IDD_WIZ_START_PLAY, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kStartPlay, Count(kStartPlay)},
    {IDD_WIZ_AFTER_FAV, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kAfterFav, Count(kAfterFav)},
    {IDD_WIZ_FAV_UPDATE, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kFavUpdate, Count(kFavUpdate)},
};

const vell::ModuleResources kResources = {kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]), nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

// There is no guard against a second call here; RegisterPlayerResources makes the call within its
// call_once.
void RegisterWizardTemplates() { vell::RegisterModuleResources(nullptr, &kResources); }
