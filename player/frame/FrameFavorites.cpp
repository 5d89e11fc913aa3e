// FrameFavorites.cpp: favorites. A favorites file (.vdl) names sources,
// folders and playlists with flags; the structure built from them is the
// flat list of favorites lists (a folder, subfolder or playlist each, with
// its file count and audiobook flag) that changer mode walks. The structure
// is cached beside the favorites file (<vdl>.data), and audiobook lists keep
// their last file and one position in <vdl>.abm. Sorted and shuffled play
// put the files of all lists into one playlist.
//
// Keys of the marks are lower-cased paths, as the marks file stores them.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "skincontrols/ColorStatic.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavorites.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "kernel/Time.h"
#include "PlayerGlobals.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/PathParts.h"
#include "text/SplitString.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The source flags of a favorites file.
enum FavoriteFlags : DWORD {
    FavoriteSubfolders = 1,
    FavoriteOnlyPlaylists = 2,
    FavoriteHideMainFolder = 4,
    FavoriteAudiobook = 8,
};

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

void ShowProgress(CColorStatic* label, const CString& path) {
    if (!label) return;
    CString name = FileNameOf(path);
    name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
    label->SetText(Translate(IDS_WAIT_FAVORITE_STRUCTURE) + u"\n" + name, TRUE);
}

DWORD Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DWORD(now.wYear) * 10000 + now.wMonth * 100 + now.wDay;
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

void SortNoCase(std::vector<CString>& names) {
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

std::unordered_set<std::u16string> LowerSet(const CStringArray& paths) {
    std::unordered_set<std::u16string> set;
    for (int i = 0; i < paths.GetSize(); ++i) set.insert(std::u16string((LPCTSTR)Lower(paths[i])));
    return set;
}

DWORD StoredPosition(void* value) { return DWORD(reinterpret_cast<uintptr_t>(value)); }

// Where an open folder really lies, every link resolved; empty when unknown.
CString RealPathOf(HANDLE handle) {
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
    if (folder == u"/") return true;
    const int n = folder.GetLength();
    return path.Left(n) == folder && (path.GetLength() == n || path[n] == u'/');
}

// A close of the player, or of the wait window showing, ends a long walk early.
bool WalkStopped() {
    CDlgWait* window = theApp.m_pWaitDlg;
    return window && window->StopRequested();
}

}  // namespace

// ---- the favorites file ---------------------------------------------------------------------

BOOL PlaylistState::ReadFavoritesFile() {
    theApp.m_favoriteSources.RemoveAll();
    theApp.m_favoriteSourceFlags.RemoveAll();
    m_listLastFile.RemoveAll();
    m_audiobookPositions.RemoveAll();
    CString text;
    BOOL read = ReadTextFile(m_favoritesFile, text, 0);
    if (!read) {
        AddFileError(m_favoritesFile);
    } else {
        CStringArray lines;
        SplitLines(text, lines);
        for (int i = 0; i < lines.GetSize(); ++i) {
            const CString& line = lines[i];
            int tab = line.Find(u'\t');
            CString path = tab >= 0 ? line.Mid(tab + 1) : line;
            if (path.IsEmpty()) continue;
            DWORD flags = 0;
            for (int bit = 0; bit < 4; ++bit)
                if (bit + 1 < tab && line[bit + 1] == u'1') flags |= 1u << bit;
            theApp.m_favoriteSources.Add(path);
            theApp.m_favoriteSourceFlags.Add(flags);
        }
    }
    ReadAudiobookMarks();
    return read;
}

BOOL PlaylistState::FavoritesCacheIsDue() const {
    return theApp.m_favUpd == 1 ||
           (theApp.m_favUpd == 2 && theApp.GetProfileInt(u"Directories", u"LastDirectoryUpdate", 0) == Today());
}

// ---- the structure ----------------------------------------------------------------------------

