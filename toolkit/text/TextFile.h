// TextFile.h: reading and writing whole text files (playlists, favorites,
// language files, locale.ini, skin descriptions, the data lists, logs).
//
// The encodings and code-page values are those of TextEncoding.h.
#pragma once

#include "kernel/CString.h"
#include "text/TextEncoding.h"
#include "kernel/WinTypes.h"

// Reads the whole file at path and decodes it (vell::DecodeTextBytes) into
// out. FALSE, with out unchanged and the last error set, when the file cannot
// be opened or read, or is larger than MAX_TEXT_FILE_BYTES
// (ERROR_NOT_ENOUGH_MEMORY). A file that decodes to nothing gives TRUE and an
// empty text.
BOOL ReadTextFile(LPCTSTR path, CString& out, UINT codePage);

// ReadTextURL (TextUrl.h) when the text begins with "http:", "https:" or
// "ftp:" (compared with case), else ReadTextFile.
BOOL ReadText(LPCTSTR pathOrUrl, CString& out, UINT codePage);

// Writes text to the file at path in the given code page (see
// vell::EncodeTextBytes; no terminator is written). The system's own files
// are written in 65001, which keeps a file name's bytes, so that a path
// stored there names its file when ReadTextFile reads it back.
// - Not appending: the file is replaced as a whole, through a temporary file
//   in the same folder that is flushed and renamed over it, so a failure
//   leaves the old file as it was. 65001, CP_UTF8_STRICT and CP_UTF16LE_RAW
//   write their byte-order mark first.
// - Appending: one write at the end of the file (created when missing); the
//   byte-order mark goes first only when the file is empty.
// FALSE, with the last error set, when the code page cannot encode or the
// file cannot be written.
BOOL WriteTextFile(LPCTSTR path, const CString& text, BOOL append, UINT codePage);
