// Files.cpp: open files, attributes and whole-file operations over POSIX.
#include "kernel/FilesInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "kernel/FakeResources.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/TempBeside.h"
#include "kernel/Time.h"
#include "kernel/Utf.h"

namespace vell::files {

namespace {
// Carries out the platform's file calls with POSIX ones and reports failures through the last
// error. A name passes through PathArg, then MapPathForRead or MapPathForWrite, which choose
// between the shipped file and the user's copy; checks look at the read view, changes go to the
// write path. An open file is a FileObject behind a handle: CreateFile or HandleFromDescriptor
// makes it, and the handle calls find it again through GetFile. The helpers leave errno or return
// it, and the public functions turn it into a platform error, so errno has to be saved before
// another system call can replace it.
FILETIME FromStatx(const struct statx_timestamp& t) { return vell::FileTimeFromUnix(t.tv_sec, t.tv_nsec); }
}  // namespace

// Runs when the last shared_ptr to the object goes, so a call still using the file keeps the
// descriptor open. The name is removed first, while the file is still held open; a failing unlink
// is ignored.
FileObject::~FileObject() {
    if (!deleteOnClosePath.empty()) unlink(deleteOnClosePath.c_str());
    if (fd >= 0) close(fd);
}

// The last part of a path, with trailing slashes ignored: "/a/b/" gives "b", "b" gives "b", and
// "/" gives an empty view. The result points into the caller's text and lives no longer than that.
std::string_view BaseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Describes a path relative to dirfd, or dirfd itself when path is empty and flags hold
// AT_EMPTY_PATH. Returns 0 or an errno value and leaves the last error alone, so each caller can
// choose how to report it; out is untouched on failure. The name serves only to decide the hidden
// attribute.
int StatEntry(int dirfd, const char* path, int flags, std::string_view name, EntryInfo& out) {
    struct statx st;
    if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return errno;
    mode_t mode = st.stx_mode;
    DWORD a;
    if (S_ISDIR(mode)) a = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(mode)) a = FILE_ATTRIBUTE_ARCHIVE;
    else a = FILE_ATTRIBUTE_SYSTEM;
    if (IsReadOnlyMode(mode)) a |= FILE_ATTRIBUTE_READONLY;
    // Dot files count as hidden: ".profile" does, while "." fails the length test and ".." is
    // excluded by name, since both are folder references and not hidden entries.
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    out.attributes = a;
    out.mode = mode;
    // The size the system gives for a folder or a device is not a content length, so only regular
    // files report one.
    out.size = S_ISREG(mode) ? st.stx_size : 0;
    out.accessed = FromStatx(st.stx_atime);
    out.written = FromStatx(st.stx_mtime);
    // Not every file system records a birth time; the mask tells whether this one did, and the
    // last write time stands in when it did not.
    out.created = (st.stx_mask & STATX_BTIME) ? FromStatx(st.stx_btime) : out.written;
    return 0;
}

// Maps by errno alone. ENOENT is ambiguous on the platform, which separates a missing file from a
// missing folder, so callers that know the path go through SetPathError instead.
DWORD ErrorFromErrno(int err) {
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ESPIPE: return ERROR_INVALID_FUNCTION;
    default: return ERROR_GEN_FAILURE;
    }
}

// The folder part of a path: "a" gives ".", "/a" gives "/", and "/a/b" gives "/a". A trailing
// slash is not stripped here, so "/a/b/" would give "/a/b"; MissingError removes such slashes
// first.
std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? "." : slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped and repeats a
// call broken by a signal. On failure errno is still that of the write, and written, which may be
// null, gets the bytes that did go out.
bool WriteAll(int fd, const char* p, size_t n, size_t* written) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            return false;
        }
        done += size_t(w);
    }
    if (written) *written = done;
    return true;
}

