// PlaylistEdit.cpp: the rows listed from the entries (in array order, in
// a sort order, or at random) and the user's changes of the list: select
// the previous or next row, move, remove, clear, shuffle, relabel, sort.
//
// The rows are the playing order: every change of the rows or their order
// discards the shuffled play order. The monitor thread reads rows and
// entries at a track end, so they change under the list's lock.
#include <vector>

#include "EngineApi.h"
#include "kernel/Files.h"
#include "PlayerGlobals.h"
#include "playback/EntrySortOrder.h"
#include "playback/Playback.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"

// ---- listing ----------------------------------------------------------------------------------

void CPlaylist::ListEntries(int sorted, int first, int last, BOOL toNextList) {
    if (sorted == 1) {
        ListEntriesSorted(m_settings.m_defaultSorting, first, last, toNextList);
        return;
    }
    CSingleLock lock(&m_lock, TRUE);
    const CStringArray& paths = toNextList ? m_nextPaths : m_entryPaths;
    if (last < 0 || last > paths.GetSize()) last = paths.GetSize();
    if (first < 0) first = 0;
    if (toNextList) {
        for (int i = first; i < last; ++i) m_nextOrder.Add(DWORD(i));
        return;
    }
    CDWordArray entries;
    for (int i = first; i < last; ++i) entries.Add(DWORD(i));
    CSoundEngine* tagEngine = nullptr;
    AddRows(entries, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshRows();
    CPlaylist::ReleaseListingMemory(last - first);
}

void CPlaylist::ListEntriesShuffled(int first, int last) {
    CSingleLock lock(&m_lock, TRUE);
    if (last < 0 || last > m_entryPaths.GetSize()) last = m_entryPaths.GetSize();
    if (first < 0) first = 0;
    std::vector<DWORD> pool;
    for (int i = first; i < last; ++i) pool.push_back(DWORD(i));
    CDWordArray drawn;
    srand(m_randomSeed);
    while (!pool.empty()) {
        // The drawn index leaves the pool by the last one taking its place.
        size_t k = size_t(rand()) % pool.size();
        drawn.Add(pool[k]);
        pool[k] = pool.back();
        pool.pop_back();
    }
    m_randomSeed = DWORD(rand());
    CSoundEngine* tagEngine = nullptr;
    AddRows(drawn, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshRows();
    CPlaylist::ReleaseListingMemory(last - first);
}

void CPlaylist::ListEntriesSorted(int kind, int first, int last, BOOL toNextList) {
    CSingleLock lock(&m_lock, TRUE);
    CDWordArray order;
    if (toNextList) {
        ComputeSortOrder(kind, first, last, &m_nextPaths, &m_nextLabels, &order);
        m_nextOrder.Append(order);
        return;
    }
    ComputeSortOrder(kind, first, last, &m_entryPaths, &m_entryLabels, &order);
    CSoundEngine* tagEngine = nullptr;
    AddRows(order, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshRows();
    CPlaylist::ReleaseListingMemory(order.GetSize());
}

void CPlaylist::SortEntryRange(int kind, int first) {
    CSingleLock lock(&m_lock, TRUE);
    CDWordArray order;
    ComputeSortOrder(kind, first, -1, &m_entryPaths, &m_entryLabels, &order);
    std::vector<CString> paths, labels;
    for (DWORD entry : order) {
        paths.push_back(m_entryPaths[int(entry)]);
        labels.push_back(int(entry) < m_entryLabels.GetSize() ? m_entryLabels[int(entry)] : CString());
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        m_entryPaths.SetAt(first + int(i), paths[i]);
        m_entryLabels.SetAtGrow(first + int(i), labels[i]);
    }
}

// ---- selecting and moving ------------------------------------------------------------------------

void CPlaylist::SelectPreviousRow() {
    int count = RowCount();
    if (count == 0) return;
    int row = SelectedRow();
    SelectRow(row <= 0 ? count - 1 : row - 1);
}

void CPlaylist::SelectNextRow() {
    int count = RowCount();
    if (count == 0) return;
    int row = SelectedRow();
    SelectRow(row < 0 || row >= count - 1 ? 0 : row + 1);
}

BOOL CPlaylist::CanMoveSelected(RowMove move) const {
    int row = SelectedRow(), last = RowCount() - 1;
    BOOL up = move == MoveToTop || move == MoveUp;
    return row >= 0 && (up ? row > 0 : row < last);
}

void CPlaylist::MoveSelected(RowMove move) {
    {
        CSingleLock lock(&m_lock, TRUE);
        if (!CanMoveSelected(move)) return;
        int row = SelectedRow(), last = RowCount() - 1;
        int current = m_currentEntry;
        switch (move) {
        case MoveToTop:
            MoveRow(row, 0, TRUE);
            if (current == row) current = 0;
            else if (current >= 0 && current < row) ++current;
            break;
        case MoveUp:
            MoveRow(row, row - 1, TRUE);
            if (current == row) --current;
            else if (current == row - 1) ++current;
            break;
        case MoveDown:
            MoveRow(row, row + 1, TRUE);
            if (current == row) ++current;
            else if (current == row + 1) --current;
            break;
        case MoveToBottom:
            MoveRow(row, last, FALSE);
            if (current == row) current = last;
            else if (current > row) --current;
            break;
        }
        m_currentEntry = current;
        m_playOrder.RemoveAll();
    }
    SaveRecentPlaylist();
    m_listener.OnPlaylistChanged(ChangeState);
    m_listener.OnPlaylistChanged(ChangeNextTrack);  // the row after the current one may be another now
}

// ---- removing -----------------------------------------------------------------------------------

void CPlaylist::RemoveSelected(BOOL deleteFile) {
    BOOL removedCurrent = FALSE;
    {
        CSingleLock lock(&m_lock, TRUE);
        int row = SelectedRow();
        int count = RowCount();
        if (row < 0 || row >= count) return;
        CString path = EntryPathOfRow(row);
        // The playing entry counts as removed; play goes on from its row.
        if (m_playback.IsPlaying() && row == m_currentEntry) {
            Stop(TRUE);
            m_currentEntry = row == count - 1 ? row - 1 : row;
            removedCurrent = TRUE;
        } else if (m_playback.IsPlaying() && m_currentEntry > row) {
            --m_currentEntry;
        }
        // A failed delete is not reported: the entry leaves the list all the same.
        if (deleteFile) DeleteFile(path);
        m_playOrder.RemoveAll();
        RemoveRowAndEntry(row);
        int select = removedCurrent ? int(m_currentEntry) : (row < count - 1 ? row : count - 2);
        SelectRow(select);
    }
    SaveRecentPlaylist();
    if (removedCurrent && m_currentEntry != -1) {
        m_listener.OnPlaylistChanged(ChangeListName);
        m_listener.OnPlayAgain();
        return;
    }
    m_listener.OnPlaylistChanged(ChangeState);
    // The monitor tells a track that has gone by the current file: it stays while a track plays.
    if (!m_playback.IsPlaying()) m_playback.ForgetCurrentFile();
    m_listener.OnPlaylistChanged(ChangeShownEntry);
}

void CPlaylist::Clear() {
    CSingleLock lock(&m_lock, TRUE);
    Stop(TRUE);
    m_listReplaced = 1;
    const CString listPath = m_listPath.Get();
    m_prevPlaylistName = EndsWithNoCase(listPath, u".vpl") ? listPath : m_recentPlaylistName.Get();
    CloseCurrentList();
    m_recentPlaylistName.Empty();
    ClearPlaylist();
    m_listener.OnPlaylistChanged(ChangeShownEntry);
    m_listener.OnPlaylistChanged(ChangeState);
}

// ---- shuffling, relabelling, sorting --------------------------------------------------------------

void CPlaylist::ShuffleRows() {
    {
        CSingleLock lock(&m_lock, TRUE);
        int selected = EntryOfRow(SelectedRow());
        int playing = m_playback.IsPlaying() ? EntryOfRow(m_currentEntry) : -1;
        ResetRows();
        ListEntriesShuffled(0, m_entryPaths.GetSize());
        // The playing entry keeps being the current one wherever it went.
        if (playing >= 0) m_currentEntry = RowOfEntry(playing);
        SelectRow(RowOfEntry(selected));
        m_playOrder.RemoveAll();
    }
    SaveRecentPlaylist();
}

void CPlaylist::Relabel(BYTE style) {
    Stop(TRUE);
    CSingleLock lock(&m_lock, TRUE);
    std::vector<int> rowOfEntry(size_t(m_entryPaths.GetSize()), -1);
    for (int row = 0; row < m_rows.GetSize(); ++row) {
        int entry = int(m_rows[row]);
        if (entry >= 0 && entry < m_entryPaths.GetSize()) rowOfEntry[size_t(entry)] = row;
    }
    CSoundEngine* tagEngine = nullptr;
    for (int entry = 0; entry < m_entryPaths.GetSize(); ++entry) {
        const CString& path = m_entryPaths[entry];
        if (m_reader.Classify(path, ClassifyByName) != PathAudioFile) continue;
        CString label;
        if (style == 255)
            label = CListFileReader::BareFileName(path);
        else if (!CListFileReader::MakeTagLabel(path, style, &label, &tagEngine))
            continue;
        m_entryLabels.SetAtGrow(entry, label);
        int row = rowOfEntry[size_t(entry)];
        if (row >= 0) RelabelRow(row);
    }
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshRows();
}

void CPlaylist::Sort(int kind) {
    // Sorting stops the track; it goes on when the sort is done.
    BOOL wasPlaying = m_playback.IsPlaying();
    if (wasPlaying) Stop(TRUE);
    int selected;
    {
        CSingleLock lock(&m_lock, TRUE);
        selected = EntryOfRow(SelectedRow());
        ResetRows();
    }
    if (m_entryPaths.GetSize() > 0) {
        PlaylistWork work;
        work.jobs = {JobSort};
        work.sortKind = kind;
        work.sortCount = m_entryPaths.GetSize();
        work.overFrame = TRUE;
        int result;
        m_listener.RunLongWork(work, &result);
    }
    {
        CSingleLock lock(&m_lock, TRUE);
        SelectRow(RowOfEntry(selected));
        m_playOrder.RemoveAll();
    }
    SaveRecentPlaylist();
    if (wasPlaying && SelectedRow() >= 0) {
        // The stopped track was the selected one: it goes on where it stopped.
        if (EntryPathOfRow(SelectedRow()).CompareNoCase(m_lastStoppedFile.Get()) == 0) {
            m_startPosition = int(m_lastStoppedPos);
            m_exactPosition = 1;
        }
        m_listener.OnPlayAgain();
    } else {
        m_listener.OnPlaylistChanged(ChangeNextTrack);
    }
}
