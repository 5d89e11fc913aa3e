// FuzzSandbox.h: a private folder for the targets whose readers use the
// per-user state (the registry) or the program folder. VELL_HOME and
// VELL_PROGRAM_DIR point into it, so a pass never reads or writes the user's
// own settings and files; sound and display are the silent, headless ones. Define one at namespace scope (it sets the
// variables before the first input); the folder goes when the program ends.
// It lies in memory (/dev/shm) where there is such a folder: the readers'
// writers flush every file they replace, which on a disk costs milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "kernel/Utf.h"

namespace fuzz {

class Sandbox {
public:
    // libraries: names of the program folder's libraries (e.g. "vellzip.so")
    // that the readers load by name, linked from the build's program folder.
    explicit Sandbox(std::initializer_list<const char*> libraries = {}) {
        std::error_code ec;
        const std::filesystem::path parent =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "vell_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
        std::filesystem::create_directory(Home());
        std::filesystem::permissions(Home(), std::filesystem::perms::owner_all);
        std::filesystem::create_directory(ProgramDir());
        for (const char* lib : libraries)
            std::filesystem::create_symlink(std::filesystem::path(VELL_BIN_DIR) / lib, ProgramDir() / lib);
        setenv("VELL_HOME", Home().c_str(), 1);
        setenv("VELL_PROGRAM_DIR", ProgramDir().c_str(), 1);
        // As in the tests: no sound and no window unless asked for.
        setenv("VELL_AUDIO", "null:fast", 0);
        setenv("VELL_DISPLAY", "headless", 0);
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    std::filesystem::path Root() const { return m_root; }
    std::filesystem::path Home() const { return m_root / "home"; }
    std::filesystem::path ProgramDir() const { return m_root / "program"; }

    // Writes the bytes over the file (folders made as needed); its path as the readers take it.
    static std::u16string Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        return vell::FromUtf8(path.string());
    }

private:
    std::filesystem::path m_root;
};

}  // namespace fuzz
