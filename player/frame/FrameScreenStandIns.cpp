// FrameScreenStandIns.cpp: what the screens use of other parts of the frame
// before those parts exist: the cover search.
#include "frame/MainFrame.h"

void CMainFrame::FindCover(const CString&) {}
