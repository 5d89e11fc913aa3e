// FrameButtons.cpp: the device's hardware buttons and their actions.
//
// For now the frame takes no buttons from the system: keys reach the
// controls as ordinary key messages.
#include "frame/MainFrame.h"

void CMainFrame::RegisterAppButtons() {}
void CMainFrame::UnregisterAppButtons() {}

void CMainFrame::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CSkinFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags); }
void CMainFrame::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { CSkinFrameWnd::OnKeyUp(nChar, nRepCnt, nFlags); }

void CMainFrame::OnLongPress(UINT) { KillTimer(TimerKeyLongPress); }

LRESULT CMainFrame::CaptureHardwareKeys(WPARAM, LPARAM) { return 0; }

BOOL CMainFrame::RouteKeyMessage(MSG*) { return FALSE; }

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (RouteKeyMessage(pMsg)) return TRUE;
    return CSkinFrameWnd::PreTranslateMessage(pMsg);
}
