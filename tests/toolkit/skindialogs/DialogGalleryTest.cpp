// The gallery's dialogs on the headless display: the choice dialog with the
// sample skin at two sizes and with a skin without selection screen, and the
// folder tree; the pictures stay in build-test/tests/gallery/ for a reviewer.
#include <filesystem>
#include <string>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"

namespace {

namespace fs = std::filesystem;
const std::string kTests = std::string(VELL_BIN_DIR) + "/../tests";
const std::string kGallery = kTests + "/vell_toolkitgallery";

// How many pixels of a colour (0xRRGGBB) lie in (x, y, x + w, y + h).
int Count(const vell::Surface& s, int x, int y, int w, int h, uint32_t rgb) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += (s.GetPixel(xx, yy) & 0xFFFFFF) == rgb;
    return n;
}

// Runs the gallery headless on a screen ("WxH@dpi") and loads the picture it saved.
std::unique_ptr<vell::Surface> Shoot(const std::string& screen, const std::string& png,
                                     std::vector<std::string> options) {
    fs::create_directories(kTests + "/gallery");
    const std::string path = kTests + "/gallery/" + png;
    std::vector<std::string> argv = {"env", "VELL_DISPLAY=headless", "VELL_SCREEN=" + screen, kGallery};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"--screenshot", path});
    std::string out;
    EXPECT_EQ(vtest::RunTool(argv, &out), 0) << out;
    return vell::LoadSurfacePng(path.c_str());
}

TEST(DialogGallery, TheChoiceDialogWithAndWithoutSelectionScreen) {
    ASSERT_TRUE(fs::exists(kGallery)) << kGallery;
    const std::string sample = stest::SampleSkins() + "/Sample.vps";
    struct Case {
        const char* screen;
        const char* png;
        int width, height, scale;
    } cases[] = {{"240x320@96", "select-sample-240x320.png", 240, 320, 1},
                 {"480x640@192", "select-sample-480x640.png", 480, 640, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto shot = Shoot(c.screen, c.png, {"--select-list", "--skin", sample});
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->Width(), c.width);
        const int top = 26 * c.scale, f = c.scale;
        // The background and title pictures, the blue Select and Back pictures, the Up and Down faces.
        EXPECT_GT(Count(*shot, 0, top + 240 * f, 240 * f, 30 * f, 0x3060C0), 3000 * f * f);
        EXPECT_GT(Count(*shot, 40 * f, top + 6 * f, 160 * f, 20 * f, 0x606000), 1000 * f * f);
        EXPECT_GT(Count(*shot, 0, top, 240 * f, 268 * f, 0x303030), 300 * f * f);
    }
    const std::string plain = vtest::MakeTempSubdir("plain") + "/Plain.vps";
    vtest::WriteWholeFile(plain, "[Screen1]\nPlayPos=0,0,40,30\n");
    auto shot = Shoot("240x320@96", "select-no-selection-screen.png", {"--select-list", "--skin", plain});
    ASSERT_TRUE(shot);
    EXPECT_GT(Count(*shot, 0, 26, 240, 268, 0x000000), 20000) << "black background";
    EXPECT_GT(Count(*shot, 0, 26, 240, 268, 0x555555), 1500) << "grey buttons";
}

TEST(DialogGallery, TheFolderTreeWithItsPictures) {
    ASSERT_TRUE(fs::exists(kGallery)) << kGallery;
    const std::string folder = vtest::MakeTempSubdir("music");
    fs::create_directories(folder + "/Rock/Old");
    vtest::WriteWholeFile(folder + "/Rock/best.m3u", "#EXTM3U\n");
    auto shot = Shoot("480x640@192", "folder-tree.png", {"--folder-tree", folder + "/Rock/Old"});
    ASSERT_TRUE(shot);
    // The folder pictures (yellow) and the playlist's page with its blue lines.
    EXPECT_GT(Count(*shot, 0, 52, 480, 536, 0xFFD75A), 1000);
    EXPECT_GT(Count(*shot, 0, 52, 480, 536, 0x1E50B4), 40);
}

}  // namespace
