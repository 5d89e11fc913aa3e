// Favorites.h: CFavorites, the favorites file and what hangs on it: the
// sources the file (.vdl) names, the structure built from them (the flat
// list of favorites lists changer mode walks, FavoriteLists) with its cache
// beside the file (<vdl>.data), and the audiobook marks (<vdl>.abm): each
// audiobook list's last file and a file's position. CPlaylist owns it, and
// its lock guards it: whoever changes the sources or the structure holds the
// list's lock. The sources and the structure change whole, under a lock of
// their own as well (m_listsLock), so that the UI thread may copy or count
// them without the list's lock (a walk of the favorites holds that one long).
//
// Keys of the marks are lower-cased paths, as the marks file stores them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "playlist/FavoriteLists.h"

class CListFileReader;

// The most folders the walk of one favorite folder enters; past it the walk
// ends, with one line in the error list.
constexpr int kMaxFavoriteFolders = 10000;

class CFavorites {
public:
    // Reads a list (a list file or a folder) into paths and labels, or counts
    // it (countOnly), as CListFileReader::Read does.
    using ListReader = std::function<int(const CString& path, BOOL countOnly, CStringArray* paths, CStringArray* labels)>;
    // reader tells what a path is; readList reads the lists the structure counts.
    CFavorites(const CListFileReader& reader, ListReader readList)
        : m_reader(reader), m_readList(std::move(readList)) {}

    // ---- the sources and the structure ----
    // For the holder of the list's lock, which every change holds.
    const FavoriteLists& Lists() const { return m_lists; }
    // For others: a copy, the count of lists and of sources, as they stand.
    FavoriteLists CopyLists() const;
    int ListCount() const;
    int SourceCount() const;
    // The sources chosen anew (the structure follows when it is built again);
    // both emptied. The caller holds the list's lock.
    void SetSources(CStringArray sources, CDWordArray flags);
    void Clear();
    // Test seam: the lists themselves, for a test that sets up favorites.
    FavoriteLists& ListsForTests() { return m_lists; }

    const CString& File() const { return m_file; }
    void SetFile(const CString& file) { m_file = file; }

    // The sources of the favorites file, and its marks; FALSE (an error-list
    // line) when the file cannot be read.
    BOOL ReadFile();
    // The structure from the sources: every source and, as its flags say, its
    // subfolders or its playlists, each with its count of audio files. The
    // walk tells where it is (progress) and ends early when stopped() says so
    // (either may be empty).
    // Marks of lists and files no longer there go. TRUE when the cache was
    // written (a walk that was stopped writes neither cache nor marks).
    BOOL BuildStructure(const std::function<void(const CString&)>& progress, const std::function<bool()>& stopped);
    // The structure from the cache; FALSE (structure empty) when it cannot be read.
    BOOL ReadCache();

    // ---- audiobook marks ----
    void ReadMarks();
    void WriteMarks();
    // The stored position of a file in ms, 0 for none.
    int Position(const CString& path);
    // Lower-cased list path -> its last file; lower-cased file path -> position in ms.
    CMapStringToString& LastFiles() { return m_listLastFile; }
    CMapStringToPtr& Positions() { return m_audiobookPositions; }

private:
    // The files of one list (read whole for an audiobook list, into m_audiobookFiles).
    int CountListFiles(const CString& path, BOOL audiobook);
    // The lists under folder appended to the structure; the number of audio
    // files directly in folder.
    int ScanFavoritesFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook);
    int ScanFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook);
    // The folder walk of a favorite folder follows links (albums linked in
    // from another disk) but enters each folder once, never a folder that
    // holds one it is walking (a link to "/" or to a parent would walk it all
    // again from above), and at most kMaxFavoriteFolders folders. real gets
    // where the folder really lies, for m_scanChain.
    BOOL EnterScanFolder(const CString& folder, CString& real);
    void ShowProgress(const CString& path);
    // A close of the player, or of the wait window showing, ends a long walk early.
    bool Stopped() const;
    // The structure takes the place of the one before.
    void SetStructure(CStringArray lists, CDWordArray counts, CDWordArray flags);

    FavoriteLists m_lists;
    mutable std::mutex m_listsLock;
    const CListFileReader& m_reader;
    ListReader m_readList;
    CString m_file;
    CMapStringToString m_listLastFile;
    CMapStringToPtr m_audiobookPositions;
    // The structure being built, and every audio file of its audiobook sources.
    FavoriteLists* m_built = nullptr;
    CStringArray* m_audiobookFiles = nullptr;
    // The walk in progress.
    const std::function<void(const CString&)>* m_progress = nullptr;
    const std::function<bool()>* m_stopped = nullptr;
    std::set<std::pair<DWORD, uint64_t>> m_scannedFolders;  // volume, file index
    std::vector<CString> m_scanChain;  // real paths of the folders being walked, outermost first
    CString m_scanSource;  // the favorite folder, for the line at the bound
    BOOL m_scanBoundTold = FALSE;
};
