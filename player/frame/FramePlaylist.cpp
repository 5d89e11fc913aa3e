// FramePlaylist.cpp: the frame's side of the playlist (the list itself is
// m_playlist's, playlist/Playlist.h): the list box follows the playlist's
// rows and hands it the user's taps, the window follows what else changed
// (IPlaylistListener), and the commands of the list (select, move, remove,
// delete, clear, shuffle, relabel, sort) ask what needs asking and call the
// playlist's verbs.
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The sort kind of a sort command.
int SortKindOfCommand(UINT command) {
    switch (command) {
    case ID_SORT_ALBUM_TRACK_NO_ASC: return 7;
    case ID_SORT_ALBUM_TRACK_NO_DESC: return 8;
    case ID_SORT_PATH_DESC: return 2;
    case ID_SORT_PATH_ASC: return 1;
    case ID_SORT_ENTRY_ASC: return 3;
    case ID_SORT_ENTRY_DESC: return 4;
    case ID_SORT_DATE_ASC: return 5;
    case ID_SORT_DATE_DESC: return 6;
    case ID_SORT_ALBUM_TITLE_ASC: return 9;
    case ID_SORT_ALBUM_TITLE_DESC: return 10;
    case ID_SORT_TITLE_DESC: return 12;
    case ID_SORT_TITLE_ASC: return 11;
    case ID_SORT_ARTIST_TITLE_ASC: return 13;
    case ID_SORT_ARTIST_TITLE_DESC: return 14;
    default: return -1;
    }
}

// The wait job of a job of the playlist.
WaitJob WaitJobOf(PlaylistJob job) {
    switch (job) {
    case JobReadList: return WaitJobReadList;
    case JobBuildFavorites: return WaitJobBuildFavorites;
    case JobFileOrder: return WaitJobFileOrder;
    case JobListOrder: return WaitJobListOrder;
    case JobFavoritesOrder: return WaitJobFavoritesOrder;
    case JobAddFavoritesSorted: return WaitJobAddFavoritesSorted;
    case JobAddFavoritesShuffled: return WaitJobAddFavoritesShuffled;
    case JobSort: return WaitJobSort;
    }
    return WaitJobReadList;
}

}  // namespace

// ---- the list box follows the rows ------------------------------------------------------------

void CMainFrame::OnRowsReset() { m_list.ResetContent(); }

void CMainFrame::OnRowsAdded(int first) {
    for (int row = first, count = m_playlist.RowCount(); row < count; ++row)
        m_list.AddString(m_playlist.TextOfRow(row), DWORD(m_playlist.EntryOfRow(row)), FALSE);
}

void CMainFrame::OnRowMoved(int from, int to) {
    m_list.DeleteString(from, FALSE);
    m_list.InsertString(to, m_playlist.TextOfRow(to), DWORD(m_playlist.EntryOfRow(to)), FALSE);
}

void CMainFrame::OnRowRemoved(int row) {
    m_list.DeleteString(row, FALSE);
    for (int r = 0, count = m_list.GetCount(); r < count; ++r) m_list.SetItemData(r, DWORD(m_playlist.EntryOfRow(r)));
}

void CMainFrame::OnRowRelabelled(int row) {
    m_list.SetString(row, m_playlist.TextOfRow(row), DWORD(m_playlist.EntryOfRow(row)), FALSE);
}

void CMainFrame::OnSelectionChanged(int row, BOOL keepVisible) { m_list.SetCurSel(row, keepVisible, TRUE); }

void CMainFrame::TakeListBoxSelection() {
    // Read under the list's lock: a change of the playlist's own (a track
    // end) is in the list box whole, and a tap since is the user's.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    m_playlist.TakeUserSelection(m_list.GetCurSel());
}

// ---- the window follows the playlist ---------------------------------------------------------------

void CMainFrame::OnPlaylistChanged(PlaylistChange change) {
    switch (change) {
    case ChangeListName: UpdateListNameLabel(); break;
    case ChangeModes: UpdateModeLabels(); break;
    case ChangeState: UpdateControlStates(); break;
    case ChangeShownEntry: m_trackInfo.ShowSelectedEntry(); break;
    case ChangeNextTrack: m_trackInfo.StartTrackInfoThread(FALSE); break;
    case ChangeLength: m_trackInfo.UpdateLengthDisplay(); break;
    case ChangeNewTrack: m_trackInfo.UpdateTrackInfo(m_playback.CurrentFile(), FALSE); break;
    case ChangeEntryStarted:
        if (theApp.m_logActive && !theApp.m_logFilename.IsEmpty() && !theApp.m_logContents.IsEmpty()) WriteLogRecord();
        break;
    case ChangeRoundEnded:
        if (theApp.m_logActive && theApp.m_logDelStop) DeleteLogFile();
        break;
    case ChangeSleepTrackEnded: SwitchDeviceOff(); break;
    case ChangeDrawingOrder: Label(LabelTrackTitle).SetText(Translate(IDS_WAIT_SHUFFLE_ORDER), TRUE); break;
    }
}

