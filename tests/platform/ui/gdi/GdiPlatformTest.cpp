// Where the drawing calls once answered differently from the platform they
// stand for: one row per difference, each checking the platform's answer.
#include <gtest/gtest.h>

#include <string>

#include "GdiTestSupport.h"
#include "CheckTable.h"

using namespace gditest;

namespace {

// A w x 1 row of distinct colours (red, green, blue, black, then shades).
COLORREF Shade(int i) {
    const COLORREF first[] = {kRed, kGreen, kBlue, kBlack};
    // Red grows by 10 per step, so the shades stay distinct up to i = 25; at 26 the value 260
    // would no longer fit the byte.
    return i < 4 ? first[i] : RGB(10 * i, 20, 30);
}
void PaintRow(Canvas& c) {
    for (int x = 0; x < c.width(); ++x) SetPixel(c.dc(), x, 0, Shade(x));
}
// Writes a row as text so that a failed check shows the whole row: each pixel becomes the index of
// its Shade, or a dot if it is none of the first eight. Red, green and two white pixels give
// "01..".
std::string Pixels(const Canvas& c) {
    std::string s;
    for (int x = 0; x < c.width(); ++x) {
        COLORREF p = c.At(x, 0);
        char ch = '.';
        for (int i = 0; i < 8; ++i)
            if (p == Shade(i)) ch = char('0' + i);
        s += ch;
    }
    return s;
}

// Returns only the region type that CombineRgn reports. CombineRgn needs an existing region to
// write into, hence the empty one that is thrown away.
int Type(HRGN a, HRGN b, int mode) {
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    int t = CombineRgn(d, a, b, mode);
    DeleteObject(d);
    return t;
}

}  // namespace

