// FramePlayOrders.cpp: what plays next: repeat and shuffle modes, the play
// orders and changer mode.
//
// For now the frame plays the list in row order, once: the next track is the
// next row, and the end of the list ends playback. Modes are kept as set.
#include "frame/MainFrame.h"

void CMainFrame::EnsurePlayOrder(BOOL) {}

int CMainFrame::GetNextTrackIndex(int direction, BOOL) {
    int row = m_currentEntry >= 0 ? m_currentEntry : m_list.GetCurSel();
    int next = row < 0 ? (direction > 0 ? 0 : -1) : row + direction;
    return next >= 0 && next < m_list.GetCount() ? next : -1;
}

void CMainFrame::AdvanceAfterTrack(int direction) {
    // Rows that cannot be opened are passed over; after the last one playback ends.
    for (int next = GetNextTrackIndex(direction, FALSE); next >= 0; next = GetNextTrackIndex(direction, FALSE)) {
        PlayEntry(next);
        if (m_playing) return;
    }
    StopPlayback(TRUE);
    m_currentEntry = -1;
}

int CMainFrame::SelectNextList(int, BOOL, BOOL, BOOL) { return -1; }

void CMainFrame::SelectStartEntry(int entry) {
    if (m_list.GetCount() > 0) m_list.SetCurSel(entry >= 0 ? entry : 0, TRUE, TRUE);
}

void CMainFrame::SetShuffleMode(BYTE mode) { m_shuffleMode = mode == 255 ? 0 : mode; }
void CMainFrame::SetRepeatMode(BYTE mode) { m_repeatMode = mode; }
void CMainFrame::ToggleChangerMode(BOOL) {}

void CMainFrame::EmptyPlayOrders() {
    m_playOrder.RemoveAll();
    m_listOrder.RemoveAll();
    m_orderPos = 0;
    m_listOrderPos = 0;
}

BOOL CMainFrame::NextOrderEntryIsSelected() { return FALSE; }

void CMainFrame::OnShuffleMode() {}
void CMainFrame::OnShuffleModeAlt() {}
void CMainFrame::StepShuffleMode() {}
void CMainFrame::OnRepeatMode() {}
void CMainFrame::OnRepeatModeAlt() {}
void CMainFrame::StepRepeatMode() {}
void CMainFrame::OnPreviousList() {}
void CMainFrame::OnNextList() {}
void CMainFrame::OnPlayFavorites() {}
void CMainFrame::OnChangerMode() {}
void CMainFrame::OnManageFavorites() {}
void CMainFrame::ToggleSkipMode() {}
void CMainFrame::RebuildFavoritesStructure() {}

void CMainFrame::OnListChoiceTimer() { KillTimer(TimerListChoice); }
