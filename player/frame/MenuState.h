// MenuState.h: the menus of the frame (a base of CMainFrame): the command
// bar, the menus and the submenus each build keeps, whether a popup menu is
// on screen, and a rebuild that waits for the UI thread. Its code is in
// FrameMenus.cpp.
#pragma once

#include <atomic>

#include "afx/CeCommandBar.h"
#include "kernel/WinTypes.h"

struct MenuState {
    HMENU m_mainMenu = nullptr;
    HMENU m_controlMenu = nullptr;
    HMENU m_trayMenu = nullptr;
    HMENU m_listMenu = nullptr;
    HMENU m_playlistMenu = nullptr;
    HMENU m_openDataMenu = nullptr;
    HMENU m_displayMenu = nullptr;
    HMENU m_sortMenu = nullptr;
    HMENU m_labelsMenu = nullptr;
    HMENU m_playbackMenu = nullptr;
    HMENU m_settingsMenu = nullptr;
    int m_menuLoopLevel = 0;                   // a popup menu of the frame is on screen
    std::atomic<int> m_menuRebuildPending{0};  // a rebuild waits for the UI thread
    CCeCommandBar m_commandBar;

    void DestroyMenus();
    // The seven submenus BuildMenus keeps, destroyed so the next build makes
    // them in the current language.
    void DestroySubmenus();
    void AddSortSubmenu(UINT textId, UINT ascendingCommand, UINT descendingCommand);
    // The command the Open button sends (by Settings\OpenCommand).
    UINT GetOpenButtonCommand() const;
};
