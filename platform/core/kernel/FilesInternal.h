// FilesInternal.h: shared pieces of the file API's sources (not for the system's code).
#pragma once

#include <string>
#include <string_view>

#include <sys/stat.h>

#include "kernel/Files.h"
#include "kernel/KernelObject.h"

namespace vell::files {

// An open file behind a HANDLE; the descriptor is closed with the last reference.
struct FileObject : KernelObject {
    explicit FileObject(int descriptor) : KernelObject(ObjectKind::File), fd(descriptor) {}
    ~FileObject() override;
    int fd;
    bool readable = true;
    bool writable = true;
    bool regular = true;              // whole reads loop; pipes return what is there
    std::string deleteOnClosePath;    // FILE_FLAG_DELETE_ON_CLOSE
};

// What the API reports about one file system entry.
struct EntryInfo {
    DWORD attributes = 0;
    uint64_t size = 0;
    FILETIME created{}, accessed{}, written{};
    mode_t mode = 0;
};

// statx of path relative to dirfd (AT_FDCWD for plain paths; flags as statx
// takes them); name is the entry's own name, for the hidden attribute.
// Returns 0 or an errno value.
int StatEntry(int dirfd, const char* path, int flags, std::string_view name, EntryInfo& out);

// Copies what both the find record and the attribute record hold (attributes,
// times, size) from info into either of them.
template <class Record>
void FillFileData(const EntryInfo& info, Record* out) {
    out->dwFileAttributes = info.attributes;
    out->ftCreationTime = info.created;
    out->ftLastAccessTime = info.accessed;
    out->ftLastWriteTime = info.written;
    out->nFileSizeHigh = DWORD(info.size >> 32);
    out->nFileSizeLow = DWORD(info.size & 0xFFFFFFFFu);
}

// The last part of a path, trailing "/" ignored.
std::string_view BaseName(std::string_view path);
// The folder part of a path (before its last "/"): "." when there is none,
// "/" for an entry of the root.
std::string FolderOf(std::string_view path);
// Writes all n bytes (retrying after signals); false with errno set.
// *written (may be null) gets the bytes written either way.
bool WriteAll(int fd, const char* p, size_t n, size_t* written = nullptr);
// The read-only attribute: a regular file without any write permission bit.
inline bool IsReadOnlyMode(mode_t mode) { return S_ISREG(mode) && (mode & 0222) == 0; }
// The platform's error code for an errno value.
DWORD ErrorFromErrno(int err);
// ERROR_FILE_NOT_FOUND when the folder of path exists, else ERROR_PATH_NOT_FOUND.
DWORD MissingError(const std::string& path);
// Sets the last error for a failed operation on path (ENOENT told apart by MissingError).
void SetPathError(int err, const std::string& path);
// Converts an API path (vell::ToHostName); false (with the last error set) for
// null or empty text, and for a name no host name gives (ERROR_INVALID_NAME).
bool PathArg(LPCTSTR path, std::string& out);
// A path that is a symbolic link names the file it points at, so that
// replacing the file keeps the link (a dangling link is replaced itself).
std::string FollowLink(const std::string& path);
// rename() that fails with EEXIST instead of replacing an existing target.
int RenameNoReplace(const char* from, const char* to);

}  // namespace vell::files
