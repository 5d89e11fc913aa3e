// PlayerResources.cpp: the player's resource tables.
#include "resources/PlayerResources.h"

#include <mutex>

#include "afx/Resources.h"

namespace {

const vell::ImageResource kImages[] = {
    {128, RT_ICON, u"vellplayer.png"},  // the program icon, also the tray icon
};

const vell::ModuleResources kResources = {nullptr, 0, nullptr, 0, nullptr, 0, kImages, 1};

}  // namespace

void RegisterPlayerResources() {
    static std::once_flag once;
    std::call_once(once, [] { vell::RegisterModuleResources(nullptr, &kResources); });
}
