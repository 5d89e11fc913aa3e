// The simulated screen: metrics, the shell strip, composition of windows,
// power, rotation and the screen size from the environment.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "user/Display.h"

using namespace uitest;
namespace vt = vell::test;

class DisplayTest : public UiTest {};

namespace {
// A window that fills its client area with one colour.
HWND Painted(UiTest* t, RECT r, COLORREF colour, DWORD ex = 0) {
    HWND h = Top(u"painted", r, WS_POPUP | WS_VISIBLE, ex);
    Recorder::Get().On(h, WM_PAINT, [colour](HWND w, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH b = CreateSolidBrush(colour);
        RECT cr;
        GetClientRect(w, &cr);
        FillRect(dc, &cr, b);
        DeleteObject(b);
        EndPaint(w, &ps);
        return 0;
    });
    InvalidateRect(h, nullptr, TRUE);
    (void)t;
    return h;
}
}  // namespace

TEST_F(DisplayTest, DefaultMetricsAndWorkArea) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    vell::ScreenFacts f = vell::ScreenInfo();
    EXPECT_EQ(f.dpi, 192);
    EXPECT_EQ(f.menuBarHeight, 52);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.top, 52);
    EXPECT_EQ(work.bottom, 640 - 52);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 192);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480);
    ReleaseDC(nullptr, dc);
    // CW_USEDEFAULT places a top-level window on the work area.
    HWND h = Keep(CreateWindowEx(0, u"Rec", u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_TRUE(EqualRect(&r, &work));
}

TEST_F(DisplayTest, ScreenComposesWindowsUnderTheTaskBarAndSavesPng) {
    HWND back = Keep(Painted(this, RECT{0, 0, 480, 640}, RGB(255, 0, 0)));
    HWND front = Keep(Painted(this, RECT{100, 100, 200, 200}, RGB(0, 0, 255)));
    vt::RunUntilIdle();
    EXPECT_EQ(vt::ScreenPixel(150, 150), RGB(0, 0, 255));
    EXPECT_EQ(vt::ScreenPixel(50, 300), RGB(255, 0, 0));
    EXPECT_NE(vt::ScreenPixel(10, 10), RGB(255, 0, 0));  // the task bar covers the top
    SHFullScreen(back, SHFS_HIDETASKBAR);
    EXPECT_EQ(vt::ScreenPixel(10, 10), RGB(255, 0, 0));
    SHFullScreen(back, SHFS_SHOWTASKBAR);
    // Moving a top-level window needs no repaint: its pixels move along.
    MoveWindow(front, 300, 300, 100, 100, TRUE);
    EXPECT_EQ(vt::ScreenPixel(350, 350), RGB(0, 0, 255));
    EXPECT_EQ(vt::ScreenPixel(150, 150), RGB(255, 0, 0));

    // Display power off blanks the screen; on shows it again.
    VIDEO_POWER_MANAGEMENT vpm{sizeof vpm, 1, VideoPowerOff};
    EXPECT_EQ(ExtEscape(nullptr, SETPOWERMANAGEMENT, sizeof vpm, (LPCSTR)&vpm, 0, nullptr), 1);
    EXPECT_EQ(vt::ScreenPixel(350, 350), RGB(0, 0, 0));
    vpm.PowerState = VideoPowerOn;
    ExtEscape(nullptr, SETPOWERMANAGEMENT, sizeof vpm, (LPCSTR)&vpm, 0, nullptr);
    EXPECT_EQ(vt::ScreenPixel(350, 350), RGB(0, 0, 255));
    // The power key suspends; the next key wakes the device and goes nowhere else.
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(vt::ScreenPixel(350, 350), RGB(0, 0, 0));
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::KeyDown(VK_APP2);
    EXPECT_EQ(vt::ScreenPixel(350, 350), RGB(0, 0, 255));
    vt::KeyUp(VK_APP2);
    vt::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(nullptr, WM_KEYDOWN).empty());

    std::string png = vtest::TempDir() + "/screen.png";
    ASSERT_TRUE(vt::SaveScreen(png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// Without a desktop window the screen is composed only when it is read: its
// pages go back to the system once no screen DC holds them, while a DC still
// held keeps what it was composed with.
TEST_F(DisplayTest, HeadlessScreenHoldsItsPixelsOnlyWhileAScreenDcIsOpen) {
    Keep(Painted(this, RECT{0, 0, 480, 640}, RGB(255, 0, 0)));
    vt::RunUntilIdle();
    HDC held = GetDC(nullptr);
    ASSERT_TRUE(held);
    const vell::Surface* screen = vell::SurfaceOfDC(held);
    ASSERT_TRUE(screen);
    // Resident pages of the screen's pixels (whole pages only).
    auto resident = [screen] {
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t start = uintptr_t(screen->Row(0));
        const uintptr_t first = (start + page - 1) & ~(page - 1);
        const uintptr_t last = (start + size_t(screen->Stride()) * size_t(screen->Height())) & ~(page - 1);
        std::vector<unsigned char> in((last - first) / page);
        if (mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return -1;
        int n = 0;
        for (unsigned char c : in) n += c & 1;
        return n;
    };
    HDC other = GetDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, other), 1);
    EXPECT_GT(resident(), 0);
    EXPECT_EQ(GetPixel(held, 50, 300), RGB(255, 0, 0));
    EXPECT_EQ(ReleaseDC(nullptr, held), 1);
    EXPECT_EQ(resident(), 0);
    // Read again, it is composed again.
    EXPECT_EQ(vt::ScreenPixel(50, 300), RGB(255, 0, 0));
    EXPECT_EQ(resident(), 0);
}

TEST_F(DisplayTest, ChildWindowsPaintOverTheirParent) {
    HWND p = Keep(Painted(this, RECT{0, 60, 480, 580}, RGB(0, 255, 0)));
    HWND c = Child(p, 1, RECT{10, 10, 60, 60});
    Recorder::Get().On(c, WM_PAINT, [](HWND w, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(dc, &ps.rcPaint, b);
        DeleteObject(b);
        EndPaint(w, &ps);
        return 0;
    });
    vt::RunUntilIdle();
    EXPECT_EQ(vt::ScreenPixel(30, 90), RGB(1, 2, 3));
    // Repainting the parent repaints the child over it.
    InvalidateRect(p, nullptr, TRUE);
    vt::RunUntilIdle();
    EXPECT_EQ(vt::ScreenPixel(30, 90), RGB(1, 2, 3));
    // Without WS_CLIPCHILDREN the parent's DC draws over the child; with it, not.
    auto fillParent = [&](COLORREF c) {
        HDC dc = GetDC(p);
        HBRUSH b = CreateSolidBrush(c);
        RECT all{0, 0, 480, 520};
        FillRect(dc, &all, b);
        DeleteObject(b);
        ReleaseDC(p, dc);
    };
    fillParent(RGB(9, 9, 9));
    EXPECT_EQ(vt::ScreenPixel(30, 90), RGB(9, 9, 9));
    SetWindowLong(p, GWL_STYLE, GetWindowLong(p, GWL_STYLE) | WS_CLIPCHILDREN);
    InvalidateRect(c, nullptr, TRUE);
    vt::RunUntilIdle();
    fillParent(RGB(7, 7, 7));
    EXPECT_EQ(vt::ScreenPixel(30, 90), RGB(1, 2, 3));
    EXPECT_EQ(vt::ScreenPixel(5, 65), RGB(7, 7, 7));
    // A hidden child shows its parent again.
    ShowWindow(c, SW_HIDE);
    vt::RunUntilIdle();
    EXPECT_EQ(vt::ScreenPixel(30, 90), RGB(0, 255, 0));
}

TEST_F(DisplayTest, RotationSwapsTheScreenAndTellsTopLevelWindows) {
    HWND full = MakeTop(u"full", RECT{0, 0, 480, 640});
    HWND small = MakeTop(u"small", RECT{400, 500, 480, 600});
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DISPLAYQUERYORIENTATION;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(dm.dmDisplayOrientation & DMDO_90);
    Recorder::Get().Clear();
    dm.dmFields = DM_DISPLAYORIENTATION;
    dm.dmDisplayOrientation = DMDO_90;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    auto sizes = Recorder::Get().Of(full, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.back().lParam), 640);
    EXPECT_EQ(HIWORD(sizes.back().lParam), 480);
    EXPECT_FALSE(Recorder::Get().Of(small, WM_SIZE).empty());
    EXPECT_EQ(Recorder::Get().Of(full, WM_SETTINGCHANGE).size(), 1u);
    RECT r;
    GetWindowRect(small, &r);
    EXPECT_LE(r.bottom, 480);  // kept on the screen
    dm.dmDisplayOrientation = 0;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(dm.dmDisplayOrientation, (DWORD)DMDO_90);
    dm.dmDisplayOrientation = 3;
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
}

VELL_TEST_CHILD(small_screen) {
    setenv("VELL_SCREEN", "240x320@96", 1);
    if (GetSystemMetrics(SM_CXSCREEN) != 240 || GetSystemMetrics(SM_CYSCREEN) != 320) return 1;
    if (vell::ScreenInfo().menuBarHeight != 26) return 2;
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi == 96 ? 0 : 3;
}

// The desktop window is named after the program that shows it (the editor's
// is "VellSetup", not "VellPlayer").
TEST_F(DisplayTest, TheDesktopWindowIsNamedAfterTheProgram) { EXPECT_EQ(vell::ui::DesktopWindowTitle(), "test_ui"); }

TEST_F(DisplayTest, ScreenSizeAndDpiFromTheEnvironment) { EXPECT_EQ(vtest::RunChild("small_screen"), 0); }

// The screen's dpi in 96ths (1 or 2) as a child with VELL_SCREEN=args[0] gets it.
VELL_TEST_CHILD(screen_dpi) {
    setenv("VELL_SCREEN", args.at(0).c_str(), 1);
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi % 96 == 0 && vell::ScreenInfo().dpi == dpi ? dpi / 96 : 99;
}

// The same, asked of a memory DC before anything has made the display.
VELL_TEST_CHILD(drawing_dpi) {
    setenv("VELL_SCREEN", args.at(0).c_str(), 1);
    HDC dc = CreateCompatibleDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    return dpi % 96 == 0 ? dpi / 96 : 99;
}

TEST_F(DisplayTest, AScreenWithoutItsDpiGetsTheDevicesOwn) {
    // 96 dpi when a side is 320 pixels or less, else 192; a given dpi stays.
    const std::pair<const char*, int> cases[] = {{"240x320", 1}, {"320x240", 1}, {"240x240", 1},
                                                 {"480x640", 2}, {"640x480", 2}, {"480x480", 2},
                                                 {"240x320@192", 2}, {"480x640@96", 1}};
    for (const auto& [screen, dpi96] : cases) {
        EXPECT_EQ(vtest::RunChild("screen_dpi", {screen}), dpi96) << screen;
        EXPECT_EQ(vtest::RunChild("drawing_dpi", {screen}), dpi96) << screen;
    }
}

TEST_F(DisplayTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredBand) {
    HWND h = MakeTop(u"scroll", RECT{0, 60, 100, 160});
    vt::RunUntilIdle();
    // Two bands: red rows 0-49, blue rows 50-99.
    HDC dc = GetDC(h);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT top{0, 0, 100, 50}, bottom{0, 50, 100, 100};
    FillRect(dc, &top, red);
    FillRect(dc, &bottom, blue);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(h, dc);
    RECT upd{};
    ScrollWindowEx(h, 0, -20, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE);
    EXPECT_EQ(vt::ScreenPixel(50, 60 + 29), RGB(255, 0, 0));
    EXPECT_EQ(vt::ScreenPixel(50, 60 + 30), RGB(0, 0, 255));
    RECT want{0, 80, 100, 100};
    EXPECT_TRUE(EqualRect(&upd, &want));
    RECT u;
    EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
    EXPECT_TRUE(EqualRect(&u, &want));
    EXPECT_EQ(RegisterWindowMessage(u"VellPing"), RegisterWindowMessage(u"vellping"));
    EXPECT_GE(RegisterWindowMessage(u"VellPing"), 0xC000u);
}
