// PngPicture.cpp: reading and writing PNG files over libpng, loaded on first
// use. libpng reports errors by a long jump: Guarded() is the one place that
// sets the jump, and the steps it runs keep nothing with a destructor in
// their frames, so the jump never skips one.
#include "gdi/PngPicture.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "gdi/Surface.h"
#include "kernel/LazyLibrary.h"
#include "kernel/ProgramFolderView.h"

namespace vell {

namespace {

struct PngCalls {
    decltype(&::png_create_read_struct) png_create_read_struct;
    decltype(&::png_create_write_struct) png_create_write_struct;
    decltype(&::png_create_info_struct) png_create_info_struct;
    decltype(&::png_destroy_read_struct) png_destroy_read_struct;
    decltype(&::png_destroy_write_struct) png_destroy_write_struct;
    decltype(&::png_set_longjmp_fn) png_set_longjmp_fn;
    decltype(&::png_longjmp) png_longjmp;
    decltype(&::png_error) png_error;
    decltype(&::png_get_io_ptr) png_get_io_ptr;
    decltype(&::png_set_read_fn) png_set_read_fn;
    decltype(&::png_set_write_fn) png_set_write_fn;
    decltype(&::png_read_info) png_read_info;
    decltype(&::png_get_IHDR) png_get_IHDR;
    decltype(&::png_set_expand) png_set_expand;
    decltype(&::png_set_strip_16) png_set_strip_16;
    decltype(&::png_set_packing) png_set_packing;
    decltype(&::png_set_gray_to_rgb) png_set_gray_to_rgb;
    decltype(&::png_set_bgr) png_set_bgr;
    decltype(&::png_set_filler) png_set_filler;
    decltype(&::png_set_interlace_handling) png_set_interlace_handling;
    decltype(&::png_read_update_info) png_read_update_info;
    decltype(&::png_get_rowbytes) png_get_rowbytes;
    decltype(&::png_read_image) png_read_image;
    decltype(&::png_set_keep_unknown_chunks) png_set_keep_unknown_chunks;
    decltype(&::png_get_current_row_number) png_get_current_row_number;
    decltype(&::png_get_current_pass_number) png_get_current_pass_number;
    decltype(&::png_set_IHDR) png_set_IHDR;
    decltype(&::png_write_info) png_write_info;
    decltype(&::png_write_row) png_write_row;
    decltype(&::png_write_end) png_write_end;
};

const PngCalls* Png() {
    static LazyLibrary* lib = new LazyLibrary({"libpng16.so.16", "libpng16.so"}, "the PNG library");  // lives until exit
    return ResolveOnce<PngCalls>(*lib, [](LazyLibrary& l, PngCalls& c) {
        return VELL_RESOLVE(l, c, png_create_read_struct) && VELL_RESOLVE(l, c, png_create_write_struct) &&
               VELL_RESOLVE(l, c, png_create_info_struct) && VELL_RESOLVE(l, c, png_destroy_read_struct) &&
               VELL_RESOLVE(l, c, png_destroy_write_struct) && VELL_RESOLVE(l, c, png_set_longjmp_fn) &&
               VELL_RESOLVE(l, c, png_longjmp) && VELL_RESOLVE(l, c, png_error) &&
               VELL_RESOLVE(l, c, png_get_io_ptr) && VELL_RESOLVE(l, c, png_set_read_fn) &&
               VELL_RESOLVE(l, c, png_set_write_fn) && VELL_RESOLVE(l, c, png_read_info) &&
               VELL_RESOLVE(l, c, png_get_IHDR) && VELL_RESOLVE(l, c, png_set_expand) &&
               VELL_RESOLVE(l, c, png_set_strip_16) && VELL_RESOLVE(l, c, png_set_packing) &&
               VELL_RESOLVE(l, c, png_set_gray_to_rgb) && VELL_RESOLVE(l, c, png_set_bgr) &&
               VELL_RESOLVE(l, c, png_set_filler) && VELL_RESOLVE(l, c, png_set_interlace_handling) &&
               VELL_RESOLVE(l, c, png_read_update_info) && VELL_RESOLVE(l, c, png_get_rowbytes) &&
               VELL_RESOLVE(l, c, png_read_image) && VELL_RESOLVE(l, c, png_set_keep_unknown_chunks) &&
               VELL_RESOLVE(l, c, png_get_current_row_number) && VELL_RESOLVE(l, c, png_get_current_pass_number) &&
               VELL_RESOLVE(l, c, png_set_IHDR) &&
               VELL_RESOLVE(l, c, png_write_info) && VELL_RESOLVE(l, c, png_write_row) &&
               VELL_RESOLVE(l, c, png_write_end);
    });
}

// libpng's error and warning handlers: quiet, the caller says what failed.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
    Png()->png_longjmp(png, 1);
    std::abort();  // png_longjmp does not return
}
void OnWarning(png_structp, png_const_charp) {}

// Runs step(png, info, job); false when libpng gave up inside it. Nothing
// with a destructor may live in this frame or in step's: the jump back here
// leaves them without unwinding.
bool Guarded(png_structp png, png_infop info, void (*step)(png_structp, png_infop, void*), void* job) {
    if (setjmp(*Png()->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
    step(png, info, job);
    return true;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Chunks a file may have before its IEND: far more than any encoder writes
// (they cut the picture data into chunks of 8 KB and more).
constexpr int kMaxChunks = 1000000;

// The bytes the picture data of a PNG inflates to: a filter byte and the
// packed samples of each row of each pass.
uint64_t InflatedBytes(const PngLayout& l) {
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const uint64_t bits = uint64_t(l.depth) * (l.colourType < 7 ? kChannels[l.colourType] : 0);
    auto rows = [&](uint64_t width, uint64_t height) { return height * (1 + (width * bits + 7) / 8); };
    if (!l.interlace) return rows(l.width, l.height);
    // The seven passes: first column and row, and the steps between them.
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : kPasses) {
        const uint64_t w = l.width > uint32_t(p[0]) ? (l.width - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t h = l.height > uint32_t(p[1]) ? (l.height - p[1] + p[3] - 1) / p[3] : 0;
        if (w > 0) total += rows(w, h);
    }
    return total;
}

// Deflate never needs much more than the bytes it packs (stored blocks add 5
// bytes in 64 KB, the codes of fixed blocks at most an eighth): a quarter
// more and 16 KB cover every encoder's framing. Picture data beyond that is
// a bomb: a 64 x 64 picture followed by 16 MB that inflate to 16 GB.
bool DataFits(const PngLayout& l) {
    const uint64_t inflated = InflatedBytes(l);
    return l.dataBytes <= inflated + inflated / 4 + 16384;
}

// Texts, colour profiles and the like, which are passed over: a few megabytes
// at most in any picture.
constexpr uint64_t kOtherChunkBytes = 16u << 20;

// What the read steps share with DecodePng; plain data only.
struct ReadJob {
    const PictureReader* read;
    uint64_t offset;
    uint64_t end;  // past IEND: nothing beyond is read
    const PictureLimits* limits;
    png_uint_32 width;
    png_uint_32 height;
    bool interlaced;
    png_bytepp rows;
    bool rowsDone;
};

// Once every row of every pass is there, libpng would go on inflating the
// rest of the data only to check that it ends: the rows are all we want.
bool RowsDone(png_structp png, const ReadJob& job) {
    if (!job.rows) return false;
    const PngCalls* c = Png();
    return job.interlaced ? c->png_get_current_pass_number(png) >= 7
                          : c->png_get_current_row_number(png) >= job.height;
}

void ReadBytes(png_structp png, png_bytep out, size_t n) {
    auto* job = static_cast<ReadJob*>(Png()->png_get_io_ptr(png));
    if (RowsDone(png, *job)) {
        job->rowsDone = true;
        Png()->png_error(png, "the rows are done");
    }
    if (n > job->end - job->offset) Png()->png_error(png, "reads past the end");
    const size_t got = (*job->read)(job->offset, out, n);
    job->offset += got;
    if (got != n) Png()->png_error(png, "the file ends early");
}

// The header, and the transformations that turn every kind into 8-bit
// B, G, R, A bytes (0xAARRGGBB words).
void ReadHeader(png_structp png, png_infop info, void* context) {
    const PngCalls* c = Png();
    auto* job = static_cast<ReadJob*>(context);
    // Every chunk but the header, palette, transparency and data is passed over, uninflated.
    c->png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    c->png_read_info(png, info);
    int depth = 0, colour = 0;
    c->png_get_IHDR(png, info, &job->width, &job->height, &depth, &colour, nullptr, nullptr, nullptr);
    if (job->width > 0x7FFFFFFFu || job->height > 0x7FFFFFFFu ||
        !job->limits->Accept(int(job->width), int(job->height)))
        c->png_error(png, "too large");
    c->png_set_expand(png);  // palette to RGB, grey to 8 bits, the transparent colour to alpha
    c->png_set_strip_16(png);
    c->png_set_packing(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) c->png_set_gray_to_rgb(png);
    c->png_set_bgr(png);
    c->png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the picture has no alpha
    c->png_set_interlace_handling(png);
    c->png_read_update_info(png, info);
    if (c->png_get_rowbytes(png, info) != size_t(job->width) * 4) c->png_error(png, "unexpected row size");
}

void ReadRows(png_structp png, png_infop, void* context) {
    Png()->png_read_image(png, static_cast<ReadJob*>(context)->rows);
}

// What the write step needs; plain data only.
struct WriteJob {
    const Surface* surface;
    std::FILE* file;
    uint32_t* row;
};

void WriteBytes(png_structp png, png_bytep data, size_t n) {
    auto* job = static_cast<WriteJob*>(Png()->png_get_io_ptr(png));
    if (std::fwrite(data, 1, n, job->file) != n) Png()->png_error(png, "cannot write");
}
void FlushNothing(png_structp) {}

void WriteRows(png_structp png, png_infop info, void* context) {
    const PngCalls* c = Png();
    auto* job = static_cast<WriteJob*>(context);
    const Surface& s = *job->surface;
    c->png_set_IHDR(png, info, png_uint_32(s.Width()), png_uint_32(s.Height()), 8, PNG_COLOR_TYPE_RGB,
                    PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    c->png_write_info(png, info);
    c->png_set_bgr(png);
    c->png_set_filler(png, 0, PNG_FILLER_AFTER);  // the 0xXXRRGGBB words lose their top byte
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadSpan(0, y, s.Width(), job->row);
        c->png_write_row(png, reinterpret_cast<png_const_bytep>(job->row));
    }
    c->png_write_end(png, nullptr);
}

}  // namespace

bool ReadPngLayout(const PictureReader& read, PngLayout& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t head[29];
    if (!read || read(0, head, sizeof head) != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    PngLayout layout;
    layout.width = Be32(head + 16);
    layout.height = Be32(head + 20);
    layout.depth = head[24];
    layout.colourType = head[25];
    layout.interlace = head[28];
    uint64_t pos = 8;
    for (int guard = 0; guard < kMaxChunks; ++guard) {
        uint8_t chunk[8];
        if (read(pos, chunk, sizeof chunk) != sizeof chunk) return false;
        const uint32_t length = Be32(chunk);
        const uint64_t next = pos + 12 + length;
        uint8_t last;
        if (read(next - 1, &last, 1) != 1) return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
            layout.end = next;
            out = layout;
            return true;
        }
        (std::memcmp(chunk + 4, "IDAT", 4) == 0 ? layout.dataBytes : layout.otherBytes) += length;
        pos = next;
    }
    return false;
}

bool DecodePng(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits) {
    const PngCalls* c = Png();
    PngLayout layout;
    if (!c || !ReadPngLayout(read, layout) || !DataFits(layout) || layout.otherBytes > kOtherChunkBytes) return false;
    png_structp png = c->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? c->png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) c->png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadJob job{&read, 0, layout.end, &limits, 0, 0, layout.interlace != 0, nullptr, false};
    c->png_set_read_fn(png, &job, ReadBytes);
    bool ok = Guarded(png, info, ReadHeader, &job);
    DecodedPicture picture;
    std::vector<png_bytep> rows;
    if (ok) {
        picture.width = int(job.width);
        picture.height = int(job.height);
        picture.pixels.resize(size_t(job.width) * job.height);
        rows.resize(job.height);
        for (png_uint_32 y = 0; y < job.height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + size_t(y) * job.width);
        job.rows = rows.data();
        ok = Guarded(png, info, ReadRows, &job) || job.rowsDone;
    }
    c->png_destroy_read_struct(&png, &info, nullptr);
    if (ok) out = std::move(picture);
    return ok;
}

bool EncodePng(const Surface& s, const char* path) {
    const PngCalls* c = Png();
    if (!c || !path || s.Empty()) return false;
    std::FILE* file = std::fopen(MapPathForWrite(path).c_str(), "wb");
    if (!file) return false;
    png_structp png = c->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? c->png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        std::vector<uint32_t> row(size_t(s.Width()));
        WriteJob job{&s, file, row.data()};
        c->png_set_write_fn(png, &job, WriteBytes, FlushNothing);
        ok = Guarded(png, info, WriteRows, &job);
    }
    if (png) c->png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

}  // namespace vell
