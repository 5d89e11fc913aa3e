// Favorites.cpp: the favorites file, the structure built from its sources
// and the cache of it, and the audiobook marks.
#include "playlist/Favorites.h"

#include <algorithm>
#include <unordered_set>

#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "playback/ErrorList.h"
#include "playlist/FavoriteLists.h"
#include "playlist/ListFileReader.h"
#include "resources/TextIds.h"
#include "text/PathParts.h"
#include "text/SplitString.h"
#include "text/TextFile.h"
#include "text/Translate.h"

namespace {

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

void AddFileError(const CString& path) {
    CString error;
    error.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)path);
    AddError(error);
}

// Splits a text at line feeds, each line without its trailing white space.
void SplitLines(const CString& text, CStringArray& lines) {
    SplitString(text, u'\n', lines, FALSE);
    for (int i = 0; i < lines.GetSize(); ++i) lines[i].TrimRight();
}

// Names that differ only in case compare equal here, and std::sort keeps no order among equals, so
// such names may come in either order.
void SortNoCase(std::vector<CString>& names) {
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

// Lower-cased keys in a hash set let BuildStructure test each mark with one lookup instead of a
// search through the whole list. Whoever looks something up must lower the key first.
std::unordered_set<std::u16string> LowerSet(const CStringArray& paths) {
    std::unordered_set<std::u16string> set;
    for (int i = 0; i < paths.GetSize(); ++i) set.insert(std::u16string((LPCTSTR)Lower(paths[i])));
    return set;
}

// The map of positions stores the number itself in the pointer's place; the value is never an
// address and must not be dereferenced.
DWORD StoredPosition(void* value) { return DWORD(reinterpret_cast<uintptr_t>(value)); }

// Where an open folder really lies, every link resolved; empty when unknown.
CString RealPathOf(HANDLE handle) {
    // Asked without a buffer, the call gives the size with the terminator; the second call gives
    // the length without it. A length that reaches size therefore means the path did not fit (it
    // grew between the calls), and the result is empty.
    DWORD size = GetFinalPathNameByHandle(handle, nullptr, 0, 0);
    if (size == 0) return CString();
    std::u16string path(size, u'\0');
    DWORD length = GetFinalPathNameByHandle(handle, path.data(), size, 0);
    if (length == 0 || length >= size) return CString();
    path.resize(length);
    return CString(path.c_str());
}

// Is path the folder itself or inside it (both real paths)?
bool IsInsideFolder(const CString& path, const CString& folder) {
    // The root ends in its own slash, so the test below would look for a second one: for "/m" it
    // would find 'm' at index 1 and say no.
    if (folder == u"/") return true;
    const int n = folder.GetLength();
    // The character after the prefix decides: with folder "/a/b" (n = 4), "/a/b/c" has a slash at
    // index 4 and is inside, "/a/bc" has 'c' there and is not. It is read only when path is longer
    // than folder.
    return path.Left(n) == folder && (path.GetLength() == n || path[n] == u'/');
}

}  // namespace

void CFavorites::ShowProgress(const CString& path) {
    if (!m_progress || !*m_progress) return;
    CString name = FileNameOf(path);
    name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
    (*m_progress)(Translate(IDS_WAIT_FAVORITE_STRUCTURE) + u"\n" + name);
}

// The callback is asked afresh each time and its answer is not kept. Once it has said yes it must
// go on saying so, because BuildStructure asks again after the last source to learn whether that
// walk was cut short.
bool CFavorites::Stopped() const { return m_stopped && *m_stopped && (*m_stopped)(); }

// ---- the lists as others see them ---------------------------------------------------------------

FavoriteLists CFavorites::CopyLists() const {
    std::lock_guard<std::mutex> lock(m_listsLock);
    return m_lists;
}

int CFavorites::ListCount() const {
    std::lock_guard<std::mutex> lock(m_listsLock);
    return m_lists.m_favoriteLists.GetSize();
}

int CFavorites::SourceCount() const {
    std::lock_guard<std::mutex> lock(m_listsLock);
    return m_lists.m_favoriteSources.GetSize();
}

