// PlayerResources.cpp: the player's resource tables.
#include "resources/PlayerResources.h"

#include <mutex>

#include "afx/Resources.h"
#include "afx/WinApp.h"
#include "skincontrols/MenuEdit.h"
#include "resources/ManagerTemplates.h"

namespace {

const vell::ImageResource kImages[] = {
    {128, RT_ICON, u"vellplayer.png"},  // the program icon, also the tray icon
    // The menu bar's tool bar: seven pictures of 16 x 16, or of 32 x 32 at 192 dpi.
    {128, RT_BITMAP, u"tb_tools16.png"},
    {304, RT_BITMAP, u"tb_tools32.png"},
};

// Menu 300: the edit fields' hold menu (CMenuEdit) is its sixth popup. The
// five before it held the playlist's context menus, which the frame builds
// at run time (CPlayerMenus, menus/PlayerMenus.h); they only keep the edit popup's place.
const vell::MenuTemplateItem kListMenuItems[] = {
    {MF_POPUP, 0, u"List"},       {MF_SEPARATOR | MF_END, 0, nullptr},
    {MF_POPUP, 0, u"Sort"},       {MF_SEPARATOR | MF_END, 0, nullptr},
    {MF_POPUP, 0, u"Labels"},     {MF_SEPARATOR | MF_END, 0, nullptr},
    {MF_POPUP, 0, u"Playlist"},   {MF_SEPARATOR | MF_END, 0, nullptr},
    {MF_POPUP, 0, u"Commands"},   {MF_SEPARATOR | MF_END, 0, nullptr},
    {MF_POPUP | MF_END, 0, u"Edit"},
    {MF_STRING, ID_EDIT_COPY, u"Copy"},
    {MF_STRING, ID_EDIT_CUT, u"Cut"},
    {MF_STRING, ID_EDIT_PASTE, u"Paste"},
    {MF_STRING | MF_END, ID_EDIT_SELECT_ALL, u"Select all"},
};
const vell::MenuTemplate kMenus[] = {
    {IDR_LIST_MENUS, kListMenuItems, int(sizeof kListMenuItems / sizeof kListMenuItems[0])}};

const vell::ModuleResources kResources = {nullptr, 0, nullptr, 0, kMenus, 1, kImages, sizeof kImages / sizeof kImages[0]};

}  // namespace

void RegisterPlayerResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        vell::RegisterModuleResources(nullptr, &kResources);
        RegisterAlarmTemplates();
        RegisterInfoTemplates();
        RegisterFavoritesTemplates();
        RegisterWizardTemplates();
        RegisterManagerTemplates();
    });
}
