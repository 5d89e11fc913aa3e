// GifPicture.h: the first picture of a GIF file, decoded by the layer
// itself. SDL_image's GIF reader frees memory that was never its own when
// a picture's LZW data is damaged (seen with SDL2_image 2.6.3), and a cover
// picture or a skin picture may well be damaged on purpose; the command
// bars' pictures are GIF files too, and need no image library this way.
#pragma once

#include "gdi/DecodedPicture.h"
#include "kernel/WinTypes.h"

namespace vell {

// The first picture of the file: its own size, colours from its local
// colour table or else the global one, interlaced rows put in their place.
// Data that ends or breaks off early leaves the rest of the picture in colour
// 0; data beyond what the picture's pixels can take (3 bytes a pixel) is not
// read. False for no GIF, no picture, no colour table, an LZW code size outside
// 1 to 8, or a picture beyond the limits. The pixels are 0xAARRGGBB: the
// picture's transparent colour index gives 0, every other pixel is opaque.
VELL_API bool DecodeGif(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits = {});

}  // namespace vell
