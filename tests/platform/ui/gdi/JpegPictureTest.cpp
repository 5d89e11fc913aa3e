// JpegPictureTest.cpp: the layer's JPEG reader on the kinds of JPEG the
// tools write (colour, progressive, grey, CMYK), whole and shrunk to the
// size they are shown at as they decode, and files it must refuse or
// decode as far as they go.
#include <gtest/gtest.h>

#include <string>

#include "PictureTestSupport.h"
#include "gdi/JpegPicture.h"

namespace {

using ptest::Near;
using ptest::ReaderOf;

class JpegPicture : public ptest::PictureSuite {};

// 64 x 48 in quadrants of 32 x 24 (red, green / blue, white), without
// colour subsampling, so that every block is of one colour.
const char* kQuarters = "convert -size 64x48 xc:red -fill lime -draw 'rectangle 32,0 63,23' -fill blue "
                        "-draw 'rectangle 0,24 31,47' -fill white -draw 'rectangle 32,24 63,47' -sampling-factor 1x1 "
                        "-quality 95 ";

TEST_F(JpegPicture, EveryKindWholeAndShrunk) {
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const uint32_t greys[4] = {0xFF363636, 0xFFB6B6B6, 0xFF121212, 0xFFFFFFFF};  // their luma, weighed as Rec. 709 does
    struct Kind {
        const char* file;
        std::string command;
        const uint32_t* quadrants;
    } kinds[] = {
        {"colour.jpg", std::string(kQuarters) + "colour.jpg", colours},
        {"progressive.jpg", std::string(kQuarters) + "-interlace JPEG progressive.jpg", colours},
        {"grey.jpg", std::string(kQuarters) + "-colorspace Gray grey.jpg", greys},
        {"cmyk.jpg", std::string(kQuarters) + "-colorspace CMYK cmyk.jpg", colours},
    };
    struct Size {
        vell::ShrinkTo shrink;
        int width, height;
    } sizes[] = {{{}, 64, 48}, {{16, 12}, 16, 12}, {{5, 5}, 5, 5}, {{0, 20}, 64, 20}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        const std::string bytes = Make(k.file, k.command);
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
            vell::DecodedPicture picture;
            ASSERT_TRUE(vell::DecodeJpeg(ReaderOf(bytes), picture, {}, size.shrink));
            ASSERT_EQ(picture.width, size.width);
            ASSERT_EQ(picture.height, size.height);
            ASSERT_EQ(picture.pixels.size(), size_t(size.width) * size_t(size.height));
            // The middle of each quadrant.
            const int w = size.width, h = size.height;
            const int xs[2] = {w / 4, w - 1 - w / 4}, ys[2] = {h / 4, h - 1 - h / 4};
            for (int q = 0; q < 4; ++q)
                EXPECT_PRED3(Near, picture.pixels[size_t(ys[q / 2]) * size_t(w) + size_t(xs[q % 2])], k.quadrants[q], 12)
                    << "quadrant " << q << ": " << std::hex << picture.pixels[size_t(ys[q / 2]) * size_t(w) + size_t(xs[q % 2])];
        }
    }
}

TEST_F(JpegPicture, BrokenFilesAreRefusedOrDecodeAsFarAsTheyGo) {
    const std::string good = Make("good.jpg", std::string(kQuarters) + "good.jpg");
    struct Case {
        const char* what;
        std::string bytes;
        vell::PictureLimits limits;
    } refused[] = {
        {"not a JPEG", "GIF89a and so on, long enough to be looked at", {}},
        {"empty", "", {}},
        {"cut inside its header", good.substr(0, 100), {}},
        {"wider than allowed", good, {63, 1000000}},
        {"more pixels than allowed", good, {100, 64 * 48 - 1}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        vell::DecodedPicture picture;
        picture.width = -1;
        EXPECT_FALSE(vell::DecodeJpeg(ReaderOf(c.bytes), picture, c.limits));
        EXPECT_EQ(picture.width, -1);
        EXPECT_TRUE(picture.pixels.empty());
    }
    // Cut in the middle of its picture data: the top rows are there, the rest as libjpeg leaves it.
    const size_t scan = good.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    vell::DecodedPicture cut;
    ASSERT_TRUE(vell::DecodeJpeg(ReaderOf(good.substr(0, scan + (good.size() - scan) / 2)), cut));
    ASSERT_EQ(cut.width, 64);
    ASSERT_EQ(cut.height, 48);
    EXPECT_PRED3(Near, cut.pixels[4 * 64 + 8], 0xFFFF0000u, 12);
    vell::DecodedPicture exact;
    EXPECT_TRUE(vell::DecodeJpeg(ReaderOf(good), exact, {64, 64 * 48}));  // exactly at the limits
}

}  // namespace
