// FindFile.cpp: FindFirstFile/FindNextFile over readdir, with the platform's wildcards.
#include "kernel/FilesInternal.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// Names compare with the runtime's case tables, as CompareNoCase does.
char16_t FoldCase(char16_t c) { return ::towlower(c); }

// * matches any run, ? one character (a surrogate pair counts as one).
bool Match(std::u16string_view pat, std::u16string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == u'?') {
            ++p;
            n += (vell::IsHighSurrogate(name[n]) && n + 1 < name.size() && vell::IsLowSurrogate(name[n + 1])) ? 2 : 1;
        } else if (p < pat.size() && pat[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pat.size() && FoldCase(pat[p]) == FoldCase(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == u'*') ++p;
    return p == pat.size();
}

struct FindObject : vell::KernelObject {
    FindObject() : KernelObject(vell::ObjectKind::Find) {}
    ~FindObject() override {
        for (DIR* d : dirs) closedir(d);
    }
    std::mutex lock;  // readdir of one stream must not run in two threads at once
    // The folders listed one after the other: in the program folder the
    // user's copy of the folder, then the shipped one (kernel/ProgramFolderView.h).
    std::vector<DIR*> dirs;
    size_t current = 0;
    std::set<std::string> listed;  // names of the earlier folders, listed once
    std::u16string pattern;
};

// The next entry of the folder that matches; false at the end.
bool NextMatch(FindObject& f, WIN32_FIND_DATA* out) {
    std::lock_guard<std::mutex> g(f.lock);
    for (;;) {
        if (f.current >= f.dirs.size()) return false;
        DIR* dir = f.dirs[f.current];
        errno = 0;
        struct dirent* e = readdir(dir);
        if (!e) {
            ++f.current;
            continue;
        }
        const char* n = e->d_name;
        if (!strcmp(n, ".") || !strcmp(n, "..")) continue;
        if (f.dirs.size() > 1) {
            if (f.current > 0 && f.listed.count(n)) continue;
            if (f.current + 1 < f.dirs.size()) f.listed.insert(n);
        }
        std::u16string name = vell::FromHostName(n);
        if (name.size() >= MAX_PATH) continue;
        if (!vell::MatchWildcard(f.pattern, name)) continue;
        vell::files::EntryInfo info;
        // A link whose target is gone is still listed, as the link itself.
        if (vell::files::StatEntry(dirfd(dir), n, 0, n, info) != 0 &&
            vell::files::StatEntry(dirfd(dir), n, AT_SYMLINK_NOFOLLOW, n, info) != 0)
            continue;  // removed meanwhile
        memset(out, 0, sizeof(*out));
        vell::files::FillFileData(info, out);
        memcpy(out->cFileName, name.data(), name.size() * sizeof(char16_t));
        return true;
    }
}

}  // namespace

namespace vell {

bool MatchWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (Match(pattern, name)) return true;
    // "x.*" also stands for "x" without any extension; "*.*" thus matches every name.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return Match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

}  // namespace vell

HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
    std::string path;
    if (!vell::files::PathArg(lpFileName, path)) return INVALID_HANDLE_VALUE;
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder = vell::files::FolderOf(path);
    std::string pattern = path.substr(path.rfind('/') + 1);  // npos + 1: the whole path
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FindObject>();
    f->pattern = vell::FromHostName(pattern);
    int err = ENOENT;
    for (const std::string& d : vell::ViewFolders(folder)) {
        if (DIR* dir = opendir(d.c_str())) f->dirs.push_back(dir);
        else if (errno != ENOENT || err == ENOENT) err = errno;
    }
    if (f->dirs.empty()) {
        SetLastError(err == ENOENT || err == ENOTDIR ? DWORD(ERROR_PATH_NOT_FOUND) : vell::files::ErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    if (!NextMatch(*f, lpFindFileData)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return vell::AddHandle(f);
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
    auto f = vell::LookupHandleAs<FindObject>(hFindFile, vell::ObjectKind::Find);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!NextMatch(*f, lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    if (!vell::LookupHandleAs<FindObject>(hFindFile, vell::ObjectKind::Find) || !vell::RemoveHandle(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
