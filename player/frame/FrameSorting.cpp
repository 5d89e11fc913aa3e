// FrameSorting.cpp: the sort commands of the playlist and the sorted
// listing of its entries (the orders themselves: playback/EntrySortOrder.h).
#include "EngineApi.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/EntrySortOrder.h"
#include "VellPlayerApp.h"

namespace {

// The sort kind of a sort command.
int SortKindOfCommand(UINT command) {
    // Odd kinds sort ascending and the even kind that follows sorts the same key descending: path
    // is 1 and 2, artist with title 13 and 14.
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
    // SortPlaylist takes a negative kind as "not a sort command" and returns FALSE before it
    // enters the busy state.
    default: return -1;
    }
}

}  // namespace

// The list lock is held throughout, so paths, labels and the order computed from them stay in
// step. For the next list only the order is appended; the current list also gets its rows.
void CMainFrame::ListEntriesSorted(int kind, int first, int last, BOOL toNextList) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    CDWordArray order;
    if (toNextList) {
        ComputeSortOrder(kind, first, last, &m_playlist.m_nextPaths, &m_playlist.m_nextLabels, &order);
        m_playlist.m_nextOrder.Append(order);
        return;
    }
    ComputeSortOrder(kind, first, last, &m_playlist.m_entryPaths, &m_playlist.m_entryLabels, &order);
    CSoundEngine* tagEngine = nullptr;
    m_playlist.AddRows(order, &tagEngine);
    // AddRows may hand back an engine through the pointer; it is destroyed here, once the rows are
    // in.
    if (tagEngine) EngineDestroy(tagEngine);
    m_playlist.RefreshRows();
    CPlaylist::ReleaseListingMemory(order.GetSize());
}

// TRUE means the command was a sort command, even if ConfirmSaveModified turned the sort down.
BOOL CMainFrame::SortPlaylist(UINT command) {
    int kind = SortKindOfCommand(command);
    if (kind < 0) return FALSE;
    EnterBusy();
    StopTrackInfoThread();
    if (ConfirmSaveModified()) {
        // Sorting stops the track; it goes on when the sort is done.
        BOOL wasPlaying = m_playback.IsPlaying();
        if (wasPlaying) StopPlayback(TRUE);
        int selected;
        {
            CSingleLock lock(&m_playlist.ListLock(), TRUE);
            // The selection is kept as an entry, because sorting moves rows. If row 2 shows entry
            // 5 and the sort puts entry 5 in row 0, RowOfEntry(5) selects row 0. It must be read
            // before ResetRows.
            selected = m_playlist.EntryOfRow(m_playlist.SelectedRow());
            m_playlist.ResetRows();
        }
        BeginWaitCursor();
        if (m_playlist.m_entryPaths.GetSize() > 0) {
            CDlgWait wait(this, this);
            wait.AddJob(WaitJobSort);
            wait.SetSortJob(kind, m_playlist.m_entryPaths.GetSize());
            wait.DoModal();
        }
        {
            CSingleLock lock(&m_playlist.ListLock(), TRUE);
            m_playlist.SelectRow(m_playlist.RowOfEntry(selected));
            m_playlist.m_playOrder.RemoveAll();
        }
        SaveRecentPlaylist();
        if (wasPlaying && m_playlist.SelectedRow() >= 0) {
            // The stopped track was the selected one: it goes on where it stopped.
            if (m_playlist.EntryPathOfRow(m_playlist.SelectedRow()).CompareNoCase(m_playlist.m_lastStoppedFile) == 0) {
                // Both must be set before OnPlayPause starts the track.
                m_playlist.m_startPosition = m_playlist.m_lastStoppedPos;
                m_playlist.m_exactPosition = 1;
            }
            OnPlayPause();
        } else {
            StartTrackInfoThread(FALSE);
        }
        EndWaitCursor();
    }
    LeaveBusy(TRUE);
    return TRUE;
}
