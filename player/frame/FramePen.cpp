// FramePen.cpp: pen input and gestures, display power, the lock and the
// frame's menu.
//
// For now the pen goes to the controls only (the host's dispatch); there are
// no gestures, no screen-off and no lock.
#include "frame/MainFrame.h"

void CMainFrame::SetDisplayPower(int) {}
void CMainFrame::OnLock() {}
void CMainFrame::ShowFrameMenu(const POINT&) {}
void CMainFrame::OnMenuButton() {}
void CMainFrame::OnTrayNotify() {}

LRESULT CMainFrame::OnTrayMessage(WPARAM, LPARAM lParam) {
    if (lParam == WM_LBUTTONUP) OnTrayNotify();
    return 0;
}

void CMainFrame::OnToggleOnTop() {}

void CMainFrame::OnScreenOffTimer() { KillScreenTimer(); }

void CMainFrame::OnLButtonDown(UINT nFlags, CPoint point) { CSkinFrameWnd::OnLButtonDown(nFlags, point); }
void CMainFrame::OnMouseMove(UINT nFlags, CPoint point) { CSkinFrameWnd::OnMouseMove(nFlags, point); }
void CMainFrame::OnLButtonUp(UINT nFlags, CPoint point) { CSkinFrameWnd::OnLButtonUp(nFlags, point); }
void CMainFrame::OnLButtonDblClk(UINT nFlags, CPoint point) { CSkinFrameWnd::OnLButtonDblClk(nFlags, point); }
