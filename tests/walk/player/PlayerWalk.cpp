// PlayerWalk.cpp: the walk of the player, started as its main starts it on
// a fresh home: the first-start wizard page by page, a sound file opened
// with the running player, the main screens of the built-in and the sample
// skin, every menu, and every dialog a menu, button or key reaches, with
// the windows those dialogs open from their "..." buttons and command bars;
// and with each skin what a finger does: minimise and show the player again
// from the task bar, rotate the display and back, hold every button that
// has a hold action and lift the pen, and type into the edit fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "FrameProbe.h"
#include "gdi/Gdi.h"
#include "kernel/Utf.h"
#include "registry/Registry.h"
#include "skin/SkinSlots.h"
#include "user/TestDisplay.h"
#include "user/WinShell.h"

using namespace walk;

namespace {

// The frame's command ids the walk uses (the menus and buttons send them).
constexpr int kMenuButton = 16034;
constexpr int kNextScreen = 11008;
constexpr int kExitProgram = 57665;
constexpr int kMinimize = 11030;
constexpr int kShowPlayer = 11032;
constexpr int kManageFavorites = 11005;
constexpr int kManageStreams = 16033;
// The Display menu's rotations: to landscape left-handed, and to landscape
// right-handed or (on a landscape display) to portrait.
constexpr int kRotateLeft = 16082;
constexpr int kRotateRight = 16083;
// A start that reads the favorites first may take long on a loaded machine.
constexpr int kStartCapMs = 180000;

// The screen as the display shows it.
struct Picture {
    std::basic_string<uint32_t> pixels;
    int width = 0, height = 0;
};
Picture ScreenNow() {
    Picture p;
    p.pixels = vell::test::ScreenPixels(&p.width, &p.height);
    return p;
}
// How many pixels of two pictures of one size differ (all of them for two sizes).
long Differing(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return long(a.pixels.size());
    long n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}
// Two pictures show the same, but for a changing figure or two (a clock, a position).
bool Alike(const Picture& a, const Picture& b) { return Differing(a, b) * 100 < long(a.pixels.size()); }

class PlayerWalk {
public:
    PlayerWalk(WalkDriver& ui, WalkRecord& record, const std::string& size, std::string soundFile)
        : m_steps(ui, record), m_soundFile(std::move(soundFile)), m_size(size) {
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
        FavoritesEntry();
        StreamExamples();
        FingerMoves("built-in skin");
        PlayOrder();
        SampleSkin();
        FingerMoves("sample skin");
        Exit();
    }

