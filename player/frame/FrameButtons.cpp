// FrameButtons.cpp: the device's hardware buttons: taking them from the
// system and giving them back, routing key messages, mapping a key to its
// button action, long presses and auto-repeat, and running the actions.
//
// Keys the player does not handle (action 8, or the player not in front)
// keep their system meaning: they go to the default processing with the
// application keys released around it. The display states that change what
// a key does are the pen and display code's (FramePen.cpp).
#include "ButtonAction.h"
#include "controls/WinMenu.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "PlayerMessages.h"
#include "registry/Registry.h"
#include "user/WinInput.h"
#include "VellPlayerApp.h"

namespace {

constexpr UINT kAppKeyFirst = 0xC1;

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

}  // namespace

// ---- taking and releasing the keys ---------------------------------------------------------

void CMainFrame::RegisterAppButtons() {
    UnregisterAppButtons();
    if (!theApp.m_useAppButtons) return;
    GXOpenInput();
    m_hotkeyState = 1;
    if (!theApp.m_appButtonsBg) return;
    m_hotkeyState = 2;
    for (int n = 0; n <= m_appKeyCount; ++n) {
        UINT key = kAppKeyFirst + n;
        int slot = SlotAppButton1 + n;
        if (slot >= theApp.m_buttonActions.GetSize() || theApp.m_buttonActions[slot] == ActionDefault) continue;
        if (!ShellKeyExists(key)) continue;
        ReleaseShellHold(key);
        RegisterHotKey(m_hWnd, int(key), MOD_WIN, key);
        RegisterHotKey(m_hWnd, int(key), MOD_WIN | MOD_KEYUP, key);
    }
}

void CMainFrame::UnregisterAppButtons() {
    if (m_hotkeyState != 0) GXCloseInput();
    if (m_hotkeyState == 2) {
        for (int n = 0; n <= m_appKeyCount; ++n) {
            UINT key = kAppKeyFirst + n;
            if (!ShellKeyExists(key)) continue;
            ReleaseShellHold(key);
            if (m_hWnd) UnregisterHotKey(m_hWnd, int(key));
        }
    }
    m_hotkeyState = 0;
}

void ButtonPenState::GrabAppKeysFor(HWND window) {
    m_hotkeyState = 2;
    for (int n = 0; window && n <= m_appKeyCount; ++n) {
        UINT key = kAppKeyFirst + n;
        ReleaseShellHold(key);
        RegisterHotKey(window, int(key), MOD_WIN, key);
        RegisterHotKey(window, int(key), MOD_WIN | MOD_KEYUP, key);
    }
}

// ---- mapping ------------------------------------------------------------------------------------

BYTE CMainFrame::MapKeyToAction(UINT key) const {
    const CByteArray& actions = theApp.m_buttonActions;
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
        return theApp.m_useAppButtons ? actions[key - 0xB8] : BYTE(ActionDefault);
    BYTE action = ActionDefault;
    if (key == VK_F1) action = ActionMainMenu;
    else if (key == VK_F2) action = ActionPlaybackMenu;
    else if (key == VK_F6) action = ActionVolumeUp;
    else if (key == VK_F7) action = ActionVolumeDown;
    for (int i = 0; i < theApp.m_userButtonCodes.GetSize(); ++i) {
        if (theApp.m_userButtonCodes[i] == key) {
            action = theApp.m_userButtonActions[i];
            break;
        }
    }
    // The soft keys keep the shell's own menus while the screen shows the menu bar.
    if (((key == VK_F1 && action == ActionMainMenu) || (key == VK_F2 && action == ActionPlaybackMenu)) &&
        ShellHasSoftKeyMenus() && !(m_screenFlags & SKIN_HIDE_MENU))
        action = ActionDefault;
    return action;
}