void CFavorites::SetSources(CStringArray sources, CDWordArray flags) {
    std::lock_guard<std::mutex> lock(m_listsLock);
    m_lists.m_favoriteSources = std::move(sources);
    m_lists.m_favoriteSourceFlags = std::move(flags);
}

// The three arrays run in parallel: index i in each describes the same list. They change under one
// hold of the lock, so a reader that takes it never pairs a path with another list's count.
void CFavorites::SetStructure(CStringArray lists, CDWordArray counts, CDWordArray flags) {
    std::lock_guard<std::mutex> lock(m_listsLock);
    m_lists.m_favoriteLists = std::move(lists);
    m_lists.m_favoriteListCounts = std::move(counts);
    m_lists.m_favoriteListFlags = std::move(flags);
}

void CFavorites::Clear() {
    // These are two separate holds of the lock: a copy taken between them has no sources but still
    // the old structure.
    SetSources({}, {});
    SetStructure({}, {}, {});
}

// ---- the favorites file ---------------------------------------------------------------------

BOOL CFavorites::ReadFile() {
    CStringArray sources;
    CDWordArray sourceFlags;
    m_listLastFile.RemoveAll();
    m_audiobookPositions.RemoveAll();
    CString text;
    BOOL read = ReadTextFile(m_file, text, 0);
    if (!read) {
        AddFileError(m_file);
    } else {
        CStringArray lines;
        SplitLines(text, lines);
        for (int i = 0; i < lines.GetSize(); ++i) {
            const CString& line = lines[i];
            int tab = line.Find(u'\t');
            // A line without a TAB is a path alone, and its flags stay 0.
            CString path = tab >= 0 ? line.Mid(tab + 1) : line;
            if (path.IsEmpty()) continue;
            DWORD flags = 0;
            // Character 0 of the line is skipped; characters 1 to 4 stand for bits 0 to 3, as far
            // as they lie before the TAB. With "x1001", a TAB and a path, tab is 5, characters 1
            // and 4 set 1 and 8, and flags becomes 9: subfolders and audiobook.
            for (int bit = 0; bit < 4; ++bit)
                if (bit + 1 < tab && line[bit + 1] == u'1') flags |= 1u << bit;
            sources.Add(path);
            sourceFlags.Add(flags);
        }
    }
    // A file that could not be read arrives here with empty arrays, so the old sources go in that
    // case too. The structure stays as it was until it is built or read from the cache.
    SetSources(std::move(sources), std::move(sourceFlags));
    ReadMarks();
    return read;
}

