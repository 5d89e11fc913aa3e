// FramePhone.cpp: pausing for phone calls.
//
// For now calls change nothing.
#include "frame/MainFrame.h"

void CALLBACK LineCallback(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {}

void CMainFrame::ResetPhoneLines() {}

void CMainFrame::OnCallResumeTimer() {
    KillTimer(TimerCallResume);
    m_wakeTimer = -1;
}
