// Playlist.cpp: the playlist's life, its rows and what they show, and the
// reading of lists into it.
#include "playlist/Playlist.h"

#include <algorithm>
#include <mutex>

#include "EngineApi.h"
#include "kernel/SystemInfo.h"
#include "PlayerGlobals.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"

// The reader and the favourites are built from the playlist's own members. The callback given to
// m_favorites captures this, so it must not be called once the playlist is gone.
CPlaylist::CPlaylist(CPlayback& playback, CPreCopier& preCopier, IPlaylistListener& listener,
                     CRegistryProfile& profile, const PlaylistSettings& settings)
    : m_playback(playback),
      m_preCopier(preCopier),
      m_listener(listener),
      m_profile(profile),
      m_settings(settings),
      m_reader(settings),
      m_favorites(m_reader, [this](const CString& path, BOOL countOnly, CStringArray* paths, CStringArray* labels) {
          // Going through ReadPlaylist instead of the reader makes pending saves of the player's
          // own lists reach the disk first. With stoppable FALSE, g_trackInfoStopEvent does not
          // cut the read short.
          return ReadPlaylist(path, countOnly, FALSE, paths, labels);
      }) {}

// AddRows uses m_settings and m_reader under this same lock, so a batch of rows never sees the two
// disagree.
void CPlaylist::SetSettings(const PlaylistSettings& settings) {
    CSingleLock lock(&m_lock, TRUE);
    m_settings = settings;
    m_reader.SetSettings(settings);
}

// ---- the rows ---------------------------------------------------------------------------------

int CPlaylist::RowCount() const {
    // m_rowsLock guards m_rows and m_selection. Where m_lock is needed too, it is taken first. A
    // std::mutex cannot be taken twice by one thread, so code holding it must not call RowCount,
    // SelectedRow or EntryOfRow.
    std::lock_guard<std::mutex> rows(m_rowsLock);
    return m_rows.GetSize();
}

int CPlaylist::SelectedRow() const {
    std::lock_guard<std::mutex> rows(m_rowsLock);
    return m_selection;
}

// A row holds an index into m_entryPaths and m_entryLabels, so rows can be reordered while the
// entries stay put: with m_rows {2, 0, 1}, row 0 shows entry 2. A row out of range gives -1.
int CPlaylist::EntryOfRow(int row) const {
    std::lock_guard<std::mutex> rows(m_rowsLock);
    return row >= 0 && row < m_rows.GetSize() ? int(m_rows[row]) : -1;
}

int CPlaylist::RowOfEntry(int entry) const {
    std::lock_guard<std::mutex> rows(m_rowsLock);
    for (int row = 0, count = m_rows.GetSize(); row < count; ++row)
        if (int(m_rows[row]) == entry) return row;
    return -1;
}

CString CPlaylist::EntryPathOfRow(int row) const {
    int entry = EntryOfRow(row);
    return entry >= 0 && entry < m_entryPaths.GetSize() ? m_entryPaths[entry] : CString();
}

CString CPlaylist::TextOfRow(int row) const {
    int entry = EntryOfRow(row);
    // The label array can be shorter than the path array until AddRows fills it, so it has its own
    // range check.
    return entry >= 0 && entry < m_entryLabels.GetSize() ? RowText(m_entryLabels[entry]) : CString();
}

// For display only. The & is doubled because Windows text drawing takes a single one as a shortcut
// mark: "A&B_C" becomes "A&&B C".
CString CPlaylist::RowText(const CString& label) {
    CString text = label;
    text.Replace(u"&", u"&&");
    text.Replace(u'_', u' ');
    return text;
}

void CPlaylist::SelectRow(int row, BOOL keepVisible) {
    CSingleLock lock(&m_lock, TRUE);
    {
        std::lock_guard<std::mutex> rows(m_rowsLock);
        m_selection = row;
    }
    // Called after m_rowsLock is released, so the listener can ask for rows and selection, but
    // still under m_lock, which keeps notices in the order of the changes.
    m_listener.OnSelectionChanged(row, keepVisible);
}

void CPlaylist::RefreshRows() { SelectRow(SelectedRow(), FALSE); }

// The choice comes from the view, so the listener is not told of it. A row out of range becomes
// -1, no selection.
void CPlaylist::TakeUserSelection(int row) {
    std::lock_guard<std::mutex> rows(m_rowsLock);
    m_selection = row >= 0 && row < m_rows.GetSize() ? row : -1;
}

// Only the rows go; the entries stay, so rows can be built from them again.
void CPlaylist::ResetRows() {
    CSingleLock lock(&m_lock, TRUE);
    {
        std::lock_guard<std::mutex> rows(m_rowsLock);
        m_rows.RemoveAll();
        m_selection = -1;
    }
    m_listener.OnRowsReset();
}

