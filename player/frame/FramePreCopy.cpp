// FramePreCopy.cpp: the frame's side of the pre-copy (the copies themselves
// are CPreCopier's): when the monitor starts the background copy, and what
// the frame shows of a copy (the wait window, its progress, the errors).
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "playback/ErrorList.h"

BOOL CMainFrame::StartPreCopy() {
    // Not yet: the track still opens (a late start), or none plays.
    if (!m_playback.IsPlaying() || m_playback.IsOpening() || m_playlist.CurrentEntry() < 0) return FALSE;
    const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
    if (!settings->m_preCopy || !settings->m_preCopyBG) return TRUE;
    // The same track again, or nothing after it.
    if (m_playlist.GetRepeatMode() == RepeatTrack || m_playlist.GetRepeatMode() == RepeatStopAfterTrack) return TRUE;
    if (m_playback.IsStream()) return TRUE;
    m_preCopier.StartBackground(m_playlist.NextFile(), settings->m_preCopyFolder);
    return TRUE;
}

void CMainFrame::OnPreCopyProgress(const CString& text) {
    if (CColorStatic* label = m_copyProgressLabel) label->SetText(text, TRUE);
}

void CMainFrame::OnPreCopyFailed(const CString& text) { AddError(text); }

// The copy goes on at a higher priority while the user waits for it.
void CMainFrame::WaitForPreCopyInWindow() {
    CDlgWait wait(this, nullptr);
    wait.AddJob(WaitJobResumePreCopy);
    wait.DoModal();
}