void CMainFrame::OnPositionShown(int positionMs) { m_trackInfo.UpdatePositionDisplay(DWORD(positionMs)); }

void CMainFrame::OnTrackDisplayReleased() { m_trackInfo.StopTrackInfoThread(); }

void CMainFrame::OnPlaybackStopping() {
    m_trackInfo.StopTrackInfoThread();
    if (m_playback.IsStream()) m_trackInfo.ShowStoppedStream();
}

void CMainFrame::OnEngineNeeded() {
    InitSoundSystem();
    if (m_playback.HasEngine()) m_playback.SetVolume(m_relativeVolume);
}

BOOL CMainFrame::RunLongWork(const PlaylistWork& work, int* result) {
    // A window of its own shows only on the UI thread, and while no other does.
    if (work.windowOnly && (theApp.m_pWaitDlg || GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()))
        return FALSE;
    CDlgWait wait(this, work.overFrame ? this : nullptr);
    for (PlaylistJob job : work.jobs) wait.AddJob(WaitJobOf(job));
    wait.SetJobPath(work.path);
    wait.SetSortJob(work.sortKind, work.sortCount);
    wait.DoModal();
    *result = wait.GetJobResult();
    return TRUE;
}

void CMainFrame::OnPlayAgain() { OnPlayPause(); }

// ---- the window follows the track display ---------------------------------------------------------

void CMainFrame::ShowListName() { UpdateListNameLabel(); }

void CMainFrame::OnTrackShowing() {
    if (m_refreshTimer == -1) return;
    KillTimer(TimerStatus);
    m_refreshTimer = -1;
}

void CMainFrame::OnTrackShown() { m_refreshTimer = (int)SetTimer(TimerStatus, 2000, nullptr); }

void CMainFrame::OnRestorePointWritten(int positionMs) { m_lastSavedPos = positionMs; }

LRESULT CMainFrame::OnRefreshTrack(WPARAM, LPARAM) {
    m_trackInfo.RefreshTrackDisplay();
    return 0;
}

LRESULT CMainFrame::OnStreamTitle(WPARAM, LPARAM) {
    m_trackInfo.OnStreamTitle();
    return 0;
}

// ---- the list's name ----------------------------------------------------------------------------

void CMainFrame::UpdateListNameLabel() {
    const CString& listPath = m_playlist.ListPath();
    const CString& recent = m_playlist.RecentPlaylistName();
    CString name = listPath.IsEmpty() ? recent : listPath;
    if (name.IsEmpty() || name == u"*") {
        name = Translate(IDS_PLAYLIST);
    } else if (CListFileReader::IsStationUrl(name)) {
        name = CTrackInfoDisplay::StreamDisplayName(name, CString());  // its host and path
    } else {
        if (theApp.ClassifyPath(name, ClassifyByName) == PathPlaylist) name = name.Left(name.GetLength() - 4);
        name = name.Mid(name.ReverseFind(u'/') + 1);
        if (m_playlist.CurrentFavorite() != kNoFavorite) name = u"[" + name + u"]";
    }
    if (listPath.IsEmpty() && !recent.IsEmpty()) name += u" *";
    name.Replace(u"&", u"&&");
    Label(LabelPlaylistName).SetText(name, TRUE);
    if ((m_playback.IsPlaying() ? m_playlist.CurrentEntry() : m_playlist.SelectedRow()) < 0) {
        Label(LabelTrackPath).SetText(name, TRUE);
        Label(LabelTrackAlbum).SetText(name, TRUE);
    }
}

// ---- the commands of the list ---------------------------------------------------------------

void CMainFrame::SelectPreviousEntry() {
    EnterBusy();
    m_playlist.SelectPreviousRow();
    LeaveBusy(TRUE);
}

void CMainFrame::SelectNextEntry() {
    EnterBusy();
    m_playlist.SelectNextRow();
    LeaveBusy(TRUE);
}

