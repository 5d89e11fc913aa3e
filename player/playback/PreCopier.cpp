// PreCopier.cpp: the copies of files of slow storage in the pre-copy folder.
#include "playback/PreCopier.h"

#include <memory>
#include <new>

#include "playback/IPreCopyListener.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "text/PathParts.h"
#include "text/Translate.h"
#include "VellCore.h"

namespace {

constexpr DWORD kCopyBlock = 0x40000;       // 256 KB
constexpr DWORD kCopyBlockStep = 0x10000;   // a failed allocation tries 64 KB less
constexpr SIZE_T kMemoryReserve = 0x80000;  // 512 KB of physical memory stay free
// How long a new copy waits for the one it stops.
constexpr DWORD kOtherCopyWaitMs = 1000;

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

// The copy of source in folder: the source's file name, or
// "1-name", "2-name" ... while that name is the copy playing now (two
// albums' "01.mp3" follow each other; the playing copy must not be
// overwritten). Empty for a name that is no bare file name.
CString CopyTargetFor(const CString& source, const CString& folder, const CString& playedCopy) {
    CString name = FileNameOf(source);
    if (name.IsEmpty() || name == u"." || name == u"..") return CString();
    CString target = folder + u"/" + name;
    for (int n = 1; target == playedCopy; ++n) {
        CString prefixed;
        prefixed.Format(u"%d-%s", n, (LPCTSTR)name);
        target = folder + u"/" + prefixed;
    }
    return target;
}

}  // namespace

CPreCopier::~CPreCopier() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        CancelLocked();
    }
    // The copy's end (a copy left at the end of the program is not waited for).
    HANDLE ends[2] = {m_copyEnded, m_nobodyWaits};
    WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        CloseCopyThreadLocked();
    }
    for (HANDLE event : {m_goEvent, m_heldEvent, m_copyEnded, m_nobodyWaits, m_stopAsked})
        if (event) CloseHandle(event);
}

DWORD WINAPI CPreCopier::ThreadProc(LPVOID param) {
    auto* copier = static_cast<CPreCopier*>(param);
    copier->m_running = true;
    copier->CopyNow();
    copier->m_running = false;
    // The last touch of the copier: from here it may end.
    SetEvent(copier->m_copyEnded);
    EndFileWork();
    return 1;
}

CString CPreCopier::PlayedCopy() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playedCopy;
}

void CPreCopier::SetPlayedCopy(const CString& path) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_playedCopy = path;
}

CString CPreCopier::Source() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_source;
}

CString CPreCopier::Target() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_target;
}

BOOL CPreCopier::HasThread() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_thread != nullptr;
}

BOOL CPreCopier::CancelLocked() {
    if (!m_thread) return FALSE;
    Cancel();
    // Highest priority, so that it reaches its cancel test at once.
    SetThreadPriority(m_thread, THREAD_PRIORITY_HIGHEST);
    ResumeThread(m_thread);
    if (m_goEvent) SetEvent(m_goEvent);
    return TRUE;
}

void CPreCopier::WaitForCopyEnd() {
    HANDLE ends[3] = {m_copyEnded, m_nobodyWaits, m_stopAsked};
    WaitForMultipleObjects(3, ends, FALSE, INFINITE);
}

void CPreCopier::Cancel() {
    m_cancel = true;
    SetEvent(m_stopAsked);
}

void CPreCopier::ClearCancel() {
    m_cancel = false;
    ResetEvent(m_stopAsked);
}