// ---- routing ---------------------------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (HoldMessage(pMsg)) return TRUE;
    if (RouteKeyMessage(pMsg)) return TRUE;
    return CSkinFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::RouteKeyMessage(MSG* pMsg) {
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    UINT message = pMsg->message;
    UINT key = UINT(pMsg->wParam) & 0xFF;
    BOOL inFront = ::GetForegroundWindow() == m_hWnd;
    if (message == WM_HOTKEY) {
        key = HIWORD(pMsg->lParam) & 0xFF;
        if (MapKeyToAction(key) == ActionDefault || !inFront) {
            m_pressedKeys[key] = 0;
            return TRUE;
        }
        message = (LOWORD(pMsg->lParam) & MOD_KEYUP) ? WM_KEYUP : WM_KEYDOWN;
    }
    if ((message != WM_KEYDOWN && message != WM_KEYUP) || key == VK_F24) return FALSE;

    BOOL ours = inFront && MapKeyToAction(key) != ActionDefault;
    // Hands a key message to the default processing with the application keys released.
    auto passOn = [this](UINT msg, UINT k) {
        ::DefWindowProc(m_hWnd, msg, k, msg == WM_KEYUP ? LPARAM(0xC0000001u) : 1);
    };
    if (message == WM_KEYDOWN) {
        if (!ours) {
            if (IsHeldBackKey(key)) {
                m_keyBuffer.Add(key);
            } else if (key == VK_F1 || key == VK_F2) {
                m_pressedKeys[key] = 1;
            } else {
                UnregisterAppButtons();
                for (int i = 0; i < m_keyBuffer.GetSize(); ++i) passOn(WM_KEYDOWN, m_keyBuffer[i]);
                passOn(WM_KEYDOWN, key);
                m_pressedKeys[key] = 1;
                RegisterAppButtons();
            }
            return TRUE;
        }
        if (!m_pressedKeys[key]) {  // a repeat of a key already down is swallowed
            m_keyBuffer.RemoveAll();
            OnKeyDown(key, 1, 0);
            m_pressedKeys[key] = 1;
        }
        return TRUE;
    }
    // Key up.
    if (!ours) {
        if (m_pressedKeys[key]) {
            m_pressedKeys[key] = 0;
            if (key == VK_F1 || key == VK_F2) {
                // The shell's soft keys lie in the bottom corners of the screen.
                TapAt(key == VK_F1 ? 1 : 65535, 65535);
            } else {
                UnregisterAppButtons();
                passOn(WM_KEYUP, key);
                RegisterAppButtons();
            }
        } else if (m_keyBuffer.GetSize()) {
            UnregisterAppButtons();
            for (int i = 0; i < m_keyBuffer.GetSize(); ++i) passOn(WM_KEYDOWN, m_keyBuffer[i]);
            for (int i = m_keyBuffer.GetSize() - 1; i >= 0; --i) passOn(WM_KEYUP, m_keyBuffer[i]);
            m_keyBuffer.RemoveAll();
            RegisterAppButtons();
        }
        return TRUE;
    }
    // A key up that the player never saw going down is swallowed.
    if (m_pressedKeys[key]) {
        OnKeyUp(key, 1, 0);
        m_pressedKeys[key] = 0;
    }
    return TRUE;
}

// ---- key down, key up, long press --------------------------------------------------------------

