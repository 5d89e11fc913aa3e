// FontFile.cpp: mapping each font file once and handing the mapping to every face over it.
#include "gdi/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

namespace vell {

namespace {

// The files open now, by path. An entry whose file has been released stays
// as an empty weak pointer until the path is opened again.
std::mutex g_filesLock;

std::unordered_map<std::string, std::weak_ptr<FontFile>>& Files() {
    static auto* m = new std::unordered_map<std::string, std::weak_ptr<FontFile>>;
    return *m;
}

}  // namespace

std::shared_ptr<FontFile> FontFile::Open(const std::string& path) {
    std::lock_guard<std::mutex> g(g_filesLock);
    std::weak_ptr<FontFile>& slot = Files()[path];
    if (std::shared_ptr<FontFile> open = slot.lock()) return open;

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* p = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return nullptr;

    std::shared_ptr<FontFile> file(new FontFile);
    file->data_ = static_cast<const unsigned char*>(p);
    file->size_ = size_t(st.st_size);
    slot = file;
    return file;
}

bool FontFile::IsOpen(const std::string& path) {
    std::lock_guard<std::mutex> g(g_filesLock);
    auto it = Files().find(path);
    return it != Files().end() && !it->second.expired();
}

FontFile::~FontFile() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace vell
