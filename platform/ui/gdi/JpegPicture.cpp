// JpegPicture.cpp: reading JPEG files over libjpeg. libjpeg reports errors
// by a long jump, as libpng does: Guarded() is the one place that sets the
// jump, and the steps it runs keep nothing with a destructor in their
// frames, so the jump never skips one.
#include "gdi/JpegPicture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "gdi/PictureShrinker.h"

namespace vell {

namespace {

// The file is read front to back through one buffer of this size.
constexpr size_t kBlock = 64 * 1024;

// The source, the error handling and what the steps share with DecodeJpeg;
// plain data only.
struct DecodeJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    jpeg_source_mgr source;
    const PictureReader* read;
    uint64_t offset;  // of the file's next byte into the buffer
    JOCTET* buffer;   // kBlock bytes
    const PictureLimits* limits;
    ShrinkTo shrink;
    bool accepted;    // the size is within the limits
    bool cmyk;
    bool inverted;    // CMYK as Adobe's programs write it, each ink inverted
    uint32_t* pixels; // the picture, or null while shrinking
    PictureShrinker* shrinker;
    uint32_t* row;    // the shrinker's source row
};

DecodeJob& JobOf(j_common_ptr info) { return *reinterpret_cast<DecodeJob*>(info->client_data); }

// libjpeg's messages stay quiet, the caller says what failed.
[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(JobOf(info).jump, 1); }
void OnMessage(j_common_ptr) {}

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillBuffer(j_decompress_ptr info) {
    DecodeJob& job = JobOf(reinterpret_cast<j_common_ptr>(info));
    size_t n = (*job.read)(job.offset, job.buffer, kBlock);
    job.offset += n;
    if (n == 0) {
        // A file cut short ends as if its end marker came next: what decoded stays, the rest is grey.
        job.buffer[0] = 0xFF;
        job.buffer[1] = JPEG_EOI;
        n = 2;
    }
    job.source.next_input_byte = job.buffer;
    job.source.bytes_in_buffer = n;
    return TRUE;
}

void SkipBytes(j_decompress_ptr info, long count) {
    DecodeJob& job = JobOf(reinterpret_cast<j_common_ptr>(info));
    if (count <= 0) return;
    if (size_t(count) <= job.source.bytes_in_buffer) {
        job.source.next_input_byte += count;
        job.source.bytes_in_buffer -= size_t(count);
        return;
    }
    job.offset += uint64_t(count) - job.source.bytes_in_buffer;  // passed over unread
    job.source.bytes_in_buffer = 0;
}

// Runs step(job); false when libjpeg gave up inside it. Nothing with a
// destructor may live in this frame or in step's.
bool Guarded(DecodeJob& job, void (*step)(DecodeJob&)) {
    if (setjmp(job.jump)) return false;
    step(job);
    return true;
}

void Create(DecodeJob& job) {
    jpeg_CreateDecompress(&job.info, JPEG_LIB_VERSION, sizeof job.info);
    job.info.client_data = &job;
    job.source.init_source = StartSource;
    job.source.fill_input_buffer = FillBuffer;
    job.source.skip_input_data = SkipBytes;
    job.source.resync_to_restart = jpeg_resync_to_restart;
    job.source.term_source = EndSource;
    job.info.src = &job.source;
}

// The header, the scale and the colours; libjpeg then reads as far as the
// first rows (a progressive picture's every scan).
void Start(DecodeJob& job) {
    jpeg_decompress_struct& info = job.info;
    jpeg_read_header(&info, TRUE);
    job.accepted = info.image_width <= 0x7FFFFFFFu && info.image_height <= 0x7FFFFFFFu &&
                   job.limits->Accept(int(info.image_width), int(info.image_height));
    if (!job.accepted) return;
    // The smallest of libjpeg's scales (eighths) that still covers the size kept.
    const JDIMENSION width = job.shrink.KeptWidth(info.image_width), height = job.shrink.KeptHeight(info.image_height);
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
        if ((uint64_t(info.image_width) * eighths + 7) / 8 >= width &&
            (uint64_t(info.image_height) * eighths + 7) / 8 >= height) {
            info.scale_num = eighths;
            info.scale_denom = 8;
            break;
        }
    }
    job.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    job.inverted = job.cmyk && info.saw_Adobe_marker;
    info.out_color_space = job.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&info);
    jpeg_start_decompress(&info);
}

// The 4-byte samples of a CMYK row as 0xFFRRGGBB.
void FromCmyk(uint32_t* row, JDIMENSION width, bool inverted) {
    auto* bytes = reinterpret_cast<const uint8_t*>(row);
    for (JDIMENSION x = 0; x < width; ++x, bytes += 4) {
        uint32_t ink[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
        if (!inverted)
            for (uint32_t& i : ink) i = 255 - i;
        // Inverted, each sample is how much of the paper shows through.
        const uint32_t r = ink[0] * ink[3] / 255, g = ink[1] * ink[3] / 255, b = ink[2] * ink[3] / 255;
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void ReadRows(DecodeJob& job) {
    jpeg_decompress_struct& info = job.info;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        uint32_t* row = job.shrinker ? job.row : job.pixels + size_t(y) * info.output_width;
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(job.jump, 1);  // never: the source never suspends
        if (job.cmyk) FromCmyk(row, info.output_width, job.inverted);
        if (job.shrinker) job.shrinker->Add(int(y), row, 0, 1, int(info.output_width));
    }
}

}  // namespace

bool DecodeJpeg(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits, ShrinkTo shrink) {
    if (!read) return false;
    std::vector<JOCTET> buffer(kBlock);
    auto job = std::make_unique<DecodeJob>();
    job->read = &read;
    job->buffer = buffer.data();
    job->limits = &limits;
    job->shrink = shrink;
    job->info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = OnError;
    job->errors.output_message = OnMessage;
    job->info.client_data = job.get();
    if (!Guarded(*job, Create)) return false;
    bool ok = Guarded(*job, Start) && job->accepted;
    DecodedPicture picture;
    std::unique_ptr<PictureShrinker> shrinker;
    std::vector<uint32_t> row;
    if (ok) {
        const jpeg_decompress_struct& info = job->info;
        const JDIMENSION width = std::min(shrink.KeptWidth(info.image_width), info.output_width);
        const JDIMENSION height = std::min(shrink.KeptHeight(info.image_height), info.output_height);
        if (width != info.output_width || height != info.output_height) {
            shrinker = std::make_unique<PictureShrinker>(int(info.output_width), int(info.output_height), int(width),
                                                         int(height), true);
            row.resize(info.output_width);
            job->shrinker = shrinker.get();
            job->row = row.data();
        } else {
            picture.width = int(width);
            picture.height = int(height);
            picture.pixels.resize(size_t(width) * height);
            job->pixels = picture.pixels.data();
        }
        ok = Guarded(*job, ReadRows);
    }
    jpeg_destroy_decompress(&job->info);
    if (!ok) return false;
    out = shrinker ? shrinker->Take() : std::move(picture);
    return true;
}

}  // namespace vell
