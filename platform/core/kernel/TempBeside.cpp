// TempBeside.cpp: temporaries of whole-file writes, and the removal of those
// that ended writers left.
#include "kernel/TempBeside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "kernel/FilesInternal.h"

namespace vell::files {
namespace {

bool AllOf(std::string_view s, bool (*ok)(char)) {
    if (s.empty()) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The writer's process id of a temporary of target (".<base>.<pid>.<tag>.tmp",
// base the target's name as TempBeside cuts it), 0 when the name is not one.
pid_t WriterOf(std::string_view name, std::string_view base) {
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() < base.size() + 2 + kEnd.size() || name[0] != '.' || name.substr(1, base.size()) != base ||
        name[base.size() + 1] != '.' || name.substr(name.size() - kEnd.size()) != kEnd)
        return 0;
    name = name.substr(base.size() + 2, name.size() - base.size() - 2 - kEnd.size());
    size_t dot = name.find('.');
    if (dot == std::string_view::npos || !AllOf(name.substr(dot + 1), IsHexDigit)) return 0;
    std::string_view pid = name.substr(0, dot);
    if (!AllOf(pid, IsDigit) || pid[0] == '0' || pid.size() > 9) return 0;
    return pid_t(std::stol(std::string(pid)));
}

// The part of a target's name that its temporaries carry: the whole name
// within NAME_MAX, cut at a character boundary.
std::string_view TemporaryBase(std::string_view base) {
    size_t keep = base.size() < 200 ? base.size() : 200;
    while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return base.substr(0, keep);
}

}  // namespace

void RemoveDeadTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string_view base = TemporaryBase(BaseName(target));
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        pid_t writer = WriterOf(e->d_name, base);
        // A live process (also one of another user: EPERM) may still be writing it.
        if (writer <= 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
        int fd = openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Its lock tells a writer of another process space (another machine
        // on a shared folder) that is still at work from one that ended.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            unlinkat(dirFd, e->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

TempBeside::TempBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    RemoveDeadTemporaries(target);
    const std::string folder = FolderOf(target);
    const std::string_view base = TemporaryBase(BaseName(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".%d.%x%lx.tmp", int(getpid()), counter.fetch_add(1),
                 static_cast<unsigned long>(ts.tv_nsec));
        path_ = folder + "/." + std::string(base) + suffix;
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || (errno != EEXIST && errno != EINTR)) break;
    }
    if (fd_ < 0) return;
    lock_ = dup(fd_);
    if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        unlink(path_.c_str());
        close(fd_);
        if (lock_ >= 0) close(lock_);
        fd_ = lock_ = -1;
        errno = err;
    }
}

TempBeside::~TempBeside() {
    if (fd_ >= 0) close(fd_);
    if (lock_ < 0) return;
    if (!renamed_) unlink(path_.c_str());
    close(lock_);
}

bool TempBeside::Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
}

bool TempBeside::RenameTo(const std::string& target, bool noReplace) {
    int r = noReplace ? RenameNoReplace(path_.c_str(), target.c_str()) : rename(path_.c_str(), target.c_str());
    renamed_ = r == 0;
    return renamed_;
}

bool TempBeside::Finish(const std::string& target, bool noReplace, bool written, int& err) {
    if (!Close() && written) {
        written = false;
        err = errno;
    }
    if (written && !RenameTo(target, noReplace)) {
        written = false;
        err = errno;
    }
    return written;
}

}  // namespace vell::files
