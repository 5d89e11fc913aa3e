// HardwareKeys.cpp: the device's hardware keys: taking them from the system
// and giving them back, routing key messages, the key's action, and what a
// press, a hold and a release run.
#include "keys/HardwareKeys.h"

#include "ButtonAction.h"
#include "PlayerMessages.h"
#include "keys/IKeyHost.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "playback/Playback.h"
#include "registry/Registry.h"
#include "user/WinInput.h"

namespace {

constexpr UINT kAppKeyFirst = 0xC1;
// A key the lock window leaves alone.
constexpr UINT kLockIgnoredKey = 0x87;

BOOL ShellKeyExists(UINT key) {
    CString path;
    path.Format(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40%02X", key);
    return vell::RegKeyExists(HKEY_LOCAL_MACHINE, path);
}

// The shell gives up its hold on an application button; looked up by name
// in the system library, as the device's shell offers it.
void ReleaseShellHold(UINT key) {
    using UnregisterFunc1Proc = BOOL (*)(UINT, UINT);
    static UnregisterFunc1Proc proc = [] {
        HMODULE system = LoadLibrary(u"coredll.dll");
        return system ? reinterpret_cast<UnregisterFunc1Proc>(GetProcAddress(system, "UnregisterFunc1")) : nullptr;
    }();
    if (proc) proc(MOD_WIN, key);
}

// An application key as a hot key of window, its press and its release.
void TakeAsHotKey(HWND window, UINT key) {
    ReleaseShellHold(key);
    RegisterHotKey(window, int(key), MOD_WIN, key);
    RegisterHotKey(window, int(key), MOD_WIN | MOD_KEYUP, key);
}

// A shell whose soft keys carry its own menus (major version above 4).
BOOL ShellHasSoftKeyMenus() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionEx(&version) && version.dwMajorVersion > 4;
}

// A pen tap at an absolute screen position (0 to 65535 each way).
void TapAt(DWORD x, DWORD y) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, x, y, 0, 0);
}

BOOL IsIgnoredKey(UINT key) { return key == VK_LWIN || (key >= 0x84 && key <= 0x86); }

// Keys whose key downs are held back from the default processing until
// their key up shows whether the player wants them.
BOOL IsHeldBackKey(UINT key) { return key == VK_LWIN || (key >= VK_F13 && key <= VK_F24); }

// A hot key's message as the key message it stands for (key and message replaced).
void ReadHotKey(const MSG* msg, UINT& key, UINT& message) {
    key = HIWORD(msg->lParam) & 0xFF;
    message = (LOWORD(msg->lParam) & MOD_KEYUP) ? WM_KEYUP : WM_KEYDOWN;
}

}  // namespace

CHardwareKeys::CHardwareKeys(const ButtonSettings& settings, const CPlayback& playback, IKeyHost& host)
    : m_settings(settings), m_playback(playback), m_host(host) {}

// ---- taking and releasing the keys ---------------------------------------------------------

void CHardwareKeys::Register() {
    Unregister();
    if (!m_settings.m_useAppButtons) return;
    GXOpenInput();
    m_captureState = 1;
    if (!m_settings.m_appButtonsBg) return;
    m_captureState = 2;
    const CByteArray& actions = m_settings.m_buttonActions;
    for (int n = 0; n <= m_host.AppKeyCount(); ++n) {
        UINT key = kAppKeyFirst + n;
        int slot = SlotAppButton1 + n;
        if (slot >= actions.GetSize() || actions[slot] == ActionDefault) continue;
        if (ShellKeyExists(key)) TakeAsHotKey(m_host.KeyWindow(), key);
    }
}

void CHardwareKeys::Unregister() {
    if (m_captureState != 0) GXCloseInput();
    if (m_captureState == 2) {
        for (int n = 0; n <= m_host.AppKeyCount(); ++n) {
            UINT key = kAppKeyFirst + n;
            if (!ShellKeyExists(key)) continue;
            ReleaseShellHold(key);
            if (m_host.KeyWindow()) UnregisterHotKey(m_host.KeyWindow(), int(key));
        }
    }
    m_captureState = 0;
}

void CHardwareKeys::OpenCapture() {
    if (m_captureState != 0) return;
    GXOpenInput();
    m_captureState = 1;
}

