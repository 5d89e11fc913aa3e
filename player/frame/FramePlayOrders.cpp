// FramePlayOrders.cpp: what plays next: the repeat and shuffle modes, the
// three random orders (tracks of the list, lists of the favorites, tracks
// over all favorites), changer mode's walk from list to list with its
// audiobook rules, the start entry of a list, and the mode and list
// commands.
//
// Everything here runs on the UI thread for commands and on the monitor
// thread after a natural end of track, under g_playerMutex; the random
// numbers are drawn under it too, so each order continues the seeded
// sequence of m_randomSeed. While m_advancing is set (a track change is in
// progress) the mode commands leave the display alone.
#include <algorithm>
#include <vector>

#include "EngineApi.h"
#include "skindialogs/DlgSelectList.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "skin/SkinScreen.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// A shuffle-4 order entry: favorite x 65536 + entry index.
DWORD PlayOrderEntry(int favorite, int entry) { return DWORD(favorite) << 16 | (DWORD(entry) & 0xFFFF); }
int OrderFavorite(DWORD value) { return int(value >> 16); }
int OrderEntry(DWORD value) { return int(value & 0xFFFF); }

int FavoriteCount() { return theApp.m_favoriteLists.GetSize(); }

int FavoriteFiles(int favorite) {
    return favorite >= 0 && favorite < theApp.m_favoriteListCounts.GetSize() ? int(theApp.m_favoriteListCounts[favorite])
                                                                             : 0;
}

// Entries that could not be played, in a row, after which nothing more is tried.
constexpr int kMaxFailedInRow = 10;

BOOL IsAudiobookFavorite(int favorite) {
    return favorite >= 0 && favorite < theApp.m_favoriteListFlags.GetSize() && (theApp.m_favoriteListFlags[favorite] & 1);
}

// The repeat mode of a list: the one text of each value.
const UINT kRepeatTexts[6] = {IDS_REPEAT_OFF,   IDS_REPEAT_LIST,      IDS_REPEAT_ALL,
                              IDS_REPEAT_TRACK, IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_TRACK};

}  // namespace

// ---- the random orders -------------------------------------------------------------------------------

BOOL PlayOrderState::ShuffleOn() const { return IsShuffling(m_shuffleMode); }

void PlayOrderState::FavoriteRange(int* first, int* last) const {
    int count = FavoriteCount();
    *first = m_favRangeFirst < 0 ? 0 : m_favRangeFirst;
    *last = m_favRangeLast >= count ? count - 1 : m_favRangeLast;
}

void PlayOrderState::DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit) {
    CSingleLock lock(&g_playerMutex, TRUE);
    srand(m_randomSeed);
    const int first = order.GetSize();
    const int count = first >= limit ? 0 : int(std::min(pool.size(), size_t(limit - first)));
    order.SetSize(first + count);
    DWORD* out = order.GetData();
    for (int i = first; i < first + count; ++i) {
        // The drawn entry leaves the pool by the last one taking its place.
        size_t k = size_t(rand()) % pool.size();
        out[i] = pool[k];
        pool[k] = pool.back();
        pool.pop_back();
    }
    m_randomSeed = DWORD(rand());
}

int CMainFrame::ChosenEntry() const {
    if (!m_entryChosen) return -1;
    return EntryOfRow(m_playback.IsPlaying() ? m_currentEntry : m_list.GetCurSel());
}

void CMainFrame::BuildFileOrder(BOOL clear, int favorite) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (clear) m_playOrder.RemoveAll();
    m_orderPos = 0;
    int count = m_list.GetCount();
    if (count == 0) return;
    if (favorite == -1) favorite = m_currentFavorite;
    int current = favorite == m_currentFavorite ? ChosenEntry() : -1;
    std::vector<DWORD> pool;
    pool.reserve(size_t(count));
    if (count == m_entryPaths.GetSize()) {
        // Every entry has its row: the rows' data words are the indices 0 to count - 1.
        for (int entry = 0; entry < count; ++entry)
            if (entry != current) pool.push_back(DWORD(entry));
    } else {
        for (int row = 0; row < count; ++row) {
            int entry = EntryOfRow(row);
            if (entry != current) pool.push_back(DWORD(entry));
        }
    }
    if (current >= 0) m_playOrder.Add(DWORD(current));
    DrawRandomOrder(pool, m_playOrder);
}

void CMainFrame::BuildListOrder() {
    CSingleLock lock(&g_playerMutex, TRUE);
    m_listOrder.RemoveAll();
    m_listOrderPos = 0;
    int first, last;
    FavoriteRange(&first, &last);
    int current = m_currentFavorite < FavoriteCount() ? m_currentFavorite : -1;
    std::vector<DWORD> pool;
    for (int f = first; f <= last; ++f)
        if (f != current && !IsAudiobookFavorite(f)) pool.push_back(DWORD(f));
    if (current >= 0 && (!IsAudiobookFavorite(current) || pool.empty())) m_listOrder.Add(DWORD(current));
    DrawRandomOrder(pool, m_listOrder);
}

