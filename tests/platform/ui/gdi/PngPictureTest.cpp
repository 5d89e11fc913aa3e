// PngPictureTest.cpp: the layer's PNG reader on each kind of PNG the tools
// write (palette, 2-bit grey, grey with alpha, 16-bit RGBA, RGB with a
// transparent colour, interlaced), checked against the pixels they were made
// from, and files it must refuse without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gdi/PngPicture.h"

namespace {

vell::PictureReader ReaderOf(const std::string& bytes) {
    return [&bytes](uint64_t offset, void* out, size_t n) -> size_t {
        if (offset >= bytes.size()) return 0;
        n = std::min<size_t>(n, bytes.size() - size_t(offset));
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    };
}

class PngPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_dir = vtest::MakeTempSubdir("pngpicture"); }
    // Runs the shell command in the suite's folder; the file's bytes.
    static std::string Make(const std::string& file, const std::string& command) {
        std::string output;
        EXPECT_EQ(vtest::RunTool({"sh", "-c", "cd '" + s_dir + "' && " + command}, &output), 0) << command << output;
        return vtest::ReadWholeFile(s_dir + "/" + file);
    }
    static inline std::string s_dir;
};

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

}  // namespace
