// The player's screens: the built-in skin on the screen (compared with
// committed pictures), what applying a screen refreshes, switching through
// the skin's screens and the extended list, the skin chooser's choices and
// questions, the screen chooser, rotation, and a tap and a hold on Open.
//
// The pictures are rendered with the pinned DejaVu Sans file; glyph edges
// may differ by a shade between FreeType builds, so a small share of
// differing pixels is accepted. VELL_UPDATE_FIXTURES=1 rewrites them after a
// deliberate change of the look.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "PlayerScreenSupport.h"
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgOpen.h"
#include "dialogs/DlgSelectSkin.h"
#include "gdi/Gdi.h"
#include "resources/TextIds.h"
#include "skin/SkinImageCache.h"
#include "skincontrols/ToolkitResources.h"

using namespace playertest;
namespace vt = vell::test;

class PlayerScreensTest : public PlayerTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(vell::AddFontFile(kDejaVu)); }
    void SetUp() override {
        PlayerTest::SetUp();
        LinkToolBarPictures(m_programDir);
    }
    void TearDown() override {
        vt::SetAutoAdvance(false);
        PlayerTest::TearDown();
        vt::SetScreen(480, 640, 192);
    }
    void Skin(const std::string& name, const std::string& text) { WriteSkin(m_programDir, name, text); }
    // Lays the frame out again and lets it paint.
    void Paint() {
        Frame()->Invalidate(FALSE);
        Frame()->UpdateWindow();
        Pump();
    }
};

TEST_F(PlayerScreensTest, BuiltInSkinOnTheScreenAtBothSizes) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
    EXPECT_EQ(frame->m_currentScreen, 1);
    EXPECT_EQ(frame->m_hiRes, 2);
    ASSERT_TRUE(TrackInfoSettled());
    Paint();
    ExpectScreenLike("builtin-480x640.png");

    // The display changes at run time: the screen is laid out anew at once.
    ASSERT_TRUE(vt::SetScreen(240, 320, 96));
    ASSERT_TRUE(PumpUntil([&] { return frame->m_screenWidth == 240 && !Probe(frame).ScreenChangePending(); }));
    EXPECT_EQ(frame->m_hiRes, 1);
    EXPECT_EQ(frame->m_menuBarHeight, 26);
    Paint();
    ExpectScreenLike("builtin-240x320.png");
}

// The menu bar's tool pictures sit on the key colour magenta, which the bar
// leaves out: no pixel of the painted bar is magenta or a blend of it with
// the pictures' blue (a purple fringe around each picture), at both sizes
// of the pictures.
TEST_F(PlayerScreensTest, MenuBarPicturesShowNoKeyColouredFringe) {
    const struct {
        int width, height, dpi;
    } sizes[] = {{480, 640, 192}, {240, 320, 96}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(vt::SetScreen(size.width, size.height, size.dpi));
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(TrackInfoSettled());
        Paint();
        Probe(frame).CommandBar().UpdateWindow();
        RECT bar;
        Probe(frame).CommandBar().GetWindowRect(&bar);
        // The pictures' own blue is there; red and blue well above green
        // is magenta, or magenta blended into the blue.
        EXPECT_GT(CountScreenPixels(bar, RGB(0x1F, 0x3F, 0x8F)), 7 * 16);
        EXPECT_EQ(CountScreenPixels(bar, [](uint32_t pixel) {
                      const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
                      return r > 2 * g + 40 && b > 2 * g + 40;
                  }),
                  0);
        Stop();
    }
    vt::SetScreen(480, 640, 192);
}

// What a skin button keeps of its label: its look and its wrapped lines.
struct ButtonLabel : CColorButton {
    static const Look& LookOf(const CColorButton& b) { return b.*(&ButtonLabel::m_look); }
    static const CStringArray& LinesOf(const CColorButton& b) { return b.*(&ButtonLabel::m_wrappedLines); }
};

