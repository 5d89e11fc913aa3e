// FramePlaylist.cpp: the playlist: the entry arrays (m_entryPaths,
// m_entryLabels), the labels made from file names or tags, and the list
// view's rows, whose data word is the entry's index; the commands that
// select, move, remove, delete, clear, shuffle and relabel entries.
//
// The rows are the playing order: every change of the rows or their order
// discards the shuffled play order. The monitor thread reads rows and
// arrays at a track end, so they change under g_playerMutex; no message box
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

namespace {

// The name of a path without its folder and extension.
CString BareFileName(const CString& path) {
    CString name = path.Mid(path.ReverseFind(u'/') + 1);
    int dot = name.ReverseFind(u'.');
    return dot >= 0 ? name.Left(dot) : name;
}

}  // namespace

// ---- labels ---------------------------------------------------------------------------------

CString PlaylistState::RowText(const CString& label) {
    CString text = label;
    text.Replace(u"&", u"&&");
    text.Replace(u'_', u' ');
    return text;
}

void PlaylistState::MakeEntryLabel(CString& text, CSoundEngine** tagEngine) {
    if (theApp.ClassifyPath(text, ClassifyByName) != PathAudioFile) return;
    CString label;
    if (theApp.m_playlistDisplay != 0 && MakeTagLabel(text, theApp.m_playlistDisplayStyle, &label, tagEngine)) {
        text = label;
        return;
    }
    text = BareFileName(text);
}

BOOL PlaylistState::MakeTagLabel(CString path, BYTE style, CString* label, CSoundEngine** tagEngine) {
    // Other formats' tags (plug-ins, WAVE) are not read for labels; 255 is the file name.
    int dot = path.ReverseFind(u'.');
    if (dot < 0 || style == 255) return FALSE;
    CString extension = path.Mid(dot);
    extension.MakeLower();
    if (extension != u".mp3" && extension != u".mp2" && extension != u".ogg") return FALSE;
    if (!*tagEngine) *tagEngine = EngineCreate();
    if (!*tagEngine) return FALSE;
    TagRecord tag{};
    if (!EngineGetFileTag(*tagEngine, path, &tag) || !tag.title[0]) return FALSE;
    const WCHAR* title = tag.title;
    const WCHAR* artist = tag.artist;
    const WCHAR* album = tag.album;
    if (style != 0 && style != 10 && !artist[0]) style = 0;
    if (style > 10 && !album[0]) style -= 10;
    if (style == 10 && !album[0]) style = 0;
    switch (style) {
    case 1: label->Format(u"%s (%s)", title, artist); break;
    case 2: label->Format(u"%s - %s", artist, title); break;
    case 10: label->Format(u"%s (%s)", title, album); break;
    case 11: label->Format(u"%s (%s, %s)", title, album, artist); break;
    case 12: label->Format(u"%s - %s (%s)", artist, title, album); break;
    default: *label = title; break;
    }
    return TRUE;
}

// ---- listing ---------------------------------------------------------------------------------

void CMainFrame::ClearPlaylist() {
    CSingleLock lock(&g_playerMutex, TRUE);
    m_entryPaths.RemoveAll();
    m_entryLabels.RemoveAll();
    m_list.ResetContent();
    m_playOrder.RemoveAll();
}

void PlaylistState::ListEntry(CColorListBox* list, int index, CSoundEngine** tagEngine) {
    CString label = index < m_entryLabels.GetSize() ? m_entryLabels[index] : CString();
    if (label.IsEmpty() || theApp.m_playlistDisplay == 2) {
        label = m_entryPaths[index];
        MakeEntryLabel(label, tagEngine);
        m_entryLabels.SetAtGrow(index, label);
    }
    list->AddString(RowText(label), DWORD(index), FALSE);
}

void CMainFrame::ListEntries(int sorted, int first, int last, BOOL toNextList) {
    if (sorted == 1) {
        ListEntriesSorted(theApp.m_defaultSorting, first, last, toNextList);
        return;
    }
    CSingleLock lock(&g_playerMutex, TRUE);
    const CStringArray& paths = toNextList ? m_nextPaths : m_entryPaths;
    if (last < 0 || last > paths.GetSize()) last = paths.GetSize();
    if (first < 0) first = 0;
    if (toNextList) {
        for (int i = first; i < last; ++i) m_nextOrder.Add(DWORD(i));
        return;
    }
    CSoundEngine* tagEngine = nullptr;
    for (int i = first; i < last; ++i) ListEntry(&m_list, i, &tagEngine);
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshList();
    ReleaseListingMemory(last - first);
}