void CMainFrame::BuildFavoritesOrder(CColorStatic* progressLabel) {
    CSingleLock lock(&g_playerMutex, TRUE);
    m_playOrder.RemoveAll();
    m_orderPos = 0;
    int current = m_currentFavorite < FavoriteCount() ? m_currentFavorite : -1;
    int maxFiles = theApp.m_shAllMaxFiles, maxPaths = theApp.m_shAllMaxPaths;

    // The current entry: the chosen one, else a random one of the current list (none when it is empty).
    int currentEntry = m_listPath.IsEmpty() ? -1 : ChosenEntry();
    if (currentEntry < 0 && current >= 0 && FavoriteFiles(current) > 0) {
        srand(m_randomSeed);
        currentEntry = rand() % FavoriteFiles(current);
        m_randomSeed = DWORD(rand());
    }
    // The other lists with files; audiobooks are never shuffled in.
    int first, last;
    FavoriteRange(&first, &last);
    std::vector<int> lists;
    for (int f = first; f <= last; ++f)
        if (f != current && !IsAudiobookFavorite(f) && FavoriteFiles(f) > 0) lists.push_back(f);
    // The current list's entries.
    std::vector<DWORD> pool;
    int taken = 0;
    if (current >= 0 && !m_listPath.IsEmpty() && (!IsAudiobookFavorite(current) || lists.empty())) {
        for (int row = 0; row < m_list.GetCount(); ++row) {
            int entry = EntryOfRow(row);
            if (entry != currentEntry) pool.push_back(PlayOrderEntry(current, entry));
        }
        taken = 1;
    }
    // Random lists until enough lists or twice the files wanted are in the pool.
    srand(m_randomSeed);
    while (taken < maxPaths && !lists.empty() && pool.size() < size_t(maxFiles) * 2) {
        size_t k = size_t(rand()) % lists.size();
        int f = lists[k];
        lists[k] = lists.back();
        lists.pop_back();
        const CString& path = theApp.m_favoriteLists[f];
        if (progressLabel) {
            CString name = path.Mid(path.ReverseFind(u'/') + 1), text;
            name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
            text.Format(Translate(IDS_WAIT_READ_LIST), (LPCTSTR)name);
            progressLabel->SetText(text, TRUE);
        }
        CStringArray paths, labels;
        int files = ReadPlaylist(path, TRUE, FALSE, &paths, &labels);
        if (files <= 0) continue;
        for (int entry = 0; entry < files; ++entry) pool.push_back(PlayOrderEntry(f, entry));
        ++taken;
    }
    m_randomSeed = DWORD(rand());
    // The current entry first, then the pool drawn at random.
    if (progressLabel) progressLabel->SetText(Translate(IDS_WAIT_SHUFFLE_ORDER), TRUE);
    if (current >= 0 && currentEntry >= 0) m_playOrder.Add(PlayOrderEntry(current, currentEntry));
    DrawRandomOrder(pool, m_playOrder, maxFiles);
    // Without a current entry, the order's first list is read.
    if (m_playOrder.GetSize() > 0 && current < 0) LoadFavoriteList(OrderFavorite(m_playOrder[0]), FALSE);
}

void CMainFrame::RebuildPlayOrder() {
    if (!ShuffleOn()) return;
    StopTrackInfoThread();
    CDlgWait wait(this, nullptr);
    for (WaitJob job : OrderJobs()) wait.AddJob(job);
    wait.DoModal();
}

void CMainFrame::BuildPlayOrders() {
    if (!ShuffleOn()) return;
    for (WaitJob job : OrderJobs()) {
        if (job == WaitJobFileOrder) BuildFileOrder(TRUE);
        if (job == WaitJobListOrder) BuildListOrder();
        if (job == WaitJobFavoritesOrder) BuildFavoritesOrder(nullptr);
    }
}

std::vector<WaitJob> PlayOrderState::OrderJobs() const {
    std::vector<WaitJob> jobs;
    if (DrawsListOrder(m_shuffleMode, m_changerMode)) jobs.push_back(WaitJobListOrder);
    if (DrawsFileOrder(m_shuffleMode, m_changerMode)) jobs.push_back(WaitJobFileOrder);
    if (m_changerMode && m_shuffleMode == ShuffleAll) jobs.push_back(WaitJobFavoritesOrder);
    return jobs;
}

void CMainFrame::EnsurePlayOrder(BOOL withLabel) {
    if (!ShuffleOn()) return;
    BOOL rebuild;
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        BOOL lists = ShufflesListsOnly(m_shuffleMode, m_changerMode);
        const CDWordArray& order = lists ? m_listOrder : m_playOrder;
        int pos = lists ? m_listOrderPos : m_orderPos;
        rebuild = order.GetSize() == 0 || pos >= order.GetSize();
        if (!rebuild && !lists) rebuild = !NextOrderEntryIsSelected();
    }
    if (!rebuild) return;
    if (!withLabel) {
        RebuildPlayOrder();
        return;
    }
    Label(LabelTrackTitle).SetText(Translate(IDS_WAIT_SHUFFLE_ORDER), TRUE);
    BuildPlayOrders();
}

