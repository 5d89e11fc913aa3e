// The skin image cache: one picture per file whatever the letter case and
// colour asked, packaged pictures by their ending, the SkinCache copies of the
// configured package, the in-use marks, and names that lead nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkinFixtures.h"
#include "skincontrols/SkinApp.h"
#include "skin/SkinBitmap.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

class SkinCache : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string sample = stest::SampleSkins();
        skins = vtest::MakeTempSubdir("skins");
        fs::copy(sample + "/Sample.vpz", skins + "/Sample.vpz");
        fs::copy(sample + "/Sample", skins + "/Sample", fs::copy_options::recursive);
        app.m_skinsPath = W(skins);
        app.m_preCopyPath = W(vtest::MakeTempSubdir("precopy"));
    }
    CSkinBitmap* Load(const char* name, COLORREF colour = 0xFF00FF) { return app.LoadSkinImage(W(name), colour); }
    stest::ScopedProgramFolder program;
    CSkinApp app;
    std::string skins;
};

TEST_F(SkinCache, OnePicturePerFile) {
    for (const char* folder : {"Sample", "Sample.vpz/Sample"}) {
        SCOPED_TRACE(folder);
        const std::string f = folder;
        CSkinBitmap* first = Load((f + "/btn.png").c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_width, 50);
        EXPECT_EQ(first->m_transparentColor, RGB(255, 0, 255));
        EXPECT_EQ(Load((f + "/BTN.PNG").c_str()), first) << "another letter case";
        EXPECT_EQ(Load((f + "/btn.png").c_str(), SKIN_COLOR_NONE), first) << "another colour";
        EXPECT_EQ(first->m_transparentColor, RGB(255, 0, 255));
    }
    EXPECT_EQ(app.GetSkinImages().GetCount(), 2);
    for (const char* file : {"back.jpg", "slider_back.bmp", "thumb.gif", "cover.png"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(Load((std::string("Sample.vpz/Sample/") + file).c_str()), nullptr);
    }
    EXPECT_EQ(Load("Sample.vpz/Sample/logo.tga"), nullptr) << "no picture type";
    EXPECT_EQ(Load("Sample.vpz/Sample/missing.png"), nullptr);
    EXPECT_EQ(Load(""), nullptr);
    EXPECT_EQ(Load("Sample/"), nullptr);
    EXPECT_EQ(app.GetSkinImages().GetCount(), 6) << "what does not load is not cached";
}

// A file missing from the skins folder is looked for in the program folder.
TEST_F(SkinCache, ProgramFolderServesMissingFiles) {
    fs::create_directories(program.Dir() + "/Sample");
    fs::copy(skins + "/Sample/cover.png", program.Dir() + "/Sample/extra.png");
    EXPECT_NE(Load("Sample/extra.png"), nullptr);
    EXPECT_EQ(Load("Sample.vpz/Sample/extra.png"), nullptr) << "not for packaged pictures";
}

TEST_F(SkinCache, ConfiguredPackageServedFromSkinCache) {
    app.m_cacheSkin = TRUE;
    app.m_skinName = u"Sample";
    const std::string cached = vell::ToUtf8(app.GetSkinCacheFolder().Str()) + "/Sample/btn.png";
    CSkinBitmap* first = Load("Sample.vpz/Sample/btn.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vtest::ReadWholeFile(cached), vtest::ReadWholeFile(skins + "/Sample/btn.png"));

    // After a reload the cached file is read, even with the package gone.
    app.FreeSkinImages(FALSE);
    fs::remove(skins + "/Sample.vpz");
    CSkinBitmap* again = Load("Sample.vpz/Sample/btn.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_width, 50);
    EXPECT_EQ(Load("Sample.vpz/Sample/btn_p.png"), nullptr) << "neither cached nor in a package";

    app.m_skinName = u"Other";
    app.FreeSkinImages(FALSE);
    EXPECT_EQ(Load("Sample.vpz/Sample/btn.png"), nullptr) << "the cache serves the configured skin only";
}

TEST_F(SkinCache, InUseMarksDecideWhatIsFreed) {
    CSkinBitmap* a = Load("Sample/btn.png");
    CSkinBitmap* b = Load("Sample/play.png");
    app.ResetSkinImageUse();
    EXPECT_EQ(Load("Sample/btn.png"), a);  // used again by the new layout
    app.FreeSkinImages(TRUE);
    EXPECT_EQ(app.GetSkinImages().GetCount(), 1);
    EXPECT_TRUE(app.GetSkinImages().IsInUse(a));
    EXPECT_NE(Load("Sample/play.png"), nullptr);
    (void)b;

    app.ResetSkinImageUse();
    app.FreeSkinImages(TRUE);
    EXPECT_EQ(app.GetSkinImages().GetCount(), 0) << "after the marks are cleared everything goes";
}

// Names lead into the skins folder or a package in it, or (missing files)
// the program folder; nowhere else.
TEST_F(SkinCache, NamesLeavingTheirFoldersLoadNothing) {
    const std::string outside = vtest::MakeTempSubdir("outside");
    fs::copy(skins + "/Sample/btn.png", outside + "/canary.png");
    const std::string rel = "../" + fs::path(outside).filename().string() + "/canary.png";
    for (const std::string& name : {outside + "/canary.png", rel, "Sample/../" + rel, "Sample.vpz/../" + rel,
                                    "Sample.vpz/" + rel, std::string("Sample\\..\\") + rel}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(name.c_str()), nullptr);
    }
    // An absolute name inside the skins folder is its own path.
    EXPECT_NE(Load((skins + "/Sample/btn.png").c_str()), nullptr);
}

}  // namespace

namespace {

class SkinCacheWithFrame : public stest::FrameFixture {};

// The selection screen's pictures are marked by every layout, so freeing
// the unused ones after a screen change keeps them for the list dialogs.
TEST_F(SkinCacheWithFrame, SelectionPicturesSurviveFreeingTheUnused) {
    UseSampleSkins();
    Display(240, 320, 96);
    frame.LoadSkin(u"Sample");
    frame.m_skin.BuildScreenLayout(1);
    ASSERT_TRUE(frame.m_skin.IsPackaged());
    CSkinBitmap* selBack = app.LoadSkinImage(u"Sample.vpz/Sample/selback.png", SKIN_COLOR_NONE);
    CSkinBitmap* back = app.LoadSkinImage(u"Sample.vpz/Sample/back.jpg", SKIN_COLOR_NONE);
    ASSERT_NE(selBack, nullptr);
    ASSERT_NE(back, nullptr);
    frame.m_skin.BuildScreenLayout(2);  // the floating screen: neither picture of its own
    app.FreeSkinImages(TRUE);
    EXPECT_TRUE(app.GetSkinImages().Holds(selBack));
    EXPECT_FALSE(app.GetSkinImages().Holds(back));
    EXPECT_TRUE(app.GetSkinImages().Holds(app.LoadSkinImage(u"Sample.vpz/Sample/title.png", SKIN_COLOR_NONE)));

    // DelImages: every picture goes at each layout and the used ones come back.
    app.m_delImages = TRUE;
    app.LoadSkinImage(u"Sample.vpz/Sample/back.jpg", SKIN_COLOR_NONE);
    const int before = app.GetSkinImages().GetCount();
    frame.m_skin.BuildScreenLayout(2);
    EXPECT_EQ(app.GetSkinImages().GetCount(), before - 1);
}

}  // namespace
