// PlayerMenus.h: CPlayerMenus, the player's menus: the popup menus (main,
// control, tray, the list's context menu) and their submenus, built from the
// playlist, what plays and the favorites; the rebuild that waits for the
// window's thread and for a menu on the screen to close; the command bar's
// buttons; the commands of the Open buttons. The window shows the menus and
// owns the command bar; it answers what only it knows through IMenuHost.
//
// Threads: Rebuild may be called on any thread; the menus are only built on
// the window's, which a posted request asks for, and never while one of
// them is on the screen (the rebuild follows its close). The rest is the
// window thread's.
#pragma once

#include <atomic>

#include "kernel/WinTypes.h"
#include "menus/OpenButtonSettings.h"

class CCeCommandBar;
class CPlayback;
class CPlaylist;
class IMenuHost;
struct FrameProbe;

class CPlayerMenus {
    // The tests' way to the handles (tests/player/FrameProbe.h).
    friend struct FrameProbe;

public:
    CPlayerMenus(const CPlaylist& playlist, const CPlayback& playback, const OpenButtonSettings& settings,
                 IMenuHost& host);
    ~CPlayerMenus();
    CPlayerMenus(const CPlayerMenus&) = delete;
    CPlayerMenus& operator=(const CPlayerMenus&) = delete;

    // ---- building ----
    // The menus for the state now: at once on the window's thread with no
    // menu on the screen; else once the window's thread, or the menu's close,
    // allows (any number of requests make one rebuild).
    void Rebuild();
    // The window's thread takes a posted request.
    void OnRebuildRequest();
    // The submenus made once, destroyed so the next build makes them in the
    // current language.
    void DestroySubmenus();
    void DestroyMenus();

    // ---- a menu on the screen ----
    void EnterMenuLoop() { ++m_loopLevel; }
    // A rebuild asked for meanwhile is posted once the last menu has closed.
    void ExitMenuLoop();
    int LoopLevel() const { return m_loopLevel; }
    BOOL RebuildPending() const { return m_rebuildPending.load(); }

    // ---- the menus ----
    HMENU MainMenu() const { return m_mainMenu; }
    HMENU ControlMenu() const { return m_controlMenu; }
    HMENU TrayMenu() const { return m_trayMenu; }
    HMENU ListMenu() const { return m_listMenu; }
    HMENU PlaylistMenu() const { return m_playlistMenu; }
    HMENU OpenDataMenu() const { return m_openDataMenu; }
    HMENU DisplayMenu() const { return m_displayMenu; }
    HMENU SortMenu() const { return m_sortMenu; }
    HMENU LabelsMenu() const { return m_labelsMenu; }
    HMENU PlaybackMenu() const { return m_playbackMenu; }
    HMENU SettingsMenu() const { return m_settingsMenu; }

    // The command bar's buttons again (its texts in the current language):
    // the main and control menus, or on an older system the main menu and a
    // tool bar with pictures for dpi.
    void FillCommandBar(CCeCommandBar& bar, int dpi) const;

    // The commands the Open buttons send on a tap and on a hold
    // (Settings\OpenCommand and OpenTnhCommand, a copy taken at each load).
    void SetSettings(const OpenButtonSettings& settings) { m_settings = settings; }
    UINT OpenButtonCommand() const;
    UINT OpenButtonHoldCommand() const;

private:
    void Build();
    void AddSortSubmenu(UINT textId, UINT ascendingCommand, UINT descendingCommand);
    void BuildDisplayMenu();

    const CPlaylist& m_playlist;
    const CPlayback& m_playback;
    OpenButtonSettings m_settings;
    IMenuHost& m_host;

    // Emptied and filled by each build (their handles stay: the list box
    // keeps the context menu's).
    HMENU m_mainMenu = nullptr;
    HMENU m_controlMenu = nullptr;
    HMENU m_trayMenu = nullptr;
    HMENU m_listMenu = nullptr;
    // Made anew by each build.
    HMENU m_playlistMenu = nullptr;
    HMENU m_openDataMenu = nullptr;
    HMENU m_displayMenu = nullptr;
    // Made once (DestroySubmenus makes them again).
    HMENU m_sortMenu = nullptr;
    HMENU m_labelsMenu = nullptr;
    HMENU m_playbackMenu = nullptr;
    HMENU m_settingsMenu = nullptr;

    int m_loopLevel = 0;                    // a popup menu of the window is on the screen
    std::atomic<int> m_rebuildPending{0};   // a rebuild waits for the window's thread
};
