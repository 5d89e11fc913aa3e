// GdiRasterTest.cpp: fills, frames, rectangles, lines, polygons, clipping and
// coordinate origins, checked pixel by pixel on memory surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "GdiTestSupport.h"

using gditest::Canvas;

namespace {

// A COLORREF keeps red in its low byte, so kRed is 0x0000FF, while Surface::GetPixel gives
// 0xRRGGBB. SurfaceDCDrawsAtOriginWithinItsClip meets both forms: the same pixel is kRed through
// the DC and 0xFF0000 on the surface.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

TEST(GdiRaster, FillRectCoversLeftTopButNotRightBottom) {
    Canvas c(20, 20);
    RECT r{2, 3, 7, 9};
    HBRUSH b = CreateSolidBrush(kRed);
    EXPECT_TRUE(FillRect(c.dc(), &r, b));
    DeleteObject(b);
    // InkBox takes the background colour and bounds what differs from it, with right and bottom
    // exclusive: the last painted column is 6 and right is 7, so its edges compare directly with
    // those of the RECT.
    EXPECT_EQ(c.InkBox(kWhite).left, 2);
    EXPECT_EQ(c.InkBox(kWhite).top, 3);
    EXPECT_EQ(c.InkBox(kWhite).right, 7);
    EXPECT_EQ(c.InkBox(kWhite).bottom, 9);
    // Box and count together prove a solid fill: 7 - 2 = 5 columns by 9 - 3 = 6 rows leave no room
    // for a hole.
    EXPECT_EQ(c.Count(kRed), 5 * 6);
    // The system-colour form of a brush, (HBRUSH)(COLOR_x + 1).
    FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
    // The + 1 keeps colour index 0 from becoming a null handle; the fill has to take it off again
    // to find the colour.
    EXPECT_EQ(c.At(2, 3), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(GdiRaster, FrameRectDrawsOnePixelBorder) {
    Canvas c(12, 12);
    RECT r{1, 1, 11, 9};
    HBRUSH b = CreateSolidBrush(kBlue);
    FrameRect(c.dc(), &r, b);
    DeleteObject(b);
    // The frame is 10 wide and 8 high. Two full rows give 20 pixels, and the two sides add 6 each
    // because their corners are already counted in the rows.
    EXPECT_EQ(c.Count(kBlue), 2 * 10 + 2 * 6);
    EXPECT_EQ(c.At(1, 1), kBlue);
    EXPECT_EQ(c.At(10, 8), kBlue);
    EXPECT_EQ(c.At(2, 2), kWhite);
    EXPECT_EQ(c.At(11, 9), kWhite);
}

TEST(GdiRaster, RectangleOutlinesWithPenAndFillsWithBrush) {
    Canvas c(12, 12);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH br = CreateSolidBrush(kBlue);
    HGDIOBJ oldPen = SelectObject(c.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(c.dc(), br);
    Rectangle(c.dc(), 1, 1, 9, 7);
    EXPECT_EQ(c.At(1, 1), kRed);
    EXPECT_EQ(c.At(8, 6), kRed);
    EXPECT_EQ(c.At(9, 7), kWhite);
    // The shape covers 8 x 6 pixels, and the one-pixel outline takes one from each side, leaving 6
    // x 4 for the brush.
    EXPECT_EQ(c.Count(kBlue), 6 * 4);
    // The null pen leaves the shape one pixel smaller on the right and bottom.
    c.Fill(kWhite);
    // The returned pen is not kept, because oldPen already holds the one the DC started with.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 1, 1, 9, 7);
    EXPECT_EQ(c.Count(kBlue), 7 * 5);
    // A hollow brush draws only the outline.
    c.Fill(kWhite);
    SelectObject(c.dc(), pen);
    SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
    Rectangle(c.dc(), 1, 1, 9, 7);
    EXPECT_EQ(c.Count(kRed), 2 * 8 + 2 * 4);
    // SelectObject returns the object it displaces, so this also proves that the red pen was the
    // selected one. Both objects must be out of the DC before they are deleted.
    EXPECT_EQ(SelectObject(c.dc(), oldPen), pen);
    SelectObject(c.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(br);
}

TEST(GdiRaster, LineToLeavesEndPointOut) {
    Canvas c(10, 10);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    POINT old;
    MoveToEx(c.dc(), 1, 1, &old);
    LineTo(c.dc(), 6, 1);
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 5);
    EXPECT_EQ(c.At(5, 1), RGB(0, 0, 0));
    EXPECT_EQ(c.At(6, 1), kWhite);
    POINT cur;
    GetCurrentPositionEx(c.dc(), &cur);
    // The position moves to the end point although that pixel stays unpainted. A following LineTo
    // starts there and paints it, so joined lines have no gap.
    EXPECT_EQ(cur.x, 6);
    // A diagonal touches one pixel per step.
    c.Fill(kWhite);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 8, 8);
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.At(i, i), RGB(0, 0, 0));
}

// The skin controls' arrow triangles, all four directions, as their owner
// draws them: a one-pixel pen and a brush of the same colour. Pixels well
// inside the ideal triangle must be painted, pixels well outside untouched.
TEST(GdiRaster, TrianglesOfEachDirection) {
    const RECT r{4, 4, 24, 20};
    // The midpoints are mx = 14 and my = 12, so the "right" arrow has its tip at (24, 12). The 28
    // x 24 canvas leaves room around the rectangle for stray pixels to show.
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    struct Case {
        const char* name;
        POINT p[3];
    } cases[] = {
        {"right", {{r.left, r.top}, {r.right, my}, {r.left, r.bottom}}},
        {"left", {{r.right, r.top}, {r.left, my}, {r.right, r.bottom}}},
        {"up", {{mx, r.top}, {r.left, r.bottom}, {r.right, r.bottom}}},
        {"down", {{mx, r.bottom}, {r.left, r.top}, {r.right, r.top}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(28, 24);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        HBRUSH br = CreateSolidBrush(kRed);
        HGDIOBJ op = SelectObject(c.dc(), pen);
        HGDIOBJ ob = SelectObject(c.dc(), br);
        EXPECT_TRUE(Polygon(c.dc(), k.p, 3));
        SelectObject(c.dc(), op);
        SelectObject(c.dc(), ob);
        DeleteObject(pen);
        DeleteObject(br);

        // Signed distance of a pixel centre to each edge (positive inside).
        auto inside = [&](double x, double y) {
            double minDist = 1e9;
            // This is twice the signed area, and its sign tells the order of the corners. "right"
            // gives 20 * 16 = 320 and "left" gives -320; multiplying by the sign makes distances
            // positive inside for both.
            double area = (k.p[1].x - k.p[0].x) * double(k.p[2].y - k.p[0].y) -
                          (k.p[1].y - k.p[0].y) * double(k.p[2].x - k.p[0].x);
            double sign = area > 0 ? 1 : -1;
            for (int i = 0; i < 3; ++i) {
                POINT a = k.p[i], b = k.p[(i + 1) % 3];
                double ex = b.x - a.x, ey = b.y - a.y;
                double d = sign * (ex * (y - a.y) - ey * (x - a.x)) / std::hypot(ex, ey);
                minDist = std::min(minDist, d);
            }
            return minDist;
        };
        int bad = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                double d = inside(x, y);
                // Pixels within one unit of an edge may go either way, since rasterisers differ
                // there. For "right", column 5 is exactly 1.0 from the left edge and is not
                // checked, while column 6 can be.
                if (d > 1.0 && c.At(x, y) != kRed) ++bad;
                if (d < -1.0 && c.At(x, y) != kWhite) ++bad;
            }
        EXPECT_EQ(bad, 0) << c.Ascii(kRed);
        // Every corner is painted, nothing beyond the rectangle is.
        for (const POINT& p : k.p) EXPECT_EQ(c.At(std::min<int>(p.x, c.width() - 1), p.y), kRed);
        RECT ink = c.InkBox(kWhite);
        EXPECT_GE(ink.left, r.left);
        EXPECT_GE(ink.top, r.top);
        // The corner at r.right is itself painted and the ink box is exclusive, so 24 + 1 = 25 is
        // the largest right edge accepted.
        EXPECT_LE(ink.right, r.right + 1);
        EXPECT_LE(ink.bottom, r.bottom + 1);
    }
}

// A five-pointed star: the alternate rule leaves the centre pentagon empty,
// winding fills it.
TEST(GdiRaster, PolygonFillRules) {
    // The corners are listed so that each edge skips a neighbour and the edges cross. The outline
    // winds twice around the centre and once around each point, which is where the two rules part.
    const POINT star[5] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(40, 40);
        // With no outline, every black pixel comes from the fill rule.
        SelectObject(c.dc(), GetStockObject(NULL_PEN));
        SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
        if (mode == WINDING) {
            // The call returns the previous mode, which shows that a new DC starts with ALTERNATE.
            // The other pass relies on that default and sets nothing.
            EXPECT_EQ(SetPolyFillMode(c.dc(), WINDING), ALTERNATE);
        }
        Polygon(c.dc(), star, 5);
        EXPECT_EQ(c.At(20, 20), mode == WINDING ? RGB(0, 0, 0) : kWhite) << c.Ascii(RGB(0, 0, 0));
        EXPECT_EQ(c.At(20, 6), RGB(0, 0, 0));  // a point of the star
    }
}

TEST(GdiRaster, EllipseStaysInsideItsBox) {
    Canvas c(30, 20);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(GRAY_BRUSH));
    Ellipse(c.dc(), 2, 2, 28, 18);
    RECT ink = c.InkBox(kWhite);
    // Equality on all four sides means that the outline touches each edge of the box, not merely
    // that it stays within it.
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.top, 2);
    EXPECT_EQ(ink.right, 28);
    EXPECT_EQ(ink.bottom, 18);
    EXPECT_EQ(c.At(2, 2), kWhite);  // corners stay free
    EXPECT_EQ(c.At(15, 10), RGB(128, 128, 128));
    EXPECT_EQ(c.At(15, 2), RGB(0, 0, 0));
}

