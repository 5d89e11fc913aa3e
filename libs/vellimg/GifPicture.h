// GifPicture.h: the first picture of a GIF file, decoded by the library
// itself. SDL_image's GIF reader frees memory that was never its own when
// a picture's LZW data is damaged (seen with SDL2_image 2.6.3), and a cover
// picture or a skin picture may well be damaged on purpose.
#pragma once

#include <cstdint>
#include <vector>

#include "PictureHeader.h"

namespace vellimg {

struct GifPicture {
    int width = 0;
    int height = 0;
    // Row by row from the top, 0xAARRGGBB with straight alpha: the
    // picture's transparent colour index gives 0, every other pixel is opaque.
    std::vector<uint32_t> pixels;
};

// The first picture of the file: its own size, colours from its local
// colour table or else the global one, interlaced rows put in their place.
// Data that ends or breaks off early leaves the rest of the picture in colour
// 0. False for no GIF, no picture, no colour table, an LZW code size outside
// 1 to 8, or a picture larger than the library decodes.
bool DecodeGif(const ByteReader& read, GifPicture& out);

}  // namespace vellimg
