// fuzz_images.cpp: fuzz target for pictures through the image library
// (vellimg.so, loaded by name as the player loads it): skin pictures and
// covers decoded plain, scaled, keyed or with their alpha channel, drawn
// natural and stretched, and copied for another device context.
//
// Input: byte 0 holds options (bits 0-1: plain, scaled to 20 x 10, alpha,
// keyed by magenta; bit 2: from a file rather than from memory; bits 3-5:
// the picture type the caller names, 0 to 7); the rest is the picture. Every
// bitmap and device context made for a picture must be gone with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSandbox.h"
#include "gdi/Gdi.h"
#include "skin/ImageBinding.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"

namespace {

const fuzz::Sandbox g_sandbox({"vellimg.so"});

int LiveGdiObjects() {
    int n = 0;
    for (DWORD kind : {OBJ_BITMAP, OBJ_DC, OBJ_BRUSH, OBJ_PEN, OBJ_REGION}) n += vell::LiveGdiObjectCount(kind);
    return n;
}

// A 32 x 24 picture to draw on; kept for the whole run, as the library binding is.
HDC Target() {
    static HDC dc = [] {
        if (!BindImageLibrary()) std::abort();
        HDC memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, CreateCompatibleBitmap(memory, 32, 24));
        return memory;
    }();
    return dc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    HDC dc = Target();
    const int before = LiveGdiObjects();
    const uint8_t options = data[0];
    static const COLORREF kColours[] = {SKIN_COLOR_NONE, SKIN_COLOR_NONE, SKIN_COLOR_ALPHA, RGB(255, 0, 255)};
    const COLORREF colour = kColours[options & 3];
    const int width = (options & 3) == 1 ? 20 : -1, height = (options & 3) == 1 ? 10 : -1;
    const int type = (options >> 3) & 7;
    CSkinBitmap* picture = nullptr;
    if (options & 4) {
        const std::u16string path = fuzz::Sandbox::Write(g_sandbox.Root() / "picture", data + 1, size - 1);
        picture = LoadImageFile(path.c_str(), nullptr, colour, width, height);
    } else {
        picture = LoadImageFromMemory(data + 1, size - 1, type, nullptr, colour, width, height);
    }
    if (!picture) {
        if (LiveGdiObjects() != before) std::abort();
        return 0;
    }
    if (!picture->m_valid || picture->m_width <= 0 || picture->m_height <= 0) std::abort();
    if (width > 0 && colour != SKIN_COLOR_ALPHA && (picture->m_width != width || picture->m_height != height)) std::abort();
    picture->Draw(dc, 0, 0, picture->m_width, picture->m_height);
    picture->Draw(dc, 3, 2, 17, 9);
    CSkinBitmap* copy = picture->CopyForDC(nullptr);
    copy->Draw(dc, 1, 1, 30, 22);
    copy->Destroy();
    delete copy;
    picture->Destroy();
    delete picture;
    if (LiveGdiObjects() != before) std::abort();
    return 0;
}
