// AtomicFile.cpp: write-to-temporary-and-rename, and appends with O_APPEND.
#include "kernel/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kernel/FilesInternal.h"

using namespace vell::files;

namespace {

// A temporary name beside the target: hidden, unique per process and call.
std::string TempName(const std::string& folder, std::string_view base) {
    static std::atomic<unsigned> counter{0};
    // Keep the whole name within NAME_MAX; cut the base at a character boundary.
    size_t keep = base.size() < 200 ? base.size() : 200;
    while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char suffix[64];
    snprintf(suffix, sizeof suffix, ".%x%x%lx.tmp", unsigned(getpid()), counter.fetch_add(1),
             static_cast<unsigned long>(ts.tv_nsec));
    return folder + "/." + std::string(base.substr(0, keep)) + suffix;
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot; the rename itself has happened
    close(fd);
}

}  // namespace

namespace vell {

BOOL AtomicWriteFile(LPCTSTR pathW, const void* data, size_t size) {
    std::string path;
    if (!PathArg(pathW, path)) return FALSE;
    if (!data && size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace the file the link points at, so that the link stays.
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            free(real);
        }
        exists = stat(path.c_str(), &st) == 0;
    }
    if (exists && (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string folder = FolderOf(path);
    std::string_view base = std::string_view(path).substr(path.rfind('/') + 1);  // npos + 1: the whole path
    if (base.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = TempName(folder, base);
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        int err = errno;
        SetLastError(err == ENOENT || err == ENOTDIR ? DWORD(ERROR_PATH_NOT_FOUND) : ErrorFromErrno(err));
        return FALSE;
    }
    if (exists) fchmod(fd, st.st_mode & 07777);
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    SyncFolder(folder);
    return TRUE;
}

BOOL AppendToFile(LPCTSTR pathW, const void* data, size_t size, const void* prefixIfEmpty, size_t prefixSize) {
    std::string path;
    if (!PathArg(pathW, path)) return FALSE;
    if ((!data && size) || (!prefixIfEmpty && prefixSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    std::string buf;
    const char* p = static_cast<const char*>(data);
    size_t n = size;
    if (prefixSize) {
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (fstat(fd, &st) == 0 && st.st_size == 0) {
            // One write for prefix and data, so no other appender gets between them.
            buf.assign(static_cast<const char*>(prefixIfEmpty), prefixSize);
            buf.append(p, n);
            p = buf.data();
            n = buf.size();
        }
    }
    bool ok = WriteAll(fd, p, n);
    int err = errno;
    if (close(fd) != 0 && ok) {  // closing drops the lock too
        ok = false;
        err = errno;
    }
    if (!ok) {
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

}  // namespace vell