TEST(GdiPlatform, AnswersAsThePlatformDoes) {
    vtest::RunChecks({
        {"a compatible bitmap of no size is a 1x1 bitmap that takes no drawing",
         [] {
             Canvas screen(4, 4, kRed);
             // One zero extent is enough, so each is tried alone and both together.
             for (SIZE size : {SIZE{0, 0}, SIZE{0, 5}, SIZE{5, 0}}) {
                 HBITMAP b = CreateCompatibleBitmap(screen.dc(), size.cx, size.cy);
                 ASSERT_NE(b, nullptr);
                 BITMAP bm{};
                 ASSERT_EQ(GetObject(b, sizeof bm, &bm), (int)sizeof bm);
                 EXPECT_EQ(bm.bmWidth, 1);
                 EXPECT_EQ(bm.bmHeight, 1);
                 HDC back = CreateCompatibleDC(screen.dc());
                 HGDIOBJ old = SelectObject(back, b);
                 ASSERT_NE(old, nullptr);
                 EXPECT_TRUE(BitBlt(back, 0, 0, 4, 4, screen.dc(), 0, 0, SRCCOPY));
                 SelectObject(back, old);
                 DeleteDC(back);
                 EXPECT_TRUE(DeleteObject(b));
             }
             // What was drawn into it reached no other DC's picture.
             Canvas out(1, 1, kRed);
             // A new memory DC starts with the default bitmap. Because out begins red, white shows
             // both that this blit ran and that none of the red drawn above got in.
             HDC fresh = CreateCompatibleDC(nullptr);
             BitBlt(out.dc(), 0, 0, 1, 1, fresh, 0, 0, SRCCOPY);
             DeleteDC(fresh);
             EXPECT_EQ(out.At(0, 0), kWhite);
             // A negative size is an error, unlike zero, and gives no bitmap.
             EXPECT_EQ(CreateCompatibleBitmap(screen.dc(), -1, 4), nullptr);
         }},
        {"a negative extent covers the pixels from its origin backwards, mirrored",
         [] {
             Canvas src(2, 1);
             PaintRow(src);
             Canvas dst(4, 1);
             // Origin 1 with width -2 covers column 1 and then column 0, so source pixel 0 lands
             // in column 1 and source pixel 1 in column 0.
             StretchBlt(dst.dc(), 1, 0, -2, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
             EXPECT_EQ(Pixels(dst), "10..");
             dst.Fill(kWhite);
             // Here the source is read backwards, column 1 first, which gives the same mirrored
             // row.
             StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 1, 0, -2, 1, SRCCOPY);
             EXPECT_EQ(Pixels(dst), "10..");
             dst.Fill(kWhite);
             StretchBlt(dst.dc(), 1, 0, -2, 1, src.dc(), 1, 0, -2, 1, SRCCOPY);  // both: no mirror
             EXPECT_EQ(Pixels(dst), "01..");
             Canvas tall(1, 2);
             SetPixel(tall.dc(), 0, 0, kRed);
             SetPixel(tall.dc(), 0, 1, kGreen);
             Canvas flipped(1, 2);
             // The same rule for heights: row 1 is filled first, then row 0.
             StretchBlt(flipped.dc(), 0, 1, 1, -2, tall.dc(), 0, 0, 1, 2, SRCCOPY);
             EXPECT_EQ(flipped.At(0, 0), kGreen);
             EXPECT_EQ(flipped.At(0, 1), kRed);
         }},
        {"nearest-neighbour stretching takes the source pixel under each pixel's top-left corner",
         [] {
             Canvas src(2, 2);
             SetPixel(src.dc(), 0, 0, kRed);
             SetPixel(src.dc(), 1, 0, kGreen);
             SetPixel(src.dc(), 0, 1, kBlue);
             SetPixel(src.dc(), 1, 1, kBlack);
             // Mode 0 means that SetStretchBltMode is not called, so the DC's default mode has to
             // pick the same pixel as COLORONCOLOR.
             for (int mode : {0, COLORONCOLOR}) {
                 Canvas one(1, 1);
                 if (mode) SetStretchBltMode(one.dc(), mode);
                 StretchBlt(one.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY);
                 EXPECT_EQ(one.At(0, 0), kRed) << "mode " << mode;
             }
             // Other ratios: destination pixel i shows source pixel i * from / to.
             struct Ratio {
                 int from, to;
                 const char* row;
             } ratios[] = {{3, 2, "01"},   {4, 3, "012"},    {5, 2, "02"},     {2, 3, "001"},
                           {3, 5, "00112"}, {2, 4, "0011"}, {8, 3, "025"},  {4, 4, "0123"}};
             // For 8 -> 3 the divisions give 0, 8 / 3 = 2 and 16 / 3 = 5, hence "025".
             for (const Ratio& r : ratios) {
                 Canvas s(r.from, 1);
                 PaintRow(s);
                 Canvas d(r.to, 1);
                 StretchBlt(d.dc(), 0, 0, r.to, 1, s.dc(), 0, 0, r.from, 1, SRCCOPY);
                 EXPECT_EQ(Pixels(d), r.row) << r.from << " -> " << r.to;
             }
             // Mirrored, the counting starts at the origin's end.
             Canvas s(3, 1);
             PaintRow(s);
             Canvas d(2, 1);
             // Counting starts at column 2 and runs back: steps 0 and 1 * 3 / 2 = 1 reach columns
             // 2 and 1. Mirroring the unmirrored result "01" would give "10" instead.
             StretchBlt(d.dc(), 0, 0, 2, 1, s.dc(), 2, 0, -3, 1, SRCCOPY);
             EXPECT_EQ(Pixels(d), "21");
         }},
        {"DrawText measures nothing for no characters and one line for an empty string",
         [] {
             Canvas c(10, 10);
             TEXTMETRICW tm{};
             GetTextMetrics(c.dc(), &tm);
             RECT r{5, 6, 100, 200};
             // A count of 0 leaves the rectangle as it was, even with DT_CALCRECT and text
             // present; with that count a null text pointer is accepted too.
             EXPECT_EQ(DrawText(c.dc(), u"abc", 0, &r, DT_CALCRECT), 0);
             EXPECT_TRUE(r.left == 5 && r.top == 6 && r.right == 100 && r.bottom == 200);
             EXPECT_EQ(DrawText(c.dc(), nullptr, 0, &r, DT_CALCRECT | DT_SINGLELINE), 0);
             EXPECT_TRUE(r.left == 5 && r.top == 6 && r.right == 100 && r.bottom == 200);
             for (UINT fmt : {0u, (UINT)DT_SINGLELINE, (UINT)DT_WORDBREAK}) {
                 RECT e{5, 6, 100, 200};
                 // With -1 the length comes from the terminator. The empty string still takes one
                 // line, so the bottom moves to 6 + tmHeight, while the width of zero pulls right
                 // back to left.
                 EXPECT_EQ(DrawText(c.dc(), u"", -1, &e, DT_CALCRECT | fmt), tm.tmHeight) << fmt;
                 EXPECT_TRUE(e.left == 5 && e.right == 5 && e.top == 6 && e.bottom == 6 + tm.tmHeight) << fmt;
             }
         }},
        {"two rectangles that make one rectangle combine into a simple region",
         [] {
             HRGN top = CreateRectRgn(0, 0, 10, 5), bottom = CreateRectRgn(0, 5, 10, 10);
             HRGN left = CreateRectRgn(0, 0, 4, 10), right = CreateRectRgn(4, 0, 10, 10);
             HRGN inner = CreateRectRgn(2, 2, 4, 4), apart = CreateRectRgn(20, 0, 30, 10);
             // The first two pairs tile the 10x10 square, and inner lies wholly within top. Next,
             // top and right form an L, and apart leaves a gap, so neither result is one
             // rectangle.
             EXPECT_EQ(Type(top, bottom, RGN_OR), SIMPLEREGION);
             EXPECT_EQ(Type(left, right, RGN_OR), SIMPLEREGION);
             EXPECT_EQ(Type(top, inner, RGN_OR), SIMPLEREGION);
             EXPECT_EQ(Type(top, right, RGN_OR), COMPLEXREGION);
             EXPECT_EQ(Type(top, apart, RGN_OR), COMPLEXREGION);
             // XOR drops the overlap and leaves two rectangles that touch only at the corner 4,5.
             EXPECT_EQ(Type(right, top, RGN_XOR), COMPLEXREGION);
             HRGN both = CreateRectRgn(0, 0, 0, 0);
             CombineRgn(both, top, bottom, RGN_OR);
             EXPECT_EQ(Type(both, bottom, RGN_DIFF), SIMPLEREGION);  // back to the top half
             for (HRGN h : {top, bottom, left, right, inner, apart, both}) DeleteObject(h);
         }},
        {"a bitmap selected into one memory DC is refused by a second",
         [] {
             Canvas screen(4, 4);
             HBITMAP b = CreateCompatibleBitmap(screen.dc(), 4, 4);
             HDC one = CreateCompatibleDC(screen.dc()), two = CreateCompatibleDC(screen.dc());
             HGDIOBJ old1 = SelectObject(one, b);
             ASSERT_NE(old1, nullptr);
             EXPECT_EQ(SelectObject(one, b), (HGDIOBJ)b);  // again into the same DC is fine
             // A refused selection returns null and changes nothing, so two keeps its default
             // bitmap. That is the same handle as old1, since the DCs share it.
             HGDIOBJ old2 = SelectObject(two, b);
             EXPECT_EQ(old2, nullptr);
             EXPECT_EQ(GetCurrentObject(two, OBJ_BITMAP), old1);  // still its default bitmap
             SelectObject(one, old1);  // let go of it: now the second DC may have it
             old2 = SelectObject(two, b);
             EXPECT_NE(old2, nullptr);
             // The bitmap is still selected here, so the next line shows that DeleteDC alone
             // releases it for another DC.
             DeleteDC(two);  // deleting the DC lets go too
             EXPECT_NE(SelectObject(one, b), nullptr);
             // The DC's shared default bitmap is in every DC at once.
             HDC three = CreateCompatibleDC(nullptr);
             EXPECT_NE(SelectObject(three, old1), nullptr);
             DeleteDC(three);
             DeleteDC(one);
             DeleteObject(b);
         }},
    });
}