BOOL CFavorites::BuildStructure(const std::function<void(const CString&)>& progress,
                                const std::function<bool()>& stopped) {
    // The structure is built aside and takes the place of the old one at the
    // end, stopped or not: readers without the list's lock never see half of it.
    FavoriteLists built;
    CStringArray& lists = built.m_favoriteLists;
    CDWordArray& counts = built.m_favoriteListCounts;
    CDWordArray& listFlags = built.m_favoriteListFlags;
    // The scan methods reach this call's locals and parameters through member pointers. m_built
    // and m_audiobookFiles are used there without a null check, so they must be set before the
    // first walk, and all four are cleared before this method returns.
    m_built = &built;
    CStringArray audiobookFiles;
    m_audiobookFiles = &audiobookFiles;

    m_progress = &progress;
    m_stopped = &stopped;
    BOOL walkStopped = FALSE;
    // m_lists is read here without m_listsLock, which is sound only because the caller holds the
    // list's lock, and every change of the sources needs that one.
    for (int source = 0; source < m_lists.m_favoriteSources.GetSize(); ++source) {
        if ((walkStopped = Stopped())) break;
        CString path = m_lists.m_favoriteSources[source];
        // The cache holds a list on one line, its fields cut at TABs: a path
        // it cannot hold is left out, as the scan leaves such folders out.
        if (!CListFileReader::CheckStorableName(path)) continue;
        DWORD flags = source < m_lists.m_favoriteSourceFlags.GetSize() ? m_lists.m_favoriteSourceFlags[source] : 0;
        BOOL subfolders = (flags & FavoriteSubfolders) != 0;
        BOOL onlyPlaylists = (flags & FavoriteOnlyPlaylists) != 0;
        BOOL audiobook = (flags & FavoriteAudiobook) != 0;
        ShowProgress(path);
        int own = -1;
        // The source takes its place before its subfolders are appended, so it precedes them in
        // the flat list. Its index is kept because the arrays grow during the scan; the count is
        // filled in afterwards. A source of playlists only gets no entry, and own stays -1.
        if (!onlyPlaylists) {
            own = lists.Add(path);
            counts.Add(0);
            listFlags.Add(audiobook ? 1 : 0);
        }
        int count = 0;
        if (subfolders || onlyPlaylists) count = ScanFavoritesFolder(path, onlyPlaylists, subfolders, audiobook);
        if (own < 0) continue;
        // Without subfolders no scan has run for this source, so reading it here adds its
        // audiobook files once. With subfolders, count already holds the audio files directly in
        // the folder, and each subfolder has its own entry.
        if (!subfolders) count = CountListFiles(path, audiobook);
        counts[own] = DWORD(count < 0 ? 0 : count);
    }
    walkStopped |= Stopped();  // the last source's walk may have ended early

    // Marks of lists and files that are no longer there go. A walk that was
    // stopped saw only some of them: it keeps the marks and the cache.
    BOOL dropped = FALSE;
    // With no list at all there is nothing to compare the marks with, and every one of them would
    // be dropped.
    if (lists.GetSize() > 0 && !walkStopped) {
        auto listSet = LowerSet(lists);
        auto fileSet = LowerSet(audiobookFiles);
        CString key, value;
        void* position = nullptr;
        // GetNextAssoc has moved on to the next entry before RemoveKey takes out the one just
        // read, so the loop can remove while it walks.
        for (POSITION at = m_listLastFile.GetStartPosition(); at;) {
            m_listLastFile.GetNextAssoc(at, key, value);
            if (!listSet.count(std::u16string((LPCTSTR)Lower(key)))) dropped |= m_listLastFile.RemoveKey(key);
        }
        // The set holds only files found through audiobook sources: a position also goes when its
        // file still exists but its source no longer carries the audiobook flag.
        for (POSITION at = m_audiobookPositions.GetStartPosition(); at;) {
            m_audiobookPositions.GetNextAssoc(at, key, position);
            if (!fileSet.count(std::u16string((LPCTSTR)Lower(key)))) dropped |= m_audiobookPositions.RemoveKey(key);
        }
    }
    m_audiobookFiles = nullptr;
    m_progress = nullptr;
    m_stopped = nullptr;
    m_built = nullptr;
    // The cache text is put together before SetStructure moves the arrays away. Its first line has
    // no TAB, so ReadCache passes over it as a line with fewer than two fields.
    CString cache = u"UTF8\n";
    for (int i = 0; i < lists.GetSize(); ++i) {
        CString line;
        line.Format(u"%s\t%d\t%d\n", (LPCTSTR)lists[i], int(counts[i]), int(listFlags[i]));
        cache += line;
    }
    SetStructure(std::move(lists), std::move(counts), std::move(listFlags));

    // FALSE speaks of the cache alone; the new structure is already in place by now.
    if (m_file.IsEmpty() || walkStopped) return FALSE;
    if (dropped) WriteMarks();
    CString cachePath = m_file + u".data";
    if (WriteTextFile(cachePath, cache, FALSE, 65001)) return TRUE;
    AddFileError(cachePath);
    return FALSE;
}

int CFavorites::CountListFiles(const CString& path, BOOL audiobook) {
    if (!audiobook) return m_readList(path, TRUE, nullptr, nullptr);
    // An audiobook list is read whole: its files keep their marks.
    CStringArray labels;
    // The count is the growth of the shared array: 40 paths before and 52 after make 12. This
    // relies on the reader appending to the array and not emptying it first.
    int before = m_audiobookFiles->GetSize();
    m_readList(path, FALSE, m_audiobookFiles, &labels);
    return m_audiobookFiles->GetSize() - before;
}

