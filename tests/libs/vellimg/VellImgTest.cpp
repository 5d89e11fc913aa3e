// vellimg.so through its exports: the four picture kinds from files and from
// memory with their sizes and probed pixels, alpha pictures blended over a
// colour, copies and resizing, and pictures that must give nothing: cut
// short, not a picture, or declaring a size that would exhaust memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"
#include "vellimg/VellImg.h"

using ttest::W;

namespace {

// The colour of one pixel of a bitmap.
COLORREF Probe(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

int Distance(COLORREF a, COLORREF b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// A picture filled with blue in a memory DC, for alpha pictures to blend over.
struct BlueCanvas {
    BlueCanvas(int w, int h) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        old = SelectObject(dc, bitmap);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, blue);
        DeleteObject(blue);
    }
    ~BlueCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old = nullptr;
};

class VellImg : public stest::LibrarySuite {
protected:
    static void SetUpTestSuite() {
        // 12 x 8 pictures: red, with a green block from (6, 0) to the right edge.
        const std::string draw = "-size 12x8 xc:'#FF0000' -fill '#00FF00' -draw 'rectangle 6,0 11,7'";
        Open("vellimg.so", "vellimg",
             "convert " + draw + " png24:plain.png && convert " + draw + " -quality 95 photo.jpg && convert " + draw +
                 " bmp3:plain.bmp && convert " + draw + " plain.gif && convert " + draw +
                 " -interlace GIF interlaced.gif && "
                 "convert -size 4x2 xc:none -fill '#FF0000' -draw 'rectangle 2,0 3,1' clear.gif && "
                 "convert -size 10x6 xc:'rgba(255,0,0,0.5)' png32:alpha.png && head -c 40 plain.png > cut.png && "
                 "head -c $(( $(stat -c %s plain.png) / 2 )) plain.png > half.png && "
                 "head -c 4000 /dev/urandom > random.png");
    }
};

TEST(VellImgLibrary, ExportsExactlyItsElevenFunctions) {
    EXPECT_EQ(stest::DefinedExports("vellimg.so"),
              (std::vector<std::string>{"CopyCxImage", "DecodeCxImage", "DecodeImg", "DecodeImgResize", "DrawCxImage",
                                        "FreeCxImage", "GetCxImageSize", "LoadCxImage", "LoadImg", "LoadImgResize",
                                        "ResizeCxImage"}));
}

TEST_F(VellImg, PlainPicturesFromFilesAndMemory) {
    auto load = stest::Export<PFN_LoadImg>(s_lib, "LoadImg");
    auto decode = stest::Export<PFN_DecodeImg>(s_lib, "DecodeImg");
    auto loadResized = stest::Export<PFN_LoadImgResize>(s_lib, "LoadImgResize");
    ASSERT_TRUE(load && decode && loadResized);
    struct Case {
        const char* file;
        int type;
        int tolerance;
    } cases[] = {{"plain.png", VELLIMG_TYPE_PNG, 0},
                 {"photo.jpg", VELLIMG_TYPE_JPG, 6},
                 {"plain.bmp", VELLIMG_TYPE_BMP, 0},
                 {"plain.gif", VELLIMG_TYPE_GIF, 0},
                 {"interlaced.gif", VELLIMG_TYPE_GIF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = vtest::ReadWholeFile(Path(c.file));
        for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
            HBITMAP bmp = nullptr;
            int w = 0, h = 0;
            const BOOL ok = fromMemory ? decode(bytes.data(), DWORD(bytes.size()), c.type, nullptr, &bmp, &w, &h)
                                       : load(W(Path(c.file)), nullptr, &bmp, &w, &h);
            ASSERT_TRUE(ok);
            EXPECT_EQ(w, 12);
            EXPECT_EQ(h, 8);
            EXPECT_LE(Distance(Probe(bmp, 2, 4), RGB(255, 0, 0)), c.tolerance);
            EXPECT_LE(Distance(Probe(bmp, 9, 4), RGB(0, 255, 0)), c.tolerance);
            DeleteObject(bmp);
        }
        HBITMAP scaled = nullptr;
        ASSERT_TRUE(loadResized(W(Path(c.file)), nullptr, &scaled, 24, 4));
        BITMAP bm{};
        GetObject(scaled, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 24);
        EXPECT_EQ(bm.bmHeight, 4);
        EXPECT_LE(Distance(Probe(scaled, 2, 2), RGB(255, 0, 0)), c.tolerance + 2);
        DeleteObject(scaled);
    }
}

TEST_F(VellImg, AlphaPictureBlendsOverWhatIsBehind) {
    auto loadCx = stest::Export<PFN_LoadCxImage>(s_lib, "LoadCxImage");
    auto size = stest::Export<PFN_GetCxImageSize>(s_lib, "GetCxImageSize");
    auto draw = stest::Export<PFN_DrawCxImage>(s_lib, "DrawCxImage");
    auto copy = stest::Export<PFN_CopyCxImage>(s_lib, "CopyCxImage");
    auto resize = stest::Export<PFN_ResizeCxImage>(s_lib, "ResizeCxImage");
    auto freeCx = stest::Export<PFN_FreeCxImage>(s_lib, "FreeCxImage");
    ASSERT_TRUE(loadCx && size && draw && copy && resize && freeCx);

    HCXIMAGE image = loadCx(W(Path("alpha.png")));
    ASSERT_NE(image, nullptr);
    HCXIMAGE twin = copy(image);
    freeCx(image);  // the copy stands alone
    ASSERT_NE(twin, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(size(twin, &w, &h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);

    {
        BlueCanvas canvas(30, 20);
        ASSERT_TRUE(draw(twin, canvas.dc, 5, 5, 20, 12, 0));  // stretched to twice the size
        EXPECT_LE(Distance(GetPixel(canvas.dc, 10, 10), RGB(128, 0, 127)), 2);
        EXPECT_LE(Distance(GetPixel(canvas.dc, 24, 16), RGB(128, 0, 127)), 2);
        EXPECT_EQ(GetPixel(canvas.dc, 4, 4), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(canvas.dc, 25, 17), RGB(0, 0, 255));
    }

    EXPECT_TRUE(resize(twin, 3, 2));
    EXPECT_FALSE(resize(twin, VELLIMG_MAX_SIDE + 1, 1));
    ASSERT_TRUE(size(twin, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    freeCx(twin);
}

// A GIF's transparent colour lets what is behind show through an alpha picture.
TEST_F(VellImg, GifTransparencyShowsInAnAlphaPicture) {
    auto loadCx = stest::Export<PFN_LoadCxImage>(s_lib, "LoadCxImage");
    auto draw = stest::Export<PFN_DrawCxImage>(s_lib, "DrawCxImage");
    auto freeCx = stest::Export<PFN_FreeCxImage>(s_lib, "FreeCxImage");
    ASSERT_TRUE(loadCx && draw && freeCx);
    HCXIMAGE image = loadCx(W(Path("clear.gif")));
    ASSERT_NE(image, nullptr);
    {
        BlueCanvas canvas(4, 2);
        ASSERT_TRUE(draw(image, canvas.dc, 0, 0, 4, 2, 0));
        EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(canvas.dc, 3, 0), RGB(255, 0, 0));
    }
    freeCx(image);
}

// A GIF whose picture data is damaged decodes what it can and no more (the
// image loader's own GIF reader freed memory that was not its own on it).
TEST_F(VellImg, DamagedGifDataDoesNoHarm) {
    auto decode = stest::Export<PFN_DecodeImg>(s_lib, "DecodeImg");
    auto decodeCx = stest::Export<PFN_DecodeCxImage>(s_lib, "DecodeCxImage");
    auto freeCx = stest::Export<PFN_FreeCxImage>(s_lib, "FreeCxImage");
    ASSERT_TRUE(decode && decodeCx && freeCx);
    const std::string bytes = vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/damaged_lzw.gif");
    ASSERT_FALSE(bytes.empty());
    HBITMAP bmp = nullptr;
    int w = 0, h = 0;
    if (decode(bytes.data(), DWORD(bytes.size()), VELLIMG_TYPE_GIF, nullptr, &bmp, &w, &h)) {
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 12);
        DeleteObject(bmp);
    }
    freeCx(decodeCx(bytes.data(), DWORD(bytes.size()), VELLIMG_TYPE_GIF));
}

TEST_F(VellImg, BrokenPicturesGiveNothing) {
    auto load = stest::Export<PFN_LoadImg>(s_lib, "LoadImg");
    auto decode = stest::Export<PFN_DecodeImg>(s_lib, "DecodeImg");
    auto loadCx = stest::Export<PFN_LoadCxImage>(s_lib, "LoadCxImage");
    ASSERT_TRUE(load && decode && loadCx);
    const std::string huge = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/huge.png";
    for (const std::string& path : {Path("cut.png"), Path("half.png"), Path("random.png"), Path("missing.png"), huge}) {
        SCOPED_TRACE(path);
        HBITMAP bmp = nullptr;
        int w = -1, h = -1;
        EXPECT_FALSE(load(W(path), nullptr, &bmp, &w, &h));
        EXPECT_EQ(bmp, nullptr);
        EXPECT_EQ(loadCx(W(path)), nullptr);
        const std::string bytes = vtest::ReadWholeFile(path);
        EXPECT_FALSE(decode(bytes.data(), DWORD(bytes.size()), VELLIMG_TYPE_PNG, nullptr, &bmp, &w, &h));
    }
    HBITMAP bmp = nullptr;
    int w = 0, h = 0;
    EXPECT_FALSE(decode(nullptr, 10, VELLIMG_TYPE_PNG, nullptr, &bmp, &w, &h));
}

// Pictures of under 100 bytes that promise a huge decode are refused before
// any decoder allocates for it: with allocations above a cap made fatal, the
// child still ends well. The PNG declares 100000 x 100000 pixels; the GIF's
// one frame, 4096 x 10240, lies far outside its 1 x 1 screen.
VELL_TEST_CHILD(vellimg_huge) {
    HMODULE lib = stest::LoadBuiltLibrary("vellimg.so");
    auto load = reinterpret_cast<PFN_LoadImg>(GetProcAddress(lib, "LoadImg"));
    auto loadCx = reinterpret_cast<PFN_LoadCxImage>(GetProcAddress(lib, "LoadCxImage"));
    if (!load || !loadCx) return 2;
    HBITMAP bmp = nullptr;
    int w = 0, h = 0;
    const CString path = W(args.at(0));
    if (load(path, nullptr, &bmp, &w, &h) || loadCx(path)) return 3;
    return 0;
}

// Is the image library (JPEG, BMP) mapped into this process?
bool ImageLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return all.find("libSDL2_image") != std::string::npos;
}

// In a child of its own, as the image library stays once loaded: PNG and GIF
// pictures, the skins' through the library and the command bars' through the
// layer, load without the image library; a JPEG then still loads, through it.
VELL_TEST_CHILD(vellimg_lazy) {
    HMODULE lib = stest::LoadBuiltLibrary("vellimg.so");
    auto load = reinterpret_cast<PFN_LoadImg>(GetProcAddress(lib, "LoadImg"));
    auto loadCx = reinterpret_cast<PFN_LoadCxImage>(GetProcAddress(lib, "LoadCxImage"));
    auto freeCx = reinterpret_cast<PFN_FreeCxImage>(GetProcAddress(lib, "FreeCxImage"));
    if (!load || !loadCx || !freeCx) return 2;
    const std::string dir = args.at(0) + "/";
    auto loads = [&](const char* file) {
        HBITMAP bmp = nullptr;
        int w = 0, h = 0;
        if (!load(W(dir + file), nullptr, &bmp, &w, &h)) return false;
        DeleteObject(bmp);
        return w == 12 && h == 8;
    };
    HCXIMAGE alpha = loadCx(W(dir + "alpha.png"));
    freeCx(alpha);
    if (!loads("plain.png") || !loads("plain.gif") || !alpha || !vell::LoadSurfacePng((dir + "plain.png").c_str()) ||
        !vell::LoadSurfacePng((dir + "plain.gif").c_str()))
        return 3;
    if (ImageLibraryMapped()) return 4;
    if (!loads("photo.jpg")) return 5;
    return ImageLibraryMapped() ? 0 : 6;
}

TEST_F(VellImg, PngAndGifNeedNoImageLibraryWhileJpegStillLoads) { EXPECT_EQ(vtest::RunChild("vellimg_lazy", {s_dir}), 0); }

// The peak resident memory of this process so far, in KB.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// In a child of its own, whose peak memory is its own: a picture of the
// fixture's folder (args 0, 1) loaded at 200 x 200, once the libraries are
// warm. It fails when its peak grew by more than 16 MB.
VELL_TEST_CHILD(vellimg_shown_small) {
    HMODULE lib = stest::LoadBuiltLibrary("vellimg.so");
    auto loadResized = reinterpret_cast<PFN_LoadImgResize>(GetProcAddress(lib, "LoadImgResize"));
    if (!loadResized) return 2;
    const std::string dir = args.at(0) + "/";
    auto load = [&](const std::string& file, int side) {
        HBITMAP bmp = nullptr;
        if (!loadResized(W(dir + file), nullptr, &bmp, side, side)) return false;
        DeleteObject(bmp);
        return true;
    };
    if (!load("plain.png", 6) || !load("photo.jpg", 6)) return 3;
    const long before = PeakKb();
    if (!load(args.at(1), 200)) return 4;
    const long grew = PeakKb() - before;
    std::fprintf(stderr, "%s at 200 x 200: the peak grew by %ld KB\n", args.at(1).c_str(), grew);
    return before > 0 && grew < 16 * 1024 ? 0 : 5;
}

// A cover of 4096 x 4096 (64 MB decoded) shown in 200 x 200 pixels costs a
// few MB: it decodes at about the size it is shown.
TEST_F(VellImg, APictureShownSmallNeverStandsAtItsFullSize) {
    ASSERT_TRUE(stest::Sh("cd '" + s_dir + "' && convert -size 4096x4096 gradient:red-blue -quality 90 big.jpg && "
                          "convert -size 4096x4096 gradient:red-blue png24:big.png"));
    for (const char* file : {"big.jpg", "big.png"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(vtest::RunChild("vellimg_shown_small", {s_dir, file}), 0);
    }
}

TEST(VellImgLimits, HugeDeclaredSizeAllocatesNothing) {
    const std::string gif = vtest::MakeTempSubdir("vellimg_gif") + "/lying.gif";
    ASSERT_TRUE(stest::Sh("python3 -c \"import sys,struct; sys.stdout.buffer.write(b'GIF89a' + "
                          "struct.pack('<HHBBB', 1, 1, 0x80, 0, 0) + bytes(6) + b',' + "
                          "struct.pack('<HHHHB', 0, 0, 4096, 10240, 0) + bytes([2, 2, 0x44, 1, 0, 0x3B]))\" > '" +
                          gif + "'"));
    const char* old = getenv("ASAN_OPTIONS");
    const std::string saved = old ? old : "";
    for (const std::string& file : {std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/huge.png", gif}) {
        SCOPED_TRACE(file);
        setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "max_allocation_size_mb=32").c_str(), 1);
        const int rc = vtest::RunChild("vellimg_huge", {file});
        if (old) setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
        EXPECT_EQ(rc, 0);
    }
}

}  // namespace
