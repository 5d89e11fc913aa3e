// GdiBlitTest.cpp: bitmaps, DIB sections, BitBlt/StretchBlt with the raster
// operations the system uses, the mono/colour rules and masked transparency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GdiTestSupport.h"

using namespace gditest;

namespace {

// Draws small pictures into off-screen bitmaps and reads single pixels back to pin down what the
// blit calls produce. Canvas supplies a DC with a bitmap of a given size and fill, while MemBitmap
// wraps a bitmap the test made itself, such as a mono mask or a DIB section. PaintPicture gives
// the two transparency tests the same source. Each test builds its own DCs and bitmaps, so the
// tests can run in any order.
const COLORREF kKey = RGB(255, 0, 255);

// A memory DC holding a new bitmap of its own.
struct MemBitmap {
    // Takes over the bitmap: the destructor deletes it, so the caller must not.
    MemBitmap(HBITMAP b) : bmp(b) {
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bmp);
    }
    ~MemBitmap() {
        // The first bitmap goes back in before the delete, so that bmp is no longer selected when
        // DeleteObject gets it.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

// The picture of the masked-draw tests: a 4x4 picture whose left column
// and top-right pixel have the key colour.
void PaintPicture(HDC dc) {
    const COLORREF rows[4][4] = {{kKey, kRed, kRed, kKey},
                                 {kKey, kGreen, kGreen, kGreen},
                                 {kKey, kBlue, kBlue, kBlue},
                                 {kKey, kRed, kGreen, kBlue}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, rows[y][x]);
}

TEST(GdiBlit, BitBltCopiesAndClipsToSource) {
    Canvas src(8, 8, kRed), dst(16, 16);
    // Asks for 20x20 at 4,4, where dst has 12x12 left and src only 8x8. So 8 * 8 = 64 pixels
    // change, the last one at 4 + 7 = 11.
    EXPECT_TRUE(BitBlt(dst.dc(), 4, 4, 20, 20, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Count(kRed), 64);  // only what the source has
    EXPECT_EQ(dst.At(4, 4), kRed);
    EXPECT_EQ(dst.At(11, 11), kRed);
    EXPECT_EQ(dst.At(12, 12), kWhite);
    // Only the source's last two columns and rows exist, and they land off the bitmap.
    dst.Fill(kWhite);
    BitBlt(dst.dc(), -2, -2, 4, 4, src.dc(), 6, 6, SRCCOPY);
    EXPECT_EQ(dst.Count(kRed), 0);
    // Source columns and rows 6 and 7 now land at -1 and 0, so only source pixel 7,7 falls inside
    // dst, at 0,0.
    BitBlt(dst.dc(), -1, -1, 4, 4, src.dc(), 6, 6, SRCCOPY);
    EXPECT_EQ(dst.Count(kRed), 1);
    // SRCCOPY reads a source and fails without one; BLACKNESS reads none, so a null source DC is
    // fine there.
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(dst.At(1, 1), kBlack);
    EXPECT_TRUE(PatBlt(dst.dc(), 2, 2, 1, 1, WHITENESS));
    EXPECT_EQ(dst.At(2, 2), kWhite);
}

// Scrolling within one bitmap: overlapping copies in either direction.
TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
    for (int shift : {3, -3}) {
        SCOPED_TRACE(shift);
        Canvas c(4, 12);
        // Red encodes the row and green the column, so a pixel whose source was overwritten before
        // it was copied shows up as the wrong row or column.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(c.dc(), x, y, RGB(y * 20, x * 60, 7));
        // Shift 3 moves rows 0 to 8 down to 3 to 11 and one column right; shift -3 moves rows 3 to
        // 11 up to 0 to 8 and one column left. A plain top-down copy would spoil the first case,
        // reading rows it had already written.
        if (shift > 0) {
            BitBlt(c.dc(), 1, shift, 3, 12 - shift, c.dc(), 0, 0, SRCCOPY);
        } else {
            BitBlt(c.dc(), 0, 0, 3, 12 + shift, c.dc(), 1, -shift, SRCCOPY);
        }
        for (int y = 0; y < 12 - 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Pairs each landing place with its source. For x 0 and y 0, shift 3 compares 1,3
                // with source 0,0, and shift -3 compares 0,0 with source 1,3, which is RGB(60, 60,
                // 7).
                int dx = shift > 0 ? x + 1 : x, dy = shift > 0 ? y + shift : y;
                int sx = shift > 0 ? x : x + 1, sy = shift > 0 ? y : y - shift;
                EXPECT_EQ(c.At(dx, dy), RGB(sy * 20, sx * 60, 7)) << dx << "," << dy;
            }
    }
}

TEST(GdiBlit, RasterOperations) {
    // Expected colours are worked out per channel from source F0, 0F, 33 on destination AA.
    // SRCERASE ands the source with the inverted destination, so red is F0 & 55 = 50; MERGEPAINT
    // ors the inverted source with the destination, so red is 0F | AA = AF.
    struct Case {
        DWORD rop;
        COLORREF expect;
    } cases[] = {
        {SRCCOPY, RGB(0xF0, 0x0F, 0x33)},
        {SRCAND, RGB(0xF0 & 0xAA, 0x0F & 0xAA, 0x33 & 0xAA)},
        {SRCPAINT, RGB(0xF0 | 0xAA, 0x0F | 0xAA, 0x33 | 0xAA)},
        {SRCINVERT, RGB(0xF0 ^ 0xAA, 0x0F ^ 0xAA, 0x33 ^ 0xAA)},
        {NOTSRCCOPY, RGB(0x0F, 0xF0, 0xCC)},
        {DSTINVERT, RGB(0x55, 0x55, 0x55)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
        {SRCERASE, RGB(0xF0 & 0x55, 0x0F & 0x55, 0x33 & 0x55)},
        {MERGEPAINT, RGB(0x0F | 0xAA, 0xF0 | 0xAA, 0xCC | 0xAA)},
    };
    Canvas src(2, 2, RGB(0xF0, 0x0F, 0x33));
    for (const Case& k : cases) {
        // Several of the operations read the destination, so each case starts from a fresh one.
        Canvas dst(2, 2, RGB(0xAA, 0xAA, 0xAA));
        EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, k.rop));
        EXPECT_EQ(dst.At(1, 1), k.expect) << std::hex << k.rop;
    }
}

// Mono -> colour: 0 bits take the destination's text colour, 1 bits its
// background colour. Colour -> mono: the source's background colour gives 1.
TEST(GdiBlit, MonoColourRules) {
    const BYTE bits[] = {0x40, 0x00};  // one row, padded to 2 bytes: pixels 0 1 0 0
    MemBitmap mono(CreateBitmap(4, 1, 1, 1, bits));
    BITMAP bm;
    ASSERT_EQ(GetObject(mono.bmp, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 4);

    Canvas dst(4, 1);
    SetTextColor(dst.dc(), kRed);
    SetBkColor(dst.dc(), kBlue);
    BitBlt(dst.dc(), 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(dst.At(2, 0), kRed);

    Canvas colour(4, 1, kGreen);
    SetPixel(colour.dc(), 2, 0, kKey);
    SetBkColor(colour.dc(), kKey);
    // Only column 2 matches the source's background colour, so the row becomes 0 0 1 0. The
    // leftmost pixel is the highest bit, which makes the first byte 0010 0000, or 0x20.
    BitBlt(mono.dc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(mono.dc, x, 0), x == 2 ? kWhite : kBlack) << x;
    BYTE out[2] = {0, 0};
    EXPECT_EQ(GetBitmapBits(mono.bmp, sizeof(out), out), 2);
    EXPECT_EQ(out[0], 0x20);
}

// The system's transparent draw: a mask built from the key colour, the key
// pixels of the picture turned black, then SRCAND of the mask and SRCPAINT
// of the picture; at 1:1 and stretched to double size.
TEST(GdiBlit, MaskedDrawShowsBackgroundThroughKeyPixels) {
    Canvas pic(4, 4);
    PaintPicture(pic.dc());
    MemBitmap mask(CreateBitmap(4, 4, 1, 1, nullptr));
    // The key has to be the background colour before the mask is built, and the mask has to be
    // built before the picture changes, since it is the picture's key pixels that turn into 1
    // bits.
    SetBkColor(pic.dc(), kKey);
    BitBlt(mask.dc, 0, 0, 4, 4, pic.dc(), 0, 0, SRCCOPY);
    // Going back from mono to colour, 0 bits now become white and 1 bits black. SRCAND therefore
    // keeps the picture where the mask is 0 and blackens the key pixels.
    SetTextColor(pic.dc(), kWhite);
    SetBkColor(pic.dc(), kBlack);
    BitBlt(pic.dc(), 0, 0, 4, 4, mask.dc, 0, 0, SRCAND);
    EXPECT_EQ(pic.At(0, 0), kBlack);
    EXPECT_EQ(pic.At(1, 0), kRed);

    const COLORREF back = RGB(10, 200, 30);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Canvas dst(10, 10, back);
        // The colours are swapped compared with the step above: key pixels become white and keep
        // the background, the others become black and clear it. SRCPAINT then adds the picture,
        // whose key pixels are black and change nothing.
        SetTextColor(dst.dc(), kBlack);
        SetBkColor(dst.dc(), kWhite);
        int n = 4 * scale;
        StretchBlt(dst.dc(), 1, 1, n, n, mask.dc, 0, 0, 4, 4, SRCAND);
        StretchBlt(dst.dc(), 1, 1, n, n, pic.dc(), 0, 0, 4, 4, SRCPAINT);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int sx = x / scale, sy = y / scale;
                // Column 0 and the pixel 3,0 are keyed. At scale 2, x 7 and y 1 map to 3,0, so the
                // background must show there.
                bool keyed = sx == 0 || (sx == 3 && sy == 0);
                COLORREF want = keyed ? back : pic.At(sx, sy);
                EXPECT_EQ(dst.At(1 + x, 1 + y), want) << x << "," << y;
            }
        // At scale 2 the draw covers 1 to 8 on each axis, so 0 and 9 must stay untouched.
        EXPECT_EQ(dst.At(0, 0), back);
        EXPECT_EQ(dst.At(1 + n, 1 + n), back);
    }
}

TEST(GdiBlit, TransparentImageKeysOutAColour) {
    Canvas pic(4, 4);
    PaintPicture(pic.dc());
    Canvas dst(8, 8, kBlack);
    // Doubled, each source pixel covers 2x2. So 0,0 and 1,7 come from the keyed column and stay
    // black, 2,0 comes from source 1,0 and 7,7 from source 3,3.
    EXPECT_TRUE(TransparentImage(dst.dc(), 0, 0, 8, 8, pic.dc(), 0, 0, 4, 4, kKey));
    EXPECT_EQ(dst.At(0, 0), kBlack);
    EXPECT_EQ(dst.At(1, 7), kBlack);
    EXPECT_EQ(dst.At(2, 0), kRed);
    EXPECT_EQ(dst.At(7, 7), kBlue);
    // A bitmap handle works as the source too.
    dst.Fill(kBlack);
    EXPECT_TRUE(TransparentImage(dst.dc(), 0, 0, 4, 4, pic.bitmap(), 0, 0, 4, 4, kKey));
    EXPECT_EQ(dst.At(1, 1), kGreen);
    EXPECT_EQ(dst.At(0, 1), kBlack);
}

TEST(GdiBlit, StretchSizesAndNearestSampling) {
    Canvas src(2, 2);
    SetPixel(src.dc(), 0, 0, kRed);
    SetPixel(src.dc(), 1, 0, kGreen);
    SetPixel(src.dc(), 0, 1, kBlue);
    SetPixel(src.dc(), 1, 1, kBlack);
    struct Case {
        int w, h;
    } sizes[] = {{4, 4}, {6, 2}, {3, 5}, {1, 1}, {7, 7}};
    for (const Case& k : sizes) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        Canvas dst(8, 8);
        StretchBlt(dst.dc(), 0, 0, k.w, k.h, src.dc(), 0, 0, 2, 2, SRCCOPY);
        // None of the four source colours is white, so the ink box ends exactly where the drawing
        // does.
        RECT ink = dst.InkBox(kWhite);
        EXPECT_EQ(ink.right, k.w);
        EXPECT_EQ(ink.bottom, k.h);
        EXPECT_EQ(dst.At(0, 0), kRed);
        // At 1x1 the last pixel is also the first, so it shows source 0,0.
        EXPECT_EQ(dst.At(k.w - 1, k.h - 1), k.w == 1 && k.h == 1 ? kRed : kBlack);
        // Every pixel comes from the source pixel under its top-left corner.
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                // Integer division rounds down: at width 3, x 0, 1 and 2 take source columns 0, 0
                // and 1.
                int sx = x * 2 / k.w, sy = y * 2 / k.h;
                EXPECT_EQ(dst.At(x, y), src.At(sx, sy)) << x << "," << y;
            }
    }
    // Shrinking picks samples, never mixes.
    Canvas big(8, 8);
    StretchBlt(big.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 2, 2, SRCCOPY);
    Canvas small(2, 2);
    // Destination pixel 1 samples column 1 * 8 / 2 = 4, the first of the right-hand block, so
    // shrinking gives the four source pixels back.
    StretchBlt(small.dc(), 0, 0, 2, 2, big.dc(), 0, 0, 8, 8, SRCCOPY);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(small.At(x, y), src.At(x, y));
}

