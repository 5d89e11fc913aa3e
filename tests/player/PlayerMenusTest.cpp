// The frame's menus, control states and labels: the items of every menu
// for the player's state, read back through the menu calls; the enable
// states, the Play symbol and the skip buttons' commands as one table; the
// mode, sleep, volume and preamp texts; the menu bar; menus taller than the
// screen; a language change; and a control-state update from the monitor
// thread while a menu is shown.
#include <fstream>
#include <thread>

#include "MenuSteps.h"
#include "PlayerScreenSupport.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

// The items of a menu in one line: the command id, "|" a separator, "~" a
// grayed item, ">" a submenu, "*id" a checked item.
std::string Describe(HMENU menu) {
    std::string out;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        std::string item;
        if (state & MF_POPUP)  // the high byte holds the submenu's item count
            item = ">";
        else if (state & MF_SEPARATOR)
            item = "|";
        else if (state & MF_GRAYED)
            item = "~";
        else
            item = std::string(state & MF_CHECKED ? "*" : "") + std::to_string(GetMenuItemID(menu, i));
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

CString ItemText(HMENU menu, int position) {
    WCHAR text[128] = {};
    GetMenuString(menu, (UINT)position, text, 128, MF_BYPOSITION);
    return text;
}

}  // namespace

class PlayerMenusTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
        LinkToolBarPictures(m_programDir);
    }
    // The list holds rows (stream rows for the names starting with "http"),
    // sel selected; the state flags set under the player's mutex, so the
    // monitor sees a settled state, and the controls and menus brought up to date.
    struct State {
        std::vector<std::string> rows;
        int sel = -1;
        bool playing = false, paused = false, isStream = false, changer = false, favs = false;
        int skipMode = 0;
        int repeat = 2;
        int current = -1;
    };
    void Apply(const State& s) {
        CMainFrame* frame = Frame();
        frame->Playlist().ClearPlaylist();
        for (const std::string& r : s.rows) Open(r.rfind("http", 0) == 0 ? r : Wav(r, 1));
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        frame->Playlist().SelectRow(s.sel);
        frame->Playback().SetStateForTests(s.playing, s.paused, s.isStream);
        ListData(frame).m_changerMode = s.changer;
        Probe(frame).SkipMode() = SkipMode(s.skipMode);
        ListData(frame).m_repeatMode = RepeatMode(s.repeat);
        ListData(frame).m_currentEntry = s.current;
        PlayerFavorites().m_favoriteLists.RemoveAll();
        if (s.favs) PlayerFavorites().m_favoriteLists.Add(u"favorite");
        frame->UpdateControlStates();
    }
    // Back to a state the shut-down may see.
    void TearDown() override {
        if (CMainFrame* frame = Frame()) {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            frame->Playback().SetStateForTests(FALSE, FALSE, FALSE);
            PlayerFavorites().m_favoriteLists.RemoveAll();
        }
        PlayerTest::TearDown();
    }
};

// The Play button shows pause while the selected row is the entry that
// plays: a tap on another row shows play, and Next, which plays the next
// row and selects it, shows pause again (as a track's end does).
TEST_F(PlayerMenusTest, ThePlayButtonFollowsTheEntryThatPlays) {
    vtest::ScopedEnv device("VELL_AUDIO", "null");  // real time: no track ends by itself meanwhile
    std::vector<std::string> files;
    for (int n = 1; n <= 3; ++n) files.push_back(Wav("button" + std::to_string(n) + ".wav", 60, 8000));
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    auto tap = [&](POINT p) {
        vt::Tap(p.x, p.y);
        Pump();
    };
    auto tapButton = [&](LPCTSTR key) { tap(ControlCentre(frame, Button(frame, key))); };
    auto showsPause = [&] { return frame->m_buttons[SkinBtnPlay].GetSymbol() == 3; };
    tapButton(u"Play");
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_TRUE(showsPause());
    RECT list{};
    frame->m_list.GetRect(&list);
    const int height = frame->m_list.GetRowHeight();
    POINT row2{list.left + 20, list.top + (2 - frame->m_list.GetTopIndex()) * height + height / 2};
    ::ClientToScreen(frame->m_hWnd, &row2);
    tap(row2);
    ASSERT_EQ(frame->m_list.GetCurSel(), 2);
    EXPECT_FALSE(showsPause());
    tapButton(u"Next");
    ASSERT_TRUE(PumpUntil([&] { return frame->Playlist().CurrentEntry() == 1 && !frame->Playback().IsOpening(); }));
    Pump();
    EXPECT_EQ(frame->m_list.GetCurSel(), 1);
    EXPECT_TRUE(showsPause());
    Command(ID_STOP);
}

