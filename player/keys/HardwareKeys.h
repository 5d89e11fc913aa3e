// HardwareKeys.h: CHardwareKeys, the device's hardware keys: it takes the
// application keys from the system and gives them back, routes the window's
// key messages, maps a key to its button action (the Buttons settings), keeps
// which keys are down, held and held back, and runs the action table: what a
// key does when pressed, held (a second, then repeating) and released, and
// how a key wakes the display or ends its lock.
//
// Keys the player does not handle (action 8, or the player not in front)
// keep their system meaning: they go to the default processing with the
// application keys released around it. It asks the frame (IKeyHost) for
// commands, timers and the display; the frame's OnTimer forwards
// TimerKeyLongPress to OnHoldTimer. It keeps the Buttons settings
// (ButtonSettings) as a copy of its own, handed over at each load.
// UI thread only.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"
#include "keys/ButtonSettings.h"

class CPlayback;
class IKeyHost;
struct tagMSG;

class CHardwareKeys {
public:
    CHardwareKeys(const ButtonSettings& settings, const CPlayback& playback, IKeyHost& host);
    CHardwareKeys(const CHardwareKeys&) = delete;
    CHardwareKeys& operator=(const CHardwareKeys&) = delete;

    // New Buttons settings, for the next key; what is taken follows at the next Register.
    void SetSettings(const ButtonSettings& settings) { m_settings = settings; }

    // ---- taking and releasing the keys ----
    // Opens the key capture, and with AppButtonsBg grabs the bound
    // application keys as hot keys; what was taken before is released first.
    void Register();
    void Unregister();
    // The capture opened without the hot keys (the lock window's run).
    void OpenCapture();
    // Every application key becomes a hot key of window (the lock window's,
    // while another program is in front).
    void GrabFor(HWND window);
    // 0 nothing taken, 1 the key capture open, 2 the application keys grabbed as hot keys.
    int CaptureState() const { return m_captureState; }

    // ---- key messages ----
    // The window's key and hot-key messages; TRUE when taken.
    BOOL RouteMessage(const tagMSG* msg);
    // The lock window's key and hot-key messages, all taken but key 0x87.
    BOOL RouteLockWindowMessage(const tagMSG* msg);
    void OnKeyDown(UINT key);
    void OnKeyUp(UINT key);
    // The held key's second has passed: its hold action.
    void OnHoldTimer();

    // ---- the action table ----
    // The ButtonAction a key is bound to (8: the key keeps its system meaning).
    BYTE ActionOf(UINT key) const;
    // The key-up column of the table; repeat is TRUE for swipes and repeats.
    void RunAction(BYTE action, BOOL repeat);

private:
    void RunHoldAction(BYTE action);
    // The lock ends or stays as the released key says; TRUE when the key is used up.
    BOOL EndLockByKey(UINT key, BYTE action);
    // A key message passed on to the default processing, application keys released around it.
    void PassOn(UINT message, UINT key);
    void PassOnHeldBack(BOOL withKeyUps);
    BOOL IsOwnWindow(HWND window) const;

    ButtonSettings m_settings;
    const CPlayback& m_playback;
    IKeyHost& m_host;

    int m_captureState = 0;
    BYTE m_pressed[256]{};  // keys seen going down (1) and not yet up
    CDWordArray m_heldBack;  // key downs held back from the default processing
    UINT m_heldKey = 0;      // the last key pressed, whose hold the timer ends
    BOOL m_keyDown = FALSE;
    BOOL m_holdDone = FALSE;  // the held key's hold action ran: its release runs nothing
};
