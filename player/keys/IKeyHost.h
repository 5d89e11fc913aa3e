// IKeyHost.h: what the hardware keys (CHardwareKeys) ask of the window they
// belong to (the frame): its commands, the repeat and hold timers, a busy
// section around a key's action, the display and its lock, and the few
// things of the window a key's action reads or shows (the menus, the skip
// mode, the Open button's command, the level's quick steps).
#pragma once

#include "kernel/WinTypes.h"

class IKeyHost {
public:
    // The window whose keys these are: hot keys, key messages, the front.
    virtual HWND KeyWindow() const = 0;
    // A command of the player, now.
    virtual void RunCommand(UINT command) = 0;
    // The command now and again every periodMs while the key stays down (TimerAutoRepeat).
    virtual void StartRepeat(UINT command, UINT periodMs) = 0;
    virtual void StopRepeat() = 0;
    // CHardwareKeys::OnHoldTimer in a second (TimerKeyLongPress).
    virtual void StartHoldTimer() = 0;
    virtual void StopHoldTimer() = 0;
    // A key's action runs as one busy section; its end leaves the display state alone.
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy(BOOL restartScreen) = 0;

    // ---- the display: its state (0 on, 1-2 off, 3-4 locked, 5 waiting for the lock key) ----
    virtual int DisplayState() const = 0;
    virtual void PowerDisplay(int mode) = 0;
    // The lock is over (the display switched on): state 0, the screen-off timer anew.
    virtual void EndLock() = 0;
    // The lock message shows for 5 seconds, waiting for the lock key (state 5).
    virtual void WaitForLockKey() = 0;
    virtual void RestartScreenOff() = 0;

    // ---- what an action reads or shows ----
    // The skin's menu bar shows (the shell's soft keys carry its menus).
    virtual BOOL ShowsMenuBar() const = 0;
    // The main (TRUE) or the playback menu pops up over the bottom corner.
    virtual void PopUpKeyMenu(BOOL main) = 0;
    // The skip buttons skip lists (SkipLists).
    virtual BOOL SkipsLists() const = 0;
    virtual UINT OpenButtonCommand() const = 0;
    virtual void AddAutoBookmark() = 0;
    // The volume (or the preamp with SwapVolSliders) to its next mark up or down.
    virtual void StepLevelToMark(BOOL up) = 0;
    // How many application keys the device has after the first (0xC1 + n).
    virtual int AppKeyCount() const = 0;

protected:
    ~IKeyHost() = default;
};