BOOL CMainFrame::NextOrderEntryIsSelected() {
    CSingleLock lock(&g_playerMutex, TRUE);
    int selection = m_list.GetCurSel();
    if (selection < 0 || m_orderPos < 0 || m_orderPos >= m_playOrder.GetSize()) return FALSE;
    DWORD value = m_playOrder[m_orderPos];
    // A shuffle-all entry of another list is not the selected one (nor is it loaded to see).
    if (m_changerMode && m_shuffleMode == ShuffleAll)
        return value == PlayOrderEntry(m_currentFavorite, EntryOfRow(selection));
    return int(value) == EntryOfRow(selection);
}

void PlayOrderState::EmptyPlayOrders() {
    CSingleLock lock(&g_playerMutex, TRUE);
    m_playOrder.RemoveAll();
    m_listOrder.RemoveAll();
    m_orderPos = 0;
    m_listOrderPos = 0;
}

// ---- the next track ------------------------------------------------------------------------------------

int CMainFrame::GetNextTrackIndex(int direction, BOOL peek) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (!peek) {
        m_startPosition = 0;
        m_exactPosition = 0;
    }
    m_peekIntoNextList = FALSE;
    int next = !IsShuffling(m_shuffleMode) || ShufflesListsOnly(m_shuffleMode, m_changerMode)
                   ? NextUnshuffled(direction, peek)
                   : NextShuffled(direction, peek);
    if (next < 0) return next;
    m_randomSeed = DWORD(rand());
    if (peek) {
        m_nextFile = m_peekIntoNextList ? m_nextPaths[int(m_nextOrder[next])] : EntryPathOfRow(next);
    } else if (IsAudiobookList()) {
        CString key = EntryPathOfRow(next);
        key.MakeLower();
        void* position = nullptr;
        if (m_audiobookPositions.Lookup(key, position)) m_startPosition = int(intptr_t(position));
    }
    return next;
}

BOOL CMainFrame::AtFirstList() const {
    if (!m_changerMode) return TRUE;
    if (UsesListOrder()) return m_listOrderPos <= 0;
    int first, last;
    FavoriteRange(&first, &last);
    return m_currentFavorite <= first || m_currentFavorite > last;
}

int CMainFrame::StepToOtherList(int direction, BOOL peek) {
    int result = SelectNextList(direction, peek, FALSE, TRUE);
    if (result < 0) return result;
    m_peekIntoNextList = peek && m_preReadTaken;
    return 0;
}

int CMainFrame::ListSize() const { return m_peekIntoNextList ? m_nextOrder.GetSize() : m_list.GetCount(); }

int CMainFrame::NextUnshuffled(int direction, BOOL peek) {
    int count = m_list.GetCount();
    int next;
    if (m_queuedEntry >= 0 && m_queuedFavorite == m_currentFavorite && direction == 1) {
        next = m_queuedEntry;
    } else {
        // While a track plays the list goes on from it, whichever row is
        // selected (a track's end and a skip select it first): so does a peek.
        int selection = peek && m_playback.IsPlaying() && m_currentEntry >= 0 ? m_currentEntry : m_list.GetCurSel();
        next = selection >= 0 ? selection + direction : (direction < 0 ? count - 1 : 0);
    }
    if (!peek) m_queuedEntry = -1;
    if (next >= count) {
        if (m_repeatMode == RepeatStopAfterList) return -1;
        if (m_repeatMode == RepeatOff) {
            int last = IsLastList(peek);
            if (last != 0) return last;
        }
        if (m_changerMode) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) return result;
        }
        return ListSize() > 0 ? 0 : -1;
    }
    if (next < 0) {
        if (m_repeatMode == RepeatOff && AtFirstList()) return -1;
        if (m_changerMode) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) return result;
        }
        return ListSize() - 1;
    }
    return next;
}

int CMainFrame::NextShuffled(int direction, BOOL peek) {
    if (m_playOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !theApp.m_continueShuffle)) return -3;
    BOOL all = m_changerMode && m_shuffleMode == ShuffleAll;
    int step = direction < 0 ? -1 : 1;
    int pos = m_orderPos + direction;
    int candidate = -1;  // shuffle all: the entry found (its place in the pre-read order when peeking into it)
    for (int round = 0;; ++round) {
        int size = m_playOrder.GetSize();
        if (all && pos >= 0 && pos < size) {
            // None from pos on in the direction counts as past that end.
            int found = FindOrderEntry(pos, step, peek, &candidate);
            if (found == -2) return -2;
            if (found >= 0) {
                pos = found;
                break;
            }
            pos = step > 0 ? size : -1;
        }
        if (pos >= 0 && pos < size) break;
        if (round > 0) return -1;
        BOOL pastEnd = pos >= size;
        if (pastEnd) {
            if (m_repeatMode == RepeatStopAfterList || (m_repeatMode == RepeatOff && all)) return -1;
            if (m_repeatMode == RepeatOff) {
                int last = IsLastList(peek);
                if (last != 0) return last;
            }
        } else if (m_repeatMode == RepeatOff && AtFirstList()) {
            return -1;
        }
        if (m_changerMode && !all) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) {
                if (pastEnd) AddError(Translate(IDS_NO_NEXT_DIRECTORY));
                return result;
            }
            if (m_peekIntoNextList) return RandomPlaceInNextList();
        }
        pos = pastEnd ? 0 : m_playOrder.GetSize() - 1;
        if (m_playOrder.GetSize() == 0) return -1;
    }
    if (!peek) m_orderPos = pos;
    if (m_peekIntoNextList) return candidate;
    return RowOfEntry(all ? candidate : int(m_playOrder[pos]));
}

