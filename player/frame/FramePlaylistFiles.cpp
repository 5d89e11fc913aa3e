// FramePlaylistFiles.cpp: playlist files. Five readers (extended M3U, which
// is also the player's own .vpl, PLS, ASX, WPL and RSS feeds with audio
// enclosures) and the folder reader fill a pair of path and label arrays;
// one writer saves the list as UTF-8 extended M3U. Around them: where the
// current list lives (a named .vpl, the recently modified playlist.vpl, the
// all-favorites templist.vpl), the question before unsaved changes are
// overwritten, Save and Save as.
//
// Stored paths may use "\" or "/"; what the readers hand on uses the host's
// "/". Only audio files and stream addresses are taken from any list.
#include <vector>

#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "DlgSelectFiles.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/ProgramFolderView.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/IniMap.h"
#include "text/PathParts.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// ---- writing ------------------------------------------------------------------------------------

CString CMainFrame::PlaylistText() {
    CString text = u"#utf-8\n";
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    for (int row = 0; row < m_playlist.RowCount(); ++row) {
        int entry = m_playlist.EntryOfRow(row);
        if (entry < 0 || entry >= m_playlist.m_entryPaths.GetSize() || !CListFileReader::CheckStorableName(m_playlist.m_entryPaths[entry])) continue;
        CString label = entry < m_playlist.m_entryLabels.GetSize() ? m_playlist.m_entryLabels[entry] : CString();
        if (!label.IsEmpty()) {
            // A line break in a tag must not start a line of its own.
            label.Replace(u'\r', u' ');
            label.Replace(u'\n', u' ');
            text += u"#EXTINF:-1," + label + u"\n";
        }
        text += m_playlist.m_entryPaths[entry] + u"\n";
    }
    return text;
}

BOOL CMainFrame::WritePlaylist(const CString& path) {
    m_playlist.Saver().Drop(path);  // a queued text of the same file must not follow this one
    if (WriteTextFile(path, PlaylistText(), FALSE, 65001)) return TRUE;
    ShowFileError(path, GetLastError(), IDS_DISK_FULL_ERROR);
    return FALSE;
}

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

// ---- where the list lives -------------------------------------------------------------------

void CMainFrame::SaveRecentPlaylist() {
    // The files are written by the saver's thread: a burst of hand-overs
    // never queues behind the disk, and becomes one write.
    m_playlist.Saver().SetFailureNotice(m_hWnd, WM_PLAYER_LISTSAVEFAILED);
    if (m_playlist.m_listPath.IsEmpty() && !m_playlist.m_listReplaced) {
        m_playlist.Saver().Save(m_playlist.m_defaultPlaylistPath, PlaylistText());
        theApp.WriteProfileString(u"Restore", u"RecentPlaylistName", u"");
    }
    if (m_playlist.m_listPath == u"*") {
        m_playlist.Saver().Save(m_playlist.m_tempPlaylistPath, PlaylistText());
        theApp.WriteProfileString(u"Restore", u"RecentPlaylistName", u"*");
    }
    CString name = !m_playlist.m_recentPlaylistName.IsEmpty() ? m_playlist.m_recentPlaylistName
                   : !m_playlist.m_prevPlaylistName.IsEmpty() ? m_playlist.m_prevPlaylistName
                   : EndsWithNoCase(m_playlist.m_listPath, u".vpl") ? m_playlist.m_listPath
                                                         : CString();
    theApp.WriteProfileString(u"Restore", u"RecentPlaylistFileName", name);
}

void CMainFrame::CloseCurrentList() {
    if (m_playlist.m_changerMode) ToggleChangerMode(0);
    if (m_playlist.m_listPath.IsEmpty()) return;
    if (EndsWithNoCase(m_playlist.m_listPath, u".vpl"))
        m_playlist.m_recentPlaylistName = m_playlist.m_listPath;
    else
        m_playlist.m_recentPlaylistName.Empty();
    m_playlist.m_listPath.Empty();
    m_playlist.m_currentFavorite = 0xFFFF;
    UpdateListNameLabel();
}

