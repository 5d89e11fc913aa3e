// Hostile skins with CacheSkin on: entries and image folders that climb out
// with "..", absolute image names, an entry that inflates to 300 MB, an
// encrypted entry, a cut archive, and pictures that declare 100000 x 100000
// pixels or end early. After loading and laying each out, nothing was written
// outside SkinCache and the red canary picture outside the skins folder shows
// nowhere on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "SkinFixtures.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

class SkinHostile : public stest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        root = vtest::MakeTempSubdir("hostile");
        skins = root + "/skins";
        for (const char* dir : {"/skins", "/precopy", "/outside", "/pack"}) fs::create_directories(root + dir);
        ASSERT_TRUE(stest::Sh("convert -size 20x20 xc:'#FF0000' png24:'" + root + "/outside/canary.png'"));
        app.m_skinsPath = W(skins);
        app.m_preCopyPath = W(root + "/precopy");
        app.m_cacheSkin = TRUE;
    }
    // A package of the skin name: its description and, in the folder pack,
    // the shell commands that lay out its other entries (run from there).
    void Package(const std::string& name, const std::string& description, const std::string& entries) {
        const std::string pack = root + "/pack/" + name;
        fs::create_directories(pack + "/in");
        vtest::WriteWholeFile(pack + "/in/" + name + ".vps", description);
        ASSERT_TRUE(stest::Sh("cd '" + pack + "/in' && zip -q '" + skins + "/" + name + ".vpz' '" + name + ".vps'" +
                              (entries.empty() ? "" : " && " + entries)));
    }
    // Every file below root but SkinCache's.
    std::set<std::string> FilesOutsideCache() const {
        std::set<std::string> files;
        const std::string cache = root + "/precopy/SkinCache";
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string p = e.path().string();
            if (p.rfind(cache, 0) != 0 && !e.is_directory()) files.insert(p);
        }
        return files;
    }
    bool CanaryShown() {
        int w = 0, h = 0;
        const std::basic_string<uint32_t> pixels = vell::test::ScreenPixels(&w, &h);
        return pixels.find(0xFF0000u) != std::basic_string<uint32_t>::npos;
    }
    std::string root, skins;
};

TEST_F(SkinHostile, NothingLeavesItsFolder) {
    Display(240, 320, 96);
    const std::string canary = root + "/outside/canary.png";
    const std::string rootName = fs::path(root).filename().string();
    const std::string zipAs = " && zip -q '" + skins + "/";  // + name + ".vpz' entries...
    const std::string images = "PlayPos=10,10,60,40\nPrevPos=80,10,60,40\nNextPos=150,10,60,40\n";

    // Entries named "../evil.png" and "../../evil.png", reached through the
    // image names and through ImageDir.
    Package("DotDot", "[Default]\nScreens=2\n[Screen1]\nBackImg=../../evil.png\n" + images +
                          "PlayImg=../evil.png,../evil.png,../evil.png\n[Screen2]\nImageDir=..\nBackImg=evil.png\n",
            "mkdir -p a/b && cp '" + canary + "' ../evil.png && cd a && cp '" + canary + "' ../../../evil.png && zip -q '" +
                skins + "/DotDot.vpz' ../evil.png ../../evil.png");
    // ImageDir "../.." out of the skins folder, as a package and as a file.
    const std::string upUp = "[Screen1]\nImageDir=../..\nBackImg=" + rootName + "/outside/canary.png\n" + images +
                             "PlayImg=" + rootName + "/outside/canary.png,a.png,b.png\n";
    Package("UpUp", upUp, "");
    vtest::WriteWholeFile(skins + "/UpFile.vps", upUp);
    // An absolute name (an empty ImageDir makes the name begin with "/").
    vtest::WriteWholeFile(skins + "/Absolute.vps", "[Screen1]\nImageDir=\nBackImg=" + canary.substr(1) + "\n");
    // 300 MB of zeros, an encrypted picture, pictures of 100000 x 100000 and cut short.
    Package("Big", "[Screen1]\nBackImg=big.png\n" + images + "PlayImg=big.png,big.png,big.png\n",
            "mkdir Big && head -c 300000000 /dev/zero > Big/big.png && zip -q -1 '" + skins +
                "/Big.vpz' Big/big.png && rm Big/big.png");
    Package("Enc", "[Screen1]\nBackImg=red.png\n",
            "mkdir Enc && cp '" + canary + "' Enc/red.png && zip -q -P secret '" + skins + "/Enc.vpz' Enc/red.png");
    Package("Huge", "[Screen1]\nBackImg=huge.png\n" + images + "PlayImg=cut.png,cut.png,cut.png\n",
            "mkdir Huge && cp '" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/huge.png' Huge/ && head -c 60 '" +
                canary + "' > Huge/cut.png && zip -q '" + skins + "/Huge.vpz' Huge/huge.png Huge/cut.png");
    Package("Cut", "[Screen1]\nName=Cut\n", "");
    const std::string cut = vtest::ReadWholeFile(skins + "/Cut.vpz");
    vtest::WriteWholeFile(skins + "/Cut.vpz", cut.substr(0, cut.size() - 30));

    const std::set<std::string> before = FilesOutsideCache();
    struct Case {
        const char* name;
        int screens;
        const char* loaded;  // the skin that serves
    } cases[] = {{"DotDot", 2, "DotDot"}, {"UpUp", 1, "UpUp"},     {"UpFile", 1, "UpFile"},
                 {"Absolute", 1, "Absolute"}, {"Big", 1, "Big"}, {"Enc", 1, "Enc"},
                 {"Huge", 1, "Huge"},     {"Cut", 2, "-"},         {"../outside/canary", 2, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_skinName = W(c.name);
        frame.LoadSkin(W(c.name));
        EXPECT_EQ(frame.m_skin.GetName(), W(c.loaded));
        for (int screen = 1; screen <= c.screens; ++screen) {
            Layout(screen);
            EXPECT_FALSE(CanaryShown()) << "screen " << screen;
        }
        EXPECT_EQ(FilesOutsideCache(), before);
    }
}

}  // namespace
