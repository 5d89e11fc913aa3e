// PngPicture.cpp: reading and writing PNG files over libpng, loaded on first
// use. libpng reports errors by a long jump: Guarded() is the one place that
// sets the jump, and the steps it runs keep nothing with a destructor in
// their frames, so the jump never skips one.
#include "gdi/PngPicture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gdi/PictureShrinker.h"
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
    decltype(&::png_read_row) png_read_row;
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
               VELL_RESOLVE(l, c, png_read_image) && VELL_RESOLVE(l, c, png_read_row) && VELL_RESOLVE(l, c, png_set_keep_unknown_chunks) &&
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

// What IHDR says.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
};

// The bytes the picture data of a PNG inflates to: a filter byte and the
// packed samples of each row of each pass.
uint64_t InflatedBytes(const PngHeader& h) {
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const uint64_t bits = uint64_t(h.depth) * (h.colourType < 7 ? kChannels[h.colourType] : 0);
    auto rows = [&](uint64_t width, uint64_t height) { return height * (1 + (width * bits + 7) / 8); };
    if (!h.interlace) return rows(h.width, h.height);
    // The seven passes: first column and row, and the steps between them.
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : kPasses) {
        const uint64_t w = h.width > uint32_t(p[0]) ? (h.width - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t rowCount = h.height > uint32_t(p[1]) ? (h.height - p[1] + p[3] - 1) / p[3] : 0;
        if (w > 0) total += rows(w, rowCount);
    }
    return total;
}

// Deflate never needs much more than the bytes it packs (stored blocks add 5
// bytes in 64 KB, the codes of fixed blocks at most an eighth): a quarter
// more and 16 KB cover every encoder's framing. Picture data beyond that is
// a bomb: a 64 x 64 picture followed by 16 MB that inflate to 16 GB.
uint64_t DataBound(const PngHeader& h) {
    const uint64_t inflated = InflatedBytes(h);
    return inflated + inflated / 4 + 16384;
}

// Texts, colour profiles and the like, which are passed over, with the 12
// bytes of length, type and check sum that frame every chunk: a few megabytes
// at most in any picture. A file of empty chunks so reaches its bound after
// about 1.4 million of them, as a file of texts does after 16 MB.
constexpr uint64_t kOtherChunkBytes = 16u << 20;

// The file is read through one buffer of this size.
constexpr size_t kBlock = 64 * 1024;
// After a chunk shorter than this the next chunk's head is read with a whole
// block behind it, as such chunks come many to a block; after a longer one
// only the head is read, so that what follows it (picture data that is never
// inflated) is not read either.
constexpr uint32_t kSmallChunk = 4096;

// The file seen through one buffer; plain data.
struct BufferedFile {
    const PictureReader* read;
    uint8_t* data;  // kBlock bytes
    uint64_t at;    // the file offset of data[0]
    size_t length;  // the bytes held

    // n bytes (n <= kBlock) at offset, from the buffer, else from one read of
    // `ahead` bytes into it; null when the file ends first.
    const uint8_t* Peek(uint64_t offset, size_t n, size_t ahead) {
        if (offset >= at && offset - at <= length && length - (offset - at) >= n) return data + (offset - at);
        at = offset;
        length = (*read)(offset, data, std::max(n, std::min(ahead, kBlock)));
        return length >= n ? data : nullptr;
    }

    // n bytes at offset into out: what the buffer holds of them, the rest
    // read straight; false when the file ends first.
    bool Copy(uint64_t offset, uint8_t* out, size_t n) {
        if (offset >= at && offset - at < length) {
            const size_t held = std::min(n, size_t(length - (offset - at)));
            std::memcpy(out, data + (offset - at), held);
            offset += held;
            out += held;
            n -= held;
        }
        return n == 0 || (*read)(offset, out, n) == n;
    }
};

