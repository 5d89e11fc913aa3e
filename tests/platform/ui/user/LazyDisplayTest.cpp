// LazyDisplayTest.cpp: the desktop display's library is loaded with the
// first window; without it the program runs on the headless display and
// says why, and without the PNG library screen shots fail instead of crashing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "VellUi.h"
#include "kernel/LazyLibrary.h"
#include "user/TestDisplay.h"

namespace {

VELL_TEST_CHILD(display_without_sdl) {
    vell::LazyLibrary::RefuseForTests("libSDL2");
    vell::LazyLibrary::RefuseForTests("libpng");
    setenv("VELL_DISPLAY", "sdl", 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"LazyDisplay";
    if (!RegisterClass(&wc)) return 10;
    HWND h = CreateWindowEx(0, u"LazyDisplay", u"lazy", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
    if (!h) return 11;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    if (vell::test::SaveScreen(vtest::TempDir() + "/lazy.png")) return 12;
    DestroyWindow(h);
    return 0;
}

TEST(LazyDisplay, WithoutSdlTheProgramRunsHeadlessAndSaysWhy) {
    std::string out;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(vtest::RunTool({self, "--vell-child", "display_without_sdl"}, &out), 0) << out;
    EXPECT_NE(out.find("cannot load the SDL2 library"), std::string::npos) << out;
    EXPECT_NE(out.find("running headless"), std::string::npos) << out;
}

}  // namespace
