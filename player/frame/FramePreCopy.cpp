// FramePreCopy.cpp: playing files of slow storage from copies in a fast
// folder (Settings\PreCopyPath). With Settings\PreCopy each track is copied
// there before it plays, behind the wait window; with Settings\PreCopyBG the
// next track is copied in the background while the current one plays, so
// that it is ready when its turn comes. Streams are never copied; each copy
// is deleted once nobody needs it.
//
// No thread is ever suspended where it stands: the copy loop stops at a
// block boundary when its go event is reset, and goes on when it is set.
#include <memory>
#include <new>

#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "playback/ErrorList.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellCore.h"
#include "VellPlayerApp.h"

namespace {

constexpr DWORD kCopyBlock = 0x40000;       // 256 KB
constexpr DWORD kCopyBlockStep = 0x10000;   // a failed allocation tries 64 KB less
constexpr SIZE_T kMemoryReserve = 0x80000;  // 512 KB of physical memory stay free

SIZE_T AvailablePhysicalMemory() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwAvailPhys;
}

// Does the file at path exist and is it the open file itself (by its identity)?
BOOL IsSameFile(HANDLE file, const CString& path) {
    HANDLE other = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (other == INVALID_HANDLE_VALUE) return FALSE;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    BOOL same = GetFileInformationByHandle(file, &a) && GetFileInformationByHandle(other, &b) &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(other);
    return same;
}

// The go event (set: the copy goes on) and the held event the copy sets
// while it stands at a block boundary; made once per frame.
void MakeCopyEvents(CMainFrame& frame) {
    if (!frame.m_copyGoEvent) frame.m_copyGoEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    if (!frame.m_copyHeldEvent) frame.m_copyHeldEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

// At a block boundary: stand still while the copy is held.
void WaitWhileHeld(CMainFrame& frame) {
    if (WaitForSingleObject(frame.m_copyGoEvent, 0) == WAIT_OBJECT_0) return;
    SetEvent(frame.m_copyHeldEvent);
    WaitForSingleObject(frame.m_copyGoEvent, INFINITE);
    ResetEvent(frame.m_copyHeldEvent);
}

DWORD WINAPI PreCopyThreadProc(LPVOID param) {
    auto* frame = static_cast<CMainFrame*>(param);
    frame->m_copyRunning = true;
    frame->PreCopyFile();
    frame->m_copyRunning = false;
    return 1;
}

// The copy of source in the pre-copy folder: the source's file name, or
// "1-name", "2-name" ... while that name is the copy playing now (two
// albums' "01.mp3" follow each other; the playing copy must not be
// overwritten). Empty for a name that is no bare file name.
CString CopyTargetFor(const CString& source, const CString& playedCopy) {
    CString name = CMainFrame::FileNameOf(source);
    if (name.IsEmpty() || name == u"." || name == u"..") return CString();
    CString folder = theApp.m_preCopyPath + u"/";
    CString target = folder + name;
    for (int n = 1; target == playedCopy; ++n) {
        CString prefixed;
        prefixed.Format(u"%d-%s", n, (LPCTSTR)name);
        target = folder + prefixed;
    }
    return target;
}

// Sets source and target and makes the copy thread, suspended; FALSE (with
// done 0 and running 0) when there is no target or no thread.
BOOL CreateCopyThread(CMainFrame& frame, const CString& source) {
    MakeCopyEvents(frame);
    frame.m_copyRunning = true;
    frame.m_copyPercent = -1;  // no block of this file yet
    frame.m_preCopySource = source;
    frame.m_copyTarget = CopyTargetFor(source, frame.m_playedCopy);
    if (!frame.m_copyTarget.IsEmpty())
        frame.m_copyThread = CreateThread(nullptr, 0, PreCopyThreadProc, &frame, CREATE_SUSPENDED, nullptr);
    if (frame.m_copyThread) return TRUE;
    frame.m_copyDone = false;
    frame.m_copyRunning = false;
    return FALSE;
}

void CloseCopyThread(CMainFrame& frame) {
    if (!frame.m_copyThread) return;
    CloseHandle(frame.m_copyThread);
    frame.m_copyThread = nullptr;
}

// Runs job 14 behind the wait window: the copy goes on at a higher priority
// while the user waits for it.
void WaitForCopyInWindow(CMainFrame& frame) {
    CDlgWait wait(&frame, nullptr);
    wait.AddJob(WaitJobResumePreCopy);
    wait.DoModal();
}

}  // namespace

