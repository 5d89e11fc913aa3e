// PictureBudgetTest.cpp: what the layer's PNG and GIF readers read of a
// picture whose data runs on far past what its pixels need: no more than
// the pixels need, and a picture whose data could never be a picture's of
// its size is refused before anything inflates. A PNG of a million empty
// chunks is read through one buffer, in a few hundred reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TestSupport.h"
#include "gdi/GifPicture.h"
#include "gdi/PngPicture.h"

namespace {

// A reader of bytes that counts what it hands out.
struct CountingReader {
    explicit CountingReader(const std::string& bytes) : bytes(bytes) {}
    vell::PictureReader Reader() {
        return [this](uint64_t offset, void* out, size_t n) -> size_t {
            if (offset >= bytes.size()) return 0;
            n = std::min<size_t>(n, bytes.size() - size_t(offset));
            std::memcpy(out, bytes.data() + offset, n);
            read += n;
            ++calls;
            return n;
        };
    }
    const std::string& bytes;
    size_t read = 0;
    size_t calls = 0;
};

TEST(PictureBudget, DataPastWhatThePixelsNeedIsNotRead) {
    const std::string dir = vtest::MakeTempSubdir("picturebudget");
    const std::string make = "python3 '" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/hostile_pictures.py' ";
    struct Case {
        const char* what;
        std::string args;  // of hostile_pictures.py, after the kind and the path
        bool png;
        bool decodes;
        size_t mostRead;
    } cases[] = {
        // A 64 x 64 picture's 16 448 bytes of rows, then 30 MB of zeros in
        // 29 KB: inflated no further than the rows.
        {"zeros past the rows", "bomb %s 64 30000000", true, true, 20000},
        // 200 MB of zeros in 195 KB, more than any 64 x 64 picture can need:
        // refused from its chunks' sizes.
        {"a bomb", "bomb %s 64 200000000", true, false, 2000},
        // A 1 x 1 GIF whose picture data runs on for 4 MB.
        {"a GIF of 4 MB", "lzw %s 4000000", false, true, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/picture";
        std::string args = c.args;
        args.replace(args.find("%s"), 2, path);
        ASSERT_TRUE(vtest::RunTool({"sh", "-c", make + args}) == 0);
        const std::string bytes = vtest::ReadWholeFile(path);
        CountingReader counted(bytes);
        vell::DecodedPicture picture;
        EXPECT_EQ(c.png ? vell::DecodePng(counted.Reader(), picture) : vell::DecodeGif(counted.Reader(), picture),
                  c.decodes);
        EXPECT_LE(counted.read, c.mostRead) << "of " << bytes.size();
        if (c.decodes) EXPECT_EQ(picture.pixels.size(), size_t(picture.width) * size_t(picture.height));
    }
}

// Empty chunks between the header and the picture data: a million of them
// (12 MB) decode, 1.4 million pass the bound of the other chunks (16 MB, the
// 12 bytes of each chunk's frame counted) and are refused. Either way the
// file is read once, front to back, in blocks: a read of 64 KB costs what a
// read of 8 bytes does.
TEST(PictureBudget, ManyEmptyChunksAreReadInBlocks) {
    const std::string dir = vtest::MakeTempSubdir("picturechunks");
    const std::string make = "python3 '" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/hostile_pictures.py' chunks ";
    for (const auto& [count, decodes] : {std::pair<int, bool>{1000000, true}, {1400000, false}}) {
        SCOPED_TRACE(count);
        const std::string path = dir + "/picture.png";
        ASSERT_EQ(vtest::RunTool({"sh", "-c", make + "'" + path + "' 16 " + std::to_string(count)}), 0);
        const std::string bytes = vtest::ReadWholeFile(path);
        CountingReader counted(bytes);
        vell::DecodedPicture picture;
        EXPECT_EQ(vell::DecodePng(counted.Reader(), picture), decodes);
        EXPECT_LE(counted.calls, bytes.size() / 65536 + 8);
        EXPECT_LE(counted.read, bytes.size() + 65536);
        if (decodes) {
            EXPECT_EQ(picture.width, 16);
        }
    }
}

}  // namespace
