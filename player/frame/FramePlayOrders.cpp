// FramePlayOrders.cpp: what plays next: the repeat and shuffle modes, the
// three random orders (tracks of the list, lists of the favorites, tracks
// over all favorites), changer mode's walk from list to list with its
// audiobook rules, the start entry of a list, and the mode and list
// commands.
//
// Everything here runs on the UI thread for commands and on the monitor
// thread after a natural end of track, under the list's lock; the random
// numbers are drawn under it too, so each order continues the seeded
// sequence of m_playlist.m_randomSeed. While m_playlist.m_advancing is set (a track change is in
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

// Entries that could not be played, in a row, after which nothing more is tried.
constexpr int kMaxFailedInRow = 10;

// The repeat mode of a list: the one text of each value.
const UINT kRepeatTexts[6] = {IDS_REPEAT_OFF,   IDS_REPEAT_LIST,      IDS_REPEAT_ALL,
                              IDS_REPEAT_TRACK, IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_TRACK};

}  // namespace

// ---- the random orders -------------------------------------------------------------------------------

int CMainFrame::ChosenEntry() const {
    if (!m_playlist.m_entryChosen) return -1;
    return m_playlist.EntryOfRow(m_playback.IsPlaying() ? m_playlist.m_currentEntry : m_playlist.SelectedRow());
}

void CMainFrame::BuildFileOrder(BOOL clear, int favorite) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (clear) m_playlist.m_playOrder.RemoveAll();
    m_playlist.m_orderPos = 0;
    int count = m_playlist.RowCount();
    if (count == 0) return;
    if (favorite == -1) favorite = m_playlist.m_currentFavorite;
    int current = favorite == m_playlist.m_currentFavorite ? ChosenEntry() : -1;
    std::vector<DWORD> pool;
    pool.reserve(size_t(count));
    if (count == m_playlist.m_entryPaths.GetSize()) {
        // Every entry has its row: the rows' data words are the indices 0 to count - 1.
        for (int entry = 0; entry < count; ++entry)
            if (entry != current) pool.push_back(DWORD(entry));
    } else {
        for (int row = 0; row < count; ++row) {
            int entry = m_playlist.EntryOfRow(row);
            if (entry != current) pool.push_back(DWORD(entry));
        }
    }
    if (current >= 0) m_playlist.m_playOrder.Add(DWORD(current));
    m_playlist.DrawRandomOrder(pool, m_playlist.m_playOrder);
}

void CMainFrame::BuildListOrder() {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    m_playlist.m_listOrder.RemoveAll();
    m_playlist.m_listOrderPos = 0;
    int first, last;
    m_playlist.FavoriteRange(&first, &last);
    int current = m_playlist.m_currentFavorite < m_playlist.FavoriteCount() ? m_playlist.m_currentFavorite : -1;
    std::vector<DWORD> pool;
    for (int f = first; f <= last; ++f)
        if (f != current && !m_playlist.IsAudiobookFavorite(f)) pool.push_back(DWORD(f));
    if (current >= 0 && (!m_playlist.IsAudiobookFavorite(current) || pool.empty())) m_playlist.m_listOrder.Add(DWORD(current));
    m_playlist.DrawRandomOrder(pool, m_playlist.m_listOrder);
}

