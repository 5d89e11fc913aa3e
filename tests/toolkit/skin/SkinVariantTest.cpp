// Choosing a screen variant for the display: exact sizes, doubled variants,
// square displays, ties, variants too wide for the display with and without
// the fall-back, a rotated display, and the selection and wait variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "skincontrols/SkinHostWnd.h"
#include "user/WinShell.h"
#include "skin/Skin.h"
#include "skin/SkinScale.h"
#include "user/TestDisplay.h"

using ttest::W;

namespace {

// A host whose metrics follow the simulated screen.
class SkinVariant : public ::testing::Test {
protected:
    void TearDown() override { vell::test::SetScreen(480, 640, 192); }
    void Display(int width, int height, int dpi) {
        ASSERT_TRUE(vell::test::SetScreen(width, height, dpi));
        host.UpdateScreenMetrics();
        skin.SetFrame(&host);
    }
    // The index of a variant in screen 1's list; -1 for null.
    int IndexOf(const CSkinScreen* found) const {
        const CPtrArray* v = skin.GetVariants(1);
        for (int i = 0; v && i < v->GetSize(); ++i)
            if (v->GetAt(i) == found) return i;
        return -1;
    }
    CSkinHostWnd host;
    CSkin skin;
};

TEST_F(SkinVariant, DisplayAndVariantsGiveVariantAndScale) {
    struct Case {
        int width, height, dpi;
        const char* sections;
        BOOL fallback;
        int expected;  // index in the description's order; -1 none
        int scale;
    } cases[] = {
        {480, 640, 192, "[Screen1]", FALSE, 0, 2},                                 // doubled
        {480, 640, 192, "[Screen1]\n[Screen1_vga]", FALSE, 1, 1},                 // taken at once
        {480, 480, 192, "[Screen1]", FALSE, 0, 1},                                 // would not fit doubled
        {240, 320, 96, "[Screen1_ls]\n[Screen1]", FALSE, 1, 1},                    // exact
        {320, 240, 96, "[Screen1]\n[Screen1_ls]", FALSE, 1, 1},                    // exact
        {240, 320, 96, "[Screen1_200x300]\n[Screen1_220x300]", FALSE, 0, 1},       // tie: the earlier
        {240, 320, 96, "[Screen1_220x300]\n[Screen1_200x300]", FALSE, 0, 1},       // tie: the earlier
        {240, 320, 96, "[Screen1_ls]\n[Screen1_square]", FALSE, 1, 1},             // the one that is not too wide
        {640, 480, 192, "[Screen1]\n[Screen1_ls]", FALSE, 1, 2},                   // doubled landscape
        {480, 640, 192, "[Screen1_ls]\n[Screen1]\n[Screen1_square]", FALSE, 1, 2},  // 32 beats the rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.sections);
        Display(c.width, c.height, c.dpi);
        skin.Load(W(c.sections), u"T", nullptr);
        const CSkinScreen* found = skin.FindBestScreen(skin.GetVariants(1), c.width, c.height, c.fallback);
        EXPECT_EQ(IndexOf(found), c.expected);
        if (found) {
            EXPECT_EQ(GetSkinScaleFactor(found->m_width, found->m_height), c.scale);
        }
    }
}

// A display narrower than every variant: without fall-back nothing; with it
// a variant that fits 240 x 240, else the first variant.
TEST_F(SkinVariant, TooWideFallsBackTo240x240ThenTheFirst) {
    Display(240, 320, 96);
    skin.Load(W("[Screen1_ls]\n[Screen1_square]\n"), u"T", nullptr);
    const CPtrArray* v = skin.GetVariants(1);
    EXPECT_EQ(skin.FindBestScreen(v, 200, 300, FALSE), nullptr);
    EXPECT_FALSE(skin.HasScreenFor(v, 200, 300));
    EXPECT_EQ(IndexOf(skin.FindBestScreen(v, 200, 300, TRUE)), 1);
    skin.Load(W("[Screen1_ls]\n[Screen1_400x300]\n"), u"T", nullptr);
    EXPECT_EQ(IndexOf(skin.FindBestScreen(skin.GetVariants(1), 200, 300, TRUE)), 0);
}

// The rotated display (height x width) finds the landscape variant, scored
// with the factor of the display as it is.
TEST_F(SkinVariant, RotatedDisplay) {
    Display(480, 640, 192);
    skin.Load(W("[Screen1]\n[Screen1_ls]\n"), u"T", nullptr);
    EXPECT_EQ(IndexOf(skin.FindBestScreen(skin.GetVariants(1), 640, 480, FALSE)), 1);
    EXPECT_TRUE(skin.HasScreenFor(skin.GetVariants(1), 640, 480));
    skin.Load(W("[Screen1_vga]\n"), u"T", nullptr);
    EXPECT_FALSE(skin.HasScreenFor(skin.GetVariants(1), 640, 480)) << "its area is higher than the rotated display's";
}

TEST_F(SkinVariant, SelectionAndWaitVariants) {
    const char* text = "[Screen1]\n[SelScreen]\n[SelScreen_ls]\n[Wait]\n[Wait_ls]\n";
    struct Case {
        int width, height, dpi;
        int selection, wait;  // the variant's width; 0 none
    } cases[] = {{240, 320, 96, 240, 240}, {320, 240, 96, 320, 320}, {640, 480, 192, 320, 320},
                 {480, 640, 192, 240, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Display(c.width, c.height, c.dpi);
        skin.Load(W(text), u"T", nullptr);
        const CSkinSelScreen* sel = skin.FindSelectionScreen();
        const CSkinWaitScreen* wait = skin.FindWaitScreen();
        EXPECT_EQ(sel ? sel->m_width : 0, c.selection);
        EXPECT_EQ(wait ? wait->m_width : 0, c.wait);
    }
    // A selection variant must fit; a wait variant need not.
    Display(240, 240, 96);
    skin.Load(W("[Screen1]\n[SelScreen_240x400]\n[Wait_240x400]\n"), u"T", nullptr);
    EXPECT_EQ(skin.FindSelectionScreen(), nullptr);
    ASSERT_NE(skin.FindWaitScreen(), nullptr);
    skin.Load(W("[Screen1]\n"), u"T", nullptr);
    EXPECT_EQ(skin.FindSelectionScreen(), nullptr);
    EXPECT_EQ(skin.FindWaitScreen(), nullptr);
}

}  // namespace

namespace {

// Turning the display towards the variant that fits it rotated.
class SkinVariantRotation : public stest::FrameFixture {
protected:
    void TearDown() override {
        Rotate(DMDO_0);
        FrameFixture::TearDown();
    }
    static void Rotate(DWORD orientation) {
        DEVMODE mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_DISPLAYORIENTATION;
        mode.dmDisplayOrientation = orientation;
        ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr);
        vell::test::RunUntilIdle();
    }
    static DWORD Orientation() {
        DEVMODE mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_DISPLAYORIENTATION;
        ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr);
        return mode.dmDisplayOrientation;
    }
};

