// PngPictureTest.cpp: the layer's PNG reader on each kind of PNG the tools
// write (palette, 2-bit grey, grey with alpha, 16-bit RGBA, RGB with a
// transparent colour, interlaced), checked against the pixels they were made
// from, pictures shrunk to the size they are shown at as they decode, and
// files it must refuse without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "gdi/PngPicture.h"

namespace {

using ptest::Near;
using ptest::ReaderOf;

class PngPicture : public ptest::PictureSuite {};

// Fully transparent pixels match whatever colour they keep.
bool SamePixel(uint32_t got, uint32_t want) { return got == want || ((got >> 24) == 0 && (want >> 24) == 0); }

TEST_F(PngPicture, EveryKindGivesItsPixels) {
    // Red, green, blue opaque and one pixel clear; green half clear where the kind has alpha.
    const std::string rgba = "printf '\\377\\0\\0\\377\\0\\377\\0\\200\\0\\0\\377\\377\\0\\0\\0\\0' | "
                             "convert -size 4x1 -depth 8 rgba:- ";
    struct Kind {
        const char* file;
        std::string command;
        int depth, colourType;
        std::vector<uint32_t> pixels;
    } kinds[] = {
        {"palette.png",
         "printf '\\377\\0\\0\\377\\0\\377\\0\\377\\0\\0\\377\\377\\0\\0\\0\\0' | convert -size 4x1 -depth 8 rgba:- "
         "png8:palette.png",
         8, 3, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0}},
        {"grey2.png",
         "printf '\\0\\125\\252\\377' | convert -size 4x1 -depth 8 gray:- -define png:color-type=0 "
         "-define png:bit-depth=2 grey2.png",
         2, 0, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"greyalpha.png",
         "printf '\\0\\377\\200\\100' | convert -size 2x1 -depth 8 graya:- -define png:color-type=4 greyalpha.png",
         8, 4, {0xFF000000, 0x40808080}},
        {"rgba16.png", rgba + "-depth 16 png64:rgba16.png", 16, 6, {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0}},
        {"key.png",
         "printf '\\377\\0\\0\\0\\377\\0\\0\\0\\377' | convert -size 3x1 -depth 8 rgb:- -transparent lime "
         "-define png:color-type=2 key.png",
         8, 2, {0xFFFF0000, 0, 0xFF0000FF}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        const std::string bytes = Make(k.file, k.command);
        ASSERT_GT(bytes.size(), 29u);
        // The tool wrote the kind this row is about.
        ASSERT_EQ(uint8_t(bytes[24]), k.depth);
        ASSERT_EQ(uint8_t(bytes[25]), k.colourType);
        vell::DecodedPicture picture;
        ASSERT_TRUE(vell::DecodePng(ReaderOf(bytes), picture));
        ASSERT_EQ(picture.width, int(k.pixels.size()));
        ASSERT_EQ(picture.height, 1);
        for (size_t i = 0; i < k.pixels.size(); ++i)
            EXPECT_PRED2(SamePixel, picture.pixels[i], k.pixels[i]) << "pixel " << i;
    }
}

TEST_F(PngPicture, InterlacedRowsLandInPlace) {
    const std::string draw = "convert -size 9x7 gradient:red-blue -fill lime -draw 'point 4,3' ";
    const std::string plain = Make("plain.png", draw + "png24:plain.png");
    const std::string interlaced = Make("interlaced.png", draw + "-interlace PNG png24:interlaced.png");
    ASSERT_EQ(uint8_t(interlaced.at(28)), 1);
    vell::DecodedPicture a, b;
    ASSERT_TRUE(vell::DecodePng(ReaderOf(plain), a));
    ASSERT_TRUE(vell::DecodePng(ReaderOf(interlaced), b));
    ASSERT_EQ(b.width, 9);
    ASSERT_EQ(b.height, 7);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(b.pixels[3 * 9 + 4], 0xFF00FF00u);
    EXPECT_EQ(b.pixels[0] & 0xFFFF00FFu, 0xFFFF0000u);  // the gradient starts red at the top
}

TEST_F(PngPicture, BrokenFilesAreRefusedAndLeaveNothing) {
    const std::string good = Make("nine.png", "convert -size 9x7 xc:'#336699' png24:nine.png");
    std::string damaged = good;
    const size_t data = good.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    damaged[data + 6] ^= 0x55;  // inside the picture data: its check sum no longer matches
    struct Case {
        const char* what;
        std::string bytes;
        vell::PictureLimits limits;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), {}},
        {"cut after the header", good.substr(0, 33), {}},
        {"damaged data", damaged, {}},
        {"not a PNG", "GIF89a and so on, long enough to be looked at", {}},
        {"empty", "", {}},
        {"wider than allowed", good, {8, 1000}},
        {"more pixels than allowed", good, {100, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vell::DecodedPicture picture;
        picture.width = -1;
        EXPECT_FALSE(vell::DecodePng(ReaderOf(c.bytes), picture, c.limits));
        EXPECT_EQ(picture.width, -1);
        EXPECT_TRUE(picture.pixels.empty());
    }
    vell::DecodedPicture picture;
    EXPECT_TRUE(vell::DecodePng(ReaderOf(good), picture, {9, 63}));  // exactly at the limits
}

// Shrunk as it decodes, plain or interlaced: each pixel the average of the
// pixels it covers, a side not asked to shrink kept as it is.
TEST_F(PngPicture, ShownSmallerDecodesShrunk) {
    // Red, green / blue, white quadrants of 32 x 24.
    const std::string draw = "convert -size 64x48 xc:red -fill lime -draw 'rectangle 32,0 63,23' -fill blue "
                             "-draw 'rectangle 0,24 31,47' -fill white -draw 'rectangle 32,24 63,47' ";
    const std::string plain = Make("quarters.png", draw + "png24:quarters.png");
    const std::string interlaced = Make("quarters-i.png", draw + "-interlace PNG png24:quarters-i.png");
    ASSERT_EQ(uint8_t(interlaced.at(28)), 1);
    struct Case {
        vell::ShrinkTo shrink;
        int width, height;
    } cases[] = {{{16, 12}, 16, 12}, {{10, 7}, 10, 7}, {{0, 12}, 64, 12}, {{100, 100}, 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shrink.width) + " x " + std::to_string(c.shrink.height));
        vell::DecodedPicture a, b;
        ASSERT_TRUE(vell::DecodePng(ReaderOf(plain), a, {}, c.shrink));
        ASSERT_TRUE(vell::DecodePng(ReaderOf(interlaced), b, {}, c.shrink));
        ASSERT_EQ(a.width, c.width);
        ASSERT_EQ(a.height, c.height);
        ASSERT_EQ(b.width, c.width);
        ASSERT_EQ(b.height, c.height);
        for (size_t i = 0; i < a.pixels.size(); ++i) ASSERT_PRED3(Near, a.pixels[i], b.pixels[i], 1) << "pixel " << i;
        auto at = [&](int x, int y) { return a.pixels[size_t(y) * size_t(a.width) + size_t(x)]; };
        EXPECT_EQ(at(0, 0), 0xFFFF0000u);
        EXPECT_EQ(at(c.width - 1, 0), 0xFF00FF00u);
        EXPECT_EQ(at(0, c.height - 1), 0xFF0000FFu);
        EXPECT_EQ(at(c.width - 1, c.height - 1), 0xFFFFFFFFu);
    }
    // A pixel that straddles two quadrants mixes them by the share of each it
    // covers. 64 x 48 as 10 x 7: column 4 covers 25.6 to 32, all red; row 3
    // covers 20.57 to 27.43, half above the middle (red) and half below (blue).
    vell::DecodedPicture mixed;
    ASSERT_TRUE(vell::DecodePng(ReaderOf(plain), mixed, {}, {10, 7}));
    EXPECT_EQ(mixed.pixels[4], 0xFFFF0000u);
    EXPECT_PRED3(Near, mixed.pixels[3 * 10 + 0], 0xFF800080u, 1);
    // Black and white to one pixel: half of each.
    const std::string checker = Make("checker.png", "printf '\\0\\377\\377\\0' | convert -size 2x2 -depth 8 gray:- checker.png");
    vell::DecodedPicture grey;
    ASSERT_TRUE(vell::DecodePng(ReaderOf(checker), grey, {}, {1, 1}));
    ASSERT_EQ(grey.pixels.size(), 1u);
    EXPECT_EQ(grey.pixels[0], 0xFF808080u);
}

}  // namespace
