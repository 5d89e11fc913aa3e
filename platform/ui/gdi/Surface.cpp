// Surface.cpp: pixel storage and format conversion of the drawing layer.
#include "gdi/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vell {

namespace {

// Repeats each channel's top bits in its empty low bits so that full scale stays full scale: a
// 5-bit 31 becomes 248 | 7 = 255, where the shift alone would stop at 248.
inline uint32_t From565(uint16_t v) {
    uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}
// Cuts the low bits without rounding. From565 keeps the stored bits on top, so a 16-bit value read
// and written back comes out unchanged.
inline uint16_t To565(uint32_t p) {
    return uint16_t((((p >> 19) & 0x1F) << 11) | (((p >> 10) & 0x3F) << 5) | ((p >> 3) & 0x1F));
}
inline uint32_t From555(uint16_t v) {
    uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}
// Bit 15 is written as 0, and From555 ignores it when reading.
inline uint16_t To555(uint32_t p) {
    return uint16_t((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
}

// A colour drawn into a mono bitmap becomes the nearer of black and white.
inline bool MonoWhite(uint32_t p) {
    // The channels count equally and 384 is 3 * 128: grey 128 turns white, grey 127 (sum 381)
    // black, and so does pure green (255).
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384;
}

}  // namespace

Surface::Surface(int width, int height, PixelFormat format) : format_(format) {
    // An early return leaves the members at their initial values, which is an empty surface with a
    // null top_.
    if (width <= 0 || height <= 0) return;
    // Guard against sizes whose byte count would overflow: the largest
    // bitmap the system asks for is a screen-sized back buffer.
    if (width > 32767 || height > 32767) return;
    width_ = width;
    height_ = height;
    stride_ = RowBytes(width, format);
    // At the 32767 limit with 4 bytes a pixel this is 4294705156, which still fits a 32-bit
    // size_t.
    size_t bytes = size_t(stride_) * size_t(height);
    // calloc: memory fresh from the system is zero already and is not
    // cleared a second time (a window's surface is a megabyte or more).
    owned_.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    // A failed allocation shows as Empty(), not as an exception.
    if (!owned_) {
        width_ = height_ = 0;
        stride_ = 0;
        return;
    }
    top_ = owned_.get();
}

// The memory comes from calloc, so it must go back through free, not delete.
void Surface::FreeMemory::operator()(uint8_t* p) const { std::free(p); }

Surface::Surface(int width, int height, PixelFormat format, uint8_t* topRow, ptrdiff_t stride)
    : format_(format) {
    // owned_ stays null here: the destructor then frees nothing, and Resize recognises foreign
    // memory by it.
    if (width <= 0 || height <= 0 || !topRow) return;
    width_ = width;
    height_ = height;
    top_ = topRow;
    stride_ = stride;
}

Surface::~Surface() = default;

int Surface::BitsPerPixel() const {
    switch (format_) {
    case PixelFormat::Mono1: return 1;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: return 16;
    case PixelFormat::Bgr24: return 24;
    case PixelFormat::Xrgb32: return 32;
    }
    return 32;
}

ptrdiff_t Surface::RowBytes(int width, PixelFormat format) {
    ptrdiff_t bits = 0;
    switch (format) {
    case PixelFormat::Mono1: bits = width; break;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: bits = ptrdiff_t(width) * 16; break;
    case PixelFormat::Bgr24: bits = ptrdiff_t(width) * 24; break;
    case PixelFormat::Xrgb32: bits = ptrdiff_t(width) * 32; break;
    }
    // Rounds up to whole 32-bit words: 10 pixels of Bgr24 are 240 bits, (240 + 31) / 32 = 8 words,
    // so 32 bytes.
    return ((bits + 31) / 32) * 4;
}

uint32_t Surface::GetPixel(int x, int y) const {
    // ReadSpan and WriteSpan check no bounds, so the single-pixel calls must do it first.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t p;
    ReadSpan(x, y, 1, &p);
    return p;
}

void Surface::SetPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    WriteSpan(x, y, 1, &rgb);
}

void Surface::ReadSpan(int x, int y, int n, uint32_t* out) const {
    const uint8_t* row = Row(y);
    switch (format_) {
    case PixelFormat::Xrgb32: {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(row) + x;
        // The X byte may hold anything that was written, so it is masked off to keep the result
        // 0x00RRGGBB.
        for (int i = 0; i < n; ++i) out[i] = p[i] & 0xFFFFFF;
        break;
    }
    case PixelFormat::Bgr24: {
        const uint8_t* p = row + 3 * x;
        for (int i = 0; i < n; ++i, p += 3) out[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        break;
    }
    case PixelFormat::Rgb565: {
        const uint8_t* p = row + 2 * x;
        // The 16-bit value is put together from bytes, low byte first, whatever the processor's
        // byte order.
        for (int i = 0; i < n; ++i, p += 2) out[i] = From565(uint16_t(p[0] | (p[1] << 8)));
        break;
    }
    case PixelFormat::Rgb555: {
        const uint8_t* p = row + 2 * x;
        for (int i = 0; i < n; ++i, p += 2) out[i] = From555(uint16_t(p[0] | (p[1] << 8)));
        break;
    }
    case PixelFormat::Mono1:
        for (int i = 0; i < n; ++i) {
            int xx = x + i;
            // The leftmost pixel is the top bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
            out[i] = (row[xx >> 3] & (0x80 >> (xx & 7))) ? 0xFFFFFF : 0;
        }
        break;
    }
}

void Surface::WriteSpan(int x, int y, int n, const uint32_t* in) {
    uint8_t* row = Row(y);
    switch (format_) {
    case PixelFormat::Xrgb32:
        // Copies the X byte along with the colour; ReadSpan drops it again.
        std::memcpy(reinterpret_cast<uint32_t*>(row) + x, in, size_t(n) * 4);
        break;
    case PixelFormat::Bgr24: {
        uint8_t* p = row + 3 * x;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = uint8_t(in[i]);
            p[1] = uint8_t(in[i] >> 8);
            p[2] = uint8_t(in[i] >> 16);
        }
        break;
    }
    case PixelFormat::Rgb565:
    case PixelFormat::Rgb555: {
        uint8_t* p = row + 2 * x;
        bool is565 = format_ == PixelFormat::Rgb565;
        for (int i = 0; i < n; ++i, p += 2) {
            uint16_t v = is565 ? To565(in[i]) : To555(in[i]);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
        }
        break;
    }
    case PixelFormat::Mono1:
        for (int i = 0; i < n; ++i) {
            int xx = x + i;
            uint8_t bit = uint8_t(0x80 >> (xx & 7));
            // Changes one bit at a time, so pixels outside the span that share its first or last
            // byte keep their value.
            if (MonoWhite(in[i]))
                row[xx >> 3] |= bit;
            else
                row[xx >> 3] &= uint8_t(~bit);
        }
        break;
    }
}

void Surface::Fill(const RECT& r, uint32_t rgb) {
    // Clips to the surface, with right and bottom exclusive; an inverted or wholly outside
    // rectangle ends at the test below.
    int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
    int rr = std::min<int>(r.right, width_), b = std::min<int>(r.bottom, height_);
    if (l >= rr || t >= b) return;
    if (format_ == PixelFormat::Xrgb32) {
        for (int y = t; y < b; ++y) std::fill(Row32(y) + l, Row32(y) + rr, rgb);
        return;
    }
    // The other formats go through WriteSpan in pieces, so a fixed buffer serves any width: 600
    // pixels go as 256, 256 and 88.
    uint32_t buf[256];
    for (int y = t; y < b; ++y) {
        for (int x = l; x < rr; x += 256) {
            int n = std::min(256, rr - x);
            std::fill(buf, buf + n, rgb);
            WriteSpan(x, y, n, buf);
        }
    }
}

// Gives what GetPixel would return after SetPixel with this colour, without touching memory. In
// Rgb565, 0x123456 becomes 0x103452.
uint32_t Surface::Quantize(uint32_t rgb) const {
    rgb &= 0xFFFFFF;
    switch (format_) {
    case PixelFormat::Mono1: return MonoWhite(rgb) ? 0xFFFFFF : 0;
    case PixelFormat::Rgb565: return From565(To565(rgb));
    case PixelFormat::Rgb555: return From555(To555(rgb));
    default: return rgb;
    }
}

bool Surface::Resize(int width, int height) {
    // Foreign memory has top_ without owned_. An empty surface has neither, so it passes and can
    // gain memory here.
    if (!owned_ && top_) return false;
    Surface fresh(width, height, format_);
    width_ = fresh.width_;
    height_ = fresh.height_;
    stride_ = fresh.stride_;
    top_ = fresh.top_;
    // This frees the old pixels, so pointers taken from Row or Row32 before the call are no longer
    // valid.
    owned_ = std::move(fresh.owned_);
    fresh.top_ = nullptr;
    return true;
}

}  // namespace vell