// Every text of the built-in skin's buttons is shown whole, on both screens
// at each size the tests use: its wrapped lines fit the label's rectangle.
TEST_F(PlayerScreensTest, BuiltInButtonLabelsFitAtEverySize) {
    const struct {
        int width, height, dpi;
    } sizes[] = {{480, 640, 192}, {240, 320, 96}, {640, 480, 192}, {320, 240, 96}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(vt::SetScreen(size.width, size.height, size.dpi));
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        for (int screen : {1, 2}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " screen " +
                         std::to_string(screen));
            if (frame->m_currentScreen != screen) Command(ID_NEXT_SCREEN);
            ASSERT_TRUE(TrackInfoSettled());
            Paint();
            HDC dc = CreateCompatibleDC(nullptr);
            for (int slot = 0; slot < SKIN_BUTTON_COUNT; ++slot) {
                const CColorButton& button = frame->m_buttons[slot];
                if (!frame->m_screen->m_buttons[slot].present || button.GetText().IsEmpty()) continue;
                const auto& look = ButtonLabel::LookOf(button);
                const CStringArray& lines = ButtonLabel::LinesOf(button);
                RECT label = look.labelRect, face;
                button.GetRect(&face);
                if (IsRectEmpty(&label)) label = RECT{4, 2, face.right - face.left - 4, face.bottom - face.top - 2};
                CString block;
                for (int i = 0; i < lines.GetSize(); ++i) block += (i ? u"\n" : u"") + lines[i];
                ::SelectObject(dc, look.font->m_hObject);
                RECT need{0, 0, label.right - label.left, 0};
                ::DrawText(dc, block, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
                EXPECT_LE(need.bottom, label.bottom - label.top) << Narrow(button.GetText()) << " in "
                                                                 << lines.GetSize() << " lines";
            }
            DeleteDC(dc);
        }
        Stop();
    }
}

TEST_F(PlayerScreensTest, OneScreenSkinDisablesTheScreenButtonsButNotOnTheAlarmScreen) {
    Skin("One", SkinText(1, "TrackTimePos=2,210,100,20\n", true));
    SetString(u"Skin", u"Skin", u"One");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_skin.GetName(), CString(u"One"));
    ASSERT_TRUE(frame->m_nextScreenButton && frame->m_prevScreenButton && frame->m_chooseScreenButton);
    EXPECT_EQ(frame->m_nextScreenButton->GetText(), CString(u"Next Screen"));
    EXPECT_EQ(frame->m_prevScreenButton->GetText(), CString(u"Prev. Screen"));
    for (CColorButton* b : {frame->m_nextScreenButton, frame->m_prevScreenButton, frame->m_chooseScreenButton})
        EXPECT_FALSE(b->IsEnabled());
    // A TrackTime label takes the position text from the slider.
    EXPECT_EQ(frame->TrackInfo().PositionOutput(), 2);
    EXPECT_EQ(frame->PositionSlider().GetLabelMode(), 0);
    // The chooser has nothing to choose.
    Command(ID_CHOOSE_SCREEN);
    EXPECT_EQ(frame->m_currentScreen, 1);

    frame->ApplyScreen(SKIN_ALARM_SCREEN);
    ASSERT_TRUE(frame->m_nextScreenButton && frame->m_prevScreenButton && frame->m_chooseScreenButton);
    for (CColorButton* b : {frame->m_nextScreenButton, frame->m_prevScreenButton, frame->m_chooseScreenButton})
        EXPECT_TRUE(b->IsEnabled());
}

namespace {

// The text a message box shows.
struct MessageText : CDlgMessage {
    static CString Of(CDlgMessage* box) { return box->*(&MessageText::m_text); }
};

}  // namespace