void CMainFrame::BuildFavoritesStructure(CColorStatic* progressLabel) {
    CStringArray& lists = theApp.m_favoriteLists;
    CDWordArray& counts = theApp.m_favoriteListCounts;
    CDWordArray& listFlags = theApp.m_favoriteListFlags;
    lists.RemoveAll();
    counts.RemoveAll();
    listFlags.RemoveAll();
    EmptyNextList();  // the list read ahead may be gone
    CStringArray audiobookFiles;
    m_audiobookFiles = &audiobookFiles;

    BOOL stopped = FALSE;
    for (int source = 0; source < theApp.m_favoriteSources.GetSize(); ++source) {
        if ((stopped = WalkStopped())) break;
        CString path = theApp.m_favoriteSources[source];
        // The cache holds a list on one line, its fields cut at TABs: a path
        // it cannot hold is left out, as the scan leaves such folders out.
        if (!CheckStorableName(path)) continue;
        DWORD flags = source < theApp.m_favoriteSourceFlags.GetSize() ? theApp.m_favoriteSourceFlags[source] : 0;
        BOOL subfolders = (flags & FavoriteSubfolders) != 0;
        BOOL onlyPlaylists = (flags & FavoriteOnlyPlaylists) != 0;
        BOOL audiobook = (flags & FavoriteAudiobook) != 0;
        ShowProgress(progressLabel, path);
        int own = -1;
        if (!onlyPlaylists) {
            own = lists.Add(path);
            counts.Add(0);
            listFlags.Add(audiobook ? 1 : 0);
        }
        int count = 0;
        if (subfolders || onlyPlaylists) count = ScanFavoritesFolder(path, onlyPlaylists, subfolders, audiobook, progressLabel);
        if (own < 0) continue;
        if (!subfolders) count = CountListFiles(path, audiobook);
        counts[own] = DWORD(count < 0 ? 0 : count);
    }
    m_favRangeFirst = 0;
    m_favRangeLast = lists.GetSize() - 1;
    stopped |= WalkStopped();  // the last source's walk may have ended early

    // Marks of lists and files that are no longer there go. A walk that was
    // stopped saw only some of them: it keeps the marks and the cache.
    BOOL dropped = FALSE;
    if (lists.GetSize() > 0 && !stopped) {
        auto listSet = LowerSet(lists);
        auto fileSet = LowerSet(audiobookFiles);
        CString key, value;
        void* position = nullptr;
        for (POSITION at = m_listLastFile.GetStartPosition(); at;) {
            m_listLastFile.GetNextAssoc(at, key, value);
            if (!listSet.count(std::u16string((LPCTSTR)Lower(key)))) dropped |= m_listLastFile.RemoveKey(key);
        }
        for (POSITION at = m_audiobookPositions.GetStartPosition(); at;) {
            m_audiobookPositions.GetNextAssoc(at, key, position);
            if (!fileSet.count(std::u16string((LPCTSTR)Lower(key)))) dropped |= m_audiobookPositions.RemoveKey(key);
        }
    }
    m_audiobookFiles = nullptr;

    if (m_favoritesFile.IsEmpty() || stopped) return;
    if (dropped) WriteAudiobookMarks();
    CString cache = u"UTF8\n";
    for (int i = 0; i < lists.GetSize(); ++i) {
        CString line;
        line.Format(u"%s\t%d\t%d\n", (LPCTSTR)lists[i], int(counts[i]), int(listFlags[i]));
        cache += line;
    }
    CString cachePath = m_favoritesFile + u".data";
    if (WriteTextFile(cachePath, cache, FALSE, 65001))
        theApp.WriteProfileInt(u"Directories", u"LastDirectoryUpdate", Today());
    else
        AddFileError(cachePath);
}

int CMainFrame::CountListFiles(const CString& path, BOOL audiobook) {
    if (!audiobook) return ReadPlaylist(path, TRUE, FALSE, nullptr, nullptr);
    // An audiobook list is read whole: its files keep their marks.
    CStringArray labels;
    int before = m_audiobookFiles->GetSize();
    ReadPlaylist(path, FALSE, FALSE, m_audiobookFiles, &labels);
    return m_audiobookFiles->GetSize() - before;
}

int CMainFrame::ScanFavoritesFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook,
                                    CColorStatic* progressLabel) {
    m_scannedFolders.clear();
    m_scanChain.clear();
    m_scanSource = folder;
    m_scanBoundTold = FALSE;
    CString real;
    EnterScanFolder(folder, real);
    m_scanChain.push_back(real);
    int files = ScanFolder(folder, onlyPlaylists, subfolders, audiobook, progressLabel);
    m_scannedFolders.clear();
    m_scanChain.clear();
    return files;
}

