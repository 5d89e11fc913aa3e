// VellZip.h: the exports of vellzip.so, the library that reads skin packages
// and other zip archives. The player, the editor's plug-in and the toolkit
// load it by name and look every export up; the pointer types below are what
// they cast GetProcAddress's result to.
//
// Paths and entry names are UTF-16. Entry names match with "/" or "\" as the
// separator, exactly first, then without regard to case. An entry that is
// encrypted, fails its CRC, or holds more than VELLZIP_MAX_ENTRY_BYTES (as
// declared or as actually inflated) is not read.
#pragma once

#include "kernel/WinTypes.h"

// The largest entry the library hands out (64 MiB).
#define VELLZIP_MAX_ENTRY_BYTES (64u * 1024u * 1024u)

#define VELLZIP_EXPORT extern "C" __attribute__((visibility("default")))

// The entry's bytes in a malloc'd buffer followed by one zero byte (so a text
// entry is a terminated string); *size gets the number of data bytes. On entry
// *size is the most the caller takes (0: the library's own limit): an entry
// that declares more is not unpacked at all, and one that unpacks to more
// than it declares is given up at that point. Null for a missing archive or
// entry, or one that is not read (above); *size is then 0, or more than the
// caller takes when that is why. The caller frees the buffer with free (or
// grows it with realloc). The archive stays open after the call until another
// archive is asked for or the library is unloaded, so that the entries of one
// archive read one after the other cost one reading of its directory; a file
// that has changed or been replaced at that path since is opened anew.
VELLZIP_EXPORT void* UnzipToMemory(LPCWSTR archive, LPCWSTR entry, DWORD* size);
// Writes the entry to target through a temporary file beside it that is
// renamed over target at the end. FALSE when nothing was written.
VELLZIP_EXPORT BOOL UnzipToFile(LPCWSTR archive, LPCWSTR entry, LPCWSTR target);
// Extracts every regular entry of the archive below folder (created when
// missing), folders included. An archive holding a name with an empty, "." or
// ".." part, an absolute name, or a link, is refused as a whole before
// anything is written; nothing is written through a link below folder. FALSE
// when refused or when an entry could not be written.
VELLZIP_EXPORT BOOL UnzipToPath(LPCWSTR archive, LPCWSTR folder);

typedef void* (*PFN_UnzipToMemory)(LPCWSTR archive, LPCWSTR entry, DWORD* size);
typedef BOOL (*PFN_UnzipToFile)(LPCWSTR archive, LPCWSTR entry, LPCWSTR target);
typedef BOOL (*PFN_UnzipToPath)(LPCWSTR archive, LPCWSTR folder);
