// What a skin may cost: hostile pictures are refused from their headers
// before they decode, unpack or reach SkinCache, a skin over its budgets
// gives way to the built-in one, and a refused picture is told once. A
// picture file of a million chunks is read in blocks, as a skin's picture
// and as a cover.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SkinFixtures.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

class SkinBudget : public stest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        root = vtest::MakeTempSubdir("budget");
        skins = root + "/skins";
        fs::create_directories(skins);
        app.m_skinsPath = W(skins);
        app.m_preCopyPath = W(root + "/precopy");
    }
    // Bytes below SkinCache.
    uintmax_t CacheBytes() const {
        uintmax_t bytes = 0;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root + "/precopy/SkinCache", ec))
            if (e.is_regular_file()) bytes += e.file_size();
        return bytes;
    }
    std::string root, skins;
};

// A GIF of 38 bytes whose one frame, 4096 x 10240, lies far outside its 1 x 1 screen.
const char* kLyingGif =
    "python3 -c \"import sys,struct; sys.stdout.buffer.write(b'GIF89a' + struct.pack('<HHBBB', 1, 1, 0x80, 0, 0) + "
    "bytes(6) + b',' + struct.pack('<HHHHB', 0, 0, 4096, 10240, 0) + bytes([2, 2, 0x44, 1, 0, 0x3B]))\"";

// Followed by a path: a 64 x 64 PNG whose 200 KB of data inflate to 200 MB of zeros.
const std::string kBomb =
    "python3 '" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/hostile_pictures.py' bomb";