// A configured skin that cannot be used is replaced by the built-in one, and
// the user is told so once: text 1282 for a skin that is not there, else the
// file and why; the error list says why. The skin that nobody chose and that
// is not installed stays quiet.
TEST_F(PlayerScreensTest, UnusableSkinIsToldOnceAndListed) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Pump();
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
    EXPECT_EQ(theApp.m_errors.GetSize(), 0);
    Stop();

    Skin("Broken", "[Default]\nScreens=1\n[Fonts]\nCount=2\n");  // no screen section
    CString broken, gone;
    broken.Format(Translate(IDS_SKIN_NOT_USED), (LPCTSTR)Wide(m_programDir + "/Broken.vps"),
                  (LPCTSTR)Translate(IDS_SKIN_NO_SCREEN));
    gone.Format(Translate(IDS_MISSING_SKIN_ERROR), (LPCTSTR)Wide(m_programDir + "/Gone.vps"));
    const struct {
        const char16_t* skin;
        CString told;
        const char16_t* listed;
    } cases[] = {{u"Broken", broken, u"no usable screen"}, {u"Gone", gone, u"neither Gone.vps nor Gone.vpz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.skin));
        SetString(u"Skin", u"Skin", c.skin);
        std::vector<CString> shown;
        auto answer = [&shown] {
            WhenDialogShows([&shown](HWND window) {
                if (auto* box = DYNAMIC_DOWNCAST(CDlgMessage, CWnd::FromHandlePermanent(window)))
                    shown.push_back(MessageText::Of(box));
                PostMessage(window, WM_COMMAND, IDOK, 0);
            });
        };
        answer();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
        EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
        EXPECT_EQ(shown, std::vector<CString>{c.told});
        ASSERT_EQ(theApp.m_errors.GetSize(), 1);
        EXPECT_NE(theApp.m_errors[0].Find(c.skin), -1);
        EXPECT_NE(theApp.m_errors[0].Find(c.listed), -1) << Narrow(theApp.m_errors[0]);

        // Loaded again (the skin or the language changed outside): not told again.
        answer();
        Command(ID_SKIN_CHANGED);
        Pump();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(theApp.m_errors.GetSize(), 1);
        PendingDialogAct() = nullptr;
        Stop();
    }
}

// A skin the user installed in their copy of the program folder, over the
// picture budget and chosen in the skin chooser: the user reads why, with
// the files where they are, and the skin is neither offered nor kept as the
// default.
TEST_F(PlayerScreensTest, ASkinChosenOverItsBudgetIsToldWhyAndNotOfferedAsTheDefault) {
    const std::string mine = ProgramFile("Big.vps"), picture = ProgramFile("Big/back.png");
    // 4100 x 4100 is within what one picture may be, beyond what a whole skin may hold.
    ASSERT_EQ(std::system(("convert -size 4100x4100 xc:'#102030' png24:'" + picture + "'").c_str()), 0);
    vtest::WriteWholeFile(mine, "[Screen1]\nBackImg=back.png\nPlayPos=10,10,60,40\n");
    SetDword(u"Skin", u"AfterSelection", 0);  // ask
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);

    // The user picks "Big" in the chooser, answers Yes to a question and OK to any other message.
    WhenShown(u"Choose Skin", [](HWND h) {
        auto* chooser = dynamic_cast<CDlgSelectSkin*>(CWnd::FromHandlePermanent(h));
        ASSERT_NE(chooser, nullptr);
        for (int row = 0; row < chooser->m_itemTexts.GetSize(); ++row)
            if (chooser->m_itemTexts[row] == u"Big") chooser->m_list.SetCurSel(row, TRUE, FALSE);
        ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    std::vector<CString> told;
    bool asked = false;
    std::set<HWND> answered;
    std::function<void()> answerBoxes = [&] {
        WhenDialogShows([&](HWND window) {
            auto* box = DYNAMIC_DOWNCAST(CDlgMessage, CWnd::FromHandlePermanent(window));
            if (box && answered.insert(window).second) {
                CString caption;
                box->GetWindowText(caption);
                const bool question = caption == Translate(IDS_SKIN_AS_DEFAULT_TITLE);
                if (question) asked = true;
                else told.push_back(MessageText::Of(box));
                PostMessage(window, WM_COMMAND, question ? IDYES : IDOK, 0);
            }
            answerBoxes();
        });
    };
    answerBoxes();
    Command(ID_CHOOSE_SKIN);
    ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }));
    Pump();
    PendingDialogAct() = nullptr;

    EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
    CString reason, expected;
    reason.Format(Translate(IDS_SKIN_PIXEL_BUDGET), SKIN_PICTURE_BUDGET_PIXELS / (1024 * 1024),
                  (LPCTSTR)Wide(picture), 4100, 4100);
    expected.Format(Translate(IDS_SKIN_NOT_USED), (LPCTSTR)Wide(mine), (LPCTSTR)reason);
    EXPECT_EQ(told, std::vector<CString>{expected});
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_NE(theApp.m_errors[0].Find(reason), -1) << Narrow(theApp.m_errors[0]);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(HasValue(u"Skin", u"Skin"));
}

