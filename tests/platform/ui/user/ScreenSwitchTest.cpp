// What tests of later layers rely on: the headless screen switched to
// another size and dpi at run time, GetTickCount on the fake clock, and the
// counts of live drawing objects and icons for leak checks.
#include "UiTestSupport.h"
#include "gdi/Icons.h"
#include "kernel/Time.h"

using namespace uitest;
namespace vt = vell::test;

class ScreenSwitchTest : public UiTest {
protected:
    void TearDown() override {
        vt::SetScreen(480, 640, 192);
        UiTest::TearDown();
    }
};

TEST_F(ScreenSwitchTest, AnotherScreenChangesMetricsAndWindowsFollowIt) {
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    HWND full = MakeTop(u"full", work);
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    ASSERT_TRUE(vt::SetScreen(240, 320, 96));
    vt::RunUntilIdle();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(nullptr, dc);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 240);
    EXPECT_EQ(work.top, 26);  // the bars follow the dpi
    RECT r;
    GetWindowRect(full, &r);
    EXPECT_TRUE(EqualRect(&r, &work));
    auto sizes = Recorder::Get().Of(full, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.back().lParam), 240);
    int w = 0, h = 0;
    vt::ScreenPixels(&w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    // Nonsense is refused and changes nothing.
    EXPECT_FALSE(vt::SetScreen(0, 320, 96));
    EXPECT_FALSE(vt::SetScreen(240, 320, 5000));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
}

TEST_F(ScreenSwitchTest, GetTickCountFollowsTheFakeClock) {
    vt::UseFakeClock(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    vt::AdvanceClock(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    vt::UseRealClock();
    EXPECT_NE(GetTickCount(), 5250u);
}

TEST_F(ScreenSwitchTest, LiveObjectsAreCounted) {
    HICON shared = LoadIcon(nullptr, IDI_QUESTION);  // made once and shared: not counted
    GetStockObject(WHITE_BRUSH);                     // neither are stock objects
    const int bitmaps = vell::LiveGdiObjectCount(OBJ_BITMAP), dcs = vell::LiveGdiObjectCount(OBJ_DC);
    const int icons = vell::LiveIconCount();
    HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HICON icon = CopyIcon(shared);  // a picture and a mask
    EXPECT_EQ(vell::LiveGdiObjectCount(OBJ_BITMAP), bitmaps + 3);
    EXPECT_EQ(vell::LiveGdiObjectCount(OBJ_DC), dcs + 1);
    EXPECT_EQ(vell::LiveIconCount(), icons + 1);
    DeleteObject(bmp);
    DeleteDC(dc);
    DestroyIcon(icon);
    EXPECT_EQ(vell::LiveGdiObjectCount(OBJ_BITMAP), bitmaps);
    EXPECT_EQ(vell::LiveGdiObjectCount(OBJ_DC), dcs);
    EXPECT_EQ(vell::LiveIconCount(), icons);
}
