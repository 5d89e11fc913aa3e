// PngFile.cpp: saving and loading surfaces as PNG files through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <vector>

#include "gdi/Gdi.h"

namespace vell {

namespace {

// SDL's surface functions need no SDL_Init, but SDL_image's own set-up is
// process-wide: do it once.
void InitImage() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

}  // namespace

bool SaveSurfacePng(const Surface& s, const char* path) {
    if (!path || s.Empty()) return false;
    InitImage();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.Width(), s.Height(), 24, SDL_PIXELFORMAT_RGB24);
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
    bool ok = IMG_SavePNG(out, path) == 0;
    SDL_FreeSurface(out);
    return ok;
}

std::unique_ptr<Surface> LoadSurfacePng(const char* path) {
    if (!path) return nullptr;
    InitImage();
    SDL_Surface* in = IMG_Load(path);
    if (!in) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(in);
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
    SDL_FreeSurface(conv);
    return s;
}

}  // namespace vell