// A skin whose pictures need more pixels than a skin may hold is refused
// before the picture is decoded, like an unusable skin: told once, listed
// with the reason, the built-in skin shown. A picture that is no picture in a
// usable skin is named in the error list once, however many controls use it.
TEST_F(PlayerScreensTest, SkinOverItsBudgetIsToldOnceAndARefusedPictureListedOnce) {
    const std::string dir = m_programDir;
    std::filesystem::create_directories(dir + "/Huge");
    std::filesystem::create_directories(dir + "/Odd");
    // 4100 x 4100 is within what one picture may be, beyond what a whole skin may hold.
    ASSERT_EQ(std::system(("convert -size 4100x4100 xc:'#102030' png24:'" + dir + "/Huge/back.png'").c_str()), 0);
    vtest::WriteWholeFile(dir + "/Odd/bad.png", std::string(1000, '\0'));
    Skin("Huge", "[Screen1]\nBackImg=back.png\nPlayPos=10,10,60,40\n");
    Skin("Odd", "[Screen1]\nBackImg=bad.png\nPlayPos=10,10,60,40\nPlayImg=bad.png,bad.png,bad.png\n");
    std::vector<CString> shown;
    WhenDialogShows([&shown](HWND window) {
        if (auto* box = DYNAMIC_DOWNCAST(CDlgMessage, CWnd::FromHandlePermanent(window)))
            shown.push_back(MessageText::Of(box));
        PostMessage(window, WM_COMMAND, IDOK, 0);
    });
    SetString(u"Skin", u"Skin", u"Huge");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_NE(theApp.m_errors[0].Find(u"Huge"), -1);
    EXPECT_NE(theApp.m_errors[0].Find(u"4100 x 4100"), -1);
    Command(ID_SKIN_CHANGED);
    Pump();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(theApp.m_errors.GetSize(), 1);
    PendingDialogAct() = nullptr;
    Stop();

    SetString(u"Skin", u"Skin", u"Odd");
    frame = Start();
    ASSERT_NE(frame, nullptr);
    Pump();
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"Odd"));
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_NE(theApp.m_errors[0].Find(u"Odd/bad.png"), -1);
    EXPECT_NE(theApp.m_errors[0].Find(u"no PNG"), -1);
}

