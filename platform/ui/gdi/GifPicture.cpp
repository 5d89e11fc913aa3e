// GifPicture.cpp: the header, colour tables, extensions and LZW data of a
// GIF's first picture.
#include "gdi/GifPicture.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vell {

namespace {

// Reads the file front to back; any read past its end clears ok.
struct Cursor {
    const PictureReader& read;
    uint64_t pos = 0;
    bool ok = true;

    uint8_t Byte() {
        uint8_t b = 0;
        if (ok && read(pos, &b, 1) == 1) ++pos;
        else ok = false;
        return b;
    }
    uint32_t Le16() {
        const uint32_t low = Byte();
        return low | uint32_t(Byte()) << 8;
    }
    // Data sub-blocks up to the empty one, appended to out (when given), or
    // until out holds at least cap bytes.
    bool Blocks(std::vector<uint8_t>* out, size_t cap = SIZE_MAX) {
        for (;;) {
            if (out && out->size() >= cap) return true;
            const uint8_t n = Byte();
            if (!ok) return false;
            if (n == 0) return true;
            if (out) {
                const size_t at = out->size();
                out->resize(at + n);
                if (read(pos, out->data() + at, n) != n) return ok = false;
            }
            pos += n;
        }
    }
};

// A colour table of 2 << bits entries, as opaque 0xFFRRGGBB.
bool ReadColours(Cursor& c, int bits, std::vector<uint32_t>& colours) {
    colours.assign(size_t(2) << bits, 0);
    for (uint32_t& colour : colours) {
        const uint32_t r = c.Byte(), g = c.Byte(), b = c.Byte();
        colour = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return c.ok;
}

// The colour indexes of the LZW codes in data, into out up to its size.
void Expand(const std::vector<uint8_t>& data, int minCodeSize, std::vector<uint8_t>& out) {
    constexpr int kCodes = 4096;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::array<uint16_t, kCodes> prefix{};
    std::array<uint8_t, kCodes> suffix{};
    std::array<uint8_t, kCodes + 1> stack{};
    for (int i = 0; i < clear; ++i) suffix[size_t(i)] = uint8_t(i);
    int codeSize = minCodeSize + 1, next = clear + 2, old = -1;
    uint8_t first = 0;
    size_t bit = 0, at = 0;
    while (at < out.size() && bit + size_t(codeSize) <= data.size() * 8) {
        int code = 0;
        for (int k = 0; k < codeSize; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end) return;
        if (old < 0) {  // the first code after a clear stands for one colour
            if (code > clear) return;
            first = uint8_t(code);
            out[at++] = first;
            old = code;
            continue;
        }
        // A code is a colour, an entry made so far, or the entry about to be made.
        if (code > next || (code == next && next >= kCodes)) return;
        const int current = code;
        size_t depth = 0;
        if (code == next) {
            stack[depth++] = first;
            code = old;
        }
        // Every entry leads back, through earlier ones, to a colour.
        while (code > end) {
            stack[depth++] = suffix[size_t(code)];
            code = prefix[size_t(code)];
        }
        first = uint8_t(code);
        stack[depth++] = first;
        while (depth > 0 && at < out.size()) out[at++] = stack[--depth];
        if (next < kCodes) {
            prefix[size_t(next)] = uint16_t(old);
            suffix[size_t(next)] = first;
            if (++next == 1 << codeSize && codeSize < 12) ++codeSize;
        }
        old = current;
    }
}

// The picture row that the n-th decoded row of an interlaced picture is.
int InterlacedRow(int n, int height) {
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};  // first row, step
    for (const auto& [start, step] : passes) {
        const int rows = height > start ? (height - start + step - 1) / step : 0;
        if (n < rows) return start + n * step;
        n -= rows;
    }
    return 0;
}

}  // namespace

bool DecodeGif(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits) {
    Cursor c{read};
    uint8_t signature[6];
    if (read(0, signature, 6) != 6 ||
        (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0))
        return false;
    c.pos = 10;
    const uint8_t screenFlags = c.Byte();
    c.pos = 13;
    std::vector<uint32_t> global, local;
    if ((screenFlags & 0x80) && !ReadColours(c, screenFlags & 7, global)) return false;
    int transparent = -1;
    for (;;) {
        const uint8_t kind = c.Byte();
        if (!c.ok || kind == 0x3B) return false;  // the end before any picture
        if (kind == 0x21) {
            const uint8_t label = c.Byte();
            std::vector<uint8_t> body;
            if (!c.Blocks(label == 0xF9 ? &body : nullptr)) return false;
            // The graphic control of the next picture: its transparent colour.
            if (label == 0xF9 && body.size() >= 4) transparent = (body[0] & 1) ? body[3] : -1;
            continue;
        }
        if (kind != 0x2C) return false;
        c.pos += 4;  // the picture's place on the logical screen
        const int width = int(c.Le16()), height = int(c.Le16());
        const uint8_t flags = c.Byte();
        if (!c.ok || !limits.Accept(width, height)) return false;
        if ((flags & 0x80) && !ReadColours(c, flags & 7, local)) return false;
        const std::vector<uint32_t>& colours = local.empty() ? global : local;
        const int minCodeSize = c.Byte();
        if (colours.empty() || minCodeSize < 1 || minCodeSize > 8) return false;
        // Every code gives at least one pixel, but clear codes, which give none;
        // encoders write codes of at most 12 bits and a clear code at most
        // after each. Data beyond that (a stream of clear codes) is not read.
        std::vector<uint8_t> data;
        c.Blocks(&data, size_t(width) * size_t(height) * 3 + 65536);  // data that breaks off still shows what came
        if (data.empty()) return false;
        std::vector<uint8_t> indexes(size_t(width) * size_t(height), 0);
        Expand(data, minCodeSize, indexes);
        out.width = width;
        out.height = height;
        out.pixels.assign(indexes.size(), 0);
        const bool interlaced = flags & 0x40;
        for (int n = 0; n < height; ++n) {
            const int y = interlaced ? InterlacedRow(n, height) : n;
            const uint8_t* from = indexes.data() + size_t(n) * size_t(width);
            uint32_t* to = out.pixels.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                const uint8_t i = from[x];
                to[x] = i == transparent ? 0 : i < colours.size() ? colours[i] : 0xFF000000u;
            }
        }
        return true;
    }
}

}  // namespace vell