// The go event (set: the copy goes on) and the held event the copy sets
// while it stands at a block boundary; made once.
void CPreCopier::MakeEvents() {
    if (!m_goEvent) m_goEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    if (!m_heldEvent) m_heldEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

// At a block boundary: stand still while the copy is held.
void CPreCopier::WaitWhileHeld() {
    if (WaitForSingleObject(m_goEvent, 0) == WAIT_OBJECT_0) return;
    SetEvent(m_heldEvent);
    WaitForSingleObject(m_goEvent, INFINITE);
    ResetEvent(m_heldEvent);
}

BOOL CPreCopier::CreateCopyThreadLocked(const CString& source, const CString& folder) {
    MakeEvents();
    m_running = true;
    m_percent = -1;  // no block of this file yet
    m_source = source;
    m_target = CopyTargetFor(source, folder, m_playedCopy);
    if (!m_target.IsEmpty()) {
        ResetEvent(m_copyEnded);
        BeginFileWork();
        m_thread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
        if (!m_thread) {
            EndFileWork();
            SetEvent(m_copyEnded);
        }
    }
    if (m_thread) return TRUE;
    m_done = false;
    m_running = false;
    return FALSE;
}

void CPreCopier::CloseCopyThreadLocked() {
    if (!m_thread) return;
    CloseHandle(m_thread);
    m_thread = nullptr;
}

void CPreCopier::Fail(UINT textId) {
    CString text;
    text.Format(Translate(textId), (LPCTSTR)m_source);
    if (m_listener) m_listener->OnPreCopyFailed(text);
    m_cancel = true;
}

void CPreCopier::StartBackground(const CString& next, const CString& folder) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (next.IsEmpty() || m_running || m_done || m_cancel) return;
    if (m_playedCopy.IsEmpty() || next.Left(7) == u"http://") return;
    // A copy that was played or abandoned (a thread of its is still ending: none now).
    if (m_thread && WaitForSingleObject(m_copyEnded, 0) != WAIT_OBJECT_0) return;
    CloseCopyThreadLocked();
    if (!CreateCopyThreadLocked(next, folder)) {
        m_cancel = true;
        return;
    }
    // Lowest priority: the copy must not disturb playback.
    SetThreadPriority(m_thread, THREAD_PRIORITY_LOWEST);
    ResumeThread(m_thread);
}

BOOL CPreCopier::UseCopy(CString& path, const CString& folder, BOOL background) {
    // Decided under the lock; the waits for a copy (and the wait window
    // that shows them) are outside it.
    BOOL copy = TRUE, stopOther = FALSE, waitForThis = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const BOOL running = m_thread && WaitForSingleObject(m_copyEnded, 0) != WAIT_OBJECT_0;
        if (background) {
            if (!running) {
                if (m_source != path) {
                    if (m_done) DeleteFile(m_target);
                } else if (m_done || m_cancel) {
                    copy = FALSE;
                }
                CloseCopyThreadLocked();
            } else if (m_source != path) {
                stopOther = TRUE;
            } else {
                // The background copy of this very file: the user waits for the rest.
                copy = FALSE;
                waitForThis = TRUE;
            }
        } else if (m_thread || m_done) {
            stopOther = TRUE;  // left from a background copy before PreCopyBG went off
        }
        if (stopOther) CancelLocked();
    }
    if (waitForThis) {
        Hold();
        if (WaitForSingleObject(m_copyEnded, 0) != WAIT_OBJECT_0 && m_listener) m_listener->WaitForPreCopyInWindow();
    }
    // A copy of another file that does not end when stopped (it stands in a
    // file that does not answer) is left to itself, and nothing is copied.
    if (stopOther && WaitForSingleObject(m_copyEnded, kOtherCopyWaitMs) != WAIT_OBJECT_0) return FALSE;
    BOOL started = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (stopOther || waitForThis) CloseCopyThreadLocked();
        if (stopOther && m_done && !m_target.IsEmpty()) {
            DeleteFile(m_target);
            m_target.Empty();
            m_done = false;
        }
        if (copy && !m_thread) {
            ClearCancel();
            started = CreateCopyThreadLocked(path, folder);
        }
    }
    if (started && m_listener) m_listener->WaitForPreCopyInWindow();
    std::lock_guard<std::mutex> lock(m_lock);
    if (WaitForSingleObject(m_copyEnded, 0) == WAIT_OBJECT_0) CloseCopyThreadLocked();
    BOOL useCopy = m_done;
    if (useCopy) path = m_target;
    // From here the copy belongs to playback (the played copy).
    ClearCancel();
    m_done = false;
    return useCopy;
}

BOOL CPreCopier::Stop(DWORD waitMs) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!CancelLocked() && !m_done) return TRUE;
    }
    if (WaitForSingleObject(m_copyEnded, waitMs) != WAIT_OBJECT_0) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    CloseCopyThreadLocked();
    if (m_done && !m_target.IsEmpty()) {
        DeleteFile(m_target);
        m_target.Empty();
        m_done = false;
    }
    return TRUE;
}

BOOL CPreCopier::StopForGood(DWORD waitMs) {
    SetEvent(m_nobodyWaits);
    return Stop(waitMs);
}

void CPreCopier::DeletePlayedCopy() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_playedCopy.IsEmpty()) return;
    DeleteFile(m_playedCopy);
    m_playedCopy.Empty();
}

void CPreCopier::DeleteCopies() {
    Stop();
    DeletePlayedCopy();
    for (HANDLE* event : {&m_goEvent, &m_heldEvent}) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
}