void CMainFrame::ListEntriesShuffled(int first, int last) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (last < 0 || last > m_entryPaths.GetSize()) last = m_entryPaths.GetSize();
    if (first < 0) first = 0;
    std::vector<DWORD> pool;
    for (int i = first; i < last; ++i) pool.push_back(DWORD(i));
    CSoundEngine* tagEngine = nullptr;
    srand(m_randomSeed);
    while (!pool.empty()) {
        // The drawn index leaves the pool by the last one taking its place.
        size_t k = size_t(rand()) % pool.size();
        ListEntry(&m_list, int(pool[k]), &tagEngine);
        pool[k] = pool.back();
        pool.pop_back();
    }
    m_randomSeed = DWORD(rand());
    if (tagEngine) EngineDestroy(tagEngine);
    RefreshList();
    ReleaseListingMemory(last - first);
}

void PlaylistState::ReleaseListingMemory(int rows) {
    constexpr int kLargeBatch = 1000;
    if (rows >= kLargeBatch) HeapCompact(GetProcessHeap(), 0);
}

void CMainFrame::RefreshList() { m_list.SetCurSel(m_list.GetCurSel(), FALSE, TRUE); }

void CMainFrame::UpdateListNameLabel() {
    CString name = m_listPath.IsEmpty() ? m_recentPlaylistName : m_listPath;
    if (name.IsEmpty() || name == u"*") {
        name = Translate(IDS_PLAYLIST);
    } else if (IsStationUrl(name)) {
        name = StreamDisplayName(name, CString());  // its host and path
    } else {
        if (theApp.ClassifyPath(name, ClassifyByName) == PathPlaylist) name = name.Left(name.GetLength() - 4);
        name = name.Mid(name.ReverseFind(u'/') + 1);
        if (m_currentFavorite != kNoFavorite) name = u"[" + name + u"]";
    }
    if (m_listPath.IsEmpty() && !m_recentPlaylistName.IsEmpty()) name += u" *";
    name.Replace(u"&", u"&&");
    Label(LabelPlaylistName).SetText(name, TRUE);
    if ((m_playback.IsPlaying() ? m_currentEntry : m_list.GetCurSel()) < 0) {
        Label(LabelTrackPath).SetText(name, TRUE);
        Label(LabelTrackAlbum).SetText(name, TRUE);
    }
}

int CMainFrame::EntryOfRow(int row) const {
    return row >= 0 && row < m_list.GetCount() ? int(m_list.GetItemData(row)) : -1;
}

CString CMainFrame::EntryPathOfRow(int row) const {
    int entry = EntryOfRow(row);
    return entry >= 0 && entry < m_entryPaths.GetSize() ? m_entryPaths[entry] : CString();
}

int CMainFrame::RowOfEntry(int entry) const {
    for (int row = 0, count = m_list.GetCount(); row < count; ++row)
        if (int(m_list.GetItemData(row)) == entry) return row;
    return -1;
}

void CMainFrame::SelectRowSilently(int row) { m_list.SetCurSel(row, TRUE, TRUE); }

// ---- selecting -------------------------------------------------------------------------------