// Why a skin or a picture of it is not used is told in the player's texts
// like any other: a language file translates them, and its own refused
// texts are told in it too.
TEST_F(PlayerScreensTest, SkinProblemsAreToldInTheChosenLanguage) {
    const std::string dir = m_programDir;
    vtest::WriteWholeFile(dir + "/locale.ini", "[Player]\nLanguage=xx\n");
    vtest::WriteWholeFile(dir + "/player_xx.lng",
                          "[Translations]\nSkinPictureNotUsed=Bild '%s' ungenutzt: %s\nPictureUnknownKind=kein Bild\n"
                          "SkinPixelBudget=zu viele Pixel: %u M (%s, %d x %d)\n"
                          "SkinNotUsed=Thema '%s' ungenutzt (%s)\nSkinSourcesMissing=weder %s noch %s in %s\n"
                          "SkinNoScreen=keine Ansicht\nSkinEntryUnreadable=%s ohne lesbares %s\n"
                          "SkinNameNotFile=kein Dateiname\nLanguageTextRefused=Sprachdatei %s: %s passt nicht\n"
                          "FileError=%d kaputt\n");  // takes a number where the built-in text takes a path
    std::filesystem::create_directories(dir + "/Huge");
    std::filesystem::create_directories(dir + "/Odd");
    ASSERT_EQ(std::system(("convert -size 4100x4100 xc:'#102030' png24:'" + dir + "/Huge/back.png'").c_str()), 0);
    vtest::WriteWholeFile(dir + "/Odd/bad.png", std::string(1000, '\0'));
    Skin("Huge", "[Screen1]\nBackImg=back.png\n");
    Skin("Odd", "[Screen1]\nBackImg=bad.png\n");
    Skin("Broken", "[Default]\nScreens=1\n");  // no screen section
    vtest::WriteWholeFile(dir + "/Junk.vpz", "not a zip");
    const struct {
        const char16_t* skin;
        const char16_t* told;
    } cases[] = {
        {u"Odd", u"' ungenutzt: kein Bild"},
        {u"Huge", u"Thema 'Huge' ungenutzt (zu viele Pixel: 16 M ("},
        {u"Gone", u"Thema 'Gone' ungenutzt (weder Gone.vps noch Gone.vpz in "},
        {u"Broken", u"Thema 'Broken' ungenutzt (keine Ansicht)"},
        {u"Junk", u"Junk.vpz ohne lesbares Junk.vps)"},
        {u"../Broken", u"ungenutzt (kein Dateiname)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.skin));
        WhenDialogShows([](HWND window) { PostMessage(window, WM_COMMAND, IDOK, 0); });
        SetString(u"Skin", u"Skin", c.skin);
        ASSERT_NE(Start(), nullptr);
        Pump();
        ASSERT_EQ(theApp.m_errors.GetSize(), 2);
        EXPECT_EQ(theApp.m_errors[0], CString(u"Sprachdatei xx: FileError passt nicht"));
        EXPECT_NE(theApp.m_errors[1].Find(c.told), -1) << Narrow(theApp.m_errors[1]);
        PendingDialogAct() = nullptr;
        Stop();
    }
}

TEST_F(PlayerScreensTest, ANewScreenStartsInSkipModeZero) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The built-in main screen has no TrackTime label: the slider's own label shows the position.
    EXPECT_EQ(frame->TrackInfo().PositionOutput(), frame->PositionSlider().GetLabelMode() != 0 ? 1 : 0);
    Command(ID_TOGGLE_SKIP_MODE);
    ASSERT_EQ(Probe(frame).SkipMode(), 1);
    Command(ID_NEXT_SCREEN);
    EXPECT_EQ(frame->m_currentScreen, 2);
    EXPECT_EQ(Probe(frame).SkipMode(), 0);
}

