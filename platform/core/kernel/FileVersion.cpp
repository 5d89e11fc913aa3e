// FileVersion.cpp: a file's version from one stat.
#include "kernel/FileVersion.h"

#include <sys/stat.h>

namespace vell {

// One stat fills the whole FileVersion, with times as seconds * 1000000000 plus nanoseconds; a
// link is followed, and on failure the caller's version stays as it was.
bool GetFileVersion(const std::string& hostPath, FileVersion& version) {
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    version.device = uint64_t(st.st_dev);
    version.inode = uint64_t(st.st_ino);
    version.size = uint64_t(st.st_size);
    version.written = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    version.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

}  // namespace vell
