// VellZip.cpp: the exports of vellzip.so over libzip.
#include "vellzip/VellZip.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "kernel/AtomicFile.h"
#include "kernel/CString.h"
#include "kernel/FileVersion.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

namespace {

// The archive at a host path, read-only, or null.
zip_t* OpenArchive(const std::string& hostPath) {
    int error = 0;
    return zip_open(hostPath.c_str(), ZIP_RDONLY, &error);
}

// The host path an archive argument names (the user's copy in the program
// folder first), or false.
bool ArchivePath(LPCWSTR path, std::string& hostPath) {
    std::string name;
    if (!path || !*path || !vell::ToHostName(path, name)) return false;
    hostPath = vell::MapPathForRead(name);
    return true;
}

// An archive opened for one call (UnzipToPath), discarded when it goes out of scope.
class Archive {
public:
    explicit Archive(LPCWSTR path) {
        std::string host;
        if (ArchivePath(path, host)) zip_ = OpenArchive(host);
    }
    ~Archive() {
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

// Entry names use "/"; callers may write "\".
std::string EntryName(LPCWSTR entry) {
    std::string name = vell::ToUtf8(entry);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// An entry name as it compares without regard to case.
std::u16string Folded(const std::string& name) {
    CString folded(vell::FromUtf8(name));
    folded.MakeLower();
    return std::u16string(folded.Str());
}

// The archive that UnzipToMemory read last, held open between calls: a skin
// reads each of its pictures by a call of its own, and opening the archive
// for each would read its whole central directory (and convert the time of
// every entry) again, for every picture. It is opened anew when the file at
// its path is another version (another file, size or time), and closed when
// another archive is asked for or the library is unloaded. One caller at a
// time uses it (the lock), as libzip's archives are not shared by threads.
class HeldArchive {
public:
    HeldArchive() = default;
    ~HeldArchive() { Close(); }
    HeldArchive(const HeldArchive&) = delete;
    HeldArchive& operator=(const HeldArchive&) = delete;

    std::mutex lock;

    // The archive at path, opened unless it is the one held; null when
    // there is no such file or it is no archive. Under the lock.
    zip_t* Open(LPCWSTR path) {
        std::string host;
        vell::FileVersion version;
        if (!ArchivePath(path, host) || !vell::GetFileVersion(host, version)) return nullptr;
        if (zip_ && host == path_ && version == version_) return zip_;
        Close();
        zip_ = OpenArchive(host);
        if (zip_) {
            path_ = host;
            version_ = version;
        }
        return zip_;
    }

    // The index of the entry in the held archive: the exact name first, then
    // the first entry whose name differs only in case. -1 when there is none.
    zip_int64_t Find(LPCWSTR entry) {
        if (!zip_ || !entry || !*entry) return -1;
        const std::string name = EntryName(entry);
        const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
        if (index >= 0) return index;
        // The names without case, made at the first need: a skin that names
        // its pictures in another case than its package costs one pass.
        if (!foldedMade_) {
            const zip_int64_t count = zip_get_num_entries(zip_, 0);
            for (zip_int64_t i = 0; i < count; ++i)
                if (const char* other = zip_get_name(zip_, zip_uint64_t(i), 0)) folded_.emplace(Folded(other), i);
            foldedMade_ = true;
        }
        const auto found = folded_.find(Folded(name));
        return found == folded_.end() ? -1 : found->second;
    }

private:
    void Close() {
        if (zip_) zip_discard(zip_);
        zip_ = nullptr;
        path_.clear();
        version_ = {};
        folded_.clear();
        foldedMade_ = false;
    }

    zip_t* zip_ = nullptr;
    std::string path_;
    vell::FileVersion version_;
    std::unordered_map<std::u16string, zip_int64_t> folded_;  // folded name -> first entry of it
    bool foldedMade_ = false;
};

HeldArchive& Held() {
    static HeldArchive held;  // closed when the library is unloaded
    return held;
}

// An entry that is read at all: not encrypted, and declaring no more than
// cap bytes (tooLarge tells when that is what it fails).
bool Readable(zip_t* zip, zip_uint64_t index, zip_stat_t& st, zip_uint64_t cap = VELLZIP_MAX_ENTRY_BYTES,
              bool* tooLarge = nullptr) {
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0) return false;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return false;
    if (!(st.valid & ZIP_STAT_SIZE)) return false;
    if (tooLarge) *tooLarge = st.size > cap;
    return st.size <= cap;
}

// The entry's bytes and one zero byte in a malloc'd buffer; null when the
// entry is not readable, is shorter or longer than it declares, or fails its
// CRC (libzip reports that when the read reaches the end). Nothing is
// unpacked beyond the size the entry declares, which is at most cap.
char* ReadEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t& size, zip_uint64_t cap = VELLZIP_MAX_ENTRY_BYTES,
                bool* tooLarge = nullptr) {
    zip_stat_t st;
    if (!Readable(zip, index, st, cap, tooLarge)) return nullptr;
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) return nullptr;
    char* data = static_cast<char*>(std::malloc(size_t(st.size) + 1));
    bool ok = data != nullptr;
    zip_uint64_t done = 0;
    while (ok && done < st.size) {
        zip_int64_t n = zip_fread(file, data + done, st.size - done);
        if (n <= 0) ok = false;
        else done += zip_uint64_t(n);
    }
    if (ok) {
        // Read past the declared end: more data is a lie about the size, and
        // the end is where the CRC is checked.
        char extra;
        ok = zip_fread(file, &extra, 1) == 0;
    }
    zip_fclose(file);
    if (!ok) {
        std::free(data);
        return nullptr;
    }
    data[st.size] = 0;
    size = st.size;
    return data;
}

// Unix file types in the high half of an entry's external attributes.
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixLink = 0120000;

bool IsLink(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixLink;
}

// The parts of an entry name when every one is a plain name (a folder entry
// ends in "/"); empty for an absolute name or one with an empty, "." or ".."
// part.
std::vector<std::string> SafeParts(const std::string& name, bool& folder) {
    std::vector<std::string> parts;
    folder = !name.empty() && name.back() == '/';
    const std::string body = folder ? name.substr(0, name.size() - 1) : name;
    if (body.empty()) return {};
    size_t start = 0;
    while (true) {
        const size_t end = body.find('/', start);
        std::string part = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return {};
        parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Makes the folders of parts[0 .. count) below base; refuses to pass through a link.
bool MakeFolders(fs::path path, const std::vector<std::string>& parts, size_t count) {
    std::error_code ec;
    for (size_t i = 0; i < count; ++i) {
        path /= parts[i];
        const fs::file_status status = fs::symlink_status(path, ec);
        if (fs::is_symlink(status)) return false;
        if (fs::is_directory(status)) continue;
        if (!fs::create_directory(path, ec)) return false;
    }
    return true;
}

}  // namespace

void* UnzipToMemory(LPCWSTR archive, LPCWSTR entry, DWORD* size) {
    const zip_uint64_t cap = size && *size && *size < VELLZIP_MAX_ENTRY_BYTES ? *size : VELLZIP_MAX_ENTRY_BYTES;
    if (size) *size = 0;
    HeldArchive& held = Held();
    std::lock_guard<std::mutex> guard(held.lock);
    zip_t* zip = held.Open(archive);
    if (!zip) return nullptr;
    const zip_int64_t index = held.Find(entry);
    if (index < 0) return nullptr;
    zip_uint64_t length = 0;
    bool tooLarge = false;
    char* data = ReadEntry(zip, zip_uint64_t(index), length, cap, &tooLarge);
    if (size) *size = data ? DWORD(length) : tooLarge ? DWORD(cap + 1) : 0;
    return data;
}

BOOL UnzipToFile(LPCWSTR archive, LPCWSTR entry, LPCWSTR target) {
    if (!target || !*target) return FALSE;
    DWORD size = 0;
    void* data = UnzipToMemory(archive, entry, &size);
    if (!data) return FALSE;
    const BOOL ok = vell::AtomicWriteFile(target, data, size);
    std::free(data);
    return ok;
}

BOOL UnzipToPath(LPCWSTR archive, LPCWSTR folder) {
    if (!folder || !*folder) return FALSE;
    Archive zip(archive);
    if (!zip.get()) return FALSE;
    struct Item {
        zip_uint64_t index;
        std::vector<std::string> parts;
        bool folder;
    };
    std::vector<Item> items;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (!raw) return FALSE;
        std::string name = raw;
        for (char& c : name)
            if (c == '\\') c = '/';
        Item item{zip_uint64_t(i), {}, false};
        item.parts = SafeParts(name, item.folder);
        zip_stat_t st;
        if (item.parts.empty() || IsLink(zip.get(), item.index)) return FALSE;
        if (!item.folder && !Readable(zip.get(), item.index, st)) return FALSE;
        items.push_back(std::move(item));
    }
    // Into the program folder means into the user's copy of it: the files are
    // written under it below, where the layer maps nothing.
    std::string folderName;
    if (!vell::ToHostName(folder, folderName)) return FALSE;
    const fs::path base(vell::MapPathForWrite(folderName));
    std::error_code ec;
    fs::create_directories(base, ec);
    if (!fs::is_directory(base, ec)) return FALSE;
    BOOL ok = TRUE;
    for (const Item& item : items) {
        const size_t folders = item.folder ? item.parts.size() : item.parts.size() - 1;
        if (!MakeFolders(base, item.parts, folders)) {
            ok = FALSE;
            continue;
        }
        if (item.folder) continue;
        fs::path target = base;
        for (const std::string& part : item.parts) target /= part;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (fs::is_symlink(status) || fs::is_directory(status)) {
            ok = FALSE;
            continue;
        }
        zip_uint64_t length = 0;
        char* data = ReadEntry(zip.get(), item.index, length);
        if (!data || !vell::AtomicWriteFile(CString(vell::FromHostName(target.string())), data, size_t(length)))
            ok = FALSE;
        std::free(data);
    }
    return ok;
}
