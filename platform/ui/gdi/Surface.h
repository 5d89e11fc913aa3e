// Surface.h: a rectangle of pixels that the drawing calls paint into.
//
// Every bitmap, every DIB section and the simulated screen is a Surface. The
// raster works on 32-bit pixels (bytes B, G, R, X in memory, so a pixel read
// as uint32_t is 0x00RRGGBB); 1-bpp masks, 16-bpp and 24-bpp DIB sections keep
// their own layout so that the bits pointer a caller got stays meaningful,
// and are converted row by row when drawn from or into.
//
// A surface has no lock: any thread may draw into a surface it owns. The
// screen surface is drawn and presented by the UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/WinTypes.h"

namespace vell {

enum class PixelFormat : uint8_t {
    Mono1,   // 1 bit per pixel, most significant bit first; 0 black, 1 white
    Rgb555,  // 16 bits, x1r5g5b5
    Rgb565,  // 16 bits, r5g6b5
    Bgr24,   // 3 bytes B, G, R
    Xrgb32,  // 4 bytes B, G, R, X (X is kept as written, 0 by our own drawing)
};

// COLORREF (0x00BBGGRR) <-> pixel value (0x00RRGGBB).
inline uint32_t ColorRefToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColorRef(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

class VELL_API Surface {
public:
    // A surface that owns its memory, cleared to 0 (black), rows top-down and
    // padded to 4 bytes. A zero or negative size gives an empty surface.
    Surface(int width, int height, PixelFormat format = PixelFormat::Xrgb32);
    // A surface over memory that the caller owns and keeps alive (a DIB
    // section's bits): topRow is the first byte of the top row, stride the
    // bytes from one row to the next one down (negative for bottom-up memory).
    Surface(int width, int height, PixelFormat format, uint8_t* topRow, ptrdiff_t stride);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    int BitsPerPixel() const;
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    ptrdiff_t Stride() const { return stride_; }
    // Bytes of one row of this width and format, padded to 4 bytes.
    static ptrdiff_t RowBytes(int width, PixelFormat format);

    uint8_t* Row(int y) { return top_ + stride_ * y; }
    const uint8_t* Row(int y) const { return top_ + stride_ * y; }
    // Row as pixels; only for Xrgb32 surfaces.
    uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(top_ + stride_ * y); }
    const uint32_t* Row32(int y) const { return reinterpret_cast<const uint32_t*>(top_ + stride_ * y); }

    // One pixel as 0x00RRGGBB (a mono pixel is 0 or 0xFFFFFF); outside gives 0.
    uint32_t GetPixel(int x, int y) const;
    // Sets one pixel; a mono pixel becomes the nearer of black and white. Outside is ignored.
    void SetPixel(int x, int y, uint32_t rgb);
    // n pixels of row y from x on, converted to 0x00RRGGBB; the span must lie inside.
    void ReadSpan(int x, int y, int n, uint32_t* out) const;
    void WriteSpan(int x, int y, int n, const uint32_t* in);
    // Fills the part of r that lies inside the surface.
    void Fill(const RECT& r, uint32_t rgb);
    // Converts a pixel value to what this format stores and back (565 loses bits).
    uint32_t Quantize(uint32_t rgb) const;

    // New size for an owning surface (the screen after a rotation); the
    // content is cleared. False for a surface over foreign memory.
    bool Resize(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_;
    uint8_t* top_ = nullptr;
    ptrdiff_t stride_ = 0;
    struct FreeMemory {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeMemory> owned_;
};

}  // namespace vell