TEST_F(PlayerMenusTest, ControlStatesFollowThePlayer) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> three = {"a.wav", "b.wav", "c.wav"};
    struct Case {
        const char* name;
        State state;
        // Enabled: Prev Next DirPrev DirNext Play Stop Remove Up Down FastForward, as 0/1.
        const char* enabled;
        int playSymbol;
        // The pair that skips tracks: back tap, back hold, forward tap, forward hold, press-and-release.
        int back, backHold, forward, forwardHold;
        bool pressRelease;
    } cases[] = {
        {"empty", {}, "0000000000", 2, 10002, 10004, 10003, 10005, false},
        {"empty, changer with favorites", {{}, -1, false, false, false, true, true}, "1111100000", 2, 10002, 10004,
         10003, 10005, false},
        {"empty, changer, repeat list", {{}, -1, false, false, false, true, true, 0, 1}, "1111000000", 2, 10002,
         10004, 10003, 10005, false},
        {"playing the selected row", {three, 1, true, false, false, false, false, 0, 2, 1}, "1100111111", 3, 11027,
         11028, 11025, 11026, true},
        {"paused, last row selected", {three, 2, true, true, false, false, false, 0, 2, 0}, "1100111101", 4, 11027,
         11028, 11025, 11026, true},
        {"playing another row", {three, 0, true, false, false, false, false, 0, 2, 1}, "1100111011", 2, 11027, 11028,
         11025, 11026, true},
        {"skip mode 1 playing a file", {three, 1, true, false, false, false, false, 1, 2, 1}, "0011111111", 3, 11027,
         11028, 11025, 11026, true},
        {"skip mode 1 stopped", {three, 1, false, false, false, false, true, 1}, "1111101111", 2, 10002, 10004,
         10003, 10005, false},
        {"a stream plays", {{"http://radio.example:8000/", "a.wav"}, 0, true, false, true, false, false, 0, 2, 0},
         "1100111010", 3, 10002, 10004, 10003, 10005, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.state);
        CColorButton* buttons[] = {&frame->m_buttons[SkinBtnPrev],    &frame->m_buttons[SkinBtnNext],
                                   &frame->m_buttons[SkinBtnDirPrev], &frame->m_buttons[SkinBtnDirNext],
                                   &frame->m_buttons[SkinBtnPlay],    &frame->m_buttons[SkinBtnStop],
                                   &Button(frame, u"Remove"),         &Button(frame, u"Up"),
                                   &Button(frame, u"Down"),           &Button(frame, u"FastForward")};
        std::string enabled;
        for (CColorButton* b : buttons) enabled += b->IsEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(frame->m_buttons[SkinBtnPlay].GetSymbol(), c.playSymbol);
        CColorButton& back = frame->m_buttons[c.state.skipMode ? SkinBtnDirPrev : SkinBtnPrev];
        CColorButton& forward = frame->m_buttons[c.state.skipMode ? SkinBtnDirNext : SkinBtnNext];
        EXPECT_EQ(back.GetCommand(), c.back);
        EXPECT_EQ(back.GetHoldCommand(), c.backHold);
        EXPECT_EQ(forward.GetCommand(), c.forward);
        EXPECT_EQ(forward.GetHoldCommand(), c.forwardHold);
        EXPECT_EQ(back.IsPressReleaseMode(), c.pressRelease);
        EXPECT_EQ(frame->m_buttons[SkinBtnPrev].GetState(), c.state.skipMode);
        EXPECT_EQ(frame->m_buttons[SkinBtnSwitchSkip].GetText(),
                  CString(c.state.skipMode ? u"Skip list_\u00BB" : u"Skip file_\u00BB"));
    }
}

