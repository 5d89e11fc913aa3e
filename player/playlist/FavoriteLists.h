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
