// FramePlaylist.cpp: the frame's side of the playlist (the list itself is
// m_playlist's, playlist/Playlist.h): the list box follows the playlist's
// rows and hands it the user's taps, the window follows what else changed
// (IPlaylistListener), and the commands of the list (select, move, remove,
// delete, clear, shuffle, relabel, sort, a tap) go to m_listCommands
// (playlist/ListCommands.h), whose questions the frame answers.
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "skindialogs/DlgSelectList.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The sort kind of a sort command.
int SortKindOfCommand(UINT command) {
    // An ascending order has an odd number and its descending twin the next even one, 1 to 14 in
    // all. These numbers go on to m_listCommands.Sort, so a new order has to use the number
    // expected there. A command that sorts nothing gives -1, by which SortPlaylist knows it is not
    // its own.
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
    // Only a value outside the listed jobs comes here. A new PlaylistJob needs its own case above,
    // or the wait window would run it as the reading of a list.
    return WaitJobReadList;
}

}  // namespace

// ---- the list box follows the rows ------------------------------------------------------------

void CMainFrame::OnRowsReset() { m_list.ResetContent(); }

// The playlist must already hold the new rows and the list box exactly the rows before first,
// since AddString appends. With first equal to the row count nothing is added.
void CMainFrame::OnRowsAdded(int first) {
    for (int row = first, count = m_playlist.RowCount(); row < count; ++row)
        m_list.AddString(m_playlist.TextOfRow(row), DWORD(m_playlist.EntryOfRow(row)), FALSE);
}

// Called after the playlist has moved its row: text and entry are read at the new place. As the
// old row is deleted first, to counts in the list without it. From 2 to 5, the rows 3 to 5 slide
// up to 2 to 4 and the row goes in at 5, behind them.
void CMainFrame::OnRowMoved(int from, int to) {
    m_list.DeleteString(from, FALSE);
    m_list.InsertString(to, m_playlist.TextOfRow(to), DWORD(m_playlist.EntryOfRow(to)), FALSE);
}

void CMainFrame::OnRowRemoved(int row) {
    m_list.DeleteString(row, FALSE);
    // The item data holds entry numbers, which a removal can shift, so all remaining rows take
    // theirs anew from the playlist.
    for (int r = 0, count = m_list.GetCount(); r < count; ++r) m_list.SetItemData(r, DWORD(m_playlist.EntryOfRow(r)));
}

void CMainFrame::OnRowRelabelled(int row) {
    m_list.SetString(row, m_playlist.TextOfRow(row), DWORD(m_playlist.EntryOfRow(row)), FALSE);
}

void CMainFrame::OnSelectionChanged(int row, BOOL keepVisible) { m_list.SetCurSel(row, keepVisible, TRUE); }

// ---- what the list's commands ask (playlist/ListCommands.h) ---------------------------------------

void FrameObjectHosts::ListCommands::EnterBusy() { m_frame.EnterBusy(); }
void FrameObjectHosts::ListCommands::LeaveBusy(BOOL restartScreen) { m_frame.LeaveBusy(restartScreen); }
int FrameObjectHosts::ListCommands::TappedRow() { return m_frame.m_list.GetCurSel(); }
void FrameObjectHosts::ListCommands::StopTrackDisplay() { m_frame.m_trackInfo.StopTrackInfoThread(); }
void FrameObjectHosts::ListCommands::StartTrackDisplay(BOOL suspended) { m_frame.m_trackInfo.StartTrackInfoThread(suspended); }
void FrameObjectHosts::ListCommands::ShowSelectedEntry() { m_frame.m_trackInfo.ShowSelectedEntry(); }
void FrameObjectHosts::ListCommands::ShowControlStates() { m_frame.UpdateControlStates(); }

void FrameObjectHosts::ListCommands::ShowWaitCursor(BOOL on) {
    if (on)
        m_frame.BeginWaitCursor();
    else
        m_frame.EndWaitCursor();
}