TEST_F(PlayerMenusTest, MenusMatchTheState) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> three = {"a.wav", "b.wav", "c.wav"};

    // Nothing to play.
    Apply({});
    EXPECT_EQ(Describe(Probe(frame).ControlMenu()), "| 10007");
    EXPECT_EQ(Describe(Probe(frame).TrayMenu()), "| 10007 | 11032 57665");
    EXPECT_EQ(Describe(Probe(frame).PlaylistMenu()), "10007 ~ 11001 | ~ ~ ~ ~ ~ | ~ 16039");
    EXPECT_EQ(Describe(Probe(frame).ListMenu()), "10007 11001 | ~ 16039");
    EXPECT_EQ(Describe(Probe(frame).OpenDataMenu()), "11005 ~ | 16032 16033");
    EXPECT_EQ(Describe(Probe(frame).MainMenu()), "> > 16007 | > > | > 11014 | 12251 57664 | 11030 57665");
    // Two screens of the built-in skin: the next screen, not the chooser; the
    // landscape variants offer both rotations.
    EXPECT_EQ(Describe(Probe(frame).DisplayMenu()), "16063 11008 16083 16082 | 11022");
    EXPECT_EQ(ItemText(Probe(frame).DisplayMenu(), 5), CString(u"Time remaining"));
    EXPECT_EQ(Describe(Probe(frame).SortMenu()), "> > > > > > > 16088");
    EXPECT_EQ(Describe(GetSubMenu(Probe(frame).SortMenu(), 0)), "16068 16067");
    EXPECT_EQ(Describe(Probe(frame).LabelsMenu()), "16095 16096 16097 16098 16099 16100 16101");
    EXPECT_EQ(Describe(Probe(frame).PlaybackMenu()), "10010 10011 | 16031 16030 | 10014 14314 | 11003");
    EXPECT_EQ(Describe(Probe(frame).SettingsMenu()), "11012 14000 16081");
    EXPECT_EQ(ItemText(Probe(frame).SettingsMenu(), 0), CString(u"Settings..."));

    // Paused on a file with favorites, the middle row selected.
    Apply({three, 1, true, true, false, false, true, 0, 2, 1});
    EXPECT_EQ(Describe(Probe(frame).ControlMenu()), "10001 10000 16007 10003 10002 | 10007 10005 10004");
    EXPECT_EQ(ItemText(Probe(frame).ControlMenu(), 0), CString(u"Continue"));
    EXPECT_EQ(Describe(Probe(frame).PlaylistMenu()), "10007 12105 11001 | 10005 10004 | 11009 12104 16037 > > | ~ 16039");
    EXPECT_EQ(Describe(Probe(frame).ListMenu()),
              "10007 12105 11001 | 10005 10004 | > > 12110 12111 12102 12100 | 11009 12104 16037 | ~ 16039");
    EXPECT_EQ(Describe(Probe(frame).OpenDataMenu()), "11005 16036 | 16032 16033");

    // A stream plays: no pause item; the first row selected grays the upward moves.
    Apply({{"http://radio.example:8000/", "a.wav"}, 0, true, false, true});
    EXPECT_EQ(Describe(Probe(frame).ControlMenu()), "10000 16007 10003 10002 | 10007");
    EXPECT_EQ(Describe(Probe(frame).ListMenu()), "10007 12105 11001 | > > ~ ~ 12102 12100 | 11009 12104 16037 | ~ 16039");

    // A list from a playlist file can be saved; a floating screen toggles on top.
    Apply({three, -1});
    ListData(frame).m_listPath = u"/music/list.VPL";
    Probe(frame).OnTopMode() = ScreenOnTop;
    frame->TrackInfo().SetPositionDisplay(1);
    Probe(frame).Menus().Rebuild();
    EXPECT_EQ(Describe(Probe(frame).PlaylistMenu()), "10007 12105 11001 | ~ ~ ~ > > | 11011 16039");
    EXPECT_EQ(Describe(Probe(frame).ListMenu()), "10007 12105 11001 | > > | 11011 16039");
    EXPECT_EQ(Describe(Probe(frame).DisplayMenu()), "16063 11008 16083 16082 | *16035 | 11022");
    EXPECT_EQ(ItemText(Probe(frame).DisplayMenu(), 7), CString(u"Time played"));

    // Locked: nothing is rebuilt.
    Probe(frame).DisplayState() = 3;
    Apply({});
    EXPECT_EQ(Describe(Probe(frame).ListMenu()), "10007 12105 11001 | > > | 11011 16039");
    Probe(frame).DisplayState() = 0;
}