// entries must be valid indexes into m_entryPaths. A null tagEngine adds the rows without making
// labels; otherwise the engine made here on first need is left for the caller to destroy.
void CPlaylist::AddRows(const CDWordArray& entries, CSoundEngine** tagEngine) {
    CSingleLock lock(&m_lock, TRUE);
    // The labels first: the view and the track-information worker read the
    // rows meanwhile, and tags take their time.
    if (tagEngine) {
        for (DWORD entry : entries) {
            const int index = int(entry);
            CString label = index < m_entryLabels.GetSize() ? m_entryLabels[index] : CString();
            // Labels already present, such as those from a list file, are kept unless the display
            // setting is 2, which makes each one afresh from its path.
            if (label.IsEmpty() || m_settings.m_playlistDisplay == 2) {
                label = m_entryPaths[index];
                m_reader.MakeEntryLabel(label, tagEngine);
                m_entryLabels.SetAtGrow(index, label);
            }
        }
    }
    int first;
    {
        std::lock_guard<std::mutex> rows(m_rowsLock);
        first = m_rows.GetSize();
        m_rows.Append(entries);
    }
    if (entries.GetSize() > 0) m_listener.OnRowsAdded(first);
}

void CPlaylist::MoveRow(int from, int to, BOOL keepVisible) {
    CSingleLock lock(&m_lock, TRUE);
    {
        std::lock_guard<std::mutex> rows(m_rowsLock);
        if (from < 0 || from >= m_rows.GetSize() || to < 0 || to >= m_rows.GetSize()) return;
        const DWORD entry = m_rows[from];
        m_rows.RemoveAt(from);
        // to is the row's final position, counted after the removal: moving row 0 to 2 in A B C D
        // gives B C A D.
        m_rows.InsertAt(to, entry);
    }
    m_listener.OnRowMoved(from, to);
    SelectRow(to, keepVisible);
}

void CPlaylist::RemoveRowAndEntry(int row) {
    CSingleLock lock(&m_lock, TRUE);
    {
        std::lock_guard<std::mutex> rows(m_rowsLock);
        const int count = m_rows.GetSize();
        if (row < 0 || row >= count) return;
        const int entry = int(m_rows[row]);
        m_rows.RemoveAt(row);
        if (entry >= 0 && entry < m_entryPaths.GetSize()) m_entryPaths.RemoveAt(entry);
        if (entry >= 0 && entry < m_entryLabels.GetSize()) m_entryLabels.RemoveAt(entry);
        // Removing an entry shifts the later ones down, so row values above it drop by one: rows
        // {2, 0, 1} without row 1 (entry 0) become {2, 1}, then {1, 0}.
        for (int r = 0; r < count - 1; ++r)
            if (int(m_rows[r]) > entry) m_rows[r] = m_rows[r] - 1;
        // The selection moves as the view's does when a row goes.
        if (m_selection > row) --m_selection;
        // With four rows, removing the selected row 1 leaves 1 selected, now the following row;
        // removing the selected row 3 leaves none, as 3 is past the new end.
        if (m_selection >= count - 1 || m_selection < 0) m_selection = -1;
    }
    m_listener.OnRowRemoved(row);
}

void CPlaylist::RelabelRow(int row) {
    CSingleLock lock(&m_lock, TRUE);
    if (row >= 0 && row < RowCount()) m_listener.OnRowRelabelled(row);
}

void CPlaylist::ClearPlaylist() {
    CSingleLock lock(&m_lock, TRUE);
    m_entryPaths.RemoveAll();
    m_entryLabels.RemoveAll();
    ResetRows();
    m_playOrder.RemoveAll();
}

void CPlaylist::ReleaseListingMemory(int rows) {
    constexpr int kLargeBatch = 1000;
    // Compacting walks the whole heap, so batches under 1000 rows skip it.
    if (rows >= kLargeBatch) HeapCompact(GetProcessHeap(), 0);
}

// ---- reading lists --------------------------------------------------------------------------

int CPlaylist::ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths,
                            CStringArray* labels) {
    // A null array means the playlist's own entries, to which the reader appends; nothing is
    // cleared first.
    if (!paths) paths = &m_entryPaths;
    if (!labels) labels = &m_entryLabels;
    // The player's own lists read as last saved.
    if (path.IsEmpty() || path.CompareNoCase(m_defaultPlaylistPath) == 0 || path.CompareNoCase(m_tempPlaylistPath) == 0)
        m_playlistSaver.Flush();
    // An empty path stands for the recent list, whose displayed name comes from the registry
    // profile. When not counting, the result is 2 even if the file could not be read.
    if (path.IsEmpty()) {
        const int count = m_reader.ReadM3u(m_defaultPlaylistPath, paths, labels, countOnly);
        m_recentPlaylistName = m_profile.GetProfileString(u"Restore", u"RecentPlaylistFileName", u"");
        return countOnly ? count : 2;
    }
    return m_reader.Read(path, countOnly, stoppable ? g_trackInfoStopEvent : nullptr, paths, labels);
}

