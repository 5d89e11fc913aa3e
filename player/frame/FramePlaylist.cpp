// FramePlaylist.cpp: the playlist: the entry arrays (m_playlist.m_entryPaths,
// m_playlist.m_entryLabels), the labels made from file names or tags, and the list
// view's rows, whose data word is the entry's index; the commands that
// select, move, remove, delete, clear, shuffle and relabel entries.
//
// The rows are the playing order: every change of the rows or their order
// discards the shuffled play order. The monitor thread reads rows and
// arrays at a track end, so they change under the list's lock; no message box
// is shown while it is held.
#include <vector>

#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/SystemInfo.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "TagRecord.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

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

// ---- listing ---------------------------------------------------------------------------------

void CMainFrame::ListEntries(int sorted, int first, int last, BOOL toNextList) {
    if (sorted == 1) {
        ListEntriesSorted(theApp.m_defaultSorting, first, last, toNextList);
        return;
    }
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    const CStringArray& paths = toNextList ? m_playlist.m_nextPaths : m_playlist.m_entryPaths;
    if (last < 0 || last > paths.GetSize()) last = paths.GetSize();
    if (first < 0) first = 0;
    if (toNextList) {
        for (int i = first; i < last; ++i) m_playlist.m_nextOrder.Add(DWORD(i));
        return;
    }
    CDWordArray entries;
    for (int i = first; i < last; ++i) entries.Add(DWORD(i));
    CSoundEngine* tagEngine = nullptr;
    m_playlist.AddRows(entries, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    m_playlist.RefreshRows();
    CPlaylist::ReleaseListingMemory(last - first);
}

void CMainFrame::ListEntriesShuffled(int first, int last) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (last < 0 || last > m_playlist.m_entryPaths.GetSize()) last = m_playlist.m_entryPaths.GetSize();
    if (first < 0) first = 0;
    std::vector<DWORD> pool;
    for (int i = first; i < last; ++i) pool.push_back(DWORD(i));
    CDWordArray drawn;
    srand(m_playlist.m_randomSeed);
    while (!pool.empty()) {
        // The drawn index leaves the pool by the last one taking its place.
        size_t k = size_t(rand()) % pool.size();
        drawn.Add(pool[k]);
        pool[k] = pool.back();
        pool.pop_back();
    }
    m_playlist.m_randomSeed = DWORD(rand());
    CSoundEngine* tagEngine = nullptr;
    m_playlist.AddRows(drawn, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    m_playlist.RefreshRows();
    CPlaylist::ReleaseListingMemory(last - first);
}

void CMainFrame::UpdateListNameLabel() {
    CString name = m_playlist.m_listPath.IsEmpty() ? m_playlist.m_recentPlaylistName : m_playlist.m_listPath;
    if (name.IsEmpty() || name == u"*") {
        name = Translate(IDS_PLAYLIST);
    } else if (CListFileReader::IsStationUrl(name)) {
        name = StreamDisplayName(name, CString());  // its host and path
    } else {
        if (theApp.ClassifyPath(name, ClassifyByName) == PathPlaylist) name = name.Left(name.GetLength() - 4);
        name = name.Mid(name.ReverseFind(u'/') + 1);
        if (m_playlist.m_currentFavorite != kNoFavorite) name = u"[" + name + u"]";
    }
    if (m_playlist.m_listPath.IsEmpty() && !m_playlist.m_recentPlaylistName.IsEmpty()) name += u" *";
    name.Replace(u"&", u"&&");
    Label(LabelPlaylistName).SetText(name, TRUE);
    if ((m_playback.IsPlaying() ? m_playlist.m_currentEntry : m_playlist.SelectedRow()) < 0) {
        Label(LabelTrackPath).SetText(name, TRUE);
        Label(LabelTrackAlbum).SetText(name, TRUE);
    }
}

// ---- selecting -------------------------------------------------------------------------------

void CMainFrame::SelectPreviousEntry() {
    EnterBusy();
    int count = m_playlist.RowCount();
    if (count > 0) {
        int row = m_playlist.SelectedRow();
        m_playlist.SelectRow(row <= 0 ? count - 1 : row - 1);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::SelectNextEntry() {
    EnterBusy();
    int count = m_playlist.RowCount();
    if (count > 0) {
        int row = m_playlist.SelectedRow();
        m_playlist.SelectRow(row < 0 || row >= count - 1 ? 0 : row + 1);
    }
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

// ---- moving ------------------------------------------------------------------------------------

void CMainFrame::MoveEntry(int command) {
    EnterBusy();
    int row = m_playlist.SelectedRow(), last = m_playlist.RowCount() - 1;
    BOOL up = command == ID_MOVE_TO_TOP || command == ID_MOVE_UP;
    if (row >= 0 && (up ? row > 0 : row < last) && ConfirmSaveModified()) {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        int& current = m_playlist.m_currentEntry;
        switch (command) {
        case ID_MOVE_TO_TOP:
            m_playlist.MoveRow(row, 0, TRUE);
            if (current == row) current = 0;
            else if (current >= 0 && current < row) ++current;
            break;
        case ID_MOVE_UP:
            m_playlist.MoveRow(row, row - 1, TRUE);
            if (current == row) --current;
            else if (current == row - 1) ++current;
            break;
        case ID_MOVE_DOWN:
            m_playlist.MoveRow(row, row + 1, TRUE);
            if (current == row) ++current;
            else if (current == row + 1) --current;
            break;
        default:
            m_playlist.MoveRow(row, last, FALSE);
            if (current == row) current = last;
            else if (current > row) --current;
            break;
        }
        m_playlist.m_playOrder.RemoveAll();
        lock.Unlock();
        SaveRecentPlaylist();
        UpdateControlStates();
        StartTrackInfoThread(FALSE);  // the row after the current one may be another now
    }
    LeaveBusy(TRUE);
}

void CMainFrame::MoveEntryToTop() { MoveEntry(ID_MOVE_TO_TOP); }
void CMainFrame::MoveEntryUp() { MoveEntry(ID_MOVE_UP); }
void CMainFrame::MoveEntryDown() { MoveEntry(ID_MOVE_DOWN); }
void CMainFrame::MoveEntryToBottom() { MoveEntry(ID_MOVE_TO_BOTTOM); }

// ---- removing -----------------------------------------------------------------------------------

void CMainFrame::RemoveEntry() {
    EnterBusy();
    if (m_playlist.SelectedRow() >= 0 && ConfirmSaveModified()) RemoveSelectedRow(FALSE);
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
            CloseCurrentList();
            RemoveSelectedRow(TRUE);
        }
    }
    EndModal();
}

void CMainFrame::RemoveSelectedRow(BOOL deleteFile) {
    BOOL removedCurrent = FALSE;
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        int row = m_playlist.SelectedRow();
        int count = m_playlist.RowCount();
        if (row < 0 || row >= count) return;
        CString path = m_playlist.EntryPathOfRow(row);
        // The playing entry counts as removed; play goes on from its row.
        if (m_playback.IsPlaying() && row == m_playlist.m_currentEntry) {
            StopPlayback(TRUE);
            m_playlist.m_currentEntry = row == count - 1 ? row - 1 : row;
            removedCurrent = TRUE;
        } else if (m_playback.IsPlaying() && m_playlist.m_currentEntry > row) {
            --m_playlist.m_currentEntry;
        }
        // A failed delete is not reported: the entry leaves the list all the same.
        if (deleteFile) DeleteFile(path);
        m_playlist.m_playOrder.RemoveAll();
        m_playlist.RemoveRowAndEntry(row);
        int select = removedCurrent ? m_playlist.m_currentEntry : (row < count - 1 ? row : count - 2);
        m_playlist.SelectRow(select);
    }
    SaveRecentPlaylist();
    if (removedCurrent && m_playlist.m_currentEntry != -1) {
        UpdateListNameLabel();
        OnPlayPause();
        return;
    }
    UpdateControlStates();
    // The monitor tells a track that has gone by the current file: it stays while a track plays.
    if (!m_playback.IsPlaying()) m_playback.ForgetCurrentFile();
    ShowSelectedEntry();
}

void CMainFrame::ClearList() {
    EnterBusy();
    StopPlayback(TRUE);
    m_playlist.m_listReplaced = 1;
    m_playlist.m_prevPlaylistName = m_playlist.m_listPath.Right(4).CompareNoCase(u".vpl") == 0 ? m_playlist.m_listPath : m_playlist.m_recentPlaylistName;
    CloseCurrentList();
    m_playlist.m_recentPlaylistName.Empty();
    m_playlist.ClearPlaylist();
    ShowSelectedEntry();
    UpdateControlStates();
    LeaveBusy(TRUE);
}

// ---- shuffling and relabelling ------------------------------------------------------------------

void CMainFrame::ShufflePlaylist() {
    EnterBusy();
    StopTrackInfoThread();
    if (ConfirmSaveModified()) {
        {
            CSingleLock lock(&m_playlist.ListLock(), TRUE);
            int selected = m_playlist.EntryOfRow(m_playlist.SelectedRow());
            int playing = m_playback.IsPlaying() ? m_playlist.EntryOfRow(m_playlist.m_currentEntry) : -1;
            m_playlist.ResetRows();
            ListEntriesShuffled(0, m_playlist.m_entryPaths.GetSize());
            // The playing entry keeps being the current one wherever it went.
            if (playing >= 0) m_playlist.m_currentEntry = m_playlist.RowOfEntry(playing);
            m_playlist.SelectRow(m_playlist.RowOfEntry(selected));
            m_playlist.m_playOrder.RemoveAll();
        }
        SaveRecentPlaylist();
    }
    StartTrackInfoThread(FALSE);
    LeaveBusy(TRUE);
}

BOOL CMainFrame::RelabelEntries(UINT command) {
    static const BYTE kStyles[] = {255, 0, 1, 2, 10, 11, 12};
    if (command < ID_RELABEL_FIRST || command > ID_RELABEL_LAST) return FALSE;
    BYTE style = kStyles[command - ID_RELABEL_FIRST];
    EnterBusy();
    StopPlayback(TRUE);
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        std::vector<int> rowOfEntry(size_t(m_playlist.m_entryPaths.GetSize()), -1);
        for (int row = 0; row < m_playlist.RowCount(); ++row) {
            int entry = m_playlist.EntryOfRow(row);
            if (entry >= 0 && entry < m_playlist.m_entryPaths.GetSize()) rowOfEntry[size_t(entry)] = row;
        }
        CSoundEngine* tagEngine = nullptr;
        for (int entry = 0; entry < m_playlist.m_entryPaths.GetSize(); ++entry) {
            const CString& path = m_playlist.m_entryPaths[entry];
            if (theApp.ClassifyPath(path, ClassifyByName) != PathAudioFile) continue;
            CString label;
            if (style == 255)
                label = CListFileReader::BareFileName(path);
            else if (!CListFileReader::MakeTagLabel(path, style, &label, &tagEngine))
                continue;
            m_playlist.m_entryLabels.SetAtGrow(entry, label);
            int row = rowOfEntry[size_t(entry)];
            if (row >= 0) m_playlist.RelabelRow(row);
        }
        if (tagEngine) EngineDestroy(tagEngine);
        m_playlist.RefreshRows();
    }
    LeaveBusy(TRUE);
    return TRUE;
}