void CHardwareKeys::GrabFor(HWND window) {
    m_captureState = 2;
    for (int n = 0; window && n <= m_host.AppKeyCount(); ++n) TakeAsHotKey(window, kAppKeyFirst + n);
}

// ---- mapping ------------------------------------------------------------------------------------

BYTE CHardwareKeys::ActionOf(UINT key) const {
    const CByteArray& actions = m_settings.m_buttonActions;
    auto slotAction = [&](int slot) { return slot < actions.GetSize() ? actions[slot] : BYTE(ActionDefault); };
    switch (key) {
    case VK_UP: return slotAction(SlotUp);
    case VK_DOWN: return slotAction(SlotDown);
    case VK_LEFT: return slotAction(SlotLeft);
    case VK_RIGHT: return slotAction(SlotRight);
    case VK_RETURN: return slotAction(SlotSelect);
    default: break;
    }
    if (key >= kAppKeyFirst && (int)key < 0xB8 + actions.GetSize())
        return m_settings.m_useAppButtons ? actions[key - 0xB8] : BYTE(ActionDefault);
    BYTE action = ActionDefault;
    if (key == VK_F1) action = ActionMainMenu;
    else if (key == VK_F2) action = ActionPlaybackMenu;
    else if (key == VK_F6) action = ActionVolumeUp;
    else if (key == VK_F7) action = ActionVolumeDown;
    for (int i = 0; i < m_settings.m_userButtonCodes.GetSize(); ++i) {
        if (m_settings.m_userButtonCodes[i] == key) {
            action = m_settings.m_userButtonActions[i];
            break;
        }
    }
    // The soft keys keep the shell's own menus while the screen shows the menu bar.
    if (((key == VK_F1 && action == ActionMainMenu) || (key == VK_F2 && action == ActionPlaybackMenu)) &&
        ShellHasSoftKeyMenus() && m_host.ShowsMenuBar())
        action = ActionDefault;
    return action;
}

// ---- routing ---------------------------------------------------------------------------------------

BOOL CHardwareKeys::IsOwnWindow(HWND window) const {
    HWND own = m_host.KeyWindow();
    return window == own || ::IsChild(own, window);
}

void CHardwareKeys::PassOn(UINT message, UINT key) {
    ::DefWindowProc(m_host.KeyWindow(), message, key, message == WM_KEYUP ? LPARAM(0xC0000001u) : 1);
}

void CHardwareKeys::PassOnHeldBack(BOOL withKeyUps) {
    for (int i = 0; i < m_heldBack.GetSize(); ++i) PassOn(WM_KEYDOWN, m_heldBack[i]);
    if (!withKeyUps) return;
    for (int i = m_heldBack.GetSize() - 1; i >= 0; --i) PassOn(WM_KEYUP, m_heldBack[i]);
}

BOOL CHardwareKeys::RouteMessage(const MSG* msg) {
    if (!IsOwnWindow(msg->hwnd)) return FALSE;
    UINT message = msg->message;
    UINT key = UINT(msg->wParam) & 0xFF;
    BOOL inFront = ::GetForegroundWindow() == m_host.KeyWindow();
    if (message == WM_HOTKEY) {
        ReadHotKey(msg, key, message);
        if (ActionOf(key) == ActionDefault || !inFront) {
            m_pressed[key] = 0;
            return TRUE;
        }
    }
    if ((message != WM_KEYDOWN && message != WM_KEYUP) || key == VK_F24) return FALSE;

    BOOL ours = inFront && ActionOf(key) != ActionDefault;
    if (message == WM_KEYDOWN) {
        if (!ours) {
            if (IsHeldBackKey(key)) {
                m_heldBack.Add(key);
            } else if (key == VK_F1 || key == VK_F2) {
                m_pressed[key] = 1;
            } else {
                Unregister();
                PassOnHeldBack(FALSE);
                PassOn(WM_KEYDOWN, key);
                m_pressed[key] = 1;
                Register();
            }
            return TRUE;
        }
        if (!m_pressed[key]) {  // a repeat of a key already down is swallowed
            m_heldBack.RemoveAll();
            OnKeyDown(key);
            m_pressed[key] = 1;
        }
        return TRUE;
    }
    // Key up.
    if (!ours) {
        if (m_pressed[key]) {
            m_pressed[key] = 0;
            if (key == VK_F1 || key == VK_F2) {
                // The shell's soft keys lie in the bottom corners of the screen.
                TapAt(key == VK_F1 ? 1 : 65535, 65535);
            } else {
                Unregister();
                PassOn(WM_KEYUP, key);
                Register();
            }
        } else if (m_heldBack.GetSize()) {
            Unregister();
            PassOnHeldBack(TRUE);
            m_heldBack.RemoveAll();
            Register();
        }
        return TRUE;
    }
    // A key up that the player never saw going down is swallowed.
    if (m_pressed[key]) {
        OnKeyUp(key);
        m_pressed[key] = 0;
    }
    return TRUE;
}