TEST_F(PlayerMenusTest, ThreeScreensOfferTheChooser) {
    WriteSkin(m_programDir, "Three", SkinText(3));
    SetString(u"Skin", u"Skin", u"Three");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The portrait variant also serves a turned display, so rotation is offered.
    EXPECT_EQ(Describe(Probe(frame).DisplayMenu()), "16063 11004 16083 16082 | 11022");
}

TEST_F(PlayerMenusTest, LabelsShowTheirValues) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const struct {
        int volume, preamp;
        const char16_t *volumeText, *preampText;
    } values[] = {{255, 63, u"100%", u"100%"}, {128, 31, u"50%", u"49%"}};
    for (const auto& v : values) {
        frame->VolumeSlider().SetPos(v.volume);
        frame->PreampSlider().SetPos(v.preamp);
        frame->UpdateVolumeLabel();
        frame->UpdatePreampLabel();
        EXPECT_EQ(frame->Label(17).GetText(), CString(v.volumeText));
        EXPECT_EQ(frame->Label(LabelPreamp).GetText(), CString(v.preampText));
    }

    theApp.m_wakeUpType = 1;
    theApp.m_wakeUpHour = 6;
    theApp.m_wakeUpMinute = 5;
    frame->Alarm().TakeSchedule(theApp);
    HandOutSettings();
    frame->Alarm().ResumeSleepTimer(15);
    frame->UpdateSleepLabel();
    EXPECT_EQ(Button(frame, u"Sleep").GetText(), CString(u"Al.: 6:05\nSw. off in 15 m."));
    frame->Playlist().SetSwitchOffAfterTrack(1);
    theApp.m_wakeUpType = 3;  // no such type: alarm off
    HandOutSettings();
    frame->UpdateSleepLabel();
    EXPECT_EQ(Button(frame, u"Sleep").GetText(), CString(u"Alarm off\nSw. off after song"));
    frame->Alarm().StopSleepTimer();

    // Shuffle lists in changer mode: the short form, or the long one with the choice mark.
    ListData(frame).m_changerMode = 1;
    ListData(frame).m_shuffleMode = ShuffleLists;
    frame->m_screen->m_shuffleShortLabel = 1;
    frame->UpdateModeLabels();
    EXPECT_EQ(frame->m_buttons[SkinBtnShuffle].GetText(), CString(u"Favs"));
    frame->m_screen->m_shuffleShortLabel = 0;
    theApp.m_selDialogs = 0;
    HandOutSettings();
    frame->UpdateModeLabels();
    EXPECT_EQ(frame->m_buttons[SkinBtnShuffle].GetText(), CString(u"Shuffle lists_\u00BB"));
    theApp.m_selDialogs = 1;
    HandOutSettings();
    ListData(frame).m_repeatMode = RepeatTrack;
    frame->UpdateModeLabels();
    EXPECT_EQ(frame->m_buttons[SkinBtnShuffle].GetText(), CString(u"Shuffle lists"));
    EXPECT_EQ(frame->m_buttons[SkinBtnRepeat].GetText(), CString(u"Repeat track"));
    ListData(frame).m_changerMode = 0;
}