// Only Yes deletes: any other end of the question counts as a refusal. The modal bracket is the
// caller's, see DeleteEntryFile.
BOOL FrameObjectHosts::ListCommands::AskToDeleteFile(const CString& fileName) {
    CString question;
    question.Format(Translate(IDS_DELETE_FILE_QUERY), (LPCTSTR)fileName);
    return ShowMessage(question, Translate(IDS_DELETE_FILE_TITLE), MessageQuestion, &m_frame) == IDYES;
}

// Takes and returns the value of a choice, not its place in the list. Cancel gives -1, and so does
// OK with nothing selected, so the values offered must be 0 or more.
int FrameObjectHosts::ListCommands::ChooseFromList(UINT titleId, const std::vector<ListChoice>& choices, int selected) {
    CDlgSelectList dialog(titleId, &m_frame);
    for (const ListChoice& choice : choices) dialog.AddItemById(choice.textId, choice.value);
    dialog.m_selectedData = selected;
    m_frame.BeginModal();
    BOOL chosen = dialog.DoModal() == IDOK && dialog.m_selectedData >= 0;
    // Ends the bracket whether or not something was chosen, before the caller acts on the choice.
    m_frame.EndModal();
    return chosen ? int(dialog.m_selectedData) : -1;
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
    case ChangeEntryStarted: {
        // Told on the monitor thread too: the log's settings as the snapshot holds them.
        const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
        // A record needs all three: logging switched on, a file to write to and something chosen
        // to write.
        if (settings->m_logActive && !settings->m_logFilename.IsEmpty() && !settings->m_logContents.IsEmpty())
            WriteLogRecord();
        // The entry that plays is another (a skip, a track's end, a
        // hand-over, the changer): the Play button follows it.
        UpdateControlStates();
        break;
    }
    case ChangeRoundEnded: {
        const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
        // OnStop deletes the log under the same two settings but reads them from theApp; here they
        // come from the snapshot.
        if (settings->m_logActive && settings->m_logDelStop) DeleteLogFile();
        break;
    }
    case ChangeSleepTrackEnded: SwitchDeviceOff(); break;
    case ChangeDrawingOrder: Label(LabelTrackTitle).SetText(Translate(IDS_WAIT_SHUFFLE_ORDER), TRUE); break;
    }
}

void CMainFrame::OnPositionShown(int positionMs) { m_trackInfo.UpdatePositionDisplay(DWORD(positionMs)); }

void CMainFrame::OnTrackDisplayReleased() { m_trackInfo.StopTrackInfoThread(); }

void CMainFrame::OnPlaybackStopping() {
    // The display thread ends first, so that it cannot write over the text of the stopped stream.
    m_trackInfo.StopTrackInfoThread();
    if (m_playback.IsStream()) m_trackInfo.ShowStoppedStream();
}

void CMainFrame::OnEngineNeeded() {
    InitSoundSystem();
    // InitSoundSystem sets the volume only on an engine it has just made and returns early when
    // there is one, so the volume is set here for both cases. After a failed set-up there is no
    // engine to set.
    if (m_playback.HasEngine()) m_playback.SetVolume(m_volume.RelativeVolume());
}

// FALSE means that no window was shown and *result is untouched, so the caller still has the work
// to do. Work without windowOnly skips both checks.
BOOL CMainFrame::RunLongWork(const PlaylistWork& work, int* result) {
    // A window of its own shows only on the UI thread, and while no other does.
    if (work.windowOnly && (GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId() || m_waitWindow))
        return FALSE;
    CDlgWait wait(this, work.overFrame ? this : nullptr);
    for (PlaylistJob job : work.jobs) wait.AddJob(WaitJobOf(job));
    wait.SetJobPath(work.path);
    wait.SetSortJob(work.sortKind, work.sortCount);
    wait.DoModal();
    *result = wait.GetJobResult();
    // TRUE says only that the window ran; how the jobs went is in *result.
    return TRUE;
}

void CMainFrame::OnPlayAgain() { OnPlayPause(); }

// ---- the window follows the track display ---------------------------------------------------------