// What the read steps share with DecodePng; plain data only. libpng is given
// the file's signature and its critical chunks and transparency, in the
// file's order; the walk that finds them passes every other chunk over
// unread, and counts every chunk against the bounds as it meets its head, so
// that the file is walked once, front to back, whether it decodes or not.
struct ReadJob {
    BufferedFile file;
    uint64_t dataBound;
    uint64_t dataBytes;
    uint64_t otherBytes;
    uint32_t lastLength;  // of the chunk walked last
    uint64_t pos;         // the offset libpng reads next
    uint64_t chunkEnd;    // the end of the chunk libpng reads now
    bool ended;           // IEND has been walked
    const PictureLimits* limits;
    ShrinkTo shrink;
    png_uint_32 width;
    png_uint_32 height;
    bool interlaced;
    bool shrinking;       // rows go to the shrinker, not to rows
    bool readingRows;
    png_bytepp rows;
    PictureShrinker* shrinker;
    uint32_t* row;        // the shrinker's source row
    int pendingY;         // the source row inside png_read_row, or -1
    int pendingFirst;
    int pendingStep;
    int pendingCount;
    bool rowsDone;
};

// The head of the chunk at job.pos, counted against the bounds; null when
// the file ends before it or it breaks them. IEND is read whole.
const uint8_t* CountedHead(ReadJob& job) {
    const uint8_t* head = job.file.Peek(job.pos, 8, job.lastLength < kSmallChunk ? kBlock : 12);
    if (!head) return nullptr;
    const uint32_t length = Be32(head);
    if (length > 0x7FFFFFFFu) return nullptr;
    job.lastLength = length;
    job.otherBytes += 12;
    (std::memcmp(head + 4, "IDAT", 4) == 0 ? job.dataBytes : job.otherBytes) += length;
    if (job.dataBytes > job.dataBound || job.otherBytes > kOtherChunkBytes) return nullptr;
    if (std::memcmp(head + 4, "IEND", 4) == 0) {
        head = job.file.Peek(job.pos, 12, 12);
        job.ended = head != nullptr;
    }
    return head;
}

// Walks from job.pos to the next chunk libpng is given.
bool NextWanted(ReadJob& job) {
    for (;;) {
        if (job.ended) return false;  // nothing follows IEND
        const uint8_t* head = CountedHead(job);
        if (!head) return false;
        const uint64_t end = job.pos + 12 + Be32(head);
        // Critical chunks (libpng refuses one it does not know) and the transparency.
        if (!(head[4] & 0x20) || std::memcmp(head + 4, "tRNS", 4) == 0) {
            job.chunkEnd = end;
            return true;
        }
        job.pos = end;
    }
}

// Walks from the end of the chunk libpng was given last to IEND: a file cut
// short, or one whose chunks break the bounds, is refused even when its rows
// were all there.
bool WalkToEnd(ReadJob& job) {
    job.pos = job.chunkEnd;
    while (!job.ended) {
        const uint8_t* head = CountedHead(job);
        if (!head) return false;
        job.pos += 12 + Be32(head);
    }
    return true;
}

// Once every row of every pass is there, libpng would go on inflating the
// rest of the data only to check that it ends: the rows are all we want.
bool RowsDone(png_structp png, const ReadJob& job) {
    if (!job.readingRows) return false;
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
    while (n > 0) {
        if (job->pos == job->chunkEnd && !NextWanted(*job)) Png()->png_error(png, "damaged, cut short or too large");
        const size_t part = size_t(std::min<uint64_t>(n, job->chunkEnd - job->pos));
        if (!job->file.Copy(job->pos, out, part)) Png()->png_error(png, "the file ends early");
        job->pos += part;
        out += part;
        n -= part;
    }
}

// The header, and the transformations that turn every kind into 8-bit
// B, G, R, A bytes (0xAARRGGBB words).
void ReadHeader(png_structp png, png_infop info, void* context) {
    const PngCalls* c = Png();
    auto* job = static_cast<ReadJob*>(context);
    // The walk gives libpng no chunk it would pass over; one it meets all the same is not kept.
    c->png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    c->png_read_info(png, info);
    int depth = 0, colour = 0;
    c->png_get_IHDR(png, info, &job->width, &job->height, &depth, &colour, nullptr, nullptr, nullptr);
    if (job->width > 0x7FFFFFFFu || job->height > 0x7FFFFFFFu ||
        !job->limits->Accept(int(job->width), int(job->height)))
        c->png_error(png, "too large");
    job->shrinking = job->shrink.KeptWidth(job->width) != job->width || job->shrink.KeptHeight(job->height) != job->height;
    c->png_set_expand(png);  // palette to RGB, grey to 8 bits, the transparent colour to alpha
    c->png_set_strip_16(png);
    c->png_set_packing(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) c->png_set_gray_to_rgb(png);
    c->png_set_bgr(png);
    c->png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the picture has no alpha
    // Shrunk, an interlaced picture's passes go to the shrinker as they are.
    if (!job->shrinking) c->png_set_interlace_handling(png);
    c->png_read_update_info(png, info);
    if (c->png_get_rowbytes(png, info) != size_t(job->width) * 4) c->png_error(png, "unexpected row size");
}

