// FramePlayOrders.cpp: the frame's commands of the modes and of the lists
// (the orders and the changer's walk are the playlist's, playlist/): the
// shuffle and repeat buttons step the mode or offer the list of modes, the
// list buttons name the next list and read it once the choice has settled
// (TimerListChoice), the changer and skip switches, and the favorites'
// manager.
#include "skindialogs/DlgSelectList.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "skin/SkinScreen.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The repeat mode of a list: the one text of each value.
const UINT kRepeatTexts[6] = {IDS_REPEAT_OFF,   IDS_REPEAT_LIST,      IDS_REPEAT_ALL,
                              IDS_REPEAT_TRACK, IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_TRACK};

}  // namespace

// ---- mode commands --------------------------------------------------------------------------------------

BOOL CMainFrame::ChooseMode(BOOL shuffle) {
    const BOOL changer = m_playlist.InChangerMode();
    CDlgSelectList dialog(shuffle ? IDS_SHUFFLE_TITLE : IDS_REPEAT_TITLE, this);
    if (shuffle) {
        dialog.AddItemById(IDS_SHUFFLE_OFF, ShuffleOff);
        if (changer) {
            dialog.AddItemById(IDS_SHUFFLE_LISTS, ShuffleLists);
            dialog.AddItemById(IDS_SHUFFLE_FILES, ShuffleFiles);
            dialog.AddItemById(IDS_SHUFFLE_FILES_LISTS, ShuffleFilesAndLists);
            dialog.AddItemById(IDS_SHUFFLE_ALL, ShuffleAll);
        } else {
            dialog.AddItemById(IDS_SHUFFLE_PLAYLIST, ShuffleTracks);
        }
    } else {
        dialog.AddItemById(kRepeatTexts[RepeatAll], RepeatAll);
        if (changer && m_playlist.GetShuffleMode() != ShuffleAll) {
            dialog.AddItemById(kRepeatTexts[RepeatList], RepeatList);
            dialog.AddItemById(kRepeatTexts[RepeatStopAfterList], RepeatStopAfterList);
        }
        for (RepeatMode mode : {RepeatTrack, RepeatStopAfterTrack, RepeatOff})
            dialog.AddItemById(kRepeatTexts[mode], DWORD(mode));
    }
    dialog.m_selectedData = shuffle ? int(m_playlist.GetShuffleMode()) : int(m_playlist.GetRepeatMode());
    BeginModal();
    BOOL chosen = dialog.DoModal() == IDOK && dialog.m_selectedData >= 0;
    EndModal();
    if (!chosen) return FALSE;
    if (shuffle)
        m_playlist.SetShuffleMode(ShuffleMode(BYTE(dialog.m_selectedData)));
    else
        m_playlist.SetRepeatMode(RepeatMode(BYTE(dialog.m_selectedData)));
    return TRUE;
}

void CMainFrame::OnModeCommand(BOOL shuffle, BOOL alternative) {
    // The list is the only way to a mode when the screen has no button for it.
    BOOL hasControl = m_screen && (shuffle ? m_screen->m_hasShuffle : m_screen->m_hasRepeat);
    BOOL list = (theApp.m_selDialogs == 1) != (alternative != FALSE) || !hasControl;
    if (list)
        ChooseMode(shuffle);
    else if (shuffle)
        m_playlist.StepShuffleMode();
    else
        m_playlist.StepRepeatMode();
}

void CMainFrame::OnStepShuffleMode() { m_playlist.StepShuffleMode(); }
void CMainFrame::OnStepRepeatMode() { m_playlist.StepRepeatMode(); }
void CMainFrame::OnShuffleMode() { OnModeCommand(TRUE, FALSE); }
void CMainFrame::OnShuffleModeAlt() { OnModeCommand(TRUE, TRUE); }
void CMainFrame::OnRepeatMode() { OnModeCommand(FALSE, FALSE); }
void CMainFrame::OnRepeatModeAlt() { OnModeCommand(FALSE, TRUE); }

// ---- list commands ----------------------------------------------------------------------------------------

void CMainFrame::StepList(int direction) {
    if (m_playlist.FavoriteCount() == 0) return;
    EnterBusy();
    KillTimer(TimerListChoice);
    m_listChoiceTimer = -1;
    m_playlist.StepToList(direction);
    for (int label : {LabelTrackTitle, LabelTrackFile}) Label(label).SetText(Translate(IDS_NO_FILE_SELECTED), TRUE);
    for (int label : {LabelTrackYear, LabelTrackAlbum, LabelTrackNumber, LabelTrackArtist, LabelTrackPath})
        Label(label).SetText(u"", TRUE);
    m_listChoiceTimer = (int)SetTimer(TimerListChoice, 1111, nullptr);
    LeaveBusy(TRUE);
}

void CMainFrame::OnPreviousList() { StepList(-1); }
void CMainFrame::OnNextList() { StepList(1); }

void CMainFrame::OnListChoiceTimer() {
    KillTimer(TimerListChoice);
    m_listChoiceTimer = -1;
    EnterBusy();
    if (m_playlist.LoadChosenList()) {
        OnPlayPause();
    } else {
        m_trackInfo.ShowSelectedEntry();
        UpdateControlStates();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnChangerMode() { m_playlist.ChangeChangerMode(); }

void CMainFrame::OnPlayFavorites() {
    if (!m_playlist.InChangerMode()) OnChangerMode();
    if (!m_playback.IsPlaying()) OnPlayPause();
}

void CMainFrame::OnManageFavorites() {
    BeginModal();
    if (theApp.ChooseFavoritesSource(this)) RebuildFavoritesStructure();
    EndModal();
    ApplyPendingScreenChange();
    EnterFullScreen(FALSE);
    RegisterAppButtons();
}

void CMainFrame::ToggleSkipMode() {
    m_skipMode = m_skipMode == SkipTracks ? SkipLists : SkipTracks;
    WireSkipButtons();
    UpdateControlStates();
}

void CMainFrame::RebuildFavoritesStructure() {
    BOOL wasPlaying = m_playback.IsPlaying();
    if (wasPlaying) m_playlist.Stop(TRUE);
    m_playlist.Favorites().WriteMarks();
    {
        // The favorites change what the monitor reads: the lock is held across the window.
        CSingleLock lock(&m_playlist.ListLock(), TRUE);
        CDlgWait wait(this, nullptr);
        wait.AddJob(WaitJobBuildFavorites);
        wait.DoModal();
    }
    m_playlist.SelectCurrentFavorite(TRUE);
    if (wasPlaying) OnPlayPause();
}
