// FuzzInputFile.h: the temporary file that a fuzz target writes each input
// to, for the readers that take a path rather than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "kernel/Utf.h"

namespace fuzz {

// A file of the temporary folder named <prefix><random number><extension>,
// removed when the program ends. Define one at namespace scope.
class InputFile {
public:
    InputFile(const char* prefix, const char* extension) {
        std::random_device rd;
        m_path = (std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + extension)).string();
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Writes the input over the file; returns its path as the readers take it.
    std::u16string Write(const uint8_t* data, size_t size) const {
        {
            std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        return vell::FromUtf8(m_path);
    }

private:
    std::string m_path;
};

}  // namespace fuzz
