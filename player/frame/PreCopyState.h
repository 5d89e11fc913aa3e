// PreCopyState.h: the pre-copy of the frame (a base of CMainFrame): the copy
// of the next file the copy thread makes ahead of its play, with its
// thread, events, progress and the copy being played.
//
// One copy at a time, made by the copy thread (or by job 11 directly):
// idle -> running -> done (complete, nobody plays it) -> played
// (m_playedCopy, deleted when playback stops); a cancelled copy is deleted.
// The copy thread writes m_copyRunning and m_copyDone; the UI thread, the
// monitor and the wait window's tap set m_preCopyCancel. Source and target
// change only while no copy thread lives.
#pragma once

#include <atomic>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CColorStatic;

struct PreCopyState {
    CString m_playedCopy;  // the pre-copied file being played, deleted after it
    // The file being copied, and the flag a tap on the wait window sets to
    // cancel the copy (it also marks a copy that failed).
    CString m_preCopySource;
    std::atomic<bool> m_preCopyCancel{false};
    CString m_copyTarget;  // PreCopyPath + "/" + the source's file name
    HANDLE m_copyThread = nullptr;
    std::atomic<bool> m_copyRunning{false};
    std::atomic<bool> m_copyDone{false};
    // Set: the copy goes on; reset: it stops at its next block boundary,
    // where it sets m_copyHeldEvent until it may go on.
    HANDLE m_copyGoEvent = nullptr;
    HANDLE m_copyHeldEvent = nullptr;
    std::atomic<int> m_copyPercent{-1};  // of the copy running, -1 before its first block
    // The label of the wait window that waits for the copy (jobs 11, 12 and
    // 14), null while none does: the copy shows its progress there.
    std::atomic<CColorStatic*> m_copyProgressLabel{nullptr};
};
