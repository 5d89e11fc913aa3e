// PlaylistOrders.cpp: what plays next: the three random orders (tracks of
// the list, lists of the favorites, tracks over all favorites) and the next
// track of each mode, with the step into another list in changer mode, and
// the round a run of failures may not pass.
//
// Everything here runs under the playlist's lock, on the UI thread for
// commands, on the monitor thread after a natural end of track and on the
// track-information worker when it peeks at the next track; the random
// numbers are drawn under it too, so each order continues the seeded
// sequence of m_randomSeed.
#include <algorithm>
#include <vector>

#include "playback/ErrorList.h"
#include "playback/Playback.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

namespace {

// A shuffle-4 order entry: favorite x 65536 + entry index.
DWORD PlayOrderEntry(int favorite, int entry) { return DWORD(favorite) << 16 | (DWORD(entry) & 0xFFFF); }
int OrderFavorite(DWORD value) { return int(value >> 16); }
int OrderEntry(DWORD value) { return int(value & 0xFFFF); }

}  // namespace

// ---- the random orders -------------------------------------------------------------------------------

BOOL CPlaylist::ShuffleOn() const { return IsShuffling(m_shuffleMode); }

void CPlaylist::FavoriteRange(int* first, int* last) const {
    int count = FavoriteCount();
    *first = m_favRangeFirst < 0 ? 0 : m_favRangeFirst;
    *last = m_favRangeLast >= count ? count - 1 : m_favRangeLast;
}

void CPlaylist::DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit) {
    CSingleLock lock(&m_lock, TRUE);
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

void CPlaylist::EmptyPlayOrders() {
    CSingleLock lock(&m_lock, TRUE);
    m_playOrder.RemoveAll();
    m_listOrder.RemoveAll();
    m_orderPos = 0;
    m_listOrderPos = 0;
}

void CPlaylist::DiscardTrackOrder() {
    CSingleLock lock(&m_lock, TRUE);
    m_playOrder.RemoveAll();
}

int CPlaylist::RandomPlaceInNextList() {
    if (m_nextOrder.GetSize() == 0) return -1;
    srand(m_randomSeed);
    return rand() % m_nextOrder.GetSize();
}

int CPlaylist::PlaceInNextOrder(int entry) const {
    for (int i = 0; i < m_nextOrder.GetSize(); ++i)
        if (int(m_nextOrder[i]) == entry) return i;
    return -1;
}

BOOL CPlaylist::UsesListOrder() const {
    return m_changerMode &&
           (m_shuffleMode == ShuffleLists || m_shuffleMode == ShuffleFilesAndLists || m_shuffleMode == ShuffleAll);
}

void CPlaylist::EmptyNextList() {
    m_nextPaths.RemoveAll();
    m_nextLabels.RemoveAll();
    m_nextOrder.RemoveAll();
    m_nextFavorite = kNoFavorite;
}

int CPlaylist::ChosenEntry() const {
    if (!m_entryChosen) return -1;
    return EntryOfRow(m_playback.IsPlaying() ? int(m_currentEntry) : SelectedRow());
}

void CPlaylist::BuildFileOrder(BOOL clear, int favorite) {
    CSingleLock lock(&m_lock, TRUE);
    if (clear) m_playOrder.RemoveAll();
    m_orderPos = 0;
    int count = m_rows.GetSize();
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
            int entry = int(m_rows[row]);
            if (entry != current) pool.push_back(DWORD(entry));
        }
    }
    if (current >= 0) m_playOrder.Add(DWORD(current));
    DrawRandomOrder(pool, m_playOrder);
}

void CPlaylist::BuildListOrder() {
    CSingleLock lock(&m_lock, TRUE);
    m_listOrder.RemoveAll();
    m_listOrderPos = 0;
    int first, last;
    FavoriteRange(&first, &last);
    int current = m_currentFavorite < FavoriteCount() ? int(m_currentFavorite) : -1;
    std::vector<DWORD> pool;
    for (int f = first; f <= last; ++f)
        if (f != current && !IsAudiobookFavorite(f)) pool.push_back(DWORD(f));
    if (current >= 0 && (!IsAudiobookFavorite(current) || pool.empty())) m_listOrder.Add(DWORD(current));
    DrawRandomOrder(pool, m_listOrder);
}

void CPlaylist::BuildFavoritesOrder(const std::function<void(const CString&)>& progress) {
    CSingleLock lock(&m_lock, TRUE);
    m_playOrder.RemoveAll();
    m_orderPos = 0;
    int current = m_currentFavorite < FavoriteCount() ? int(m_currentFavorite) : -1;
    int maxFiles = m_settings.m_shAllMaxFiles, maxPaths = m_settings.m_shAllMaxPaths;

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
        for (int row = 0; row < m_rows.GetSize(); ++row) {
            int entry = int(m_rows[row]);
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
        const CString& path = m_favoriteLists.m_favoriteLists[f];
        if (progress) {
            CString name = path.Mid(path.ReverseFind(u'/') + 1), text;
            name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
            text.Format(Translate(IDS_WAIT_READ_LIST), (LPCTSTR)name);
            progress(text);
        }
        CStringArray paths, labels;
        int files = ReadPlaylist(path, TRUE, FALSE, &paths, &labels);
        if (files <= 0) continue;
        for (int entry = 0; entry < files; ++entry) pool.push_back(PlayOrderEntry(f, entry));
        ++taken;
    }
    m_randomSeed = DWORD(rand());
    // The current entry first, then the pool drawn at random.
    if (progress) progress(Translate(IDS_WAIT_SHUFFLE_ORDER));
    if (current >= 0 && currentEntry >= 0) m_playOrder.Add(PlayOrderEntry(current, currentEntry));
    DrawRandomOrder(pool, m_playOrder, maxFiles);
    // Without a current entry, the order's first list is read.
    if (m_playOrder.GetSize() > 0 && current < 0) LoadFavoriteList(OrderFavorite(m_playOrder[0]), FALSE);
}