    // ---- the sleep timer and the tap that wakes the device ----
    // A favorite list plays in changer mode; the sleep timer switches the
    // device off; a tap on the list wakes it and must leave all as it was
    // (the tap on Play before the sleep is no swipe's start). Then a swipe
    // down, the user's own, steps to the next list, whose first track plays
    // from its beginning: the place the sleep kept belongs to its own track.
    void SleepAndWake() {
        const std::string screen = "sleep timer";
        if (!m_steps.Ui().WaitFor([] {
                CMainFrame* f = theApp.m_pFrame;
                return f && IsWindowVisible(f->m_hWnd) && f->m_list.GetCount() > 0 && f->Playlist().InChangerMode() &&
                       f->Playlist().CurrentFavorite() == 0;
            }, kStartCapMs)) {
            m_steps.Look(screen + ", the start");
            return (void)m_steps.Fail(screen, "the player did not start with the first favorite in changer mode");
        }
        m_frame = m_steps.Read<HWND>([] { return theApp.m_pFrame->m_hWnd; });
        TapSlot(u"Play", screen);
        if (!m_steps.Ui().WaitFor([] { return theApp.m_pFrame->Playback().IsPlaying() && theApp.m_pFrame->Playback().Position() >= 3000; }))
            return (void)m_steps.Fail(screen, "the list did not play");
        if (!SwitchOffNow(screen)) return;
        if (!m_steps.Ui().WaitFor([] { return !vell::ScreenInfo().powerOn && !theApp.m_pFrame->Playback().IsPlaying(); }))
            return (void)m_steps.Fail(screen, "the sleep timer did not switch the device off");
        struct Place {
            std::string file, list;
            int position;
        };
        const Place kept = m_steps.Read<Place>([] {
            CPlaylist& p = theApp.m_pFrame->Playlist();
            return Place{Utf8(p.LastStoppedFile()), Utf8(p.DataForTests().m_listPath.Get()), p.LastStoppedPosition()};
        });

        const std::string woken = screen + ", a tap on the list wakes the device";
        m_steps.TapRect(ListRect());
        m_steps.Settled();
        m_steps.Look(woken);
        const Place after = m_steps.Read<Place>([] {
            CMainFrame* f = theApp.m_pFrame;
            return Place{Utf8(f->Playlist().EntryPathOfRow(f->m_list.GetCurSel())), Utf8(f->Playlist().DataForTests().m_listPath.Get()),
                         f->Playlist().StartPosition()};
        });
        if (!m_steps.Read<bool>([] { return vell::ScreenInfo().powerOn; })) m_steps.Fail(woken, "the display stayed off");
        if (after.list != kept.list || after.file != kept.file || after.position != kept.position)
            m_steps.Record().Add(Finding{woken, "wake", "the list",
                                         "the wake tap changed it: " + after.list + " at " + after.file + " from " +
                                             std::to_string(after.position) + " ms, where " + kept.list + " at " +
                                             kept.file + " from " + std::to_string(kept.position) + " ms was",
                                         m_steps.Record().LastPicture()});

        const std::string next = screen + ", a swipe down to the next list, then Play";
        if (!SwipeDown(next)) return;
        if (!m_steps.Ui().WaitFor([&] {
                CMainFrame* f = theApp.m_pFrame;
                return Utf8(f->Playlist().DataForTests().m_listPath.Get()) != kept.list && f->m_list.GetCount() > 0;
            }))
            return (void)m_steps.Fail(next, "the swipe did not step to the next list");
        TapSlot(u"Play", next);
        int position = -1;
        if (!m_steps.Ui().WaitFor([&] {
                CPlayback& p = theApp.m_pFrame->Playback();
                if (!p.IsPlaying() || !p.HasEngine()) return false;
                position = int(p.Position());
                return true;
            }))
            return (void)m_steps.Fail(next, "the next list did not play");
        if (position >= kept.position)
            m_steps.Record().Add(Finding{next, "wake", "the next list's first track",
                                         "plays from " + std::to_string(position) + " ms, the place kept in " + kept.file,
                                         ""});
        TapSlot(u"Stop", next);
        Exit();
    }

