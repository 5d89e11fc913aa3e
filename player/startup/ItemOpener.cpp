// ItemOpener.cpp: CItemOpener, what the user or another program hands the
// player, opened into the playlist and then played or shown.
#include "startup/ItemOpener.h"

#include "dialogs/DlgOpen.h"
#include "kernel/Thread.h"
#include "PathKind.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "resources/TextIds.h"
#include "startup/IStartHost.h"
#include "text/Translate.h"
#include "trackinfo/TrackInfoDisplay.h"

namespace {

// Left(7) of a shorter path is the whole path, so no length check is needed before the comparison.
BOOL IsWebPath(const CString& path) { return path.Left(7) == u"http://"; }

// OpenItems uses this to keep such texts away from the path handling and hand them back to its
// caller.
BOOL IsNotifyText(const CString& item) { return item.Left(6) == u"Notify"; }

// How the start goes on with a folder, a stream or a playlist it opened.
StartItemKind StartItemOf(PathKind kind) {
    // Whatever is neither folder nor stream counts as a list; OpenItem asks for folders, streams
    // and playlists alone.
    return kind == PathFolder ? StartItemFiles : kind == PathStream ? StartItemStream : StartItemList;
}

}  // namespace

CItemOpener::CItemOpener(const PlaylistSettings& settings, CPlaylist& playlist, CPlayback& playback,
                         CTrackInfoDisplay& trackInfo, IStartHost& host)
    : m_settings(settings), m_playlist(playlist), m_playback(playback), m_trackInfo(trackInfo), m_host(host) {}

// ---- a path of any kind ---------------------------------------------------------------------------

void CItemOpener::Open(const CString& path, BOOL clearFirst) { OpenItem(path, clearFirst, FALSE); }

// Classifies the item and opens it in the way of its kind. With startup the entries are only
// filled in and m_startKind records how the start is to go on; otherwise PlayOrShowOpened plays or
// shows the row the item begins at. Missing and unsupported items end in a message, before
// anything is played.
void CItemOpener::OpenItem(const CString& item, BOOL clearFirst, BOOL startup) {
    if (clearFirst && m_playlist.RowCount() > 0) m_host.EmptyList();
    PathKind kind = ClassifyPath(item, ClassifyOnDisk, m_settings.m_pluginExtensions);
    CString text;
    int startRow = -1;
    switch (kind) {
    case PathMissing:
        text.Format(Translate(IDS_FILE_NOT_FOUND_ERROR), (LPCTSTR)item);
        m_host.ShowOpenProblem(text, FALSE);
        return;
    case PathUnknown:
        text.Format(Translate(IDS_UNSUPPORTED_TYPE_ERROR), (LPCTSTR)item);
        m_host.ShowOpenProblem(text, TRUE);
        return;
    case PathFolder:
    case PathStream:
    case PathPlaylist:
        m_playlist.ReplaceWithList(item, startup);
        // The item replaced the whole list, so what was opened begins at the first row.
        startRow = 0;
        if (startup) m_startKind = StartItemOf(kind);
        break;
    case PathAudioFile:
        // AddFile reports the file's row through startRow, which need not be 0 because the file
        // joins the entries already there.
        if (!m_playlist.AddFile(item, startup, &startRow)) return;
        if (startup) m_startKind = StartItemFiles;
        break;
    case PathFavoritesFile: startRow = OpenFavoritesFile(item, startup); break;
    case PathSkin: {
        // The name is what follows the last slash, less a dot and three letters: "skins/blue.abc"
        // gives "blue". Without a slash ReverseFind returns -1, and the 1 added to it keeps the
        // path from its start.
        CString name = item.Mid(item.ReverseFind(u'/') + 1);
        m_host.ShowSkin(name.Left(name.GetLength() - 4));
        return;
    }
    }
    // At startup nothing is played here, since the caller goes on by the start kind.
    if (!startup) PlayOrShowOpened(startRow);
}

