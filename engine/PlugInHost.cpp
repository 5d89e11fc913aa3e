// PlugInHost.cpp: loading decoder plug-ins and calling them with their
// results checked.
#include "PlugInHost.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "kernel/Files.h"
#include "kernel/Module.h"
#include "kernel/WideString.h"

// One loaded library, shared by every engine that holds it.
struct PlugInModule {
    // Acquire matches this exact string, folder plus file name as Load builds it, to find a
    // library that is already loaded.
    std::u16string path;
    HMODULE module = nullptr;
    // Obtained from the library's export, so it is used only while module stays loaded.
    const DecoderPlugInTable* table = nullptr;
    DWORD capabilities = 0;
    // One per list entry of a CPlugInHost; changed only with RegistryLock held.
    int references = 0;
};

namespace {

// A function-local static is built on first use, and C++ guarantees that this happens once even if
// two threads arrive together.
std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

// The entries are held by unique_ptr because each host keeps raw PlugInModule pointers. The
// objects stay where they are when the vector grows or another entry is erased.
std::vector<std::unique_ptr<PlugInModule>>& Registry() {
    static std::vector<std::unique_ptr<PlugInModule>> modules;
    return modules;
}

// Version and character size are compared before the function slots are looked at, since the slots
// mean what this host expects only when both match. QueryCapabilities may be null; Acquire then
// records no capabilities.
BOOL IsAcceptable(const DecoderPlugInTable* t) {
    if (!t || t->Version != kDecoderPlugInVersion || t->CharSize != kDecoderPlugInCharSize || !t->Startup ||
        !t->Shutdown)
        return FALSE;
    // Every slot from QueryName to CloseStreamData must be set.
    using AnySlot = void (*)();
    // The cast to one common pointer type serves the null comparison alone; nothing is called
    // through AnySlot.
    const AnySlot slots[] = {
        reinterpret_cast<AnySlot>(t->QueryName),
        reinterpret_cast<AnySlot>(t->ApplyEqualizer),
        reinterpret_cast<AnySlot>(t->ShowSettings),
        reinterpret_cast<AnySlot>(t->CountExtensions),
        reinterpret_cast<AnySlot>(t->DescribeExtension),
        reinterpret_cast<AnySlot>(t->ProbeFile),
        reinterpret_cast<AnySlot>(t->OpenMedia),
        reinterpret_cast<AnySlot>(t->SeekMedia),
        reinterpret_cast<AnySlot>(t->BeginDecoding),
        reinterpret_cast<AnySlot>(t->DecodeMedia),
        reinterpret_cast<AnySlot>(t->EndDecoding),
        reinterpret_cast<AnySlot>(t->CloseMedia),
        reinterpret_cast<AnySlot>(t->ReadOpenTag),
        reinterpret_cast<AnySlot>(t->ReadPathTag),
        reinterpret_cast<AnySlot>(t->OpenStreamData),
        reinterpret_cast<AnySlot>(t->DecodeStreamData),
        reinterpret_cast<AnySlot>(t->CloseStreamData),
    };
    return std::all_of(std::begin(slots), std::end(slots), [](AnySlot slot) { return slot != nullptr; });
}

// The library at path, loaded and started on first use; null when it is
// not a decoder plug-in. Registry lock held.
PlugInModule* Acquire(const std::u16string& path) {
    auto& modules = Registry();
    for (auto& m : modules)
        if (m->path == path) {
            // A second holder shares the running library, so Startup is not called again.
            ++m->references;
            return m.get();
        }
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return nullptr;
    auto get = reinterpret_cast<MapGetDecoderFunction>(GetProcAddress(module, kDecoderPlugInExport));
    const DecoderPlugInTable* table = get ? get() : nullptr;
    // A refused library is unloaded before Startup has run, so no Shutdown is owed to it.
    if (!IsAcceptable(table)) {
        FreeLibrary(module);
        return nullptr;
    }
    table->Startup();
    auto entry = std::make_unique<PlugInModule>();
    entry->path = path;
    entry->module = module;
    entry->table = table;
    // Asked once, after Startup, and kept. Later capability tests read the stored value and do not
    // call the plug-in.
    entry->capabilities = table->QueryCapabilities ? table->QueryCapabilities() : 0;
    entry->references = 1;
    modules.push_back(std::move(entry));
    return modules.back().get();
}

// Needs the registry lock, like Acquire. Shutdown must come before FreeLibrary because its code
// lives in the library. The erase destroys the PlugInModule, so the caller's pointer is dead once
// the last reference is gone.
void Release(PlugInModule* module) {
    auto& modules = Registry();
    if (--module->references > 0) return;
    module->table->Shutdown();
    FreeLibrary(module->module);
    modules.erase(std::find_if(modules.begin(), modules.end(), [&](auto& m) { return m.get() == module; }));
}

}  // namespace

