// PrereadFileReader.h: the engine's file reader. Storage cards are slow and
// sometimes stall, so a reader can run a pre-read thread that keeps a ring of
// large blocks filled ahead of the decoder; reads are served from the blocks
// where they cover the wanted bytes and from the file otherwise, so a seek
// never waits for the thread. Without the thread (probes, tag reading) it is
// a plain reader with 64-bit positions.
//
// The thread reads with a file handle of its own into a private block and
// publishes it under the lock, so a read that stalls never blocks the
// decoder; a block read for a position that a seek has since abandoned is
// thrown away. The thread's state is shared with it, so a reader whose
// thread stalls in a read can still be closed and destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/WinTypes.h"

struct PrereadShared;

class CPrereadFileReader {
public:
    static constexpr uint64_t kNoFile = UINT64_MAX;
    // Block sizes outside this range are clamped.
    static constexpr DWORD kMinBlockSize = 4096;
    static constexpr DWORD kMaxBlockSize = 4u << 20;
    static constexpr int kMaxSlots = 1024;

    // Takes the slot count, block size and refill threshold from the engine's
    // process-wide pre-read settings.
    CPrereadFileReader();
    // A reader with an explicit ring (0 slots: never pre-reads).
    CPrereadFileReader(int slots, uint64_t blockSize, int refillBlocks);
    ~CPrereadFileReader();
    CPrereadFileReader(const CPrereadFileReader&) = delete;
    CPrereadFileReader& operator=(const CPrereadFileReader&) = delete;

    // Opens the file for reading (closing what was open); both positions 0.
    BOOL Open(LPCWSTR path);
    // Stops the pre-read thread, drops all blocks, closes the file.
    void Close();
    BOOL IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }

    // Reads up to length bytes at the read position; got = bytes delivered
    // (fewer only at the end of the file). dropPassed frees blocks that end
    // before the new read position. FALSE with got 0 when no file is open or
    // the file cannot be read.
    BOOL Read(void* buffer, DWORD length, DWORD* got, BOOL dropPassed);
    // origin 0: from the start, 1: from the read position. Returns the new
    // read position (negative targets count as 0), kNoFile without a file.
    uint64_t Seek(int64_t offset, int origin);
    uint64_t GetPosition() const { return m_readPos; }
    uint64_t GetFileSize() const { return m_fileSize; }

    // Starts the pre-read thread (nothing without slots or without a file)
    // and waits up to waitMs for its first block; no lock is held meanwhile.
    BOOL StartPreread(DWORD waitMs);
    // Stops the thread: bounded, the thread is abandoned when a read of its
    // stalls beyond the bound (it ends by itself when the read returns).
    void StopPreread();
    // Waits up to ms for the thread's first block, or until stop is set.
    void WaitForFirstBlock(DWORD ms, HANDLE stop);
    BOOL IsPrereading() const { return m_thread != nullptr; }

    // Log notices ("Open file", ...) go to this window as WM_ENGINE_STATE 42.
    void SetNotifyWindow(HWND window) { m_window = window; }

    // Blocks now held (the faults tests inject are in EngineFaults.h).
    int BlocksHeld() const;

private:
    BOOL ReadDirect(BYTE* buffer, uint64_t position, DWORD length, DWORD* got);
    // Drops the blocks that end before position; all of them when the oldest
    // left does not contain it. Lock held.
    void DropBlocksFor(uint64_t position);
    // With no block held the thread goes on reading where the reader stands.
    void FollowFetch(uint64_t position);
    void Post(const WCHAR* text) const;

    int m_slots;
    DWORD m_blockSize;
    int m_refillBlocks;
    std::shared_ptr<PrereadShared> m_shared;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_thread = nullptr;
    uint64_t m_filePos = 0;  // position of m_file
    uint64_t m_readPos = 0;  // next byte the user gets
    uint64_t m_fileSize = 0;
    WCHAR* m_path = nullptr;
    HWND m_window = nullptr;
};
