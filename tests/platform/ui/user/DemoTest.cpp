// The demo program: on the headless display in this process, and once in a
// real desktop window under Xvfb.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "demo/DemoApp.h"

TEST(DemoTest, RunsOnTheHeadlessDisplay) {
    std::string png = vtest::TempDir() + "/demo.png";
    EXPECT_EQ(demo::SelfTest(png), 0);
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

TEST(DemoTest, ShowsInARealWindowUnderXvfb) {
    std::string exe = std::string(VELL_BIN_DIR) + "/../tests/vell_uidemo";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    if (!vtest::HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = vtest::TempDir() + "/demo-sdl.png";
    std::string out;
    // The desktop libraries SDL loads (D-Bus) keep a buffer to the end: no leak check there.
    int rc = vtest::RunTool({"env", "VELL_DISPLAY=sdl", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", "-s",
                             "-screen 0 1024x768x24", exe, "--selftest", png},
                            &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(png));
}
