// VellImg.cpp: the exports of vellimg.so. PNG and GIF pictures are read by
// the platform layer (gdi/PngPicture.h, gdi/GifPicture.h), and so is a JPEG
// asked for smaller than it is (gdi/JpegPicture.h, libjpeg's scaled
// decoding); other JPEG and BMP pictures go to SDL2_image, which is loaded
// only when such a picture is first asked for, as it brings a dozen
// libraries along that a skin of PNG pictures never needs.
#include "vellimg/VellImg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PictureHeader.h"
#include "gdi/Gdi.h"
#include "gdi/GifPicture.h"
#include "gdi/JpegPicture.h"
#include "gdi/PngPicture.h"
#include "kernel/LazyLibrary.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"

static_assert(vell::PictureLimits{}.maxSide == VELLIMG_MAX_SIDE && vell::PictureLimits{}.maxPixels == VELLIMG_MAX_PIXELS,
              "the layer's picture readers refuse what the library refuses");

// An alpha picture: a 32-bit DIB section of premultiplied pixels.
struct VellCxImage {
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};

namespace {

using vellimg::AcceptableSize;
using vellimg::PictureKind;

// A surface may own the pixels it shows (userdata, see Own()).
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const {
        auto* owned = static_cast<std::vector<uint32_t>*>(s->userdata);
        SDL_FreeSurface(s);
        delete owned;
    }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct ImageCalls {
    decltype(&::IMG_Init) IMG_Init;
    decltype(&::IMG_LoadTyped_RW) IMG_LoadTyped_RW;
};

// SDL2_image, loaded and set up once; null when it is not installed.
const ImageCalls* Image() {
    return vell::ResolveOnce<ImageCalls>(vell::SdlImageLibrary(), [](vell::LazyLibrary& lib, ImageCalls& c) {
        if (!VELL_RESOLVE(lib, c, IMG_Init) || !VELL_RESOLVE(lib, c, IMG_LoadTyped_RW)) return false;
        c.IMG_Init(IMG_INIT_JPG);
        return true;
    });
}

SDL_RWops* OpenFile(LPCWSTR path) {
    std::string name;
    if (!path || !*path || !vell::ToHostName(path, name)) return nullptr;
    return SDL_RWFromFile(vell::MapPathForRead(name).c_str(), "rb");
}

SDL_RWops* OpenMemory(const void* data, DWORD size) {
    if (!data || size == 0) return nullptr;
    return SDL_RWFromConstMem(data, int(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size));
}

// A 32-bit surface with straight alpha over the picture's own pixels,
// which it owns from now on: no second full-size copy.
SurfacePtr Own(vell::DecodedPicture picture) {
    auto* pixels = new std::vector<uint32_t>(std::move(picture.pixels));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels->data(), picture.width, picture.height, 32,
                                                        picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        delete pixels;
        return nullptr;
    }
    s->userdata = pixels;
    return SurfacePtr(s);
}

// Whether the picture of this header is kept smaller than it is on a side.
bool Shrinks(const vellimg::PictureHeader& header, vell::ShrinkTo shrink) {
    return shrink.KeptWidth(uint32_t(header.width)) < uint32_t(header.width) ||
           shrink.KeptHeight(uint32_t(header.height)) < uint32_t(header.height);
}

