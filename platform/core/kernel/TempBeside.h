// TempBeside.h: the temporary file that a whole-file write goes through
// (internal to the file API's sources).
//
// A writer writes a hidden temporary beside its target and renames it into
// place, so a crash never leaves half a file. A writer that is killed on the
// way leaves its temporary behind, so the name says whose it is, and the
// writer holds a lock on it while it lives: the next write of the same target
// removes what its writers that ended left, and never a file being written
// nor anything that is not a temporary of that target (a user's own hidden
// file may well look like one of another name's).
#pragma once

#include <string>

namespace vell::files {

class TempBeside {
public:
    // Removes the leftovers of target's ended writers, then makes
    // the temporary ".<name>.<pid>.<tag>.tmp" there, locked (flock) by this
    // process until the object ends. Fd() < 0 (errno set) on failure.
    explicit TempBeside(const std::string& target);
    // Removes the temporary unless it was renamed, then drops the lock.
    ~TempBeside();
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    int Fd() const { return fd_; }
    // Ends a write: closes the temporary and, when written, renames it over
    // target. True when all of it succeeded; else err is the errno of the
    // first step that failed (a failed write's own, passed in).
    bool Finish(const std::string& target, bool noReplace, bool written, int& err);

private:
    // Closes the descriptor written through, reporting its error (false,
    // errno set); the lock stays until the object ends.
    bool Close();
    // Renames the temporary over target; with noReplace it fails (EEXIST)
    // when target exists. False with errno set.
    bool RenameTo(const std::string& target, bool noReplace);

    std::string path_;
    int fd_ = -1;
    int lock_ = -1;  // a second descriptor of the open file: keeps the lock after Close
    bool renamed_ = false;
};

// Removes from target's folder every temporary that TempBeside made for
// target whose process has ended and whose lock nobody holds.
void RemoveDeadTemporaries(const std::string& target);

}  // namespace vell::files
