// ListCommands.h: CListCommands, the list's commands as the user gives them
// (select, move, remove, delete the file, clear, shuffle, relabel, sort, a
// tap and a double tap on a row, the shuffle and repeat commands): what each
// does to the playlist, between the host's busy marks, with the track
// display paused around a change of the rows and the change confirmed
// first. The window's side (the view, the boxes, the choice list) is the
// host's (IListCommandHost); UI thread only.
#pragma once

#include <vector>

#include "playlist/IListCommandHost.h"
#include "playlist/Playlist.h"

class CPlayback;

class CListCommands {
public:
    CListCommands(CPlaylist& playlist, CPlayback& playback, IListCommandHost& host);
    CListCommands(const CListCommands&) = delete;
    CListCommands& operator=(const CListCommands&) = delete;

    // ---- the rows ----
    void SelectPrevious();
    void SelectNext();
    void Move(CPlaylist::RowMove move);
    void Remove();
    // The selected entry's file deleted once the user agrees (the list is no named list after).
    void DeleteSelectedFile();
    void Clear();
    void Shuffle();
    // Every audio entry labelled again in style (CPlaylist::Relabel).
    void Relabel(BYTE style);
    // The rows sorted by kind (CPlaylist::Sort), with the wait cursor.
    void Sort(int kind);
    // The user tapped a row: it is chosen and shown, or played with
    // singleTapPlays (Settings\SingleClickSkip 1).
    void Tap(BOOL singleTapPlays);
    // The user double tapped a row: it plays.
    void DoubleTap();

    // ---- the modes ----
    // The shuffle or repeat command: the choice of modes (offerList), else the next mode.
    void ModeCommand(BOOL shuffle, BOOL offerList);
    // The modes the list offers now (changer mode offers the lists' modes);
    // the text of each as the choice shows it.
    std::vector<ListChoice> ModeChoices(BOOL shuffle) const;
    // The user picks a mode from ModeChoices; TRUE when one was picked.
    BOOL ChooseMode(BOOL shuffle);

private:
    // The view's selection to the playlist, under the list's lock.
    void TakeTappedRow();

    CPlaylist& m_playlist;
    CPlayback& m_playback;
    IListCommandHost& m_host;
};