void CMainFrame::BuildFavoritesOrder(CColorStatic* progressLabel) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    m_playlist.m_playOrder.RemoveAll();
    m_playlist.m_orderPos = 0;
    int current = m_playlist.m_currentFavorite < m_playlist.FavoriteCount() ? m_playlist.m_currentFavorite : -1;
    int maxFiles = theApp.m_shAllMaxFiles, maxPaths = theApp.m_shAllMaxPaths;

    // The current entry: the chosen one, else a random one of the current list (none when it is empty).
    int currentEntry = m_playlist.m_listPath.IsEmpty() ? -1 : ChosenEntry();
    if (currentEntry < 0 && current >= 0 && m_playlist.FavoriteFiles(current) > 0) {
        srand(m_playlist.m_randomSeed);
        currentEntry = rand() % m_playlist.FavoriteFiles(current);
        m_playlist.m_randomSeed = DWORD(rand());
    }
    // The other lists with files; audiobooks are never shuffled in.
    int first, last;
    m_playlist.FavoriteRange(&first, &last);
    std::vector<int> lists;
    for (int f = first; f <= last; ++f)
        if (f != current && !m_playlist.IsAudiobookFavorite(f) && m_playlist.FavoriteFiles(f) > 0) lists.push_back(f);
    // The current list's entries.
    std::vector<DWORD> pool;
    int taken = 0;
    if (current >= 0 && !m_playlist.m_listPath.IsEmpty() && (!m_playlist.IsAudiobookFavorite(current) || lists.empty())) {
        for (int row = 0; row < m_playlist.RowCount(); ++row) {
            int entry = m_playlist.EntryOfRow(row);
            if (entry != currentEntry) pool.push_back(PlayOrderEntry(current, entry));
        }
        taken = 1;
    }
    // Random lists until enough lists or twice the files wanted are in the pool.
    srand(m_playlist.m_randomSeed);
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
        int files = m_playlist.ReadPlaylist(path, TRUE, FALSE, &paths, &labels);
        if (files <= 0) continue;
        for (int entry = 0; entry < files; ++entry) pool.push_back(PlayOrderEntry(f, entry));
        ++taken;
    }
    m_playlist.m_randomSeed = DWORD(rand());
    // The current entry first, then the pool drawn at random.
    if (progressLabel) progressLabel->SetText(Translate(IDS_WAIT_SHUFFLE_ORDER), TRUE);
    if (current >= 0 && currentEntry >= 0) m_playlist.m_playOrder.Add(PlayOrderEntry(current, currentEntry));
    m_playlist.DrawRandomOrder(pool, m_playlist.m_playOrder, maxFiles);
    // Without a current entry, the order's first list is read.
    if (m_playlist.m_playOrder.GetSize() > 0 && current < 0) LoadFavoriteList(OrderFavorite(m_playlist.m_playOrder[0]), FALSE);
}

void CMainFrame::RebuildPlayOrder() {
    if (!m_playlist.ShuffleOn()) return;
    StopTrackInfoThread();
    CDlgWait wait(this, nullptr);
    for (WaitJob job : OrderJobs()) wait.AddJob(job);
    wait.DoModal();
}

void CMainFrame::BuildPlayOrders() {
    if (!m_playlist.ShuffleOn()) return;
    for (WaitJob job : OrderJobs()) {
        if (job == WaitJobFileOrder) BuildFileOrder(TRUE);
        if (job == WaitJobListOrder) BuildListOrder();
        if (job == WaitJobFavoritesOrder) BuildFavoritesOrder(nullptr);
    }
}

std::vector<WaitJob> CMainFrame::OrderJobs() const {
    std::vector<WaitJob> jobs;
    if (DrawsListOrder(m_playlist.m_shuffleMode, m_playlist.m_changerMode)) jobs.push_back(WaitJobListOrder);
    if (DrawsFileOrder(m_playlist.m_shuffleMode, m_playlist.m_changerMode)) jobs.push_back(WaitJobFileOrder);
    if (m_playlist.m_changerMode && m_playlist.m_shuffleMode == ShuffleAll) jobs.push_back(WaitJobFavoritesOrder);
    return jobs;
}

void CMainFrame::EnsurePlayOrder(BOOL withLabel) {
    if (!m_playlist.ShuffleOn()) return;
    BOOL rebuild;
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        BOOL lists = ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode);
        const CDWordArray& order = lists ? m_playlist.m_listOrder : m_playlist.m_playOrder;
        int pos = lists ? m_playlist.m_listOrderPos : m_playlist.m_orderPos;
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
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    int selection = m_playlist.SelectedRow();
    if (selection < 0 || m_playlist.m_orderPos < 0 || m_playlist.m_orderPos >= m_playlist.m_playOrder.GetSize()) return FALSE;
    DWORD value = m_playlist.m_playOrder[m_playlist.m_orderPos];
    // A shuffle-all entry of another list is not the selected one (nor is it loaded to see).
    if (m_playlist.m_changerMode && m_playlist.m_shuffleMode == ShuffleAll)
        return value == PlayOrderEntry(m_playlist.m_currentFavorite, m_playlist.EntryOfRow(selection));
    return int(value) == m_playlist.EntryOfRow(selection);
}

// ---- the next track ------------------------------------------------------------------------------------

