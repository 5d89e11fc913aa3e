// FramePlaylistFiles.cpp: reading and writing playlist files.
//
// For now no playlist file is read or written.
#include "frame/MainFrame.h"

int CMainFrame::ReadPlaylist(const CString&, BOOL, BOOL, CStringArray*, CStringArray*) { return -1; }

void CMainFrame::CloseCurrentList() {
    m_listPath.Empty();
    m_currentFavorite = 0xFFFF;
}

void CMainFrame::OnSavePlaylist() {}
void CMainFrame::OnSavePlaylistAs() {}
