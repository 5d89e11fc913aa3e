// JpegPicture.h: JPEG files read over libjpeg. A picture shown smaller than
// it is decodes at about the size it is shown, by libjpeg's scaled decoding,
// so a cover never stands at its full size. Unlike the other picture
// libraries, libjpeg is linked: it is small, needs nothing else, and keeps
// thread-local data, which the sanitizers' leak check cannot walk in a
// library loaded later (the test processes ended in its fatal error).
// vellimg still gives a JPEG it keeps at its own size to SDL2_image.
#pragma once

#include "gdi/DecodedPicture.h"
#include "kernel/WinTypes.h"

namespace vell {

// A baseline or progressive JPEG in grey, YCbCr, RGB or CMYK (as Adobe's
// programs write it) as opaque 0xFFRRGGBB pixels. A picture wider or higher
// than shrink decodes at the smallest eighth of its size that still covers
// it, which is then shrunk as its rows come (see ShrinkTo). Data that is
// damaged or ends early decodes as far as it goes, the rest grey, as libjpeg
// leaves it. False, with out unchanged, for no JPEG, a size beyond the limits,
// or a file libjpeg gives up on.
VELL_API bool DecodeJpeg(const PictureReader& read, DecodedPicture& out, const PictureLimits& limits = {},
                         ShrinkTo shrink = {});

}  // namespace vell