void CPlaylist::RebuildPlayOrder() {
    if (!ShuffleOn()) return;
    m_listener.OnTrackDisplayReleased();
    PlaylistWork work;
    work.jobs = OrderJobs();
    int result;
    m_listener.RunLongWork(work, &result);
}

void CPlaylist::BuildPlayOrders() {
    if (!ShuffleOn()) return;
    for (PlaylistJob job : OrderJobs()) {
        if (job == JobFileOrder) BuildFileOrder(TRUE);
        if (job == JobListOrder) BuildListOrder();
        if (job == JobFavoritesOrder) BuildFavoritesOrder({});
    }
}

std::vector<PlaylistJob> CPlaylist::OrderJobs() const {
    std::vector<PlaylistJob> jobs;
    if (DrawsListOrder(m_shuffleMode, m_changerMode)) jobs.push_back(JobListOrder);
    if (DrawsFileOrder(m_shuffleMode, m_changerMode)) jobs.push_back(JobFileOrder);
    if (m_changerMode && m_shuffleMode == ShuffleAll) jobs.push_back(JobFavoritesOrder);
    return jobs;
}

void CPlaylist::EnsurePlayOrder(BOOL withLabel) {
    if (!ShuffleOn()) return;
    BOOL rebuild;
    {
        CSingleLock lock(&m_lock, TRUE);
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
    m_listener.OnPlaylistChanged(ChangeDrawingOrder);
    BuildPlayOrders();
}

BOOL CPlaylist::NextOrderEntryIsSelected() {
    CSingleLock lock(&m_lock, TRUE);
    int selection = SelectedRow();
    if (selection < 0 || m_orderPos < 0 || m_orderPos >= m_playOrder.GetSize()) return FALSE;
    DWORD value = m_playOrder[m_orderPos];
    // A shuffle-all entry of another list is not the selected one (nor is it loaded to see).
    if (m_changerMode && m_shuffleMode == ShuffleAll)
        return value == PlayOrderEntry(m_currentFavorite, EntryOfRow(selection));
    return int(value) == EntryOfRow(selection);
}

// ---- the next track ------------------------------------------------------------------------------------

int CPlaylist::GetNextTrackIndex(int direction, BOOL peek) {
    CSingleLock lock(&m_lock, TRUE);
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
        if (m_favorites.Positions().Lookup(key, position)) m_startPosition = int(intptr_t(position));
    }
    return next;
}

int CPlaylist::PeekNextTrack(int direction, CString* path, CString* label) {
    CSingleLock lock(&m_lock, TRUE);
    const int next = GetNextTrackIndex(direction, TRUE);
    *path = m_nextFile.Get();
    // The row's label, when the next entry is a row of this list (changer mode may go on in another).
    const int entry = EntryOfRow(next);
    if (entry >= 0 && entry < m_entryPaths.GetSize() && m_entryPaths[entry] == *path && entry < m_entryLabels.GetSize())
        *label = m_entryLabels[entry];
    return next;
}

BOOL CPlaylist::AtFirstList() const {
    if (!m_changerMode) return TRUE;
    if (UsesListOrder()) return m_listOrderPos <= 0;
    int first, last;
    FavoriteRange(&first, &last);
    return m_currentFavorite <= first || m_currentFavorite > last;
}

int CPlaylist::StepToOtherList(int direction, BOOL peek) {
    int result = SelectNextList(direction, peek, FALSE, TRUE);
    if (result < 0) return result;
    m_peekIntoNextList = peek && m_preReadTaken;
    return 0;
}

int CPlaylist::ListSize() const { return m_peekIntoNextList ? m_nextOrder.GetSize() : RowCount(); }

int CPlaylist::NextUnshuffled(int direction, BOOL peek) {
    int count = RowCount();
    int next;
    if (m_queuedEntry >= 0 && m_queuedFavorite == m_currentFavorite && direction == 1) {
        next = m_queuedEntry;
    } else {
        // While a track plays the list goes on from it, whichever row is
        // selected (a track's end and a skip select it first): so does a peek.
        int selection = peek && m_playback.IsPlaying() && m_currentEntry >= 0 ? int(m_currentEntry) : SelectedRow();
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

int CPlaylist::NextShuffled(int direction, BOOL peek) {
    if (m_playOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !m_settings.m_continueShuffle)) return -3;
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

int CPlaylist::FindOrderEntry(int pos, int step, BOOL peek, int* candidate) {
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

// ---- a round of failures ------------------------------------------------------------------------------

int CPlaylist::RoundLength() const {
    // Changer mode goes round every list of its range, "Repeat list" round the one.
    int length = RowCount();
    if (m_changerMode && m_repeatMode != RepeatList) {
        int first, last;
        FavoriteRange(&first, &last);
        length = 0;
        for (int f = first; f <= last; ++f) length += FavoriteFiles(f);
    }
    return std::max(1, length);
}

BOOL CPlaylist::RoundFailed() const { return m_failedInRow > kMaxFailedInRow || m_failedInRow >= RoundLength(); }