void FrameObjectHosts::TrackInfo::ShowListName() { m_frame.UpdateListNameLabel(); }

// The track display runs on the monitor and its worker too: the timer is the UI thread's.
void FrameObjectHosts::TrackInfo::OnTrackShowing() {
    if (m_frame.OnUiThread())
        m_frame.SetStatusTimer(FALSE);
    else
        m_frame.PostMessage(WM_PLAYER_STATUSTIMER, FALSE);
}

void FrameObjectHosts::TrackInfo::OnTrackShown() {
    if (m_frame.OnUiThread())
        m_frame.SetStatusTimer(TRUE);
    else
        m_frame.PostMessage(WM_PLAYER_STATUSTIMER, TRUE);
}

void CMainFrame::SetStatusTimer(BOOL on) {
    if (on) {
        // A second call while the timer runs replaces it under the same id: the 2000 ms start
        // again, and one KillTimer still ends it.
        m_refreshTimer = (int)SetTimer(TimerStatus, 2000, nullptr);
    } else if (m_refreshTimer != -1) {
        KillTimer(TimerStatus);
        m_refreshTimer = -1;
    }
}

// The receiving end of OnTrackShowing and OnTrackShown when they run off the UI thread; wParam
// carries on or off.
LRESULT CMainFrame::OnStatusTimerAsked(WPARAM on, LPARAM) {
    SetStatusTimer(BOOL(on));
    return 0;
}

BOOL CMainFrame::OnUiThread() const {
    // Without a window the answer is FALSE on every thread.
    return m_hWnd && GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId();
}

LRESULT CMainFrame::OnSendToday(WPARAM, LPARAM) {
    m_trackInfo.SendQueuedTodayTexts();
    return 0;
}
void FrameObjectHosts::TrackInfo::OnRestorePointWritten(int positionMs) { m_frame.m_lastSavedPos = positionMs; }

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
    const CString name = m_playlist.DisplayName(Translate(IDS_PLAYLIST));
    Label(LabelPlaylistName).SetText(name, TRUE);
    // The entry that counts is the playing one during playback, else the selected one. Below 0
    // there is none, and the path and album labels show the list's name too.
    if ((m_playback.IsPlaying() ? m_playlist.CurrentEntry() : m_playlist.SelectedRow()) < 0) {
        Label(LabelTrackPath).SetText(name, TRUE);
        Label(LabelTrackAlbum).SetText(name, TRUE);
    }
}

// ---- the commands of the list (playlist/ListCommands.h) ---------------------------------------

void CMainFrame::RepeatCommand(UINT command) {
    // SendMessage returns once the command has run, so the 500 ms to the first repeat count from
    // its end.
    SendMessage(WM_COMMAND, command);
    m_repeatCommand = command;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
}

// Leaves m_repeatCommand as it is, while EndTapOrHold clears it as well.
void CMainFrame::StopCommandRepeat() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
}

void CMainFrame::DeleteEntryFile() {
    // AskToDeleteFile shows its question without a bracket of its own, so the whole command runs
    // inside this one.
    BeginModal();
    m_listCommands.DeleteSelectedFile();
    EndModal();
}

BOOL CMainFrame::RelabelEntries(UINT command) {
    // Indexed by the distance from ID_RELABEL_FIRST, so the order must follow the command ids:
    // ID_RELABEL_FIRST + 4 gives style 10.
    static const BYTE kStyles[] = {255, 0, 1, 2, 10, 11, 12};
    if (command < ID_RELABEL_FIRST || command > ID_RELABEL_LAST) return FALSE;
    m_listCommands.Relabel(kStyles[command - ID_RELABEL_FIRST]);
    return TRUE;
}

BOOL CMainFrame::SortPlaylist(UINT command) {
    int kind = SortKindOfCommand(command);
    // FALSE tells the caller that the command is no sort command and nothing was done.
    if (kind < 0) return FALSE;
    m_listCommands.Sort(kind);
    return TRUE;
}

// ---- the list box's notifications ---------------------------------------------------------------

