// AtomicFile.cpp: write-to-temporary-and-rename, and locked appends that
// leave no partial tail.
#include "kernel/AtomicFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kernel/FilesInternal.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/TempBeside.h"

using namespace vell::files;

namespace {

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
    // The file as the view has it decides; the new content goes to the user's copy.
    const std::string viewPath = FollowLink(vell::MapPathForRead(path));
    path = FollowLink(vell::MapPathForWrite(path));
    struct stat st;
    bool exists = stat(viewPath.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (BaseName(path).empty() || path.back() == '/') {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    TempBeside tmp(path);
    if (tmp.Fd() < 0) {
        int err = errno;
        SetLastError(err == ENOENT || err == ENOTDIR ? DWORD(ERROR_PATH_NOT_FOUND) : ErrorFromErrno(err));
        return FALSE;
    }
    if (exists) fchmod(tmp.Fd(), st.st_mode & 07777);
    bool ok = WriteAll(tmp.Fd(), static_cast<const char*>(data), size) && fsync(tmp.Fd()) == 0;
    int err = errno;
    if (!tmp.Finish(path, false, ok, err)) {
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    SyncFolder(FolderOf(path));
    return TRUE;
}

BOOL AppendToFile(LPCTSTR pathW, const void* data, size_t size, const void* prefixIfEmpty, size_t prefixSize) {
    std::string path;
    if (!PathArg(pathW, path)) return FALSE;
    if ((!data && size) || (!prefixIfEmpty && prefixSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    path = vell::MapPathForWrite(path, true);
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
    // Under the lock no other appender moves the end, so a write that fails
    // part-way can be cut off again at the length it started from.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = fstat(fd, &st) == 0;
    int err = errno;
    if (ok) {
        std::string buf;
        const char* p = static_cast<const char*>(data);
        size_t n = size;
        if (prefixSize && st.st_size == 0) {
            // One write for prefix and data.
            buf.assign(static_cast<const char*>(prefixIfEmpty), prefixSize);
            buf.append(p, n);
            p = buf.data();
            n = buf.size();
        }
        ok = WriteAll(fd, p, n);
        err = errno;
        if (!ok) (void)!ftruncate(fd, st.st_size);
    }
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
