// FramePreCopy.cpp: the frame's side of the pre-copy (the copies themselves
// are CPreCopier's): when the monitor starts the background copy, and what
// the frame shows of a copy (the wait window, its progress, the errors).
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "playback/ErrorList.h"

void CMainFrame::StartPreCopy() {
    const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
    if (!m_playback.IsPlaying() || m_playlist.CurrentEntry() < 0 || !settings->m_preCopy || !settings->m_preCopyBG)
        return;
    // The same track again, or nothing after it.
    if (m_playlist.GetRepeatMode() == RepeatTrack || m_playlist.GetRepeatMode() == RepeatStopAfterTrack) return;
    if (m_playback.IsStream()) return;
    m_preCopier.StartBackground(m_playlist.NextFile(), settings->m_preCopyFolder);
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
