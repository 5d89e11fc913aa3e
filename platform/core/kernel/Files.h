// Files.h: the platform's file API over POSIX files.
//
// Paths are the host's absolute paths in UTF-16 ("/" separates folders).
// A name's bytes that are no UTF-8 are kept as the lone surrogates
// U+DC80..U+DCFF, so every entry a listing gives opens again; a path holding
// U+FFFD (text that could not be decoded) names no file and fails with
// ERROR_INVALID_NAME (kernel/Utf.h, FromHostName and ToHostName).
// Sizes and positions are 64-bit. File and find handles live in the handle
// table; CloseHandle (FindClose for find handles) closes them.
//
// Behaviour the system relies on, kept from the platform:
// - CreateFile reports ERROR_FILE_NOT_FOUND for a missing file in an existing
//   folder, ERROR_PATH_NOT_FOUND for a missing folder, ERROR_FILE_EXISTS for
//   CREATE_NEW on an existing file, and leaves ERROR_ALREADY_EXISTS as the last
//   error when OPEN_ALWAYS or CREATE_ALWAYS found the file already there.
//   A folder cannot be opened as a file (ERROR_ACCESS_DENIED) unless
//   FILE_FLAG_BACKUP_SEMANTICS is given.
// - The read-only attribute is "no write permission bits". A read-only file
//   cannot be opened for writing, replaced or deleted (ERROR_ACCESS_DENIED),
//   whoever runs the program; it can be renamed. SetFileAttributes sets and
//   clears it; on folders it is ignored, as on the platform.
// - Attributes: folders have FILE_ATTRIBUTE_DIRECTORY, regular files
//   FILE_ATTRIBUTE_ARCHIVE, other kinds (sockets, devices, pipes)
//   FILE_ATTRIBUTE_SYSTEM; names starting with "." are FILE_ATTRIBUTE_HIDDEN.
// - FindFirstFile takes "folder/pattern" with the wildcards * and ?, matched
//   without regard to case; "*.*" matches every name, with or without a dot.
//   "." and ".." are never returned. Entries come in the folder's own order.
// - MoveFile fails with ERROR_ALREADY_EXISTS when the target exists; a file
//   moves across file systems by copy and delete.
// - Sharing modes are accepted but not enforced: Linux has no mandatory
//   locks, and the system never relies on a sharing violation.
#pragma once

#include <string>
#include <string_view>

#include "kernel/WinTypes.h"

struct _SECURITY_ATTRIBUTES;
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Only synchronous I/O exists; an OVERLAPPED pointer is accepted and ignored.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

typedef struct _WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;  // object store id of the platform; always 0 here
    WCHAR cFileName[MAX_PATH];
} WIN32_FIND_DATA, *LPWIN32_FIND_DATA, WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// What GetFileInformationByHandle reports. Volume serial and file index
// together identify a file or folder: they are its device and inode numbers
// (the device number folded to 32 bits), so two paths that reach one folder
// through a symbolic link report the same identity.
typedef struct _BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    DWORD dwOID;  // object store id of the platform; always 0 here
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// ---- open files -----------------------------------------------------------------