// Every change of the repeat mode shows on the Repeat button at once: a tap
// that steps it, and a choice in the list that its hold opens.
TEST_F(PlayerMenusTest, RepeatLabelFollowsEveryModeChange) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CColorButton& repeat = frame->m_buttons[SkinBtnRepeat];
    ASSERT_EQ(ListData(frame).m_repeatMode, 2);
    EXPECT_EQ(repeat.GetText(), CString(u"Repeat all_\u00BB"));
    Command(ID_REPEAT_MODE);  // the tap: a step (playlist mode skips 4 and 1)
    EXPECT_EQ(ListData(frame).m_repeatMode, 3);
    EXPECT_EQ(repeat.GetText(), CString(u"Repeat track_\u00BB"));
    WhenShown(u"Repeat mode", ChooseRowWithData(0));
    Command(ID_REPEAT_MODE_ALT);  // the hold: the list
    EXPECT_EQ(ListData(frame).m_repeatMode, 0);
    EXPECT_EQ(repeat.GetText(), CString(u"Play all once_\u00BB"));
}

TEST_F(PlayerMenusTest, MenuBarOpensTheMainMenu) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CToolBarCtrl& bar = Probe(frame).CommandBar();
    // Version 4.21: the Menu button, then the tool bar's nine entries.
    ASSERT_EQ(bar.GetButtonCount(), 10);
    TBBUTTON menu{};
    bar.SendMessage(TB_GETBUTTON, 0, (LPARAM)&menu);
    EXPECT_EQ(menu.fsStyle, 0x98);
    EXPECT_EQ(menu.iBitmap, I_IMAGENONE);
    const int tools[] = {12251, 0, 11005, 11012, 11014, 10014, 16007, 0, 11004};
    for (int i = 0; i < 9; ++i) {
        TBBUTTON b{};
        bar.SendMessage(TB_GETBUTTON, i + 1, (LPARAM)&b);
        EXPECT_EQ(b.idCommand, tools[i]) << i;
        if (tools[i]) {
            EXPECT_GE(b.iBitmap, 0) << "the picture of " << tools[i];
        }
    }

    // A tap on "Menu" opens the main menu; "Display > Next Screen" switches the screen.
    RECT r{};
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(bar.m_hWnd, &p);
    auto tapItem = [](HMENU menu, int position) {
        RECT item{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, (UINT)position, &item));
        vt::Tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    };
    // Act from inside the menu's loop: the keys and taps come once the menu is up.
    static std::function<void()> step;
    // Escape on the desktop keyboard closes the menu, choosing nothing.
    bool escaped = false;
    step = [&] {
        if (Probe(frame).MenuLoopLevel() == 0 || escaped) return;
        escaped = true;
        vt::KeyPress(vt::DeviceKeyForDesktopKey("Escape"));
    };
    const UINT_PTR escaper = ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { step(); });
    vt::Tap(p.x, p.y);
    EXPECT_TRUE(PumpUntil([&] { return escaped && Probe(frame).MenuLoopLevel() == 0; }));
    ::KillTimer(nullptr, escaper);
    EXPECT_EQ(frame->m_currentScreen, 1);

    int opened = 0;
    step = [&] {
        if (Probe(frame).MenuLoopLevel() == 0) return;
        if (opened == 0) {
            ++opened;
            tapItem(Probe(frame).MainMenu(), 5);  // Display (its submenu may open over it)
        } else if (opened == 1) {
            ++opened;
            tapItem(Probe(frame).DisplayMenu(), 1);  // Next Screen
        }
    };
    const UINT_PTR stepper = ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { step(); });

    vt::Tap(p.x, p.y);
    const bool switched = PumpUntil([&] { return frame->m_currentScreen == 2; }, 5000);
    ::KillTimer(nullptr, stepper);
    step = nullptr;
    EXPECT_TRUE(switched);
    EXPECT_EQ(opened, 2);
}

