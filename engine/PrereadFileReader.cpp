// PrereadFileReader.cpp: the file reader with its pre-read ring and thread.
#include "PrereadFileReader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "EngineApi.h"
#include "EngineFaults.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "kernel/MessageHook.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"

namespace {

// Shared by every ReadAt call, whether from a reader or from a pre-read thread.
std::atomic<int> g_injectedReadFailures{0};
// The injected stall: its events, taken by the next thread read.
std::atomic<HANDLE> g_stallEntered{nullptr};
std::atomic<HANDLE> g_stallRelease{nullptr};
// Pre-read threads not yet ended; the tests wait for none.
struct ThreadCount {
    // Guards running; WaitPrereadThreadsEnded waits on none with this same lock.
    std::mutex lock;
    std::condition_variable none;
    int running = 0;

    void Started() {
        std::lock_guard<std::mutex> g(lock);
        ++running;
    }
    void Ended() {
        std::lock_guard<std::mutex> g(lock);
        if (--running == 0) none.notify_all();
    }
} g_threads;

// One file read at a position (the file is moved there unless it stands
// there already); the injected failures of the tests come first.
BOOL ReadAt(HANDLE file, uint64_t position, BYTE* buffer, DWORD length, DWORD* got, uint64_t filePos = UINT64_MAX) {
    *got = 0;
    // Takes one failure from the counter without a lock. A failed exchange reloads n, so the loop
    // tries again with the current value and ends when the count is used up.
    for (int n = g_injectedReadFailures.load(); n > 0;)
        if (g_injectedReadFailures.compare_exchange_weak(n, n - 1)) {
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
    // A caller that knows where the file stands saves the move. The default UINT64_MAX stands for
    // unknown and forces it, as for the thread's reads.
    if (filePos != position) {
        LARGE_INTEGER to;
        to.QuadPart = (LONGLONG)position;
        if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) return FALSE;
    }
    DWORD total = 0;
    // ReadFile may deliver less than asked, so it is repeated until the length is reached or 0
    // bytes signal the end of the file. A shorter total is still success, while a failure midway
    // leaves *got at 0.
    while (total < length) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + total, length - total, &n, nullptr)) return FALSE;
        if (n == 0) break;
        total += n;
    }
    *got = total;
    return TRUE;
}

// How long Close waits for a thread that stalls in a read before leaving it.
constexpr DWORD kStopWaitMs = 3000;
// Pause after a pass that failed, so a lasting error does not spin the thread.
constexpr DWORD kPassMs = 20;

}  // namespace

// A block of the file: [first, first + size).
struct PrereadBlock {
    // Allocated with malloc and owned by the slot; null in a free slot.
    BYTE* data = nullptr;
    uint64_t first = 0;
    // May be less than blockSize, for example for the last block of the file.
    DWORD size = 0;
};

// Everything the pre-read thread touches; the thread holds its own reference.
struct PrereadShared {
    PrereadShared(int slotCount, DWORD block, int refill)
        : slots(slotCount), blockSize(block), refillBlocks(refill) {
        InitializeCriticalSection(&lock);
        // Manual reset: once set, it stays set for each wait that looks at it, until StartPreread
        // clears it.
        stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        // Manual reset too, so a wait that begins after the first block has arrived returns at
        // once.
        firstBlockEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        fetchEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    }
    // Runs when the last reference goes, which may be on the pre-read thread if StopPreread had to
    // leave it behind. No lock is needed by then.
    ~PrereadShared() {
        for (PrereadBlock& b : slots) std::free(b.data);
        if (threadFile != INVALID_HANDLE_VALUE) CloseHandle(threadFile);
        CloseHandle(stopEvent);
        CloseHandle(firstBlockEvent);
        CloseHandle(fetchEvent);
        DeleteCriticalSection(&lock);
    }