int CItemOpener::OpenFavoritesFile(const CString& path, BOOL startup) {
    // The marks are written while the old file is still the current one; after SetFile they could
    // no longer be told to go there.
    m_playlist.Favorites().WriteMarks();
    m_playlist.Favorites().SetFile(path);
    {
        // The favorites change what the monitor reads: the lock is held across the window.
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        m_host.ReadFavoritesInWindow(TRUE);
    }
    if (startup) {
        m_playlist.SelectStartEntry(-1);
        // A value of m_vdlShuffle from 2 up stands for the changer, both here and in the branches
        // below.
        m_startKind = m_settings.m_vdlShuffle >= 2 ? StartItemChanger : StartItemList;
    } else if (m_settings.m_vdlShuffle < 2) {
        m_playlist.CloseCurrentList();
        m_host.PlayFavoritesSorted(FALSE);
    } else if (!m_playlist.InChangerMode()) {
        // Toggling enters the changer because the branch is reached only outside it. When the
        // changer is already on, a toggle would leave it, so the last branch rebuilds the
        // structure instead.
        m_playlist.ToggleChangerMode(FALSE);
    } else {
        m_host.RebuildFavorites();
    }
    return m_playlist.SelectedRow();
}

void CItemOpener::PlayOrShowOpened(int startRow) {
    // Playing needs the setting, a valid row, and no running track that is to be left alone. With
    // m_dontSkipWhenPlaying set and a track playing outside the changer, the new entries are only
    // listed; in the changer the running track gives way all the same.
    if (m_settings.m_playAssociatedFiles &&
        !(m_settings.m_dontSkipWhenPlaying && m_playback.IsPlaying() && !m_playlist.InChangerMode()) &&
        startRow >= 0 && startRow < m_playlist.RowCount()) {
        m_playlist.SelectRow(startRow);
        m_playlist.DiscardTrackOrder();
        // The host's play command can also pause, so a running track is stopped first; otherwise
        // the command could pause it instead of starting the new row.
        if (m_playback.IsPlaying()) m_playlist.Stop(FALSE);
        m_host.PlayList();
    } else {
        m_playlist.DiscardTrackOrder();
        // While a track plays, the selection stays where it is and only the track info is read
        // again.
        if (!m_playback.IsPlaying()) {
            if (startRow >= 0) m_playlist.SelectRow(startRow);
            m_trackInfo.ShowSelectedEntry();
        } else {
            m_trackInfo.StartTrackInfoThread(FALSE);
        }
    }
    m_host.ShowControlStates();
}

// ---- the items of one start or hand-over ---------------------------------------------------------

void CItemOpener::OpenHandedOver(const std::vector<CString>& items, BOOL clearFirst, std::vector<CString>* others) {
    // others has to point to a vector: OpenItems puts the notify texts there, and from several
    // items also favorites files and skins, without checking for null.
    OpenItems(items, clearFirst, FALSE, others);
}

// Only stores the items; OpenCommandLine opens them later.
void CItemOpener::SetCommandLine(const CString& item, std::vector<CString> more) {
    m_commandLineItem = item;
    m_commandLineMore = std::move(more);
}

StartItemKind CItemOpener::OpenCommandLine() {
    std::vector<CString> items;
    if (!m_commandLineItem.IsEmpty()) items.push_back(m_commandLineItem);
    items.insert(items.end(), m_commandLineMore.begin(), m_commandLineMore.end());
    // The vector is emptied after its items were copied, because it then serves as the output of
    // OpenItems: afterwards it holds what was not opened as a list item.
    m_commandLineMore.clear();
    m_startKind = StartItemNone;
    OpenItems(items, FALSE, TRUE, &m_commandLineMore);
    return m_startKind;
}

void CItemOpener::OpenItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup,
                            std::vector<CString>* others) {
    // A single item may be of any kind, even a skin or a favorites file. Among several, those two
    // and the notify texts go to others, and the rest form one list: two audio files and a skin
    // give two listed items and one in others.
    if (items.size() == 1 && !IsNotifyText(items[0])) {
        OpenItem(items[0], clearFirst, startup);
        return;
    }
    std::vector<CString> listed;
    for (const CString& item : items) {
        const PathKind kind = ClassifyPath(item, ClassifyByName, m_settings.m_pluginExtensions);
        const BOOL listItem = !IsNotifyText(item) && kind != PathFavoritesFile && kind != PathSkin;
        (listItem ? listed : *others).push_back(item);
    }
    // One remaining item takes the way of a single item, so that a folder or playlist replaces the
    // list instead of being appended.
    if (listed.size() == 1)
        OpenItem(listed[0], clearFirst, startup);
    else if (!listed.empty())
        AppendItems(listed, clearFirst, startup);
}

