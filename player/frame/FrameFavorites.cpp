// FrameFavorites.cpp: favorites, their structure cache and the audiobook
// marks.
//
// For now there are no favorites: nothing is read, and no list is an
// audiobook list unless the application's favorites say so.
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

BOOL CMainFrame::IsAudiobookList() {
    return !m_listPath.IsEmpty() && m_currentFavorite >= 0 && m_currentFavorite < theApp.m_favoriteListFlags.GetSize() &&
           theApp.m_favoriteListFlags[m_currentFavorite] == 1;
}

void CMainFrame::UpdateAudiobookMark(DWORD, BOOL) {}
void CMainFrame::RestoreLastEntry(BOOL) {}
BOOL CMainFrame::ReadFavoritesFile() { return FALSE; }
void CMainFrame::BuildFavoritesStructure(CColorStatic*) {}
BOOL CMainFrame::ReadFavoritesCache() { return FALSE; }
void CMainFrame::OnSortedPlay(BOOL) {}
void CMainFrame::OnSortedPlayCommand() { OnSortedPlay(FALSE); }
void CMainFrame::OnShufflePlay() {}

BOOL CVellPlayerApp::ChooseFavoritesSource(CMainFrame*) { return FALSE; }
