// FramePreCopy.cpp: copying the next file from slow storage before it plays.
//
// For now nothing is copied: every file plays from where it is.
#include "frame/MainFrame.h"

void CMainFrame::StartPreCopy() {}
BOOL CMainFrame::UsePreCopiedFile(CString&) { return FALSE; }
void CMainFrame::StopPreCopy() {}
void CMainFrame::DeletePreCopiedFiles() {}
void CMainFrame::PreCopyFile() {}
void CMainFrame::WaitForPreCopy(BOOL) {}
