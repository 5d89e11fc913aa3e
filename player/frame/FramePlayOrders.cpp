// FramePlayOrders.cpp: the frame's commands of the modes and of the lists
// (the orders and the changer's walk are the playlist's, playlist/): the
// shuffle and repeat buttons step the mode or offer the list of modes, the
// list buttons name the next list and read it once the choice has settled
// (TimerListChoice), the changer and skip switches, and the favorites'
// manager. What the mode commands offer and do is m_listCommands'
// (playlist/ListCommands.h).
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "skin/SkinScreen.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// ---- mode commands --------------------------------------------------------------------------------------

void CMainFrame::OnModeCommand(BOOL shuffle, BOOL alternative) {
    // The list is the only way to a mode when the screen has no button for it.
    BOOL hasControl = m_screen && (shuffle ? m_screen->m_hasShuffle : m_screen->m_hasRepeat);
    m_listCommands.ModeCommand(shuffle, (theApp.m_selDialogs == 1) != (alternative != FALSE) || !hasControl);
}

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

void CMainFrame::OnPlayFavorites() {
    if (!m_playlist.InChangerMode()) m_playlist.ChangeChangerMode();
    if (!m_playback.IsPlaying()) OnPlayPause();
}

void CMainFrame::OnManageFavorites() {
    BeginModal();
    if (ChooseFavoritesSource()) m_playlist.RebuildFavorites();
    EndModal();
    ApplyPendingScreenChange();
    EnterFullScreen(FALSE);
    m_keys.Register();
}

void CMainFrame::ToggleSkipMode() {
    m_skipMode = m_skipMode == SkipTracks ? SkipLists : SkipTracks;
    WireSkipButtons();
    UpdateControlStates();
}