BOOL CHardwareKeys::RouteLockWindowMessage(const MSG* msg) {
    UINT message = msg->message;
    UINT key = UINT(msg->wParam) & 0xFF;
    if (message == WM_HOTKEY) ReadHotKey(msg, key, message);
    if (message == WM_KEYDOWN && key != kLockIgnoredKey) {
        if (!m_pressed[key]) {
            OnKeyDown(key);
            m_pressed[key] = 1;
        }
        return TRUE;
    }
    if (message == WM_KEYUP && key != kLockIgnoredKey) {
        // An application key's release counts even when its press went to another window.
        const BOOL appKey = key >= kAppKeyFirst && key <= kAppKeyFirst + UINT(m_host.AppKeyCount());
        if (m_pressed[key] || appKey) {
            OnKeyUp(key);
            m_pressed[key] = 0;
        }
        return TRUE;
    }
    return FALSE;
}

// ---- key down, key up, hold --------------------------------------------------------------------

void CHardwareKeys::OnKeyDown(UINT key) {
    if (IsIgnoredKey(key)) return;
    BYTE action = ActionOf(key);
    BOOL once = IsSingleShotAction(action);
    if (m_host.DisplayState() > 2 && key >= kAppKeyFirst && key <= kAppKeyFirst + UINT(m_host.AppKeyCount()) &&
        ::GetForegroundWindow() != m_host.KeyWindow())
        ::SetForegroundWindow(m_host.KeyWindow());
    // Coming to the front may have changed the display's state.
    const int display = m_host.DisplayState();
    if (display > 3 || (display == 3 && once)) return;
    if (((display == 2 && once) || display == 1) && action != ActionScreenToggle) m_host.PowerDisplay(0);
    if (action == ActionNothing || action == ActionDefault) return;

    BOOL alreadyDown = m_keyDown && m_heldKey == key;
    m_host.StopHoldTimer();
    m_host.StopRepeat();
    m_host.EnterBusy();
    switch (action) {
    case ActionPreampDown:
    case ActionVolumeDown: m_host.RunCommand(ID_VOLUME_DOWN); break;
    case ActionPreampUp:
    case ActionVolumeUp: m_host.RunCommand(ID_VOLUME_UP); break;
    case ActionSelectionUp: m_host.RunCommand(ID_SELECT_PREVIOUS); break;
    case ActionSelectionDown: m_host.RunCommand(ID_SELECT_NEXT); break;
    case ActionRewind:
    case ActionFastForward:
        if (!alreadyDown) m_host.StartRepeat(action == ActionRewind ? ID_REWIND : ID_FAST_FORWARD, 500);
        break;
    default: break;
    }
    if (!alreadyDown && action != ActionRewind && action != ActionFastForward) {
        m_holdDone = FALSE;
        m_host.StartHoldTimer();
    }
    m_heldKey = key;
    m_keyDown = TRUE;
    m_host.LeaveBusy(FALSE);
}

BOOL CHardwareKeys::EndLockByKey(UINT key, BYTE action) {
    const UINT lockKey = m_settings.m_lockKey;
    if (m_settings.GetScreenToggleKey() == 0) {
        // No toggle key: the lock key (or any key without one) ends the lock.
        if (lockKey == 0 || lockKey == key) {
            m_host.PowerDisplay(0);
            m_host.EndLock();
            return TRUE;
        }
        m_host.PowerDisplay(1);
        return FALSE;
    }
    if (m_host.DisplayState() == 5) {
        // The lock message shows: only the lock key ends the lock.
        if (lockKey == key) {
            m_host.PowerDisplay(0);
            m_host.EndLock();
        } else {
            m_host.PowerDisplay(1);
        }
        return TRUE;
    }
    if (action != ActionScreenToggle) {
        m_host.PowerDisplay(1);
        return FALSE;
    }
    // The toggle ends the lock, or asks for the lock key.
    m_host.PowerDisplay(0);
    if (lockKey == 0) m_host.EndLock();
    else m_host.WaitForLockKey();
    return TRUE;
}