// The record of entered folders starts empty for each favorite folder, so a folder reached from
// two sources is listed under both. The favorite folder itself is entered first, which keeps a
// link back to it from being walked again.
int CFavorites::ScanFavoritesFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook) {
    m_scannedFolders.clear();
    m_scanChain.clear();
    m_scanSource = folder;
    m_scanBoundTold = FALSE;
    CString real;
    EnterScanFolder(folder, real);
    m_scanChain.push_back(real);
    int files = ScanFolder(folder, onlyPlaylists, subfolders, audiobook);
    m_scannedFolders.clear();
    m_scanChain.clear();
    return files;
}

BOOL CFavorites::EnterScanFolder(const CString& folder, CString& real) {
    real.Empty();
    // The favorite folder counts too when it could be identified, which leaves room for 9999
    // folders below it.
    if (m_scannedFolders.size() >= size_t(kMaxFavoriteFolders)) {
        if (!m_scanBoundTold) {
            CString error;
            error.Format(Translate(IDS_FAVORITES_FOLDER_LIMIT), (LPCTSTR)m_scanSource, kMaxFavoriteFolders);
            AddError(error);
            m_scanBoundTold = TRUE;
        }
        return FALSE;
    }
    // A folder can be opened with CreateFile only when FILE_FLAG_BACKUP_SEMANTICS is given.
    HANDLE handle = CreateFile(folder, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return TRUE;  // it cannot be listed either
    BY_HANDLE_FILE_INFORMATION info{};
    BOOL known = GetFileInformationByHandle(handle, &info);
    real = RealPathOf(handle);
    CloseHandle(handle);
    // While "/m/a/b" is walked, a link to "/m" is refused because the walked folder lies inside
    // it; the record below would miss a parent that was never entered. An unknown real path must
    // skip this test: with an empty folder name every absolute path would count as inside, and the
    // folder would be refused.
    if (!real.IsEmpty())
        for (const CString& walked : m_scanChain)
            if (IsInsideFolder(walked, real)) return FALSE;
    if (!known) return TRUE;
    // Volume and file index identify the folder whatever path or link led to it. insert reports
    // FALSE in second when the pair is already there, and the folder is not walked again.
    uint64_t index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return m_scannedFolders.insert({info.dwVolumeSerialNumber, index}).second;
}

// The names are gathered first and the search handle closed before any subfolder is entered, so a
// deep tree does not keep one handle open per level. The result counts only the audio files
// directly in folder; the files of subfolders go into the entries of those.
int CFavorites::ScanFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook) {
    ShowProgress(folder);
    std::vector<CString> folders, playlists;
    int files = 0;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(folder + u"/*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            CString name = found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The test for a leading dot leaves out "." and "..", which would lead back into
                // this folder or its parent, and with them every folder whose name starts with a
                // dot.
                if (subfolders && name[0] != u'.') folders.push_back(name);
                continue;
            }
            PathKind kind = m_reader.Classify(name, ClassifyNoStream);
            if (kind == PathPlaylist && onlyPlaylists) {
                playlists.push_back(name);
            } else if (kind == PathAudioFile) {
                ++files;
                // This happens for a source of playlists only as well, so files lying beside the
                // playlists keep their positions. Paths that a playlist adds a second time do no
                // harm, as the list ends up in a set.
                if (audiobook) m_audiobookFiles->Add(folder + u"/" + name);
            }
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    CStringArray& lists = m_built->m_favoriteLists;
    CDWordArray& counts = m_built->m_favoriteListCounts;
    CDWordArray& listFlags = m_built->m_favoriteListFlags;
    if (onlyPlaylists) {
        SortNoCase(playlists);
        for (const CString& name : playlists) {
            // Entries appended before the stop remain in the structure.
            if (Stopped()) return files;
            CString path = folder + u"/" + name;
            if (!CListFileReader::CheckStorableName(path)) continue;
            int count = CountListFiles(path, audiobook);
            lists.Add(path);
            counts.Add(DWORD(count < 0 ? 0 : count));
            listFlags.Add(audiobook ? 1 : 0);
        }
    }
    SortNoCase(folders);
    for (const CString& name : folders) {
        if (Stopped()) return files;
        CString path = folder + u"/" + name;
        CString real;
        // The name is checked first, so a folder the cache cannot hold is neither opened nor
        // counted towards the bound. A folder refused by either test gets no entry and no walk.
        if (!CListFileReader::CheckStorableName(path) || !EnterScanFolder(path, real)) continue;
        int own = -1;
        if (!onlyPlaylists) {
            own = lists.Add(path);
            counts.Add(0);
            listFlags.Add(audiobook ? 1 : 0);
        }
        // The chain holds only the folders above the one being scanned, so each push needs its
        // pop, even when real is empty because the place is unknown.
        m_scanChain.push_back(real);
        int count = ScanFolder(path, onlyPlaylists, subfolders, audiobook);
        m_scanChain.pop_back();
        if (own >= 0) counts[own] = DWORD(count);
    }
    return files;
}

