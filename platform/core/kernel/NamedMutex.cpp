// NamedMutex.cpp: lock files that make a named mutex visible to the other
// processes of the user.
#include "kernel/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "kernel/VellHome.h"

namespace vell {
namespace {

// The guard is held for two flock calls; a second is far past any live holder.
constexpr int kGuardTimeoutMs = 1000;

DWORD ErrorFromErrno(int e) {
    switch (e) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    default: return ERROR_INVALID_FUNCTION;
    }
}

int OpenLockFile(const std::string& path) {
    int fd;
    do {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int Flock(int fd, int op) {
    int r;
    do {
        r = flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Takes a lock that is only ever held for a moment, waiting at most timeoutMs:
// a process stopped (or hung) while holding it must not stop every other one.
int FlockWithin(int fd, int op, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int pause = 1;; pause = pause < 16 ? pause * 2 : pause) {
        if (Flock(fd, op | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

uint64_t Fnv1a(std::u16string_view s, uint64_t h) {
    for (char16_t c : s) {
        h ^= uint64_t(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t Mix(std::u16string_view s) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
    for (char16_t c : s) {
        h += uint64_t(c) + 0x9e3779b97f4a7c15ull;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        h ^= h >> 31;
    }
    return h;
}

}  // namespace

std::string NamedMutex::FileStem(std::u16string_view name) {
    // Letters, digits and "-" stay; every other code unit becomes "_XXXX"
    // (upper-case hex), so the mapping is reversible and never makes a path.
    std::string stem = "mutex-";
    for (char16_t c : name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-') {
            stem += char(c);
        } else {
            char buf[8];
            snprintf(buf, sizeof buf, "_%04X", unsigned(c));
            stem += buf;
        }
    }
    if (stem.size() <= 200) return stem;
    // "_h" never comes out of the escaping above ("_" is always followed by hex digits).
    char buf[40];
    snprintf(buf, sizeof buf, "%016llx%016llx", (unsigned long long)Fnv1a(name, 0xcbf29ce484222325ull),
             (unsigned long long)Mix(name));
    return "mutex-_h" + std::string(buf);
}

std::unique_ptr<NamedMutex> NamedMutex::Open(std::u16string_view name, bool* existed, DWORD* error) {
    *existed = false;
    std::string dir = RuntimeDir();
    if (dir.empty()) {
        *error = GetLastError();  // the refused folder, reported by RuntimeDir
        return nullptr;
    }
    std::string stem = dir + "/" + FileStem(name);
    int guardFd = OpenLockFile(dir + "/named-objects.guard");
    if (guardFd < 0) {
        *error = ErrorFromErrno(errno);
        return nullptr;
    }
    int nameFd = OpenLockFile(stem + ".name");
    int ownerFd = nameFd < 0 ? -1 : OpenLockFile(stem + ".owner");
    if (nameFd < 0 || ownerFd < 0) {
        *error = ErrorFromErrno(errno);
        if (nameFd >= 0) close(nameFd);
        close(guardFd);
        return nullptr;
    }
    // Under the guard nobody else tests or switches a name lock, so "exclusive
    // refused" means another process holds it shared, i.e. has the mutex open.
    int r = FlockWithin(guardFd, LOCK_EX, kGuardTimeoutMs);
    if (r == 0) {
        r = Flock(nameFd, LOCK_EX | LOCK_NB);
        if (r != 0 && errno == EWOULDBLOCK) {
            *existed = true;
            r = 0;
        }
    }
    if (r == 0) r = Flock(nameFd, LOCK_SH);
    int e = errno;
    close(guardFd);
    if (r != 0) {
        *error = ErrorFromErrno(e);
        close(ownerFd);
        close(nameFd);
        return nullptr;
    }
    return std::unique_ptr<NamedMutex>(new NamedMutex(nameFd, ownerFd));
}

NamedMutex::~NamedMutex() {
    // The owner lock first: a process that still sees our name lock must not
    // find the owner lock held by a mutex that is already gone.
    close(ownerFd_);
    close(nameFd_);
}

bool NamedMutex::TryLock(bool* abandoned) {
    *abandoned = false;
    if (locked_) return true;
    if (Flock(ownerFd_, LOCK_EX | LOCK_NB) != 0) return false;
    char mark = '0';
    if (pread(ownerFd_, &mark, 1, 0) == 1 && mark == '1') *abandoned = true;
    mark = '1';
    (void)!pwrite(ownerFd_, &mark, 1, 0);
    locked_ = true;
    return true;
}

void NamedMutex::Unlock(bool abandoned) {
    if (!locked_) return;
    char mark = abandoned ? '1' : '0';
    (void)!pwrite(ownerFd_, &mark, 1, 0);
    Flock(ownerFd_, LOCK_UN);
    locked_ = false;
}

}  // namespace vell
