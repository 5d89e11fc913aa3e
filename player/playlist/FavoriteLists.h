// FavoriteLists.h: the favorites: the sources a favorites file names, and
// the structure built from them, the flat list of favorites lists changer
// mode walks (a folder, subfolder or playlist each, with its count of
// files and its audiobook flag). The application keeps them for the
// playlist, which builds them, and for the dialogs, which show them.
#pragma once

#include "kernel/Collections.h"

// The source flags of a favorites file.
enum FavoriteFlags : DWORD {
    FavoriteSubfolders = 1,
    FavoriteOnlyPlaylists = 2,
    FavoriteHideMainFolder = 4,
    FavoriteAudiobook = 8,
};

struct FavoriteLists {
    CStringArray m_favoriteSources;
    CDWordArray m_favoriteSourceFlags;
    CStringArray m_favoriteLists;
    CDWordArray m_favoriteListCounts;
    CDWordArray m_favoriteListFlags;  // 1: an audiobook list
};

// Is path the folder itself or below it? Folders match by whole names, so
// "/m/Jazz Cafe" is no folder of "/m/Jazz": a tree of the favorites holds
// what lies below its folder, never a neighbour named alike.
inline BOOL IsInFolder(const CString& path, const CString& folder) {
    const int n = folder.GetLength();
    if (n == 0 || path.GetLength() < n || path.Left(n) != folder) return FALSE;
    return path.GetLength() == n || folder[n - 1] == u'/' || path[n] == u'/';
}
