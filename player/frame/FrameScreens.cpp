// FrameScreens.cpp: the skin's screens on the frame: loading the skin, laying
// a screen out, full screen, and the bracket around modal dialogs.
//
// For now the frame shows the screen it started with; screen and skin
// switching, rotation and full screen change nothing.
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "VellPlayerApp.h"

BYTE CMainFrame::LoadSkinToShow() {
    // The skin sets the application's screen back to 1 when it has no such screen.
    LoadSkin(theApp.m_skinToLoad);
    return BYTE(theApp.m_skinScreen);
}

void CMainFrame::ApplyScreen(BYTE screen) {
    {
        // The layout runs under the player's mutex and then the cover lock.
        CSingleLock player(&g_playerMutex, TRUE);
        CSingleLock cover(&g_coverLock, TRUE);
        m_skin.BuildScreenLayout(screen);
    }
    Invalidate(FALSE);
}

void CMainFrame::EnterFullScreen(BOOL) {}
void CMainFrame::LeaveFullScreen() {}
void CMainFrame::CreateSkinFont(BOOL) {}
void CMainFrame::BeginModal() { EnterBusy(); }
void CMainFrame::EndModal() { LeaveBusy(TRUE); }
BOOL CMainFrame::HasFullScreenFlags() const { return FALSE; }
void CMainFrame::ApplyPendingScreenChange() { m_screenChangePending = 0; }
void CMainFrame::ShowAlarmScreen() {}
void CMainFrame::OnNextScreen() {}
void CMainFrame::OnPrevScreen() {}
void CMainFrame::OnChooseScreen() {}
void CMainFrame::OnChooseSkin() {}
void CMainFrame::OnLoadSkinButton() {}
void CMainFrame::OnRotateLeft() {}
void CMainFrame::OnRotateRight() {}
void CMainFrame::OnMinimize() { ShowWindow(SW_MINIMIZE); }
void CMainFrame::OnShowPlayer() {}
void CMainFrame::OnSkinChanged() {}

LRESULT CMainFrame::OnSkinChangedMessage(WPARAM, LPARAM) {
    OnSkinChanged();
    return 0;
}

LRESULT CMainFrame::OnFreeSkinImages(WPARAM, LPARAM) {
    theApp.FreeSkinImages(TRUE);
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) { CSkinFrameWnd::OnSize(nType, cx, cy); }

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CSkinFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}