    // Ring of consecutive blocks: held blocks from slot `oldest` on.
    std::vector<PrereadBlock> slots;
    int oldest = 0;
    int held = 0;
    uint64_t fetchPos = 0;    // where the thread reads next
    uint64_t generation = 0;  // raised whenever fetchPos jumps
    uint64_t fileSize = 0;
    // True while the ring is being filled up; FetchDue explains how it works with refillBlocks.
    bool refill = false;
    const DWORD blockSize;
    const int refillBlocks;
    // The thread's own handle, so its reads do not move the reader's file position. It belongs to
    // the shared state and stays open for a thread that is left behind.
    HANDLE threadFile = INVALID_HANDLE_VALUE;
    HWND window = nullptr;

    CRITICAL_SECTION lock;
    HANDLE stopEvent;
    HANDLE firstBlockEvent;
    HANDLE fetchEvent;  // auto reset: there may be a block to fetch now

    // Whether the thread has a block to read (lock held).
    bool FetchDue() const {
        return fetchPos < fileSize && held < (int)slots.size() && (refill || held <= refillBlocks);
    }
    // The reader moved or used up blocks: an idle thread looks again.
    void WakeIfFetchDue() {
        if (FetchDue()) SetEvent(fetchEvent);
    }

    // Index i counts from the oldest block. Example: with 4 slots and oldest 3, At(1) is slot (3 +
    // 1) % 4 = 0. The ring must have slots; callers make sure of that by checking held first.
    PrereadBlock& At(int i) { return slots[(oldest + i) % (int)slots.size()]; }
    void FreeBlock(PrereadBlock& b) {
        std::free(b.data);
        b = PrereadBlock{};
    }
    void DropAll() {
        for (int i = 0; i < held; ++i) FreeBlock(At(i));
        held = 0;
        oldest = 0;
    }
    // Raising the generation tells a read already under way that its block no longer belongs at
    // the end of the ring.
    void MoveFetch(uint64_t position) {
        if (fetchPos == position) return;
        fetchPos = position;
        ++generation;
    }
    // Only the pointer is posted and the window reads it later, so the text must outlive the call.
    // The callers pass literals.
    void Post(const WCHAR* text) const {
        if (window) PostMessage(window, WM_ENGINE_STATE, EngineLogNoticeText, (LPARAM)text);
    }
};

