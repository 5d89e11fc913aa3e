// FrameButtons.cpp: the frame's side of the hardware keys (keys/HardwareKeys.h):
// the window's key messages handed to them, the keys taken and given back as
// the player comes to the front or goes behind, and what the keys ask of the
// window (IKeyHost): commands, timers, the display and its lock, the menus.
#include "controls/WinMenu.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

// ---- the window's key messages -------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // HoldMessage is asked before the keys, so a message it takes reaches neither m_keys nor the
    // base class. TRUE ends the handling here, and the message is not dispatched to its window.
    if (HoldMessage(pMsg)) return TRUE;
    if (m_keys.RouteMessage(pMsg)) return TRUE;
    return CSkinFrameWnd::PreTranslateMessage(pMsg);
}

// The repeat count and the flags are dropped, so a repeat from a held key that gets this far looks
// the same to m_keys as a first press.
void CMainFrame::OnKeyDown(UINT key, UINT, UINT) { m_keys.OnKeyDown(key); }
void CMainFrame::OnKeyUp(UINT key, UINT, UINT) { m_keys.OnKeyUp(key); }

// ---- foreground and background ---------------------------------------------------------------------

LRESULT CMainFrame::CaptureHardwareKeys(WPARAM foreground, LPARAM) {
    if (foreground) {
        // States from 3 up take their own path: the keys are not registered anew and the display
        // is switched through SetDisplayPower(1). Full screen is entered either way.
        if (m_displayState < 3) {
            m_keys.Register();
            RestartScreenTimer();
        } else {
            SetDisplayPower(1);
        }
        EnterFullScreen(FALSE);
        return 0;
    }
    if (m_displayState < 3) {
        // The keys are given back only when the player uses them and may not keep them in the
        // background; with m_appButtonsBg set they stay registered behind other programs.
        if (theApp.m_useAppButtons && !theApp.m_appButtonsBg) m_keys.Unregister();
        // The display state follows the display: a dark display comes on.
        if (m_displayState != 0) SetDisplayPower(0);
        m_displayState = 0;
        KillScreenTimer();
    } else {
        KillScreenTimer();
        // The lock window takes the keys while another program is in front.
        if (m_waitWindow) m_keys.GrabFor(m_waitWindow->GetSafeHwnd());
        // Ten seconds, under the same timer id that WaitForLockKey starts with five. The old timer
        // is killed first, and m_screenTimer then names the new one.
        m_screenTimer = (int)SetTimer(TimerScreenOff, 10000, nullptr);
    }
    if (m_onTopMode != ScreenOnTop) LeaveFullScreen();
    return 0;
}

// ---- what the keys ask ---------------------------------------------------------------------------------

HWND FrameObjectHosts::Keys::KeyWindow() const { return m_frame.m_hWnd; }
// Sent, not posted: the command has run to its end when this returns.
void FrameObjectHosts::Keys::RunCommand(UINT command) { m_frame.SendMessage(WM_COMMAND, command); }

// The command runs once at once and the timer starts after it. With a period of 200 the first tick
// is due 200 ms after that first run has ended, however long it took.
void FrameObjectHosts::Keys::StartRepeat(UINT command, UINT periodMs) {
    m_frame.m_repeatCommand = command;
    m_frame.SendMessage(WM_COMMAND, command);
    m_frame.m_repeatTimer = (int)m_frame.SetTimer(TimerAutoRepeat, periodMs, nullptr);
}

void FrameObjectHosts::Keys::StopRepeat() {
    m_frame.KillTimer(TimerAutoRepeat);
    m_frame.m_repeatTimer = -1;
}

// A window timer is periodic: it ticks each second until StopHoldTimer kills it.
void FrameObjectHosts::Keys::StartHoldTimer() { m_frame.m_longPressTimer = (int)m_frame.SetTimer(TimerKeyLongPress, 1000, nullptr); }

void FrameObjectHosts::Keys::StopHoldTimer() {
    m_frame.KillTimer(TimerKeyLongPress);
    m_frame.m_longPressTimer = -1;
}

void FrameObjectHosts::Keys::EnterBusy() { m_frame.EnterBusy(); }
void FrameObjectHosts::Keys::LeaveBusy(BOOL restartScreen) { m_frame.LeaveBusy(restartScreen); }
int FrameObjectHosts::Keys::DisplayState() const { return m_frame.m_displayState; }
void FrameObjectHosts::Keys::PowerDisplay(int mode) { m_frame.SetDisplayPower(mode); }

void FrameObjectHosts::Keys::EndLock() {
    // The state leaves the lock values before the timer restarts, so RestartScreenTimer already
    // finds 0 there.
    m_frame.m_displayState = 0;
    m_frame.RestartScreenTimer();
}

void FrameObjectHosts::Keys::WaitForLockKey() {
    m_frame.KillScreenTimer();
    // 5 lies in the range from 3 up, so CaptureHardwareKeys treats it like the other lock states.
    // The message is shown only if a wait window exists.
    m_frame.m_displayState = 5;
    if (m_frame.m_waitWindow) m_frame.m_waitWindow->ShowLockMessage();
    m_frame.m_screenTimer = (int)m_frame.SetTimer(TimerScreenOff, 5000, nullptr);
}

void FrameObjectHosts::Keys::RestartScreenOff() { m_frame.RestartScreenTimer(); }
BOOL FrameObjectHosts::Keys::ShowsMenuBar() const { return !(m_frame.m_screenFlags & SKIN_HIDE_MENU); }

void FrameObjectHosts::Keys::PopUpKeyMenu(BOOL main) {
    CMainFrame& f = m_frame;
    f.m_gestureStart = CPoint(-1, -1);
    HMENU menu = main ? f.m_menus.MainMenu() : f.m_menus.ControlMenu();
    if (!menu) return;
    // The menu's bottom edge sits on top of the menu bar: a height of 320 with a bar of 26 gives y
    // = 294. The main menu grows from the left edge, the control menu from the right. The chosen
    // item comes to the frame as WM_COMMAND.
    int y = f.m_screenHeight - f.m_menuBarHeight;
    if (main)
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, 0, y, f.m_hWnd, nullptr);
    else
        TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, f.m_screenWidth, y, f.m_hWnd, nullptr);
}

BOOL FrameObjectHosts::Keys::SkipsLists() const { return m_frame.m_skipMode == SkipLists; }
UINT FrameObjectHosts::Keys::OpenButtonCommand() const { return m_frame.m_menus.OpenButtonCommand(); }
void FrameObjectHosts::Keys::AddAutoBookmark() { m_frame.CreateAutoBookmark(); }

void FrameObjectHosts::Keys::StepLevelToMark(BOOL up) {
    // With the sliders swapped the step is taken on the preamp. It starts from where that slider
    // stands now, and the same flag tells LevelAtMark which scale to use.
    const BOOL preamp = theApp.m_swapVolSliders;
    const int position = (preamp ? m_frame.PreampSlider() : m_frame.VolumeSlider()).GetPos();
    m_frame.ShowLevel(CVolumeControl::LevelAtMark(position, up, preamp));
}

int FrameObjectHosts::Keys::AppKeyCount() const { return m_frame.m_appKeyCount; }
