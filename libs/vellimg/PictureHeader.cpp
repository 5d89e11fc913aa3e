// PictureHeader.cpp: sizes from the headers of PNG, JPEG, BMP and GIF files.
#include "PictureHeader.h"

#include <algorithm>
#include <cstring>

#include "vellimg/VellImg.h"

namespace vellimg {

namespace {

uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// A side as an int; anything above the limit stays above it.
int Side(uint64_t v) { return v > uint64_t(VELLIMG_MAX_SIDE) + 1 ? VELLIMG_MAX_SIDE + 1 : int(v); }

bool ReadExact(const ByteReader& read, uint64_t offset, void* out, size_t n) { return read(offset, out, n) == n; }

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size from IHDR, the chunk that follows the signature. The rest of the
// file is the decoder's: it walks the chunks once, as it decodes.
PictureHeader Png(const ByteReader& read) {
    uint8_t h[24];
    if (!ReadExact(read, 0, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0) return {};
    return {PictureKind::Png, Side(Be32(h + 16)), Side(Be32(h + 20))};
}

// Walks the markers up to the first frame header (SOF0 to SOF15 without DHT,
// JPG and DAC), which holds the size.
PictureHeader Jpeg(const ByteReader& read) {
    uint64_t pos = 2;
    for (int guard = 0; guard < 100000; ++guard) {
        uint8_t m[2];
        if (!ReadExact(read, pos, m, 2) || m[0] != 0xFF) return {};
        if (m[1] == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        const uint8_t marker = m[1];
        pos += 2;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return {};                       // end or scan before a frame
        uint8_t seg[7];
        if (!ReadExact(read, pos, seg, 2)) return {};
        const uint32_t length = Be16(seg);
        if (length < 2) return {};
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || !ReadExact(read, pos, seg, 7)) return {};
            return {PictureKind::Jpeg, Side(Be16(seg + 5)), Side(Be16(seg + 3))};
        }
        pos += length;
    }
    return {};
}

PictureHeader Bmp(const ByteReader& read) {
    uint8_t h[26];
    if (!ReadExact(read, 0, h, sizeof h)) return {};
    const uint32_t infoSize = Le32(h + 14);
    if (infoSize == 12) return {PictureKind::Bmp, Side(Le16(h + 18)), Side(Le16(h + 20))};
    if (infoSize < 40) return {};
    const int64_t width = int32_t(Le32(h + 18));
    const int64_t height = int32_t(Le32(h + 22));
    return {PictureKind::Bmp, Side(uint64_t(width < 0 ? -width : width)), Side(uint64_t(height < 0 ? -height : height))};
}

// How far a GIF's first frame may reach beyond its logical screen (as a
// multiple of the screen's side): encoders write frames a little larger than
// the screen now and then, never many times it.
constexpr uint32_t kFrameSlack = 2;

// The logical screen and the first image descriptor, after the colour table
// and any extension blocks.
PictureHeader Gif(const ByteReader& read) {
    uint8_t h[13];
    if (!ReadExact(read, 0, h, sizeof h)) return {};
    int width = Side(Le16(h + 6)), height = Side(Le16(h + 8));
    uint64_t pos = 13;
    if (h[10] & 0x80) pos += 3u << ((h[10] & 7) + 1);
    for (int guard = 0; guard < 100000; ++guard) {
        uint8_t b;
        if (!ReadExact(read, pos, &b, 1)) return {};
        if (b == 0x2C) {
            uint8_t d[9];
            if (!ReadExact(read, pos + 1, d, sizeof d)) return {};
            const uint32_t right = Le16(d) + Le16(d + 4), bottom = Le16(d + 2) + Le16(d + 6);
            if (Le16(d + 4) == 0 || Le16(d + 6) == 0) return {};
            // A frame far outside the screen it is drawn on is a lie that
            // costs its full size to decode; a screen of 0 leaves the frame its own.
            if ((width > 0 && right > kFrameSlack * uint32_t(width)) ||
                (height > 0 && bottom > kFrameSlack * uint32_t(height)))
                return {};
            width = std::max(width, Side(right));
            height = std::max(height, Side(bottom));
            return {PictureKind::Gif, width, height};
        }
        if (b != 0x21) return {};  // the trailer or garbage: no picture
        pos += 2;                  // introducer and label
        for (;;) {                 // data sub-blocks up to the empty one
            uint8_t n;
            if (!ReadExact(read, pos, &n, 1)) return {};
            pos += 1 + n;
            if (n == 0) break;
        }
    }
    return {};
}

}  // namespace

PictureHeader ReadPictureHeader(const ByteReader& read) {
    uint8_t head[24] = {};
    const size_t n = read(0, head, sizeof head);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 24 && std::memcmp(head, kPng, 8) == 0) return Png(read);
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Jpeg(read);
    if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Bmp(read);
    if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) return Gif(read);
    return {};
}

bool AcceptableSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= VELLIMG_MAX_SIDE && height <= VELLIMG_MAX_SIDE &&
           int64_t(width) * height <= VELLIMG_MAX_PIXELS;
}

}  // namespace vellimg