namespace {

DWORD WINAPI PrereadThreadProc(LPVOID param) {
    // Takes over the reference that StartPreread put on the heap. The local copy keeps the state
    // alive even if the reader has moved on to a new one.
    std::shared_ptr<PrereadShared> keep(*(std::shared_ptr<PrereadShared>*)param);
    delete (std::shared_ptr<PrereadShared>*)param;
    PrereadShared& s = *keep;
    BYTE* spare = nullptr;  // a private block, filled outside the lock
    const HANDLE idle[2] = {s.stopEvent, s.fetchEvent};
    while (WaitForSingleObject(s.stopEvent, 0) == WAIT_TIMEOUT) {
        EnterCriticalSection(&s.lock);
        // Decision, position and generation are taken in one locked step, so they belong together
        // when the read is done without the lock.
        bool fetch = s.FetchDue();
        uint64_t position = s.fetchPos;
        uint64_t generation = s.generation;
        // Reaching the lower threshold switches to filling, which then goes on until the ring is
        // full or the file ends.
        if (fetch) s.refill = true;
        LeaveCriticalSection(&s.lock);
        if (!fetch) {
            // Asleep until the reader uses up blocks or moves: no wake-ups while the ring is full.
            WaitForMultipleObjects(2, idle, FALSE, INFINITE);
            continue;
        }
        // The block from the last pass is used again unless the ring took it over. If there is no
        // memory, the pass ends in the pause below and is tried again.
        if (!spare) spare = (BYTE*)std::malloc(s.blockSize);
        // A read that stalls on slow storage (tests make one), outside the lock.
        if (HANDLE release = g_stallRelease.exchange(nullptr)) {
            SetEvent(g_stallEntered.exchange(nullptr));
            WaitForSingleObject(release, INFINITE);
        }
        DWORD got = 0;
        if (!spare) {
            s.Post(_T("Malloc error"));
        } else if (!ReadAt(s.threadFile, position, spare, s.blockSize, &got)) {
            if (s.threadFile == INVALID_HANDLE_VALUE) s.Post(_T("Invalid file handle"));
            // fetchPos has not moved, so the same position is tried again after the pause.
            s.Post(_T("Read error, remove block"));
        } else {
            EnterCriticalSection(&s.lock);
            if (got == 0) {
                // The file is shorter than it was: nothing more to read.
                if (generation == s.generation) s.fetchPos = s.fileSize;
                s.refill = false;
            } else if (generation == s.generation && s.held < (int)s.slots.size()) {
                // Reached only if the reader did not move the fetch position during the read and a
                // slot is free. Otherwise the data is stale; spare stays with the thread and is
                // overwritten on the next pass.
                PrereadBlock& b = s.At(s.held);
                b.data = spare;
                b.first = position;
                b.size = got;
                // The ring owns the memory now. Keeping the pointer would overwrite a held block
                // on the next pass and free it twice.
                spare = nullptr;
                ++s.held;
                // The next block starts where this one ends, even if it came up short, so the held
                // blocks stay consecutive.
                s.fetchPos = position + got;
                // A short block or the end of the file ends the filling phase, just as a full ring
                // does below.
                if (got < s.blockSize || s.fetchPos >= s.fileSize) s.refill = false;
                SetEvent(s.firstBlockEvent);
                if (s.held == (int)s.slots.size()) {
                    s.refill = false;
                    s.Post(_T("Buffer filled"));
                }
            }
            LeaveCriticalSection(&s.lock);
            // Skips the pause below, so blocks follow one another without delay while the ring
            // fills.
            continue;
        }
        // Waiting on the stop event instead of sleeping lets StopPreread end the pause early.
        WaitForSingleObject(s.stopEvent, kPassMs);
    }
    std::free(spare);
    g_threads.Ended();
    return 0;
}

// Example: 4294967296 (2^32) has low bits of 0 and becomes kMinBlockSize.
DWORD ClampBlockSize(uint64_t size) {
    DWORD low = (DWORD)size;  // only the low 32 bits are a size
    if (low < CPrereadFileReader::kMinBlockSize) return CPrereadFileReader::kMinBlockSize;
    if (low > CPrereadFileReader::kMaxBlockSize) return CPrereadFileReader::kMaxBlockSize;
    return low;
}

// Zero is allowed and turns pre-reading off: StartPreread refuses, and each Read goes directly to
// the file.
int ClampSlots(int slots) {
    return slots < 0 ? 0 : slots > CPrereadFileReader::kMaxSlots ? CPrereadFileReader::kMaxSlots : slots;
}

}  // namespace

CPrereadFileReader::CPrereadFileReader()
    : CPrereadFileReader(g_prereadSlots.load(), (uint64_t)g_prereadBlockSize.load(), g_prereadRefillBlocks.load()) {}

CPrereadFileReader::CPrereadFileReader(int slots, uint64_t blockSize, int refillBlocks)
    : m_slots(ClampSlots(slots)), m_blockSize(ClampBlockSize(blockSize)), m_refillBlocks(refillBlocks) {
    m_shared = std::make_shared<PrereadShared>(m_slots, m_blockSize, m_refillBlocks);
}

CPrereadFileReader::~CPrereadFileReader() {
    Close();
    std::free(m_path);
}

void CPrereadFileReader::Post(const WCHAR* text) const {
    if (m_window) PostMessage(m_window, WM_ENGINE_STATE, EngineLogNoticeText, (LPARAM)text);
}

