// PngFile.cpp: saving and loading surfaces as PNG files through SDL2_image,
// which is loaded with SDL at the first PNG read or written.
#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "gdi/Gdi.h"
#include "kernel/LazyLibrary.h"
#include "kernel/ProgramFolderView.h"

namespace vell {

namespace {

struct ImageCalls {
    decltype(&::SDL_CreateRGBSurfaceWithFormat) SDL_CreateRGBSurfaceWithFormat;
    decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat;
    decltype(&::SDL_FreeSurface) SDL_FreeSurface;
    decltype(&::IMG_Init) IMG_Init;
    decltype(&::IMG_Load) IMG_Load;
    decltype(&::IMG_SavePNG) IMG_SavePNG;
};

// The calls, loaded once; null when SDL or SDL_image is not installed. SDL's
// surface functions need no SDL_Init, but SDL_image's own set-up is
// process-wide: it is done here, once.
const ImageCalls* Image() {
    static LazyLibrary image({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "the SDL2 image library");
    return ResolveOnce<ImageCalls>(Sdl2Library(), [](LazyLibrary& sdl, ImageCalls& c) {
        if (!image.Load() || !VELL_RESOLVE(sdl, c, SDL_CreateRGBSurfaceWithFormat) ||
            !VELL_RESOLVE(sdl, c, SDL_ConvertSurfaceFormat) || !VELL_RESOLVE(sdl, c, SDL_FreeSurface) ||
            !VELL_RESOLVE(image, c, IMG_Init) || !VELL_RESOLVE(image, c, IMG_Load) || !VELL_RESOLVE(image, c, IMG_SavePNG))
            return false;
        c.IMG_Init(IMG_INIT_PNG);
        return true;
    });
}

}  // namespace

bool SaveSurfacePng(const Surface& s, const char* path) {
    if (!path || s.Empty()) return false;
    const ImageCalls* img = Image();
    if (!img) return false;
    SDL_Surface* out = img->SDL_CreateRGBSurfaceWithFormat(0, s.Width(), s.Height(), 24, SDL_PIXELFORMAT_RGB24);
    if (!out) return false;
    std::vector<uint32_t> row(size_t(s.Width()));
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadSpan(0, y, s.Width(), row.data());
        uint8_t* dst = static_cast<uint8_t*>(out->pixels) + ptrdiff_t(y) * out->pitch;
        for (int x = 0; x < s.Width(); ++x) {
            uint32_t p = row[size_t(x)];
            dst[3 * x] = uint8_t(p >> 16);
            dst[3 * x + 1] = uint8_t(p >> 8);
            dst[3 * x + 2] = uint8_t(p);
        }
    }
    bool ok = img->IMG_SavePNG(out, vell::MapPathForWrite(path).c_str()) == 0;
    img->SDL_FreeSurface(out);
    return ok;
}

std::unique_ptr<Surface> LoadSurfacePng(const char* path) {
    if (!path) return nullptr;
    const ImageCalls* img = Image();
    if (!img) return nullptr;
    SDL_Surface* in = img->IMG_Load(vell::MapPathForRead(path).c_str());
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

}  // namespace vell