TEST(GdiRaster, ClipRectanglesLimitDrawing) {
    Canvas c(20, 20);
    EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 15, 15), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);
    ExcludeClipRect(c.dc(), 8, 8, 10, 10);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The fill covers the whole canvas, so the count measures the clip itself: 10 x 10 less the 2
    // x 2 hole.
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 100 - 4);
    EXPECT_EQ(c.At(8, 8), kWhite);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), CLR_INVALID);  // outside the clip

    // A selected region replaces the clip; null removes it.
    SelectClipRgn(c.dc(), nullptr);
    c.Fill(kWhite);
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    EXPECT_EQ(SelectClipRgn(c.dc(), rgn), SIMPLEREGION);
    // The DC clips with its own copy of the region, so the handle can go before the fill that
    // depends on the clip.
    DeleteObject(rgn);
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 4);
    SelectClipRgn(c.dc(), nullptr);
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 400);

    // SaveDC/RestoreDC bring the clip back.
    int level = SaveDC(c.dc());
    IntersectClipRect(c.dc(), 0, 0, 1, 1);
    RestoreDC(c.dc(), level);
    GetClipBox(c.dc(), &box);
    // Without the restore, right would be 1.
    EXPECT_EQ(box.right, 20);
}

TEST(GdiRaster, RegionsCombine) {
    // CombineRgn writes into an existing region, so d starts out empty and is reused for each
    // result.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_TRUE(box.left == 5 && box.top == 5 && box.right == 10 && box.bottom == 10);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
    GetRgnBox(d, &box);
    EXPECT_TRUE(box.left == 0 && box.right == 15);
    EXPECT_TRUE(PtInRegion(d, 12, 12));
    // The point (12, 2) lies in the bounding box of the union but in neither square, so a test
    // against the box alone would fail here.
    EXPECT_FALSE(PtInRegion(d, 12, 2));
    CombineRgn(d, a, b, RGN_DIFF);
    // The point (7, 7) is in the overlap that the difference removes; (2, 7) belongs to a alone
    // and stays.
    EXPECT_FALSE(PtInRegion(d, 7, 7));
    EXPECT_TRUE(PtInRegion(d, 2, 7));
    CombineRgn(d, a, a, RGN_DIFF);
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    for (HRGN r : {a, b, d}) DeleteObject(r);
}