TEST_F(PlayerMenusTest, MenusTallerThanTheScreenReachTheirLastItems) {
    // The list's menu opens at the pen in the list, the main menu above the
    // menu bar's button, with the flags the player and the bar give them;
    // their last items are reached on every screen.
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Apply({{"a.wav", "b.wav", "c.wav"}, 1});
    struct Case {
        int width, height, dpi;
        bool listMenu;
        UINT last;
    } cases[] = {{480, 640, 192, true, 16039}, {640, 480, 192, false, 57665}, {320, 240, 96, false, 57665}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        vt::SetScreen(c.width, c.height, c.dpi);
        Pump();
        HMENU menu = c.listMenu ? Probe(frame).ListMenu() : Probe(frame).MainMenu();
        RECT shown{};
        vtest::MenuSteps steps(vtest::MenuSteps::ChooseItem(menu, GetMenuItemCount(menu) - 1, &shown));
        UINT chosen = 0;
        if (c.listMenu) {
            RECT list;
            frame->m_list.GetRect(&list);
            POINT at{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
            ::ClientToScreen(frame->m_hWnd, &at);
            chosen = (UINT)TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
                                            frame->m_hWnd, nullptr);
        } else {
            RECT button;
            Probe(frame).CommandBar().SendMessage(TB_GETITEMRECT, 0, (LPARAM)&button);
            ::MapWindowPoints(Probe(frame).CommandBar().m_hWnd, nullptr, (POINT*)&button, 2);
            TPMPARAMS exclude{sizeof exclude, button};
            chosen = (UINT)TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_VERTICAL | TPM_BOTTOMALIGN,
                                            button.left, button.top, frame->m_hWnd, &exclude);
        }
        EXPECT_EQ(chosen, c.last);
        EXPECT_TRUE(shown.top >= 0 && shown.bottom <= c.height && shown.right <= c.width);
    }
    vt::SetScreen(480, 640, 192);
}

// A menu taller than the screen shows whole rows between its scroll strips:
// below the last row in view nothing of a further row is drawn (its label
// cut in half), at every place the strip at its foot scrolls it to.
TEST_F(PlayerMenusTest, AScrollingMenuShowsNoHalfRowAtItsFoot) {
    vt::SetScreen(320, 240, 96);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Apply({{"a.wav", "b.wav", "c.wav"}, 1});
    HMENU menu = Probe(frame).MainMenu();
    const int last = GetMenuItemCount(menu) - 1;
    int positions = 0, cutRows = 0;
    bool scrolled = false;
    static std::function<void()> step;
    step = [&] {
        HWND popup = FindWindow(vell::PopupMenuClassName(), nullptr);
        if (Probe(frame).MenuLoopLevel() == 0 || !popup) return;
        RECT shown, row{};
        GetWindowRect(popup, &shown);
        int lowest = -1;
        for (int i = 0; i <= last; ++i)
            if (GetMenuItemRect(nullptr, menu, (UINT)i, &row)) lowest = i;
        if (lowest < 0) return;
        GetMenuItemRect(nullptr, menu, (UINT)lowest, &row);
        // Under the lowest row in view, in the labels' column (the arrow of
        // the strip is drawn in the middle): the menu's plain face only.
        ++positions;
        const RECT below{shown.left + 1, row.bottom, shown.left + (shown.right - shown.left) / 3, shown.bottom - 1};
        const COLORREF face = GetSysColor(COLOR_MENU);
        cutRows += CountScreenPixels(below, [&](uint32_t p) { return RGB(p >> 16, p >> 8 & 0xFF, p & 0xFF) != face; }) > 0;
        if (lowest == last) {
            EndMenu();
            return;
        }
        scrolled = true;
        vt::Tap((shown.left + shown.right) / 2, shown.bottom - 3);  // the strip at its foot
    };
    const UINT_PTR stepper = ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { step(); });
    RECT button{};
    Probe(frame).CommandBar().SendMessage(TB_GETITEMRECT, 0, (LPARAM)&button);
    POINT p{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ::ClientToScreen(Probe(frame).CommandBar().m_hWnd, &p);
    vt::Tap(p.x, p.y);
    EXPECT_TRUE(PumpUntil([&] { return positions > 0 && Probe(frame).MenuLoopLevel() == 0; }, 20000));
    ::KillTimer(nullptr, stepper);
    step = nullptr;
    EXPECT_TRUE(scrolled) << "the menu fits the screen";
    EXPECT_EQ(cutRows, 0) << "of " << positions << " places";
    vt::SetScreen(480, 640, 192);
}

