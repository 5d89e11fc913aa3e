// ListCommands.cpp: the list's commands between the host's busy marks.
#include "playlist/ListCommands.h"

#include "playback/Playback.h"
#include "resources/TextIds.h"

namespace {

// The repeat mode of a list: the one text of each value.
const UINT kRepeatTexts[6] = {IDS_REPEAT_OFF,   IDS_REPEAT_LIST,      IDS_REPEAT_ALL,
                              IDS_REPEAT_TRACK, IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_TRACK};

}  // namespace

CListCommands::CListCommands(CPlaylist& playlist, CPlayback& playback, IListCommandHost& host)
    : m_playlist(playlist), m_playback(playback), m_host(host) {}

// ---- the rows -----------------------------------------------------------------------------------

void CListCommands::SelectPrevious() {
    // Each EnterBusy needs its LeaveBusy, so the commands here either test before entering or run
    // through to the end without returning in between.
    m_host.EnterBusy();
    m_playlist.SelectPreviousRow();
    m_host.LeaveBusy(TRUE);
}

void CListCommands::SelectNext() {
    m_host.EnterBusy();
    m_playlist.SelectNextRow();
    m_host.LeaveBusy(TRUE);
}

void CListCommands::Move(CPlaylist::RowMove move) {
    m_host.EnterBusy();
    // Whether the move is possible is asked first, so the user gets no question about a move that
    // could not happen anyway.
    if (m_playlist.CanMoveSelected(move) && m_playlist.ConfirmChange()) m_playlist.MoveSelected(move);
    m_host.LeaveBusy(TRUE);
}

void CListCommands::Remove() {
    m_host.EnterBusy();
    if (m_playlist.SelectedRow() >= 0 && m_playlist.ConfirmChange()) m_playlist.RemoveSelected(FALSE);
    m_host.LeaveBusy(TRUE);
}

void CListCommands::DeleteSelectedFile() {
    const int row = m_playlist.SelectedRow();
    if (row < 0) return;
    const CString path = m_playlist.EntryPathOfRow(row);
    // For "/m/a/x.mp3" the last slash is at index 4 and Mid(5) gives "x.mp3"; a path without a
    // slash gives -1 + 1 = 0, the whole text. Nothing is closed or removed until the user has
    // agreed.
    if (!m_host.AskToDeleteFile(path.Mid(path.ReverseFind(u'/') + 1))) return;
    m_playlist.CloseCurrentList();
    m_playlist.RemoveSelected(TRUE);
}

void CListCommands::Clear() {
    m_host.EnterBusy();
    m_playlist.Clear();
    m_host.LeaveBusy(TRUE);
}

void CListCommands::Shuffle() {
    m_host.EnterBusy();
    // The display's worker reads the entries, so it stops before their order can change. It starts
    // again below even when the user declines the change.
    m_host.StopTrackDisplay();
    if (m_playlist.ConfirmChange()) m_playlist.ShuffleRows();
    m_host.StartTrackDisplay(FALSE);
    m_host.LeaveBusy(TRUE);
}

void CListCommands::Relabel(BYTE style) {
    m_host.EnterBusy();
    m_playlist.Relabel(style);
    m_host.LeaveBusy(TRUE);
}

void CListCommands::Sort(int kind) {
    m_host.EnterBusy();
    m_host.StopTrackDisplay();
    if (m_playlist.ConfirmChange()) {
        // The wait cursor comes on only after the question has been answered, and goes off before
        // the busy mark ends.
        m_host.ShowWaitCursor(TRUE);
        m_playlist.Sort(kind);
        m_host.ShowWaitCursor(FALSE);
    }
    m_host.LeaveBusy(TRUE);
}

void CListCommands::TakeTappedRow() {
    // Read under the list's lock: a change of the playlist's own (a track
    // end) is in the view whole, and a tap since is the user's.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    m_playlist.TakeUserSelection(m_host.TappedRow());
}

