// The controls demo dialog: every control kind made from one template,
// usable by taps, and its screen compared with a committed reference; the
// demo program also runs once in a real desktop window under Xvfb.
//
// The reference is rendered with the pinned DejaVu Sans file; glyph edges
// may differ by a shade between FreeType builds, so a small share of
// differing pixels is accepted. VELL_UPDATE_FIXTURES=1 rewrites it after a
// deliberate change of the look.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ControlTestSupport.h"
#include "ScreenReference.h"
#include "TestSupport.h"
#include "controls-demo/ControlsDemoDialog.h"

using namespace uitest;
namespace vt = vell::test;
namespace demo = controls_demo;

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kReference = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/controls-demo.png";
}  // namespace

class ControlsDemoTest : public ControlTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(vell::AddFontFile(kDejaVu)); }
    void SetUp() override {
        ControlTest::SetUp();
        dlg_ = Keep(CreateDialogIndirectParam(nullptr, &demo::Template(), nullptr, demo::Proc, 0));
        ASSERT_NE(dlg_, nullptr);
        vt::RunUntilIdle();
    }
    HWND dlg_ = nullptr;
};

TEST_F(ControlsDemoTest, EveryControlKindIsMadeFromTheTemplate) {
    struct Case {
        int id;
        const char16_t* cls;
    } cases[] = {{demo::kLabel, u"STATIC"},   {demo::kEdit, u"EDIT"},        {demo::kPush, u"BUTTON"},
                 {demo::kList, u"LISTBOX"},   {demo::kCombo, u"COMBOBOX"},   {demo::kScroll, u"SCROLLBAR"},
                 {demo::kTree, WC_TREEVIEW},  {demo::kSpin, UPDOWN_CLASS},   {demo::kIcon, u"STATIC"}};
    for (auto& c : cases) {
        HWND h = GetDlgItem(dlg_, c.id);
        ASSERT_NE(h, nullptr) << c.id;
        WCHAR cls[64];
        GetClassName(h, cls, 64);
        EXPECT_EQ(std::u16string(cls), std::u16string(c.cls)) << c.id;
    }
    EXPECT_EQ(SendDlgItemMessage(dlg_, demo::kList, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(GetDlgItem(dlg_, demo::kCombo)), u"Jazz");
    EXPECT_EQ(Text(GetDlgItem(dlg_, demo::kSpinBuddy)), u"5");
    // A tap on the scroll bar's right arrow moves it by one.
    HWND sb = GetDlgItem(dlg_, demo::kScroll);
    RECT r;
    GetClientRect(sb, &r);
    POINT p{r.right - 3, r.bottom / 2};
    ClientToScreen(sb, &p);
    vt::Tap(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 21);
    // The check box toggles by tap.
    HWND check = GetDlgItem(dlg_, demo::kCheck);
    POINT c{5, 5};
    ClientToScreen(check, &c);
    vt::UseFakeClock();
    vt::Tap(c.x, c.y);
    vt::RunUntilIdle();
    EXPECT_EQ(IsDlgButtonChecked(dlg_, demo::kCheck), (UINT)BST_UNCHECKED);
}

TEST_F(ControlsDemoTest, ScreenMatchesTheReference) { vtest::ExpectScreenLike(kReference); }

TEST(ControlsDemoProgramTest, ShowsInARealWindowUnderXvfb) {
    std::string exe = std::string(VELL_BIN_DIR) + "/../tests/vell_controlsdemo";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    if (!vtest::HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = vtest::TempDir() + "/controls-demo-sdl.png";
    std::string out;
    // The desktop libraries SDL loads (D-Bus) keep a buffer to the end: no leak check there.
    int rc = vtest::RunTool({"env", "VELL_DISPLAY=sdl", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", "-s",
                             "-screen 0 1024x768x24", exe, "--screenshot", png},
                            &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 100u);
}
