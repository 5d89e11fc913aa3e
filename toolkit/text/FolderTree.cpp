// FolderTree.cpp: CreateDirectories and DeleteTree over the platform's file API.
#include "text/FolderTree.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/Files.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"

namespace {

bool IsFolder(const std::u16string& path) {
    DWORD attr = GetFileAttributes(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Is the entry itself a symbolic link (whatever it points at)? A name that
// names no file on the host counts as one: nothing is entered through it.
bool IsLink(const std::u16string& path) {
    std::string name;
    if (!vell::ToHostName(path, name)) return true;
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(vell::MapPathForRead(name), ec));
}

std::u16string Join(std::u16string base, std::u16string_view name) {
    if (!base.empty() && base.back() != u'/') base += u'/';
    base += name;
    return base;
}

// Deeper trees are not data of the system; the limit keeps the recursion
// within any thread's stack.
const int kMaxDepth = 256;

// The tree below an already checked folder.
BOOL DeleteFolder(const std::u16string& folder, int depth) {
    std::vector<std::u16string> subfolders;
    WIN32_FIND_DATA fd;
    HANDLE find = FindFirstFile(Join(folder, u"*.*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string path = Join(folder, fd.cFileName);
            // The listing follows links, so a link to a folder looks like a folder.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(path))
                subfolders.push_back(path);
            else
                DeleteFile(path.c_str());  // removes a link itself, never its target
        } while (FindNextFile(find, &fd));
        FindClose(find);
    }
    for (const std::u16string& sub : subfolders)
        if (depth < kMaxDepth && !IsLink(sub)) DeleteFolder(sub, depth + 1);
    return RemoveDirectory(folder.c_str());
}

}  // namespace

BOOL CreateDirectories(LPCTSTR baseFolder, LPCTSTR relativePath, BOOL lastIsFile) {
    std::vector<std::u16string> parts;
    std::u16string part;
    for (const char16_t* p = relativePath ? relativePath : u""; ; ++p) {
        if (*p == u'\\' || *p == u'/' || *p == 0) {
            parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    if (lastIsFile) parts.pop_back();
    for (const std::u16string& name : parts) {
        if (name == u"..") {
            SetLastError(ERROR_BAD_PATHNAME);
            return FALSE;
        }
    }
    std::u16string path = baseFolder ? baseFolder : u"";
    for (const std::u16string& name : parts) {
        if (name.empty() || name == u".") continue;
        path = Join(path, name);
        if (!CreateDirectory(path.c_str(), nullptr)) {
            DWORD err = GetLastError();
            if (err != ERROR_ALREADY_EXISTS || !IsFolder(path)) {
                SetLastError(err);
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL DeleteTree(LPCTSTR folder) {
    // A path built from a setting may be empty, relative or reduce to the root;
    // ".." is resolved by the text, so "/x/link/.." cannot land elsewhere.
    std::string given;
    const bool named = folder && vell::ToHostName(folder, given);
    std::filesystem::path normal = std::filesystem::path(given).lexically_normal();
    std::u16string path = vell::FromHostName(normal.string());
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    if (!named || given.empty() || !normal.is_absolute() || path == u"/" || IsLink(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return DeleteFolder(path, 0);
}
