// FileVersion.h: what tells one version of a file from another without
// reading it, for a library that keeps a file open between calls and must
// notice when the file at that path is no longer the one it holds.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/WinTypes.h"

namespace vell {

// The file itself (device and inode: a file written anew and renamed over
// the path is another, since the old one is still held open), its size, and
// the times of its last write and last change in nanoseconds (a file
// rewritten where it is).
struct FileVersion {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t written = 0, changed = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version of the regular file at a host path (taken as it is, no view of
// the program folder); false when there is no regular file there.
VELL_API bool GetFileVersion(const std::string& hostPath, FileVersion& version);

}  // namespace vell