void CPreCopier::StopAtNextBlock() {
    MakeEvents();
    ResetEvent(m_goEvent);
}

BOOL CPreCopier::Hold() {
    StopAtNextBlock();
    if (!HasThread()) return FALSE;
    HANDLE waits[2] = {m_heldEvent, m_copyEnded};
    return WaitForMultipleObjects(2, waits, FALSE, 1000) == WAIT_OBJECT_0;
}

void CPreCopier::GoOn() {
    if (m_goEvent) SetEvent(m_goEvent);
}

BOOL CPreCopier::IsHeld() const { return m_heldEvent && WaitForSingleObject(m_heldEvent, 0) == WAIT_OBJECT_0; }

void CPreCopier::SetCopy(const CString& source, const CString& target, BOOL made) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_source = source;
    m_target = target;
    ClearCancel();
    m_done = made != FALSE;
}

void CPreCopier::WaitForCopy(BOOL resume) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread) return;
        if (resume && WaitForSingleObject(m_copyEnded, 0) == WAIT_TIMEOUT) {
            SetThreadPriority(m_thread, THREAD_PRIORITY_ABOVE_NORMAL);
            if (ResumeThread(m_thread) == 0xFFFFFFFF) m_running = false;
            SetEvent(m_goEvent);
        }
    }
    // A copy that has gone some way shows how far at once.
    if (m_listener && m_percent >= 0) m_listener->OnPreCopyProgress(Progress());
    WaitForCopyEnd();
}

CString CPreCopier::Progress() const {
    CString text;
    int percent = m_percent;
    CString name = FileNameOf(m_source);
    name.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
    if (percent >= 0) text.Format(Translate(IDS_WAIT_PRECOPY_PERCENT), percent, (LPCTSTR)name);
    return text;
}

void CPreCopier::CopyNow() {
    m_done = false;
    m_percent = -1;
    // Room in the target's folder and memory.
    CString folder = m_target.Left(m_target.GetLength() - FileNameOf(m_target).GetLength());
    ULARGE_INTEGER freeBytes{};
    if (!GetDiskFreeSpaceEx(folder, &freeBytes, nullptr, nullptr)) freeBytes.QuadPart = 0;
    SIZE_T available = AvailablePhysicalMemory();

    // The source; too big a file, or one that is its own target, is
    // left where it is without a word.
    HANDLE source = CreateFile(m_source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        m_cancel = true;
        return;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source, &size) || uint64_t(size.QuadPart) > freeBytes.QuadPart ||
        IsSameFile(source, m_target)) {
        CloseHandle(source);
        m_cancel = true;
        return;
    }

    // The block: 256 KB, less when memory is short; 64 KB less after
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
        m_cancel = true;
        return;
    }

    // The target, always new.
    HANDLE target = CreateFile(m_target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        CloseHandle(source);
        m_cancel = true;
        return;
    }

    // Block by block while nobody cancels; the user may hold the copy
    // between blocks.
    uint64_t total = 0;
    DWORD got = 0;
    BOOL readOk = ReadFile(source, buffer.get(), block, &got, nullptr);
    BOOL writeOk = TRUE;
    BOOL lowMemory = FALSE;
    while (!m_cancel && readOk && got > 0) {
        if (AvailablePhysicalMemory() < block + kMemoryReserve) {
            lowMemory = TRUE;
            break;
        }
        DWORD written = 0;
        writeOk = WriteFile(target, buffer.get(), got, &written, nullptr) && written == got;
        if (!writeOk) break;
        total += got;
        // A source that tells no size (a pipe) shows no share done.
        m_percent = size.QuadPart > 0 ? int(double(total) * 100.0 / double(size.QuadPart)) : 0;
        if (m_listener) m_listener->OnPreCopyProgress(Progress());
        WaitWhileHeld();
        readOk = ReadFile(source, buffer.get(), block, &got, nullptr);
    }
    if (lowMemory || !readOk || !writeOk) {
        Fail(lowMemory ? IDS_PRECOPY_MEMORY_ERROR : IDS_PRECOPY_ERROR);
    }

    // A cancelled copy is cut to nothing and deleted.
    BOOL cancelled = m_cancel;
    if (cancelled) {
        SetFilePointer(target, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(target);
    } else {
        FlushFileBuffers(target);
    }
    CloseHandle(target);
    CloseHandle(source);
    if (cancelled)
        DeleteFile(m_target);
    else
        m_done = true;
}