int CMainFrame::GetNextTrackIndex(int direction, BOOL peek) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (!peek) {
        m_playlist.m_startPosition = 0;
        m_playlist.m_exactPosition = 0;
    }
    m_playlist.m_peekIntoNextList = FALSE;
    int next = !IsShuffling(m_playlist.m_shuffleMode) || ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode)
                   ? NextUnshuffled(direction, peek)
                   : NextShuffled(direction, peek);
    if (next < 0) return next;
    m_playlist.m_randomSeed = DWORD(rand());
    if (peek) {
        m_playlist.m_nextFile = m_playlist.m_peekIntoNextList ? m_playlist.m_nextPaths[int(m_playlist.m_nextOrder[next])] : m_playlist.EntryPathOfRow(next);
    } else if (m_playlist.IsAudiobookList()) {
        CString key = m_playlist.EntryPathOfRow(next);
        key.MakeLower();
        void* position = nullptr;
        if (m_playlist.Favorites().Positions().Lookup(key, position)) m_playlist.m_startPosition = int(intptr_t(position));
    }
    return next;
}

BOOL CMainFrame::AtFirstList() const {
    if (!m_playlist.m_changerMode) return TRUE;
    if (m_playlist.UsesListOrder()) return m_playlist.m_listOrderPos <= 0;
    int first, last;
    m_playlist.FavoriteRange(&first, &last);
    return m_playlist.m_currentFavorite <= first || m_playlist.m_currentFavorite > last;
}

int CMainFrame::StepToOtherList(int direction, BOOL peek) {
    int result = SelectNextList(direction, peek, FALSE, TRUE);
    if (result < 0) return result;
    m_playlist.m_peekIntoNextList = peek && m_playlist.m_preReadTaken;
    return 0;
}

int CMainFrame::ListSize() const { return m_playlist.m_peekIntoNextList ? m_playlist.m_nextOrder.GetSize() : m_playlist.RowCount(); }

int CMainFrame::NextUnshuffled(int direction, BOOL peek) {
    int count = m_playlist.RowCount();
    int next;
    if (m_playlist.m_queuedEntry >= 0 && m_playlist.m_queuedFavorite == m_playlist.m_currentFavorite && direction == 1) {
        next = m_playlist.m_queuedEntry;
    } else {
        // While a track plays the list goes on from it, whichever row is
        // selected (a track's end and a skip select it first): so does a peek.
        int selection = peek && m_playback.IsPlaying() && m_playlist.m_currentEntry >= 0 ? m_playlist.m_currentEntry : m_playlist.SelectedRow();
        next = selection >= 0 ? selection + direction : (direction < 0 ? count - 1 : 0);
    }
    if (!peek) m_playlist.m_queuedEntry = -1;
    if (next >= count) {
        if (m_playlist.m_repeatMode == RepeatStopAfterList) return -1;
        if (m_playlist.m_repeatMode == RepeatOff) {
            int last = IsLastList(peek);
            if (last != 0) return last;
        }
        if (m_playlist.m_changerMode) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) return result;
        }
        return ListSize() > 0 ? 0 : -1;
    }
    if (next < 0) {
        if (m_playlist.m_repeatMode == RepeatOff && AtFirstList()) return -1;
        if (m_playlist.m_changerMode) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) return result;
        }
        return ListSize() - 1;
    }
    return next;
}

int CMainFrame::NextShuffled(int direction, BOOL peek) {
    if (m_playlist.m_playOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !theApp.m_continueShuffle)) return -3;
    BOOL all = m_playlist.m_changerMode && m_playlist.m_shuffleMode == ShuffleAll;
    int step = direction < 0 ? -1 : 1;
    int pos = m_playlist.m_orderPos + direction;
    int candidate = -1;  // shuffle all: the entry found (its place in the pre-read order when peeking into it)
    for (int round = 0;; ++round) {
        int size = m_playlist.m_playOrder.GetSize();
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
            if (m_playlist.m_repeatMode == RepeatStopAfterList || (m_playlist.m_repeatMode == RepeatOff && all)) return -1;
            if (m_playlist.m_repeatMode == RepeatOff) {
                int last = IsLastList(peek);
                if (last != 0) return last;
            }
        } else if (m_playlist.m_repeatMode == RepeatOff && AtFirstList()) {
            return -1;
        }
        if (m_playlist.m_changerMode && !all) {
            int result = StepToOtherList(direction, peek);
            if (result < 0) {
                if (pastEnd) AddError(u"No next directory!");
                return result;
            }
            if (m_playlist.m_peekIntoNextList) return m_playlist.RandomPlaceInNextList();
        }
        pos = pastEnd ? 0 : m_playlist.m_playOrder.GetSize() - 1;
        if (m_playlist.m_playOrder.GetSize() == 0) return -1;
    }
    if (!peek) m_playlist.m_orderPos = pos;
    if (m_playlist.m_peekIntoNextList) return candidate;
    return m_playlist.RowOfEntry(all ? candidate : int(m_playlist.m_playOrder[pos]));
}

