// Where a skin's description comes from: the .vps file, the package in its
// encodings, the SkinCache copy, and the built-in skin when nothing serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkinFixtures.h"
#include "skincontrols/SkinApp.h"
#include "skin/DefaultSkin.h"
#include "skin/Skin.h"
#include "skin/SkinSources.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

class SkinSources : public ::testing::Test {
protected:
    void SetUp() override {
        skins = vtest::MakeTempSubdir("skins");
        app.m_skinsPath = W(skins);
        app.m_preCopyPath = W(vtest::MakeTempSubdir("precopy"));
    }
    // A package holding <name>.vps with these bytes.
    void Package(const std::string& name, const std::string& bytes) {
        const std::string dir = vtest::MakeTempSubdir("pack");
        vtest::WriteWholeFile(dir + "/" + name + ".vps", bytes);
        ASSERT_TRUE(stest::Sh("cd '" + dir + "' && zip -q '" + skins + "/" + name + ".vpz' '" + name + ".vps'"));
    }
    stest::ScopedProgramFolder program;
    CSkinApp app;
    std::string skins;
    CSkin skin;
};

// A description whose first screen is named "Café".
const std::string kUtf8 = "[Screen1]\nName=Caf\xC3\xA9\n";

TEST_F(SkinSources, PackagesInTheirEncodings) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + kUtf8},
        {"UTF-16 mark", ttest::Iconv(kUtf8, "UTF-16LE").insert(0, "\xFF\xFE")},
        {"utf-8 named in a comment", "; written as utf-8\n" + kUtf8},
        {"neither: Windows-1252", "[Screen1]\nName=Caf\xE9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(skins + "/Enc.vpz");
        Package("Enc", c.bytes);
        LoadSkinFromSources(skin, u"Enc", app);
        EXPECT_EQ(skin.GetName(), CString(u"Enc"));
        EXPECT_TRUE(skin.IsPackaged());
        EXPECT_EQ(skin.GetPackageName(), CString(u"Enc.vpz"));
        EXPECT_EQ(skin.GetScreenName(1), W("Caf\xC3\xA9"));
    }
}

TEST_F(SkinSources, DescriptionFileBeforePackage) {
    vtest::WriteWholeFile(skins + "/Both.vps", "[Screen1]\nName=File\n");
    Package("Both", "[Screen1]\nName=Package\n");
    LoadSkinFromSources(skin, u"Both", app);
    EXPECT_EQ(skin.GetScreenName(1), CString(u"File"));
    EXPECT_FALSE(skin.IsPackaged());
    EXPECT_TRUE(skin.GetPackageName().IsEmpty());
}

// With CacheSkin on, the configured skin's description is copied out of the
// package and read from there the next time, as packaged.
TEST_F(SkinSources, CacheWrittenThenRead) {
    Package("Cached", "[Screen1]\nName=From package\n");
    app.m_cacheSkin = TRUE;
    app.m_skinName = u"Cached";
    const std::string cache = vell::ToUtf8(app.GetSkinCacheFolder().Str());
    fs::create_directories(cache);
    vtest::WriteWholeFile(cache + "/stale.png", "x");  // the folder is made anew
    LoadSkinFromSources(skin, u"Cached", app);
    EXPECT_EQ(skin.GetScreenName(1), CString(u"From package"));
    EXPECT_EQ(vtest::ReadWholeFile(cache + "/Cached.vps"), "[Screen1]\nName=From package\n");
    EXPECT_FALSE(fs::exists(cache + "/stale.png"));

    vtest::WriteWholeFile(cache + "/Cached.vps", "[Screen1]\nName=From cache\n");
    fs::remove(skins + "/Cached.vpz");
    LoadSkinFromSources(skin, u"Cached", app);
    EXPECT_EQ(skin.GetScreenName(1), CString(u"From cache"));
    EXPECT_TRUE(skin.IsPackaged());
    EXPECT_EQ(skin.GetPackageName(), CString(u"Cached.vpz"));

    app.m_skinName = u"Other";  // not the configured skin: no cache
    LoadSkinFromSources(skin, u"Cached", app);
    EXPECT_EQ(skin.GetName(), CString(DEFAULT_SKIN_NAME));
}

TEST_F(SkinSources, NothingServesGivesTheBuiltInSkinAndSaysWhy) {
    vtest::WriteWholeFile(skins + "/Empty.vps", "[Fonts]\nCount=2\n");  // no screen
    Package("Bad", "");
    vtest::WriteWholeFile(skins + "/Junk.vpz", "not a zip");
    // Descriptions past the cap: as a file, and packed small.
    const std::string huge = "[Screen1]\nName=Huge\n" + std::string(SKIN_DESCRIPTION_MAX_BYTES, ';');
    vtest::WriteWholeFile(skins + "/Huge.vps", huge);
    Package("HugePack", huge);
    struct Case {
        const char* name;
        const char* reason;  // a part of the reason; null: none (the built-in skin was asked for)
        bool missing;
    } cases[] = {
        {"Missing", "neither Missing.vps nor Missing.vpz", true},
        {"Empty", "no usable screen", false},
        {"Bad", "Bad.vps in", false},
        {"Junk", "holds no readable Junk.vps", false},
        {"Huge", "larger than 1024 KB", false},
        {"HugePack", "HugePack.vps in", false},
        {"../skins/Empty", "not a file name", false},
        {".", "not a file name", false},
        {"", nullptr, false},
        {"-", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSourceProblem problem = LoadSkinFromSources(skin, W(c.name), app);
        EXPECT_EQ(skin.GetName(), CString(DEFAULT_SKIN_NAME));
        EXPECT_FALSE(skin.IsPackaged());
        EXPECT_EQ(skin.GetScreenCount(), 2);
        EXPECT_EQ(skin.GetScreenName(1), CString(u"Main Screen"));
        if (c.reason) EXPECT_NE(problem.reason.Find(W(c.reason)), -1) << vell::ToUtf8(problem.reason.Str());
        else EXPECT_TRUE(problem.reason.IsEmpty());
        EXPECT_EQ(problem.missing != FALSE, c.missing);
    }
    // The packed one says it is too large, not that it is missing or damaged.
    EXPECT_NE(LoadSkinFromSources(skin, u"HugePack", app).reason.Find(u"larger than"), -1);
    // Just within the cap, a description is read.
    vtest::WriteWholeFile(skins + "/Large.vps", huge.substr(0, SKIN_DESCRIPTION_MAX_BYTES));
    EXPECT_TRUE(LoadSkinFromSources(skin, u"Large", app).reason.IsEmpty());
    EXPECT_EQ(skin.GetScreenName(1), CString(u"Huge"));
}

}  // namespace
