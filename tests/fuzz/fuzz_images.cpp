// fuzz_images.cpp: fuzz target for pictures through the image library
// (vellimg.so, loaded by name as the player loads it): skin pictures and
// covers decoded plain, scaled, keyed and with their alpha channel, from
// memory and from a file, drawn natural and stretched, and copied for
// another device context.
//
// Input: a picture file as it is, so that every picture file is a seed; each
// input is decoded in each of those ways (make_image_seeds.py writes the
// hostile seeds). Every bitmap and device context made for a picture must be
// gone with it.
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

// The pixels a skin picture may declare here: a few times a button's.
constexpr uint64_t kPixelBudget = 256 * 1024;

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

// The ways the player decodes a picture: a skin picture plain, with its alpha
// channel or keyed by a colour (from its file), and a cover scaled to its slot.
enum class Way { Plain, Alpha, KeyedFile, Cover };

// Decodes the picture one way, draws and copies it; aborts on a leak or a
// picture of the wrong size.
void Decode(const uint8_t* data, size_t size, Way way) {
    HDC dc = Target();
    const int before = LiveGdiObjects();
    const int type = 1;  // the library goes by the content
    CSkinBitmap* picture = nullptr;
    switch (way) {
    case Way::Plain: picture = LoadImageFromMemory(data, size, type, nullptr, SKIN_COLOR_NONE, -1, -1); break;
    case Way::Alpha: picture = LoadImageFromMemory(data, size, type, nullptr, SKIN_COLOR_ALPHA, -1, -1); break;
    case Way::KeyedFile: {
        const std::u16string path = fuzz::Sandbox::Write(g_sandbox.Root() / "picture", data, size);
        picture = LoadImageFile(path.c_str(), nullptr, RGB(255, 0, 255), -1, -1);
        break;
    }
    case Way::Cover: picture = LoadCoverFromMemory(data, size, type, nullptr, 20, 10); break;
    }
    if (!picture) {
        if (LiveGdiObjects() != before) std::abort();
        return;
    }
    if (!picture->m_valid || picture->m_width <= 0 || picture->m_height <= 0) std::abort();
    if (way == Way::Cover && (picture->m_width != 20 || picture->m_height != 10)) std::abort();
    picture->Draw(dc, 0, 0, picture->m_width, picture->m_height);
    picture->Draw(dc, 3, 2, 17, 9);
    CSkinBitmap* copy = picture->CopyForDC(nullptr);
    copy->Draw(dc, 1, 1, 30, 22);
    copy->Destroy();
    delete copy;
    picture->Destroy();
    delete picture;
    if (LiveGdiObjects() != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A skin picture decodes only once its header fits the skin's budget, as
    // in the skin cache; the budget is small here, so that no input costs a
    // full-size decode and the fuzzer keeps its pace. A cover has its own.
    const vellimg::PictureHeader header = PictureHeaderOfMemory(data, size);
    if (header.kind != vellimg::PictureKind::Unknown && uint64_t(header.width) * uint64_t(header.height) <= kPixelBudget)
        for (Way way : {Way::Plain, Way::Alpha, Way::KeyedFile}) Decode(data, size, way);
    Decode(data, size, Way::Cover);
    return 0;
}