// With startup only the entries fill, and the start lists them in the order
// they came, as a stream's list.
void CItemOpener::AppendItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup) {
    if (clearFirst && m_playlist.RowCount() > 0) m_host.EmptyList();
    // Taken after the clearing and before Append, so it is the row of the first new entry: with 12
    // rows present, the new ones begin at row 12.
    const int firstRow = m_playlist.RowCount();
    CString missing, unsupported;  // the first of each, which the user is shown
    const BOOL added = m_playlist.Append(items, startup, &missing, &unsupported);
    if (startup) {
        if (added) m_startKind = StartItemStream;
    } else if (added) {
        PlayOrShowOpened(firstRow);
    }
    // The messages come last, when the entries that could be added already play or show.
    if (!missing.IsEmpty()) m_host.ShowOpenProblem(missing, FALSE);
    if (!unsupported.IsEmpty()) m_host.ShowOpenProblem(unsupported, TRUE);
}

// ---- the Open and Add dialogs -----------------------------------------------------------------------

void CItemOpener::PlayOrShowNewList() {
    if (m_playlist.RowCount() > 0 && m_settings.m_autoPlay)
        m_host.PlayList();
    else
        m_trackInfo.ShowSelectedEntry();
}

// Has to run before the dialog can change anything, since OpenDialogClosed compares with the state
// kept here.
void CItemOpener::OpenDialogShowing() {
    m_wasPlaying = m_playback.IsPlaying();
    m_favoritesFile = m_playlist.Favorites().File();
}

void CItemOpener::OpenDialogClosed(const CDlgOpen* choice) {
    if (!choice) {
        // The dialog may have switched the favorites.
        if (m_playlist.CurrentFavorite() != kNoFavorite && m_playlist.Favorites().File() != m_favoritesFile) {
            if (m_playlist.SelectCurrentFavorite(FALSE) && m_wasPlaying)
                m_host.PlayList();
            else
                m_trackInfo.ShowSelectedEntry();
        }
        return;
    }
    m_trackInfo.StopTrackInfoThread();
    // The range goes back to all favorites, 0 to 4 when there are five, before the choice narrows
    // it again.
    m_playlist.SetFavoritesRange(0, m_playlist.FavoriteCount() - 1);
    m_playlist.SetStartPosition(0, FALSE);
    m_playback.ForgetStream();
    // FALSE means that the bookmark did not open or the change was not confirmed; the steps below
    // are then left out.
    if (!OpenChosen(*choice)) return;
    if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
    int row = m_playlist.SelectedRow();
    // The test for a negative row comes first, so that no path is asked for when nothing is
    // selected.
    if (row < 0 || m_playlist.EntryPathOfRow(row) != m_playback.CurrentFile())
        m_trackInfo.ShowSelectedEntry();
    else
        m_trackInfo.StartTrackInfoThread(FALSE);  // the same track plays on: no track start resumes a held worker
    m_host.ShowControlStates();
}