int CMainFrame::FindOrderEntry(int pos, int step, BOOL peek, int* candidate) {
    for (; pos >= 0 && pos < m_playOrder.GetSize(); pos += step) {
        int favorite = OrderFavorite(m_playOrder[pos]), entry = OrderEntry(m_playOrder[pos]);
        BOOL current = favorite == m_currentFavorite && !m_listPath.IsEmpty();
        if (!current && !LoadFavoriteList(favorite, peek)) return -2;
        if (peek && !current) {
            int place = PlaceInNextOrder(entry);
            if (place < 0) continue;
            m_peekIntoNextList = TRUE;
            *candidate = place;
            return pos;
        }
        if (RowOfEntry(entry) >= 0) {
            *candidate = entry;
            return pos;
        }
    }
    return -1;
}

int PlayOrderState::RandomPlaceInNextList() {
    if (m_nextOrder.GetSize() == 0) return -1;
    srand(m_randomSeed);
    return rand() % m_nextOrder.GetSize();
}

int PlayOrderState::PlaceInNextOrder(int entry) const {
    for (int i = 0; i < m_nextOrder.GetSize(); ++i)
        if (int(m_nextOrder[i]) == entry) return i;
    return -1;
}

int CMainFrame::RoundLength() const {
    // Changer mode goes round every list of its range, "Repeat list" round the one.
    int length = m_list.GetCount();
    if (m_changerMode && m_repeatMode != RepeatList) {
        int first, last;
        FavoriteRange(&first, &last);
        length = 0;
        for (int f = first; f <= last; ++f) length += FavoriteFiles(f);
    }
    return std::max(1, length);
}

BOOL CMainFrame::RoundFailed() const { return m_failedInRow >= std::min(kMaxFailedInRow, RoundLength()); }

void CMainFrame::AdvanceAfterTrack(int direction) {
    CSingleLock lock(&g_playerMutex, TRUE);
    RepeatMode mode = m_repeatMode;
    // The sleep timer's switch-off after this track: nothing more plays.
    if (m_switchOffAfterTrack && mode != RepeatTrack) mode = RepeatStopAfterTrack;
    // The track once more, from the start.
    if (mode == RepeatTrack && m_playback.HasEngine()) {
        SelectRowSilently(m_currentEntry);
        m_startPosition = 0;
        m_playback.ReplayFromStart();
        m_playback.WakeMonitor();
        if (theApp.m_repeatTrackMult == 0) SetRepeatMode(m_changerMode ? theApp.m_repeatCM : theApp.m_repeatPM);
        return;
    }
    // What plays stops; the next track starts from its beginning.
    StopPlayback(FALSE);
    m_startPosition = 0;
    int next = -1;
    if (m_playback.HasEngine()) {
        // Unplayable tracks are passed over, up to ten in a row, never more
        // than a round of the list (of the changer's lists) without one that plays.
        auto mayTry = [&] {
            if (m_playback.IsPlaying()) return false;
            if (!RoundFailed()) return true;
            next = -1;  // the end, as at the end of the list
            return false;
        };
        if (mode == RepeatOff) {
            for (int tries = 0; tries < kMaxFailedInRow && mayTry(); ++tries) {
                next = GetNextTrackIndex(direction, FALSE);
                if (next < 0) break;
                PlayEntry(next);
            }
        } else if (mode == RepeatList || mode == RepeatAll) {
            int favorite = m_currentFavorite;
            int selection = m_list.GetCurSel() < 0 ? 0 : m_list.GetCurSel();
            for (int tries = 0; tries < kMaxFailedInRow && mayTry(); ++tries) {
                next = GetNextTrackIndex(direction, FALSE);
                if (next >= 0) PlayEntry(next);
                if (next == -1) break;
                // Round the whole list without anything playable.
                if (!m_playback.IsPlaying() && (!m_changerMode || m_currentFavorite == favorite) &&
                    (m_list.GetCount() < selection + 1 || m_list.GetCurSel() == selection))
                    break;
            }
        } else if (mode == RepeatStopAfterList) {
            while (mayTry()) {
                next = GetNextTrackIndex(direction, FALSE);
                if (next < 0) break;
                PlayEntry(next);
            }
        } else if (mode == RepeatStopAfterTrack) {
            next = GetNextTrackIndex(direction, FALSE);
            if (next >= 0) {
                m_list.SetCurSel(next, TRUE, TRUE);
                m_startPosition = 0;
                UpdatePositionDisplay(0);
            }
        }
    }
    // Nothing left to play clears the selection; a stopped player lets go of the engine.
    if (next < 0) {
        m_startPosition = 0;
        m_list.SetCurSel(-1, FALSE, TRUE);
    }
    if (!m_playback.IsPlaying()) {
        m_preCopier.Stop();
        m_playback.ReleaseEngine();
        if (theApp.m_logActive && theApp.m_logDelStop) DeleteLogFile();
    } else {
        SelectRowSilently(m_currentEntry);
    }
}