BOOL PlaylistState::EnterScanFolder(const CString& folder, CString& real) {
    real.Empty();
    if (m_scannedFolders.size() >= size_t(kMaxFavoriteFolders)) {
        if (!m_scanBoundTold) {
            CString error;
            error.Format(Translate(IDS_FAVORITES_FOLDER_LIMIT), (LPCTSTR)m_scanSource, kMaxFavoriteFolders);
            AddError(error);
            m_scanBoundTold = TRUE;
        }
        return FALSE;
    }
    HANDLE handle = CreateFile(folder, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return TRUE;  // it cannot be listed either
    BY_HANDLE_FILE_INFORMATION info{};
    BOOL known = GetFileInformationByHandle(handle, &info);
    real = RealPathOf(handle);
    CloseHandle(handle);
    if (!real.IsEmpty())
        for (const CString& walked : m_scanChain)
            if (IsInsideFolder(walked, real)) return FALSE;
    if (!known) return TRUE;
    uint64_t index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return m_scannedFolders.insert({info.dwVolumeSerialNumber, index}).second;
}

int CMainFrame::ScanFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook,
                           CColorStatic* progressLabel) {
    ShowProgress(progressLabel, folder);
    std::vector<CString> folders, playlists;
    int files = 0;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(folder + u"/*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            CString name = found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (subfolders && name[0] != u'.') folders.push_back(name);
                continue;
            }
            PathKind kind = theApp.ClassifyPath(name, ClassifyNoStream);
            if (kind == PathPlaylist && onlyPlaylists) {
                playlists.push_back(name);
            } else if (kind == PathAudioFile) {
                ++files;
                if (audiobook) m_audiobookFiles->Add(folder + u"/" + name);
            }
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    CStringArray& lists = theApp.m_favoriteLists;
    CDWordArray& counts = theApp.m_favoriteListCounts;
    CDWordArray& listFlags = theApp.m_favoriteListFlags;
    if (onlyPlaylists) {
        SortNoCase(playlists);
        for (const CString& name : playlists) {
            if (WalkStopped()) return files;
            CString path = folder + u"/" + name;
            if (!CheckStorableName(path)) continue;
            int count = CountListFiles(path, audiobook);
            lists.Add(path);
            counts.Add(DWORD(count < 0 ? 0 : count));
            listFlags.Add(audiobook ? 1 : 0);
        }
    }
    SortNoCase(folders);
    for (const CString& name : folders) {
        if (WalkStopped()) return files;
        CString path = folder + u"/" + name;
        CString real;
        if (!CheckStorableName(path) || !EnterScanFolder(path, real)) continue;
        int own = -1;
        if (!onlyPlaylists) {
            own = lists.Add(path);
            counts.Add(0);
            listFlags.Add(audiobook ? 1 : 0);
        }
        m_scanChain.push_back(real);
        int count = ScanFolder(path, onlyPlaylists, subfolders, audiobook, progressLabel);
        m_scanChain.pop_back();
        if (own >= 0) counts[own] = DWORD(count);
    }
    return files;
}

BOOL CMainFrame::ReadFavoritesCache() {
    theApp.m_favoriteLists.RemoveAll();
    theApp.m_favoriteListCounts.RemoveAll();
    theApp.m_favoriteListFlags.RemoveAll();
    CString text;
    BOOL read = ReadTextFile(m_favoritesFile + u".data", text, CP_DETECT_ANSI);
    if (read) {
        CStringArray lines, fields;
        SplitString(text, u'\n', lines, FALSE);
        for (int i = 0; i < lines.GetSize(); ++i) {
            if (SplitString(lines[i], u'\t', fields, TRUE) < 2) continue;
            long count = _wtol(fields[1]);
            theApp.m_favoriteLists.Add(fields[0]);
            theApp.m_favoriteListCounts.Add(DWORD(count < 0 ? 0 : count));
            theApp.m_favoriteListFlags.Add(fields.GetSize() > 2 ? DWORD(_wtol(fields[2]) & 0xFF) : 0);
        }
    }
    m_favRangeFirst = 0;
    m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
    return read;
}

// ---- audiobook marks ------------------------------------------------------------------------

