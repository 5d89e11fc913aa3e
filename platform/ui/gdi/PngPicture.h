// PngPicture.h: PNG files read and written over libpng. FreeType has that
// library mapped already, so the PNG files of the command bars, the skins and
// the screen shots cost no image library of their own; it is loaded on first
// use, and without it these calls fail (with a notice on stderr).
#pragma once

#include "gdi/DecodedPicture.h"
#include "kernel/WinTypes.h"

namespace vell {

class Surface;

// Every kind of PNG (palette, grey, grey with alpha, RGB, RGBA; 1 to 16 bits;
// interlaced or not) as 8-bit straight-alpha pixels: 16-bit samples keep
// their high byte, a transparent colour (tRNS) becomes alpha, no gamma is
// applied. False, with out unchanged, for no PNG, a size beyond the limits,
// data that is damaged or ends early, or more picture data than its rows can
// take (a small picture followed by megabytes that inflate to gigabytes), or
// other chunks of more than 16 MB with the 12 bytes that frame each chunk.
// The work is bounded by the picture: its file is walked once, front to
// back, through one buffer and only to IEND; its picture data is inflated
// only as far as the rows go, and the chunks besides the header, palette,
// transparency and data are passed over unread (compressed texts and colour
// profiles would inflate too). A picture wider or higher than shrink is
// shrunk as its rows come (see ShrinkTo).
VELL_API bool DecodePng(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits = {},
                        ShrinkTo shrink = {});

// Writes the surface's colours to path as an 8-bit RGB PNG.
bool EncodePng(const Surface& s, const char* path);

}  // namespace vell