// ---- the list view's notifications ---------------------------------------------------------------

void CMainFrame::PrepareSelectedStart() {
    int row = m_playlist.SelectedRow();
    // The shuffled order stays while its next entry is the one chosen.
    if (!ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode) && GetNextTrackIndex(0, FALSE) != row) m_playlist.m_playOrder.RemoveAll();
    m_playlist.m_startPosition = 0;
    m_playlist.m_exactPosition = 0;
    void* position = nullptr;
    CString key = m_playlist.EntryPathOfRow(row);
    key.MakeLower();
    if (m_playlist.IsAudiobookList() && m_playlist.Favorites().Positions().Lookup(key, position)) m_playlist.m_startPosition = int(intptr_t(position));
}

void CMainFrame::OnSelChange() {
    TakeListBoxSelection();
    EnterBusy();
    m_playlist.m_entryChosen = 1;
    if (theApp.m_singleClickSkip == 1 && m_playlist.SelectedRow() >= 0) {
        OnDblClickList();
    } else {
        if (!m_playback.IsPlaying()) {
            {
                CSingleLock lock(&m_playlist.ListLock(), TRUE);
                PrepareSelectedStart();
            }
            ShowSelectedEntry();
        }
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::TakeListBoxSelection() {
    // Read under the list's lock: a change of the playlist's own (a track
    // end) is in the list box whole, and a tap since is the user's.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    m_playlist.TakeUserSelection(m_list.GetCurSel());
}

void CMainFrame::OnDblClickList() {
    TakeListBoxSelection();
    int row = m_playlist.SelectedRow();
    if (row < 0) return;
    EnterBusy();
    m_playlist.m_entryChosen = 1;
    StopTrackInfoThread();
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        PrepareSelectedStart();
        m_playlist.ForgetFailures();  // the user starts a new round
        PlayEntry(row);
    }
    if (!m_playback.IsPlaying()) ShowSelectedEntry();
    UpdateControlStates();
    StartTrackInfoThread(TRUE);
    LeaveBusy(TRUE);
}
