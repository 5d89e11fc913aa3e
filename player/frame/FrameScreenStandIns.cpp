// FrameScreenStandIns.cpp: what the screens and menus use of other parts of
// the frame before those parts exist: the cover search and the name the
// playlist was last saved as.
#include "frame/MainFrame.h"

void CMainFrame::FindCover(const CString&) {}

CString CMainFrame::RecentPlaylistName() const { return m_prevPlaylistName; }