void CHardwareKeys::OnKeyUp(UINT key) {
    if (IsIgnoredKey(key)) return;
    BYTE action = ActionOf(key);
    BOOL once = IsSingleShotAction(action);
    // Whatever follows, this key's press is over.
    m_keyDown = FALSE;
    m_host.StopHoldTimer();

    if (m_host.DisplayState() > 2 && EndLockByKey(key, action)) return;
    int display = m_host.DisplayState();
    if (display > 3 || (display == 3 && (once || action == ActionScreenToggle))) return;

    m_host.StopRepeat();
    if (m_holdDone) action = ActionNothing;
    m_host.EnterBusy();
    RunAction(action, FALSE);
    // Keys act with the display off: the busy section leaves the display state alone.
    m_host.LeaveBusy(FALSE);
    if (action == ActionScreenToggle) return;
    display = m_host.DisplayState();
    if (display == 2 || display == 3) {
        m_host.PowerDisplay(1);
        if (m_host.DisplayState() == 2) m_host.RestartScreenOff();
    } else if (display < 2) {
        m_host.RestartScreenOff();
    }
}

void CHardwareKeys::OnHoldTimer() {
    m_host.StopHoldTimer();
    m_host.StopRepeat();
    m_host.EnterBusy();
    RunHoldAction(ActionOf(m_heldKey));
    m_holdDone = TRUE;
    m_host.LeaveBusy(FALSE);
}

// The hold column of the action table.
void CHardwareKeys::RunHoldAction(BYTE action) {
    BOOL swapped = m_settings.m_switchSkipButton && m_host.SkipsLists();
    BOOL locked = m_host.DisplayState() > 2;
    // Previous (-1) or next (1) track's hold: spool through a playing file, else change lists.
    auto spoolOrList = [&](int direction) {
        if (m_playback.IsPlaying() && !m_playback.IsStream())
            m_host.StartRepeat(direction < 0 ? ID_REWIND : ID_FAST_FORWARD, 500);
        else
            m_host.RunCommand(direction < 0 ? ID_PREVIOUS_LIST : ID_NEXT_LIST);
    };
    switch (action) {
    case ActionPreviousTrack:
        if (swapped) m_host.RunCommand(ID_PREVIOUS_TRACK);
        else spoolOrList(-1);
        break;
    case ActionNextTrack:
        if (swapped) m_host.RunCommand(ID_NEXT_TRACK);
        else spoolOrList(1);
        break;
    case ActionPreviousList:
        if (swapped) spoolOrList(-1);
        else m_host.RunCommand(ID_PREVIOUS_TRACK);
        break;
    case ActionNextList:
        if (swapped) spoolOrList(1);
        else m_host.RunCommand(ID_NEXT_TRACK);
        break;
    case ActionRepeatMode: m_host.RunCommand(ID_REPEAT_MODE_ALT); break;
    case ActionShuffleMode: m_host.RunCommand(ID_SHUFFLE_MODE_ALT); break;
    case ActionEffectsPreset: m_host.RunCommand(locked ? ID_NEXT_PRESET : ID_CHOOSE_PRESET); break;
    case ActionAddBookmark: m_host.AddAutoBookmark(); break;
    case ActionPreampDown:
    case ActionVolumeDown: m_host.StartRepeat(ID_VOLUME_DOWN, 50); break;
    case ActionPreampUp:
    case ActionVolumeUp: m_host.StartRepeat(ID_VOLUME_UP, 50); break;
    case ActionRewind: m_host.StartRepeat(ID_REWIND, 500); break;
    case ActionFastForward: m_host.StartRepeat(ID_FAST_FORWARD, 500); break;
    case ActionSelectionUp: m_host.StartRepeat(ID_SELECT_PREVIOUS, 200); break;
    case ActionSelectionDown: m_host.StartRepeat(ID_SELECT_NEXT, 200); break;
    case ActionPrevScreen:
    case ActionNextScreen: m_host.RunCommand(ID_CHOOSE_SCREEN); break;
    case ActionAutoBookmark: m_host.RunCommand(ID_ADD_BOOKMARK); break;
    default: RunAction(action, FALSE); break;
    }
}