// The picture of rw (closed here): PNG and GIF as 32 bits with straight
// alpha, a JPEG as 32 bits too when it shrinks, else JPEG and BMP as
// SDL_image decoded them (RGB24 for pictures without alpha, 32 bits with
// straight alpha otherwise); null when it is none of the four kinds, its
// header promises too large a picture, or it does not decode. A PNG or JPEG
// wider or higher than shrink decodes shrunk to it (see vell::ShrinkTo), so
// that it never stands at its full size. The picture type of the caller is
// not needed: the content tells.
SurfacePtr Decode(SDL_RWops* rw, vell::ShrinkTo shrink = {}) {
    if (!rw) return nullptr;
    const vellimg::ByteReader reader = [rw](uint64_t offset, void* out, size_t n) -> size_t {
        if (offset > uint64_t(INT64_MAX) || SDL_RWseek(rw, Sint64(offset), RW_SEEK_SET) < 0) return 0;
        return SDL_RWread(rw, out, 1, n);
    };
    const vellimg::PictureHeader header = vellimg::ReadPictureHeader(reader);
    if (header.kind == PictureKind::Unknown || !AcceptableSize(header.width, header.height)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    const bool shrunkJpeg = header.kind == PictureKind::Jpeg && Shrinks(header, shrink);
    if (header.kind == PictureKind::Png || header.kind == PictureKind::Gif || shrunkJpeg) {
        vell::DecodedPicture picture;
        const bool ok = header.kind == PictureKind::Png ? vell::DecodePng(reader, picture, {}, shrink)
                        : shrunkJpeg                    ? vell::DecodeJpeg(reader, picture, {}, shrink)
                                                        : vell::DecodeGif(reader, picture);
        SDL_RWclose(rw);
        return ok ? Own(std::move(picture)) : nullptr;
    }
    const ImageCalls* image = Image();
    if (!image || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
        SDL_RWclose(rw);
        return nullptr;
    }
    SurfacePtr decoded(image->IMG_LoadTyped_RW(rw, 1, header.kind == PictureKind::Jpeg ? "JPG" : "BMP"));
    if (!decoded || !AcceptableSize(decoded->w, decoded->h)) return nullptr;
    return decoded;
}

// Any surface in one of the formats that ForEachRow reads.
SurfacePtr Readable(SurfacePtr s) {
    if (!s) return nullptr;
    switch (s->format->format) {
        case SDL_PIXELFORMAT_RGB24:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
            return s;
        default:
            return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
}

// Calls row(y, pixels) for each row with the pixels as 0xAARRGGBB (straight
// alpha). One pass over the decoded picture: a 2000 x 2000 photo is converted
// straight into its DIB section, without a second full-size copy.
template <class RowFn>
void ForEachRow(const SDL_Surface* s, RowFn row) {
    std::vector<uint32_t> line(size_t(s->w));
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch;
        switch (s->format->format) {
            case SDL_PIXELFORMAT_RGB24:
                for (int x = 0; x < s->w; ++x, src += 3)
                    line[size_t(x)] = 0xFF000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
                break;
            case SDL_PIXELFORMAT_ABGR8888:  // bytes R, G, B, A
                for (int x = 0; x < s->w; ++x, src += 4)
                    line[size_t(x)] = uint32_t(src[3]) << 24 | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
                break;
            default:  // ARGB8888
                std::memcpy(line.data(), src, size_t(s->w) * 4);
                break;
        }
        row(y, line.data());
    }
}

// The surface scaled to width x height (bilinear); the same surface when the size matches.
SurfacePtr Scale(SurfacePtr s, int width, int height) {
    if (!s || !AcceptableSize(width, height)) return nullptr;
    if (s->w == width && s->h == height) return s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!s) return nullptr;
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || SDL_SoftStretchLinear(s.get(), nullptr, out.get(), nullptr) != 0) return nullptr;
    return out;
}

// A top-down 32-bit DIB section.
HBITMAP MakeDib(HDC dc, int width, int height, uint32_t** bits) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* mem = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &mem, nullptr, 0);
    if (bitmap && !mem) {
        DeleteObject(bitmap);
        return nullptr;
    }
    *bits = static_cast<uint32_t*>(mem);
    return bitmap;
}

uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
    return out;
}

// A plain picture: the colours without their alpha.
BOOL ToBitmap(SurfacePtr decoded, HDC dc, HBITMAP* bitmap, int* width, int* height) {
    SurfacePtr s = Readable(std::move(decoded));
    if (!s || !bitmap) return FALSE;
    uint32_t* bits = nullptr;
    HBITMAP dib = MakeDib(dc, s->w, s->h, &bits);
    if (!dib) return FALSE;
    const int w = s->w;
    ForEachRow(s.get(), [&](int y, const uint32_t* src) {
        uint32_t* dst = bits + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) dst[x] = src[x] & 0x00FFFFFF;
    });
    *bitmap = dib;
    if (width) *width = s->w;
    if (height) *height = s->h;
    return TRUE;
}

