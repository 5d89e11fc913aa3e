// VellHome.cpp: the per-user folders.
#include "kernel/VellHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace vell {

static std::string EnsureDir(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    chmod(path.c_str(), 0700);
    return path;
}

std::string HomeDir() {
    // Read each time: tests point VELL_HOME at their own folders.
    if (const char* v = getenv("VELL_HOME"); v && *v) return EnsureDir(v);
    if (const char* x = getenv("XDG_DATA_HOME"); x && *x) return EnsureDir(std::string(x) + "/vell");
    const char* home = getenv("HOME");
    return EnsureDir(std::string(home && *home ? home : "/tmp") + "/.local/share/vell");
}

std::string RuntimeDir() { return EnsureDir(HomeDir() + "/run"); }

}  // namespace vell