VELL_API HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                           DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// Reads up to nNumberOfBytesToRead; TRUE with 0 bytes read at the end of the file.
VELL_API BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                       LPOVERLAPPED lpOverlapped);
// Writes everything or fails (a full disk gives ERROR_DISK_FULL and the count written).
VELL_API BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                        LPOVERLAPPED lpOverlapped);
// Without lpDistanceToMoveHigh the distance is a signed 32-bit value and the
// new position must fit in 32 bits. Returns the low part of the new position
// (the high part goes to *lpDistanceToMoveHigh), or INVALID_SET_FILE_POINTER
// with the last error set; on success the last error is NO_ERROR, so that a
// position whose low part is 0xFFFFFFFF can be told from a failure.
VELL_API DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
VELL_API BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                               DWORD dwMoveMethod);
// Low part of the size (high part to *lpFileSizeHigh); INVALID_FILE_SIZE on failure.
VELL_API DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
VELL_API BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
// Cuts or extends the file at the current position.
VELL_API BOOL SetEndOfFile(HANDLE hFile);
VELL_API BOOL FlushFileBuffers(HANDLE hFile);
// The creation time is the file's birth time where the file system keeps one,
// else its last write time.
VELL_API BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                          LPFILETIME lpLastWriteTime);
// Attributes, times, size, link count and identity of an open file or of a
// folder opened with FILE_FLAG_BACKUP_SEMANTICS.
VELL_API BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
// The path of an open file, or of a folder opened with
// FILE_FLAG_BACKUP_SEMANTICS, with every link on the way resolved: where it
// really lies. Only the flags 0 (a normalised path) are known. Returns its
// length without the terminating zero; when cchFilePath is too small, the
// size it needs with the zero; 0 on failure.
VELL_API DWORD GetFinalPathNameByHandle(HANDLE hFile, LPTSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags);
// Sets the access and write times; a creation time cannot be set and is ignored.
VELL_API BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                          const FILETIME* lpLastWriteTime);

// ---- names ------------------------------------------------------------------------

VELL_API DWORD GetFileAttributes(LPCTSTR lpFileName);
VELL_API BOOL GetFileAttributesEx(LPCTSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
// Only FILE_ATTRIBUTE_READONLY has an effect (on files).
VELL_API BOOL SetFileAttributes(LPCTSTR lpFileName, DWORD dwFileAttributes);
VELL_API HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
VELL_API BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
VELL_API BOOL FindClose(HANDLE hFindFile);
VELL_API BOOL CreateDirectory(LPCTSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
VELL_API BOOL RemoveDirectory(LPCTSTR lpPathName);
VELL_API BOOL DeleteFile(LPCTSTR lpFileName);
// Copies content, permissions and last write time. The copy is written to a
// temporary file beside the target and renamed over it, so a failed copy (a
// full disk, say) leaves an existing target as it was and no partial file
// behind; a target that is a symbolic link keeps the link. Copying a file
// onto itself fails.
VELL_API BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists);
VELL_API BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName);
// Bytes free for this user, total bytes and bytes free of the file system
// holding lpDirectoryName (null: the current folder). Any output may be null.
VELL_API BOOL GetDiskFreeSpaceEx(LPCTSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                 PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);

// The absolute form of lpFileName: a relative path is taken from the
// process's current folder; "." and ".." parts and repeated "/" are resolved
// by name, as the platform does (links are not followed, the file need not
// exist). Returns the characters written without the NUL, or, when
// nBufferLength is too small, the size needed with the NUL; 0 on failure
// (a null or empty name, no current folder). *lpFilePart (when given)
// points at the last part in lpBuffer, null when the path ends at "/".
VELL_API DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart);

// The names the system's code also uses.
inline HANDLE CreateFileW(LPCWSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g) {
    return CreateFile(a, b, c, d, e, f, g);
}
inline HANDLE FindFirstFileW(LPCWSTR a, LPWIN32_FIND_DATAW b) { return FindFirstFile(a, b); }
inline BOOL FindNextFileW(HANDLE a, LPWIN32_FIND_DATAW b) { return FindNextFile(a, b); }
inline BOOL DeleteFileW(LPCWSTR a) { return DeleteFile(a); }
inline DWORD GetFileAttributesW(LPCWSTR a) { return GetFileAttributes(a); }

namespace vell {

// Does name match a FindFirstFile pattern (* and ?, case-insensitive, "*.*"
// and any pattern ending in ".*" also matching names without that dot)?
VELL_API bool MatchWildcard(std::u16string_view pattern, std::u16string_view name);

// The POSIX descriptor behind a file handle (-1 for other handles); the
// handle keeps owning it.
VELL_API int FileDescriptor(HANDLE hFile);
// Wraps an open descriptor (a pipe end, say) in a file handle that owns it.
VELL_API HANDLE HandleFromDescriptor(int fd);
// Sets the last error from an errno value (file operations' mapping).
VELL_API void SetLastErrorFromErrno(int err);

}  // namespace vell
