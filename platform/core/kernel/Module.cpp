// Module.cpp: LoadLibrary and friends over dlopen, and the program folder.
#include "kernel/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"

namespace vell {
namespace {

// Handles we gave out. refs counts LoadLibrary calls not yet freed; an entry
// with refs 0 was only named by ModuleFromAddress (a plug-in asking for itself
// while it loads) and stays valid until its library is freed.
struct ModuleEntry {
    std::string path;
    int refs = 0;
};

struct ModuleTable {
    std::mutex lock;
    std::unordered_map<void*, ModuleEntry> modules;
};

ModuleTable& Modules() {
    static ModuleTable* t = new ModuleTable;  // never destroyed: plug-ins may unload at exit
    return *t;
}

void* ExeHandle() {
    static void* h = dlopen(nullptr, RTLD_NOW);
    return h;
}

// Process ids are at most 2^22 on Linux; loader handles are heap addresses far above.
constexpr uintptr_t kMaxPid = 4194304;

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The system library by its bare name: callers look up the layer's own
// exports in it (UnregisterFunc1), which the program's handle finds.
bool IsSystemLibraryName(LPCWSTR name) {
    std::string s = ToUtf8(name);
    return strcasecmp(s.c_str(), "coredll.dll") == 0 || strcasecmp(s.c_str(), "coredll") == 0;
}

// "x.dll" -> <program folder>/x.so; see LoadLibrary in the header.
std::string ResolveLibraryPath(LPCWSTR name) {
    std::string path = ToUtf8(name);
    if (path.empty()) return path;
    std::string base = BaseName(path);
    if (EndsWithNoCase(base, ".dll") && base.size() > 4)
        path.replace(path.size() - 4, 4, ".so");
    else if (base.find('.') == std::string::npos)
        path += ".so";
    if (path[0] != '/') path = ProgramDirUtf8() + "/" + path;
    return MapPathForRead(path);
}

std::string ReadLink(const std::string& link) {
    char buf[PATH_MAX];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string s(buf, size_t(n));
    // A program rebuilt while it runs still names its old file.
    static const char kDeleted[] = " (deleted)";
    if (s.size() > sizeof kDeleted - 1 && s.compare(s.size() - (sizeof kDeleted - 1), std::string::npos, kDeleted) == 0)
        s.resize(s.size() - (sizeof kDeleted - 1));
    return s;
}

// The program's path as the system sees it: <program folder>/<executable's file name>.
std::string ProgramPathUtf8() { return ProgramDirUtf8() + "/" + BaseName(ExecutablePathUtf8()); }

DWORD CopyOut(const std::u16string& s, LPWSTR buf, DWORD nSize) {
    if (!buf || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (s.size() >= nSize) {
        memcpy(buf, s.data(), (nSize - 1) * sizeof(char16_t));
        buf[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(buf, s.data(), s.size() * sizeof(char16_t));
    buf[s.size()] = 0;
    return DWORD(s.size());
}

// The program folder of another process of the user as it names it itself
// (the VELL_PROGRAM_DIR it was started with, else its executable's folder),
// and that executable's file name; false when the process is gone.
bool PeerProgram(pid_t pid, std::string* dir, std::string* name) {
    std::string proc = "/proc/" + std::to_string(pid);
    std::string exe = ReadLink(proc + "/exe");
    if (exe.empty()) return false;
    *name = BaseName(exe);
    *dir = exe.substr(0, exe.rfind('/'));
    std::ifstream env(proc + "/environ", std::ios::binary);
    std::string entry;
    const std::string key = "VELL_PROGRAM_DIR=";
    while (std::getline(env, entry, '\0')) {
        if (entry.compare(0, key.size(), key) != 0 || entry.size() == key.size()) continue;
        *dir = entry.substr(key.size());
        while (dir->size() > 1 && dir->back() == '/') dir->pop_back();
        break;
    }
    return true;
}

std::string JoinName(const std::string& dir, const std::string& name) {
    return dir + (dir == "/" ? "" : "/") + name;
}

// The program path as another process of the user sees it itself.
std::string PeerProgramPath(pid_t pid) {
    std::string dir, name;
    return PeerProgram(pid, &dir, &name) ? JoinName(dir, name) : std::string();
}

// dir as one spelling: made absolute against the folder "current" (a
// relative VELL_PROGRAM_DIR is taken from the folder its program started
// in), links followed; as written when it cannot be resolved.
std::string ResolveFolder(const std::string& dir, const std::string& current) {
    const std::string full = !dir.empty() && dir[0] != '/' && !current.empty() ? current + "/" + dir : dir;
    char resolved[PATH_MAX];
    return realpath(full.c_str(), resolved) ? std::string(resolved) : full;
}

}  // namespace

std::string ExecutablePathUtf8() {
    static const std::string path = ReadLink("/proc/self/exe");
    return path;
}

std::string ProgramDirUtf8() {
    if (const char* v = getenv("VELL_PROGRAM_DIR"); v && *v) {
        std::string dir(v);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    std::string exe = ExecutablePathUtf8();
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::u16string ProgramDir() { return FromHostName(ProgramDirUtf8()); }

std::u16string ResolvedProgramPath(DWORD pid) {
    std::string dir, name, current;
    if (pid == 0 || pid_t(pid) == getpid()) {
        dir = ProgramDirUtf8();
        name = BaseName(ExecutablePathUtf8());
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) current = cwd;
    } else {
        if (pid > kMaxPid || !PeerProgram(pid_t(pid), &dir, &name)) return std::u16string();
        current = ReadLink("/proc/" + std::to_string(pid) + "/cwd");
    }
    return FromUtf8(JoinName(ResolveFolder(dir, current), name));
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info;
    struct link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return nullptr;
    if (map == ExeHandle()) return reinterpret_cast<HMODULE>(map);
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    auto& entry = t.modules[map];
    if (entry.path.empty()) entry.path = map->l_name && *map->l_name ? map->l_name : info.dli_fname;
    return reinterpret_cast<HMODULE>(map);
}

}  // namespace vell

using namespace vell;

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (IsSystemLibraryName(lpLibFileName)) return reinterpret_cast<HMODULE>(ExeHandle());
    std::string path = ResolveLibraryPath(lpLibFileName);
    // Not under our lock: the library's start-up code may call ModuleFromAddress.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            const char* err = dlerror();
            fprintf(stderr, "vell: cannot load %s: %s\n", path.c_str(), err ? err : "unknown error");
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    ModuleEntry& entry = t.modules[h];
    entry.path = path;
    ++entry.refs;
    return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibrary(LPCTSTR lpLibFileName) { return LoadLibraryW(lpLibFileName); }

BOOL FreeLibrary(HMODULE hLibModule) {
    void* h = hLibModule;
    if (h && h == ExeHandle()) return TRUE;  // the system library's handle holds no reference
    {
        ModuleTable& t = Modules();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.modules.find(h);
        if (it == t.modules.end() || it->second.refs == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second.refs == 0) t.modules.erase(it);
    }
    // Outside the lock: the library's clean-up code may call into the layer.
    dlclose(h);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    void* h = hModule;
    bool isExe = h == ExeHandle();
    if (!isExe) {
        ModuleTable& t = Modules();
        std::lock_guard<std::mutex> g(t.lock);
        if (!h || t.modules.find(h) == t.modules.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    if (!lpProcName || !*lpProcName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(h, lpProcName);
    if (sym && !isExe) {
        // dlsym also searches the module's dependencies; an export must be the module's own.
        Dl_info info;
        struct link_map* owner = nullptr;
        if (!dladdr1(sym, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != h) sym = nullptr;
    }
    if (!sym) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(reinterpret_cast<uintptr_t>(sym));  // via an integer: dlsym gives an object pointer
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    if (!lpProcName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string name = ToUtf8(lpProcName);
    return GetProcAddress(hModule, name.c_str());
}

FARPROC GetProcAddress(HMODULE hModule, LPCWSTR lpProcName) { return GetProcAddressW(hModule, lpProcName); }

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    if (!lpModuleName || IsSystemLibraryName(lpModuleName)) return reinterpret_cast<HMODULE>(ExeHandle());
    std::string path = ResolveLibraryPath(lpModuleName);
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    for (auto& [h, entry] : t.modules)
        if (entry.refs > 0 && entry.path == path) return reinterpret_cast<HMODULE>(h);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandle(LPCTSTR lpModuleName) { return GetModuleHandleW(lpModuleName); }

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    void* h = hModule;
    uintptr_t value = reinterpret_cast<uintptr_t>(h);
    std::string path;
    if (!h || h == ExeHandle() || value == uintptr_t(getpid())) {
        path = ProgramPathUtf8();
    } else if (value <= kMaxPid) {
        path = PeerProgramPath(pid_t(value));
    } else {
        ModuleTable& t = Modules();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.modules.find(h);
        if (it != t.modules.end()) path = it->second.path;
    }
    if (path.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CopyOut(FromHostName(path), lpFilename, nSize);
}

DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize) {
    return GetModuleFileNameW(hModule, lpFilename, nSize);
}