TEST(GdiBlit, DibSectionBitsFollowTheHeader) {
    struct Case {
        int bpp;
        bool topDown;
        DWORD compression;
        DWORD masks[3];
    } cases[] = {
        {32, true, BI_RGB, {}},
        {32, false, BI_RGB, {}},
        {24, false, BI_RGB, {}},
        {24, true, BI_RGB, {}},
        {16, false, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
        {16, true, BI_RGB, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.bpp) + (k.topDown ? " top-down" : " bottom-up"));
        // BI_BITFIELDS expects three DWORD masks right behind the header, where a colour table
        // would otherwise start. BITMAPINFO alone has room for only one entry.
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } info{};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = 3;
        // A negative height stores the top row first, a positive one the bottom row first.
        info.h.biHeight = k.topDown ? -2 : 2;
        info.h.biPlanes = 1;
        info.h.biBitCount = WORD(k.bpp);
        info.h.biCompression = k.compression;
        std::memcpy(info.masks, k.masks, sizeof(info.masks));
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bmp, nullptr);
        ASSERT_NE(bits, nullptr);
        // The pixel memory belongs to the bitmap, so bits is valid only as long as mem, which
        // deletes the bitmap at the end of each pass.
        MemBitmap mem(bmp);
        SetPixel(mem.dc, 0, 0, RGB(255, 255, 255));  // top-left pixel
        // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) /
        // 32 * 4 = 12 bytes.
        int stride = ((3 * k.bpp + 31) / 32) * 4;
        const uint8_t* top = static_cast<uint8_t*>(bits) + (k.topDown ? 0 : stride);
        // The fourth byte of a 32-bit pixel is left out of the check. 16-bit BI_RGB has five bits
        // per colour, so white is 0x7FFF, stored as FF, 7F; with the 5-6-5 masks it is 0xFFFF.
        for (int i = 0; i < std::min(k.bpp / 8, 3); ++i) EXPECT_EQ(top[i], k.bpp == 16 && i == 1 && k.compression == BI_RGB ? 0x7F : 0xFF) << i;
        // Bits written by the caller show when drawn.
        uint8_t* bottom = static_cast<uint8_t*>(bits) + (k.topDown ? stride : 0);
        // Each branch writes red into pixel 2 of the bottom row. 24-bit pixels are stored blue,
        // green, red, so that pixel starts at byte 6 and its red is byte 8. A 16-bit one starts at
        // byte 4, low byte first.
        if (k.bpp == 32) {
            reinterpret_cast<uint32_t*>(bottom)[2] = 0x00FF0000;
        } else if (k.bpp == 24) {
            bottom[6] = 0;
            bottom[7] = 0;
            bottom[8] = 0xFF;
        } else {
            uint16_t red = k.compression == BI_BITFIELDS ? 0xF800 : 0x7C00;
            bottom[4] = uint8_t(red);
            bottom[5] = uint8_t(red >> 8);
        }
        EXPECT_EQ(GetPixel(mem.dc, 2, 1), kRed);
        DIBSECTION ds;
        ASSERT_EQ(GetObject(bmp, sizeof(ds), &ds), int(sizeof(ds)));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, k.bpp);
        EXPECT_EQ(ds.dsBmih.biHeight, info.h.biHeight);
    }
}