void CMainFrame::OnKeyDown(UINT key, UINT, UINT) {
    if (IsIgnoredKey(key)) return;
    BYTE action = MapKeyToAction(key);
    BOOL once = IsSingleShotAction(action);
    if (m_displayState > 2 && key >= kAppKeyFirst && key <= kAppKeyFirst + UINT(m_appKeyCount) &&
        ::GetForegroundWindow() != m_hWnd)
        SetForegroundWindow();
    if (m_displayState > 3 || (m_displayState == 3 && once)) return;
    if (((m_displayState == 2 && once) || m_displayState == 1) && action != ActionScreenToggle) SetDisplayPower(0);
    if (action == ActionNothing || action == ActionDefault) return;

    BOOL alreadyDown = m_keyDown && m_heldKey == key;
    KillTimer(TimerKeyLongPress);
    KillTimer(TimerAutoRepeat);
    m_longPressTimer = m_repeatTimer = -1;
    EnterBusy();
    switch (action) {
    case ActionPreampDown:
    case ActionVolumeDown: SendMessage(WM_COMMAND, ID_VOLUME_DOWN); break;
    case ActionPreampUp:
    case ActionVolumeUp: SendMessage(WM_COMMAND, ID_VOLUME_UP); break;
    case ActionSelectionUp: SendMessage(WM_COMMAND, ID_SELECT_PREVIOUS); break;
    case ActionSelectionDown: SendMessage(WM_COMMAND, ID_SELECT_NEXT); break;
    case ActionRewind:
    case ActionFastForward:
        if (!alreadyDown) {
            m_repeatCommand = action == ActionRewind ? ID_REWIND : ID_FAST_FORWARD;
            SendMessage(WM_COMMAND, m_repeatCommand);
            m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
        }
        break;
    default: break;
    }
    if (!alreadyDown && action != ActionRewind && action != ActionFastForward) {
        m_longPressDone = 0;
        m_longPressTimer = (int)SetTimer(TimerKeyLongPress, 1000, nullptr);
    }
    m_heldKey = key;
    m_keyDown = 1;
    LeaveBusy(FALSE);
}

void CMainFrame::OnKeyUp(UINT key, UINT, UINT) {
    if (IsIgnoredKey(key)) return;
    BYTE action = MapKeyToAction(key);
    BOOL once = IsSingleShotAction(action);
    // Whatever follows, this key's press is over.
    m_keyDown = 0;
    KillTimer(TimerKeyLongPress);
    m_longPressTimer = -1;

    // Ending the lock.
    if (m_displayState > 2) {
        UINT toggleKey = theApp.GetScreenToggleKey();
        if (toggleKey == 0) {
            if (theApp.m_lockKey == 0 || theApp.m_lockKey == key) {
                SetDisplayPower(0);
                m_displayState = 0;
                RestartScreenTimer();
                return;
            }
            SetDisplayPower(1);
        } else if (m_displayState == 5) {
            if (theApp.m_lockKey == key) {
                SetDisplayPower(0);
                m_displayState = 0;
                RestartScreenTimer();
            } else {
                SetDisplayPower(1);
            }
            return;
        } else if (action != ActionScreenToggle) {
            SetDisplayPower(1);
        } else {
            SetDisplayPower(0);
            KillScreenTimer();
            if (theApp.m_lockKey == 0) {
                m_displayState = 0;
                RestartScreenTimer();
            } else {
                m_displayState = 5;
                if (theApp.m_pWaitDlg) theApp.m_pWaitDlg->ShowLockMessage();
                m_screenTimer = (int)SetTimer(TimerScreenOff, 5000, nullptr);
            }
            return;
        }
    }
    if (m_displayState > 3 || (m_displayState == 3 && (once || action == ActionScreenToggle))) return;

    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
    if (m_longPressDone) action = ActionNothing;
    EnterBusy();
    ExecuteButtonAction(action, FALSE);
    // Keys act with the display off: the busy section leaves the display state alone.
    LeaveBusy(FALSE);
    if (action == ActionScreenToggle) return;
    if (m_displayState == 2 || m_displayState == 3) {
        SetDisplayPower(1);
        if (m_displayState == 2) RestartScreenTimer();
    } else if (m_displayState < 2) {
        RestartScreenTimer();
    }
}