// The skip buttons of the built-in skin draw what they skip in both skip
// modes: the pair that skips tracks the track symbols (6, 5), the other the
// list symbols (8, 7) with tap = list and hold = track. The toggle swaps
// them, and SwitchSkip names the mode.
TEST_F(PlayerScreensTest, SkipButtonsShowWhatTheySkipInBothModes) {
    CMainFrame* frame = StartWith({Wav("a.wav", 1), Wav("b.wav", 1)});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(TrackInfoSettled());
    CColorButton* pairs[2][2] = {{&frame->m_buttons[SkinBtnPrev], &frame->m_buttons[SkinBtnNext]},
                                 {&frame->m_buttons[SkinBtnDirPrev], &frame->m_buttons[SkinBtnDirNext]}};
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        if (mode) Command(ID_TOGGLE_SKIP_MODE);
        ASSERT_EQ(Probe(frame).SkipMode(), mode);
        CColorButton** tracks = pairs[mode];
        CColorButton** lists = pairs[1 - mode];
        EXPECT_EQ(tracks[0]->GetSymbol(), 6);
        EXPECT_EQ(tracks[1]->GetSymbol(), 5);
        EXPECT_EQ(lists[0]->GetSymbol(), 8);
        EXPECT_EQ(lists[1]->GetSymbol(), 7);
        EXPECT_EQ(tracks[0]->GetCommand(), ID_PREVIOUS_TRACK);
        EXPECT_EQ(tracks[1]->GetHoldCommand(), ID_NEXT_LIST);
        EXPECT_EQ(lists[0]->GetCommand(), ID_PREVIOUS_LIST);
        EXPECT_EQ(lists[0]->GetHoldCommand(), ID_PREVIOUS_TRACK);
        EXPECT_EQ(lists[1]->GetCommand(), ID_NEXT_LIST);
        EXPECT_EQ(lists[1]->GetHoldCommand(), ID_NEXT_TRACK);
        EXPECT_EQ(frame->m_buttons[SkinBtnSwitchSkip].GetText(),
                  CString(mode ? u"Skip list" : u"Skip file") + u"_\u00BB");
        Paint();
        for (CColorButton* button : {pairs[0][0], pairs[0][1], pairs[1][0], pairs[1][1]})
            EXPECT_GT(DrawnPixels(frame, *button), 20) << button->GetCommand();
        // A tap on the pair that skips tracks steps back a track.
        CommandRecorder recorder(frame->m_hWnd);
        const POINT p = ControlCentre(frame, *tracks[0]);
        vt::Tap(p.x, p.y);
        Pump();
        EXPECT_EQ(recorder.m_commands, std::vector<int>{ID_PREVIOUS_TRACK});
    }
}

TEST_F(PlayerScreensTest, ScreenCommandsStepThroughTheSkinsScreens) {
    Skin("Three", SkinText(3, "", true));
    SetString(u"Skin", u"Skin", u"Three");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nextScreenButton->GetText(), CString(u"Screen 2"));
    EXPECT_EQ(frame->m_prevScreenButton->GetText(), CString(u"Screen 3"));
    Command(ID_PREV_SCREEN);
    EXPECT_EQ(frame->m_currentScreen, 3);
    Command(ID_NEXT_SCREEN);
    EXPECT_EQ(frame->m_currentScreen, 1);
    // Neither touches the configured screen.
    EXPECT_FALSE(HasValue(u"Skin", u"Screen"));

    // The chooser lists the screens and the alarm clock, and goes where the row says.
    std::vector<int> rows;
    WhenShown(u"Choose Screen", ChooseRowWithData(3, &rows));
    Command(ID_CHOOSE_SCREEN);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, SKIN_ALARM_SCREEN}));
    EXPECT_EQ(frame->m_currentScreen, 3);
}

