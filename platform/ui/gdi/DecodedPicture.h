// DecodedPicture.h: a picture file decoded into plain pixels, what the
// layer's own PNG, JPEG and GIF readers give to the PNG files and the image
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vell {

// Reads up to n bytes at offset into out; returns how many it read.
using PictureReader = std::function<size_t(uint64_t offset, void* out, size_t n)>;

// The largest picture a reader decodes: a picture that declares more is
// refused before anything is allocated for it.
struct PictureLimits {
    int maxSide = 16384;
    int64_t maxPixels = int64_t(64) * 1024 * 1024;

    bool Accept(int width, int height) const {
        return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide &&
               int64_t(width) * height <= maxPixels;
    }
};

// The most of a picture its caller shows: a reader gives a picture that is
// wider or higher shrunk to this width or height as it decodes, so a cover of
// 4096 x 4096 shown in 200 x 200 pixels never stands at its full size. 0 (or
// more than the picture's side) keeps that side as it is.
struct ShrinkTo {
    int width = 0;
    int height = 0;

    // The sides a picture of width x height is kept at.
    uint32_t KeptWidth(uint32_t side) const { return width > 0 && uint32_t(width) < side ? uint32_t(width) : side; }
    uint32_t KeptHeight(uint32_t side) const { return height > 0 && uint32_t(height) < side ? uint32_t(height) : side; }
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // Row by row from the top, 0xAARRGGBB with straight alpha.
    std::vector<uint32_t> pixels;
};

}  // namespace vell