void ReadRows(png_structp png, png_infop, void* context) {
    Png()->png_read_image(png, static_cast<ReadJob*>(context)->rows);
}

// One row (or a pass's part of one) into the shrinker. libpng checks the
// data's end inside the call that gives the last row, and RowsDone jumps out
// of it there: the row is pending until the call returns.
void ShrinkRow(png_structp png, ReadJob& job, int y, int first, int step, int count) {
    job.pendingY = y;
    job.pendingFirst = first;
    job.pendingStep = step;
    job.pendingCount = count;
    Png()->png_read_row(png, reinterpret_cast<png_bytep>(job.row), nullptr);
    job.pendingY = -1;
    job.shrinker->Add(y, job.row, first, step, count);
}

void ShrinkRows(png_structp png, png_infop, void* context) {
    auto& job = *static_cast<ReadJob*>(context);
    if (!job.interlaced) {
        for (png_uint_32 y = 0; y < job.height; ++y) ShrinkRow(png, job, int(y), 0, 1, int(job.width));
        return;
    }
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(job.width, pass), rows = PNG_PASS_ROWS(job.height, pass);
        if (columns == 0) continue;  // libpng skips an empty pass
        for (png_uint_32 r = 0; r < rows; ++r)
            ShrinkRow(png, job, int(PNG_ROW_FROM_PASS_ROW(r, pass)), int(PNG_PASS_START_COL(pass)),
                      1 << PNG_PASS_COL_SHIFT(pass), int(columns));
    }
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

bool DecodePng(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits, ShrinkTo shrink) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const PngCalls* c = Png();
    if (!c || !read) return false;
    std::vector<uint8_t> buffer(kBlock);
    ReadJob job{};
    job.file = {&read, buffer.data(), 0, 0};
    // The signature, IHDR and the next chunk's head.
    const uint8_t* head = job.file.Peek(0, 33, 41);
    if (!head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 8, kHeaderChunk, 8) != 0) return false;
    const PngHeader header{Be32(head + 16), Be32(head + 20), head[24], head[25], head[28]};
    if (header.width > 0x7FFFFFFFu || header.height > 0x7FFFFFFFu || !limits.Accept(int(header.width), int(header.height)))
        return false;
    job.dataBound = DataBound(header);
    job.otherBytes = 12 + 13;
    job.lastLength = 13;
    job.chunkEnd = 33;
    job.limits = &limits;
    job.shrink = shrink;
    job.interlaced = header.interlace != 0;
    job.pendingY = -1;
    png_structp png = c->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? c->png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) c->png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    c->png_set_read_fn(png, &job, ReadBytes);
    bool ok = Guarded(png, info, ReadHeader, &job);
    DecodedPicture picture;
    std::vector<png_bytep> rows;
    std::unique_ptr<PictureShrinker> shrinker;
    std::vector<uint32_t> row;
    if (ok && job.shrinking) {
        shrinker = std::make_unique<PictureShrinker>(int(job.width), int(job.height), int(shrink.KeptWidth(job.width)),
                                                     int(shrink.KeptHeight(job.height)), !job.interlaced);
        row.resize(job.width);
        job.shrinker = shrinker.get();
        job.row = row.data();
        job.readingRows = true;
        ok = Guarded(png, info, ShrinkRows, &job) || job.rowsDone;
        if (ok && job.pendingY >= 0) shrinker->Add(job.pendingY, job.row, job.pendingFirst, job.pendingStep, job.pendingCount);
    } else if (ok) {
        picture.width = int(job.width);
        picture.height = int(job.height);
        picture.pixels.resize(size_t(job.width) * job.height);
        rows.resize(job.height);
        for (png_uint_32 y = 0; y < job.height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + size_t(y) * job.width);
        job.rows = rows.data();
        job.readingRows = true;
        ok = Guarded(png, info, ReadRows, &job) || job.rowsDone;
    }
    c->png_destroy_read_struct(&png, &info, nullptr);
    if (!ok || !WalkToEnd(job)) return false;
    out = shrinker ? shrinker->Take() : std::move(picture);
    return true;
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