// ---- changer mode: from list to list ----------------------------------------------------------------

void CMainFrame::GetListSkipRule(BOOL userChange, BOOL* takeMusic, BOOL* takeAudiobooks) {
    int rule = userChange ? theApp.m_autoBookmarkIgnoreMan : theApp.m_autoBookmarkIgnoreAuto;
    BOOL audiobook = IsAudiobookList();
    switch (rule) {
    case 0: *takeMusic = TRUE; *takeAudiobooks = FALSE; break;
    case 1: *takeMusic = TRUE; *takeAudiobooks = TRUE; break;
    case 2: *takeMusic = !audiobook; *takeAudiobooks = audiobook; break;
    default: *takeMusic = TRUE; *takeAudiobooks = audiobook; break;
    }
}

int CMainFrame::FindNextList(int direction, BOOL userChange, BOOL wrap, int* orderPos) {
    BOOL takeMusic, takeAudiobooks;
    GetListSkipRule(userChange, &takeMusic, &takeAudiobooks);
    auto accepted = [&](int f) { return IsAudiobookFavorite(f) ? takeAudiobooks : takeMusic; };
    int first, last;
    FavoriteRange(&first, &last);
    if (last < first) return -1;
    BOOL outside = m_currentFavorite < first || m_currentFavorite > last;
    if (UsesListOrder()) {
        // Along the list order: the first list with files ends the walk, taken when the rule accepts it.
        int size = m_listOrder.GetSize();
        int pos = m_listOrderPos;
        BOOL startHere = outside || pos < 0 || pos >= size;
        if (pos < 0 || pos >= size) pos = 0;
        for (int steps = 0; steps < size; ++steps) {
            if (!startHere || steps > 0) {
                pos += direction;
                if (pos < 0 || pos >= size) {
                    if (!wrap) return -1;
                    pos = (pos + size) % size;
                }
            }
            int f = int(m_listOrder[pos]);
            if (FavoriteFiles(f) == 0) continue;
            *orderPos = pos;
            return accepted(f) ? f : -1;
        }
        return -1;
    }
    // Through the range by index: the first accepted list with files, or none back at the start.
    int start = outside ? first : m_currentFavorite;
    int f = start;
    for (int steps = 0; steps <= last - first; ++steps) {
        if (!outside || steps > 0) {
            f += direction;
            if (f < first || f > last) {
                if (!wrap) return -1;
                f = f < first ? last : first;
            }
            if (f == start) return -1;
        }
        if (FavoriteFiles(f) > 0 && accepted(f)) return f;
    }
    return -1;
}

BOOL PlayOrderState::UsesListOrder() const {
    return m_changerMode &&
           (m_shuffleMode == ShuffleLists || m_shuffleMode == ShuffleFilesAndLists || m_shuffleMode == ShuffleAll);
}

int CMainFrame::SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (direction == 0) direction = 1;
    m_preReadTaken = FALSE;
    if ((m_changerMode && m_repeatMode != RepeatList) || userChange || m_currentFavorite == kNoFavorite) {
        if (UsesListOrder() &&
            (m_listOrder.GetSize() == 0 || (preRead && !m_playback.IsPlaying() && !theApp.m_continueShuffle)))
            return -3;
        int orderPos = m_listOrderPos;
        int taken = FindNextList(direction, userChange, TRUE, &orderPos);
        if (UsesListOrder() && !preRead) m_listOrderPos = orderPos;
        if (taken >= 0) {
            if (load || preRead) {
                if (!LoadFavoriteList(taken, preRead)) return -2;
                m_preReadTaken = preRead;
            } else {
                m_listPath = theApp.m_favoriteLists[taken];
                m_currentFavorite = taken;
                // The list itself is read when the choice has settled (TimerListChoice).
                m_list.ResetContent();
                m_entryPaths.RemoveAll();
                m_entryLabels.RemoveAll();
            }
        }
    }
    int size = m_preReadTaken ? m_nextOrder.GetSize() : m_list.GetCount();
    return size == 0 ? -1 : 0;
}

int CMainFrame::IsLastList(BOOL peek) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (!m_changerMode) return -1;
    if (UsesListOrder() && (m_listOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !theApp.m_continueShuffle)))
        return -3;
    int orderPos = m_listOrderPos;
    return FindNextList(1, FALSE, FALSE, &orderPos) >= 0 ? 0 : -1;
}

BOOL CMainFrame::IsUiThread() const { return GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId(); }