TEST_F(PlayerScreensTest, ExtendedSwitchingCyclesThroughTheListAcrossSkins) {
    Skin("A", SkinText(2));
    Skin("B", SkinText(1));
    SetString(u"Skin", u"Skin", u"A");
    SetDword(u"Skin", u"Screen", 2);
    SetDword(u"Skin", u"Extended", 1);
    SetDword(u"Skin", u"Count", 3);
    const struct {
        LPCTSTR skin;
        DWORD screen;
        LPCTSTR label;
    } entries[] = {{u"A", 1, u"First"}, {u"A", 2, u"Second"}, {u"B", 1, u"Third"}};
    for (int i = 0; i < 3; ++i) {
        CString n;
        n.Format(u"%d", i);
        SetString(u"Skin", CString(u"Skin") + n, entries[i].skin);
        SetDword(u"Skin", CString(u"Screen") + n, entries[i].screen);
        SetString(u"Skin", CString(u"Label") + n, entries[i].label);
    }
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The second entry is shown: its neighbours' labels are on the buttons.
    EXPECT_EQ(frame->m_currentScreen, 2);
    EXPECT_EQ(frame->m_nextScreen, 2);
    EXPECT_EQ(frame->m_prevScreen, 0);
    EXPECT_EQ(frame->m_nextScreenButton->GetText(), CString(u"Third"));
    EXPECT_EQ(frame->m_prevScreenButton->GetText(), CString(u"First"));

    // The third entry's skin is loaded before its screen is shown.
    Command(ID_NEXT_SCREEN);
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"B"));
    EXPECT_EQ(theApp.m_skinToLoad, CString(u"B"));
    EXPECT_EQ(frame->m_currentScreen, 1);
    EXPECT_EQ(frame->m_nextScreen, 0);  // wraps to the first entry
    EXPECT_EQ(frame->m_nextScreenButton->GetText(), CString(u"First"));
    // Screen buttons stay usable: the list has more than one entry.
    EXPECT_TRUE(frame->m_nextScreenButton->IsEnabled());

    Command(ID_NEXT_SCREEN);
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"A"));
    EXPECT_EQ(frame->m_currentScreen, 1);
    EXPECT_EQ(String(u"Skin", u"Skin"), CString(u"A"));  // nothing written
}

TEST_F(PlayerScreensTest, SkinChooserFollowsAfterSelection) {
    Skin("One", SkinText(1));
    Skin("Three", SkinText(3));
    struct Case {
        DWORD after;
        const char* skin;
        bool screenList;  // the screen list comes (and screen 3 is chosen)
        bool asked;       // question 1277 (answered with answer)
        int answer;
        bool written;
    } cases[] = {
        {0, "One", false, true, IDYES, true},    {0, "Three", false, true, IDNO, false},
        {1, "One", false, false, 0, true},       {1, "Three", false, false, 0, true},
        {2, "One", false, false, 0, false},      {2, "Three", false, false, 0, false},
        {3, "One", false, true, IDYES, true},    {3, "Three", true, true, IDYES, true},
        {4, "One", false, false, 0, true},       {4, "Three", true, false, 0, true},
        {5, "One", false, false, 0, false},      {5, "Three", true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " " + c.skin);
        ResetRegistry();
        SetDword(u"Skin", u"AfterSelection", c.after);
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        const CString name = Wide(c.skin);
        DialogAnswers::Queue<CDlgSelectSkin>(IDOK, [&](CDlgSelectSkin& d) { d.m_skinName = name; });
        bool listShown = false, asked = false;
        if (c.screenList) {
            WhenShown(u"Choose Screen", [&](HWND h) {
                listShown = true;
                if (c.asked) WhenShown(u"Default Skin", [&](HWND q) { asked = true, Answer(c.answer)(q); });
                ChooseRowWithData(3)(h);
            });
        } else if (c.asked) {
            WhenShown(u"Default Skin", [&](HWND q) { asked = true, Answer(c.answer)(q); });
        }
        Command(ID_CHOOSE_SKIN);
        EXPECT_EQ(listShown, c.screenList);
        EXPECT_EQ(asked, c.asked);
        const int screen = c.screenList ? 3 : 1;
        EXPECT_EQ(frame->m_skin.GetName(), name);
        EXPECT_EQ(frame->m_currentScreen, screen);
        EXPECT_EQ(HasValue(u"Skin", u"Skin"), c.written);
        if (c.written) {
            EXPECT_EQ(String(u"Skin", u"Skin"), name);
            EXPECT_EQ(Dword(u"Skin", u"Screen"), DWORD(screen));
            EXPECT_EQ(Dword(u"Skin", u"Extended"), 0u);
        }
        PendingAct() = nullptr;
        Stop();
    }
}

