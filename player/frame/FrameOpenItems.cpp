// FrameOpenItems.cpp: the frame's side of opening things and of the start:
// the Open and Add dialogs, and what the item opener and the start ask of
// the window (IStartHost: boxes, questions, the wait window, the wizard, the
// file chooser, the skin). What opens where is m_opener's
// (startup/ItemOpener.h); the start's steps are m_start's (startup/StartRestore.h).
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgOpen.h"
#include "DlgSelectFiles.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "VellPlayerApp.h"

// ---- the Open and Add dialogs -----------------------------------------------------------------------

void CMainFrame::OnOpen() {
    BeginModal();
    m_opener.OpenDialogShowing();
    CDlgOpen dialog(IDS_OPEN, &m_openHost, this);
    m_opener.OpenDialogClosed(dialog.DoModal() == IDOK ? &dialog : nullptr);
    EndModal();
}

void CMainFrame::OnAdd() {
    BeginModal();
    if (m_playlist.ConfirmChange()) {
        CDlgOpen dialog(IDS_ADD_TITLE, &m_openHost, this);
        dialog.m_addMode = 1;
        if (dialog.DoModal() == IDOK) m_opener.AddChosen(dialog);
    }
    UpdateControlStates();
    EndModal();
}

// ---- what the opener and the start ask of the window ---------------------------------------------

void CMainFrame::SetPositionDisplay(int display) { m_trackInfo.SetPositionDisplay(display); }

void CMainFrame::ShowOpenProblem(const CString& text, BOOL error) {
    ShowMessageByCaptionId(text, IDS_ERROR_TITLE, error ? MessageError : MessageWarning, this);
}

BOOL CMainFrame::AskYesNo(UINT text, UINT title) {
    return ShowMessageById(text, title, MessageQuestion, this) == IDYES;
}

void CMainFrame::ReadFavoritesInWindow(BOOL build) {
    CDlgWait wait(this, nullptr);
    wait.AddJob(WaitJobReadFavorites);
    if (build) wait.AddJob(WaitJobBuildFavorites);
    wait.DoModal();
}

void CMainFrame::RunStartWizard() { RunSetupWizard(); }
BOOL CMainFrame::ChooseFavoritesSource() { return theApp.ChooseFavoritesSource(this); }
void CMainFrame::RebuildFavorites() { RebuildFavoritesStructure(); }
void CMainFrame::PlayFavoritesSorted(BOOL restore) { OnSortedPlay(restore); }
void CMainFrame::GoToNextList() { OnNextList(); }
void CMainFrame::EmptyList() { ClearList(); }

void CMainFrame::ShowSkin(const CString& name) {
    theApp.m_skinToLoad = name;
    LoadSkinToShow();
    ApplyScreen(1);
}

// The file chooser's files at path (MRU\OtherFilesPath when empty).
BOOL CMainFrame::ChooseFiles(const CString& path, CStringArray& files) {
    CString start = path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"OtherFilesPath", u"") : path;
    CDlgSelectFiles dialog(start, this);
    if (dialog.DoModal() != IDOK || dialog.m_folder.Left(7) == u"http://") return FALSE;
    if (path.IsEmpty()) theApp.WriteProfileString(u"MRU", u"OtherFilesPath", dialog.m_folder);
    files.Copy(*dialog.GetSelectedFiles());
    return TRUE;
}

