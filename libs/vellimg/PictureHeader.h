// PictureHeader.h: recognising a picture by its first bytes and reading its
// size from its header, before any decoder sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vellimg {

enum class PictureKind { Unknown, Png, Jpeg, Bmp, Gif };

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    int width = 0;
    int height = 0;
};

// Reads up to n bytes at offset into out; returns how many it read.
using ByteReader = std::function<size_t(uint64_t offset, void* out, size_t n)>;

// The kind and size of the picture; kind Unknown when the bytes are no
// picture of the four kinds or the header is cut short (for a PNG, its IHDR:
// a PNG cut short further on is the decoder's to refuse). For a GIF the larger of the screen and the first
// frame counts; a first frame that reaches beyond twice the logical screen's
// width or height is refused (kind Unknown).
PictureHeader ReadPictureHeader(const ByteReader& read);

// A size the library decodes: both sides from 1 to VELLIMG_MAX_SIDE and at
// most VELLIMG_MAX_PIXELS in all.
bool AcceptableSize(int width, int height);

}  // namespace vellimg