void CopyPlugInTag(const TagRecord& from, TagRecord* to) {
    // With _TRUNCATE an overlong text is shortened to fit; without it the call would treat that as
    // an error.
    wcsncpy_s(to->title, from.title, _TRUNCATE);
    wcsncpy_s(to->artist, from.artist, _TRUNCATE);
    wcsncpy_s(to->album, from.album, _TRUNCATE);
    wcsncpy_s(to->comment, from.comment, _TRUNCATE);
    wcsncpy_s(to->genre, from.genre, _TRUNCATE);
    to->year = from.year;
    to->track = from.track;
}

CPlugInHost::~CPlugInHost() { Free(); }

// The old list goes first, so a null or empty folder, or one without matches, leaves the host with
// no plug-ins. The folder is scanned before the registry lock is taken, which keeps other engines
// from waiting on the directory search.
void CPlugInHost::Load(LPCWSTR folder) {
    Free();
    if (!folder || !*folder) return;
    std::u16string base(folder);
    if (base.back() != u'/' && base.back() != u'\\') base += u'/';

    std::vector<std::u16string> names;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((base + u"*.so").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
    // The search promises no useful order, and the position in this list decides which plug-in is
    // asked first. The comparison is by character code, so "B.so" comes before "a.so".
    std::sort(names.begin(), names.end());

    std::lock_guard<std::mutex> guard(RegistryLock());
    for (const auto& name : names) {
        // Table and capabilities are copied into the entry, so later calls into the plug-in need
        // no registry lock. A file that Acquire refuses is passed over and takes no index.
        if (PlugInModule* m = Acquire(base + name)) m_entries.push_back({m, m->table, m->capabilities});
    }
}

// The open file and stream are closed first, because closing calls through the table and Release
// may unload that library. Both closes also reset their index to -1 before the entries it refers
// to disappear.
void CPlugInHost::Free() {
    CloseFile();
    CloseStream();
    std::lock_guard<std::mutex> guard(RegistryLock());
    while (!m_entries.empty()) {
        Release(m_entries.front().module);
        m_entries.erase(m_entries.begin());
    }
}

// The range check lets callers pass m_fileIndex or m_streamIndex directly: -1, meaning nothing is
// open, gives null.
const DecoderPlugInTable* CPlugInHost::Table(int index) const {
    return index >= 0 && index < Count() ? m_entries[(size_t)index].table : nullptr;
}

DWORD CPlugInHost::Capabilities(int index) const {
    return index >= 0 && index < Count() ? m_entries[(size_t)index].capabilities : 0;
}

// With index -1 the capabilities are 0, so the answer is FALSE. A TRUE answer therefore also
// proves that Table(index) is not null, which Seek and ReadOpenTag rely on.
BOOL CPlugInHost::HasCapability(int index, DWORD capability) const {
    return (Capabilities(index) & capability) != 0;
}

// The frame size is written only on TRUE. Example: 2 channels of 24 bits give 2 * 24 / 8 = 6 bytes
// per frame.
BOOL CPlugInHost::AcceptFormat(const PlugInMediaInfo& info, int* frameBytes) const {
    const int bits = info.bitsPerSample;
    if (info.channels < 1 || info.channels > 8 || info.sampleRate <= 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return FALSE;
    *frameBytes = info.channels * bits / 8;
    return TRUE;
}

// Example: with 1200 bytes reported, 1000 bytes of room and 6-byte frames, n is 1000, the
// remainder 4 is cut and 996 is recorded. A frame size of 0 records nothing and avoids dividing by
// zero.
void CPlugInHost::ClampRecorded(WAVEHDR* buffer, DWORD length, int frameBytes) {
    DWORD n = std::min(buffer->dwBytesRecorded, length);
    buffer->dwBytesRecorded = frameBytes > 0 ? n - n % (DWORD)frameBytes : 0;
}

BOOL CPlugInHost::Probe(LPCWSTR path) const {
    for (const auto& e : m_entries)
        if ((e.capabilities & PlugInCapFile) && e.table->ProbeFile(path)) return TRUE;
    return FALSE;
}

// Any file already open is closed first, so after a failure no file is held. The caller's info is
// written only on success.
BOOL CPlugInHost::OpenFile(LPCWSTR path, PlugInMediaInfo* info) {
    CloseFile();
    for (int i = 0; i < Count(); ++i) {
        const auto& e = m_entries[(size_t)i];
        if (!(e.capabilities & PlugInCapFile)) continue;
        // Each plug-in gets a cleared record, so values left by one that refused the file cannot
        // reach the next.
        PlugInMediaInfo got{};
        if (!e.table->OpenMedia(path, &got)) continue;
        int frame = 0;
        if (!AcceptFormat(got, &frame)) {
            // Opened, but nothing the output could play: let it go again.
            e.table->CloseMedia();
            continue;
        }
        if (got.durationMs < 0) got.durationMs = 0;
        *info = got;
        // Set only once the format is accepted; from here on the other file calls go to this
        // plug-in.
        m_fileIndex = i;
        m_bits = got.bitsPerSample;
        m_fileFrame = frame;
        return TRUE;
    }
    return FALSE;
}

// Harmless when no file is open: Table(-1) is null and the fields are just reset.
void CPlugInHost::CloseFile() {
    if (const DecoderPlugInTable* t = Table(m_fileIndex)) t->CloseMedia();
    m_fileIndex = -1;
    m_bits = 0;
    m_fileFrame = 0;
}

int CPlugInHost::Seek(int ms) {
    if (!HasCapability(m_fileIndex, PlugInCapSeek)) return -1;
    // A negative target is moved to the start, so the plug-in sees only positions from 0 up.
    int reached = Table(m_fileIndex)->SeekMedia(ms < 0 ? 0 : ms);
    return reached < 0 ? -1 : reached;
}

BOOL CPlugInHost::BeginDecoding() {
    const DecoderPlugInTable* t = Table(m_fileIndex);
    return t && t->BeginDecoding();
}

int CPlugInHost::Decode(WAVEHDR* buffer, DWORD length) {
    const DecoderPlugInTable* t = Table(m_fileIndex);
    if (!t) return -1;
    buffer->dwBufferLength = length;
    buffer->dwBytesRecorded = 0;
    int result = t->DecodeMedia(buffer);
    // The plug-in had the header in its hands and may have changed the length, so the real room is
    // put back.
    buffer->dwBufferLength = length;
    ClampRecorded(buffer, length, m_fileFrame);
    // Any answer other than 0 or 1 counts as an error. The recorded byte count has been clamped by
    // then, even for a failed call.
    return result == 0 || result == 1 ? result : -1;
}

void CPlugInHost::EndDecoding() {
    if (const DecoderPlugInTable* t = Table(m_fileIndex)) t->EndDecoding();
}

// The plug-in fills a local record, and only the bounded copy reaches the caller. When no
// Tag-capable plug-in holds the file, tag is left untouched.
BOOL CPlugInHost::ReadOpenTag(TagRecord* tag) {
    if (!HasCapability(m_fileIndex, PlugInCapTag)) return FALSE;
    TagRecord local{};
    BOOL result = Table(m_fileIndex)->ReadOpenTag(&local);
    CopyPlugInTag(local, tag);
    return result;
}

BOOL CPlugInHost::ReadPathTag(LPCWSTR path, TagRecord* tag) {
    for (const auto& e : m_entries) {
        if (!(e.capabilities & PlugInCapTag)) continue;
        TagRecord local{};
        // A plug-in that answers FALSE may have written to its local record; that is discarded and
        // the next one is asked.
        if (e.table->ReadPathTag(path, &local)) {
            CopyPlugInTag(local, tag);
            return TRUE;
        }
    }
    return FALSE;
}

void CPlugInHost::ApplyEqualizer(const EqualizerSettings& settings) {
    for (const auto& e : m_entries) {
        if (!(e.capabilities & PlugInCapEqualizer)) continue;
        // Each plug-in gets its own copy, so changes it makes reach neither the caller nor the
        // next plug-in.
        EqualizerSettings copy = settings;
        e.table->ApplyEqualizer(&copy);
    }
}

BOOL CPlugInHost::OpenStream(const BYTE* data, int length, PlugInMediaInfo* info) {
    CloseStream();
    for (int i = 0; i < Count(); ++i) {
        const auto& e = m_entries[(size_t)i];
        if (!(e.capabilities & PlugInCapStream)) continue;
        PlugInMediaInfo got{};
        if (!e.table->OpenStreamData(data, length, &got)) continue;
        int frame = 0;
        if (!AcceptFormat(got, &frame)) {
            e.table->CloseStreamData();
            continue;
        }
        // A duration reported for a stream is dropped; the caller sees 0.
        got.durationMs = 0;
        *info = got;
        m_streamIndex = i;
        m_streamFrame = frame;
        m_streamBits = got.bitsPerSample;
        return TRUE;
    }
    return FALSE;
}

int CPlugInHost::DecodeStream(const BYTE* data, int length, DWORD* used, WAVEHDR* buffer, DWORD bufferLength) {
    *used = 0;
    const DecoderPlugInTable* t = Table(m_streamIndex);
    // A negative length must be refused here, because the cast to DWORD below would turn it into a
    // huge limit for *used.
    if (!t || length < 0) return -1;
    buffer->dwBufferLength = bufferLength;
    buffer->dwBytesRecorded = 0;
    DWORD took = 0;
    int result = t->DecodeStreamData(data, length, &took, buffer);
    buffer->dwBufferLength = bufferLength;
    *used = std::min(took, (DWORD)length);
    ClampRecorded(buffer, bufferLength, m_streamFrame);
    return result == 0 || result == 1 ? result : -1;
}

// Also called at the start of OpenStream, so at most one stream is held per host and each accepted
// one gets its CloseStreamData.
void CPlugInHost::CloseStream() {
    if (const DecoderPlugInTable* t = Table(m_streamIndex)) t->CloseStreamData();
    m_streamIndex = -1;
    m_streamFrame = 0;
    m_streamBits = 0;
}
