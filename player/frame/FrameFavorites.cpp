// FrameFavorites.cpp: the frame's side of the favorites (the favorites file,
// its structure and the audiobook marks are the playlist's: playlist/):
// sorted and shuffled play of every favorite as one list, and the chooser
// of the favorites' sources.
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

void CMainFrame::OnSortedPlay(BOOL restore) { PlayAllFavorites(FALSE, restore); }

// Puts all favorites into the list, then starts play or, with restore, goes back to the last entry
// instead. Both ways out call LeaveBusy to match EnterBusy.
void CMainFrame::PlayAllFavorites(BOOL shuffled, BOOL restore) {
    EnterBusy();
    // Without favorites nothing is listed, so the present list and the saved recent playlist are
    // left alone.
    if (m_playlist.FavoriteCount() == 0) {
        LeaveBusy(TRUE);
        return;
    }
    m_playlist.ListAllFavorites(shuffled);
    if (restore) {
        m_playlist.RestoreLastEntry(FALSE);
        m_trackInfo.ShowSelectedEntry();
    } else if (m_playlist.RowCount() > 0) {
        OnPlayPause();
    } else {
        m_trackInfo.ShowSelectedEntry();
    }
    UpdateControlStates();
    m_playlist.SaveRecentPlaylist();
    LeaveBusy(TRUE);
}

// ---- choosing the sources -------------------------------------------------------------------

BOOL CMainFrame::ChooseFavoritesSource() {
    int audiobooks = 0, music = 0;
    BOOL allSubfolders = TRUE;
    CString musicPath, audiobookPath;
    BOOL hideMainFolder = FALSE;
    const FavoriteLists favorites = m_playlist.FavoriteListsNow();
    const CStringArray& sources = favorites.m_favoriteSources;
    for (int i = 0; i < sources.GetSize(); ++i) {
        // The flags can be fewer than the sources; a missing one counts as 0, a music source
        // without subfolders. With two sources and one flag the second gets 0, which clears
        // allSubfolders and leads straight to the manager.
        DWORD flags = i < favorites.m_favoriteSourceFlags.GetSize() ? favorites.m_favoriteSourceFlags[i] : 0;
        if (!(flags & FavoriteSubfolders)) allSubfolders = FALSE;
        if (flags & FavoriteAudiobook) {
            ++audiobooks;
            audiobookPath = sources[i];
        } else {
            ++music;
            musicPath = sources[i];
            hideMainFolder = (flags & FavoriteHideMainFolder) != 0;
        }
    }
    // The simple setup takes one music and one audiobook path, and the loop kept only the last of
    // each, so a second of either kind needs the manager. With no sources it opens with both paths
    // empty.
    if (allSubfolders && audiobooks <= 1 && music <= 1) {
        CDlgFavSetup setup(&FavoritesHost(), this);
        setup.m_musicPath = musicPath;
        setup.m_audiobookPath = audiobookPath;
        setup.m_showOnlySubfolders = hideMainFolder;
        int result = setup.DoModal();
        if (result == IDOK) return TRUE;
        // The advanced button falls through to the manager; any other result but OK counts as
        // cancelled.
        if (result != IDC_FAV_ADVANCED) return FALSE;
    }
    CDlgFavorites manager(&FavoritesHost(), this);
    return manager.DoModal() == IDOK;
}
