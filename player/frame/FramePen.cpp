// FramePen.cpp: the frame's side of the pen (swipes and the frame's menus;
// the controls get the pen through the host's dispatch), switching the
// display on and off, the display states the screen-off timer and the lock
// move through, and the lock itself.
//
// m_displayState: 0 on; 1 and 2 off (2: keys act with the display off);
// 3 and 4 locked (4: no key acts); 5 the lock message shows and only the
// lock key ends the lock.
#include <cstdlib>

#include "ButtonAction.h"
#include "controls/WinMenu.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/SystemInfo.h"
#include "PlayerMessages.h"
#include "user/WinInput.h"
#include "user/WinShell.h"
#include "VellPlayerApp.h"

// ---- display power --------------------------------------------------------------------------

void CMainFrame::SetDisplayPower(int mode) {
    if (mode == -1) mode = m_displayState == 0 ? 1 : 0;
    VIDEO_POWER_MANAGEMENT power{sizeof(VIDEO_POWER_MANAGEMENT), 1, ULONG(mode == 0 ? VideoPowerOn : VideoPowerOff)};
    HDC dc = ::GetDC(nullptr);
    ExtEscape(dc, SETPOWERMANAGEMENT, sizeof power, reinterpret_cast<LPCSTR>(&power), 0, nullptr);
    ::ReleaseDC(nullptr, dc);
    if (mode == 0) {
        if (m_displayState < 3) {
            m_displayState = 0;
            RestartScreenTimer();
        }
        return;
    }
    // A stroke begun before the display went off is no gesture after it.
    m_gestureStart = CPoint(-1, -1);
    m_displayState = theApp.m_screenOffType;
    if (m_displayState > 2) {
        PostMessage(WM_COMMAND, ID_LOCK);
        if (m_screenTimer <= 0) m_screenTimer = (int)SetTimer(TimerScreenOff, 3000, nullptr);
    }
}

void CMainFrame::OnScreenOffTimer() {
    if (m_waitWindow && m_displayState > 2) {
        // While the lock lasts the display goes off again every 4 seconds.
        SetDisplayPower(1);
        if (m_displayState < 3) m_displayState = 3;
        m_waitWindow->ShowLockMessage();
        m_waitWindow->BringToFront();
        KillScreenTimer();
        m_screenTimer = (int)SetTimer(TimerScreenOff, 4000, nullptr);
        return;
    }
    KillScreenTimer();
    SYSTEM_POWER_STATUS_EX power{};
    GetSystemPowerStatusEx(&power, TRUE);
    // On mains power, while charging, or behind another program the display stays on.
    if (power.ACLineStatus != AC_LINE_ONLINE && !(power.BatteryFlag & BATTERY_FLAG_CHARGING) &&
        ::GetForegroundWindow() == m_hWnd)
        SetDisplayPower(1);
}

// ---- the lock ---------------------------------------------------------------------------------

void CMainFrame::OnLock() {
    if (m_waitWindow) {
        m_waitWindow->BringToFront();
        return;
    }
    if (m_displayState < 3) return;
    m_keys.OpenCapture();
    {
        CDlgWait lock(this, nullptr);
        lock.AddJob(WaitJobLock);
        lock.DoModal();
    }
    m_keys.Register();
    if (m_wakeTimer > 0) {
        KillTimer(UINT_PTR(m_wakeTimer));
        m_wakeTimer = -1;
    }
    SetDisplayPower(0);
    UpdateControlStates();
    RestartScreenTimer();
    EnterFullScreen(FALSE);
}

// ---- the pen ----------------------------------------------------------------------------------

void CMainFrame::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_screenTimer > 0) RestartScreenTimer();
    CSkinFrameWnd::OnLButtonDown(nFlags, point);
}

void CMainFrame::OnMouseMove(UINT nFlags, CPoint point) {
    CSkinFrameWnd::OnMouseMove(nFlags, point);
    if (m_screenTimer > 0) RestartScreenTimer();
}

void CMainFrame::OnLButtonUp(UINT nFlags, CPoint point) {
    // A swipe is measured from this stroke's own pen down on the frame: a pen
    // up whose pen down the frame did not get (it woke the device, or went
    // to a window that has gone) measures nothing from an older one.
    const CPoint start = m_gestureStart;
    m_gestureStart = CPoint(-1, -1);
    if (DispatchPenUp(nFlags, point)) return;
    if (start.x == -1 && start.y == -1) return;
    int dx = point.x - start.x, dy = point.y - start.y;
    int threshold = (m_dpi / 96) * 21;
    if (std::abs(dx) <= threshold && std::abs(dy) <= threshold) return;
    int slot;
    if (std::abs(dy) < std::abs(dx))
        slot = dx < 1 ? SlotSlideLeft : SlotSlideRight;
    else  // ties count as vertical
        slot = dy > 0 ? SlotSlideDown : SlotSlideUp;
    if (slot >= theApp.m_buttonActions.GetSize()) return;
    EnterBusy();
    m_keys.RunAction(theApp.m_buttonActions[slot], TRUE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnLButtonDblClk(UINT nFlags, CPoint point) { CSkinFrameWnd::OnLButtonDblClk(nFlags, point); }

// ---- the frame's menus ------------------------------------------------------------------------

void CMainFrame::ShowFrameMenu(const POINT& point) {
    EnterBusy();
    m_gestureStart = CPoint(-1, -1);
    if (HMENU menu = m_menus.MainMenu()) {
        POINT screen = point;
        ClientToScreen(&screen);
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, m_hWnd, nullptr);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnMenuButton() {
    // The Menu button's slot among the skin's buttons.
    int slot = 0;
    while (slot < SKIN_BUTTON_COUNT && CString(g_skinButtonSlots[slot].key) != u"Menu") ++slot;
    CRect rect;
    if (slot < SKIN_BUTTON_COUNT) m_buttons[slot].GetRect(&rect);
    CPoint point;
    if (!rect.IsRectEmpty()) {
        point = rect.CenterPoint();
    } else {
        CRect bar;
        if (m_commandBar.m_hWnd) m_commandBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        point = CPoint(bar.left, bar.bottom);
    }
    if (!(m_screenFlags & SKIN_HIDE_TITLE) && m_onTopMode != ScreenFull) point.y += m_menuBarHeight;
    ShowFrameMenu(point);
}

void CMainFrame::OnTrayNotify() {
    EnterBusy();
    if (HMENU menu = m_menus.TrayMenu())
        TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, m_screenWidth, m_screenHeight - m_menuBarHeight,
                         m_hWnd, nullptr);
    LeaveBusy(TRUE);
    KillScreenTimer();
}

LRESULT CMainFrame::OnTrayMessage(WPARAM, LPARAM lParam) {
    if (lParam == WM_LBUTTONUP) OnTrayNotify();
    return 0;
}

void CMainFrame::OnToggleOnTop() {
    if (m_onTopMode == ScreenFull) return;
    m_onTopMode = m_onTopMode == ScreenFloating ? ScreenOnTop : ScreenFloating;
    SetWindowPos(m_onTopMode == ScreenOnTop ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    m_menus.Rebuild();
}
