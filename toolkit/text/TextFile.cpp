// TextFile.cpp: whole-file text reading and writing.
#include "text/TextFile.h"

#include <string>

#include "kernel/AtomicFile.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "text/TextUrl.h"
#include "kernel/WideString.h"

namespace {

// Reads everything up to the end of the file, however the reads are cut;
// false (with the last error set) on a failed read or a file over the cap.
bool ReadAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        static_cast<ULONGLONG>(size.QuadPart) <= MAX_TEXT_FILE_BYTES)
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) return false;
        if (got == 0) return true;
        // The file may be growing while we read: the cap holds for what we read.
        if (bytes.size() + got > MAX_TEXT_FILE_BYTES) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        bytes.append(chunk, got);
    }
}

bool BeginsWith(LPCTSTR text, const char16_t* prefix) {
    return text && wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

}  // namespace

BOOL ReadTextFile(LPCTSTR path, CString& out, UINT codePage) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    std::string bytes;
    bool ok = ReadAll(file, bytes);
    DWORD err = GetLastError();
    CloseHandle(file);
    if (!ok) {
        SetLastError(err);
        return FALSE;
    }
    out = CString(vell::DecodeTextBytes(bytes, codePage));
    return TRUE;
}

BOOL ReadText(LPCTSTR pathOrUrl, CString& out, UINT codePage) {
    if (BeginsWith(pathOrUrl, u"http:") || BeginsWith(pathOrUrl, u"https:") || BeginsWith(pathOrUrl, u"ftp:"))
        return ReadTextURL(pathOrUrl, out, codePage);
    return ReadTextFile(pathOrUrl, out, codePage);
}

BOOL WriteTextFile(LPCTSTR path, const CString& text, BOOL append, UINT codePage) {
    std::string bytes, mark;
    if (!vell::EncodeTextBytes(text.Str(), codePage, bytes, mark)) return FALSE;
    if (append) return vell::AppendToFile(path, bytes.data(), bytes.size(), mark.data(), mark.size());
    mark += bytes;
    return vell::AtomicWriteFile(path, mark.data(), mark.size());
}
