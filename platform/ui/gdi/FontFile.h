// FontFile.h: one font file opened for the whole process and shared by every
// face made from it. Internal to platform/ui.
//
// A family at several sizes is several faces over one file: the file is
// opened and mapped once, read-only, and its pages are resident once however
// many sizes are realized. It stays mapped while any face holds it; the
// next face after the last one is released opens it again.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vell {

class FontFile {
public:
    // The open file at a path, opened when nothing holds it; null when it
    // cannot be read or is empty. Safe from any thread.
    static std::shared_ptr<FontFile> Open(const std::string& path);
    // Whether something holds the file at a path open now.
    static bool IsOpen(const std::string& path);

    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The file's bytes, valid for the object's life.
    const unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    FontFile() = default;

    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace vell