TEST(GdiBlit, DibRowsInAndOut) {
    // A 2x2 bottom-up 24-bit image: bottom row red, green; top row blue, white.
    const uint8_t rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
    // Each row is 2 * 3 = 6 bytes padded to 8, and the first row in memory is the bottom one, so
    // it shows up at y 1.
    EXPECT_EQ(SetDIBits(dc, bmp, 0, 2, rows, &bi, DIB_RGB_COLORS), 2);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(dc, 1, 1), kGreen);
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
    // Read back top-down at 32 bits.
    BITMAPINFO q{};
    q.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // Without a buffer and with a zero biBitCount, the call only fills in the header from the
    // bitmap; the real read below reuses it.
    EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, nullptr, &q, DIB_RGB_COLORS), 2);
    EXPECT_EQ(q.bmiHeader.biWidth, 2);
    EXPECT_EQ(q.bmiHeader.biBitCount, 32);
    q.bmiHeader.biHeight = -2;
    uint32_t px[4] = {};
    EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, px, &q, DIB_RGB_COLORS), 2);
    // Values read 0xRRGGBB, and pixel x,y is px[y * 2 + x], so px[2] is the red pixel at 0,1.
    EXPECT_EQ(px[0], 0x0000FFu);
    EXPECT_EQ(px[2], 0xFF0000u);
    EXPECT_EQ(px[3], 0x00FF00u);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST(GdiBlit, ObjectsSurviveDeletionWhileSelected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 5, 5);
    BITMAP bm;
    GetObject(bmp, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);  // colour even for a fresh memory DC
    HGDIOBJ first = SelectObject(dc, bmp);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bmp);
    HBRUSH br = CreateSolidBrush(kRed);
    SelectObject(dc, br);
    // Deleting a selected object gives up its handle at once, but the object itself lasts as long
    // as the DC uses it.
    EXPECT_TRUE(DeleteObject(br));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(bmp));  // the handle is gone
    // The DC still holds both and draws.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 5, 5, PATCOPY));
    EXPECT_EQ(GetPixel(dc, 4, 4), kRed);
    // Swapping the bitmap out still returns its old handle value, although that handle was
    // deleted.
    EXPECT_EQ(SelectObject(dc, first), bmp);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

TEST(GdiBlit, AlphaBlendMixesPremultipliedSource) {
    Canvas src(1, 1), dst(1, 1, RGB(0, 0, 200));
    // Half-transparent red, premultiplied: alpha 128, red 128.
    vell::Surface* s = vell::SurfaceOfDC(src.dc());
    ASSERT_NE(s, nullptr);
    // Written straight into the surface, since a COLORREF carries no alpha. The value reads
    // 0xAARRGGBB. Red becomes 128 + 0, and blue 200 * (255 - 128) / 255, about 99.6; the tolerance
    // of 1 leaves room for rounding.
    s->Row32(0)[0] = 0x80800000u;
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bf));
    COLORREF c = dst.At(0, 0);
    EXPECT_NEAR(GetRValue(c), 128, 1);
    EXPECT_NEAR(GetBValue(c), 100, 1);
}

}  // namespace