void CMainFrame::SelectPreviousEntry() {
    EnterBusy();
    int count = m_list.GetCount();
    if (count > 0) {
        int row = m_list.GetCurSel();
        m_list.SetCurSel(row <= 0 ? count - 1 : row - 1, TRUE, TRUE);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::SelectNextEntry() {
    EnterBusy();
    int count = m_list.GetCount();
    if (count > 0) {
        int row = m_list.GetCurSel();
        m_list.SetCurSel(row < 0 || row >= count - 1 ? 0 : row + 1, TRUE, TRUE);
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
    int row = m_list.GetCurSel(), last = m_list.GetCount() - 1;
    BOOL up = command == ID_MOVE_TO_TOP || command == ID_MOVE_UP;
    if (row >= 0 && (up ? row > 0 : row < last) && ConfirmSaveModified()) {
        CSingleLock lock(&g_playerMutex, TRUE);
        int& current = m_currentEntry;
        switch (command) {
        case ID_MOVE_TO_TOP:
            m_list.MoveSelToTop();
            if (current == row) current = 0;
            else if (current >= 0 && current < row) ++current;
            break;
        case ID_MOVE_UP:
            m_list.MoveSelUp();
            if (current == row) --current;
            else if (current == row - 1) ++current;
            break;
        case ID_MOVE_DOWN:
            m_list.MoveSelDown();
            if (current == row) ++current;
            else if (current == row + 1) --current;
            break;
        default:
            m_list.MoveSelToBottom();
            if (current == row) current = last;
            else if (current > row) --current;
            break;
        }
        m_playOrder.RemoveAll();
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
    if (m_list.GetCurSel() >= 0 && ConfirmSaveModified()) RemoveSelectedRow(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::DeleteEntryFile() {
    BeginModal();
    int row = m_list.GetCurSel();
    if (row >= 0) {
        CString path = EntryPathOfRow(row);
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
        CSingleLock lock(&g_playerMutex, TRUE);
        int row = m_list.GetCurSel();
        int count = m_list.GetCount();
        if (row < 0 || row >= count) return;
        int entry = EntryOfRow(row);
        CString path = EntryPathOfRow(row);
        // The playing entry counts as removed; play goes on from its row.
        if (m_playback.IsPlaying() && row == m_currentEntry) {
            StopPlayback(TRUE);
            m_currentEntry = row == count - 1 ? row - 1 : row;
            removedCurrent = TRUE;
        } else if (m_playback.IsPlaying() && m_currentEntry > row) {
            --m_currentEntry;
        }
        // A failed delete is not reported: the entry leaves the list all the same.
        if (deleteFile) DeleteFile(path);
        m_playOrder.RemoveAll();
        m_list.DeleteString(row, FALSE);
        if (entry >= 0 && entry < m_entryPaths.GetSize()) m_entryPaths.RemoveAt(entry);
        if (entry >= 0 && entry < m_entryLabels.GetSize()) m_entryLabels.RemoveAt(entry);
        for (int r = 0; r < count - 1; ++r) {
            int data = int(m_list.GetItemData(r));
            if (data > entry) m_list.SetItemData(r, DWORD(data - 1));
        }
        int select = removedCurrent ? m_currentEntry : (row < count - 1 ? row : count - 2);
        m_list.SetCurSel(select, TRUE, TRUE);
    }
    SaveRecentPlaylist();
    if (removedCurrent && m_currentEntry != -1) {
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
    m_listReplaced = 1;
    m_prevPlaylistName = m_listPath.Right(4).CompareNoCase(u".vpl") == 0 ? m_listPath : m_recentPlaylistName;
    CloseCurrentList();
    m_recentPlaylistName.Empty();
    ClearPlaylist();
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
            CSingleLock lock(&g_playerMutex, TRUE);
            int selected = EntryOfRow(m_list.GetCurSel());
            int playing = m_playback.IsPlaying() ? EntryOfRow(m_currentEntry) : -1;
            m_list.ResetContent();
            ListEntriesShuffled(0, m_entryPaths.GetSize());
            // The playing entry keeps being the current one wherever it went.
            if (playing >= 0) m_currentEntry = RowOfEntry(playing);
            m_list.SetCurSel(RowOfEntry(selected), TRUE, TRUE);
            m_playOrder.RemoveAll();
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
        CSingleLock lock(&g_playerMutex, TRUE);
        std::vector<int> rowOfEntry(size_t(m_entryPaths.GetSize()), -1);
        for (int row = 0; row < m_list.GetCount(); ++row) {
            int entry = EntryOfRow(row);
            if (entry >= 0 && entry < m_entryPaths.GetSize()) rowOfEntry[size_t(entry)] = row;
        }
        CSoundEngine* tagEngine = nullptr;
        for (int entry = 0; entry < m_entryPaths.GetSize(); ++entry) {
            const CString& path = m_entryPaths[entry];
            if (theApp.ClassifyPath(path, ClassifyByName) != PathAudioFile) continue;
            CString label;
            if (style == 255)
                label = BareFileName(path);
            else if (!MakeTagLabel(path, style, &label, &tagEngine))
                continue;
            m_entryLabels.SetAtGrow(entry, label);
            int row = rowOfEntry[size_t(entry)];
            if (row >= 0) m_list.SetString(row, RowText(label), DWORD(entry), FALSE);
        }
        if (tagEngine) EngineDestroy(tagEngine);
        RefreshList();
    }
    LeaveBusy(TRUE);
    return TRUE;
}

// ---- the list view's notifications ---------------------------------------------------------------

void CMainFrame::PrepareSelectedStart() {
    int row = m_list.GetCurSel();
    // The shuffled order stays while its next entry is the one chosen.
    if (!ShufflesListsOnly(m_shuffleMode, m_changerMode) && GetNextTrackIndex(0, FALSE) != row) m_playOrder.RemoveAll();
    m_startPosition = 0;
    m_exactPosition = 0;
    void* position = nullptr;
    CString key = EntryPathOfRow(row);
    key.MakeLower();
    if (IsAudiobookList() && m_audiobookPositions.Lookup(key, position)) m_startPosition = int(intptr_t(position));
}

void CMainFrame::OnSelChange() {
    EnterBusy();
    m_entryChosen = 1;
    if (theApp.m_singleClickSkip == 1 && m_list.GetCurSel() >= 0) {
        OnDblClickList();
    } else {
        if (!m_playback.IsPlaying()) {
            {
                CSingleLock lock(&g_playerMutex, TRUE);
                PrepareSelectedStart();
            }
            ShowSelectedEntry();
        }
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnDblClickList() {
    int row = m_list.GetCurSel();
    if (row < 0) return;
    EnterBusy();
    m_entryChosen = 1;
    StopTrackInfoThread();
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        PrepareSelectedStart();
        ForgetFailures();  // the user starts a new round
        PlayEntry(row);
    }
    if (!m_playback.IsPlaying()) ShowSelectedEntry();
    UpdateControlStates();
    StartTrackInfoThread(TRUE);
    LeaveBusy(TRUE);
}