// Carries out the choice by its result code. TRUE does not mean that something was opened: a
// cancelled file chooser or a range not found also returns it, so that OpenDialogClosed still
// brings the display and the controls up to date.
BOOL CItemOpener::OpenChosen(const CDlgOpen& choice) {
    int first, last;
    switch (choice.m_resultCode) {
    case OpenBookmark: return OpenFileAt(choice.m_file, choice.m_path, choice.m_position);

    case OpenStream:
    case OpenPath:
    case OpenFolderContents:
        m_host.ShowWaitCursor(TRUE);
        m_playlist.OpenChosenList(choice.m_path, choice.m_name, choice.m_favoriteIndex, choice.m_position);
        PlayOrShowNewList();
        m_host.ShowWaitCursor(FALSE);
        return TRUE;

    case OpenSelectFiles: {
        // The confirmation comes before the file chooser, so a refusal spares the user choosing
        // files in vain.
        if (!m_playlist.ConfirmChange()) return FALSE;
        CStringArray files;
        if (!m_host.ChooseFiles(choice.m_path, files)) return TRUE;
        m_playlist.ReplaceWithFiles(files);
        PlayOrShowNewList();
        return TRUE;
    }

    case OpenCompleteTree:
        // first and last have no value of their own before this call, so a FALSE has to leave
        // before they are used.
        if (!m_playlist.FavoritesRangeOf(choice.m_path, choice.m_favoriteIndex, &first, &last)) return TRUE;
        m_playlist.ReplaceWithFavoritesRange(first, last);
        PlayOrShowNewList();
        return TRUE;

    case OpenInChanger:
        if (!m_playlist.FavoritesRangeOf(choice.m_path, choice.m_favoriteIndex, &first, &last)) return TRUE;
        m_playlist.OpenRangeInChanger(first, last);
        StartInChanger(FALSE);
        return TRUE;

    case OpenSelectInChanger:
        m_host.ShowWaitCursor(TRUE);
        m_playlist.OpenFavoriteInChanger(choice.m_favoriteIndex, choice.m_position);
        StartInChanger(TRUE);
        m_host.ShowWaitCursor(FALSE);
        return TRUE;

    default: return TRUE;
    }
}

void CItemOpener::StartInChanger(BOOL noShuffleAll) {
    // An empty list goes on to the next one, which is read when the choice settles.
    if (m_playlist.RowCount() == 0) {
        m_playlist.EnsurePlayOrder(FALSE);
        m_host.GoToNextList();
    }
    if (noShuffleAll && m_playlist.GetShuffleMode() == ShuffleAll) m_playlist.SetShuffleMode(ShuffleFilesAndLists);
    // A list that is already playing goes on untouched if it has rows and m_autoPlay is set; an
    // empty list, or one that is not to play by itself, only shows its selected entry.
    if (!m_playback.IsPlaying() && m_playlist.RowCount() > 0 && m_settings.m_autoPlay)
        m_host.PlayList();
    else if (m_playlist.RowCount() == 0 || !m_settings.m_autoPlay)
        m_trackInfo.ShowSelectedEntry();
}

// The counterpart of OpenDialogClosed for adding: the list is kept and extended. Cases that add
// nothing use break, not return, because the track info thread stopped here has to be started
// again at the end.
void CItemOpener::AddChosen(const CDlgOpen& choice) {
    m_trackInfo.StopTrackInfoThread();
    int first, last;
    BOOL added = FALSE;
    switch (choice.m_resultCode) {
    case OpenSelectFiles: {
        CStringArray files;
        if (!m_host.ChooseFiles(choice.m_path, files)) break;
        m_playlist.AddListedFiles(files);
        added = TRUE;
        break;
    }
    case OpenPath:
    case OpenFolderContents:
        if (IsWebPath(choice.m_path)) break;
        if (!choice.m_file.IsEmpty()) {
            // OpenItem plays or shows the file itself, so added stays FALSE and FinishAdding is
            // left out.
            OpenItem(choice.m_file, FALSE, FALSE);
            break;
        }
        m_playlist.AddList(choice.m_path);
        added = TRUE;
        break;
    case OpenCompleteTree:
        if (!m_playlist.FavoritesRangeOf(choice.m_path, choice.m_favoriteIndex, &first, &last)) break;
        m_playlist.AddFavoritesRange(first, last);
        added = TRUE;
        break;
    default: break;
    }
    if (added) m_playlist.FinishAdding();
    m_playlist.SelectRow(m_playlist.SelectedRow());
    m_trackInfo.StartTrackInfoThread(FALSE);
}

// ---- a bookmark ------------------------------------------------------------------------------------

BOOL CItemOpener::OpenFileAt(const CString& file, const CString& list, int positionMs) {
    // The FALSE travels through OpenChosen to OpenDialogClosed, which then stops.
    if (!m_playlist.OpenFileAt(file, list, positionMs)) return FALSE;
    if (m_settings.m_autoPlay) {
        m_host.PlayList();
    } else {
        m_trackInfo.ShowSelectedEntry();
        m_trackInfo.UpdateLengthDisplay();
    }
    return TRUE;
}
