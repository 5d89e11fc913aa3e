// PlayerWalk.cpp: the walk of the player, started as its main starts it on
// a fresh home: the first-start wizard page by page, a sound file opened
// with the running player, the main screens of the built-in and the sample
// skin, every menu, and every dialog a menu, button or key reaches, with
// the windows those dialogs open from their "..." buttons and command bars.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerWinMain.h"
#include "TestSupport.h"
#include "VellPlayerApp.h"
#include "WalkRun.h"
#include "WalkSteps.h"
#include "skincontrols/ColorListBox.h"
#include "controls/CommandBar.h"
#include "skincontrols/MenuEdit.h"
#include "controls/PopupMenu.h"
#include "skindialogs/DlgSelectList.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Utf.h"
#include "skin/SkinSlots.h"

using namespace walk;

namespace {

// The frame's command ids the walk uses (the menus and buttons send them).
constexpr int kMenuButton = 16034;
constexpr int kNextScreen = 11008;
constexpr int kExitProgram = 57665;

class PlayerWalk {
public:
    PlayerWalk(WalkDriver& ui, WalkRecord& record, const std::string& size, std::string soundFile)
        : m_steps(ui, record), m_soundFile(std::move(soundFile)) {
        // Pictures kept where every check passes today.
        m_steps.SetReferences(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/walk/" + size);
        m_steps.SetTransient([](HWND h) { return DYNAMIC_DOWNCAST(CDlgWait, CWnd::FromHandlePermanent(h)) != nullptr; });
        // The edits of the preset, stream and bookmark managers have the edit commands' hold menu;
        // an edit disabled without a row takes no pen.
        m_steps.SetHoldMenuEdit([](HWND h) {
            return IsWindowEnabled(h) && DYNAMIC_DOWNCAST(CMenuEdit, CWnd::FromHandlePermanent(h)) != nullptr;
        });
    }

    void Run() {
        if (!Wizard()) return;
        m_frame = m_steps.Read<HWND>([] { return theApp.m_pFrame ? theApp.m_pFrame->m_hWnd : nullptr; });
        if (!m_frame) return (void)m_steps.Fail("main", "no frame");
        OpenSoundFile();
        Screens("built-in skin");
        ListMenu("built-in skin");
        Menus("main menu");
        Dialogs();
        PlayOrder();
        SampleSkin();
        Exit();
    }

private:
    // ---- the first start ----
    bool Wizard() {
        // The first start shows the wizard once the frame's deferred start runs.
        if (!m_steps.Ui().WaitFor([] { return theApp.m_pFrame && GetActiveWindow() && GetActiveWindow() != theApp.m_pFrame->m_hWnd; }))
            return m_steps.Fail("start", "the install wizard did not show");
        HWND page = m_steps.Settled();
        for (int n = 1; page && n <= 10; ++n) {
            if (m_steps.Read<bool>([page] { return DYNAMIC_DOWNCAST(CMainFrame, CWnd::FromHandlePermanent(page)) != nullptr; }))
                return true;
            std::string screen = "first start, page " + std::to_string(n) + " \"" + Title(page) + "\"";
            m_steps.Look(screen);
            if (n == 3) m_steps.Keep("player-wizard-page-3");
            m_steps.Ok(page);
            page = m_steps.WaitNewWindow(page, screen);
        }
        return m_steps.Fail("first start", "the wizard did not end in the player's frame");
    }

    // ---- a file to play: handed to the running player as a second start hands it over ----
    // (A real second start would not find this player: its program is the test's, not VellPlayer.)
    void OpenSoundFile() {
        const std::string screen = "a sound file opened with the player";
        const CString path = vell::FromUtf8(m_soundFile).c_str();
        COPYDATASTRUCT data{0, DWORD((path.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)path};
        DWORD_PTR result = 0;
        if (!SendMessageTimeout(m_frame, WM_COPYDATA, 0, (LPARAM)&data, SMTO_NORMAL, 20000, &result))
            return (void)m_steps.Fail(screen, "the player did not take the file");
        if (!m_steps.Ui().WaitFor([] { return theApp.m_pFrame->m_list.GetCount() > 0; }))
            m_steps.Fail(screen, "the player did not list the file");
        m_steps.Settled();
    }

    // ---- the frame's screens: each reached by its next-screen button ----
    void Screens(const std::string& skin) {
        std::vector<int> seen;
        for (int n = 0; n < 8; ++n) {
            int screen = m_steps.Read<int>([] { return (int)theApp.m_pFrame->m_currentScreen; });
            if (std::find(seen.begin(), seen.end(), screen) != seen.end()) break;
            seen.push_back(screen);
            m_steps.Look(skin + ", screen " + std::to_string(screen) + " \"" + ScreenName() + "\"");
            RECT r{};
            if (!FrameButton(kNextScreen, &r)) break;
            m_steps.TapRect(r);
            Settle();
        }
    }

    // The list's hold menu (a list without rows has none).
    void ListMenu(const std::string& skin) {
        RECT r{};
        bool shown = m_steps.Read<bool>([&] {
            CColorListBox& list = theApp.m_pFrame->m_list;
            if (!ShownOnFrame(&list) || list.GetCount() == 0) return false;
            list.GetRect(&r);
            MapWindowPoints(theApp.m_pFrame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
            return true;
        });
        if (!shown) return;
        const std::string screen = skin + ", the list's hold menu";
        if (!m_steps.HoldForMenu(Centre(r), screen)) return;
        m_steps.Look(screen);
        m_steps.CloseMenus(screen);
    }

    // ---- the menus ----
    bool OpenMainMenu(const std::string& screen) {
        if (!m_steps.TapBarButton(m_frame, kMenuButton, "", screen)) return false;
        return m_steps.WaitMenuLevels(1, screen);
    }

    // Every submenu, opened from the main menu item by item.
    void Menus(const std::string& screen) {
        if (!OpenMainMenu(screen)) return;
        m_steps.Look(screen);
        m_steps.LookAtSubmenus(screen, 1, 2);
        m_steps.CloseMenus(screen);
    }

    // Chooses a command through the main menu: the submenus by their text, then the item.
    bool MenuCommand(const std::vector<std::string>& path, int command, const std::string& screen) {
        if (!OpenMainMenu(screen)) return false;
        int level = 1;
        for (const std::string& sub : path) {
            if (!m_steps.TapMenuItem(0, sub, screen) || !m_steps.WaitMenuLevels(++level, screen)) {
                m_steps.CloseMenus(screen);
                return false;
            }
        }
        if (!m_steps.TapMenuItem(command, "", screen)) {
            m_steps.CloseMenus(screen);
            return false;
        }
        return true;
    }

    // ---- the dialogs ----
    struct MenuDialog {
        std::vector<std::string> path;
        int command;
        const char* name;
        // A list editor starts without a row (its edits disabled): the user adds one with its "+" first.
        bool addRow = false;
        // Closed with OK (what it makes, a later dialog shows), else with Cancel.
        bool ok = false;
    };

    void Dialogs() {
        const MenuDialog dialogs[] = {
            {{"Playlist"}, 10007, "Open dialog"},
            {{"Playlist"}, 11001, "Add dialog"},
            {{"Playlist"}, 16039, "Save list as"},
            {{"Data for"}, 11005, "Manage favorites"},
            // The bookmark added here is the manager's row.
            {{}, 16007, "Add bookmark", false, true},
            {{"Data for"}, 16032, "Manage bookmarks"},
            {{"Data for"}, 16033, "Manage streams", true},
            {{"Playback"}, 10010, "Choose playback order"},
            {{"Playback"}, 10011, "Choose repeat mode"},
            {{"Playback"}, 16031, "Equalizer"},
            {{"Playback"}, 16030, "Effects"},
            {{"Playback"}, 10014, "Choose preset"},
            {{"Playback"}, 14314, "Manage presets", true},
            {{"Display"}, 16063, "Choose Skin"},
            {{}, 11014, "Sleep timer / Alarm clock"},
            {{}, 12251, "Error list"},
            {{}, 57664, "About / help"},
        };
        for (const MenuDialog& d : dialogs) {
            const std::string screen = std::string(d.name);
            if (!MenuCommand(d.path, d.command, screen)) continue;
            HWND dialog = m_steps.WaitNewWindow(m_frame, screen);
            if (!dialog) continue;
            if (d.addRow && !AddRow(dialog, screen)) continue;
            m_steps.Explore(dialog, d.addRow ? screen + ", a row added" : screen, 1,
                            d.command == 12251 ? "player-error-list" : "");
            if (!m_steps.Close(dialog, m_frame, screen, d.ok)) return;
        }
    }

    // Taps the dialog's "+" button.
    bool AddRow(HWND dialog, const std::string& screen) {
        RECT r{};
        bool shown = m_steps.Read<bool>([&] {
            HWND plus = FindByText(dialog, "+");
            if (!plus || !IsWindowVisible(plus) || !IsWindowEnabled(plus)) return false;
            r = ScreenRectOf(plus);
            return true;
        });
        if (!shown) return m_steps.Fail(screen, "no \"+\" button to add a row");
        m_steps.TapRect(r);
        return m_steps.Settled() == dialog || m_steps.Fail(screen, "\"+\" left the dialog");
    }

    // ---- the play order: the Next label names what plays next ----
    // The sound file's folder becomes the list; Play, Next, Previous and the
    // shuffle button, tapped as a user taps them, each followed by a look at
    // the Next label: it names what the play order has next, and a tap on
    // Next plays what it named. Playback stops and shuffling is off again after.
    void PlayOrder() {
        const std::string screen = "play order";
        const std::string folder = std::filesystem::path(m_soundFile).parent_path().string();
        if (!HandOver(folder, screen)) return;
        if (!m_steps.Ui().WaitFor([] { return theApp.m_pFrame->m_list.GetCount() >= 3; }))
            return (void)m_steps.Fail(screen, "the folder's tracks are not listed");
        if (Playing()) TapSlot(u"Stop", screen);  // the list may have started by itself
        const std::pair<const char*, LPCTSTR> moves[] = {
            {"Play", u"Play"}, {"Next", u"Next"}, {"Next", u"Next"}, {"Previous", u"Prev"}, {"shuffle on", u"Shuffle"},
            {"Next, shuffled", u"Next"}, {"Next, shuffled", u"Next"}, {"shuffle off", u"Shuffle"}, {"Next", u"Next"},
        };
        std::string named;  // what the label named before this move
        for (const auto& [name, key] : moves) {
            const std::string step = screen + ", " + name;
            if (!TapSlot(key, step)) return;
            m_steps.Ui().WaitFor([] {
                DWORD code = 0;
                HANDLE worker = theApp.m_pFrame->m_trackInfoThread;
                return !worker || (GetExitCodeThread(worker, &code) && code != STILL_ACTIVE);
            });
            if (m_steps.Settled() != m_frame) return (void)m_steps.Fail(step, "the tap left the player's screen");
            const std::string played =
                Playing() ? TitleOfRow(m_steps.Read<int>([] { return theApp.m_pFrame->m_currentEntry; })) : "";
            if (CString(key) == u"Next" && !named.empty() && played != named)
                m_steps.Fail(step, "the Next label named \"" + named + "\" but \"" + played + "\" plays");
            const std::string label = NextLabel(), next = NextInOrder();
            if (label != "Next: " + next)
                m_steps.Fail(step, "the Next label reads \"" + label + "\" where the play order has \"" + next + "\" next");
            named = next;
        }
        m_steps.Look(screen);
        TapSlot(u"Stop", screen);
    }

    // Hands a path to the running player as a second start does.
    bool HandOver(const std::string& path, const std::string& screen) {
        const CString text = vell::FromUtf8(path).c_str();
        COPYDATASTRUCT data{0, DWORD((text.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)text};
        DWORD_PTR result = 0;
        if (!SendMessageTimeout(m_frame, WM_COPYDATA, 0, (LPARAM)&data, SMTO_NORMAL, 20000, &result))
            return m_steps.Fail(screen, "the player did not take " + path);
        m_steps.Settled();
        return true;
    }

    // Taps a skin button by its slot. One tap and the next land apart: two
    // quick taps on one spot are a double tap, which a button does not take.
    bool TapSlot(LPCTSTR key, const std::string& screen) {
        RECT r{};
        const bool shown = m_steps.Read<bool>([&] {
            CMainFrame* f = theApp.m_pFrame;
            for (int i = 0; i < SKIN_BUTTON_COUNT; ++i) {
                if (CString(g_skinButtonSlots[i].key) != key || !ShownOnFrame(&f->m_buttons[i])) continue;
                f->m_buttons[i].GetRect(&r);
                MapWindowPoints(f->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
                return true;
            }
            return false;
        });
        if (!shown) return m_steps.Fail(screen, "no " + Utf8(key) + " button on the screen");
        POINT p = Centre(r);
        p.x += ++m_taps % 2 ? 10 : -10;
        m_steps.Tap(p);
        m_steps.Settled();
        return true;
    }

    bool Playing() {
        return m_steps.Read<bool>([] { return theApp.m_pFrame->m_playback.IsPlaying() != 0; });
    }

    // A row's title as the track labels show an untagged file: its name without the extension.
    std::string TitleOfRow(int row) {
        return m_steps.Read<std::string>([row] {
            return std::filesystem::path(Utf8(theApp.m_pFrame->EntryPathOfRow(row))).stem().string();
        });
    }

    std::string NextLabel() {
        return m_steps.Read<std::string>([] {
            for (int i = 0; i < SKIN_LABEL_COUNT; ++i)
                if (CString(g_skinLabelKeys[i]) == u"NextTrack") return Utf8(theApp.m_pFrame->Label(i).GetText());
            return std::string();
        });
    }

    // What plays after the current track by the play order: the next row
    // unshuffled, the order's next entry shuffled.
    std::string NextInOrder() {
        const int row = m_steps.Read<int>([] {
            CMainFrame* f = theApp.m_pFrame;
            const int count = f->m_list.GetCount();
            const int current = f->m_playback.IsPlaying() ? f->m_currentEntry : f->m_list.GetCurSel();
            // Past the end "Repeat all" starts again; other modes end.
            const bool again = f->m_repeatMode == 2;
            if (f->m_shuffleMode != 0) {
                const CDWordArray& order = f->m_playOrder;
                const int pos = f->m_orderPos + 1 < order.GetSize() ? f->m_orderPos + 1 : again ? 0 : -1;
                return pos >= 0 && pos < order.GetSize() ? f->RowOfEntry(int(order[pos])) : -1;
            }
            return current + 1 < count ? current + 1 : again ? 0 : -1;
        });
        return row >= 0 ? TitleOfRow(row) : "None (last track)";
    }

    // ---- the sample skin ----
    void SampleSkin() {
        const std::string screen = "Choose Skin, the sample skin";
        if (!MenuCommand({"Display"}, 16063, screen)) return;
        HWND chooser = m_steps.WaitNewWindow(m_frame, screen);
        if (!chooser) return;
        bool chosen = m_steps.Read<bool>([chooser] {
            auto* dialog = DYNAMIC_DOWNCAST(CDlgSelectList, CWnd::FromHandlePermanent(chooser));
            if (!dialog) return false;
            for (int row = 0; row < dialog->m_list.GetCount(); ++row) {
                CString text;
                dialog->m_list.GetText(row, text);
                if (text.Find(u"Sample") >= 0) {
                    dialog->m_list.SetCurSel(row, TRUE, TRUE);
                    return true;
                }
            }
            return false;
        });
        if (!chosen) {
            m_steps.Fail(screen, "the skin chooser does not offer the sample skin");
            m_steps.Cancel(chooser);
            return;
        }
        m_steps.Look(screen);
        if (!m_steps.Close(chooser, m_frame, screen, true)) return;
        Screens("sample skin");
        ListMenu("sample skin");
        // After every screen (the always-on-top one too) a dialog shows over the player.
        for (const MenuDialog& d : {MenuDialog{{}, 57664, "sample skin, About / help"}}) {
            if (!MenuCommand(d.path, d.command, d.name)) continue;
            HWND dialog = m_steps.WaitNewWindow(m_frame, d.name);
            if (!dialog) continue;
            m_steps.Look(d.name);
            if (!m_steps.Close(dialog, m_frame, d.name)) return;
        }
    }

    void Exit() {
        // Through the menu; where it cannot be reached, the same command as the menu sends it (the finding stays).
        if (!MenuCommand({}, kExitProgram, "Exit program"))
            m_steps.Ui().Do([this] { PostMessage(m_frame, WM_COMMAND, kExitProgram, 0); });
        if (!m_steps.Ui().WaitForEnd()) m_steps.Fail("Exit program", "the player did not end");
    }

    // ---- helpers ----
    void Settle() { m_steps.Ui().Do([] {}); }

    std::string Title(HWND h) {
        return m_steps.Read<std::string>([h] { return WindowText(h); });
    }

    std::string ScreenName() {
        return m_steps.Read<std::string>([] {
            CMainFrame* f = theApp.m_pFrame;
            CString name = f->m_skin.GetScreenName(f->m_currentScreen);
            return Utf8((LPCTSTR)name);
        });
    }

    static bool ShownOnFrame(CVPStatic* control) {
        CMainFrame* f = theApp.m_pFrame;
        for (int i = 0; i < f->m_drawables.GetSize(); ++i)
            if (f->m_drawables[i] == control) return true;
        return false;
    }

    // A skin button of the frame's screen with this command, its screen rectangle.
    bool FrameButton(int command, RECT* r) {
        return m_steps.Read<bool>([&] {
            CMainFrame* f = theApp.m_pFrame;
            for (int i = 0; i < f->m_drawables.GetSize(); ++i) {
                auto* b = dynamic_cast<CColorButton*>(static_cast<CVPStatic*>(f->m_drawables[i]));
                if (!b || b->GetCommand() != command) continue;
                b->GetRect(r);
                MapWindowPoints(f->m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2);
                return true;
            }
            return false;
        });
    }

    WalkSteps m_steps;
    std::string m_soundFile;
    HWND m_frame = nullptr;
    int m_taps = 0;
};

// Arguments: the out folder, the screen size, the sound file the user opens.
VELL_TEST_CHILD(walk_player) {
    return RunProgramWithWalk(args.at(0), PlayerWinMain, [&args](WalkDriver& ui, WalkRecord& record) {
        PlayerWalk(ui, record, args.at(1), args.at(2)).Run();
    });
}

// The sample skin, installed in the program folder as a user installs a skin
// package, and a sound file for the user to open (so the list, the bookmarks
// and the controls of a track have one).
std::vector<std::string> PrepareThePlayer(const std::string& programDir) {
    const std::string made = vtest::MakeTempSubdir("sample-skin");
    EXPECT_EQ(vtest::RunTool({"sh", std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/make_sample.sh", made}), 0);
    std::filesystem::copy_file(made + "/Sample.vpz", programDir + "/Sample.vpz");
    // Beside it three more tracks, for the play order's move.
    const std::string folder = vtest::MakeTempSubdir("music"), music = folder + "/Walk tune.wav";
    for (const std::string& track :
         {music, folder + "/Walk tune 2.wav", folder + "/Walk tune 3.wav", folder + "/Walk tune 4.wav"})
        EXPECT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "8", track, "synth", "120", "sine",
                                  "440", "vol", "0.1"}),
                  0);
    return {music};
}

class PlayerWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerWalkTest, EveryScreen) { RunWalk("player", GetParam(), "walk_player", PrepareThePlayer); }

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerWalkTest, ::testing::Values("480x640", "240x320", "640x480", "320x240"),
                         [](const auto& info) { return std::string("s") + info.param; });

}  // namespace
