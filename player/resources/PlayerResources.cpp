// PlayerResources.cpp: the player's resource tables.
#include "resources/PlayerResources.h"

#include <mutex>

#include "afx/Resources.h"
#include "resources/ManagerTemplates.h"

namespace {

const vell::ImageResource kImages[] = {
    {128, RT_ICON, u"vellplayer.png"},  // the program icon, also the tray icon
    // The menu bar's tool bar: seven pictures of 16 x 16, or of 32 x 32 at 192 dpi.
    {128, RT_BITMAP, u"tb_tools16.png"},
    {304, RT_BITMAP, u"tb_tools32.png"},
};

const vell::ModuleResources kResources = {nullptr, 0, nullptr, 0, nullptr, 0, kImages, sizeof kImages / sizeof kImages[0]};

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