void CListCommands::Tap(BOOL singleTapPlays) {
    // The tapped row has to become the playlist's selection first: ChooseEntry and SelectedRow
    // below work on that selection, not on the view.
    TakeTappedRow();
    m_host.EnterBusy();
    m_playlist.ChooseEntry();
    // The list tells one tap twice: the entry that plays, which the first
    // notice started, is not started again.
    const int row = m_playlist.SelectedRow();
    // If row 4 is tapped and starts, the second notice finds playback running with 4 as the
    // current entry and only refreshes the controls. While nothing plays, a tap on the current
    // entry does start it.
    if (singleTapPlays && row >= 0 && !(m_playback.IsPlaying() && row == m_playlist.CurrentEntry())) {
        // This enters the busy state a second time inside the first, so the host's marks have to
        // nest.
        DoubleTap();
    } else {
        // Only with nothing playing does the tap prepare a start and show the chosen entry;
        // otherwise the display stays with the track that plays.
        if (!m_playback.IsPlaying()) {
            m_playlist.PrepareSelectedStart();
            m_host.ShowSelectedEntry();
        }
        m_host.ShowControlStates();
    }
    m_host.LeaveBusy(TRUE);
}

void CListCommands::DoubleTap() {
    TakeTappedRow();
    // Leaving here is possible only because the busy mark has not been set yet.
    if (m_playlist.SelectedRow() < 0) return;
    m_host.EnterBusy();
    m_playlist.ChooseEntry();
    m_host.StopTrackDisplay();
    m_playlist.PlayChosenRow();
    // If nothing plays after the attempt, the display falls back to the selected entry. The worker
    // then starts suspended and waits to be woken.
    if (!m_playback.IsPlaying()) m_host.ShowSelectedEntry();
    m_host.ShowControlStates();
    m_host.StartTrackDisplay(TRUE);
    m_host.LeaveBusy(TRUE);
}

// ---- the modes ------------------------------------------------------------------------------------

void CListCommands::ModeCommand(BOOL shuffle, BOOL offerList) {
    if (offerList)
        ChooseMode(shuffle);
    else if (shuffle)
        m_playlist.StepShuffleMode();
    else
        m_playlist.StepRepeatMode();
}

std::vector<ListChoice> CListCommands::ModeChoices(BOOL shuffle) const {
    const BOOL changer = m_playlist.InChangerMode();
    std::vector<ListChoice> choices;
    if (shuffle) {
        choices.push_back({IDS_SHUFFLE_OFF, ShuffleOff});
        if (changer) {
            choices.push_back({IDS_SHUFFLE_LISTS, ShuffleLists});
            choices.push_back({IDS_SHUFFLE_FILES, ShuffleFiles});
            choices.push_back({IDS_SHUFFLE_FILES_LISTS, ShuffleFilesAndLists});
            choices.push_back({IDS_SHUFFLE_ALL, ShuffleAll});
        } else {
            choices.push_back({IDS_SHUFFLE_PLAYLIST, ShuffleTracks});
        }
        return choices;
    }
    // The texts are picked by the mode's value, so the order of kRepeatTexts must match the values
    // of RepeatMode.
    choices.push_back({kRepeatTexts[RepeatAll], RepeatAll});
    // The list's own repeat modes mean nothing while every list is one shuffled pool.
    if (changer && m_playlist.GetShuffleMode() != ShuffleAll) {
        choices.push_back({kRepeatTexts[RepeatList], RepeatList});
        choices.push_back({kRepeatTexts[RepeatStopAfterList], RepeatStopAfterList});
    }
    // These three are offered in every state, which makes six choices in changer mode and four
    // outside it or while all lists are shuffled as one.
    for (RepeatMode mode : {RepeatTrack, RepeatStopAfterTrack, RepeatOff})
        choices.push_back({kRepeatTexts[mode], DWORD(mode)});
    return choices;
}

BOOL CListCommands::ChooseMode(BOOL shuffle) {
    // The host gets the mode's value to mark, not the index of a row, as the choices differ with
    // the state.
    const int selected = shuffle ? int(m_playlist.GetShuffleMode()) : int(m_playlist.GetRepeatMode());
    const UINT title = shuffle ? IDS_SHUFFLE_TITLE : IDS_REPEAT_TITLE;
    const int chosen = m_host.ChooseFromList(title, ModeChoices(shuffle), selected);
    // Only a negative answer means that nothing was picked; 0 passes on as a mode value.
    if (chosen < 0) return FALSE;
    if (shuffle)
        m_playlist.SetShuffleMode(ShuffleMode(BYTE(chosen)));
    else
        m_playlist.SetRepeatMode(RepeatMode(BYTE(chosen)));
    return TRUE;
}