TEST(GdiRaster, ViewportOriginShiftsDrawingAndClip) {
    Canvas c(20, 20);
    SetViewportOrgEx(c.dc(), 5, 6, nullptr);
    RECT r{0, 0, 2, 2};
    FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.At(5, 6), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 0), kWhite);
    // GetPixel takes logical coordinates and At takes those of the canvas: logical (1, 1) is
    // canvas pixel (6, 7), inside the fill.
    EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(0, 0, 0));
    RECT box;
    GetClipBox(c.dc(), &box);  // logical coordinates
    // The clip still starts at canvas (0, 0), which is 0 - 5 and 0 - 6 once the origin is taken
    // off.
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, -6);
}

// A window's DC on the screen: logical (0,0) is its client origin and it
// never draws outside its part of the screen.
TEST(GdiRaster, SurfaceDCDrawsAtOriginWithinItsClip) {
    vell::Surface screen(100, 80);
    screen.Fill(RECT{0, 0, 100, 80}, 0xFFFFFF);
    // Origin and clip are both given in screen coordinates. The clip spans 60 - 10 = 50 by 50 - 20
    // = 30 pixels, and the fill below overshoots it on every side.
    HDC dc = vell::CreateSurfaceDC(&screen, POINT{10, 20}, RECT{10, 20, 60, 50});
    ASSERT_NE(dc, nullptr);
    RECT all{-50, -50, 200, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int black = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) black += screen.GetPixel(x, y) == 0;
    EXPECT_EQ(black, 50 * 30);
    EXPECT_EQ(screen.GetPixel(10, 20), 0u);
    EXPECT_EQ(screen.GetPixel(9, 20), 0xFFFFFFu);
    SetPixel(dc, 0, 0, kRed);
    EXPECT_EQ(screen.GetPixel(10, 20), 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 50 && box.bottom == 30);
    EXPECT_EQ(vell::SurfaceOfDC(dc), &screen);
    EXPECT_TRUE(DeleteDC(dc));
    // A second delete has to be recognised as one of a dead handle and report failure.
    EXPECT_FALSE(DeleteDC(dc));
}