TEST_F(SkinBudget, HostilePicturesAreRefusedBeforeTheyCost) {
    Display(480, 640, 192);
    const std::string buttons = "PlayPos=10,10,60,40\nPlayImg=b.png,b.png,b.png\nNextPos=80,10,60,40\n";
    struct Case {
        const char* name;
        const char* make;      // run in the skins folder; the description is <name>.vps there
        bool cacheSkin;
        const char* loaded;    // the skin that serves
        const char* notUsed;   // part of the reason it was not used, or null
        size_t refused;        // pictures told as refused
    } cases[] = {
        // Three copies of the lying GIF: each refused and told once, the skin stays.
        {"Gif", "mkdir Gif && for n in a b c; do %GIF% > Gif/$n.gif; done && printf '[Screen1]\\nBackImg=a.gif\\n"
                "PlayPos=10,10,60,40\\nPlayImg=b.gif,c.gif,b.gif\\n' > Gif.vps && zip -q -r Gif.vpz Gif.vps Gif && "
                "rm -r Gif Gif.vps",
         true, "Gif", nullptr, 3},
        // Entries of 40 MB of zeros named as pictures, with CacheSkin on: the
        // first breaks the unpack budget, nothing lands in SkinCache.
        {"Zeros", "mkdir Zeros && head -c 40000000 /dev/zero > Zeros/a.png && cp Zeros/a.png Zeros/b.png && "
                  "printf '[Screen1]\\nBackImg=a.png\\n%BUTTONS%' > Zeros.vps && zip -q -r Zeros.vpz Zeros.vps Zeros && "
                  "rm -r Zeros Zeros.vps",
         true, "-", "unpack to more than 32 MB", 0},
        // One picture within a picture's limits, beyond a skin's.
        {"Big", "mkdir Big && convert -size 4100x4100 xc:'#102030' png24:Big/a.png && "
                "printf '[Screen1]\\nBackImg=a.png\\n' > Big.vps",
         false, "-", "more than 16 M pixels", 0},
        // Pictures of 64 x 64 pixels whose data inflates to 200 MB, with
        // CacheSkin on: each refused before it inflates and told once; the
        // skin stays, and nothing lands in SkinCache.
        {"Bombs", "mkdir Bombs && %BOMB% Bombs/a.png 64 200000000 && cp Bombs/a.png Bombs/b.png && "
                  "cp Bombs/a.png Bombs/c.png && printf '[Screen1]\\nBackImg=a.png\\nPlayPos=10,10,60,40\\n"
                  "PlayImg=b.png,c.png,b.png\\n' > Bombs.vps && zip -q -r Bombs.vpz Bombs.vps Bombs && "
                  "rm -r Bombs Bombs.vps",
         true, "Bombs", nullptr, 3},
        // A picture of zeros in a usable skin, used by four controls: told once.
        {"Odd", "mkdir Odd && head -c 100 /dev/zero > Odd/b.png && printf '[Screen1]\\n%BUTTONS%' > Odd.vps", false,
         "Odd", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string make = c.make;
        for (auto [key, value] : {std::pair<std::string, std::string>{"%GIF%", kLyingGif}, {"%BUTTONS%", buttons},
                                  {"%BOMB%", kBomb}})
            for (size_t at; (at = make.find(key)) != std::string::npos;) make.replace(at, key.size(), value);
        ASSERT_TRUE(stest::Sh("cd '" + skins + "' && " + make));
        app.m_cacheSkin = c.cacheSkin;
        app.m_skinName = W(c.name);
        app.refused.clear();
        frame.notUsed.clear();
        frame.LoadSkin(W(c.name));
        Layout(1);
        EXPECT_EQ(frame.m_skin.GetName(), W(c.loaded));
        ASSERT_EQ(frame.notUsed.size(), c.notUsed ? 1u : 0u);
        if (c.notUsed) EXPECT_NE(frame.notUsed[0].Find(W(c.notUsed)), -1) << vell::ToUtf8(frame.notUsed[0].Str());
        EXPECT_EQ(app.refused.size(), c.refused);
        EXPECT_LT(CacheBytes(), 100000u);
        // A skin that gave way leaves nothing that breaks the next one's budget.
        EXPECT_TRUE(app.GetSkinImages().GetBudgetProblem().IsEmpty());
    }
}

// A packaged skin of many pictures reads them all from one opening of its
// package: its start, a switch to a screen of other pictures, and back.
TEST_F(SkinBudget, APackagedSkinOpensItsPackageOnceForAllItsPictures) {
    Display(480, 640, 192);
    ASSERT_TRUE(stest::Sh("'" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/make_many.py' '" + skins +
                          "' Many 500 --package"));
    vtest::FileOpens opens(skins + "/Many.vpz");
    frame.LoadSkin(u"Many");
    Layout(1);
    ASSERT_EQ(frame.m_skin.GetName(), CString(u"Many"));
    const int first = app.GetSkinImages().GetCount();
    EXPECT_GT(first, 200);
    EXPECT_EQ(opens.Count(), 1);
    Layout(2);
    EXPECT_GT(app.GetSkinImages().GetCount(), first + 200);
    Layout(1);
    EXPECT_EQ(opens.Count(), 1);
}

// A picture larger than the display is kept at a size that fits it.
TEST_F(SkinBudget, APictureLargerThanTheDisplayIsKeptAtTheDisplaysSize) {
    Display(480, 640, 192);
    ASSERT_TRUE(stest::Sh("cd '" + skins + "' && mkdir Wide && convert -size 2000x200 xc:'#102030' png24:Wide/a.png && "
                          "printf '[Screen1]\\nBackImg=a.png\\n' > Wide.vps"));
    frame.LoadSkin(u"Wide");
    Layout(1);
    ASSERT_EQ(frame.m_skin.GetName(), CString(u"Wide"));
    CSkinBitmap* picture = app.LoadSkinImage(u"Wide/a.png", SKIN_COLOR_NONE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_width, 640);
    EXPECT_EQ(picture->m_height, 64);
}

// The read calls this process has made so far, and the bytes they read.
struct Reads {
    long calls = -1;
    long bytes = -1;
};
Reads ReadsSoFar() {
    std::ifstream io("/proc/self/io");
    Reads r;
    for (std::string key; io >> key;) {
        long value = 0;
        io >> value;
        if (key == "syscr:") r.calls = value;
        if (key == "rchar:") r.bytes = value;
    }
    return r;
}

// A 64 x 64 picture with a million empty chunks (12 MB) before its data, as
// a folder skin's picture and as a cover beside a track: its file is read
// once, in blocks, not with a few reads for every chunk, header included.
TEST_F(SkinBudget, APictureOfAMillionChunksIsReadInBlocks) {
    Display(480, 640, 192);
    ASSERT_TRUE(stest::Sh("cd '" + skins + "' && mkdir Chunks && python3 '" + std::string(VELL_SOURCE_DIR) +
                          "/tests/fixtures/ui/hostile_pictures.py' chunks Chunks/a.png 64 1000000 && "
                          "printf '[Screen1]\\nBackImg=a.png\\n' > Chunks.vps"));
    const std::string path = skins + "/Chunks/a.png";
    const long size = long(fs::file_size(path));
    const Reads before = ReadsSoFar();
    ASSERT_GE(before.calls, 0);
    frame.LoadSkin(u"Chunks");
    Layout(1);
    ASSERT_EQ(frame.m_skin.GetName(), CString(u"Chunks"));
    CSkinBitmap* picture = app.LoadSkinImage(u"Chunks/a.png", SKIN_COLOR_NONE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_width, 64);
    const Reads skin = ReadsSoFar();
    CSkinBitmap* cover = LoadCoverFile(W(path), nullptr, 40, 40);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->m_width, 40);
    cover->Destroy();
    delete cover;
    const Reads after = ReadsSoFar();
    // 12 MB in blocks of 64 KB are 184 reads; the skin reads its description and fonts besides.
    EXPECT_LT(skin.calls - before.calls, 2000);
    EXPECT_LT(after.calls - skin.calls, 400);
    EXPECT_LT(after.bytes - skin.bytes, size + (1 << 20));
}

}  // namespace