int CMainFrame::FindOrderEntry(int pos, int step, BOOL peek, int* candidate) {
    for (; pos >= 0 && pos < m_playlist.m_playOrder.GetSize(); pos += step) {
        int favorite = OrderFavorite(m_playlist.m_playOrder[pos]), entry = OrderEntry(m_playlist.m_playOrder[pos]);
        BOOL current = favorite == m_playlist.m_currentFavorite && !m_playlist.m_listPath.IsEmpty();
        if (!current && !LoadFavoriteList(favorite, peek)) return -2;
        if (peek && !current) {
            int place = m_playlist.PlaceInNextOrder(entry);
            if (place < 0) continue;
            m_playlist.m_peekIntoNextList = TRUE;
            *candidate = place;
            return pos;
        }
        if (m_playlist.RowOfEntry(entry) >= 0) {
            *candidate = entry;
            return pos;
        }
    }
    return -1;
}

int CMainFrame::RoundLength() const {
    // Changer mode goes round every list of its range, "Repeat list" round the one.
    int length = m_playlist.RowCount();
    if (m_playlist.m_changerMode && m_playlist.m_repeatMode != RepeatList) {
        int first, last;
        m_playlist.FavoriteRange(&first, &last);
        length = 0;
        for (int f = first; f <= last; ++f) length += m_playlist.FavoriteFiles(f);
    }
    return std::max(1, length);
}

BOOL CMainFrame::RoundFailed() const { return m_playlist.m_failedInRow >= std::min(kMaxFailedInRow, RoundLength()); }

void CMainFrame::AdvanceAfterTrack(int direction) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    RepeatMode mode = m_playlist.m_repeatMode;
    // The sleep timer's switch-off after this track: nothing more plays.
    if (m_switchOffAfterTrack && mode != RepeatTrack) mode = RepeatStopAfterTrack;
    // The track once more, from the start.
    if (mode == RepeatTrack && m_playback.HasEngine()) {
        m_playlist.SelectRow(m_playlist.m_currentEntry);
        m_playlist.m_startPosition = 0;
        m_playback.ReplayFromStart();
        m_playback.WakeMonitor();
        if (theApp.m_repeatTrackMult == 0) SetRepeatMode(m_playlist.m_changerMode ? theApp.m_repeatCM : theApp.m_repeatPM);
        return;
    }
    // What plays stops; the next track starts from its beginning.
    StopPlayback(FALSE);
    m_playlist.m_startPosition = 0;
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
            int favorite = m_playlist.m_currentFavorite;
            int selection = m_playlist.SelectedRow() < 0 ? 0 : m_playlist.SelectedRow();
            for (int tries = 0; tries < kMaxFailedInRow && mayTry(); ++tries) {
                next = GetNextTrackIndex(direction, FALSE);
                if (next >= 0) PlayEntry(next);
                if (next == -1) break;
                // Round the whole list without anything playable.
                if (!m_playback.IsPlaying() && (!m_playlist.m_changerMode || m_playlist.m_currentFavorite == favorite) &&
                    (m_playlist.RowCount() < selection + 1 || m_playlist.SelectedRow() == selection))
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
                m_playlist.SelectRow(next);
                m_playlist.m_startPosition = 0;
                UpdatePositionDisplay(0);
            }
        }
    }
    // Nothing left to play clears the selection; a stopped player lets go of the engine.
    if (next < 0) {
        m_playlist.m_startPosition = 0;
        m_playlist.SelectRow(-1, FALSE);
    }
    if (!m_playback.IsPlaying()) {
        m_preCopier.Stop();
        m_playback.ReleaseEngine();
        if (theApp.m_logActive && theApp.m_logDelStop) DeleteLogFile();
    } else {
        m_playlist.SelectRow(m_playlist.m_currentEntry);
    }
}

// ---- changer mode: from list to list ----------------------------------------------------------------

