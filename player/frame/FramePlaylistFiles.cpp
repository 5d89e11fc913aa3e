// FramePlaylistFiles.cpp: the frame's side of the list files (reading,
// writing and where the list lives are the playlist's, playlist/): the
// question before a change replaces the recent list, Save and Save as, and
// the message for a list that could not be written.
#include "skincontrols/DlgMessage.h"
#include "DlgSelectFiles.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/ProgramFolderView.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/PathParts.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

void CMainFrame::ShowFileError(const CString& path, DWORD error, UINT diskFullText) {
    // A list of the program folder is written to the user's copy: that is the file to name.
    const CString file(vell::UserCopyPath(path.Str()).c_str());
    CString message;
    message.Format(Translate(error == ERROR_DISK_FULL ? diskFullText : IDS_FILE_ERROR), (LPCTSTR)file);
    ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
}

LRESULT CMainFrame::OnPlaylistSaveFailed(WPARAM, LPARAM) {
    // The saver keeps what it could not write and tries again: one message a spell.
    for (const CPlaylistSaver::Failure& failure : m_playlist.Saver().TakeFailures())
        ShowFileError(failure.path, failure.error, IDS_LIST_KEPT_ERROR);
    return 0;
}

// The save chooser's name for a list (".vpl" appended); FALSE when none was chosen.
static BOOL ChoosePlaylistName(CWnd* parent, const CString& start, CString& name, CString* folder) {
    CDlgSelectFiles chooser(start, parent);
    chooser.m_saveMode = TRUE;
    if (chooser.DoModal() != IDOK) return FALSE;
    name = chooser.m_folder + u"/" + chooser.m_fileName;
    if (!EndsWithNoCase(name, u".vpl")) name += u".vpl";
    if (folder) *folder = chooser.m_folder;
    return TRUE;
}

BOOL CMainFrame::AskBeforeReplacingRecentList() {
    // Only No goes on without saving: Cancel, a question ended unanswered (the
    // player asked to end) or one that could not show keep the recent list.
    switch (ShowMessageById(IDS_OVERWRITE_PLAYLIST_QUERY, IDS_OVERWRITE_PLAYLIST_TITLE, MessageQuestion, this)) {
    case IDNO: return TRUE;
    case IDYES: {
        CString name;
        if (!ChoosePlaylistName(this, theApp.GetProfileString(u"MRU", u"PlaylistPath", u""), name, nullptr)) return FALSE;
        if (!CopyFile(m_playlist.DefaultPlaylistPath(), name, FALSE)) {
            // The changes are still only in the recent playlist: keep them.
            CString message;
            message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)name);
            ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
            return FALSE;
        }
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)name);
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL CMainFrame::WritePlaylist(const CString& path) {
    DWORD error = 0;
    if (m_playlist.WritePlaylist(path, &error)) return TRUE;
    ShowFileError(path, error, IDS_DISK_FULL_ERROR);
    return FALSE;
}

// ---- Save and Save as -----------------------------------------------------------------------

void CMainFrame::OnSavePlaylist() {
    EnterBusy();
    const CString name = m_playlist.SaveName();
    if (name.IsEmpty()) {
        OnSavePlaylistAs();
    } else if (WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        BeginModal();
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        EndModal();
        m_playlist.KeepSavedName(name);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnSavePlaylistAs() {
    BeginModal();
    CString start = m_playlist.SaveAsStart();
    if (start.IsEmpty()) start = theApp.GetProfileString(u"MRU", u"PlaylistPath", u"");
    CString name, folder;
    if (ChoosePlaylistName(this, start, name, &folder) && WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        theApp.WriteProfileString(u"MRU", u"PlaylistPath", folder);
        m_playlist.KeepSavedName(name);
    }
    EndModal();
}