TEST_F(PlayerMenusTest, SkinChangedReloadsTheLanguage) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ItemText(Probe(frame).MainMenu(), 0), CString(u"Playlist"));
    std::ofstream(ProgramFile("locale.ini")) << "[Player]\nLanguage=xx\nEncoding=utf-8\n";
    std::ofstream(ProgramFile("player_xx.lng"))
        << "[Translations]\nMenuPlaylist=Wiedergabeliste\nExitProgram=Beenden\nMainMenuTitle=Men\xC3\xBC\n";
    // Another program asks for it with the message; the command does the same.
    frame->PostMessage(WM_PLAYER_SKINCHANGED);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(Probe(frame).MainMenu(), 0) == CString(u"Wiedergabeliste"); }));
    EXPECT_EQ(ItemText(Probe(frame).TrayMenu(), GetMenuItemCount(Probe(frame).TrayMenu()) - 1), CString(u"Beenden"));
    EXPECT_EQ(ItemText(Probe(frame).MainMenu(), 14), CString(u"Beenden"));
    TBBUTTON menu{};
    Probe(frame).CommandBar().SendMessage(TB_GETBUTTON, 0, (LPARAM)&menu);
    WCHAR text[64] = {};
    Probe(frame).CommandBar().SendMessage(TB_GETBUTTONTEXT, menu.idCommand, (LPARAM)text);
    EXPECT_EQ(CString(text), CString(u"Men\u00FC"));
    // The submenus made once are made again in the new language.
    EXPECT_EQ(Describe(Probe(frame).SettingsMenu()), "11012 14000 16081");
    EXPECT_EQ(frame->m_skin.GetName(), CString(u"-"));
    EXPECT_NE(frame->m_screen, nullptr);
}

TEST_F(PlayerMenusTest, AMenuOnTheScreenIsRebuiltAfterItCloses) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> three = {"a.wav", "b.wav", "c.wav"};
    Apply({three, 1});
    const std::string before = Describe(Probe(frame).MainMenu()) + " / " + Describe(Probe(frame).PlaylistMenu());
    // While the main menu is up the monitor thread updates the control
    // states with another state; then the menu is dismissed.
    static std::function<void()> act;
    bool checked = false;
    act = [&] {
        if (Probe(frame).MenuLoopLevel() == 0 || checked) return;
        checked = true;
        std::thread monitor([&] {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            frame->Playback().SetStateForTests(TRUE, frame->Playback().IsPaused(), frame->Playback().IsStream());
            PlayerFavorites().m_favoriteLists.Add(u"favorite");
            frame->UpdateControlStates();
        });
        monitor.join();
        Pump();  // the rebuild request arrives inside the menu's loop
        EXPECT_EQ(Describe(Probe(frame).MainMenu()) + " / " + Describe(Probe(frame).PlaylistMenu()), before);
        EndMenu();
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { act(); });
    TrackPopupMenuEx(Probe(frame).MainMenu(), TPM_RETURNCMD, 10, 10, frame->m_hWnd, nullptr);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(PumpUntil([&] { return Describe(Probe(frame).PlaylistMenu()).find("10005 10004") != std::string::npos; }));
    EXPECT_EQ(Probe(frame).MenuRebuildPending(), 0);
}
