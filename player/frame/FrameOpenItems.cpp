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
    CDlgOpen dialog(IDS_OPEN, &m_dialogHosts.open, this);
    m_opener.OpenDialogClosed(dialog.DoModal() == IDOK ? &dialog : nullptr);
    EndModal();
}

void CMainFrame::OnAdd() {
    BeginModal();
    if (m_playlist.ConfirmChange()) {
        CDlgOpen dialog(IDS_ADD_TITLE, &m_dialogHosts.open, this);
        dialog.m_addMode = 1;
        if (dialog.DoModal() == IDOK) m_opener.AddChosen(dialog);
    }
    UpdateControlStates();
    EndModal();
}

// ---- what the opener and the start ask of the window ---------------------------------------------

void FrameObjectHosts::Start::PlayList() { m_frame.OnPlayPause(); }
void FrameObjectHosts::Start::ShowSelectedEntry() { m_frame.m_trackInfo.ShowSelectedEntry(); }
void FrameObjectHosts::Start::SetPositionDisplay(int display) { m_frame.m_trackInfo.SetPositionDisplay(display); }
void FrameObjectHosts::Start::ShowControlStates() { m_frame.UpdateControlStates(); }

void FrameObjectHosts::Start::ShowOpenProblem(const CString& text, BOOL error) {
    ShowMessageByCaptionId(text, IDS_ERROR_TITLE, error ? MessageError : MessageWarning, &m_frame);
}

BOOL FrameObjectHosts::Start::AskYesNo(UINT text, UINT title) {
    return ShowMessageById(text, title, MessageQuestion, &m_frame) == IDYES;
}

void FrameObjectHosts::Start::ReadFavoritesInWindow(BOOL build) {
    CDlgWait wait(&m_frame, nullptr);
    wait.AddJob(WaitJobReadFavorites);
    if (build) wait.AddJob(WaitJobBuildFavorites);
    wait.DoModal();
}

void FrameObjectHosts::Start::RunStartWizard() { m_frame.RunSetupWizard(); }
BOOL FrameObjectHosts::Start::ChooseFavoritesSource() { return m_frame.ChooseFavoritesSource(); }
void FrameObjectHosts::Start::RebuildFavorites() { m_frame.m_playlist.RebuildFavorites(); }
void FrameObjectHosts::Start::PlayFavoritesSorted(BOOL restore) { m_frame.OnSortedPlay(restore); }
void FrameObjectHosts::Start::GoToNextList() { m_frame.StepList(1); }
BOOL FrameObjectHosts::Start::AlarmPlays() const { return m_frame.m_alarm.AlarmPlays(); }

void FrameObjectHosts::Start::ShowWaitCursor(BOOL on) {
    if (on)
        m_frame.BeginWaitCursor();
    else
        m_frame.EndWaitCursor();
}
void FrameObjectHosts::Start::EmptyList() { m_frame.m_listCommands.Clear(); }

void FrameObjectHosts::Start::ShowSkin(const CString& name) {
    theApp.m_skinToLoad = name;
    m_frame.LoadSkinToShow();
    m_frame.ApplyScreen(1);
}

// The file chooser's files at path (MRU\OtherFilesPath when empty).
BOOL FrameObjectHosts::Start::ChooseFiles(const CString& path, CStringArray& files) {
    CString start = path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"OtherFilesPath", u"") : path;
    CDlgSelectFiles dialog(start, &m_frame);
    if (dialog.DoModal() != IDOK || dialog.m_folder.Left(7) == u"http://") return FALSE;
    if (path.IsEmpty()) theApp.WriteProfileString(u"MRU", u"OtherFilesPath", dialog.m_folder);
    files.Copy(*dialog.GetSelectedFiles());
    return TRUE;
}

