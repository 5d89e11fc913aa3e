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

}  // namespace

void CMainFrame::ListEntriesSorted(int kind, int first, int last, BOOL toNextList) {
    CSingleLock lock(&g_playerMutex, TRUE);
    CDWordArray order;
    if (toNextList) {
        ComputeSortOrder(kind, first, last, &m_nextPaths, &m_nextLabels, &order);
        m_nextOrder.Append(order);
        return;
    }
    ComputeSortOrder(kind, first, last, &m_entryPaths, &m_entryLabels, &order);
    CSoundEngine* tagEngine = nullptr;
    for (DWORD entry : order) ListEntry(&m_list, int(entry), &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshList();
    ReleaseListingMemory(order.GetSize());
}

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
            CSingleLock lock(&g_playerMutex, TRUE);
            selected = EntryOfRow(m_list.GetCurSel());
            m_list.ResetContent();
        }
        BeginWaitCursor();
        if (m_entryPaths.GetSize() > 0) {
            CDlgWait wait(this, this);
            wait.AddJob(WaitJobSort);
            wait.SetSortJob(kind, m_entryPaths.GetSize());
            wait.DoModal();
        }
        {
            CSingleLock lock(&g_playerMutex, TRUE);
            m_list.SetCurSel(RowOfEntry(selected), TRUE, TRUE);
            m_playOrder.RemoveAll();
        }
        SaveRecentPlaylist();
        if (wasPlaying && m_list.GetCurSel() >= 0) {
            // The stopped track was the selected one: it goes on where it stopped.
            if (EntryPathOfRow(m_list.GetCurSel()).CompareNoCase(m_lastStoppedFile) == 0) {
                m_startPosition = m_lastStoppedPos;
                m_exactPosition = 1;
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
