// ProgramFolderView.cpp: mapping paths of the program folder onto the user's store.
#include "kernel/ProgramFolderView.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "kernel/Files.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"

namespace vell {
namespace {

// path made absolute (against the current folder) without ".", ".." and doubled "/".
std::string Normalize(const std::string& in) {
    std::string path = in;
    if (path.empty()) return path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return in;
        path = std::string(cwd) + "/" + path;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (auto part : parts) out.append("/").append(part);
    return out.empty() ? "/" : out;
}

// Is path (normalized) folder or inside it? rel gets the part below folder.
bool Within(const std::string& path, const std::string& folder, std::string* rel) {
    if (folder == "/") {
        if (rel) *rel = path.substr(1);
        return true;
    }
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() == folder.size()) {
        if (rel) rel->clear();
        return true;
    }
    if (path[folder.size()] != '/') return false;
    if (rel) *rel = path.substr(folder.size() + 1);
    return true;
}

// Where one path of the program folder lives in the two layers.
struct Mapping {
    std::string store;    // the user's store of the program folder
    std::string rel;      // the path below the program folder ("" for the folder itself)
    std::string shipped;  // the path in the program folder
    std::string user;     // the user's copy
};

// False when path is not mapped: outside the program folder, in the store,
// in a home inside the program folder, or no usable home. Leaves the last
// error as it was.
bool Map(const std::string& path, Mapping& m) {
    if (path.empty()) return false;
    const std::string prog = Normalize(ProgramDirUtf8());
    const std::string norm = Normalize(path);
    if (!Within(norm, prog, &m.rel)) return false;
    const DWORD saved = GetLastError();
    const std::string home = HomeDir();
    SetLastError(saved);
    if (home.empty()) return false;
    m.store = home + "/programs" + (prog == "/" ? "" : prog);
    // The store is never mapped again, nor a home kept inside the program
    // folder: both are the user's own.
    const std::string normHome = Normalize(home);
    if (Within(norm, Normalize(m.store), nullptr) || (Within(normHome, prog, nullptr) && Within(norm, normHome, nullptr)))
        return false;
    m.shipped = norm;
    m.user = m.rel.empty() ? m.store : m.store + "/" + m.rel;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string UserProgramStore() {
    Mapping m;
    if (!Map(ProgramDirUtf8(), m) || CreateMissingFolders(m.store) != 0) return std::string();
    return m.store;
}

std::string UserCopyPath(const std::string& path) {
    Mapping m;
    return Map(path, m) ? m.user : path;
}

std::u16string UserCopyPath(std::u16string_view path) {
    std::string name;
    if (!ToHostName(path, name)) return std::u16string(path);
    return FromHostName(UserCopyPath(name));
}

std::string MapPathForRead(const std::string& path) {
    Mapping m;
    return Map(path, m) && Exists(m.user) ? m.user : path;
}

std::u16string MapPathForRead(std::u16string_view path) {
    std::string name;
    if (!ToHostName(path, name)) return std::u16string(path);
    return FromHostName(MapPathForRead(name));
}

std::string MapPathForWrite(const std::string& path, bool copyShipped) {
    Mapping m;
    if (!Map(path, m)) return path;
    const DWORD saved = GetLastError();
    // The user's folder is made when the view has the folder: a write into a
    // folder that exists nowhere fails as it would without the store.
    const size_t slash = m.rel.rfind('/');
    const std::string userFolder = slash == std::string::npos ? m.store : m.store + "/" + m.rel.substr(0, slash);
    const std::string shippedFolder = m.rel.empty() ? m.shipped : m.shipped.substr(0, m.shipped.rfind('/'));
    if (!IsFolder(userFolder) && IsFolder(shippedFolder)) CreateMissingFolders(userFolder);
    if (copyShipped && !Exists(m.user) && IsRegular(m.shipped))
        CopyFile(FromHostName(m.shipped).c_str(), FromHostName(m.user).c_str(), TRUE);
    SetLastError(saved);
    return m.user;
}

std::vector<std::string> ViewFolders(const std::string& folder) {
    Mapping m;
    if (!Map(folder, m)) return {folder};
    return {m.user, folder};
}

bool IsShippedOnly(const std::string& path) {
    Mapping m;
    return Map(path, m) && !Exists(m.user) && Exists(m.shipped);
}

}  // namespace vell