void CMainFrame::StartPreCopy() {
    CVellPlayerApp& app = theApp;
    if (!m_playing || m_currentEntry < 0 || !app.m_preCopy || !app.m_preCopyBG) return;
    if (m_repeatMode == 3 || m_repeatMode == 5) return;  // the same track again, or nothing after it
    if (m_nextFile.IsEmpty() || m_copyRunning || m_copyDone || m_preCopyCancel) return;
    if (m_playedCopy.IsEmpty() || m_isStream || m_nextFile.Left(7) == u"http://") return;
    CloseCopyThread(*this);  // a copy that was played or abandoned
    if (!CreateCopyThread(*this, m_nextFile)) {
        m_preCopyCancel = true;
        return;
    }
    // Lowest priority: the copy must not disturb playback.
    SetThreadPriority(m_copyThread, THREAD_PRIORITY_LOWEST);
    ResumeThread(m_copyThread);
}

BOOL CMainFrame::UsePreCopiedFile(CString& path) {
    BOOL copy = TRUE;
    if (theApp.m_preCopyBG) {
        if (!m_copyRunning) {
            if (m_preCopySource != path) {
                if (m_copyDone) DeleteFile(m_copyTarget);
            } else if (m_copyDone || m_preCopyCancel) {
                copy = FALSE;
            }
        } else if (m_preCopySource != path) {
            StopPreCopy();
        } else {
            // The background copy of this very file: the user waits for the rest.
            copy = FALSE;
            HoldPreCopy();
            if (m_copyThread && WaitForSingleObject(m_copyThread, 0) == WAIT_TIMEOUT) WaitForCopyInWindow(*this);
        }
        CloseCopyThread(*this);
    } else if (m_copyThread || m_copyDone) {
        StopPreCopy();  // left from a background copy before PreCopyBG went off
    }
    if (copy) {
        m_preCopyCancel = false;
        if (CreateCopyThread(*this, path)) WaitForCopyInWindow(*this);
    }
    BOOL useCopy = m_copyDone;
    if (useCopy) path = m_copyTarget;
    // From here the copy belongs to playback (m_playedCopy).
    m_preCopyCancel = false;
    m_copyDone = false;
    return useCopy;
}

void CMainFrame::StopPreCopy() {
    // The monitor starts copies under the player's mutex; shutting down and
    // the settings may stop them without it.
    CSingleLock lock(&g_playerMutex, TRUE);
    if (m_copyThread) {
        m_preCopyCancel = true;
        // Highest priority, so that it reaches its cancel test at once.
        SetThreadPriority(m_copyThread, THREAD_PRIORITY_HIGHEST);
        ResumeThread(m_copyThread);
        SetEvent(m_copyGoEvent);
        WaitForSingleObject(m_copyThread, INFINITE);
        CloseCopyThread(*this);
    }
    if (m_copyDone && !m_copyTarget.IsEmpty()) {
        DeleteFile(m_copyTarget);
        m_copyTarget.Empty();
        m_copyDone = false;
    }
}

void CMainFrame::DeletePreCopiedFiles() {
    StopPreCopy();
    if (!m_playedCopy.IsEmpty()) {
        DeleteFile(m_playedCopy);
        m_playedCopy.Empty();
    }
    for (HANDLE* event : {&m_copyGoEvent, &m_copyHeldEvent}) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
}

BOOL CMainFrame::HoldPreCopy() {
    MakeCopyEvents(*this);
    ResetEvent(m_copyGoEvent);
    if (!m_copyThread) return FALSE;
    HANDLE waits[2] = {m_copyHeldEvent, m_copyThread};
    return WaitForMultipleObjects(2, waits, FALSE, 1000) == WAIT_OBJECT_0;
}