    // The first screen in changer mode, kept as a picture.
    void LookInGerman() {
        if (!m_steps.Ui().WaitFor([] {
                CMainFrame* f = theApp.m_pFrame;
                return f && IsWindowVisible(f->m_hWnd) && f->m_list.GetCount() > 0 && f->Playlist().InChangerMode() &&
                       !f->TrackInfo().WorkerRunning();
            }, kStartCapMs)) {
            m_steps.Look("German, the start");
            return (void)m_steps.Fail("German", "the player did not start in changer mode");
        }
        m_frame = m_steps.Read<HWND>([] { return theApp.m_pFrame->m_hWnd; });
        m_steps.Settled();
        m_steps.Look("German, changer mode");
        m_steps.Keep("player-german");
        // The mode button's label, which the screen's share of differing pixels would not show, alike.
        RECT button{};
        const long differing = m_steps.Read<long>([&] {
            const std::string reference = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/walk/" + m_size + "/player-german.png";
            auto ref = vell::LoadSurfacePng(reference.c_str());
            const Picture now = ScreenNow();
            CMainFrame* f = theApp.m_pFrame;
            for (int i = 0; i < SKIN_BUTTON_COUNT && IsRectEmpty(&button); ++i)
                if (f->m_buttons[i].GetText().Find(u"Wechsler") >= 0) f->m_buttons[i].GetRect(&button);
            MapWindowPoints(f->m_hWnd, nullptr, reinterpret_cast<POINT*>(&button), 2);
            if (!ref || ref->Width() != now.width || ref->Height() != now.height || IsRectEmpty(&button)) return -1L;
            long n = 0;
            for (int y = button.top; y < button.bottom; ++y)
                for (int x = button.left; x < button.right; ++x)
                    n += (ref->GetPixel(x, y) & 0xFFFFFF) != (now.pixels[size_t(y) * now.width + x] & 0xFFFFFF);
            return n;
        });
        const long area = long(button.right - button.left) * (button.bottom - button.top);
        if (differing < 0 || differing * 100 > area)
            m_steps.Record().Add(Finding{"German, changer mode", "reference", "the mode button",
                                         differing < 0 ? "no mode button or reference to compare"
                                                       : std::to_string(differing) + " of its pixels differ from the reference",
                                         m_steps.Record().LastPicture()});
        Exit();
    }

private:
    // Menu > Sleep timer / Alarm clock: the sleep timer ticked, 0 minutes, OK.
    bool SwitchOffNow(const std::string& screen) {
        if (!MenuCommand({}, 11014, screen)) return false;
        HWND dialog = m_steps.WaitNewWindow(m_frame, screen);
        if (!dialog) return false;
        constexpr int kSwitchOff = 15038, kMinutes = 14107;
        if (!m_steps.Read<bool>([dialog] { return IsDlgButtonChecked(dialog, kSwitchOff) == BST_CHECKED; }))
            m_steps.TapControl(dialog, kSwitchOff, screen);
        m_steps.TapControl(dialog, kMinutes, screen);
        m_steps.Key(VK_END);
        for (int i = 0; i < 4; ++i) m_steps.Key(VK_BACK);
        m_steps.Key('0');
        return m_steps.Ok(dialog);
    }

    RECT ListRect() {
        return m_steps.Read<RECT>([] {
            RECT r{};
            theApp.m_pFrame->m_list.GetRect(&r);
            MapWindowPoints(theApp.m_pFrame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
            return r;
        });
    }

    // A swipe down of three times the gesture threshold, begun on the
    // screen's background (no control, or the background picture).
    bool SwipeDown(const std::string& screen) {
        struct Stroke {
            POINT from{-1, -1};
            int length = 0;
        };
        const Stroke stroke = m_steps.Read<Stroke>([] {
            CMainFrame* f = theApp.m_pFrame;
            Stroke s;
            s.length = 3 * (f->m_dpi / 96) * 21;
            CRect client;
            f->GetClientRect(&client);
            for (int y = client.top; y + s.length < client.bottom && s.from.x < 0; ++y)
                for (int x = client.left; x < client.right && s.from.x < 0; ++x) {
                    CVPStatic* c = f->ControlAt(CPoint(x, y));
                    POINT screen{x, y};
                    f->ClientToScreen(&screen);
                    // Where the finger reaches the frame (not under the task bar).
                    if ((!c || c == f->GetBackgroundLabel()) && ::WindowFromPoint(screen) == f->m_hWnd) s.from = screen;
                }
            return s;
        });
        if (stroke.from.x < 0) return m_steps.Fail(screen, "the screen has no background to swipe on");
        m_steps.Ui().Do([&] {
            vell::test::PenDown(stroke.from.x, stroke.from.y);
            vell::test::PenMove(stroke.from.x, stroke.from.y + stroke.length / 2);
            vell::test::PenMove(stroke.from.x, stroke.from.y + stroke.length);
            vell::test::PenUp(stroke.from.x, stroke.from.y + stroke.length);
        });
        m_steps.Settled();
        return true;
    }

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
            m_steps.TapOwnersBar(m_frame, kMenuButton, dialog, screen);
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
            m_steps.Ui().WaitFor([] { return !theApp.m_pFrame->TrackInfo().WorkerRunning(); });
            if (m_steps.Settled() != m_frame) return (void)m_steps.Fail(step, "the tap left the player's screen");
            const std::string played =
                Playing() ? TitleOfRow(m_steps.Read<int>([] { return int(theApp.m_pFrame->Playlist().DataForTests().m_currentEntry); })) : "";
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
        return m_steps.Read<bool>([] { return theApp.m_pFrame->Playback().IsPlaying() != 0; });
    }

