// FrameButtons.cpp: the frame's side of the hardware keys (keys/HardwareKeys.h):
// the window's key messages handed to them, the keys taken and given back as
// the player comes to the front or goes behind, and what the keys ask of the
// window (IKeyHost): commands, timers, the display and its lock, the menus.
#include "controls/WinMenu.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

// ---- the window's key messages -------------------------------------------------------------------

void CMainFrame::RegisterAppButtons() { m_keys.Register(); }
void CMainFrame::UnregisterAppButtons() { m_keys.Unregister(); }

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (HoldMessage(pMsg)) return TRUE;
    if (m_keys.RouteMessage(pMsg)) return TRUE;
    return CSkinFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnKeyDown(UINT key, UINT, UINT) { m_keys.OnKeyDown(key); }
void CMainFrame::OnKeyUp(UINT key, UINT, UINT) { m_keys.OnKeyUp(key); }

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
        if (theApp.m_pWaitDlg) m_keys.GrabFor(theApp.m_pWaitDlg->GetSafeHwnd());
        m_screenTimer = (int)SetTimer(TimerScreenOff, 10000, nullptr);
    }
    if (m_onTopMode != ScreenOnTop) LeaveFullScreen();
    return 0;
}

// ---- what the keys ask ---------------------------------------------------------------------------------

HWND CMainFrame::KeyWindow() const { return m_hWnd; }
void CMainFrame::RunCommand(UINT command) { SendMessage(WM_COMMAND, command); }

void CMainFrame::StartRepeat(UINT command, UINT periodMs) {
    m_repeatCommand = command;
    SendMessage(WM_COMMAND, command);
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, periodMs, nullptr);
}

void CMainFrame::StopRepeat() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
}

void CMainFrame::StartHoldTimer() { m_longPressTimer = (int)SetTimer(TimerKeyLongPress, 1000, nullptr); }

void CMainFrame::StopHoldTimer() {
    KillTimer(TimerKeyLongPress);
    m_longPressTimer = -1;
}

void CMainFrame::EndLock() {
    m_displayState = 0;
    RestartScreenTimer();
}

void CMainFrame::WaitForLockKey() {
    KillScreenTimer();
    m_displayState = 5;
    if (theApp.m_pWaitDlg) theApp.m_pWaitDlg->ShowLockMessage();
    m_screenTimer = (int)SetTimer(TimerScreenOff, 5000, nullptr);
}

void CMainFrame::RestartScreenOff() { RestartScreenTimer(); }
BOOL CMainFrame::ShowsMenuBar() const { return !(m_screenFlags & SKIN_HIDE_MENU); }

void CMainFrame::PopUpKeyMenu(BOOL main) {
    m_gestureStart = CPoint(-1, -1);
    HMENU menu = main ? m_menus.MainMenu() : m_menus.ControlMenu();
    if (!menu) return;
    int y = m_screenHeight - m_menuBarHeight;
    if (main)
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, 0, y, m_hWnd, nullptr);
    else
        TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, m_screenWidth, y, m_hWnd, nullptr);
}

BOOL CMainFrame::SkipsLists() const { return m_skipMode == SkipLists; }
UINT CMainFrame::OpenButtonCommand() const { return CPlayerMenus::OpenButtonCommand(); }
void CMainFrame::AddAutoBookmark() { CreateAutoBookmark(); }

void CMainFrame::StepLevelToMark(BOOL up) {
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
}

int CMainFrame::AppKeyCount() const { return m_appKeyCount; }