// Decides what ENOENT means for a path: for "/a/b/c" the file is missing if "/a/b" is a folder,
// otherwise the path is. It calls stat and so may change errno.
DWORD MissingError(const std::string& path) {
    std::string_view p = path;
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    // The folder as the view has it: a folder the user made is in the store only.
    std::string parent = vell::MapPathForRead(FolderOf(p));
    struct stat st;
    return (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The errno value comes in as an argument because MissingError makes system calls of its own
// before the last error is set.
void SetPathError(int err, const std::string& path) {
    SetLastError(err == ENOENT ? MissingError(path) : ErrorFromErrno(err));
}

// The first step of every call that takes a name: it checks the text and converts it to a host
// path. On false the last error is already set, so callers just return their failure value. Null
// and empty names give different errors.
bool PathArg(LPCTSTR path, std::string& out) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!path[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Text that could not be decoded names no file, rather than another one.
    if (!vell::ToHostName(path, out)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

// Resolves a path whose last part is a symbolic link, so that CopyFile renames its temporary file
// over the link's target and leaves the link in place. A link that cannot be resolved, such as one
// to a missing file, comes back unchanged.
std::string FollowLink(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // realpath allocates the result when given no buffer, which is why it is freed below after
    // copying.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    free(real);
    return out;
}

// Returns 0, or -1 with errno set. An occupied target gives EEXIST on both routes, so MoveFile
// needs to test for one value only.
int RenameNoReplace(const char* from, const char* to) {
    int r = renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without no-replace renames: check, then rename.
        struct stat st;
        // lstat rather than stat, so that a link to a missing file also counts as holding the
        // name.
        if (lstat(to, &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        r = rename(from, to);
    }
    return r;
}

}  // namespace vell::files

using namespace vell::files;

namespace {

// The returned shared_ptr keeps the FileObject, and with it the descriptor, alive for the length
// of the call even if the handle is closed on another thread meanwhile.
std::shared_ptr<FileObject> GetFile(HANDLE h) {
    auto f = vell::LookupHandleAs<FileObject>(h, vell::ObjectKind::File);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

// The file behind h for a read or a write of n bytes at buffer; null with the
// last error set for a bad handle, a missing buffer or a file not open that way.
std::shared_ptr<FileObject> GetFileForIo(HANDLE h, const void* buffer, DWORD n, bool write) {
    auto f = GetFile(h);
    if (!f) return nullptr;
    // A null buffer is accepted for a transfer of zero bytes, which then succeeds without touching
    // it.
    if (!buffer && n) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(write ? f->writable : f->readable)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return f;
}

// Repeats an open that a signal interrupted. On failure errno is left for the caller; mode matters
// only when flags contain O_CREAT.
int OpenRetry(const char* path, int flags, mode_t mode) {
    int fd;
    do fd = open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

namespace vell {

// The descriptor is lent: the FileObject still owns it and closes it, so the caller must not close
// it or use it after the handle is gone.
int FileDescriptor(HANDLE hFile) {
    auto f = LookupHandleAs<FileObject>(hFile, ObjectKind::File);
    return f ? f->fd : -1;
}

// On success the descriptor belongs to the new FileObject, which closes it. When the check fails
// it is not closed and stays with the caller.
HANDLE HandleFromDescriptor(int fd) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FileObject>(fd);
    int fl = fcntl(fd, F_GETFL);
    // The access mode is a small number inside the flags and not a set of bits (O_RDONLY is 0), so
    // it is masked out and compared. O_RDWR passes both tests.
    f->readable = (fl & O_ACCMODE) != O_WRONLY;
    f->writable = (fl & O_ACCMODE) != O_RDONLY;
    f->regular = S_ISREG(st.st_mode);
    return AddHandle(f);
}

void SetLastErrorFromErrno(int err) { SetLastError(ErrorFromErrno(err)); }

}  // namespace vell

// ---- open files -----------------------------------------------------------------

HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                  HANDLE hTemplateFile) {
    std::string path;
    if (!PathArg(lpFileName, path)) return INVALID_HANDLE_VALUE;
    const bool wantRead = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL);
    const bool wantWrite = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL);
    // An open that asks for neither reading nor writing still needs a descriptor, for instance to
    // query times or size, and gets a read-only one.
    int flags = O_CLOEXEC | (wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY);
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
    // The mode applies to a file created here and is reduced by the umask. With 0444 this handle
    // can still write, because permissions are checked for later opens and not for the one that
    // creates the file.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // The dispositions are consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING, so two
    // comparisons catch every unknown one. Truncating also requires write access.
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
        (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    // In the program folder a read opens the user's copy or the shipped
    // file; anything that may write or create opens the user's copy, which
    // starts as a copy of the shipped file when the open keeps the content.
    const std::string viewPath = vell::MapPathForRead(path);
    struct stat pre;
    const bool inView = stat(viewPath.c_str(), &pre) == 0;
    // Only an open that neither writes nor creates may use the read view. OPEN_ALWAYS for reading
    // qualifies when the file exists in the view; when it does not, the file has to be created and
    // the write path is taken.
    if (wantWrite || !(dwCreationDisposition == OPEN_EXISTING || (dwCreationDisposition == OPEN_ALWAYS && inView))) {
        // Checked in the view because O_EXCL looks only at the write path and would miss a shipped
        // file of the same name.
        if (dwCreationDisposition == CREATE_NEW && inView) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        // CREATE_ALWAYS throws the old content away, so it does not ask for a copy first.
        // TRUNCATE_EXISTING does, since its open has no O_CREAT and must find a file there.
        path = vell::MapPathForWrite(path, wantWrite && dwCreationDisposition != CREATE_ALWAYS);
    } else {
        path = viewPath;
    }

    // A read-only file may be read, not written or replaced: checked before
    // open, since O_TRUNC would already have emptied it.
    if (dwCreationDisposition != CREATE_NEW && inView && IsReadOnlyMode(pre.st_mode) &&
        (wantWrite || dwCreationDisposition == CREATE_ALWAYS)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    int fd = -1;
    bool existed = false;
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        fd = OpenRetry(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        break;
    case OPEN_EXISTING:
        fd = OpenRetry(path.c_str(), flags, 0);
        break;
    case TRUNCATE_EXISTING:
        fd = OpenRetry(path.c_str(), flags | O_TRUNC, 0);
        break;
    case OPEN_ALWAYS:
    case CREATE_ALWAYS:
        // Create first, so that we know whether the file was there already.
        for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
            fd = OpenRetry(path.c_str(), flags | O_CREAT | O_EXCL, mode);
            if (fd >= 0 || errno != EEXIST) break;
            // The exclusive create found a file, so open that one, emptied for CREATE_ALWAYS. If
            // it vanished between the two calls, the loop creates again, for three attempts at
            // most.
            fd = OpenRetry(path.c_str(), flags | (dwCreationDisposition == CREATE_ALWAYS ? O_TRUNC : 0), 0);
            if (fd >= 0) existed = true;
            else if (errno != ENOENT) break;  // ENOENT: removed meanwhile, create again
        }
        existed = existed || (fd >= 0 && inView);  // a shipped file the user's copy now replaces
        break;
    }
    if (fd < 0) {
        SetPathError(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // POSIX opens a folder for reading without complaint, while here a folder is refused unless
    // the caller passes FILE_FLAG_BACKUP_SEMANTICS. No FileObject owns the descriptor yet, so it
    // is closed by hand.
    if (fstat(fd, &st) != 0 || (S_ISDIR(st.st_mode) && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FileObject>(fd);
    // With no access requested the descriptor was opened read-only, and the object is marked
    // readable to match.
    f->readable = wantRead || !wantWrite;
    f->writable = wantWrite;
    f->regular = S_ISREG(st.st_mode);
    if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) f->deleteOnClosePath = path;
    HANDLE h = vell::AddHandle(f);
    // The last error carries information on success too: callers of OPEN_ALWAYS and CREATE_ALWAYS
    // learn from it whether the file was there before. It is set last so that nothing in between
    // overwrites it.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return h;
}

// A regular file is read until the count is reached or the file ends; the end is no error but TRUE
// with a smaller count, 0 when already at the end. Reading 100 bytes with 30 left returns TRUE and
// 30.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = GetFileForIo(hFile, lpBuffer, nNumberOfBytesToRead, false);
    if (!f) return FALSE;
    char* p = static_cast<char*>(lpBuffer);
    size_t done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t r = read(f->fd, p + done, nNumberOfBytesToRead - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = DWORD(done);
            SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : ErrorFromErrno(errno));
            return FALSE;
        }
        if (r == 0) break;
        done += size_t(r);
        // Asking a pipe or terminal again could block although data has already arrived, so one
        // successful read is enough.
        if (!f->regular) break;  // a pipe gives what it has
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = DWORD(done);
    return TRUE;
}

// The count is set on failure as well: if the disk fills up after 4096 of 10000 bytes, the result
// is FALSE with 4096 written.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto f = GetFileForIo(hFile, lpBuffer, nNumberOfBytesToWrite, true);
    if (!f) return FALSE;
    size_t written = 0;
    bool ok = WriteAll(f->fd, static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite, &written);
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = DWORD(written);
    if (!ok) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

namespace {

// Moves the file pointer; false with the last error set.
bool MovePointer(FileObject& f, int64_t distance, DWORD method, int64_t* newPos, int64_t limit) {
    // Every check comes before the final lseek, so a refused move leaves the pointer where it was.
    // A position past the end of the file is allowed. The limit is the largest position the caller
    // can report back.
    int64_t base;
    switch (method) {
    case FILE_BEGIN:
        base = 0;
        break;
    case FILE_CURRENT:
        // Moving by 0 only asks for the position. A pipe has none and gives -1, which is reported
        // from errno below.
        base = lseek(f.fd, 0, SEEK_CUR);
        break;
    case FILE_END: {
        struct stat st;
        base = fstat(f.fd, &st) == 0 ? int64_t(st.st_size) : -1;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    int64_t pos;
    // Signed overflow is undefined in C++, so the sum is made with a checked add: a base of 10
    // with a distance of INT64_MAX is refused instead of wrapping to a negative position.
    if (__builtin_add_overflow(base, distance, &pos)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (pos < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    if (pos > limit) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (lseek(f.fd, pos, SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    *newPos = pos;
    return true;
}

}  // namespace

// With a high part the two halves form one signed 64-bit distance, and the low half must count as
// unsigned: high -1 and low -10 join to 0xFFFFFFFFFFFFFFF6, which is -10. Without it the low value
// alone is signed, and the new position must fit in 32 bits because there is nowhere to return the
// rest.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = GetFile(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    int64_t distance = lpDistanceToMoveHigh
                           ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
                           : int64_t(lDistanceToMove);
    int64_t pos;
    if (!MovePointer(*f, distance, dwMoveMethod, &pos, lpDistanceToMoveHigh ? INT64_MAX : int64_t(UINT32_MAX)))
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(uint64_t(pos) >> 32);
    // The low half of a valid position may equal INVALID_SET_FILE_POINTER (0xFFFFFFFF). Callers
    // tell that from a failure by the last error, so it has to be cleared here.
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(pos) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    int64_t pos;
    // The 64-bit form can return any position, so no 32-bit limit applies; the result pointer may
    // be null.
    if (!MovePointer(*f, liDistanceToMove.QuadPart, dwMoveMethod, &pos, INT64_MAX)) return FALSE;
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = GetFile(hFile);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    // The size is split into halves: 5368709120 bytes give high 1 and low 1073741824. As in
    // SetFilePointer, a low half of 0xFFFFFFFF is told from failure by the cleared last error.
    uint64_t size = uint64_t(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(size >> 32);
    SetLastError(NO_ERROR);
    return DWORD(size & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    struct stat st;
    // A null result pointer stops the test before fstat runs, so errno means something only when
    // the pointer is set; the next line chooses the error by the same condition.
    if (!lpFileSize || fstat(f->fd, &st) != 0) {
        SetLastError(lpFileSize ? ErrorFromErrno(errno) : DWORD(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    lpFileSize->QuadPart = st.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    // Checked here so that a read-only handle gives access denied; ftruncate would report it with
    // an errno that maps to another error.
    if (!f->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file ends at the current pointer afterwards: a longer file is cut, and a shorter one
    // grows with zero bytes.
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(f->fd, pos) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    if (fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) {  // pipes and such have nothing to flush
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    EntryInfo info;
    // An empty path with AT_EMPTY_PATH describes the open descriptor itself, so this works even
    // after the file was renamed or deleted.
    if (int err = StatEntry(f->fd, "", AT_EMPTY_PATH, "", info)) {
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    if (lpCreationTime) *lpCreationTime = info.created;
    if (lpLastAccessTime) *lpLastAccessTime = info.accessed;
    if (lpLastWriteTime) *lpLastWriteTime = info.written;
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    EntryInfo info;
    struct stat st;
    if (!lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Two queries are combined: StatEntry supplies attributes, size and times, and fstat the
    // device, inode and link count. The name passed is empty, so the hidden attribute is not set
    // from a handle.
    int err = StatEntry(f->fd, "", AT_EMPTY_PATH, "", info);
    if (!err && fstat(f->fd, &st) != 0) err = errno;
    if (err) {
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    memset(lpFileInformation, 0, sizeof(*lpFileInformation));
    FillFileData(info, lpFileInformation);
    uint64_t device = uint64_t(st.st_dev), inode = uint64_t(st.st_ino);
    // The device number is folded into 32 bits with both halves taking part: 0x0000000100000803
    // becomes 0x803 ^ 0x1 = 0x802. The inode needs no folding, as it has two fields.
    lpFileInformation->dwVolumeSerialNumber = DWORD(device ^ (device >> 32));
    lpFileInformation->nNumberOfLinks = DWORD(st.st_nlink);
    lpFileInformation->nFileIndexHigh = DWORD(inode >> 32);
    lpFileInformation->nFileIndexLow = DWORD(inode & 0xFFFFFFFFu);
    return TRUE;
}

DWORD GetFinalPathNameByHandle(HANDLE hFile, LPTSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags) {
    auto f = GetFile(hFile);
    if (!f) return 0;
    if (dwFlags != 0 || (cchFilePath > 0 && !lpszFilePath)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The kernel keeps the resolved path of every open descriptor.
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
    ssize_t n = readlink(link, target, sizeof target);
    // readlink cuts a long path without saying so, hence a completely filled buffer counts as
    // failure. A target that does not start with a slash, such as that of a pipe, is not a path.
    if (n <= 0 || size_t(n) >= sizeof target || target[0] != '/') {
        SetLastError(n < 0 ? ErrorFromErrno(errno) : ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::u16string path = vell::FromHostName(std::string_view(target, size_t(n)));
    // Too small a buffer returns the size needed with the NUL and writes nothing; success returns
    // the length without it. For "/a/b" a buffer of 4 gives 5, and a buffer of 5 gives 4.
    if (path.size() + 1 > cchFilePath) return DWORD(path.size() + 1);
    std::copy(path.begin(), path.end(), lpszFilePath);
    lpszFilePath[path.size()] = 0;
    return DWORD(path.size());
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
    auto f = GetFile(hFile);
    if (!f) return FALSE;
    auto toSpec = [](const FILETIME* ft) {
        // UTIME_OMIT tells futimens to leave that time unchanged, so one time can be set without
        // reading the other first. The array below has to hold the access time first, then the
        // write time.
        struct timespec ts = {0, UTIME_OMIT};
        if (ft && (ft->dwLowDateTime || ft->dwHighDateTime)) {  // null or zero: leave as it is
            uint32_t ns = 0;
            ts.tv_sec = time_t(vell::FileTimeToUnix(*ft, &ns));
            ts.tv_nsec = long(ns);
        }
        return ts;
    };
    struct timespec times[2] = {toSpec(lpLastAccessTime), toSpec(lpLastWriteTime)};
    if (futimens(f->fd, times) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// ---- names ------------------------------------------------------------------------

DWORD GetFileAttributes(LPCTSTR lpFileName) {
    std::string path;
    if (!PathArg(lpFileName, path)) return INVALID_FILE_ATTRIBUTES;
    path = vell::MapPathForRead(path);
    EntryInfo info;
    // Links are followed, so the attributes are those of the target, while the hidden attribute
    // depends on the name in the path.
    if (int err = StatEntry(AT_FDCWD, path.c_str(), 0, BaseName(path), info)) {
        SetPathError(err, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return info.attributes;
}

BOOL GetFileAttributesEx(LPCTSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path;
    if (!PathArg(lpFileName, path)) return FALSE;
    path = vell::MapPathForRead(path);
    EntryInfo info;
    if (int err = StatEntry(AT_FDCWD, path.c_str(), 0, BaseName(path), info)) {
        SetPathError(err, path);
        return FALSE;
    }
    FillFileData(info, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation));
    return TRUE;
}

BOOL SetFileAttributes(LPCTSTR lpFileName, DWORD dwFileAttributes) {
    std::string given, path;
    if (!PathArg(lpFileName, given)) return FALSE;
    path = vell::MapPathForRead(given);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    // Of the attributes passed in, only the read-only one has an effect, and it is kept in the
    // write permission bits.
    if (!S_ISREG(st.st_mode)) return TRUE;  // the read-only bit means nothing for folders
    mode_t mode = st.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        // Read-only takes write permission from everyone, so 0644 becomes 0444. Clearing it acts
        // only on a file nobody may write: 0444 becomes 0664 and 0400 becomes 0600. A file that
        // already has some write permission keeps its mode.
        mode &= ~mode_t(0222);
    } else if ((mode & 0222) == 0) {
        // Give back write permission to whoever may read the file (the owner at least).
        mode |= S_IWUSR | ((mode & S_IRGRP) ? S_IWGRP : 0);
    }
    // Returning before MapPathForWrite matters: a request that changes nothing must not make a
    // user's copy of a shipped file.
    if (mode == (st.st_mode & 07777)) return TRUE;
    path = vell::MapPathForWrite(given, true);  // a shipped file changes in the user's copy
    if (chmod(path.c_str(), mode) != 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectory(LPCTSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    std::string path;
    if (!PathArg(lpPathName, path)) return FALSE;
    struct stat st;
    // mkdir works on the write path and would not notice a shipped entry of the same name, so the
    // view is asked first. EEXIST is still handled below, for example for a dangling link, which
    // stat does not find.
    if (stat(vell::MapPathForRead(path).c_str(), &st) == 0) {  // a shipped folder, or file, of that name
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    path = vell::MapPathForWrite(path);
    if (mkdir(path.c_str(), 0777) != 0) {
        int err = errno;
        if (err == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
        else if (err == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
        else SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCTSTR lpPathName) {
    std::string path;
    if (!PathArg(lpPathName, path)) return FALSE;
    if (vell::IsShippedOnly(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    path = vell::MapPathForRead(path);
    if (rmdir(path.c_str()) != 0) {
        int err = errno;
        // ErrorFromErrno would turn ENOTDIR into a missing path, but here it usually means that
        // the name belongs to a file. POSIX lets a folder with entries fail with EEXIST or
        // ENOTEMPTY; both end as ERROR_DIR_NOT_EMPTY.
        if (err == ENOTDIR) SetLastError(ERROR_DIRECTORY);
        else if (err == EEXIST) SetLastError(ERROR_DIR_NOT_EMPTY);
        else SetPathError(err, path);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFile(LPCTSTR lpFileName) {
    std::string path;
    if (!PathArg(lpFileName, path)) return FALSE;
    if (vell::IsShippedOnly(path)) {  // what ships with the programs stays
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    path = vell::MapPathForRead(path);
    struct stat st;
    // lstat looks at the entry itself, so a link is deleted and not its target, and a link to a
    // missing file can be deleted too.
    if (lstat(path.c_str(), &st) != 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    // unlink depends on the permissions of the folder and would remove a read-only file, so the
    // platform's refusal has to be made here.
    if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Copies the bytes of one descriptor to another; false with errno set.
bool CopyData(int from, int to) {
    // Copies from the current position of both descriptors until read returns 0, in blocks of
    // 262144 bytes. The buffer is on the heap to spare the stack.
    std::vector<char> buf(1 << 18);
    for (;;) {
        ssize_t r = read(from, buf.data(), buf.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return true;
        if (!WriteAll(to, buf.data(), size_t(r), nullptr)) return false;
    }
}

}  // namespace

BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists) {
    std::string src, dst;
    if (!PathArg(lpExistingFileName, src) || !PathArg(lpNewFileName, dst)) return FALSE;
    src = vell::MapPathForRead(src);
    int in = OpenRetry(src.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) {
        SetPathError(errno, src);
        return FALSE;
    }
    struct stat sst;
    // Opening a folder for reading succeeds, so it is turned away here. The result of fstat also
    // serves later for the same-file check, the mode and the times.
    if (fstat(in, &sst) != 0 || S_ISDIR(sst.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The checks see the target as the view has it; the copy goes to the user's copy.
    const std::string dstView = FollowLink(vell::MapPathForRead(dst));
    dst = FollowLink(vell::MapPathForWrite(dst));
    struct stat dstSt;
    if (stat(dstView.c_str(), &dstSt) == 0) {
        // The order decides which error wins: an existing target fails first if the caller forbids
        // one, then a folder or read-only file is refused. Equal device and inode mean source and
        // target are one file, even under two names.
        DWORD err = bFailIfExists ? DWORD(ERROR_FILE_EXISTS)
                    : (S_ISDIR(dstSt.st_mode) || IsReadOnlyMode(dstSt.st_mode)) ? DWORD(ERROR_ACCESS_DENIED)
                    : (dstSt.st_dev == sst.st_dev && dstSt.st_ino == sst.st_ino) ? DWORD(ERROR_SHARING_VIOLATION)
                                                                                  : DWORD(NO_ERROR);
        if (err != NO_ERROR) {
            close(in);
            SetLastError(err);
            return FALSE;
        }
    }
    // The copy is written beside the target and renamed over it: a copy that
    // fails half-way (a full disk) leaves the old target as it was.
    TempBeside tmp(dst);
    if (tmp.Fd() < 0) {
        int err = errno;
        close(in);
        SetPathError(err, dst);
        return FALSE;
    }
    bool ok = CopyData(in, tmp.Fd());
    // Saved at once, because the calls that follow may change errno; the value matters only when
    // the copy failed.
    int err = errno;
    if (ok) {
        // Mode and times are set after the data, since writing would move the modification time
        // again, and before Finish, so the target appears under its name already complete.
        fchmod(tmp.Fd(), sst.st_mode & 07777);
        struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        futimens(tmp.Fd(), times);
    }
    close(in);
    if (!tmp.Finish(dst, bFailIfExists, ok, err)) {
        SetLastError(ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName) {
    std::string src, dst;
    if (!PathArg(lpExistingFileName, src) || !PathArg(lpNewFileName, dst)) return FALSE;
    if (vell::IsShippedOnly(src)) {  // what ships with the programs stays where it is
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    src = vell::MapPathForRead(src);
    struct stat sst;
    // lstat, so a link is moved as a link. The mode is kept to decide below whether a copy may
    // replace the rename.
    if (lstat(src.c_str(), &sst) != 0) {
        SetPathError(errno, src);
        return FALSE;
    }
    struct stat dstSt;
    // A target whose user's copy has a different path lies in the program folder. The rename sees
    // only the write path, so a name taken in the view must be refused beforehand.
    if (vell::UserCopyPath(dst) != dst && lstat(vell::MapPathForRead(dst).c_str(), &dstSt) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);  // a shipped file holds the name
        return FALSE;
    }
    dst = vell::MapPathForWrite(dst);
    if (RenameNoReplace(src.c_str(), dst.c_str()) == 0) return TRUE;
    int err = errno;
    if (err == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Only regular files cross file systems; a folder falls through and reports
    // ERROR_NOT_SAME_DEVICE.
    if (err == EXDEV && S_ISREG(sst.st_mode)) {
        // Another file system: a file moves by copy and delete, as on the platform.
        if (!CopyFile(lpExistingFileName, lpNewFileName, TRUE)) return FALSE;
        // If the source cannot be removed, the new copy is deleted again so that the file does not
        // end up in both places. errno is saved first because that second unlink may change it.
        if (unlink(src.c_str()) != 0) {
            err = errno;
            unlink(dst.c_str());
            SetLastError(ErrorFromErrno(err));
            return FALSE;
        }
        return TRUE;
    }
    if (err == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);  // the source exists: the target's folder is missing
    else SetLastError(ErrorFromErrno(err));
    return FALSE;
}

namespace {
// The free space FakeDiskFreeSpace set; kNoFake while the real one is reported.
constexpr uint64_t kNoFake = UINT64_MAX;
// Atomic because the hooks are process-wide and GetDiskFreeSpaceEx may run on another thread while
// a test sets or clears the value.
std::atomic<uint64_t> g_fakeDiskFree{kNoFake};
}  // namespace

BOOL GetDiskFreeSpaceEx(LPCTSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    // A null folder name means the current folder. An empty one is refused by PathArg.
    std::string path = ".";
    if (lpDirectoryName && !PathArg(lpDirectoryName, path)) return FALSE;
    if (vell::UserCopyPath(path) != path) {  // where writes to it go
        std::string store = vell::UserProgramStore();
        if (!store.empty()) path = store;
    }
    struct statvfs vs;
    if (statvfs(path.c_str(), &vs) != 0) {
        int err = errno;
        // The argument names a folder, so a missing entry is a missing path here and not the
        // missing file that ErrorFromErrno would report.
        SetLastError(err == ENOENT || err == ENOTDIR ? DWORD(ERROR_PATH_NOT_FOUND) : ErrorFromErrno(err));
        return FALSE;
    }
    // The block counts are in units of f_frsize; the block size steps in if that is zero. With a
    // unit of 4096, 1000 available blocks are 4096000 bytes.
    uint64_t unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
    // Read once, so that both free figures come from the same setting even if it changes
    // meanwhile. Without a fake they can differ: f_bavail leaves out blocks reserved for
    // privileged users, f_bfree includes them.
    uint64_t fake = g_fakeDiskFree.load();
    uint64_t available = fake != kNoFake ? fake : uint64_t(vs.f_bavail) * unit;
    uint64_t free = fake != kNoFake ? fake : uint64_t(vs.f_bfree) * unit;
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = available;
    if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = uint64_t(vs.f_blocks) * unit;
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = free;
    return TRUE;
}

// UINT64_MAX is the mark for no fake, so passing it has the same effect as clearing; 0 is a real
// setting and reports a full disk.
void vell::test::FakeDiskFreeSpace(uint64_t bytes) { g_fakeDiskFree = bytes; }
void vell::test::ClearFakeDiskFreeSpace() { g_fakeDiskFree = kNoFake; }
