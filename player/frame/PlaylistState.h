// PlaylistState.h: the playlist of the frame (a base of CMainFrame): its
// entries' paths and labels, the list file and the names it goes by, the
// favorites file with the current favorite, and the audiobook marks; with
// what reads and labels entries without the rest of the frame. Its code
// lies beside the frame's list code it shares helpers with: FramePlaylist.cpp,
// FramePlaylistFiles.cpp, FrameFavorites.cpp and FrameOpenItems.cpp.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "kernel/Collections.h"
#include "playback/PlaylistSaver.h"

class CColorListBox;
class CSoundEngine;

// m_currentFavorite and the other favorite indices: no favorite.
constexpr int kNoFavorite = 0xFFFF;
// The longest path or label, in characters, that an entry read from a list
// keeps; a longer one is cut to it, ending in "...". No path on the host is
// longer (PATH_MAX is 4096 bytes), so an entry cut so is listed but names
// nothing that can be opened, and every row, label and error line that
// shows it stays small.
constexpr int kMaxEntryName = 4096;
// The most folders the walk of one favorite folder enters; past it the walk
// ends, with one line in the error list.
constexpr int kMaxFavoriteFolders = 10000;

struct PlaylistState {
    CStringArray m_entryPaths;
    CStringArray m_entryLabels;
    CString m_listPath;
    CString m_recentPlaylistName;
    int m_listReplaced = 0;
    int m_currentFavorite = 0;  // 0xFFFF none
    // Audiobooks: lower-cased list path -> its last file; lower-cased file path -> position in ms.
    CMapStringToString m_listLastFile;
    CMapStringToPtr m_audiobookPositions;
    // Every audio file of the audiobook sources, while the structure is built.
    CStringArray* m_audiobookFiles = nullptr;
    CString m_favoritesFile;
    CString m_defaultPlaylistPath;
    CString m_tempPlaylistPath;
    CString m_prevPlaylistName;
    // Writes the recent list and the all-favorites list: a save waits for a
    // pause of 300 ms in a burst, and never more than two seconds; a list
    // that could not be written is tried again every five seconds.
    CPlaylistSaver m_playlistSaver{300, 2000, 5000};

    // Appends entry index as a row of list (data word index); its label is
    // made again when empty or with PlaylistDisplay 2. *tagEngine is made on
    // first need; the caller destroys it after the batch.
    void ListEntry(CColorListBox* list, int index, CSoundEngine** tagEngine);
    // After rows were listed: a large batch hands what its reading and
    // labelling freed back to the system (a long list's file text and
    // label temporaries would otherwise stay with the program).
    static void ReleaseListingMemory(int rows);
    // text: a path on entry, its label on return.
    static void MakeEntryLabel(CString& text, CSoundEngine** tagEngine);
    // The tag label of an MP3, MP2 or Ogg file in a label style; FALSE without one.
    static BOOL MakeTagLabel(CString path, BYTE style, CString* label, CSoundEngine** tagEngine);
    // A label as a row shows it: "&" doubled, "_" as a blank.
    static CString RowText(const CString& label);
    // An entry of a list in playlistFolder as a path of the host (a URL as it is).
    static CString ResolveEntryPath(CString entry, CString playlistFolder);
    // name cut to kMaxEntryName characters, ending in "...", when longer.
    static CString BoundEntryName(const CString& name);
    // FALSE, with an error-list line, for a path that holds a TAB, CR or LF:
    // no line format of the player can store it.
    static BOOL CheckStorableName(const CString& path);

    // Favorites and audiobook marks.
    BOOL IsAudiobookList();
    BOOL ReadFavoritesFile();
    // Whether the start takes the structure from the cache (Settings\FavUpd).
    BOOL FavoritesCacheIsDue() const;
    void ReadAudiobookMarks();
    void WriteAudiobookMarks();
    // The stored position of a file in ms, 0 for none.
    int GetAudiobookPosition(const CString& path);
    void FindCurrentFavorite();

protected:
    // The favorites lists under path (from favoriteIndex on); FALSE when none is.
    BOOL FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const;
    // Appends files with their labels; the index of the first.
    int AppendFiles(const CStringArray& files);
    // The folder walk of a favorite folder follows links (albums linked in
    // from another disk) but enters each folder once, never a folder that
    // holds one it is walking (a link to "/" or to a parent would walk it all
    // again from above), and at most kMaxFavoriteFolders folders. real gets
    // where the folder really lies, for m_scanChain.
    BOOL EnterScanFolder(const CString& folder, CString& real);
    std::set<std::pair<DWORD, uint64_t>> m_scannedFolders;  // volume, file index
    std::vector<CString> m_scanChain;  // real paths of the folders being walked, outermost first
    CString m_scanSource;  // the favorite folder, for the line at the bound
    BOOL m_scanBoundTold = FALSE;
};
