// IMenuHost.h: what the player's menus ask the window that shows them, which
// alone knows it: its thread and the posted rebuild, whether the display is
// locked, and the screen shown as the display menu reads it.
#pragma once

#include "kernel/WinTypes.h"
#include "ScreenKind.h"

// The screen as the display menu reads it.
struct MenuScreenFacts {
    int screens = 0;               // how many screens the screen commands switch between
    SIZE display{};                // the display's size now
    BOOL turnedHasScreen = FALSE;  // the skin has a variant of this screen for the display turned
    ScreenKind onTop = ScreenFull;
    int positionDisplay = 0;       // the track time shows the time played (0) or the time remaining
};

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
    // What the display menu offers for the screen shown.
    virtual MenuScreenFacts MenuScreen() const = 0;

protected:
    ~IMenuHost() = default;
};
