// OggFileDecoder.cpp: the Ogg Vorbis file wrapper over the file layer.
#include "OggFileDecoder.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel/Files.h"
#include "kernel/KernelObject.h"

namespace {

// Feeds Ogg Vorbis data to the Tremor file layer through two callback tables, one over a file
// handle and one over bytes in memory, and hands 16-bit PCM back. Both ways of opening meet in
// OpenSource, which picks the table, returns to the first link of a chained file and fixes the
// channels, rate and total that Read and Seek then hold to.
HANDLE FileOf(void* source) { return static_cast<HANDLE>(source); }

// Works like fread: the result counts whole items, not bytes. The division catches a product that
// wrapped, and a request above 0x40000000 bytes gets a short result.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    size_t total = size * count;
    if (total / size != count) return 0;
    DWORD want = total > 0x40000000 ? 0x40000000 : (DWORD)total;
    DWORD got = 0;
    if (!ReadFile(FileOf(source), ptr, want, &got, nullptr)) {
        errno = EIO;  // the file layer tells an error from the end by errno
        return 0;
    }
    return got / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    DWORD method = whence == SEEK_CUR ? FILE_CURRENT : (whence == SEEK_END ? FILE_END : FILE_BEGIN);
    return SetFilePointerEx(FileOf(source), distance, nullptr, method) ? 0 : -1;
}

int CloseCallback(void* source) { return CloseHandle(FileOf(source)) ? 0 : -1; }

long TellCallback(void* source) {
    LARGE_INTEGER zero, now;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(FileOf(source), zero, &now, FILE_CURRENT)) return -1;
    return (long)now.QuadPart;
}

constexpr ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

// A file in memory.
struct MemoryFile {
    const BYTE* data;
    size_t size;
    // May stand past size, as in a real file: with 100 bytes, SEEK_END and +50 give 150.
    // MemoryRead tests for that before it subtracts.
    size_t pos = 0;
};
MemoryFile* MemoryOf(void* source) { return static_cast<MemoryFile*>(source); }

size_t MemoryRead(void* ptr, size_t size, size_t count, void* source) {
    MemoryFile* m = MemoryOf(source);
    if (size == 0 || count == 0 || m->pos >= m->size) return 0;
    // Whole items only: with 10 bytes left and items of 4, n is 2 and pos moves by 8. Dividing
    // what is left avoids the overflow that size * count could have.
    const size_t n = std::min(count, (m->size - m->pos) / size);
    std::memcpy(ptr, m->data + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* m = MemoryOf(source);
    const ogg_int64_t base = whence == SEEK_CUR ? (ogg_int64_t)m->pos : whence == SEEK_END ? (ogg_int64_t)m->size : 0;
    // Bounding the offset by the size first keeps the sum below from overflowing.
    if (offset > (ogg_int64_t)m->size || offset < -(ogg_int64_t)m->size) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0) return -1;
    m->pos = (size_t)to;
    return 0;
}

int MemoryClose(void* source) {
    delete MemoryOf(source);
    return 0;
}

long MemoryTell(void* source) { return (long)MemoryOf(source)->pos; }

constexpr ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

HANDLE OpenForReading(LPCWSTR path) {
    if (!path || !*path) return INVALID_HANDLE_VALUE;
    return CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
}

}  // namespace

BOOL IsOggFile(LPCWSTR path) {
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    OggVorbis_File vf{};
    // A failed test open leaves the handle with the caller, hence the CloseHandle; a successful
    // one passes it to vf.
    if (ov_test_callbacks(file, &vf, nullptr, 0, kCallbacks) != 0) {
        CloseHandle(file);
        return FALSE;
    }
    ov_clear(&vf);  // closes the file
    return TRUE;
}

COggFileDecoder::COggFileDecoder() : m_file(std::make_unique<OggVorbis_File>()) {}

// Runs the close callback of an opened source. In a decoder whose open failed the structure is
// zeroed, so nothing is closed twice.
COggFileDecoder::~COggFileDecoder() { ov_clear(m_file.get()); }