void CMainFrame::GetListSkipRule(BOOL userChange, BOOL* takeMusic, BOOL* takeAudiobooks) {
    int rule = userChange ? theApp.m_autoBookmarkIgnoreMan : theApp.m_autoBookmarkIgnoreAuto;
    BOOL audiobook = m_playlist.IsAudiobookList();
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
    auto accepted = [&](int f) { return m_playlist.IsAudiobookFavorite(f) ? takeAudiobooks : takeMusic; };
    int first, last;
    m_playlist.FavoriteRange(&first, &last);
    if (last < first) return -1;
    BOOL outside = m_playlist.m_currentFavorite < first || m_playlist.m_currentFavorite > last;
    if (m_playlist.UsesListOrder()) {
        // Along the list order: the first list with files ends the walk, taken when the rule accepts it.
        int size = m_playlist.m_listOrder.GetSize();
        int pos = m_playlist.m_listOrderPos;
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
            int f = int(m_playlist.m_listOrder[pos]);
            if (m_playlist.FavoriteFiles(f) == 0) continue;
            *orderPos = pos;
            return accepted(f) ? f : -1;
        }
        return -1;
    }
    // Through the range by index: the first accepted list with files, or none back at the start.
    int start = outside ? first : m_playlist.m_currentFavorite;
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
        if (m_playlist.FavoriteFiles(f) > 0 && accepted(f)) return f;
    }
    return -1;
}

int CMainFrame::SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (direction == 0) direction = 1;
    m_playlist.m_preReadTaken = FALSE;
    if ((m_playlist.m_changerMode && m_playlist.m_repeatMode != RepeatList) || userChange || m_playlist.m_currentFavorite == kNoFavorite) {
        if (m_playlist.UsesListOrder() &&
            (m_playlist.m_listOrder.GetSize() == 0 || (preRead && !m_playback.IsPlaying() && !theApp.m_continueShuffle)))
            return -3;
        int orderPos = m_playlist.m_listOrderPos;
        int taken = FindNextList(direction, userChange, TRUE, &orderPos);
        if (m_playlist.UsesListOrder() && !preRead) m_playlist.m_listOrderPos = orderPos;
        if (taken >= 0) {
            if (load || preRead) {
                if (!LoadFavoriteList(taken, preRead)) return -2;
                m_playlist.m_preReadTaken = preRead;
            } else {
                m_playlist.m_listPath = theApp.m_favoriteLists[taken];
                m_playlist.m_currentFavorite = taken;
                // The list itself is read when the choice has settled (TimerListChoice).
                m_playlist.ResetRows();
                m_playlist.m_entryPaths.RemoveAll();
                m_playlist.m_entryLabels.RemoveAll();
            }
        }
    }
    int size = m_playlist.m_preReadTaken ? m_playlist.m_nextOrder.GetSize() : m_playlist.RowCount();
    return size == 0 ? -1 : 0;
}

int CMainFrame::IsLastList(BOOL peek) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (!m_playlist.m_changerMode) return -1;
    if (m_playlist.UsesListOrder() && (m_playlist.m_listOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !theApp.m_continueShuffle)))
        return -3;
    int orderPos = m_playlist.m_listOrderPos;
    return FindNextList(1, FALSE, FALSE, &orderPos) >= 0 ? 0 : -1;
}

BOOL CMainFrame::IsUiThread() const { return GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId(); }

BOOL CMainFrame::LoadFavoriteList(int favorite, BOOL preRead) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (favorite < 0 || favorite >= m_playlist.FavoriteCount()) return FALSE;
    if (!preRead && favorite == m_playlist.m_currentFavorite && !m_playlist.m_listPath.IsEmpty()) return TRUE;
    const CString path = theApp.m_favoriteLists[favorite];
    if (!preRead) {
        m_playlist.ResetRows();
        m_playlist.m_entryPaths.RemoveAll();
        m_playlist.m_entryLabels.RemoveAll();
    }
    if (favorite == m_playlist.m_nextFavorite && m_playlist.m_nextPaths.GetSize() > 0) {
        // The list read ahead becomes the current one.
        if (!preRead) {
            m_playlist.m_entryPaths.Copy(m_playlist.m_nextPaths);
            m_playlist.m_entryLabels.Copy(m_playlist.m_nextLabels);
            CSoundEngine* tagEngine = nullptr;
            m_playlist.AddRows(m_playlist.m_nextOrder, &tagEngine);
            if (tagEngine) EngineDestroy(tagEngine);
            m_playlist.RefreshRows();
            m_playlist.EmptyNextList();
        }
    } else {
        // Read it: behind the wait window on the UI thread, directly elsewhere.
        if (preRead) m_playlist.EmptyNextList();
        int result;
        if (!preRead && !theApp.m_pWaitDlg && IsUiThread()) {
            CDlgWait wait(this, nullptr);
            wait.SetJobPath(path);
            wait.AddJob(WaitJobReadList);
            wait.DoModal();
            result = wait.GetJobResult();
        } else {
            result = m_playlist.ReadPlaylist(path, FALSE, FALSE, preRead ? &m_playlist.m_nextPaths : nullptr, preRead ? &m_playlist.m_nextLabels : nullptr);
        }
        if (result < 0) {
            m_playlist.EmptyNextList();
            return FALSE;
        }
        ListEntries(result, 0, -1, preRead);
        if (preRead && m_playlist.m_nextPaths.GetSize() > 0) {
            m_playlist.m_nextFavorite = favorite;
        } else {
            m_playlist.EmptyNextList();
            m_playlist.m_queuedEntry = -1;
        }
    }
    // Unless read ahead, the list is the current one from now on, at its start entry.
    if (!preRead) {
        m_playlist.m_listPath = path;
        m_playlist.m_currentFavorite = favorite;
        SelectStartEntry(-1);
        if (m_playlist.m_shuffleMode == ShuffleFiles || m_playlist.m_shuffleMode == ShuffleFilesAndLists) BuildFileOrder(TRUE, -1);
    }
    return TRUE;
}