void CMainFrame::WaitForPreCopy(BOOL resume, CColorStatic* progressLabel) {
    if (!m_copyThread) return;
    // A copy that has gone some way shows how far at once.
    if (progressLabel && m_copyPercent >= 0) progressLabel->SetText(GetPreCopyProgress(), TRUE);
    m_copyProgressLabel = progressLabel;
    if (resume && WaitForSingleObject(m_copyThread, 0) == WAIT_TIMEOUT) {
        SetThreadPriority(m_copyThread, THREAD_PRIORITY_ABOVE_NORMAL);
        if (ResumeThread(m_copyThread) == 0xFFFFFFFF) m_copyRunning = false;
        SetEvent(m_copyGoEvent);
    }
    WaitForSingleObject(m_copyThread, INFINITE);
    m_copyProgressLabel = nullptr;
    CloseCopyThread(*this);
}

CString CMainFrame::GetPreCopyProgress() const {
    CString text;
    int percent = m_copyPercent;
    CString name = FileNameOf(m_preCopySource);
    name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
    if (percent >= 0) text.Format(Translate(IDS_WAIT_PRECOPY_PERCENT), percent, (LPCTSTR)name);
    return text;
}

void CMainFrame::PreCopyFile() {
    m_copyDone = false;
    m_copyPercent = -1;
    // 1. Room in the target's folder and memory.
    CString folder = m_copyTarget.Left(m_copyTarget.GetLength() - FileNameOf(m_copyTarget).GetLength());
    ULARGE_INTEGER freeBytes{};
    if (!GetDiskFreeSpaceEx(folder, &freeBytes, nullptr, nullptr)) freeBytes.QuadPart = 0;
    SIZE_T available = AvailablePhysicalMemory();

    // 2, 3. The source; too big a file, or one that is its own target, is
    // left where it is without a word.
    HANDLE source = CreateFile(m_preCopySource, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        m_preCopyCancel = true;
        return;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source, &size) || uint64_t(size.QuadPart) > freeBytes.QuadPart ||
        IsSameFile(source, m_copyTarget)) {
        CloseHandle(source);
        m_preCopyCancel = true;
        return;
    }

    // 4. The block: 256 KB, less when memory is short; 64 KB less after
    // each failed allocation. Below 64 KB nothing is copied.
    DWORD block = kCopyBlock;
    if (available - kMemoryReserve < kCopyBlock) block = DWORD(available - kMemoryReserve);
    std::unique_ptr<BYTE[]> buffer;
    for (; block >= kCopyBlockStep; block -= kCopyBlockStep) {
        buffer.reset(new (std::nothrow) BYTE[block]);
        if (buffer) break;
    }
    if (!buffer) {
        CloseHandle(source);
        m_preCopyCancel = true;
        return;
    }

    // 5. The target, always new.
    HANDLE target = CreateFile(m_copyTarget, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        CloseHandle(source);
        m_preCopyCancel = true;
        return;
    }

    // 6, 7. Block by block while nobody cancels; the user may hold the copy
    // between blocks.
    uint64_t total = 0;
    DWORD got = 0;
    BOOL readOk = ReadFile(source, buffer.get(), block, &got, nullptr);
    BOOL writeOk = TRUE;
    BOOL lowMemory = FALSE;
    while (!m_preCopyCancel && readOk && got > 0) {
        if (AvailablePhysicalMemory() < block + kMemoryReserve) {
            lowMemory = TRUE;
            break;
        }
        DWORD written = 0;
        writeOk = WriteFile(target, buffer.get(), got, &written, nullptr) && written == got;
        if (!writeOk) break;
        total += got;
        m_copyPercent = int(double(total) * 100.0 / double(size.QuadPart));
        if (CColorStatic* label = m_copyProgressLabel) label->SetText(GetPreCopyProgress(), TRUE);
        WaitWhileHeld(*this);
        readOk = ReadFile(source, buffer.get(), block, &got, nullptr);
    }
    if (lowMemory || !readOk || !writeOk) {
        CString text;
        text.Format(Translate(lowMemory ? IDS_PRECOPY_MEMORY_ERROR : IDS_PRECOPY_ERROR), (LPCTSTR)m_preCopySource);
        AddError(text);
        m_preCopyCancel = true;
    }

    // 8. A cancelled copy is cut to nothing and deleted.
    BOOL cancelled = m_preCopyCancel;
    if (cancelled) {
        SetFilePointer(target, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(target);
    } else {
        FlushFileBuffers(target);
    }
    CloseHandle(target);
    CloseHandle(source);
    if (cancelled)
        DeleteFile(m_copyTarget);
    else
        m_copyDone = true;
}
