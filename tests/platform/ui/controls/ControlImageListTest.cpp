// Image lists and icons: strips split into images, masks by colour,
// drawing with transparency, icons from image lists, standard icons.
#include "ControlTestSupport.h"
#include "GdiTestSupport.h"

using namespace uitest;
using gditest::Canvas;

namespace {
// A strip of n w x h images: image i is filled with colour i, with a magenta corner pixel.
HBITMAP Strip(int n, int w, int h, const std::vector<COLORREF>& colours) {
    HBITMAP bmp = CreateBitmap(n * w, h, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int i = 0; i < n; ++i) {
        RECT r{i * w, 0, (i + 1) * w, h};
        HBRUSH b = CreateSolidBrush(colours[size_t(i)]);
        FillRect(dc, &r, b);
        DeleteObject(b);
        SetPixel(dc, i * w, 0, RGB(255, 0, 255));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}
}  // namespace

TEST(ControlImageList, StripsSplitIntoImagesWithMaskedColour) {
    HIMAGELIST l = ImageList_Create(4, 3, ILC_MASK | ILC_COLOR32, 2, 2);
    ASSERT_NE(l, nullptr);
    HBITMAP s = Strip(3, 4, 3, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    EXPECT_EQ(ImageList_AddMasked(l, s, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_AddMasked(l, s, RGB(255, 0, 255)), 3);
    DeleteObject(s);  // the list keeps its own copy
    EXPECT_EQ(ImageList_GetImageCount(l), 6);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(l, &cx, &cy);
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 3);

    Canvas c(10, 10, RGB(1, 2, 3));
    EXPECT_TRUE(ImageList_Draw(l, 1, c.dc(), 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(c.dc(), 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc(), 2, 2), RGB(1, 2, 3));  // the masked corner shows what was there
    EXPECT_EQ(GetPixel(c.dc(), 6, 2), RGB(1, 2, 3));  // outside the image
    EXPECT_FALSE(ImageList_Draw(l, 6, c.dc(), 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(l, -1, c.dc(), 0, 0, ILD_NORMAL));

    EXPECT_TRUE(ImageList_Remove(l, 0));
    EXPECT_EQ(ImageList_GetImageCount(l), 5);
    Canvas d(10, 10, RGB(9, 9, 9));
    ImageList_Draw(l, 0, d.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(d.dc(), 1, 1), RGB(0, 255, 0));  // the former image 1

    // An icon made from an image keeps its transparency.
    HICON icon = ImageList_GetIcon(l, 1, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    SIZE sz{};
    EXPECT_TRUE(vell::IconSize(icon, &sz));
    EXPECT_EQ(sz.cx, 4);
    Canvas e(8, 8, RGB(7, 7, 7));
    EXPECT_TRUE(DrawIconEx(e.dc(), 0, 0, icon, 8, 6, 0, nullptr, DI_NORMAL));  // stretched twice
    EXPECT_EQ(GetPixel(e.dc(), 0, 0), RGB(7, 7, 7));
    EXPECT_EQ(GetPixel(e.dc(), 1, 1), RGB(7, 7, 7));
    EXPECT_EQ(GetPixel(e.dc(), 3, 3), RGB(0, 0, 255));
    EXPECT_EQ(ImageList_AddIcon(l, icon), 5);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(e.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));

    EXPECT_TRUE(ImageList_Destroy(l));
    EXPECT_FALSE(ImageList_Destroy(l));
    EXPECT_EQ(ImageList_GetImageCount(l), 0);
}

TEST(ControlImageList, StandardIconsAreSharedAndDrawn) {
    HICON stop = LoadIcon(nullptr, IDI_HAND);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), stop);
    EXPECT_TRUE(DestroyIcon(stop));  // shared: nothing happens
    SIZE sz{};
    ASSERT_TRUE(vell::IconSize(stop, &sz));
    EXPECT_EQ(sz.cx, GetSystemMetrics(SM_CXICON));
    Canvas c(sz.cx, sz.cy, RGB(0, 0, 0));
    EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, stop, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0, 0, 0));  // the corner is transparent
    COLORREF mid = GetPixel(c.dc(), sz.cx / 6, sz.cy / 2);
    EXPECT_GT(GetRValue(mid), 150);  // the red disc of the stop sign
    for (auto id : {IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION})
        EXPECT_NE(LoadIcon(nullptr, id), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(4711)), nullptr);
}
