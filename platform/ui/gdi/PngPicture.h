// PngPicture.h: PNG files read and written over libpng. FreeType has that
// library mapped already, so the PNG files of the command bars, the skins and
// the screen shots cost no image library of their own; it is loaded on first
// use, and without it these calls fail (with a notice on stderr).
#pragma once

#include "gdi/DecodedPicture.h"
#include "kernel/WinTypes.h"

namespace vell {

class Surface;

// The chunks of a PNG file from its signature to IEND: the header's fields,
// and how many bytes the picture data and the other chunks hold.
struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    uint64_t dataBytes = 0;   // the data of the IDAT chunks
    uint64_t otherBytes = 0;  // the data of every other chunk
    uint64_t end = 0;         // the offset just past IEND
};

// False for no PNG (a signature, then IHDR), or one whose chunks end before
// IEND: a file cut short would have libpng read its last chunk header over
// and over. Two small reads per chunk.
VELL_API bool ReadPngLayout(const PictureReader& read, PngLayout& out);

// Every kind of PNG (palette, grey, grey with alpha, RGB, RGBA; 1 to 16 bits;
// interlaced or not) as 8-bit straight-alpha pixels: 16-bit samples keep
// their high byte, a transparent colour (tRNS) becomes alpha, no gamma is
// applied. False, with out unchanged, for no PNG, a size beyond the limits,
// data that is damaged or ends early, or more picture data than its rows can
// take (a small picture followed by megabytes that inflate to gigabytes).
// The work is bounded by the picture: its file is read only to IEND, its
// picture data is inflated only as far as the rows go, and the chunks
// besides the header, palette, transparency and data are passed over
// uninflated (compressed texts and colour profiles would inflate too).
VELL_API bool DecodePng(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits = {});

// Writes the surface's colours to path as an 8-bit RGB PNG.
bool EncodePng(const Surface& s, const char* path);

}  // namespace vell