BOOL CMainFrame::LoadFavoriteList(int favorite, BOOL preRead) {
    CSingleLock lock(&g_playerMutex, TRUE);
    if (favorite < 0 || favorite >= FavoriteCount()) return FALSE;
    if (!preRead && favorite == m_currentFavorite && !m_listPath.IsEmpty()) return TRUE;
    const CString path = theApp.m_favoriteLists[favorite];
    if (!preRead) {
        m_list.ResetContent();
        m_entryPaths.RemoveAll();
        m_entryLabels.RemoveAll();
    }
    if (favorite == m_nextFavorite && m_nextPaths.GetSize() > 0) {
        // The list read ahead becomes the current one.
        if (!preRead) {
            m_entryPaths.Copy(m_nextPaths);
            m_entryLabels.Copy(m_nextLabels);
            CSoundEngine* tagEngine = nullptr;
            for (DWORD entry : m_nextOrder) ListEntry(&m_list, int(entry), &tagEngine);
            if (tagEngine) EngineDestroy(tagEngine);
            RefreshList();
            EmptyNextList();
        }
    } else {
        // Read it: behind the wait window on the UI thread, directly elsewhere.
        if (preRead) EmptyNextList();
        int result;
        if (!preRead && !theApp.m_pWaitDlg && IsUiThread()) {
            CDlgWait wait(this, nullptr);
            wait.SetJobPath(path);
            wait.AddJob(WaitJobReadList);
            wait.DoModal();
            result = wait.GetJobResult();
        } else {
            result = ReadPlaylist(path, FALSE, FALSE, preRead ? &m_nextPaths : nullptr, preRead ? &m_nextLabels : nullptr);
        }
        if (result < 0) {
            EmptyNextList();
            return FALSE;
        }
        ListEntries(result, 0, -1, preRead);
        if (preRead && m_nextPaths.GetSize() > 0) {
            m_nextFavorite = favorite;
        } else {
            EmptyNextList();
            m_queuedEntry = -1;
        }
    }
    // Unless read ahead, the list is the current one from now on, at its start entry.
    if (!preRead) {
        m_listPath = path;
        m_currentFavorite = favorite;
        SelectStartEntry(-1);
        if (m_shuffleMode == ShuffleFiles || m_shuffleMode == ShuffleFilesAndLists) BuildFileOrder(TRUE, -1);
    }
    return TRUE;
}

void PlayOrderState::EmptyNextList() {
    m_nextPaths.RemoveAll();
    m_nextLabels.RemoveAll();
    m_nextOrder.RemoveAll();
    m_nextFavorite = kNoFavorite;
}

void CMainFrame::SelectStartEntry(int entry) {
    CSingleLock lock(&g_playerMutex, TRUE);
    int row = entry != -1 ? RowOfEntry(entry) : -1;
    m_entryChosen = 0;
    int count = m_list.GetCount();
    if (count == 0) {
        m_list.SetCurSel(-1, FALSE, TRUE);
        return;
    }
    if (IsAudiobookList()) {
        // The book goes on with its last file, where it was left.
        CString file;
        if (entry == -1) {
            CString key = m_listPath;
            key.MakeLower();
            if (m_listLastFile.Lookup(key, file))
                for (int r = 0; r < count && row < 0; ++r)
                    if (EntryPathOfRow(r).CompareNoCase(file) == 0) row = r;
        }
        if (row >= 0) {
            SelectRowSilently(row);
            m_entryChosen = 1;
            CString key = EntryPathOfRow(row);
            key.MakeLower();
            void* position = nullptr;
            m_startPosition = m_audiobookPositions.Lookup(key, position) ? int(intptr_t(position)) : 0;
            m_exactPosition = 0;
            return;
        }
    }
    if (row < 0) {
        if (ShuffleOn() && !ShufflesListsOnly(m_shuffleMode, m_changerMode)) {
            if (m_queuedEntry >= 0 && m_queuedEntry < count) {
                row = m_queuedEntry;
            } else {
                srand(m_randomSeed);
                row = rand() % count;
                m_randomSeed = DWORD(rand());
            }
        } else {
            row = 0;
        }
    }
    SelectRowSilently(row);
    m_entryChosen = 1;
}

BOOL CMainFrame::SelectCurrentFavorite(BOOL load) {
    m_currentFavorite = kNoFavorite;
    CString file = EntryPathOfRow(m_playback.IsPlaying() ? m_currentEntry : m_list.GetCurSel());
    int favorite = -1;
    for (int i = 0; i < FavoriteCount() && favorite < 0; ++i)
        if (!m_listPath.IsEmpty() && theApp.m_favoriteLists[i].CompareNoCase(m_listPath) == 0) favorite = i;
    if (favorite >= 0) {
        if (load) LoadFavoriteList(favorite, FALSE);
        m_currentFavorite = favorite;
        for (int row = 0; row < m_list.GetCount() && !file.IsEmpty(); ++row)
            if (EntryPathOfRow(row).CompareNoCase(file) == 0) {
                SelectRowSilently(row);
                break;
            }
        if (m_list.GetCount() > 0) return TRUE;
    }
    if (!m_changerMode && m_listPath.IsEmpty()) {
        CloseCurrentList();
        return FALSE;
    }
    StopPlayback(FALSE);
    if (UsesListOrder()) BuildListOrder();
    SelectNextList(1, FALSE, FALSE, TRUE);
    SelectStartEntry(-1);
    m_startPosition = IsAudiobookList() ? m_lastStoppedPos : 0;
    return TRUE;
}

