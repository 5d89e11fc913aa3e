// A skin description into screens and variants: which sections belong to
// which screen, the size and orientation of each suffix, dropped screens,
// the flags, BackPos and the full-screen test, and the counts that are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"
#include "skin/Skin.h"

using ttest::W;

namespace {

// The parsed fields of one screen variant as plain values, so that a whole skin can be compared
// and printed in one expectation. In the cases below orientation is 0 for portrait, 1 for
// landscape and 2 for equal sides; flags is 1 with the menu hidden, 2 with the title hidden and 3
// with both.
struct Variant {
    int width, height, orientation, flags;
    // Holds edges, while the description gives left, top, width and height: BackPos=20,60,200,120
    // is expected as 20,60,220,180.
    RECT backPos;
    // In the cases, 0 goes with a screen that fills the usable area, 1 with a floating one and 2
    // with a floating one that sets AlwaysOnTop.
    int onTopMode;
};

// Flattens a loaded skin: the outer list follows the screen numbers, which start at 1, and the
// inner one the order of the variants. GetVariants is used unchecked, so it must not return null
// for a number up to GetScreenCount. Values are copied, so the result doesn't depend on the skin's
// lifetime.
std::vector<std::vector<Variant>> Screens(const CSkin& skin) {
    std::vector<std::vector<Variant>> out;
    for (int n = 1; n <= skin.GetScreenCount(); ++n) {
        out.emplace_back();
        const CPtrArray* variants = skin.GetVariants(n);
        for (int i = 0; i < variants->GetSize(); ++i) {
            auto* s = static_cast<CSkinScreen*>(variants->GetAt(i));
            out.back().push_back({s->m_width, s->m_height, s->m_orientation, s->m_flags, s->m_backPos, s->m_onTopMode});
        }
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it must stay in
// the namespace of Variant; otherwise the message shows raw bytes.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.width << "x" << v.height << " o" << v.orientation << " f" << v.flags << " back(" << v.backPos.left << ","
        << v.backPos.top << "," << v.backPos.right << "," << v.backPos.bottom << ") top" << v.onTopMode;
}

// Comparing the nested vectors needs this operator. RECT has no == of its own, hence EqualRect.
bool operator==(const Variant& a, const Variant& b) {
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation && a.flags == b.flags &&
           EqualRect(&a.backPos, &b.backPos) && a.onTopMode == b.onTopMode;
}

// The usable area of 240 x 320 with both bars: 26 pixels each.
const RECT kUsable{0, 26, 240, 294};

// The bars take 26 pixels each on the small sizes and 52 on those with a 480 side, so 640x480
// leaves 52 to 428. A full-height BackPos is moved, not cropped: 0 to 320 becomes 26 to 346. A
// rejected BackPos leaves the usable area.
TEST(SkinParse, SectionsIntoScreensAndVariants) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::vector<Variant>> expected;
    } cases[] = {
        {"vga variant; foo suffix and screen1foo ignored",
         "[Screen1]\n[Screen1_vga]\n[Screen1_foo]\n[Screen1foo]\n[Screen1_]\n",
         {{{240, 320, 0, 0, kUsable, 0}, {480, 640, 0, 0, {0, 52, 480, 588}, 0}}}},
        {"named suffixes in any case",
         "[Default]\nScreens=1\n[SCREEN1_LS]\n[screen1_Square]\n[Screen1_ls_vga]\n[Screen1_square_vga]\n",
         {{{320, 240, 1, 0, {0, 26, 320, 214}, 0},
           {240, 240, 2, 0, {0, 26, 240, 214}, 0},
           {640, 480, 1, 0, {0, 52, 640, 428}, 0},
           {480, 480, 2, 0, {0, 52, 480, 428}, 0}}}},
        {"sizes: 800x480 landscape; a 0 side ignored",
         "[Screen1_800x480]\n[Screen1_0x480]\n[Screen1_300x300]\n[Screen1_200x400]\n",
         {{{800, 480, 1, 0, {0, 52, 800, 428}, 0},
           {300, 300, 2, 0, {0, 26, 300, 274}, 0},
           {200, 400, 0, 0, {0, 26, 200, 374}, 0}}}},
        {"screen 2 missing: screen 3 moves up",
         "[Default]\nScreens=3\n[Screen1]\n[Screen3_ls]\n",
         {{{240, 320, 0, 0, kUsable, 0}}, {{320, 240, 1, 0, {0, 26, 320, 214}, 0}}}},
        {"bars hidden",
         "[Default]\nScreens=3\n[Screen1]\nFullscreen=1\n[Screen2]\nHideMenu=1\n[Screen3]\nHideTitle=1\n",
         {{{240, 320, 0, 3, {0, 0, 240, 320}, 0}},
          {{240, 320, 0, 1, {0, 26, 240, 320}, 0}},
          {{240, 320, 0, 2, {0, 0, 240, 294}, 0}}}},
        {"a full-height BackPos moves under the title",
         "[Screen1]\nBackPos=0,0,240,320\n",
         {{{240, 320, 0, 0, {0, 26, 240, 346}, 0}}}},
        {"floating screens, with and without AlwaysOnTop",
         "[Default]\nScreens=2\n[Screen1]\nBackPos=20,60,200,120\nAlwaysOnTop=1\n[Screen2]\nBackPos=0,26,240,100\n",
         {{{240, 320, 0, 0, {20, 60, 220, 180}, 2}}, {{240, 320, 0, 0, {0, 26, 240, 126}, 1}}}},
        {"rectangles with a negative side or one over 8192 pixels are empty",
         "[Default]\nScreens=2\n[Screen1]\nBackPos=0,0,-5,100\n[Screen2]\nBackPos=0,0,9000,100\n",
         {{{240, 320, 0, 0, kUsable, 0}}, {{240, 320, 0, 0, kUsable, 0}}}},
        {"no screen sections", "[Default]\nScreens=2\n[Selscreen]\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new skin per case, so nothing carries over from the one before.
        CSkin skin;
        skin.Load(W(c.text), u"T", nullptr);
        EXPECT_EQ(Screens(skin), c.expected);
    }
}

TEST(SkinParse, AlarmSelectionAndWaitSections) {
    CSkin skin;
    // Without the underscore, [selscreenx] is no variant, which leaves two selection variants.
    skin.Load(W("[Screen1]\n[Alarm]\n[alarm_ls]\n[SelScreen]\n[selscreen_vga]\n[selscreenx]\n"), u"T", nullptr);
    ASSERT_NE(skin.GetVariants(SKIN_ALARM_SCREEN), nullptr);
    EXPECT_EQ(skin.GetVariants(SKIN_ALARM_SCREEN)->GetSize(), 2);
    ASSERT_NE(skin.GetSelectionVariants(), nullptr);
    EXPECT_EQ(skin.GetSelectionVariants()->GetSize(), 2);
    EXPECT_EQ(skin.GetWaitVariants(), nullptr) << "no [wait] section: none";
    EXPECT_EQ(skin.GetVariants(2), nullptr);

    // Loading again into the same object must drop the earlier alarm and selection lists, and they
    // read as null, not as empty lists.
    skin.Load(W("[Screen1]\n[wait_ls]\n"), u"T", nullptr);
    EXPECT_EQ(skin.GetVariants(SKIN_ALARM_SCREEN), nullptr);
    EXPECT_EQ(skin.GetSelectionVariants(), nullptr);
    ASSERT_NE(skin.GetWaitVariants(), nullptr);
    auto* wait = static_cast<CSkinWaitScreen*>(skin.GetWaitVariants()->GetAt(0));
    EXPECT_EQ(wait->m_width, 320);
    // The section sets no colour, so this is the default.
    EXPECT_EQ(wait->m_back, RGB(0, 0, 255));
}

// Counts from the description are cut: Screens above 254 count as 254 (255
// numbers the alarm screen), font counts above 255 as 255.
TEST(SkinParse, HugeCountsAreCut) {
    CSkin skin;
    skin.Load(W("[Default]\nScreens=300\n[Screen1]\n[Screen254]\n[Screen255]\n"
                "[Fonts]\nCount=100000000\n[SymbolFonts]\nCount=100000000\nFont7=12\n"),
              u"T", nullptr);
    // Screen254 is still within the cut count and Screen255 is not; the numbers without a section
    // are dropped, so 254 moves up to 2.
    EXPECT_EQ(skin.GetScreenCount(), 2);
    EXPECT_EQ(skin.GetScreenName(2), CString(u"screen254"));
    EXPECT_EQ(skin.GetFontCount(), SKIN_MAX_FONTS);
    EXPECT_EQ(skin.GetSymbolSizeCount(), SKIN_MAX_FONTS);
    EXPECT_EQ(skin.GetSymbolSize(7), 12);  // the font scale is 1 here
    // No Font8 key is given, so the default size shows.
    EXPECT_EQ(skin.GetSymbolSize(8), 11);
    // A negative count gives no screens, even though [Screen1] is there.
    skin.Load(W("[Default]\nScreens=-3\n[Screen1]\n"), u"T", nullptr);
    EXPECT_EQ(skin.GetScreenCount(), 0);
}

}  // namespace