BOOL CMainFrame::ConfirmSaveModified() {
    const BOOL replacesRecent =
        theApp.m_overwriteMode != OverwriteWithoutAsking && (!m_playlist.m_listPath.IsEmpty() || m_playlist.m_listReplaced);
    // The recent list asked about and copied is the one on disk; a hand-over
    // to the recent list itself (the usual case) does not wait for it.
    if (replacesRecent) m_playlist.Saver().Flush();
    if (replacesRecent && GetFileAttributes(m_playlist.m_defaultPlaylistPath) != INVALID_FILE_ATTRIBUTES) {
        switch (ShowMessageById(IDS_OVERWRITE_PLAYLIST_QUERY, IDS_OVERWRITE_PLAYLIST_TITLE, MessageQuestion, this)) {
        case IDCANCEL: return FALSE;
        case IDYES: {
            CString name;
            if (!ChoosePlaylistName(theApp.GetProfileString(u"MRU", u"PlaylistPath", u""), name, nullptr))
                return FALSE;
            if (!CopyFile(m_playlist.m_defaultPlaylistPath, name, FALSE)) {
                // The changes are still only in the recent playlist: keep them.
                CString message;
                message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)name);
                ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
                return FALSE;
            }
            CString message;
            message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)name);
            ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
            break;
        }
        default: break;
        }
    }
    CloseCurrentList();
    m_playlist.m_listReplaced = 0;
    return TRUE;
}

BOOL CMainFrame::ChoosePlaylistName(const CString& start, CString& name, CString* folder) {
    CDlgSelectFiles chooser(start, this);
    chooser.m_saveMode = TRUE;
    if (chooser.DoModal() != IDOK) return FALSE;
    name = chooser.m_folder + u"/" + chooser.m_fileName;
    if (!EndsWithNoCase(name, u".vpl")) name += u".vpl";
    if (folder) *folder = chooser.m_folder;
    return TRUE;
}

// ---- Save and Save as -----------------------------------------------------------------------

void CMainFrame::OnSavePlaylist() {
    EnterBusy();
    CString name = EndsWithNoCase(m_playlist.m_listPath, u".vpl") ? m_playlist.m_listPath : m_playlist.m_recentPlaylistName;
    if (name.IsEmpty() || name.CompareNoCase(m_playlist.m_defaultPlaylistPath) == 0) {
        OnSavePlaylistAs();
    } else if (WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        BeginModal();
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        EndModal();
        KeepSavedName(name);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnSavePlaylistAs() {
    BeginModal();
    CString start;
    if (!m_playlist.m_listPath.IsEmpty() && m_playlist.m_listPath != u"*" && EndsWithNoCase(m_playlist.m_listPath, u".vpl"))
        start = m_playlist.m_listPath;
    else if ((m_playlist.m_listPath.IsEmpty() || m_playlist.m_listPath == u"*") && !m_playlist.m_recentPlaylistName.IsEmpty())
        start = m_playlist.m_recentPlaylistName;
    else if ((m_playlist.m_listPath.IsEmpty() || m_playlist.m_listPath == u"*") && !m_playlist.m_prevPlaylistName.IsEmpty())
        start = m_playlist.m_prevPlaylistName;
    else
        start = theApp.GetProfileString(u"MRU", u"PlaylistPath", u"");
    CString name, folder;
    if (ChoosePlaylistName(start, name, &folder) && WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        theApp.WriteProfileString(u"MRU", u"PlaylistPath", folder);
        KeepSavedName(name);
    }
    EndModal();
}

void CMainFrame::KeepSavedName(const CString& name) {
    m_playlist.m_listPath = name;
    m_playlist.FindCurrentFavorite();
    UpdateListNameLabel();
    // The named file holds the list now: the recent list is neither written nor kept.
    m_playlist.Saver().Drop(m_playlist.m_defaultPlaylistPath);
    DeleteFile(m_playlist.m_defaultPlaylistPath);
}