void CMainFrame::ToggleChangerMode(BOOL quiet) {
    BOOL audiobook = IsAudiobookList();
    BOOL wasPlaying = m_playback.IsPlaying();
    if (!quiet) {
        if (!m_changerMode) {
            if (!audiobook) m_savedModes.shufflePM = m_shuffleMode;
            m_savedModes.repeatPM = m_repeatMode;
            if (m_listPath.IsEmpty() && !m_playback.CurrentFile().IsEmpty())
                m_listPath = m_playback.CurrentFile().Left(m_playback.CurrentFile().ReverseFind(u'/'));
        } else {
            CString selected = EntryPathOfRow(m_list.GetCurSel());
            int position = m_startPosition;
            {
                CSingleLock lock(&g_playerMutex, TRUE);
                if (m_playback.IsPlaying() && m_playback.HasEngine())
                    position = m_playback.Position();
                else if (selected.CompareNoCase(m_lastStoppedFile) == 0)
                    position = m_lastStoppedPos;
            }
            theApp.WriteProfileString(u"Restore", u"LastFavoriteFile", selected);
            theApp.WriteProfileString(u"Restore", u"LastFavorite", m_listPath);
            theApp.WriteProfileInt(u"Restore", u"LastFavoritePos", position);
            if (!audiobook) m_savedModes.shuffleCM = m_shuffleMode;
            m_savedModes.repeatCM = m_repeatMode;
        }
    }
    m_changerMode = !m_changerMode;
    if (m_changerMode && FavoriteCount() == 0) {
        m_changerMode = FALSE;
        return;
    }
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        m_shuffleMode = audiobook ? ShuffleOff : m_savedModes.Shuffle(m_changerMode);
        EmptyPlayOrders();
    }
    SetRepeatMode(m_savedModes.Repeat(m_changerMode));
    if (!m_changerMode) {
        if (!quiet) BuildPlayOrders();
        SaveRecentPlaylist();
    } else if (SelectCurrentFavorite(m_list.GetCount() == 0) && m_list.GetCount() > 0 && wasPlaying && !m_playback.IsPlaying()) {
        OnPlayPause();
    }
    if (!quiet && !m_playback.IsPlaying()) {
        if (m_list.GetCurSel() < 0) SelectStartEntry(-1);
        ShowSelectedEntry();
    }
    UpdateControlStates();
}

// ---- mode commands --------------------------------------------------------------------------------------

void CMainFrame::StepShuffleMode() {
    BOOL repeatBack;
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        m_shuffleMode = ShuffleMode(BYTE(m_shuffleMode + 1));
        if (m_shuffleMode > (m_changerMode ? ShuffleAll : ShuffleTracks)) m_shuffleMode = ShuffleOff;
        EmptyPlayOrders();
        repeatBack = m_changerMode && m_shuffleMode == ShuffleAll && KeepsToOneList(m_repeatMode);
        m_queuedEntry = -1;
        if (!m_entryChosen) SelectStartEntry(-1);
    }
    if (repeatBack) SetRepeatMode(m_savedModes.repeatPM);
    if (m_advancing) return;
    UpdateControlStates();
    ShowSelectedEntry();
}

void CMainFrame::StepRepeatMode() {
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        // Repeat list and stop after list, which follow off and repeat track,
        // exist in changer mode without shuffle all only.
        BOOL skip = (!m_changerMode || m_shuffleMode == ShuffleAll) &&
                    (m_repeatMode == RepeatOff || m_repeatMode == RepeatTrack);
        m_repeatMode = RepeatMode(BYTE(m_repeatMode + (skip ? 2 : 1)));
        if (m_repeatMode > RepeatStopAfterTrack) m_repeatMode = RepeatOff;
        m_queuedEntry = -1;
    }
    UpdateModeLabels();  // thread-safe setters: also after a track end on the monitor thread
    if (m_advancing) return;
    StartTrackInfoThread(FALSE);
}

void CMainFrame::SetShuffleMode(ShuffleMode mode) {
    m_shuffleMode = ShuffleMode(BYTE(mode - 1));
    StepShuffleMode();
}

void CMainFrame::SetRepeatMode(RepeatMode mode) {
    m_repeatMode = RepeatMode(BYTE(mode - 1));
    StepRepeatMode();
}

BOOL CMainFrame::ChooseMode(BOOL shuffle) {
    CDlgSelectList dialog(shuffle ? IDS_SHUFFLE_TITLE : IDS_REPEAT_TITLE, this);
    if (shuffle) {
        dialog.AddItemById(IDS_SHUFFLE_OFF, ShuffleOff);
        if (m_changerMode) {
            dialog.AddItemById(IDS_SHUFFLE_LISTS, ShuffleLists);
            dialog.AddItemById(IDS_SHUFFLE_FILES, ShuffleFiles);
            dialog.AddItemById(IDS_SHUFFLE_FILES_LISTS, ShuffleFilesAndLists);
            dialog.AddItemById(IDS_SHUFFLE_ALL, ShuffleAll);
        } else {
            dialog.AddItemById(IDS_SHUFFLE_PLAYLIST, ShuffleTracks);
        }
    } else {
        dialog.AddItemById(kRepeatTexts[RepeatAll], RepeatAll);
        if (m_changerMode && m_shuffleMode != ShuffleAll) {
            dialog.AddItemById(kRepeatTexts[RepeatList], RepeatList);
            dialog.AddItemById(kRepeatTexts[RepeatStopAfterList], RepeatStopAfterList);
        }
        for (RepeatMode mode : {RepeatTrack, RepeatStopAfterTrack, RepeatOff})
            dialog.AddItemById(kRepeatTexts[mode], DWORD(mode));
    }
    dialog.m_selectedData = shuffle ? m_shuffleMode : m_repeatMode;
    BeginModal();
    BOOL chosen = dialog.DoModal() == IDOK && dialog.m_selectedData >= 0;
    EndModal();
    if (!chosen) return FALSE;
    if (shuffle)
        SetShuffleMode(ShuffleMode(BYTE(dialog.m_selectedData)));
    else
        SetRepeatMode(RepeatMode(BYTE(dialog.m_selectedData)));
    return TRUE;
}

