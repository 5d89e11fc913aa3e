// VellHome.cpp: the per-user folders, created private or checked before use.
#include "kernel/VellHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/Notice.h"

namespace vell {

int CreateMissingFolders(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return 0;
    if (errno != ENOENT) return errno;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (int err = CreateMissingFolders(path.substr(0, slash))) return err;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

namespace {

// The folder at path, created when missing; empty (reported) when it may not be used.
std::string UsableDir(std::string path, const char* what) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string why;
    struct stat st;
    // One look when the folder is there, as it is at every call but the first.
    const bool there = stat(path.c_str(), &st) == 0;
    if (int err = there ? 0 : CreateMissingFolders(path)) {
        why = std::string("it cannot be created (") + std::strerror(err) + ")";
    } else if ((!there && stat(path.c_str(), &st) != 0) || !S_ISDIR(st.st_mode)) {
        why = "it is not a folder";
    } else if (st.st_uid != geteuid()) {
        why = "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        why = "other users may write to it";
    } else {
        return path;
    }
    NoticeOnce(std::string("refusing the ") + what + " " + path + ": " + why +
               "; point VELL_HOME at a folder of your own");
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
}

const char* NonEmptyEnv(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

std::string NamedHomeDir() {
    // Read each time: tests point VELL_HOME at their own folders.
    std::string path;
    if (const char* v = NonEmptyEnv("VELL_HOME")) path = v;
    else if (const char* x = NonEmptyEnv("XDG_DATA_HOME")) path = std::string(x) + "/vell";
    else if (const char* home = NonEmptyEnv("HOME")) path = std::string(home) + "/.local/share/vell";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeDir() {
    std::string named = NamedHomeDir();
    if (named.empty()) {
        NoticeOnce("no per-user folder: none of VELL_HOME, XDG_DATA_HOME and HOME is set");
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    return UsableDir(named, "per-user folder");
}

std::string RuntimeDir() {
    std::string home = HomeDir();
    return home.empty() ? home : UsableDir(home + "/run", "run folder");
}

}  // namespace vell