// Coordinates from a broken skin must not make drawing slow or unsafe: only
// what the clip lets through is worked on.
TEST(GdiRaster, AbsurdCoordinatesStayCheap) {
    Canvas c(16, 16);
    // Twice this value, 2000000000, still fits in a 32-bit int, so the widths and heights passed
    // below do not overflow before the call.
    const int big = 1000000000;
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(GRAY_BRUSH));
    MoveToEx(c.dc(), -big, -big, nullptr);
    LineTo(c.dc(), big, big);
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 0));
    POINT tri[3] = {{-big, -big}, {big, 0}, {-big, big}};
    Polygon(c.dc(), tri, 3);
    Ellipse(c.dc(), -big, -big, big, big);
    RoundRect(c.dc(), -big, -big, big, big, big, big);
    // The line painted this diagonal pixel black earlier, so grey proves that the later fills
    // reached it. The outlines of those shapes lie far outside the canvas.
    EXPECT_EQ(c.At(8, 8), RGB(128, 128, 128));
    Canvas src(2, 2, kRed);
    EXPECT_TRUE(StretchBlt(c.dc(), -big, -big, 2 * big, 2 * big, src.dc(), 0, 0, 2, 2, SRCCOPY));
    // The source is one colour, so whichever source pixel is picked, all 16 x 16 = 256 pixels must
    // turn red.
    EXPECT_EQ(c.Count(kRed), 256);
    EXPECT_TRUE(StretchBlt(c.dc(), 0, 0, 16, 16, src.dc(), -big, -big, 2 * big, 2 * big, SRCCOPY));
}

TEST(GdiRaster, StockObjectsAndSystemColours) {
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock: nothing happens
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), DWORD(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // An index carrying the flag bit must name the same colour as the plain index.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
    HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
    LOGBRUSH lb;
    // GetObject returns the number of bytes it wrote, so a full LOGBRUSH is needed before lbColor
    // is read.
    ASSERT_EQ(GetObject(b, sizeof(lb), &lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(DeleteObject(b));
    // System colour brushes are shared: deleting one reports success but leaves it alive, and
    // asking again gives the same handle.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), b);  // still there
    EXPECT_GT(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
}

}  // namespace