TEST_F(SkinVariantRotation, ApplyOrientationTurnsTheDisplay) {
    Display(240, 320, 96);
    LoadText("[Screen1]\n[Screen1_ls]\n[Default]\nScreens=2\n[Screen2]\n");
    EXPECT_EQ(frame.m_skin.FindBestScreen(frame.m_skin.GetVariants(1), 240, 320, FALSE)->m_width, 240);
    frame.m_skin.ApplyOrientation(1, FALSE);
    EXPECT_EQ(Orientation(), DWORD(DMDO_0)) << "not asked to rotate";
    frame.m_skin.ApplyOrientation(2, TRUE);
    EXPECT_EQ(Orientation(), DWORD(DMDO_0)) << "screen 2 has no landscape variant";

    frame.m_rotateRight = TRUE;
    frame.m_skin.ApplyOrientation(1, TRUE);
    vell::test::RunUntilIdle();
    EXPECT_EQ(Orientation(), DWORD(DMDO_90));
    EXPECT_EQ(frame.m_screenWidth, 320) << "the frame follows the display";
    EXPECT_EQ(frame.m_orientation, SKIN_LANDSCAPE);
    EXPECT_EQ(frame.m_skin.FindBestScreen(frame.m_skin.GetVariants(1), 320, 240, FALSE)->m_width, 320);

    // Back to the portrait variant: the display's natural orientation.
    frame.m_skin.ApplyOrientation(1, TRUE);
    vell::test::RunUntilIdle();
    EXPECT_EQ(Orientation(), DWORD(DMDO_0));
    frame.m_rotateRight = FALSE;
    frame.m_skin.ApplyOrientation(1, TRUE);
    vell::test::RunUntilIdle();
    EXPECT_EQ(Orientation(), DWORD(DMDO_270));
}

// A display that is landscape at rest turns for the portrait variant and back.
TEST_F(SkinVariantRotation, ALandscapeDisplayTurnsToPortraitAndBack) {
    Display(320, 240, 96);
    LoadText("[Screen1]\n[Screen1_ls]\n");
    frame.m_rotateRight = TRUE;
    frame.m_skin.ApplyOrientation(1, TRUE);
    vell::test::RunUntilIdle();
    EXPECT_EQ(Orientation(), DWORD(DMDO_90));
    EXPECT_EQ(frame.m_screenWidth, 240);
    EXPECT_EQ(frame.m_orientation, SKIN_PORTRAIT);
    frame.m_skin.ApplyOrientation(1, TRUE);
    vell::test::RunUntilIdle();
    EXPECT_EQ(Orientation(), DWORD(DMDO_0));
    EXPECT_EQ(frame.m_screenWidth, 320);
}

}  // namespace
