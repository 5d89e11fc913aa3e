// WindowSlots.cpp: the process slots of window handles, as locked files in
// the per-user run folder.
#include "user/WindowSlots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "kernel/VellHome.h"

namespace vell::ui {
namespace {

constexpr DWORD kSlots = 255;

std::string SlotPath(const std::string& runDir, DWORD slot) { return runDir + "/slot-" + std::to_string(slot); }

DWORD Claim() {
    std::string runDir = vell::RuntimeDir();
    if (runDir.empty()) return 0;
    for (DWORD slot = 1; slot <= kSlots; ++slot) {
        int fd = open(SlotPath(runDir, slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // Kept open (and locked) for the life of the process.
        char pid[16];
        int n = std::snprintf(pid, sizeof pid, "%d", int(getpid()));
        if (ftruncate(fd, 0) == 0 && pwrite(fd, pid, size_t(n), 0) == n) return slot;
        close(fd);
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
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char text[16] = {};
        ssize_t n = pread(fd, text, sizeof text - 1, 0);
        if (n > 0) pid = DWORD(std::strtoul(text, nullptr, 10));
    }
    close(fd);
    return pid;
}

}  // namespace vell::ui