// The previous file is closed even when the new one cannot be opened. The path is copied because
// StartPreread opens the file a second time by name. If that copy fails, direct reading still
// works and only pre-reading is refused.
BOOL CPrereadFileReader::Open(LPCWSTR path) {
    Close();
    Post(_T("Open file"));
    HANDLE file = path ? CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr)
                       : INVALID_HANDLE_VALUE;
    LARGE_INTEGER size{};
    if (file != INVALID_HANDLE_VALUE && !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    if (file == INVALID_HANDLE_VALUE) {
        Post(_T("Error opening file"));
        return FALSE;
    }
    size_t len = 0;
    while (path[len]) ++len;
    std::free(m_path);
    m_path = (WCHAR*)std::malloc((len + 1) * sizeof(WCHAR));
    if (m_path) std::memcpy(m_path, path, (len + 1) * sizeof(WCHAR));
    m_file = file;
    m_fileSize = (uint64_t)size.QuadPart;
    // A newly opened handle stands at 0, so the first read from the start needs no move.
    m_filePos = m_readPos = 0;
    EnterCriticalSection(&m_shared->lock);
    m_shared->DropAll();
    m_shared->fileSize = m_fileSize;
    m_shared->fetchPos = 0;
    ++m_shared->generation;
    m_shared->refill = false;
    LeaveCriticalSection(&m_shared->lock);
    return TRUE;
}

// The thread is stopped first. StopPreread still uses the file size and read position if it has to
// build a fresh state, so they are cleared only afterwards.
void CPrereadFileReader::Close() {
    StopPreread();
    EnterCriticalSection(&m_shared->lock);
    m_shared->DropAll();
    LeaveCriticalSection(&m_shared->lock);
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_fileSize = m_filePos = m_readPos = 0;
}