// An alpha picture of the surface's pixels, premultiplied unless they are already.
HCXIMAGE ToCxImage(SurfacePtr decoded, bool premultiply) {
    SurfacePtr s = Readable(std::move(decoded));
    if (!s) return nullptr;
    auto* image = new VellCxImage;
    image->bitmap = MakeDib(nullptr, s->w, s->h, &image->bits);
    if (!image->bitmap) {
        delete image;
        return nullptr;
    }
    image->width = s->w;
    image->height = s->h;
    ForEachRow(s.get(), [&](int y, const uint32_t* src) {
        uint32_t* dst = image->bits + size_t(y) * size_t(image->width);
        for (int x = 0; x < image->width; ++x) dst[x] = premultiply ? Premultiply(src[x]) : src[x];
    });
    return image;
}

// The pixels of an alpha picture seen as an SDL surface (no copy).
SurfacePtr View(HCXIMAGE image) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(image->bits, image->width, image->height, 32,
                                                         image->width * 4, SDL_PIXELFORMAT_ARGB8888));
}

}  // namespace

BOOL LoadImg(LPCWSTR path, HDC dc, HBITMAP* bitmap, int* width, int* height) {
    return ToBitmap(Decode(OpenFile(path)), dc, bitmap, width, height);
}

BOOL DecodeImg(const void* data, DWORD size, int, HDC dc, HBITMAP* bitmap, int* width, int* height) {
    return ToBitmap(Decode(OpenMemory(data, size)), dc, bitmap, width, height);
}

BOOL LoadImgResize(LPCWSTR path, HDC dc, HBITMAP* bitmap, int width, int height) {
    if (!AcceptableSize(width, height)) return FALSE;
    return ToBitmap(Scale(Decode(OpenFile(path), {width, height}), width, height), dc, bitmap, nullptr, nullptr);
}

BOOL DecodeImgResize(const void* data, DWORD size, int, HDC dc, HBITMAP* bitmap, int width, int height) {
    if (!AcceptableSize(width, height)) return FALSE;
    return ToBitmap(Scale(Decode(OpenMemory(data, size), {width, height}), width, height), dc, bitmap, nullptr,
                    nullptr);
}

HCXIMAGE LoadCxImage(LPCWSTR path) { return ToCxImage(Decode(OpenFile(path)), true); }

HCXIMAGE DecodeCxImage(const void* data, DWORD size, int) { return ToCxImage(Decode(OpenMemory(data, size)), true); }

BOOL GetCxImageSize(HCXIMAGE image, int* width, int* height) {
    if (!image) return FALSE;
    if (width) *width = image->width;
    if (height) *height = image->height;
    return TRUE;
}

BOOL DrawCxImage(HCXIMAGE image, HDC dc, int x, int y, int width, int height, int) {
    if (!image || !dc) return FALSE;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return FALSE;
    HGDIOBJ old = SelectObject(mem, image->bitmap);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL ok = AlphaBlend(dc, x, y, width, height, mem, 0, 0, image->width, image->height, blend);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}

HCXIMAGE CopyCxImage(HCXIMAGE image) {
    if (!image) return nullptr;
    return ToCxImage(View(image), false);
}

void FreeCxImage(HCXIMAGE image) {
    if (!image) return;
    DeleteObject(image->bitmap);
    delete image;
}

BOOL ResizeCxImage(HCXIMAGE image, int width, int height) {
    if (!image || !AcceptableSize(width, height)) return FALSE;
    if (width == image->width && height == image->height) return TRUE;
    HCXIMAGE resized = ToCxImage(Scale(View(image), width, height), false);
    if (!resized) return FALSE;
    DeleteObject(image->bitmap);
    *image = *resized;
    delete resized;
    return TRUE;
}