void CMainFrame::OnLongPress(UINT key) {
    KillTimer(TimerKeyLongPress);
    KillTimer(TimerAutoRepeat);
    m_longPressTimer = m_repeatTimer = -1;
    BYTE action = MapKeyToAction(key);
    BOOL swapped = theApp.m_switchSkipButton && m_skipMode == SkipLists;
    BOOL locked = m_displayState > 2;
    // Runs a command now and again every period ms while the key stays down.
    auto repeat = [this](UINT command, UINT period) {
        m_repeatCommand = command;
        SendMessage(WM_COMMAND, command);
        m_repeatTimer = (int)SetTimer(TimerAutoRepeat, period, nullptr);
    };
    // Previous (-1) or next (1) track's hold: spool through a playing file, else change lists.
    auto spoolOrList = [&](int direction) {
        if (m_playback.IsPlaying() && !m_playback.IsStream())
            repeat(direction < 0 ? ID_REWIND : ID_FAST_FORWARD, 500);
        else
            SendMessage(WM_COMMAND, direction < 0 ? ID_PREVIOUS_LIST : ID_NEXT_LIST);
    };
    EnterBusy();
    switch (action) {
    case ActionPreviousTrack:
        if (swapped) SendMessage(WM_COMMAND, ID_PREVIOUS_TRACK);
        else spoolOrList(-1);
        break;
    case ActionNextTrack:
        if (swapped) SendMessage(WM_COMMAND, ID_NEXT_TRACK);
        else spoolOrList(1);
        break;
    case ActionPreviousList:
        if (swapped) spoolOrList(-1);
        else SendMessage(WM_COMMAND, ID_PREVIOUS_TRACK);
        break;
    case ActionNextList:
        if (swapped) spoolOrList(1);
        else SendMessage(WM_COMMAND, ID_NEXT_TRACK);
        break;
    case ActionRepeatMode: SendMessage(WM_COMMAND, ID_REPEAT_MODE_ALT); break;
    case ActionShuffleMode: SendMessage(WM_COMMAND, ID_SHUFFLE_MODE_ALT); break;
    case ActionEffectsPreset: SendMessage(WM_COMMAND, locked ? ID_NEXT_PRESET : ID_CHOOSE_PRESET); break;
    case ActionAddBookmark: CreateAutoBookmark(); break;
    case ActionPreampDown:
    case ActionVolumeDown: repeat(ID_VOLUME_DOWN, 50); break;
    case ActionPreampUp:
    case ActionVolumeUp: repeat(ID_VOLUME_UP, 50); break;
    case ActionRewind: repeat(ID_REWIND, 500); break;
    case ActionFastForward: repeat(ID_FAST_FORWARD, 500); break;
    case ActionSelectionUp: repeat(ID_SELECT_PREVIOUS, 200); break;
    case ActionSelectionDown: repeat(ID_SELECT_NEXT, 200); break;
    case ActionPrevScreen:
    case ActionNextScreen: SendMessage(WM_COMMAND, ID_CHOOSE_SCREEN); break;
    case ActionAutoBookmark: SendMessage(WM_COMMAND, ID_ADD_BOOKMARK); break;
    default: ExecuteButtonAction(action, FALSE); break;
    }
    m_longPressDone = 1;
    LeaveBusy(FALSE);
}

// ---- the actions -------------------------------------------------------------------------------------

