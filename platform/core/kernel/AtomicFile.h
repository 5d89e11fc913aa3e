// AtomicFile.h: crash-safe replacing and appending of the system's data files.
//
// Every writer of a data file (playlists, favorites, settings backups, the
// data lists) replaces the file through AtomicWriteFile: after a crash or a
// power cut the file holds either its old or its new content, never a mix or
// a cut-off tail. Logs and other growing files append through AppendToFile.
#pragma once

#include <cstddef>

#include "kernel/WinTypes.h"

namespace vell {

// Replaces the file at path with size bytes of data. The bytes go to a hidden
// temporary file in the same folder (".<name>.<pid>.<tag>.tmp"), which is
// flushed to the disk and then renamed over path; the folder is flushed as
// well. Temporaries that killed writers left in the folder are removed first
// (kernel/TempBeside.h). An
// existing file keeps its permissions; a path that is a symbolic link keeps
// the link and replaces the file it points at. Fails (with the last error
// set, the old file untouched, no temporary file left) when the folder is
// missing (ERROR_PATH_NOT_FOUND), the target is read-only or a folder
// (ERROR_ACCESS_DENIED), or the disk is full (ERROR_DISK_FULL).
VELL_API BOOL AtomicWriteFile(LPCTSTR path, const void* data, size_t size);

// Appends size bytes to the file at path, creating it when missing. Every
// call is one write at the end of the file (O_APPEND) under a lock on the
// file, so writers in several processes never overwrite each other. When the
// file is empty before this write, the prefixSize bytes of prefixIfEmpty (a
// byte-order mark, say) go first. An append that fails (a full disk) cuts the
// file back to its old length: no partial tail follows the old text.
VELL_API BOOL AppendToFile(LPCTSTR path, const void* data, size_t size, const void* prefixIfEmpty = nullptr,
                           size_t prefixSize = 0);

}  // namespace vell