// ---- state helpers --------------------------------------------------------------------------

int CPlaylist::FavoriteCount() const { return m_favorites.ListCount(); }

int CPlaylist::FavoriteFiles(int favorite) const {
    const CDWordArray& counts = m_favoriteLists.m_favoriteListCounts;
    return favorite >= 0 && favorite < counts.GetSize() ? int(counts[favorite]) : 0;
}

BOOL CPlaylist::IsAudiobookFavorite(int favorite) const {
    const CDWordArray& flags = m_favoriteLists.m_favoriteListFlags;
    return favorite >= 0 && favorite < flags.GetSize() && (flags[favorite] & 1);
}

BOOL CPlaylist::IsAudiobookList() {
    const CDWordArray& flags = m_favoriteLists.m_favoriteListFlags;
    return !m_listPath.IsEmpty() && m_currentFavorite >= 0 && m_currentFavorite < flags.GetSize() &&
           flags[m_currentFavorite] == 1;
}

void CPlaylist::ForgetFailures() {
    m_failedInRow = 0;
    m_briefStreams = 0;
}

void CPlaylist::FindCurrentFavorite() {
    m_currentFavorite = kNoFavorite;
    // Case is ignored and the first match wins; without one, kNoFavorite stays.
    for (int i = 0; i < m_favoriteLists.m_favoriteLists.GetSize(); ++i)
        if (m_favoriteLists.m_favoriteLists[i].CompareNoCase(m_listPath.Get()) == 0) {
            m_currentFavorite = i;
            return;
        }
}

// Finds an inclusive range. An empty path means all lists, and with no lists that gives 0 to -1,
// still TRUE. A negative favoriteIndex starts at the first list under path. Only adjoining lists
// count: matches at 2, 3 and 5 give 2 to 3.
BOOL CPlaylist::FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const {
    int count = m_favoriteLists.m_favoriteLists.GetSize();
    *first = 0;
    *last = count - 1;
    if (path.IsEmpty()) return TRUE;
    // The lists of the tree at path (as written), from the one named on.
    auto under = [&](int i) { return IsInFolder(m_favoriteLists.m_favoriteLists[i], path); };
    *first = favoriteIndex;
    for (int i = 0; i < count && *first < 0; ++i)
        if (under(i)) *first = i;
    if (*first < 0 || *first >= count) return FALSE;
    *last = *first;
    while (*last + 1 < count && under(*last + 1)) ++*last;
    return TRUE;
}

// Adds entries but no rows; the returned index of the first new entry lets the caller make the
// rows.
int CPlaylist::AppendFiles(const CStringArray& files) {
    // The labels first: thousands of tags read must not hold the monitor off a track end.
    std::vector<CString> labels;
    CSoundEngine* tagEngine = nullptr;
    for (const CString& file : files) {
        labels.push_back(file);
        m_reader.MakeEntryLabel(labels.back(), &tagEngine);
    }
    if (tagEngine) EngineDestroy(tagEngine);
    CSingleLock lock(&m_lock, TRUE);
    const int first = m_entryPaths.GetSize();
    // Each label goes to the index its path received, which keeps the pair together even if the
    // label array was shorter.
    for (size_t i = 0; i < labels.size(); ++i) m_entryLabels.SetAtGrow(m_entryPaths.Add(files[int(i)]), labels[i]);
    return first;
}


void CPlaylist::SetFavoritesRange(int first, int last) {
    m_favRangeFirst = first;
    m_favRangeLast = last;
}

// ReadPlaylist compares against these paths to decide when to flush the saver, so they must be set
// before lists are read.
void CPlaylist::SetOwnListPaths(const CString& recent, const CString& allFavorites) {
    m_defaultPlaylistPath = recent;
    m_tempPlaylistPath = allFavorites;
}

// count must be above zero, as it is the divisor. Each draw reseeds from m_randomSeed and stores
// the next number as the new seed, so other users of rand do not disturb the sequence.
int CPlaylist::DrawRandom(int count) {
    CSingleLock lock(&m_lock, TRUE);
    srand(m_randomSeed);
    const int drawn = rand() % count;
    m_randomSeed = DWORD(rand());
    return drawn;
}