void CMainFrame::ExecuteButtonAction(BYTE action, BOOL repeat) {
    BOOL swapped = theApp.m_switchSkipButton && m_skipMode == SkipLists;
    UINT command = 0;
    switch (action) {
    case ActionStop: command = ID_STOP; break;
    case ActionPlayPause: command = ID_PLAY_PAUSE; break;
    case ActionPreviousTrack: command = swapped ? ID_PREVIOUS_LIST : ID_PREVIOUS_TRACK; break;
    case ActionNextTrack: command = swapped ? ID_NEXT_LIST : ID_NEXT_TRACK; break;
    case ActionPlayFavoritesShuffled: command = ID_SHUFFLE_PLAY; break;
    case ActionPlayAllFavorites: command = ID_SORTED_PLAY; break;
    case ActionRepeatMode: command = ID_REPEAT_MODE; break;
    case ActionScreenToggle: SetDisplayPower(-1); break;
    case ActionSwitchSkip: command = ID_TOGGLE_SKIP_MODE; break;
    case ActionPreviousList: command = swapped ? ID_PREVIOUS_TRACK : ID_PREVIOUS_LIST; break;
    case ActionNextList: command = swapped ? ID_NEXT_TRACK : ID_NEXT_LIST; break;
    case ActionChangerMode: command = ID_CHANGER_MODE; break;
    case ActionShuffleMode: command = ID_SHUFFLE_MODE; break;
    case ActionOpenDialog: command = CPlayerMenus::OpenButtonCommand(); break;
    case ActionEffectsPreset: command = m_displayState > 2 ? ID_NEXT_PRESET : ID_EFFECT_PRESET; break;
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
    case ActionVolumeUpQuick: {
        BOOL up = action == ActionVolumeUpQuick;
        BOOL preamp = theApp.m_swapVolSliders;
        CColorSlider& slider = preamp ? PreampSlider() : VolumeSlider();
        int step = preamp ? 8 : 64, top = preamp ? 63 : 255;
        int pos = slider.GetPos();
        int next = up ? (pos / step + 1) * step : (pos - 1) / step * step;
        if (pos <= 0 && !up) next = 0;
        next = next < 0 ? 0 : next > top ? top : next;
        slider.SetPos(next);
        if (preamp) {
            UpdatePreampLabel();
            OnPreampChanged();
        } else {
            UpdateVolumeLabel();
            OnVolumeChanged();
        }
        break;
    }
    case ActionRotateRight: command = ID_ROTATE_RIGHT; break;
    case ActionRotateLeft: command = ID_ROTATE_LEFT; break;
    case ActionSkinSelection: command = ID_CHOOSE_SKIN; break;
    case ActionSwitchSkin: command = ID_LOAD_SKIN_BUTTON; break;
    case ActionExit: command = ID_EXIT; break;
    case ActionBackground:
        if (::GetForegroundWindow() != m_hWnd) command = ID_SHOW_PLAYER;
        else command = ID_MINIMIZE;
        break;
    case ActionDeleteFile: command = ID_DELETE_FILE; break;
    case ActionPowerOff: command = ID_POWER_OFF; break;
    case ActionMainMenu:
    case ActionPlaybackMenu: {
        BOOL main = action == ActionMainMenu;
        if (ShellHasSoftKeyMenus() && !(m_screenFlags & SKIN_HIDE_MENU)) {
            TapAt(main ? 1 : 65535, 65535);
            break;
        }
        m_gestureStart = CPoint(-1, -1);
        HMENU menu = main ? m_menus.MainMenu() : m_menus.ControlMenu();
        if (!menu) break;
        int y = m_screenHeight - m_menuBarHeight;
        if (main)
            TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, 0, y, m_hWnd, nullptr);
        else
            TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, m_screenWidth, y, m_hWnd, nullptr);
        break;
    }
    case ActionAutoBookmark: CreateAutoBookmark(); break;
    default: break;  // 0, 8, and 24/25, which act on key down only
    }
    if (command) SendMessage(WM_COMMAND, command);
}

// ---- foreground and background ---------------------------------------------------------------------

LRESULT CMainFrame::CaptureHardwareKeys(WPARAM foreground, LPARAM) {
    if (foreground) {
        if (m_displayState < 3) {
            RegisterAppButtons();
            RestartScreenTimer();
        } else {
            SetDisplayPower(1);
        }
        EnterFullScreen(FALSE);
        return 0;
    }
    if (m_displayState < 3) {
        if (theApp.m_useAppButtons && !theApp.m_appButtonsBg) UnregisterAppButtons();
        // The display state follows the display: a dark display comes on.
        if (m_displayState != 0) SetDisplayPower(0);
        m_displayState = 0;
        KillScreenTimer();
    } else {
        KillScreenTimer();
        // The lock window takes the keys while another program is in front.
        if (theApp.m_pWaitDlg) GrabAppKeysFor(theApp.m_pWaitDlg->GetSafeHwnd());
        m_screenTimer = (int)SetTimer(TimerScreenOff, 10000, nullptr);
    }
    if (m_onTopMode != ScreenOnTop) LeaveFullScreen();
    return 0;
}