    // A row's title as the track labels show an untagged file: its name without the extension.
    std::string TitleOfRow(int row) {
        return m_steps.Read<std::string>([row] {
            return std::filesystem::path(Utf8(theApp.m_pFrame->Playlist().EntryPathOfRow(row))).stem().string();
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
            const int current = f->Playback().IsPlaying() ? f->Playlist().CurrentEntry() : f->m_list.GetCurSel();
            // Past the end "Repeat all" starts again; other modes end.
            const bool again = f->Playlist().DataForTests().m_repeatMode == 2;
            if (f->Playlist().DataForTests().m_shuffleMode != 0) {
                const CDWordArray& order = f->Playlist().DataForTests().m_playOrder;
                const int pos = f->Playlist().DataForTests().m_orderPos + 1 < order.GetSize() ? f->Playlist().DataForTests().m_orderPos + 1 : again ? 0 : -1;
                return pos >= 0 && pos < order.GetSize() ? f->Playlist().RowOfEntry(int(order[pos])) : -1;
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

    // ---- the favorites manager's entry dialog, typed into ----
    // Reached from the quick setup's "Advanced configuration" and the manager's "+".
    void FavoritesEntry() {
        const std::string screen = "Manage favorites > Advanced configuration";
        if (!MenuCommand({"Data for"}, kManageFavorites, screen)) return;
        HWND setup = m_steps.WaitNewWindow(m_frame, screen);
        if (!setup) return;
        HWND manager = TapByText(setup, "Advanced configuration", screen) ? m_steps.WaitNewWindow(setup, screen) : nullptr;
        if (!manager) return (void)m_steps.Close(setup, m_frame, screen);
        m_steps.Look(screen);
        const std::string entry = screen + " > \"+\"";
        if (HWND source = TapByText(manager, "+", entry) ? m_steps.WaitNewWindow(manager, entry) : nullptr) {
            m_steps.Explore(source, entry, 2);
            if (!m_steps.Close(source, manager, entry)) return;
        }
        m_steps.Close(manager, m_frame, screen);
    }

    // ---- the streams manager's new row: its example texts are typed over ----
    void StreamExamples() {
        const std::string screen = "Manage streams, typing over a new row's examples";
        if (!MenuCommand({"Data for"}, kManageStreams, screen)) return;
        HWND dialog = m_steps.WaitNewWindow(m_frame, screen);
        if (!dialog) return;
        if (AddRow(dialog, screen)) m_steps.TypeIntoEdits(dialog, screen, true);
        m_steps.Close(dialog, m_frame, screen);
    }

    // ---- a finger on the frame: minimise and show again, rotate, hold every button ----
    void FingerMoves(const std::string& skin) {
        if (!GoToScreen(1)) return;
        MinimiseAndShow(skin);
        Rotations(skin);
        Holds(skin);
    }

    // Menu > Minimize program, then the task bar's icon > Show player.
    void MinimiseAndShow(const std::string& skin) {
        const std::string screen = skin + ", Minimize program";
        Settle();
        const Picture shown = m_steps.Read<Picture>(ScreenNow);
        if (!MenuCommand({}, kMinimize, screen)) return;
        m_steps.Settled();
        if (!m_steps.Read<bool>([this] { return IsIconic(m_frame) != 0; }))
            return (void)m_steps.Fail(screen, "Minimize program left the player shown");
        // Nothing of the player stays over the windows below: its command bar goes with it.
        if (m_steps.Read<bool>([this] { return CommandBarOf(m_frame) != nullptr; })) {
            const std::string picture = m_steps.Record().OutDir() + "/minimised-" + std::to_string(++m_taps) + ".png";
            m_steps.Ui().Do([&] { vell::test::SaveScreen(picture); });
            m_steps.Record().Add(Finding{screen, "restore", "the player's command bar", "stays on the screen", picture});
        }
        ShowFromTaskBar(screen, shown);
    }

    // The player minimised: its task bar icon's menu, "Show player". The
    // player must come back in front as it showed before (shown).
    void ShowFromTaskBar(const std::string& screen, const Picture& shown) {
        const std::string name = screen + ", then Show player";
        // The player's icon is the task bar's only one, a square at its right end.
        const POINT icon = m_steps.Read<POINT>([] {
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            return POINT{GetSystemMetrics(SM_CXSCREEN) - work.top / 2, work.top / 2};
        });
        m_steps.Tap(icon);
        if (!m_steps.WaitMenuLevels(1, name) || !m_steps.TapMenuItem(kShowPlayer, "", name)) m_steps.CloseMenus(name);
        m_steps.Settled();
        struct Back {
            bool minimised, inFront;
            Picture picture;
        };
        const Back back = m_steps.Read<Back>([this] {
            return Back{IsIconic(m_frame) != 0, GetForegroundWindow() == m_frame, ScreenNow()};
        });
        m_steps.Look(name);
        std::string fault;
        if (back.minimised)
            fault = "the player stayed minimised";
        else if (!back.inFront)
            fault = "the player did not come in front";
        else if (!Alike(back.picture, shown))
            fault = "the screen is not the player's as it was (" + std::to_string(Differing(back.picture, shown)) +
                    " pixels differ)";
        if (fault.empty()) return;
        m_steps.Record().Add(Finding{name, "restore", "the player's window", fault, m_steps.Record().LastPicture()});
        // The walk goes on with the player shown as the test's own hand shows it.
        m_steps.Ui().Do([this] {
            ShowWindow(m_frame, SW_RESTORE);
            SetForegroundWindow(m_frame);
        });
        m_steps.Settled();
    }

    // The Display menu's rotation, and back: the first frame the player
    // shows after each is the layout it settles in.
    void Rotations(const std::string& skin) {
        for (const char* turn : {", rotated", ", rotated back"}) {
            const std::string screen = skin + turn;
            const SIZE was = ScreenSize();
            if (!RotateByMenu(screen)) return;
            Picture first;
            m_steps.Ui().Do([&] {
                first = ScreenNow();
                m_steps.Record().Look(screen + ", the first frame");
            });
            if (first.width == was.cx && first.height == was.cy) return;  // the skin has no other orientation here
            // A change of layout still pending comes with the status timer.
            if (!m_steps.Ui().WaitFor([] {
                    CMainFrame* f = theApp.m_pFrame;
                    return !Probe(f).ScreenChangePending() && Probe(f).LayoutWidth() == f->m_screenWidth &&
                           Probe(f).LayoutHeight() == f->m_screenHeight;
                }))
                return (void)m_steps.Fail(screen, "the player did not lay its screen out for the rotated display");
            Settle();
            const Picture settled = m_steps.Read<Picture>(ScreenNow);
            m_steps.Look(screen + ", settled");
            if (!Alike(first, settled))
                m_steps.Record().Add(Finding{screen, "rotation", "the player's window",
                                             "the first frame after the rotation is not the layout the player settles in (" +
                                                 std::to_string(Differing(first, settled)) + " pixels differ)",
                                             m_steps.Record().LastPicture()});
        }
    }

    // Menu > Display > the rotation it offers; false when it offers none.
    bool RotateByMenu(const std::string& screen) {
        if (!OpenMainMenu(screen)) return false;
        if (!m_steps.TapMenuItem(0, "Display", screen) || !m_steps.WaitMenuLevels(2, screen)) {
            m_steps.CloseMenus(screen);
            return false;
        }
        const int command = m_steps.Read<int>([] {
            std::vector<HWND> levels = MenuLevels();
            for (int id : {kRotateRight, kRotateLeft}) {
                RECT r{};
                int scroll = 0;
                if (!levels.empty() && (MenuItem(levels.back(), id, "", &r, &scroll) || scroll)) return id;
            }
            return 0;
        });
        if (!command) {
            m_steps.CloseMenus(screen);
            return false;
        }
        return m_steps.TapMenuItem(command, "", screen);
    }

    SIZE ScreenSize() {
        return m_steps.Read<SIZE>([] { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; });
    }

    // Every skin button with a hold action on each screen, held and lifted
    // where it was held.
    struct HoldButton {
        int slot;
        std::string text;
        RECT rect;
    };
    std::vector<HoldButton> HoldButtons() {
        return m_steps.Read<std::vector<HoldButton>>([] {
            std::vector<HoldButton> out;
            CMainFrame* f = theApp.m_pFrame;
            for (int i = 0; i < f->m_drawables.GetSize(); ++i) {
                auto* b = dynamic_cast<CColorButton*>(static_cast<CVPStatic*>(f->m_drawables[i]));
                if (!b || b < f->m_buttons || b >= f->m_buttons + SKIN_BUTTON_COUNT) continue;
                const int hold = b->GetHoldCommand();
                if (hold == -1 || hold == b->GetCommand() || b->IsPressReleaseMode() || !b->IsEnabled()) continue;
                RECT r{};
                b->GetRect(&r);
                MapWindowPoints(f->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
                out.push_back({int(b - f->m_buttons), Utf8((LPCTSTR)b->GetText()), r});
            }
            return out;
        });
    }

    void Holds(const std::string& skin) {
        std::vector<int> seen;
        for (int n = 0; n < 8; ++n) {
            const int screen = CurrentScreen();
            if (std::find(seen.begin(), seen.end(), screen) != seen.end()) break;
            seen.push_back(screen);
            for (const HoldButton& b : HoldButtons()) {
                if (!GoToScreen(screen)) return;
                // An earlier hold may have changed it (the list emptied, a button disabled).
                std::vector<HoldButton> now = HoldButtons();
                auto it = std::find_if(now.begin(), now.end(), [&](const HoldButton& h) { return h.slot == b.slot; });
                if (it == now.end()) continue;
                HoldOne(it->rect, skin + ", screen " + std::to_string(screen) + ", holding skin button " +
                                      std::to_string(b.slot) + " \"" + b.text + "\"");
            }
            if (!GoToScreen(screen) || !NextScreen()) break;
        }
        // Holding Remove empties the list: the file comes back for what follows.
        if (m_steps.Read<bool>([] { return theApp.m_pFrame->m_list.GetCount() == 0; })) OpenSoundFile();
    }

    void HoldOne(const RECT& r, const std::string& name) {
        std::fprintf(stderr, "walk: %s\n", name.c_str());
        const Picture shown = m_steps.Read<Picture>(ScreenNow);
        const WalkSteps::Held held = m_steps.HoldAndLift(Centre(r), m_frame, name);
        if (held.menu)
            m_steps.CloseMenus(name);
        else if (held.window)
            m_steps.Close(held.window, m_frame, name);
        else if (m_steps.Read<bool>([this] { return IsIconic(m_frame) != 0; }))
            ShowFromTaskBar(name, shown);
    }

    int CurrentScreen() {
        return m_steps.Read<int>([] { return (int)theApp.m_pFrame->m_currentScreen; });
    }

    // The next screen: by its button, else (a screen without one) by the Display menu.
    bool NextScreen() {
        RECT r{};
        if (FrameButton(kNextScreen, &r))
            m_steps.TapRect(r);
        else if (!MenuCommand({"Display"}, kNextScreen, "the Display menu's next screen"))
            return false;
        Settle();
        return true;
    }

    // Back to a screen by the next screen.
    bool GoToScreen(int screen) {
        for (int n = 0; n < 8 && CurrentScreen() != screen; ++n)
            if (!NextScreen()) break;
        return CurrentScreen() == screen ||
               m_steps.Fail("screen " + std::to_string(screen), "the next screen does not lead back to it");
    }

    // Taps a shown control of window by its text.
    bool TapByText(HWND window, const std::string& text, const std::string& screen) {
        RECT r{};
        bool shown = m_steps.Read<bool>([&] {
            HWND c = FindByText(window, text);
            if (!c || !IsWindowVisible(c) || !IsWindowEnabled(c)) return false;
            r = ScreenRectOf(c);
            return true;
        });
        if (!shown) return m_steps.Fail(screen, "no \"" + text + "\" to tap");
        return m_steps.TapRect(r);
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
    std::string m_size;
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

// The player in changer mode, unshuffled, on the first of two favorites
// (two tracks each) in favorites, as a user left it: no wizard, no questions.
void ChangerOnTheFirstFavorite(const std::string& favorites) {
    const CString key = u"Software\\Vell\\VellPlayer\\";
    const struct {
        LPCTSTR section, name;
        DWORD value;
    } values[] = {{u"Settings", u"FirstStart", 333}, {u"Settings", u"RunChgWiz", 0},       {u"Settings", u"ExitQuestion", 0},
                  {u"Settings", u"PlayAssociatedFiles", 0}, {u"Settings", u"UseChanger", 1}, {u"Settings", u"StartMode", 5},
                  {u"Settings", u"ShuffleCM", 0}};
    for (const auto& v : values) vell::RegWriteDWord(HKEY_CURRENT_USER, key + v.section, v.name, v.value);
    vell::RegWriteString(HKEY_CURRENT_USER, key + u"Paths", u"Favorites", vell::FromUtf8(favorites).c_str());
    vell::RegWriteString(HKEY_CURRENT_USER, key + u"Directories", u"LastDirectoryList", u"fav");
}

// The favorites "CD 1" and "CD 2", each of the tracks a.wav and b.wav; its folder.
std::string MakeFavorites() {
    const std::string root = vtest::MakeTempSubdir("favorites");
    std::string favorites = "\xEF\xBB\xBF";
    for (const std::string list : {"CD 1", "CD 2"}) {
        std::filesystem::create_directories(root + "/" + list);
        for (const std::string track : {"/a.wav", "/b.wav"})
            EXPECT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "8", root + "/" + list + track,
                                      "synth", "120", "sine", "440", "vol", "0.1"}),
                      0);
        favorites += "00000\t" + root + "/" + list + "\n";
    }
    EXPECT_TRUE(vtest::WriteWholeFile(root + "/fav.vdl", favorites));
    return root;
}

// Arguments: the out folder, the screen size, the favorites' folder.
VELL_TEST_CHILD(fingers_sleep) {
    ChangerOnTheFirstFavorite(args.at(2));
    return RunProgramWithWalk(args.at(0), PlayerWinMain, [&args](WalkDriver& ui, WalkRecord& record) {
        PlayerWalk(ui, record, args.at(1), "").SleepAndWake();
    });
}

TEST(PlayerFingerTest, AWakeTapAfterTheSleepTimerLeavesTheListAsItWas) {
    RunWalk("player-sleep", "480x640", "fingers_sleep",
            [](const std::string&) { return std::vector<std::string>{MakeFavorites()}; });
}

// The same player in German: the mode button's "Wechsler-Modus" wraps at its
// hyphen, at both orientations.
VELL_TEST_CHILD(fingers_german) {
    ChangerOnTheFirstFavorite(args.at(2));
    return RunProgramWithWalk(args.at(0), PlayerWinMain, [&args](WalkDriver& ui, WalkRecord& record) {
        PlayerWalk(ui, record, args.at(1), "").LookInGerman();
    });
}

class PlayerGermanTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerGermanTest, ButtonLabelsWrapAtTheirWords) {
    RunWalk(std::string("player-german"), GetParam(), "fingers_german", [](const std::string& programDir) {
        std::filesystem::copy_file(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/walk/player_de.lng",
                                   programDir + "/player_de.lng");
        std::string locale = vtest::ReadWholeFile(programDir + "/locale.ini");
        const size_t player = locale.find("[Player]"), language = locale.find("Language=en", player);
        EXPECT_NE(language, std::string::npos);
        if (language != std::string::npos) locale.replace(language, 11, "Language=de");
        EXPECT_TRUE(vtest::WriteWholeFile(programDir + "/locale.ini", locale));
        return std::vector<std::string>{MakeFavorites()};
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerGermanTest, ::testing::Values("640x480", "480x640"),
                         [](const auto& info) { return std::string("s") + info.param; });

class PlayerWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerWalkTest, EveryScreen) { RunWalk("player", GetParam(), "walk_player", PrepareThePlayer); }

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerWalkTest, ::testing::Values("480x640", "240x320", "640x480", "320x240"),
                         [](const auto& info) { return std::string("s") + info.param; });

}  // namespace
