// NamedMutex.h: the cross-process side of a named mutex. Internal to
// platform/core.
//
// Two lock files per name in the per-user run folder stand for the mutex:
// - "<stem>.name" is held with a shared flock by every process that has the
//   mutex open, so "does it exist anywhere?" is "can an exclusive lock be
//   taken?". The check and the switch to the shared lock run under one guard
//   file, so two processes starting at once cannot both find it new. The
//   guard is waited for at most a second: a process stopped while holding it
//   makes Open fail with ERROR_TIMEOUT instead of blocking everyone.
// - "<stem>.owner" is held with an exclusive flock by the process one of whose
//   threads owns the mutex. Its first byte is '1' while owned and '0' after a
//   clean release, so the next owner learns that a process ended (or closed
//   the mutex) while owning it.
// The kernel drops both locks when a process ends, however it ends. The files
// stay; they are empty marks and are never deleted (deleting a lock file
// under another process's feet would split the lock in two).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kernel/WinTypes.h"

namespace vell {

class NamedMutex {
public:
    // Opens the lock files of a name and marks it open in this process.
    // *existed tells whether another process had it open. Null on failure,
    // with the platform error in *error.
    static std::unique_ptr<NamedMutex> Open(std::u16string_view name, bool* existed, DWORD* error);
    // Closing the files drops both locks (the owner mark stays as it was).
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the ownership lock if no other process holds it; *abandoned tells
    // that the previous holder did not release it cleanly.
    bool TryLock(bool* abandoned);
    // Gives the ownership lock back; abandoned leaves the mark for the next holder.
    void Unlock(bool abandoned);
    bool Locked() const { return locked_; }

    // The file name stem of a name: safe for any UTF-16 text ("/", "\", "..",
    // control characters), distinct for distinct names, and short enough for
    // a file name (long names are hashed).
    static std::string FileStem(std::u16string_view name);

private:
    NamedMutex(int nameFd, int ownerFd) : nameFd_(nameFd), ownerFd_(ownerFd) {}
    int nameFd_;
    int ownerFd_;
    bool locked_ = false;
};

}  // namespace vell
