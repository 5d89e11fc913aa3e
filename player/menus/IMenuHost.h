// IMenuHost.h: what the player's menus ask the window that shows them, which
// alone knows it: its thread and the posted rebuild, whether the display is
// locked, and the screens (how many switch, whether the turned display has a
// variant of the one shown, the on-top state, the position display).
#pragma once

#include "kernel/WinTypes.h"
#include "ScreenKind.h"

class IMenuHost {
public:
    // The window exists; only then can a rebuild be posted to it.
    virtual BOOL HasMenuWindow() const = 0;
    // The calling thread is the window's, the one that builds menus.
    virtual BOOL OnMenuThread() const = 0;
    // Asks the window's thread to rebuild (CPlayerMenus::OnRebuildRequest).
    virtual void PostMenuRebuild() = 0;
    // The display is off or locked: the menus are left as they are.
    virtual BOOL MenusFrozen() const = 0;
    // How many screens the screen commands switch between.
    virtual int MenuScreenCount() const = 0;
    // The display's size now, and whether the skin has a variant of the
    // screen shown for the display turned (its sides swapped).
    virtual SIZE DisplaySize() const = 0;
    virtual BOOL TurnedDisplayHasScreen() const = 0;
    virtual ScreenKind OnTopMode() const = 0;
    // The track time shows the time played (0) or the time remaining.
    virtual int PositionDisplay() const = 0;

protected:
    ~IMenuHost() = default;
};