void CMainFrame::SelectStartEntry(int entry) {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    int row = entry != -1 ? m_playlist.RowOfEntry(entry) : -1;
    m_playlist.m_entryChosen = 0;
    int count = m_playlist.RowCount();
    if (count == 0) {
        m_playlist.SelectRow(-1, FALSE);
        return;
    }
    if (m_playlist.IsAudiobookList()) {
        // The book goes on with its last file, where it was left.
        CString file;
        if (entry == -1) {
            CString key = m_playlist.m_listPath;
            key.MakeLower();
            if (m_playlist.Favorites().LastFiles().Lookup(key, file))
                for (int r = 0; r < count && row < 0; ++r)
                    if (m_playlist.EntryPathOfRow(r).CompareNoCase(file) == 0) row = r;
        }
        if (row >= 0) {
            m_playlist.SelectRow(row);
            m_playlist.m_entryChosen = 1;
            CString key = m_playlist.EntryPathOfRow(row);
            key.MakeLower();
            void* position = nullptr;
            m_playlist.m_startPosition = m_playlist.Favorites().Positions().Lookup(key, position) ? int(intptr_t(position)) : 0;
            m_playlist.m_exactPosition = 0;
            return;
        }
    }
    if (row < 0) {
        if (m_playlist.ShuffleOn() && !ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode)) {
            if (m_playlist.m_queuedEntry >= 0 && m_playlist.m_queuedEntry < count) {
                row = m_playlist.m_queuedEntry;
            } else {
                srand(m_playlist.m_randomSeed);
                row = rand() % count;
                m_playlist.m_randomSeed = DWORD(rand());
            }
        } else {
            row = 0;
        }
    }
    m_playlist.SelectRow(row);
    m_playlist.m_entryChosen = 1;
}

BOOL CMainFrame::SelectCurrentFavorite(BOOL load) {
    m_playlist.m_currentFavorite = kNoFavorite;
    CString file = m_playlist.EntryPathOfRow(m_playback.IsPlaying() ? m_playlist.m_currentEntry : m_playlist.SelectedRow());
    int favorite = -1;
    for (int i = 0; i < m_playlist.FavoriteCount() && favorite < 0; ++i)
        if (!m_playlist.m_listPath.IsEmpty() && theApp.m_favoriteLists[i].CompareNoCase(m_playlist.m_listPath) == 0) favorite = i;
    if (favorite >= 0) {
        if (load) LoadFavoriteList(favorite, FALSE);
        m_playlist.m_currentFavorite = favorite;
        for (int row = 0; row < m_playlist.RowCount() && !file.IsEmpty(); ++row)
            if (m_playlist.EntryPathOfRow(row).CompareNoCase(file) == 0) {
                m_playlist.SelectRow(row);
                break;
            }
        if (m_playlist.RowCount() > 0) return TRUE;
    }
    if (!m_playlist.m_changerMode && m_playlist.m_listPath.IsEmpty()) {
        CloseCurrentList();
        return FALSE;
    }
    StopPlayback(FALSE);
    if (m_playlist.UsesListOrder()) BuildListOrder();
    SelectNextList(1, FALSE, FALSE, TRUE);
    SelectStartEntry(-1);
    m_playlist.m_startPosition = m_playlist.IsAudiobookList() ? m_playlist.m_lastStoppedPos : 0;
    return TRUE;
}

