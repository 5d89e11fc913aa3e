// Laying a screen out on a bare skinned frame: the drawables and their
// order, scaled and offset rectangles, the commands the slots send, the
// screen-switch roles, the screen links, the swapped level sliders, the phone
// slider, and pictures on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"

using ttest::W;

namespace {

using SkinLayout = stest::FrameFixture;

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST_F(SkinLayout, DrawablesInTheirOrder) {
    UseSampleSkins();
    Display(240, 320, 96);
    frame.LoadSkin(u"Sample");
    ASSERT_EQ(frame.m_skin.GetName(), CString(u"Sample"));
    Layout(1);
    ASSERT_NE(frame.m_screen, nullptr);
    EXPECT_EQ(frame.m_screen->m_section, CString(u"screen1"));
    const std::vector<CVPStatic*> expected = {
        &frame.m_buttons[12], &frame.m_buttons[14], &frame.m_buttons[30], &frame.m_buttons[31],
        &frame.m_buttons[32], &frame.m_buttons[33], &frame.m_sliders[0],  &frame.m_sliders[1],
        &frame.m_list,        &frame.m_labels[0],   &frame.m_labels[2],   &frame.m_labels[21],
        &frame.m_backgroundLabel};
    std::vector<CVPStatic*> got;
    for (int i = 0; i < frame.m_drawables.GetSize(); ++i) got.push_back(static_cast<CVPStatic*>(frame.m_drawables[i]));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(frame.m_skin.IsPackaged());
    EXPECT_EQ(frame.m_coverImage, CString(u"Sample.vpz/Sample/cover.png"));
    EXPECT_EQ(frame.m_trackCombinationLabel, CString(u"\\n|%track%|%artist%"));
}

TEST_F(SkinLayout, ScaledAndOffsetRectangles) {
    const std::string text =
        "[Default]\nScreens=2\n[Screen1]\nPlayPos=10,10,50,40\nPlaylistPos=0,100,100,50\n"
        "[Screen2]\nBackPos=20,60,200,120\nPlayPos=10,10,50,40\n";
    struct Case {
        int width, height, dpi, screen;
        RECT play, background, work;
    } cases[] = {
        // 240 x 320 doubled on 480 x 640, under the 52-pixel title bar.
        {480, 640, 192, 1, {20, 72, 120, 152}, {0, 52, 480, 588}, {0, 0, 480, 640}},
        // Not doubled on 480 x 480: centred, under the title bar.
        {480, 480, 192, 1, {130, 62, 180, 102}, {120, 52, 360, 320}, {0, 0, 480, 480}},
        {240, 320, 96, 1, {10, 36, 60, 76}, {0, 26, 240, 294}, {0, 0, 240, 320}},
        // A floating screen: its own window at BackPos.
        {240, 320, 96, 2, {10, 10, 60, 50}, {0, 0, 200, 120}, {20, 60, 220, 180}},
        {480, 640, 192, 2, {20, 20, 120, 100}, {0, 0, 400, 240}, {40, 120, 440, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " screen " + std::to_string(c.screen));
        Display(c.width, c.height, c.dpi);
        LoadText(text);
        Layout(c.screen);
        EXPECT_TRUE(Same(RectOf(frame.m_buttons[30]), c.play)) << Str(RectOf(frame.m_buttons[30]));
        EXPECT_TRUE(Same(RectOf(frame.m_backgroundLabel), c.background)) << Str(RectOf(frame.m_backgroundLabel));
        EXPECT_TRUE(Same(frame.m_workArea, c.work)) << Str(frame.m_workArea);
        EXPECT_EQ(frame.m_backBitmap != nullptr, true);
    }
}

TEST_F(SkinLayout, SlotsSendTheirCommands) {
    Display(240, 320, 96);
    LoadText("[Screen1]\nPlayDirPos=0,0,40,30\nOpenTextPos=0,40,40,30\nStopPos=50,0,40,30\nPausePos=50,40,40,30\n"
             "UpPos=100,0,40,30\nPowerOffPos=100,40,40,30\nPositionPos=0,100,200,20\nVolumePos=0,130,200,20\n"
             "PreampPos=0,160,200,20\nBatteryPos=0,190,200,20\n");
    frame.m_buttons[26].SetCommand(4242);  // Up has no command of the skin's: the frame's stays
    Layout(1);
    EXPECT_EQ(TapOn(frame.m_buttons[SkinBtnPlayDir]), std::vector<int>{10007}) << "PlayDir read as OpenText";
    EXPECT_EQ(TapOn(frame.m_buttons[SkinBtnStop]), std::vector<int>{10000}) << "Stop read as Pause";
    EXPECT_EQ(TapOn(frame.m_buttons[26]), std::vector<int>{4242});
    EXPECT_EQ(TapOn(frame.m_buttons[48]), std::vector<int>{16084});
    EXPECT_EQ(TapOn(frame.m_sliders[SkinSldPosition]).at(0), 10101);
    EXPECT_EQ(TapOn(frame.m_sliders[SkinSldVolume]).at(0), 10100);
    EXPECT_EQ(TapOn(frame.m_sliders[SkinSldPreamp]).at(0), 14413);
    const RECT pause{50, 66, 90, 96};
    EXPECT_TRUE(Same(RectOf(frame.m_buttons[SkinBtnStop]), pause));

    // Swapped: the Volume slot's place shows the preamp control with its command.
    app.m_swapVolSliders = TRUE;
    Layout(1);
    EXPECT_TRUE(Same(RectOf(frame.m_sliders[SkinSldPreamp]), RECT{0, 156, 200, 176}));
    EXPECT_TRUE(Same(RectOf(frame.m_sliders[SkinSldVolume]), RECT{0, 186, 200, 206}));
    EXPECT_EQ(TapOn(frame.m_sliders[SkinSldPreamp]).at(0), 14413);
    EXPECT_EQ(TapOn(frame.m_sliders[SkinSldVolume]).at(0), 10100);
}

// Which slots act as next-screen (11008), previous-screen (11010) and
// choose-screen (11004) buttons, by the screens to cycle through and
// SwitchScreen, when PrevScreen or NextScreen is absent.
TEST_F(SkinLayout, ScreenSwitchRoles) {
    Display(240, 320, 96);
    struct Case {
        int screens;
        BOOL switchScreen;
        const char* slots;      // which of P(rev), N(ext), S(witch) the screen has
        int prev, next, choose;  // the command each present slot sends; 0 absent
    } cases[] = {
        {3, TRUE, "PNS", 11010, 11008, 11004},  // all present: as named
        {2, TRUE, "PS", 11010, 0, 11008},       // few screens, no Next: Switch goes next
        {3, FALSE, "PS", 11010, 0, 11008},      // SwitchScreen off: likewise
        {3, TRUE, "PS", 11010, 0, 11004},       // three screens: Switch stays the chooser
        {3, TRUE, "PN", 11010, 11008, 0},       // Prev and Next present: as named
        {3, TRUE, "N", 0, 11004, 0},            // no Prev, no Switch: Next chooses
        {3, TRUE, "P", 11008, 0, 0},            // no Next, no Switch: Prev goes next
        {2, TRUE, "P", 11010, 0, 0},
        {3, TRUE, "NS", 0, 11008, 11004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screens) + " screens, switch " + std::to_string(c.switchScreen) + ", " + c.slots);
        std::string text = "[Default]\nScreens=" + std::to_string(c.screens) + "\n[Screen2]\n[Screen3]\n[Screen1]\n";
        const std::string slots = c.slots;
        if (slots.find('P') != std::string::npos) text += "PrevScreenPos=0,0,60,30\n";
        if (slots.find('N') != std::string::npos) text += "NextScreenPos=70,0,60,30\n";
        if (slots.find('S') != std::string::npos) text += "SwitchScreenPos=140,0,60,30\n";
        app.m_switchScreen = c.switchScreen;
        LoadText(text);
        Layout(1);
        for (auto [slot, command] : {std::pair{11, c.prev}, std::pair{12, c.next}, std::pair{13, c.choose}}) {
            if (!command) continue;
            SCOPED_TRACE(slot);
            EXPECT_EQ(TapOn(frame.m_buttons[slot]), std::vector<int>{command});
        }
        auto roleOf = [&](int command) -> CColorButton* {
            for (auto [slot, cmd] : {std::pair{11, c.prev}, std::pair{12, c.next}, std::pair{13, c.choose}})
                if (cmd == command) return &frame.m_buttons[slot];
            return nullptr;
        };
        EXPECT_EQ(frame.m_nextScreenButton, roleOf(11008));
        EXPECT_EQ(frame.m_prevScreenButton, roleOf(11010));
        EXPECT_EQ(frame.m_chooseScreenButton, roleOf(11004));
    }
    // With the player's extended list, N is its length.
    frame.extended = TRUE;
    app.m_switchScreen = TRUE;
    LoadText("[Default]\nScreens=1\n[Screen1]\nNextScreenPos=70,0,60,30\n");
    for (auto [count, command] : {std::pair{4, 11004}, std::pair{2, 11008}}) {
        frame.extendedCount = count;
        Layout(1);
        EXPECT_EQ(TapOn(frame.m_buttons[12]), std::vector<int>{command}) << count;
    }
}

TEST_F(SkinLayout, ScreenLinks) {
    Display(240, 320, 96);
    struct Case {
        const char* keys;
        int screen, nextBefore, prevBefore;
        int next, prev;
        int storedNext;  // the variant's NextScreenIdx afterwards
    } cases[] = {
        {"", 3, 0, 0, 1, 2, 0},                      // the last wraps to the first
        {"", 1, 0, 0, 2, 3, 0},                      // the first's previous is the last
        {"NextScreenIdx=3\nPrevScreenIdx=2\n", 1, 0, 0, 3, 2, 3},
        {"NextScreenIdx=9\nPrevScreenIdx=9\n", 2, 0, 0, 3, 1, 9},  // beyond the last: the neighbours
        {"NextScreenIdx=102\n", 1, 3, 3, 3, 3, 3},   // back where the frame came from
        {"NextScreenIdx=102\n", 1, 1, 1, 2, 3, 2},   // it came from nowhere else: the value less 100
        {"NextScreenIdx=102\n", 1, 0, 0, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " on " + std::to_string(c.screen));
        const std::string keys = c.keys;
        LoadText("[Default]\nScreens=3\n" + keys + "NextScreenPos=0,0,60,30\nPrevScreenPos=70,0,60,30\n"
                 "[Screen1]\n[Screen2]\n[Screen3]\n");
        frame.m_nextScreen = BYTE(c.nextBefore);
        frame.m_prevScreen = BYTE(c.prevBefore);
        Layout(c.screen);
        EXPECT_EQ(frame.m_nextScreen, c.next);
        EXPECT_EQ(frame.m_prevScreen, c.prev);
        EXPECT_EQ(frame.m_screen->m_nextScreenIdx, c.storedNext);
    }
    // The alarm screen leaves the links as they were.
    LoadText("[Default]\nScreens=3\n[Screen1]\n[Screen2]\n[Screen3]\n[Alarm]\nSnoozePos=0,0,60,30\n");
    frame.m_nextScreen = 2;
    frame.m_prevScreen = 3;
    Layout(SKIN_ALARM_SCREEN);
    EXPECT_EQ(frame.m_screen->m_section, CString(u"alarm"));
    EXPECT_EQ(frame.m_nextScreen, 2);
    EXPECT_EQ(frame.m_prevScreen, 3);
}

TEST_F(SkinLayout, PhoneSignalNeedsALine) {
    Display(240, 320, 96);
    LoadText("[Screen1]\nPhoneSignalPos=0,0,100,20\nBatteryPos=0,30,100,20\n");
    Layout(1);
    EXPECT_EQ(frame.m_drawables.GetSize(), 2) << "the battery and the background";
    frame.phoneLine = TRUE;
    Layout(1);
    EXPECT_EQ(frame.m_drawables.GetSize(), 3);
    EXPECT_EQ(frame.m_drawables[1], &frame.m_sliders[SkinSldPhoneSignal]);
}

// With pictures, the sample skin shows them: the background picture, a
// button face with its keyed corner showing the background, the slider's
// back; with UseImages off no picture is loaded and the colours show.
TEST_F(SkinLayout, PicturesOnAndOff) {
    UseSampleSkins();
    Display(240, 320, 96);
    frame.LoadSkin(u"Sample");
    Layout(1);
    EXPECT_GT(app.GetSkinImages().GetCount(), 10);
    const RECT prev = RectOf(frame.m_buttons[SkinBtnPrev]);
    const COLORREF face = vell::test::ScreenPixel(prev.left + 25, prev.top + 20);
    EXPECT_EQ(face, RGB(0x30, 0x60, 0xC0));
    const COLORREF corner = vell::test::ScreenPixel(prev.left + 2, prev.top + 2);
    EXPECT_NE(corner, RGB(255, 0, 255)) << "the key colour lets the background through";
    EXPECT_NE(corner, RGB(0x30, 0x60, 0xC0));

    app.m_useImages = FALSE;
    frame.LoadSkin(u"Sample");
    EXPECT_EQ(app.GetSkinImages().GetCount(), 0);
    Layout(1);
    EXPECT_EQ(app.GetSkinImages().GetCount(), 0) << "UseImages off loads no picture";
    EXPECT_EQ(vell::test::ScreenPixel(prev.left + 25, prev.top + 20), RGB(0xFF, 0xFF, 0xDD)) << "BtnBack";
    EXPECT_EQ(vell::test::ScreenPixel(5, 300), RGB(0x10, 0x20, 0x30)) << "Back";
}

}  // namespace