// The sample skin's always-on-top Mini screen floats above everything;
// back on the main screen the frame is a normal window over the whole
// display again. A modal dialog shows above the frame on either screen.
TEST_F(PlayerScreensTest, AlwaysOnTopScreenAndBackWithDialogsAboveThePlayer) {
    Skin("Sample", vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/Sample.vps"));
    SetString(u"Skin", u"Skin", u"Sample");
    SetDword(u"Settings", u"ExitQuestion", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The exit question, answered No once it is seen to be the window in front.
    auto questionInFront = [&] {
        bool inFront = false;
        WhenDialogShows([&](HWND box) {
            RECT r;
            ::GetWindowRect(box, &r);
            HWND at = ::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            inFront = at == box || ::GetAncestor(at, GA_ROOT) == box;
            ::PostMessage(box, WM_COMMAND, IDNO, 0);
        });
        Command(ID_EXIT);
        return inFront;
    };
    Command(ID_NEXT_SCREEN);
    ASSERT_EQ(Probe(frame).OnTopMode(), 2);
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(questionInFront());

    Command(ID_NEXT_SCREEN);
    ASSERT_EQ(frame->m_currentScreen, 1);
    EXPECT_EQ(Probe(frame).OnTopMode(), 0);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(0, 0, 480, 640));
    EXPECT_TRUE(questionInFront());
}

// To landscape and back with the built-in skin, as the Display menu offers
// it: "Landscape right-handed" (16083), then "Portrait" (16083 again).
TEST_F(PlayerScreensTest, RotationToLandscapeAndBackAppliesEachVariantAtOnce) {
    vt::UseFakeClock();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_orientation, 0);
    CSkinScreen* portrait = frame->m_screen;
    Command(ID_ROTATE_RIGHT);
    vt::RunUntilIdle();
    EXPECT_EQ(frame->m_orientation, 1);
    EXPECT_EQ(frame->m_screenWidth, 640);
    // Laid out before anything is painted, not at the next status timer.
    EXPECT_FALSE(Probe(frame).ScreenChangePending());
    ASSERT_NE(frame->m_screen, nullptr);
    EXPECT_EQ(frame->m_screen->m_orientation, SKIN_LANDSCAPE);
    EXPECT_EQ(Probe(frame).LayoutWidth(), 640);

    Command(ID_ROTATE_RIGHT);
    vt::RunUntilIdle();
    EXPECT_EQ(frame->m_orientation, 0);
    EXPECT_EQ(frame->m_screenWidth, 480);
    EXPECT_EQ(frame->m_screenHeight, 640);
    EXPECT_EQ(frame->m_screen, portrait);
}

TEST_F(PlayerScreensTest, TapAndHoldOnOpenSendTheConfiguredCommands) {
    SetDword(u"Settings", u"OpenCommand", 3);
    SetDword(u"Settings", u"OpenTnhCommand", 0);
    vt::UseFakeClock();
    vt::SetAutoAdvance(true);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CColorButton& open = Button(frame, u"Open");
    EXPECT_EQ(open.GetCommand(), ID_MANAGE_FAVORITES);
    EXPECT_EQ(open.GetHoldCommand(), ID_OPEN);
    CommandRecorder recorder(frame->m_hWnd);
    POINT p = ControlCentre(frame, open);
    DialogAnswers::Queue<CDlgFavSetup>(IDCANCEL);  // the favorites quick setup closes at once
    vt::Tap(p.x, p.y);
    vt::RunUntilIdle();
    vt::AdvanceClock(1000);  // the next pen down is no double tap
    DialogAnswers::Queue<CDlgOpen>(IDCANCEL);  // the Open dialog closes at once
    vt::PenDown(p.x, p.y);
    vt::RunUntilIdle();
    vt::PenUp(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_EQ(recorder.m_commands, (std::vector<int>{ID_MANAGE_FAVORITES, ID_OPEN}));

    // Values beyond the table act as their defaults.
    theApp.m_openCommand = 9;
    theApp.m_openTnhCommand = 7;
    HandOutSettings();
    frame->SetOpenButtonCommands();
    EXPECT_EQ(open.GetCommand(), ID_OPEN);
    EXPECT_EQ(open.GetHoldCommand(), ID_MANAGE_FAVORITES);
}