void PlaylistState::ReadAudiobookMarks() {
    m_listLastFile.RemoveAll();
    m_audiobookPositions.RemoveAll();
    CString text;
    if (!ReadTextFile(m_favoritesFile + u".abm", text, 0)) return;
    CStringArray lines, fields;
    SplitLines(text, lines);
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

void PlaylistState::WriteAudiobookMarks() {
    if (m_favoritesFile.IsEmpty()) return;
    CString text, key, value;
    void* position = nullptr;
    for (POSITION at = m_listLastFile.GetStartPosition(); at;) {
        m_listLastFile.GetNextAssoc(at, key, value);
        // A list without a last file is no mark; for a list without a path
        // its line would be empty, which reads as the end of the lists.
        if (value.IsEmpty()) continue;
        if (CheckStorableName(key) && CheckStorableName(value)) text += key + u"\t" + value + u"\n";
    }
    text += u"\n";
    for (POSITION at = m_audiobookPositions.GetStartPosition(); at;) {
        m_audiobookPositions.GetNextAssoc(at, key, position);
        if (!CheckStorableName(key)) continue;
        CString line;
        line.Format(u"%s\t%u\n", (LPCTSTR)key, StoredPosition(position));
        text += line;
    }
    CString path = m_favoritesFile + u".abm";
    if (!WriteTextFile(path, text, FALSE, 65001)) AddFileError(path);
}

BOOL PlaylistState::IsAudiobookList() {
    return !m_listPath.IsEmpty() && m_currentFavorite >= 0 && m_currentFavorite < theApp.m_favoriteListFlags.GetSize() &&
           theApp.m_favoriteListFlags[m_currentFavorite] == 1;
}

int PlaylistState::GetAudiobookPosition(const CString& path) {
    void* position = nullptr;
    return m_audiobookPositions.Lookup(Lower(path), position) ? int(StoredPosition(position)) : 0;
}

void CMainFrame::UpdateAudiobookMark(DWORD positionMs, BOOL write) {
    if (m_playback.TrackLength() == 0) return;
    CString listKey = Lower(m_listPath);
    CString fileKey = Lower(m_playback.CurrentFile());
    // Drops the positions of the list's entries, all of them or all but keep.
    auto dropListPositions = [&](const CString* keep) {
        for (int i = 0; i < m_entryPaths.GetSize(); ++i) {
            CString key = Lower(m_entryPaths[i]);
            if (!keep || key != *keep) m_audiobookPositions.RemoveKey(key);
        }
    };
    if (positionMs != 0 && positionMs != DWORD(m_playback.TrackLength())) {
        DWORD stored = DWORD(GetAudiobookPosition(fileKey));
        DWORD difference = positionMs > stored ? positionMs - stored : stored - positionMs;
        BOOL taken = difference >= DWORD(theApp.m_autoBookmarkMinDiff) * 1000;
        if (positionMs < stored)
            taken = taken && theApp.m_autoBookmarkSetBack &&
                    difference > DWORD(theApp.m_autoBookmarkRewind + 1) * 1000;
        if (taken) {
            m_audiobookPositions[fileKey] = reinterpret_cast<void*>(uintptr_t(positionMs));
            m_listLastFile[listKey] = fileKey;
            dropListPositions(&fileKey);
        }
    } else {
        if (theApp.m_autoBookmarkLastFileOnly)
            dropListPositions(nullptr);
        else
            m_audiobookPositions.RemoveKey(fileKey);
        // The list goes on with the following file.
        m_listLastFile[listKey] = Lower(m_nextFile);
    }
    if (write) WriteAudiobookMarks();
}

void CMainFrame::RestoreLastEntry(BOOL fromFavorite) {
    m_startPosition = 0;
    m_exactPosition = 0;
    m_entryChosen = 0;
    BOOL audiobook = IsAudiobookList();
    if (theApp.m_continueTrack || audiobook) {
        CString file = fromFavorite ? theApp.GetProfileString(u"Restore", u"LastFavoriteFile", u"") : CString();
        BOOL favoriteFile = !file.IsEmpty();
        if (file.IsEmpty()) file = theApp.GetProfileString(u"Restore", u"LastFile", u"");
        CString restoredFile = file;
        CString lastFile;
        if (audiobook && m_listLastFile.Lookup(Lower(m_listPath), lastFile)) file = lastFile;
        for (int row = 0; row < m_list.GetCount(); ++row) {
            if (EntryPathOfRow(row).CompareNoCase(file) != 0) continue;
            SelectRowSilently(row);
            m_entryChosen = 1;
            // The stored position belongs to the file the player stopped in.
            if (theApp.m_continuePos && file.CompareNoCase(restoredFile) == 0)
                m_startPosition = int(favoriteFile ? theApp.GetProfileInt(u"Restore", u"LastFavoritePos", 0)
                                                   : theApp.GetProfileInt(u"Restore", u"LastPos", 0));
            break;
        }
    }
    if (!m_entryChosen) SelectStartEntry(-1);
    if (m_startPosition == 0 && audiobook && m_list.GetCurSel() >= 0)
        m_startPosition = GetAudiobookPosition(EntryPathOfRow(m_list.GetCurSel()));
}

// ---- all favorites in one playlist ------------------------------------------------------------

int CMainFrame::ReadFavoritesRange(BOOL listEach) {
    int first = m_entryPaths.GetSize();
    for (int list = m_favRangeFirst < 0 ? 0 : m_favRangeFirst;
         list <= m_favRangeLast && list < theApp.m_favoriteLists.GetSize(); ++list) {
        int before = m_entryPaths.GetSize();
        CDlgWait wait(this, nullptr);
        wait.SetJobPath(theApp.m_favoriteLists[list]);
        wait.AddJob(WaitJobReadList);
        wait.DoModal();
        // A folder's files in path order, a playlist's as stored.
        if (listEach) ListEntries(wait.GetJobResult(), before, m_entryPaths.GetSize(), FALSE);
    }
    return first;
}

void CMainFrame::AddFavoritesRangeSorted() {
    // DefaultSorting 0 lists each list as it comes; any other sorts the whole.
    int sorting = theApp.m_defaultSorting;
    int first = ReadFavoritesRange(sorting == 0);
    if (sorting != 0) ListEntriesSorted(sorting, first, m_entryPaths.GetSize(), FALSE);
}

void CMainFrame::AddFavoritesRangeShuffled() {
    int first = ReadFavoritesRange(FALSE);
    ListEntriesShuffled(first, m_entryPaths.GetSize());
}

void CMainFrame::OnSortedPlay(BOOL restore) { PlayAllFavorites(FALSE, restore); }
void CMainFrame::OnSortedPlayCommand() { OnSortedPlay(FALSE); }
void CMainFrame::OnShufflePlay() { PlayAllFavorites(TRUE, FALSE); }

void CMainFrame::PlayAllFavorites(BOOL shuffled, BOOL restore) {
    EnterBusy();
    if (theApp.m_favoriteLists.GetSize() == 0) {
        LeaveBusy(TRUE);
        return;
    }
    StopPlayback(TRUE);
    ClearPlaylist();
    CloseCurrentList();
    m_listReplaced = 0;
    if (ConfirmSaveModified()) {
        CDlgWait wait(this, nullptr);
        if (shuffled) {
            wait.AddJob(WaitJobBuildFavorites);
            wait.AddJob(WaitJobAddFavoritesShuffled);
        } else {
            m_favRangeFirst = 0;
            m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
            wait.AddJob(WaitJobAddFavoritesSorted);
        }
        wait.DoModal();
        if (shuffled) SelectRowSilently(-1);
    }
    m_listPath = u"*";
    if (restore) {
        RestoreLastEntry(FALSE);
        ShowSelectedEntry();
    } else if (m_list.GetCount() > 0) {
        OnPlayPause();
    } else {
        ShowSelectedEntry();
    }
    UpdateControlStates();
    SaveRecentPlaylist();
    LeaveBusy(TRUE);
}

// ---- choosing the sources -------------------------------------------------------------------

BOOL CVellPlayerApp::ChooseFavoritesSource(CMainFrame* frame) {
    int audiobooks = 0, music = 0;
    BOOL allSubfolders = TRUE;
    CString musicPath, audiobookPath;
    BOOL hideMainFolder = FALSE;
    for (int i = 0; i < m_favoriteSources.GetSize(); ++i) {
        DWORD flags = i < m_favoriteSourceFlags.GetSize() ? m_favoriteSourceFlags[i] : 0;
        if (!(flags & FavoriteSubfolders)) allSubfolders = FALSE;
        if (flags & FavoriteAudiobook) {
            ++audiobooks;
            audiobookPath = m_favoriteSources[i];
        } else {
            ++music;
            musicPath = m_favoriteSources[i];
            hideMainFolder = (flags & FavoriteHideMainFolder) != 0;
        }
    }
    if (allSubfolders && audiobooks <= 1 && music <= 1) {
        CDlgFavSetup setup(&frame->m_favoritesHost, frame);
        setup.m_musicPath = musicPath;
        setup.m_audiobookPath = audiobookPath;
        setup.m_showOnlySubfolders = hideMainFolder;
        int result = setup.DoModal();
        if (result == IDOK) return TRUE;
        if (result != IDC_FAV_ADVANCED) return FALSE;
    }
    CDlgFavorites manager(&frame->m_favoritesHost, frame);
    return manager.DoModal() == IDOK;
}