void CMainFrame::ToggleChangerMode(BOOL quiet) {
    BOOL audiobook = m_playlist.IsAudiobookList();
    BOOL wasPlaying = m_playback.IsPlaying();
    if (!quiet) {
        if (!m_playlist.m_changerMode) {
            if (!audiobook) m_playlist.m_savedModes.shufflePM = m_playlist.m_shuffleMode;
            m_playlist.m_savedModes.repeatPM = m_playlist.m_repeatMode;
            if (m_playlist.m_listPath.IsEmpty() && !m_playback.CurrentFile().IsEmpty())
                m_playlist.m_listPath = m_playback.CurrentFile().Left(m_playback.CurrentFile().ReverseFind(u'/'));
        } else {
            CString selected = m_playlist.EntryPathOfRow(m_playlist.SelectedRow());
            int position = m_playlist.m_startPosition;
            {
                CSingleLock lock(&m_playlist.ListLock(), TRUE);
                if (m_playback.IsPlaying() && m_playback.HasEngine())
                    position = m_playback.Position();
                else if (selected.CompareNoCase(m_playlist.m_lastStoppedFile) == 0)
                    position = m_playlist.m_lastStoppedPos;
            }
            theApp.WriteProfileString(u"Restore", u"LastFavoriteFile", selected);
            theApp.WriteProfileString(u"Restore", u"LastFavorite", m_playlist.m_listPath);
            theApp.WriteProfileInt(u"Restore", u"LastFavoritePos", position);
            if (!audiobook) m_playlist.m_savedModes.shuffleCM = m_playlist.m_shuffleMode;
            m_playlist.m_savedModes.repeatCM = m_playlist.m_repeatMode;
        }
    }
    m_playlist.m_changerMode = !m_playlist.m_changerMode;
    if (m_playlist.m_changerMode && m_playlist.FavoriteCount() == 0) {
        m_playlist.m_changerMode = FALSE;
        return;
    }
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        m_playlist.m_shuffleMode = audiobook ? ShuffleOff : m_playlist.m_savedModes.Shuffle(m_playlist.m_changerMode);
        m_playlist.EmptyPlayOrders();
    }
    SetRepeatMode(m_playlist.m_savedModes.Repeat(m_playlist.m_changerMode));
    if (!m_playlist.m_changerMode) {
        if (!quiet) BuildPlayOrders();
        SaveRecentPlaylist();
    } else if (SelectCurrentFavorite(m_playlist.RowCount() == 0) && m_playlist.RowCount() > 0 && wasPlaying && !m_playback.IsPlaying()) {
        OnPlayPause();
    }
    if (!quiet && !m_playback.IsPlaying()) {
        if (m_playlist.SelectedRow() < 0) SelectStartEntry(-1);
        ShowSelectedEntry();
    }
    UpdateControlStates();
}

// ---- mode commands --------------------------------------------------------------------------------------

void CMainFrame::StepShuffleMode() {
    BOOL repeatBack;
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        m_playlist.m_shuffleMode = ShuffleMode(BYTE(m_playlist.m_shuffleMode + 1));
        if (m_playlist.m_shuffleMode > (m_playlist.m_changerMode ? ShuffleAll : ShuffleTracks)) m_playlist.m_shuffleMode = ShuffleOff;
        m_playlist.EmptyPlayOrders();
        repeatBack = m_playlist.m_changerMode && m_playlist.m_shuffleMode == ShuffleAll && KeepsToOneList(m_playlist.m_repeatMode);
        m_playlist.m_queuedEntry = -1;
        if (!m_playlist.m_entryChosen) SelectStartEntry(-1);
    }
    if (repeatBack) SetRepeatMode(m_playlist.m_savedModes.repeatPM);
    if (m_playlist.m_advancing) return;
    UpdateControlStates();
    ShowSelectedEntry();
}

void CMainFrame::StepRepeatMode() {
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        // Repeat list and stop after list, which follow off and repeat track,
        // exist in changer mode without shuffle all only.
        BOOL skip = (!m_playlist.m_changerMode || m_playlist.m_shuffleMode == ShuffleAll) &&
                    (m_playlist.m_repeatMode == RepeatOff || m_playlist.m_repeatMode == RepeatTrack);
        m_playlist.m_repeatMode = RepeatMode(BYTE(m_playlist.m_repeatMode + (skip ? 2 : 1)));
        if (m_playlist.m_repeatMode > RepeatStopAfterTrack) m_playlist.m_repeatMode = RepeatOff;
        m_playlist.m_queuedEntry = -1;
    }
    UpdateModeLabels();  // thread-safe setters: also after a track end on the monitor thread
    if (m_playlist.m_advancing) return;
    StartTrackInfoThread(FALSE);
}

void CMainFrame::SetShuffleMode(ShuffleMode mode) {
    m_playlist.m_shuffleMode = ShuffleMode(BYTE(mode - 1));
    StepShuffleMode();
}