std::unique_ptr<COggFileDecoder> COggFileDecoder::Open(LPCWSTR path) {
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return OpenSource(file, false);
}

std::unique_ptr<COggFileDecoder> COggFileDecoder::OpenMemory(const BYTE* data, size_t size) {
    if (!data && size) return nullptr;
    return OpenSource(new MemoryFile{data, size}, true);
}

std::unique_ptr<COggFileDecoder> COggFileDecoder::OpenSource(void* source, bool inMemory) {
    const ov_callbacks& callbacks = inMemory ? kMemoryCallbacks : kCallbacks;
    std::unique_ptr<COggFileDecoder> decoder(new COggFileDecoder());
    if (ov_open_callbacks(source, decoder->m_file.get(), nullptr, 0, callbacks) != 0) {
        // The library does not close the source when the open fails, so it is done here with the
        // matching callback.
        callbacks.close_func(source);
        // Nothing of the file layer is left to clear.
        *decoder->m_file = OggVorbis_File{};
        return nullptr;
    }
    // Opening a chained file looks at every link and leaves the decoder on
    // the last one: start again from the first.
    if (ov_streams(decoder->m_file.get()) > 1 && ov_pcm_seek_page(decoder->m_file.get(), 0) != 0) return nullptr;
    vorbis_info* info = ov_info(decoder->m_file.get(), -1);
    // Returning null from here on destroys the decoder, and its ov_clear closes the source.
    if (!info || info->channels <= 0 || info->rate <= 0) return nullptr;
    decoder->m_channels = info->channels;
    decoder->m_rate = info->rate;
    for (int link = 0; link < ov_streams(decoder->m_file.get()); ++link) {
        vorbis_info* li = ov_info(decoder->m_file.get(), link);
        ogg_int64_t samples = ov_pcm_total(decoder->m_file.get(), link);
        // Stops at the first link that Read would not play. Links of 1000 and 500 samples in one
        // format, then 300 in another, give a total of 1500; a later link in the first format no
        // longer counts.
        if (!li || li->channels != info->channels || li->rate != info->rate || samples < 0) break;
        decoder->m_total += samples;
    }
    return decoder;
}

int COggFileDecoder::Read(BYTE* buffer, int room, int* got) {
    *got = 0;
    const int frame = 2 * m_channels;
    if (room < frame) return kNoRoom;
    for (;;) {
        int link = 0;
        // May give less than room, as one call returns at most the rest of one decoded packet;
        // link receives the number of the link the samples came from.
        long n = ov_read(m_file.get(), reinterpret_cast<char*>(buffer), room, &link);
        if (n == OV_HOLE) continue;  // damaged pages: go on after them
        if (n < 0) return kError;
        if (n == 0) return kEnd;
        vorbis_info* info = ov_info(m_file.get(), link);
        // The samples just decoded are dropped: *got is still 0.
        if (!info || info->channels != m_channels || info->rate != m_rate) return kEnd;
        *got = (int)n;
        return kData;
    }
}

// Seeks by page, without decoding up to the exact sample, so the position reached can lie before
// the one asked for. A negative sample means the start.
BOOL COggFileDecoder::Seek(int64_t sample) {
    if (sample < 0) sample = 0;
    if (sample > m_total) return FALSE;  // past the links that play, as past the end
    return ov_pcm_seek_page(m_file.get(), sample) == 0;
}

int64_t COggFileDecoder::Tell() const {
    ogg_int64_t t = ov_pcm_tell(m_file.get());
    return t < 0 ? 0 : t;
}

VorbisStreamInfo COggFileDecoder::Info() const {
    VorbisStreamInfo out;
    if (vorbis_info* info = ov_info(m_file.get(), -1)) {
        out.version = info->version;
        out.channels = info->channels;
        out.rate = info->rate;
        out.bitrateUpper = info->bitrate_upper;
        out.bitrateNominal = info->bitrate_nominal;
        out.bitrateLower = info->bitrate_lower;
        out.bitrateWindow = info->bitrate_window;
    }
    return out;
}

const vorbis_comment* COggFileDecoder::Comments() const { return ov_comment(m_file.get(), -1); }
