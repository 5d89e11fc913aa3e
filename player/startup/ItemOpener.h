// ItemOpener.h: CItemOpener opens what the user or another program hands the
// player: a path of any kind (a file, a folder, a stream, a playlist, a
// favorites file, a skin), the items of one start or hand-over sorted into
// those the list takes as one batch and those that run after, what the Open
// and Add dialogs chose, and a bookmark's file at its position; then it plays
// or shows what opened. What goes into the list is the playlist's
// (playlist/PlaylistOpen.cpp); the dialogs, boxes and the skin are the host's.
//
// At the start only the entries fill; the kind of what opened
// (StartItemKind) tells the start how to list, select and play them. It
// reads the playlist's settings (when to play, what a path is) from a copy of
// its own, handed over at each load. UI thread only.
#pragma once

#include <utility>
#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playlist/PlaylistSettings.h"
#include "StartItemKind.h"

class CDlgOpen;
class CPlayback;
class CPlaylist;
class CTrackInfoDisplay;
class IStartHost;

class CItemOpener {
public:
    CItemOpener(const PlaylistSettings& settings, CPlaylist& playlist, CPlayback& playback,
                CTrackInfoDisplay& trackInfo, IStartHost& host);
    CItemOpener(const CItemOpener&) = delete;
    CItemOpener& operator=(const CItemOpener&) = delete;

    void SetSettings(const PlaylistSettings& settings) { m_settings = settings; }

    // A path of any kind (clearFirst: it replaces the list), played or shown.
    void Open(const CString& path, BOOL clearFirst);
    // The items of one hand-over. One alone opens as Open opens it; of
    // several, the files, folders, playlists and streams go to the list
    // together, in their order, and the others (Notify commands, favorites
    // files, skins) are left in *others, to run after.
    void OpenHandedOver(const std::vector<CString>& items, BOOL clearFirst, std::vector<CString>* others);

    // ---- the command line's item and further items, kept before the window is made ----
    void SetCommandLine(const CString& item, std::vector<CString> more);
    const CString& CommandLineItem() const { return m_commandLineItem; }
    // At the start: its items sorted as OpenHandedOver sorts them, the
    // files, folders, playlists and streams read into the entries only (the
    // start lists them); how the start goes on with them.
    StartItemKind OpenCommandLine();
    // What the start left of them (Notify texts, favorites files, skins), to run once started.
    std::vector<CString> TakeLeftItems() { return std::exchange(m_commandLineMore, {}); }

    // The Open dialog: before it shows, and after it closed (choice: its
    // result after IDOK, null when it was cancelled).
    void OpenDialogShowing();
    void OpenDialogClosed(const CDlgOpen* choice);
    // The Add dialog's choice, added to the list.
    void AddChosen(const CDlgOpen& choice);
    // A bookmark's file at its position, then played or shown; FALSE when the change was refused.
    BOOL OpenFileAt(const CString& file, const CString& list, int positionMs);

private:
    void OpenItem(const CString& path, BOOL clearFirst, BOOL startup);
    void OpenItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup, std::vector<CString>* others);
    // Files, folders, playlists and streams appended as one batch; the
    // first missing and the first unsupported item are shown.
    void AppendItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup);
    // A favorites file: its lists read and built, then its favorites as the
    // player opens them; the row to start at.
    int OpenFavoritesFile(const CString& path, BOOL startup);
    // After opening: the rows from startRow, or a new list, played (the
    // settings say when) or shown.
    void PlayOrShowOpened(int startRow);
    void PlayOrShowNewList();
    // What an Open result does; FALSE when the command ends without its closing steps.
    BOOL OpenChosen(const CDlgOpen& choice);
    // After a changer-mode result: an empty list goes on to the next; play or show.
    void StartInChanger(BOOL noShuffleAll);

    PlaylistSettings m_settings;
    CPlaylist& m_playlist;
    CPlayback& m_playback;
    CTrackInfoDisplay& m_trackInfo;
    IStartHost& m_host;
    CString m_commandLineItem;
    std::vector<CString> m_commandLineMore;
    // How the start goes on with what it opened; set only by opens at the start.
    StartItemKind m_startKind = StartItemNone;
    // What the Open dialog found when it showed: what played, the favorites file.
    BOOL m_wasPlaying = FALSE;
    CString m_favoritesFile;
};