BOOL CPrereadFileReader::StartPreread(DWORD waitMs) {
    // The check on m_thread keeps it to one thread per reader.
    if (m_slots == 0 || !IsOpen() || m_thread || !m_path) return FALSE;
    Post(_T("Start preread thread"));
    HANDLE own = CreateFile(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (own == INVALID_HANDLE_VALUE) {
        Post(_T("Invalid file handle"));
        return FALSE;
    }
    EnterCriticalSection(&m_shared->lock);
    if (m_shared->threadFile != INVALID_HANDLE_VALUE) CloseHandle(m_shared->threadFile);
    m_shared->threadFile = own;
    m_shared->window = m_window;
    m_shared->refill = true;
    // The thread starts filling where the reader stands.
    if (m_shared->held == 0) m_shared->MoveFetch(m_readPos);
    // Blocks left from an earlier thread stay in use, and fetching goes on behind them. Both
    // events may still be set from that run; a set stop event would end the new thread at once.
    ResetEvent(m_shared->firstBlockEvent);
    ResetEvent(m_shared->stopEvent);
    LeaveCriticalSection(&m_shared->lock);

    // The thread gets its own reference on the heap and deletes it. Only when no thread was
    // created does it have to be deleted here.
    auto* param = new std::shared_ptr<PrereadShared>(m_shared);
    DWORD id = 0;
    // Counted before the thread exists, so its Ended cannot come before this Started.
    g_threads.Started();
    m_thread = CreateThread(nullptr, 0, PrereadThreadProc, param, CREATE_SUSPENDED, &id);
    if (!m_thread) {
        g_threads.Ended();
        delete param;
        return FALSE;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
    ResumeThread(m_thread);
    // Running out of time here is no failure: the thread goes on, and Read serves from the file
    // what the ring does not hold yet.
    if (waitMs) {
        HANDLE waits[2] = {m_shared->firstBlockEvent, m_shared->stopEvent};
        WaitForMultipleObjects(2, waits, FALSE, waitMs);
    }
    Post(_T("Start successfull"));
    return TRUE;
}

void CPrereadFileReader::WaitForFirstBlock(DWORD ms, HANDLE stop) {
    if (!m_thread || ms == 0) return;
    HANDLE waits[3] = {m_shared->firstBlockEvent, m_shared->stopEvent, stop};
    // The stop event is part of the wait only if the caller gave one, so a null handle is never
    // waited on.
    WaitForMultipleObjects(stop ? 3 : 2, waits, FALSE, ms);
}

// Does nothing without a thread. Blocks already read stay in the ring when the thread ends in
// time, and Read can still copy from them.
void CPrereadFileReader::StopPreread() {
    if (!m_thread) return;
    SetEvent(m_shared->stopEvent);
    SetThreadPriority(m_thread, THREAD_PRIORITY_ABOVE_NORMAL);
    if (WaitForSingleObject(m_thread, kStopWaitMs) != WAIT_OBJECT_0) {
        // The thread stalls in a read: leave it the old state, which it frees
        // when it ends, and carry on with a fresh one.
        m_shared = std::make_shared<PrereadShared>(m_slots, m_blockSize, m_refillBlocks);
        m_shared->fileSize = m_fileSize;
        m_shared->fetchPos = m_readPos;
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
    EnterCriticalSection(&m_shared->lock);
    if (m_shared->threadFile != INVALID_HANDLE_VALUE) CloseHandle(m_shared->threadFile);
    m_shared->threadFile = INVALID_HANDLE_VALUE;
    m_shared->refill = false;
    LeaveCriticalSection(&m_shared->lock);
}

// The lock makes the value consistent, but a running thread may change the count as soon as it is
// released.
int CPrereadFileReader::BlocksHeld() const {
    EnterCriticalSection(&m_shared->lock);
    int held = m_shared->held;
    LeaveCriticalSection(&m_shared->lock);
    return held;
}

void vell::test::InjectReadFailures(int count) { g_injectedReadFailures = count < 0 ? 0 : count; }

void vell::test::InjectPrereadStall(HANDLE stalled, HANDLE release) {
    g_stallEntered = stalled;
    // Set last because the thread looks at g_stallRelease first. Once it sees that handle,
    // g_stallEntered is already in place.
    g_stallRelease = release;
}

int vell::test::PrereadThreadsRunning() {
    std::lock_guard<std::mutex> g(g_threads.lock);
    return g_threads.running;
}

BOOL vell::test::WaitPrereadThreadsEnded(DWORD ms) {
    std::unique_lock<std::mutex> g(g_threads.lock);
    // Returns at once if the count is already 0, and FALSE if threads still run when the time is
    // up.
    return g_threads.none.wait_for(g, std::chrono::milliseconds(ms), [] { return g_threads.running == 0; });
}

// Runs without the lock, since m_file and m_filePos belong to the reader and the thread does not
// touch them.
BOOL CPrereadFileReader::ReadDirect(BYTE* buffer, uint64_t position, DWORD length, DWORD* got) {
    *got = 0;
    if (length == 0) return TRUE;
    if (!ReadAt(m_file, position, buffer, length, got, m_filePos)) {
        // After a failed read the file may stand anywhere; the unknown position makes the next
        // read move it explicitly.
        m_filePos = UINT64_MAX;
        *got = 0;
        return FALSE;
    }
    m_filePos = position + *got;
    return TRUE;
}

// Lock held. Example with blocks starting at 0, 65536 and 131072: position 70000 frees the first,
// since it ends at 65536, and keeps the other two.
void CPrereadFileReader::DropBlocksFor(uint64_t position) {
    PrereadShared& s = *m_shared;
    while (s.held > 0) {
        PrereadBlock& b = s.At(0);
        if (b.first + b.size > position) break;
        s.FreeBlock(b);
        s.oldest = (s.oldest + 1) % (int)s.slots.size();
        --s.held;
    }
    // The position lies before the oldest block, as after a seek backwards. The ring only grows at
    // its end, so it cannot fill that gap and starts anew.
    if (s.held > 0 && s.At(0).first > position) s.DropAll();
}

// Lock held, and called after blocks were dropped. While blocks are held, fetchPos already
// continues behind them and must not move.
void CPrereadFileReader::FollowFetch(uint64_t position) {
    PrereadShared& s = *m_shared;
    if (s.held > 0) return;
    s.oldest = 0;
    // The block the thread reads now (or next) still serves this position.
    if (position >= s.fetchPos && position - s.fetchPos < s.blockSize) return;
    // Example with fetchPos 131072 and blockSize 65536: position 140000 lies in the coming block
    // and is kept, while 200000 is 68928 further on and moves the fetch.
    s.MoveFetch(position);
}

// Serves what it can from the ring and reads the missing parts before and after it directly.
// Example: reading 300 bytes at 100 with blocks covering 150 to 350 gives a = 150 and b = 350; 200
// bytes are copied, then 50 are read in front and 50 behind.
BOOL CPrereadFileReader::Read(void* buffer, DWORD length, DWORD* got, BOOL dropPassed) {
    DWORD unused = 0;
    if (!got) got = &unused;
    *got = 0;
    if (!IsOpen() || (!buffer && length)) return FALSE;
    BYTE* out = (BYTE*)buffer;
    const uint64_t pos = m_readPos;
    const uint64_t end = pos + length;
    uint64_t a = 0, b = 0;  // the part copied from blocks
    PrereadShared& s = *m_shared;
    EnterCriticalSection(&s.lock);
    if (s.held > 0) {
        const PrereadBlock& last = s.At(s.held - 1);
        // The held blocks are consecutive, so the overlap with the request is one single range
        // from a to b.
        a = pos > s.At(0).first ? pos : s.At(0).first;
        b = end < last.first + last.size ? end : last.first + last.size;
        if (a < b) {
            for (int i = 0; i < s.held; ++i) {
                const PrereadBlock& blk = s.At(i);
                uint64_t from = a > blk.first ? a : blk.first;
                uint64_t to = b < blk.first + blk.size ? b : blk.first + blk.size;
                if (from < to) std::memcpy(out + (from - pos), blk.data + (from - blk.first), (size_t)(to - from));
            }
        } else {
            // Nothing overlaps, so the whole request is read directly.
            a = b = 0;
        }
    }
    // The bytes are copied out by now, so the slower file reads run without holding up the thread.
    LeaveCriticalSection(&s.lock);

    DWORD total = 0, n = 0;
    if (a < b) {
        total = (DWORD)(b - pos);
        if (pos < a) {
            // A failed read returns before m_readPos changes, so the caller can repeat the same
            // request.
            if (!ReadDirect(out, pos, (DWORD)(a - pos), &n)) return FALSE;
            if (n < a - pos) total = n;  // the file shrank under us
        }
        // The tail is read only if the front part was complete; otherwise the result would have a
        // gap in it.
        if (total == b - pos && end > b) {
            if (!ReadDirect(out + (b - pos), b, (DWORD)(end - b), &n)) return FALSE;
            total += n;
        }
    } else {
        if (!ReadDirect(out, pos, length, &n)) return FALSE;
        total = n;
    }
    m_readPos = pos + total;
    *got = total;
    EnterCriticalSection(&s.lock);
    // Without dropPassed the used blocks stay for another read of the same range. A full ring then
    // stays full and the thread idle.
    if (dropPassed) DropBlocksFor(m_readPos);
    FollowFetch(m_readPos);
    // Sent while the lock is held, after blocks were freed or the fetch moved. The auto-reset
    // event stays set if the thread is just about to wait, so the wake-up is not lost.
    s.WakeIfFetchDue();
    LeaveCriticalSection(&s.lock);
    return TRUE;
}

uint64_t CPrereadFileReader::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return kNoFile;
    // Origin 1 counts from the read position; any other value counts from the start of the file.
    int64_t base = origin == 1 ? (int64_t)m_readPos : 0;
    // Going back past the start stops at 0: offset -500 at position 200 gives 0.
    int64_t target = offset < 0 && -offset > base ? 0 : base + offset;
    if (offset > 0 && target < base) target = INT64_MAX;  // overflow
    m_readPos = (uint64_t)target;
    EnterCriticalSection(&m_shared->lock);
    // No file access happens here; the next direct read moves the file. Blocks from the new
    // position on stay usable, so a short seek forward costs no new reading.
    DropBlocksFor(m_readPos);
    FollowFetch(m_readPos);
    m_shared->WakeIfFetchDue();
    LeaveCriticalSection(&m_shared->lock);
    return m_readPos;
}
