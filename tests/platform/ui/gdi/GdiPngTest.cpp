// GdiPngTest.cpp: a small scene of fills, frames, shapes and a masked blit,
// saved as PNG and compared with the committed reference image.
//
// The scene has no text, so the reference does not depend on the FreeType
// version. VELL_UPDATE_FIXTURES=1 rewrites the reference after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GdiTestSupport.h"
#include "TestSupport.h"

using gditest::Canvas;

namespace {

const std::string kReference = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/gdi-scene.png";

void PaintScene(HDC dc) {
    RECT all{0, 0, 32, 24};
    HBRUSH back = CreateSolidBrush(RGB(30, 60, 90));
    FillRect(dc, &all, back);
    DeleteObject(back);
    RECT frame{1, 1, 31, 23};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 200, 0));
    HBRUSH fill = CreateSolidBrush(RGB(255, 200, 0));
    HGDIOBJ op = SelectObject(dc, pen);
    HGDIOBJ ob = SelectObject(dc, fill);
    POINT tri[3] = {{3, 3}, {13, 8}, {3, 13}};
    Polygon(dc, tri, 3);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Ellipse(dc, 16, 3, 29, 12);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    DeleteObject(fill);

    // A 4x4 picture with a magenta key drawn doubled through a mask.
    Canvas pic(4, 4, RGB(255, 0, 255));
    for (int i = 0; i < 4; ++i) SetPixel(pic.dc(), i, i, RGB(0, 255, 0));
    SetPixel(pic.dc(), 3, 0, RGB(255, 0, 0));
    HDC maskDC = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HGDIOBJ om = SelectObject(maskDC, mask);
    SetBkColor(pic.dc(), RGB(255, 0, 255));
    BitBlt(maskDC, 0, 0, 4, 4, pic.dc(), 0, 0, SRCCOPY);
    SetTextColor(pic.dc(), RGB(255, 255, 255));
    SetBkColor(pic.dc(), RGB(0, 0, 0));
    BitBlt(pic.dc(), 0, 0, 4, 4, maskDC, 0, 0, SRCAND);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    StretchBlt(dc, 6, 14, 8, 8, maskDC, 0, 0, 4, 4, SRCAND);
    StretchBlt(dc, 6, 14, 8, 8, pic.dc(), 0, 0, 4, 4, SRCPAINT);
    SelectObject(maskDC, om);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

TEST(GdiPng, SavedSceneMatchesReference) {
    Canvas c(32, 24);
    PaintScene(c.dc());
    vell::Surface* s = vell::SurfaceOfDC(c.dc());
    ASSERT_NE(s, nullptr);
    std::string out = vtest::TempDir() + "/scene.png";
    ASSERT_TRUE(vell::SaveSurfacePng(*s, out.c_str()));

    // What was saved reads back unchanged.
    auto saved = vell::LoadSurfacePng(out.c_str());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->Width(), 32);
    ASSERT_EQ(saved->Height(), 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(saved->GetPixel(x, y), s->GetPixel(x, y)) << x << "," << y;

    if (const char* u = std::getenv("VELL_UPDATE_FIXTURES"); u && *u == '1') {
        ASSERT_TRUE(vell::SaveSurfacePng(*s, kReference.c_str()));
    }
    auto ref = vell::LoadSurfacePng(kReference.c_str());
    ASSERT_TRUE(ref) << kReference;
    ASSERT_EQ(ref->Width(), 32);
    ASSERT_EQ(ref->Height(), 24);
    int diff = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) diff += ref->GetPixel(x, y) != s->GetPixel(x, y);
    EXPECT_EQ(diff, 0);

    // The pixels that matter most: the key shows the background, the picture
    // its own colours, doubled.
    EXPECT_EQ(ref->GetPixel(8, 14), 0x1E3C5Au);   // keyed: background
    EXPECT_EQ(ref->GetPixel(7, 15), 0x00FF00u);   // diagonal, doubled
    EXPECT_EQ(ref->GetPixel(13, 15), 0xFF0000u);  // the red corner
    EXPECT_EQ(ref->GetPixel(1, 1), 0xFFFFFFu);    // frame
    EXPECT_EQ(ref->GetPixel(3, 8), 0xFFC800u);    // triangle
}

TEST(GdiPng, BadPathsFailCleanly) {
    vell::Surface s(2, 2);
    EXPECT_FALSE(vell::SaveSurfacePng(s, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(vell::LoadSurfacePng("/nonexistent-dir/x.png"));
    std::string junk = vtest::TempDir() + "/junk.png";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a png", f);
    std::fclose(f);
    EXPECT_FALSE(vell::LoadSurfacePng(junk.c_str()));
}

}  // namespace