void CMainFrame::SetRepeatMode(RepeatMode mode) {
    m_playlist.m_repeatMode = RepeatMode(BYTE(mode - 1));
    StepRepeatMode();
}

BOOL CMainFrame::ChooseMode(BOOL shuffle) {
    CDlgSelectList dialog(shuffle ? IDS_SHUFFLE_TITLE : IDS_REPEAT_TITLE, this);
    if (shuffle) {
        dialog.AddItemById(IDS_SHUFFLE_OFF, ShuffleOff);
        if (m_playlist.m_changerMode) {
            dialog.AddItemById(IDS_SHUFFLE_LISTS, ShuffleLists);
            dialog.AddItemById(IDS_SHUFFLE_FILES, ShuffleFiles);
            dialog.AddItemById(IDS_SHUFFLE_FILES_LISTS, ShuffleFilesAndLists);
            dialog.AddItemById(IDS_SHUFFLE_ALL, ShuffleAll);
        } else {
            dialog.AddItemById(IDS_SHUFFLE_PLAYLIST, ShuffleTracks);
        }
    } else {
        dialog.AddItemById(kRepeatTexts[RepeatAll], RepeatAll);
        if (m_playlist.m_changerMode && m_playlist.m_shuffleMode != ShuffleAll) {
            dialog.AddItemById(kRepeatTexts[RepeatList], RepeatList);
            dialog.AddItemById(kRepeatTexts[RepeatStopAfterList], RepeatStopAfterList);
        }
        for (RepeatMode mode : {RepeatTrack, RepeatStopAfterTrack, RepeatOff})
            dialog.AddItemById(kRepeatTexts[mode], DWORD(mode));
    }
    dialog.m_selectedData = shuffle ? m_playlist.m_shuffleMode : m_playlist.m_repeatMode;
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
    if (m_playlist.FavoriteCount() == 0) return;
    EnterBusy();
    KillTimer(TimerListChoice);
    m_listChoiceTimer = -1;
    if (!m_playlist.IsAudiobookList()) m_playlist.m_savedModes.Shuffle(m_playlist.m_changerMode) = m_playlist.m_shuffleMode;
    if (theApp.m_useChanger && !m_playlist.m_changerMode) OnChangerMode();
    BOOL wasPlaying = m_playback.IsPlaying();
    {
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        BOOL changer = m_playlist.m_changerMode;
        m_playlist.m_changerMode = TRUE;
        m_playlist.m_shuffleMode = ShuffleOff;
        if (m_playback.IsPlaying())
            StopPlayback(FALSE);
        else
            StopTrackInfoThread();
        SelectNextList(direction, FALSE, TRUE, FALSE);
        m_playlist.m_shuffleMode = m_playlist.m_savedModes.Shuffle(changer);
        m_playlist.EmptyPlayOrders();
        m_playlist.m_changerMode = changer;
    }
    for (int label : {LabelTrackTitle, LabelTrackFile}) Label(label).SetText(Translate(IDS_NO_FILE_SELECTED), TRUE);
    for (int label : {LabelTrackYear, LabelTrackAlbum, LabelTrackNumber, LabelTrackArtist, LabelTrackPath})
        Label(label).SetText(u"", TRUE);
    m_playlist.m_playAfterLoad |= wasPlaying ? 1 : 0;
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
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        // The walk named the list without reading it.
        int favorite = m_playlist.m_currentFavorite;
        m_playlist.m_currentFavorite = kNoFavorite;
        LoadFavoriteList(favorite, FALSE);
    }
    if (m_playlist.m_playAfterLoad && m_playlist.RowCount() > 0) {
        m_playlist.m_playAfterLoad = 0;
        OnPlayPause();
    } else {
        ShowSelectedEntry();
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnChangerMode() {
    ToggleChangerMode(FALSE);
    m_playlist.m_favRangeFirst = 0;
    m_playlist.m_favRangeLast = m_playlist.FavoriteCount() - 1;
}

void CMainFrame::OnPlayFavorites() {
    if (!m_playlist.m_changerMode) OnChangerMode();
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
    m_playlist.Favorites().WriteMarks();
    {
        // The favorites change what the monitor reads: the mutex is held across the window.
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        CDlgWait wait(this, nullptr);
        wait.AddJob(WaitJobBuildFavorites);
        wait.DoModal();
    }
    SelectCurrentFavorite(TRUE);
    if (wasPlaying) OnPlayPause();
}