// ---- the actions -------------------------------------------------------------------------------------

void CHardwareKeys::RunAction(BYTE action, BOOL repeat) {
    BOOL swapped = m_settings.m_switchSkipButton && m_host.SkipsLists();
    UINT command = 0;
    switch (action) {
    case ActionStop: command = ID_STOP; break;
    case ActionPlayPause: command = ID_PLAY_PAUSE; break;
    case ActionPreviousTrack: command = swapped ? ID_PREVIOUS_LIST : ID_PREVIOUS_TRACK; break;
    case ActionNextTrack: command = swapped ? ID_NEXT_LIST : ID_NEXT_TRACK; break;
    case ActionPlayFavoritesShuffled: command = ID_SHUFFLE_PLAY; break;
    case ActionPlayAllFavorites: command = ID_SORTED_PLAY; break;
    case ActionRepeatMode: command = ID_REPEAT_MODE; break;
    case ActionScreenToggle: m_host.PowerDisplay(-1); break;
    case ActionSwitchSkip: command = ID_TOGGLE_SKIP_MODE; break;
    case ActionPreviousList: command = swapped ? ID_PREVIOUS_TRACK : ID_PREVIOUS_LIST; break;
    case ActionNextList: command = swapped ? ID_NEXT_TRACK : ID_NEXT_LIST; break;
    case ActionChangerMode: command = ID_CHANGER_MODE; break;
    case ActionShuffleMode: command = ID_SHUFFLE_MODE; break;
    case ActionOpenDialog: command = m_host.OpenButtonCommand(); break;
    case ActionEffectsPreset: command = m_host.DisplayState() > 2 ? ID_NEXT_PRESET : ID_EFFECT_PRESET; break;
    case ActionAddBookmark: command = ID_ADD_BOOKMARK; break;
    case ActionPreampDown:
    case ActionVolumeDown:
        if (repeat) command = ID_VOLUME_DOWN;
        break;
    case ActionPreampUp:
    case ActionVolumeUp:
        if (repeat) command = ID_VOLUME_UP;
        break;
    case ActionRewind:
        if (repeat) command = ID_REWIND;
        break;
    case ActionFastForward:
        if (repeat) command = ID_FAST_FORWARD;
        break;
    case ActionPrevScreen: command = ID_PREV_SCREEN; break;
    case ActionNextScreen: command = ID_NEXT_SCREEN; break;
    case ActionVolumeDownQuick:
    case ActionVolumeUpQuick: m_host.StepLevelToMark(action == ActionVolumeUpQuick); break;
    case ActionRotateRight: command = ID_ROTATE_RIGHT; break;
    case ActionRotateLeft: command = ID_ROTATE_LEFT; break;
    case ActionSkinSelection: command = ID_CHOOSE_SKIN; break;
    case ActionSwitchSkin: command = ID_LOAD_SKIN_BUTTON; break;
    case ActionExit: command = ID_EXIT; break;
    case ActionBackground:
        if (::GetForegroundWindow() != m_host.KeyWindow()) command = ID_SHOW_PLAYER;
        else command = ID_MINIMIZE;
        break;
    case ActionDeleteFile: command = ID_DELETE_FILE; break;
    case ActionPowerOff: command = ID_POWER_OFF; break;
    case ActionMainMenu:
    case ActionPlaybackMenu: {
        BOOL main = action == ActionMainMenu;
        // The shell's soft keys carry the menus while the menu bar shows; they lie in the bottom corners.
        if (ShellHasSoftKeyMenus() && m_host.ShowsMenuBar()) TapAt(main ? 1 : 65535, 65535);
        else m_host.PopUpKeyMenu(main);
        break;
    }
    case ActionAutoBookmark: m_host.AddAutoBookmark(); break;
    default: break;  // 0, 8, and 24/25, which act on key down only
    }
    if (command) m_host.RunCommand(command);
}