BOOL CFavorites::ReadCache() {
    CStringArray lists;
    CDWordArray counts, flags;
    CString text;
    BOOL read = ReadTextFile(m_file + u".data", text, CP_DETECT_ANSI);
    if (read) {
        CStringArray lines, fields;
        SplitString(text, u'\n', lines, FALSE);
        for (int i = 0; i < lines.GetSize(); ++i) {
            if (SplitString(lines[i], u'\t', fields, TRUE) < 2) continue;
            long count = _wtol(fields[1]);
            lists.Add(fields[0]);
            counts.Add(DWORD(count < 0 ? 0 : count));
            // A line with two fields only is taken as no audiobook list; of a third field the low
            // byte is kept.
            flags.Add(fields.GetSize() > 2 ? DWORD(_wtol(fields[2]) & 0xFF) : 0);
        }
    }
    SetStructure(std::move(lists), std::move(counts), std::move(flags));
    return read;
}

void CFavorites::ReadMarks() {
    m_listLastFile.RemoveAll();
    m_audiobookPositions.RemoveAll();
    CString text;
    // When the marks cannot be read, both maps stay empty and no line goes to the error list.
    if (!ReadTextFile(m_file + u".abm", text, 0)) return;
    CStringArray lines, fields;
    SplitLines(text, lines);
    // The first empty line parts the two sections: before it a line holds a list and its last
    // file, after it a file and its position in ms. SplitLines trims the lines, so one of white
    // space alone parts them too. Keys are taken as they stand, not lowered.
    BOOL positions = FALSE;
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (lines[i].IsEmpty()) {
            positions = TRUE;
            continue;
        }
        if (SplitString(lines[i], u'\t', fields, TRUE) < 2) continue;
        if (positions) {
            long position = _wtol(fields[1]);
            m_audiobookPositions[fields[0]] = reinterpret_cast<void*>(uintptr_t(position < 0 ? 0 : position));
        } else {
            m_listLastFile[fields[0]] = fields[1];
        }
    }
}

void CFavorites::WriteMarks() {
    if (m_file.IsEmpty()) return;
    CString text, key, value;
    void* position = nullptr;
    for (POSITION at = m_listLastFile.GetStartPosition(); at;) {
        m_listLastFile.GetNextAssoc(at, key, value);
        // A list without a last file is no mark; for a list without a path
        // its line would be empty, which reads as the end of the lists.
        if (value.IsEmpty()) continue;
        if (CListFileReader::CheckStorableName(key) && CListFileReader::CheckStorableName(value)) text += key + u"\t" + value + u"\n";
    }
    // The empty line is written even when no list has a mark; without it ReadMarks would take the
    // positions for last files.
    text += u"\n";
    for (POSITION at = m_audiobookPositions.GetStartPosition(); at;) {
        m_audiobookPositions.GetNextAssoc(at, key, position);
        if (!CListFileReader::CheckStorableName(key)) continue;
        CString line;
        line.Format(u"%s\t%u\n", (LPCTSTR)key, StoredPosition(position));
        text += line;
    }
    CString path = m_file + u".abm";
    if (!WriteTextFile(path, text, FALSE, 65001)) AddFileError(path);
}

// A file stored at position 0 and a file without a mark give the same answer.
int CFavorites::Position(const CString& path) {
    void* position = nullptr;
    return m_audiobookPositions.Lookup(Lower(path), position) ? int(StoredPosition(position)) : 0;
}
