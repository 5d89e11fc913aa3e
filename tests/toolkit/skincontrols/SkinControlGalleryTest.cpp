// The skin controls gallery program: its screen on the headless display shows
// the symbols, the list with both scroll bars, the sliders and the paged
// label; it also runs once in a real desktop window under Xvfb.
#include <filesystem>
#include <string>

#include "SkinTestSupport.h"

namespace {

const std::string kGallery = std::string(VELL_BIN_DIR) + "/../tests/vell_toolkitgallery";
const uint32_t kAccent = 0x2060C0, kInk = 0x102040;

// How many pixels of a colour lie in (x, y, x + w, y + h) of a surface.
int Count(const vell::Surface& s, int x, int y, int w, int h, uint32_t rgb) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += (s.GetPixel(xx, yy) & 0xFFFFFF) == rgb;
    return n;
}

}  // namespace

TEST(SkinControlGallery, TheHeadlessScreenShowsEveryKindOfControl) {
    ASSERT_TRUE(std::filesystem::exists(kGallery)) << kGallery;
    std::string png = vtest::TempDir() + "/gallery.png", out;
    int rc = vtest::RunTool({"env", "VELL_DISPLAY=headless", "VELL_SCREEN=480x640@192", kGallery, "--screenshot", png},
                            &out);
    ASSERT_EQ(rc, 0) << out;
    auto shot = vell::LoadSurfacePng(png.c_str());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), 480);
    ASSERT_EQ(shot->Height(), 640);
    // Laid out below the task bar (52 pixels): symbols in two rows of 47,
    // the list, the sliders on its right, the paged label under it.
    const int top = 52;
    for (int i = 0; i < 19; ++i) {
        int x = 4 + (i % 10) * 47, y = top + 4 + (i / 10) * 47;
        EXPECT_GT(Count(*shot, x + 4, y + 4, 36, 36, kInk), 10) << "symbol " << i + 1;
    }
    EXPECT_GT(Count(*shot, 4, top + 136, 270, 170, kAccent), 1000);  // the selected row
    EXPECT_GT(Count(*shot, 278, top + 136, 22, 200, kInk), 50);      // the vertical bar's arrows and box frame
    EXPECT_GT(Count(*shot, 4, top + 314, 270, 22, kInk), 50);        // the horizontal bar
    for (RECT r : {RECT{310, 140, 476, 172}, RECT{350, 212, 380, 336}, RECT{310, 176, 476, 208}, RECT{400, 212, 430, 336}})
        EXPECT_GT(Count(*shot, r.left, top + r.top, r.right - r.left, r.bottom - r.top, kAccent), 100) << r.left;
    EXPECT_GT(Count(*shot, 8, top + 346, 288, 80, kInk), 200);  // the label's first page
}

TEST(SkinControlGallery, ShowsInARealWindowUnderXvfb) {
    ASSERT_TRUE(std::filesystem::exists(kGallery)) << kGallery;
    if (!vtest::HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = vtest::TempDir() + "/gallery-sdl.png", out;
    // The desktop libraries SDL loads (D-Bus) keep a buffer to the end: no leak check there.
    int rc = vtest::RunTool({"env", "VELL_DISPLAY=sdl", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run",
                             "-a", "-s", "-screen 0 1024x768x24", kGallery, "--screenshot", png},
                            &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 100u);
}