void CMainFrame::OnModeCommand(BOOL shuffle, BOOL alternative) {
    // The list is the only way to a mode when the screen has no button for it.
    BOOL hasControl = m_screen && (shuffle ? m_screen->m_hasShuffle : m_screen->m_hasRepeat);
    BOOL list = (theApp.m_selDialogs == 1) != (alternative != FALSE) || !hasControl;
    if (list)
        ChooseMode(shuffle);
    else if (shuffle)
        StepShuffleMode();
    else
        StepRepeatMode();
}

void CMainFrame::OnShuffleMode() { OnModeCommand(TRUE, FALSE); }
void CMainFrame::OnShuffleModeAlt() { OnModeCommand(TRUE, TRUE); }
void CMainFrame::OnRepeatMode() { OnModeCommand(FALSE, FALSE); }
void CMainFrame::OnRepeatModeAlt() { OnModeCommand(FALSE, TRUE); }

// ---- list commands ----------------------------------------------------------------------------------------

void CMainFrame::StepList(int direction) {
    if (FavoriteCount() == 0) return;
    EnterBusy();
    KillTimer(TimerListChoice);
    m_listChoiceTimer = -1;
    if (!IsAudiobookList()) m_savedModes.Shuffle(m_changerMode) = m_shuffleMode;
    if (theApp.m_useChanger && !m_changerMode) OnChangerMode();
    BOOL wasPlaying = m_playback.IsPlaying();
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        BOOL changer = m_changerMode;
        m_changerMode = TRUE;
        m_shuffleMode = ShuffleOff;
        if (m_playback.IsPlaying())
            StopPlayback(FALSE);
        else
            StopTrackInfoThread();
        SelectNextList(direction, FALSE, TRUE, FALSE);
        m_shuffleMode = m_savedModes.Shuffle(changer);
        EmptyPlayOrders();
        m_changerMode = changer;
    }
    for (int label : {LabelTrackTitle, LabelTrackFile}) Label(label).SetText(Translate(IDS_NO_FILE_SELECTED), TRUE);
    for (int label : {LabelTrackYear, LabelTrackAlbum, LabelTrackNumber, LabelTrackArtist, LabelTrackPath})
        Label(label).SetText(u"", TRUE);
    m_playAfterLoad |= wasPlaying ? 1 : 0;
    m_listChoiceTimer = (int)SetTimer(TimerListChoice, 1111, nullptr);
    LeaveBusy(TRUE);
}

void CMainFrame::OnPreviousList() { StepList(-1); }
void CMainFrame::OnNextList() { StepList(1); }

void CMainFrame::OnListChoiceTimer() {
    KillTimer(TimerListChoice);
    m_listChoiceTimer = -1;
    EnterBusy();
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        // The walk named the list without reading it.
        int favorite = m_currentFavorite;
        m_currentFavorite = kNoFavorite;
        LoadFavoriteList(favorite, FALSE);
    }
    if (m_playAfterLoad && m_list.GetCount() > 0) {
        m_playAfterLoad = 0;
        OnPlayPause();
    } else {
        ShowSelectedEntry();
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnChangerMode() {
    ToggleChangerMode(FALSE);
    m_favRangeFirst = 0;
    m_favRangeLast = FavoriteCount() - 1;
}

void CMainFrame::OnPlayFavorites() {
    if (!m_changerMode) OnChangerMode();
    if (!m_playback.IsPlaying()) OnPlayPause();
}

void CMainFrame::OnManageFavorites() {
    BeginModal();
    if (theApp.ChooseFavoritesSource(this)) RebuildFavoritesStructure();
    EndModal();
    ApplyPendingScreenChange();
    EnterFullScreen(FALSE);
    RegisterAppButtons();
}

void CMainFrame::ToggleSkipMode() {
    m_skipMode = m_skipMode == SkipTracks ? SkipLists : SkipTracks;
    WireSkipButtons();
    UpdateControlStates();
}

void CMainFrame::RebuildFavoritesStructure() {
    BOOL wasPlaying = m_playback.IsPlaying();
    if (wasPlaying) StopPlayback(TRUE);
    WriteAudiobookMarks();
    {
        // The favorites change what the monitor reads: the mutex is held across the window.
        CSingleLock lock(&g_playerMutex, TRUE);
        CDlgWait wait(this, nullptr);
        wait.AddJob(WaitJobBuildFavorites);
        wait.DoModal();
    }
    SelectCurrentFavorite(TRUE);
    if (wasPlaying) OnPlayPause();
}