void CMainFrame::RepeatCommand(UINT command) {
    SendMessage(WM_COMMAND, command);
    m_repeatCommand = command;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
}

void CMainFrame::SelectPreviousRepeating() { RepeatCommand(ID_SELECT_PREVIOUS); }
void CMainFrame::SelectNextRepeating() { RepeatCommand(ID_SELECT_NEXT); }
void CMainFrame::MoveUpRepeating() { RepeatCommand(ID_MOVE_UP); }
void CMainFrame::MoveDownRepeating() { RepeatCommand(ID_MOVE_DOWN); }

void CMainFrame::StopCommandRepeat() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
}

void CMainFrame::MoveEntry(CPlaylist::RowMove move) {
    EnterBusy();
    if (m_playlist.CanMoveSelected(move) && m_playlist.ConfirmChange()) m_playlist.MoveSelected(move);
    LeaveBusy(TRUE);
}

void CMainFrame::MoveEntryToTop() { MoveEntry(CPlaylist::MoveToTop); }
void CMainFrame::MoveEntryUp() { MoveEntry(CPlaylist::MoveUp); }
void CMainFrame::MoveEntryDown() { MoveEntry(CPlaylist::MoveDown); }
void CMainFrame::MoveEntryToBottom() { MoveEntry(CPlaylist::MoveToBottom); }

void CMainFrame::RemoveEntry() {
    EnterBusy();
    if (m_playlist.SelectedRow() >= 0 && m_playlist.ConfirmChange()) m_playlist.RemoveSelected(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::DeleteEntryFile() {
    BeginModal();
    int row = m_playlist.SelectedRow();
    if (row >= 0) {
        CString path = m_playlist.EntryPathOfRow(row);
        CString question;
        question.Format(Translate(IDS_DELETE_FILE_QUERY), (LPCTSTR)path.Mid(path.ReverseFind(u'/') + 1));
        if (ShowMessage(question, Translate(IDS_DELETE_FILE_TITLE), MessageQuestion, this) == IDYES) {
            m_playlist.CloseCurrentList();
            m_playlist.RemoveSelected(TRUE);
        }
    }
    EndModal();
}

void CMainFrame::ClearList() {
    EnterBusy();
    m_playlist.Clear();
    LeaveBusy(TRUE);
}

void CMainFrame::ShufflePlaylist() {
    EnterBusy();
    m_trackInfo.StopTrackInfoThread();
    if (m_playlist.ConfirmChange()) m_playlist.ShuffleRows();
    m_trackInfo.StartTrackInfoThread(FALSE);
    LeaveBusy(TRUE);
}

BOOL CMainFrame::RelabelEntries(UINT command) {
    static const BYTE kStyles[] = {255, 0, 1, 2, 10, 11, 12};
    if (command < ID_RELABEL_FIRST || command > ID_RELABEL_LAST) return FALSE;
    EnterBusy();
    m_playlist.Relabel(kStyles[command - ID_RELABEL_FIRST]);
    LeaveBusy(TRUE);
    return TRUE;
}

BOOL CMainFrame::SortPlaylist(UINT command) {
    int kind = SortKindOfCommand(command);
    if (kind < 0) return FALSE;
    EnterBusy();
    m_trackInfo.StopTrackInfoThread();
    if (m_playlist.ConfirmChange()) {
        BeginWaitCursor();
        m_playlist.Sort(kind);
        EndWaitCursor();
    }
    LeaveBusy(TRUE);
    return TRUE;
}

// ---- the list box's notifications ---------------------------------------------------------------

void CMainFrame::OnSelChange() {
    TakeListBoxSelection();
    EnterBusy();
    m_playlist.ChooseEntry();
    if (theApp.m_singleClickSkip == 1 && m_playlist.SelectedRow() >= 0) {
        OnDblClickList();
    } else {
        if (!m_playback.IsPlaying()) {
            m_playlist.PrepareSelectedStart();
            m_trackInfo.ShowSelectedEntry();
        }
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnDblClickList() {
    TakeListBoxSelection();
    if (m_playlist.SelectedRow() < 0) return;
    EnterBusy();
    m_playlist.ChooseEntry();
    m_trackInfo.StopTrackInfoThread();
    m_playlist.PlayChosenRow();
    if (!m_playback.IsPlaying()) m_trackInfo.ShowSelectedEntry();
    UpdateControlStates();
    m_trackInfo.StartTrackInfoThread(TRUE);
    LeaveBusy(TRUE);
}
