// WindowSlots.cpp: the process slots of window handles, as locked files in
// the per-user run folder.
#include "user/WindowSlots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/Notice.h"
#include "kernel/VellHome.h"

namespace vell::ui {
namespace {

constexpr DWORD kSlots = 255;

std::string SlotPath(const std::string& runDir, DWORD slot) { return runDir + "/slot-" + std::to_string(slot); }

DWORD Claim() {
    std::string runDir = vell::RuntimeDir();
    if (runDir.empty()) return 0;
    for (DWORD slot = 1; slot <= kSlots; ++slot) {
        std::string path = SlotPath(runDir, slot);
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS ||
                       errno == ENOSPC || errno == EDQUOT || errno == EMFILE || errno == ENFILE)) {
            // Every other slot would fail the same way: say so once, instead of
            // leaving the program without windows and without a word.
            vell::NoticeOnce("cannot take a window slot in " + runDir + " (" + std::strerror(errno) +
                             "): this program can make no window");
            return 0;
        }
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // Kept open (and locked) for the life of the process. The file's size
        // is the process id: growing an empty file takes no disk space, so a
        // slot can be taken on a full disk.
        if (ftruncate(fd, 0) == 0 && ftruncate(fd, off_t(getpid())) == 0) return slot;
        vell::NoticeOnce("cannot mark window slot " + path + " (" + std::strerror(errno) +
                         "): this program can make no window");
        close(fd);
        return 0;
    }
    return 0;
}

}  // namespace

DWORD WindowSlots::Own() {
    static std::once_flag once;
    static DWORD slot = 0;
    std::call_once(once, [] { slot = Claim(); });
    return slot;
}

DWORD WindowSlots::ProcessOf(DWORD slot) {
    if (slot == 0 || slot > kSlots) return 0;
    if (slot == Own()) return DWORD(getpid());
    std::string runDir = vell::RuntimeDir();
    if (runDir.empty()) return 0;
    int fd = open(SlotPath(runDir, slot).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    DWORD pid = 0;
    // Free when a lock of ours can be had: then no process holds the slot.
    struct stat st;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK && fstat(fd, &st) == 0) {
        // The size is the holder's process id; a holder of an earlier version
        // wrote it as text instead.
        char text[16] = {};
        ssize_t n = pread(fd, text, sizeof text - 1, 0);
        pid = n > 0 && text[0] >= '1' && text[0] <= '9' ? DWORD(std::strtoul(text, nullptr, 10)) : DWORD(st.st_size);
    }
    close(fd);
    return pid;
}

}  // namespace vell::ui
