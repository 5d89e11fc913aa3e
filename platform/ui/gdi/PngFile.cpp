// PngFile.cpp: saving surfaces as PNG files and loading pictures into
// surfaces. PNG and GIF files are read by the layer itself; a picture of any
// other kind goes to SDL2_image, which is loaded with SDL only then.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "gdi/Gdi.h"
#include "gdi/GifPicture.h"
#include "gdi/PngPicture.h"
#include "kernel/LazyLibrary.h"
#include "kernel/ProgramFolderView.h"

namespace vell {

namespace {

struct ImageCalls {
    decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat;
    decltype(&::SDL_FreeSurface) SDL_FreeSurface;
    decltype(&::IMG_Load) IMG_Load;
};

// The calls, loaded once; null when SDL or SDL_image is not installed. SDL's
// surface functions need no SDL_Init.
const ImageCalls* Image() {
    return ResolveOnce<ImageCalls>(Sdl2Library(), [](LazyLibrary& sdl, ImageCalls& c) {
        LazyLibrary& image = SdlImageLibrary();
        return image.Load() && VELL_RESOLVE(sdl, c, SDL_ConvertSurfaceFormat) &&
               VELL_RESOLVE(sdl, c, SDL_FreeSurface) && VELL_RESOLVE(image, c, IMG_Load);
    });
}

// A picture of another kind through the image library, as 0x00RRGGBB.
std::unique_ptr<Surface> LoadThroughImageLibrary(const std::string& path) {
    const ImageCalls* img = Image();
    if (!img) return nullptr;
    SDL_Surface* in = img->IMG_Load(path.c_str());
    if (!in) return nullptr;
    SDL_Surface* conv = img->SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_XRGB8888, 0);
    img->SDL_FreeSurface(in);
    if (!conv) return nullptr;
    auto s = std::make_unique<Surface>(conv->w, conv->h, PixelFormat::Xrgb32);
    if (!s->Empty()) {
        for (int y = 0; y < conv->h; ++y) {
            const uint32_t* src =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + ptrdiff_t(y) * conv->pitch);
            uint32_t* dst = s->Row32(y);
            for (int x = 0; x < conv->w; ++x) dst[x] = src[x] & 0xFFFFFF;
        }
    }
    img->SDL_FreeSurface(conv);
    return s;
}

}  // namespace

bool SaveSurfacePng(const Surface& s, const char* path) { return EncodePng(s, path); }

std::unique_ptr<Surface> LoadSurfacePng(const char* path) {
    if (!path) return nullptr;
    const std::string mapped = vell::MapPathForRead(path);
    std::FILE* file = std::fopen(mapped.c_str(), "rb");
    if (!file) return nullptr;
    const PictureReader read = [file](uint64_t offset, void* out, size_t n) -> size_t {
        if (offset > uint64_t(INT64_MAX) || fseeko(file, off_t(offset), SEEK_SET) != 0) return 0;
        return std::fread(out, 1, n, file);
    };
    uint8_t head[8] = {};
    const size_t got = read(0, head, sizeof head);
    DecodedPicture picture;
    bool ok = false, other = false;
    if (got == 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) ok = DecodePng(read, picture);
    else if (got >= 4 && std::memcmp(head, "GIF8", 4) == 0) ok = DecodeGif(read, picture);
    else other = true;
    std::fclose(file);
    if (other) return LoadThroughImageLibrary(mapped);
    if (!ok) return nullptr;
    auto s = std::make_unique<Surface>(picture.width, picture.height, PixelFormat::Xrgb32);
    if (!s->Empty())
        for (int y = 0; y < picture.height; ++y) {
            const uint32_t* src = picture.pixels.data() + size_t(y) * size_t(picture.width);
            uint32_t* dst = s->Row32(y);
            for (int x = 0; x < picture.width; ++x) dst[x] = src[x] & 0xFFFFFF;
        }
    return s;
}

}  // namespace vell
