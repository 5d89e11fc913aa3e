// The choice dialog laid out from the skin's selection screen: the places of
// the dialog, its command bar, list, buttons and title at three display
// sizes; the full-screen flag; the look without a selection screen; a
// button the skin hides.
#include <string>

#include "DialogTestSupport.h"
#include "controls/CommandBar.h"

using dtest::DrivenSelectList;
namespace vt = vell::test;

namespace {

using SelectListLayout = dtest::SelectListFixture;

std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
// EqualRect returns a BOOL, so the comparison with FALSE gives EXPECT_TRUE a real bool.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
// A RECT literal passed to this macro needs its own parentheses, since the preprocessor would
// split it at the commas between its braces. The actual value is evaluated a second time for the
// message, but only when the check fails.
#define EXPECT_RECT(actual, expected) EXPECT_TRUE(Same(actual, expected)) << #actual " " << Str(actual)

// In screen coordinates, unlike PlaceOf, whose rectangles are relative to the dialog. Pixel checks
// need these.
RECT ScreenRect(CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    return r;
}

// Each size loads the skin anew, opens the dialog and compares the real window places with the
// table, then probes two pixels to show that the pictures are drawn where the layout says.
TEST_F(SelectListLayout, TheSampleSkinAtThreeSizes) {
    struct Case {
        int width, height, dpi;
        // The dialog leaves 26 pixels free at the top and bottom at 96 dpi (320 - 26 = 294) and 52
        // at 192 dpi (640 - 52 = 588).
        RECT dialog, list, select, back, up, down, titleRect;  // dialog on the screen, the rest in the dialog
        COLORREF title;  // its picture, or the background picture behind it
    } cases[] = {
        {240, 320, 96, {0, 26, 240, 294}, {4, 32, 236, 232}, {4, 236, 116, 266}, {124, 236, 236, 266},
         {4, 4, 34, 28}, {206, 4, 236, 28}, {38, 4, 202, 28}, RGB(0x60, 0x60, 0x00)},
        // The 240 x 320 variant doubled.
        {480, 640, 192, {0, 52, 480, 588}, {8, 64, 472, 464}, {8, 472, 232, 532}, {248, 472, 472, 532},
         {8, 8, 68, 56}, {412, 8, 472, 56}, {76, 8, 404, 56}, RGB(0x60, 0x60, 0x00)},
        // The landscape variant; Up and Down at their default places, right of the list and the title.
        {320, 240, 96, {0, 26, 320, 214}, {4, 32, 260, 152}, {4, 156, 154, 186}, {166, 156, 316, 186},
         {263, 4, 318, 47}, {263, 49, 318, 92}, {4, 4, 260, 28}, RGB(0x30, 0x30, 0x30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Skin(c.width, c.height, c.dpi, u"Sample");
        DrivenSelectList dialog((UINT)-1, &frame);
        dialog.AddItem(u"One", 1);
        Run(dialog, [&](DrivenSelectList& d) {
            Pump();
            EXPECT_RECT(ScreenRect(d), c.dialog);
            EXPECT_TRUE(CommandBar_IsVisible(d.m_commandBar.m_hWnd));
            EXPECT_RECT(d.PlaceOf(d.m_list), c.list);
            EXPECT_RECT(d.PlaceOf(d.m_selectButton), c.select);
            EXPECT_RECT(d.PlaceOf(d.m_backButton), c.back);
            EXPECT_RECT(d.PlaceOf(d.m_upButton), c.up);
            EXPECT_RECT(d.PlaceOf(d.m_downButton), c.down);
            EXPECT_RECT(d.PlaceOf(d.m_titleLabel), c.titleRect);
            // The background has to fill the client area exactly, or strips of the dialog would
            // show without the skin's picture.
            RECT background = d.PlaceOf(d.m_background), client;
            d.GetClientRect(&client);
            EXPECT_RECT(background, client);
            // The skin's pictures: the background (#303030) and the title (#606000).
            POINT free{c.width / 2, c.dialog.top + (c.select.top + c.list.bottom) / 2};
            // The point lies in the gap between list and buttons, where no control covers the
            // background. At 240 x 320 that is x = 120, between Select (ends at 116) and Back
            // (starts at 124), and y = 26 + (236 + 232) / 2 = 260.
            EXPECT_EQ(vt::ScreenPixel(free.x, free.y), RGB(0x30, 0x30, 0x30));
            // Two pixels above the title's lower edge; at 240 x 320 y = 26 + 28 - 2 = 52. Places
            // are relative to the dialog, so its top is added to get a screen position.
            EXPECT_EQ(vt::ScreenPixel(c.width / 2, c.dialog.top + c.titleRect.bottom - 2), c.title);
        });
    }
}

TEST_F(SelectListLayout, FullScreenHidesTheBarsAndTakesTheWholeHeight) {
    SkinText(240, 320, 96, "[Screen1]\nPlayPos=0,0,40,30\n[selscreen]\nSelFullscreen=1\nSelBack=102030\n");
    DrivenSelectList dialog((UINT)-1, &frame);
    Run(dialog, [&](DrivenSelectList& d) {
        Pump();
        EXPECT_RECT(ScreenRect(d), (RECT{0, 0, 240, 320}));
        EXPECT_FALSE(CommandBar_IsVisible(d.m_commandBar.m_hWnd));
        // The bars belong to the whole screen, not to the dialog, so their state has to be read
        // while the dialog is still open.
        EXPECT_FALSE(vell::ScreenInfo().taskBarShown);
        EXPECT_FALSE(vell::ScreenInfo().sipButtonShown);
        // The list and buttons at their default places.
        EXPECT_RECT(d.PlaceOf(d.m_list), (RECT{2, 28, 239, 233}));
        EXPECT_RECT(d.PlaceOf(d.m_selectButton), (RECT{2, 236, 69, 267}));
        EXPECT_RECT(d.PlaceOf(d.m_downButton), (RECT{192, 236, 238, 267}));
        // Row 300 is below the buttons, which end at 267, and below 294, where a dialog that is
        // not full screen ends. It shows both the skin's colour, written as RRGGBB digits, and
        // that the dialog reaches down there.
        EXPECT_EQ(vt::ScreenPixel(120, 300), RGB(0x10, 0x20, 0x30));
    });
}

TEST_F(SelectListLayout, WithoutSelectionScreenBlackWhiteAndReadable) {
    SkinText(240, 320, 96, "[Screen1]\nPlayPos=0,0,40,30\n");
    // Guards the premise: if a selection screen were found, the checks below would measure a
    // skin's layout instead of the fallback.
    ASSERT_EQ(frame.m_skin.FindSelectionScreen(), nullptr);
    DrivenSelectList dialog((UINT)-1, &frame);
    dialog.m_title = u"Title";
    for (int i = 0; i < 3; ++i) dialog.AddItem(u"WWWW", i);
    Run(dialog, [&](DrivenSelectList& d) {
        Pump();
        EXPECT_RECT(ScreenRect(d), (RECT{0, 26, 240, 294}));
        EXPECT_TRUE(CommandBar_IsVisible(d.m_commandBar.m_hWnd));
        // Template places.
        const vell::DialogTemplate* t = vell::FindDialogTemplate(nullptr, IDD_SELECT_LIST);
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < t->itemCount; ++i) {
            const vell::DialogItemTemplate& item = t->items[i];
            if (item.id == IDC_SELECT_BACKGROUND) continue;
            // The template holds a position and a size in dialog units. They are turned into left,
            // top, right and bottom first, because MapDialogRect converts the four edges to
            // pixels.
            RECT expected{item.x, item.y, item.x + item.cx, item.y + item.cy};
            d.MapDialogRect(&expected);
            CWnd* control = d.GetDlgItem(item.id);
            // Inside the lambda a failed ASSERT leaves only the lambda, not the test; it still
            // keeps the null pointer from being used below.
            ASSERT_NE(control, nullptr);
            EXPECT_RECT(d.PlaceOf(*control), expected);
        }
        int width = 0, height = 0;
        // One copy of the screen, row after row, serves all counts below, so they judge the same
        // picture.
        const auto screen = vt::ScreenPixels(&width, &height);
        // How many pixels of r have the colour (COLORREF), or are light (white text, anti-aliased).
        auto countIf = [&](RECT r, auto pass) {
            int n = 0;
            // The rectangle is clipped to the display so that the index stays inside the copy.
            // Right and bottom are exclusive, as usual for a RECT; the mask drops the byte above
            // the three colour channels.
            for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(height, r.bottom); ++y)
                for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(width, r.right); ++x)
                    n += pass(screen[y * width + x] & 0xFFFFFF);
            return n;
        };
        // A COLORREF keeps red in its lowest byte, the screen copy keeps blue there, so the
        // channels are swapped before comparing: RGB(0x10, 0x20, 0x30) is 0x302010 as a COLORREF
        // and 0x102030 here.
        auto count = [&](RECT r, COLORREF colour) {
            const uint32_t rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
            return countIf(r, [rgb](uint32_t p) { return p == rgb; });
        };
        // All three channels must exceed 0xC0, so the buttons' grey 0x555555 does not count as
        // text.
        auto light = [&](RECT r) {
            return countIf(r, [](uint32_t p) { return (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p >> 16) > 0xC0; });
        };
        auto onScreen = [&](CWnd& w) { return ScreenRect(w); };
        // A black background; a white list with black text; light text on the grey buttons.
        EXPECT_EQ(count(RECT{230, 26 + 250, 231, 26 + 251}, RGB(0, 0, 0)), 1);
        RECT list = onScreen(d.m_list);
        // More than half the list must be white; the rest is left for text and whatever else is
        // drawn there.
        EXPECT_GT(count(list, RGB(255, 255, 255)), (list.right - list.left) * (list.bottom - list.top) / 2);
        EXPECT_GT(count(list, RGB(0, 0, 0)), 20);
        // Both conditions matter: the grey shows that the button's face is drawn, the light pixels
        // that its label stands out from it.
        for (CColorButton* b : {&d.m_selectButton, &d.m_backButton, &d.m_upButton, &d.m_downButton}) {
            RECT r = onScreen(*b);
            EXPECT_GT(count(r, RGB(0x55, 0x55, 0x55)), 10);
            EXPECT_GT(light(r), 20) << "no readable label on " << b->GetDlgCtrlID();
        }
        EXPECT_GT(light(onScreen(d.m_titleLabel)), 20) << "no readable title";
    });
}

TEST_F(SelectListLayout, AButtonPlacedAtMinusOnesIsHiddenButItsKeyWorks) {
    // Only Up is given a place, four times -1, which hides it; Down keeps its default place and
    // stays visible.
    SkinText(240, 320, 96, "[Screen1]\nPlayPos=0,0,40,30\n[selscreen]\nSelUpPos=-1,-1,-1,-1\n");
    DrivenSelectList dialog((UINT)-1, &frame);
    for (int i = 0; i < 3; ++i) dialog.AddItem(u"Row", i);
    dialog.m_selectedData = 0;
    INT_PTR result = Run(dialog, [&](DrivenSelectList& d) {
        Pump();
        EXPECT_FALSE(d.m_upButton.IsWindowVisible());
        EXPECT_TRUE(d.m_downButton.IsWindowVisible());
        // From row 0 Up wraps to the last of the three rows, whose data is 2, and Return chooses
        // it, although the Up button is hidden.
        vt::KeyPress(VK_UP);
        vt::KeyPress(VK_RETURN);
        Pump(50);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_selectedData, 2);
}

}  // namespace
