// FullPathName.cpp: GetFullPathName, relative paths taken from the process's current folder.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "kernel/Files.h"
#include "kernel/Utf.h"

// Builds an absolute path by text alone: a path without a leading slash gets the current folder in
// front, then its parts are collected and joined again. Links are not resolved, and the named
// entry need not exist.
DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart) {
    if (lpFilePart) *lpFilePart = nullptr;
    if (!lpFileName || !lpFileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string path = lpFileName;
    if (path[0] != u'/') {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd) {
            vell::SetLastErrorFromErrno(errno);
            return 0;
        }
        path = vell::FromHostName(cwd) + u"/" + path;
        free(cwd);
    }
    // The parts by name: "." goes, ".." takes the part before it (never above the root).
    std::vector<std::u16string> parts;
    // The bound includes size() so that an empty rest ends the loop normally; "/a/" yields "", "a"
    // and "", and the empty parts are dropped.
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find(u'/', at);
        if (end == std::u16string::npos) end = path.size();
        std::u16string part = path.substr(at, end - at);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        at = end + 1;
    }
    std::u16string full;
    for (const std::u16string& part : parts) full += u"/" + part;
    if (full.empty()) full = u"/";
    // The result tells both cases apart: "/a/b" returns 4 when copied, but 5, terminator included,
    // when the buffer holds only 4.
    if (!lpBuffer || nBufferLength <= full.size()) return DWORD(full.size() + 1);
    full.copy(lpBuffer, full.size());
    lpBuffer[full.size()] = 0;
    if (lpFilePart && !parts.empty()) *lpFilePart = lpBuffer + full.size() - parts.back().size();
    return DWORD(full.size());
}
