// The favorites dialogs, the install wizard, the alarm dialog, the error
// list and the about box in the running player: what the user's answers
// write, in the settings, the files and the running player.
#include <atomic>
#include <sys/stat.h>
#include <filesystem>
#include <thread>

#include "DrivenDialog.h"
#include "PlayerScreenSupport.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgAlarm.h"
#include "dialogs/DlgErrorList.h"
#include "dialogs/DlgFavName.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavSource.h"
#include "dialogs/DlgFavorites.h"
#include "dialogs/WizardPages.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"
#include "playback/ErrorList.h"
#include "skindialogs/DialogConventions.h"
#include "text/Translate.h"

using namespace playertest;
namespace fs = std::filesystem;
namespace vt = vell::test;

namespace {

std::string ReadFile(const std::string& path) {
    if (!fs::is_regular_file(path)) return "<missing>";
    std::string text = vtest::ReadWholeFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

class PlayerDialogsFavorites : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_root = vtest::MakeTempSubdir("favdialogs");
        for (const char* folder : {"Music/Rock", "Books"}) fs::create_directories(m_root + "/" + folder);
        vtest::WriteWholeFile(m_root + "/mix.m3u", "#EXTM3U\n");
        ASSERT_NE(Start(), nullptr);
    }
    std::string Abs(const std::string& relative) const { return m_root + "/" + relative; }
    std::string Group(const std::string& name) const { return ReadFile(ProgramFile(name + ".vdl")); }
    std::string m_root;
};

// The quick setup's two paths -> the group file's lines, or the question
// that keeps the dialog open.
TEST_F(PlayerDialogsFavorites, QuickSetupLines) {
    struct Case {
        const char* what;
        std::string music, books;
        BOOL onlySubfolders;
        std::vector<UINT> answers;
        INT_PTR result;
        std::string lines;  // "M" and "B" stand for the music and audiobook paths
        std::vector<std::string> shown;
    } cases[] = {
        {"music folder", "Music", "", FALSE, {}, IDOK, "01000\tM\n", {}},
        {"music folder, only its subfolders", "Music", "", TRUE, {}, IDOK, "01010\tM\n", {}},
        {"audiobook folder only", "", "Books", FALSE, {}, IDOK, "01001\tB\n", {}},
        {"both, music first", "Music", "Books", FALSE, {}, IDOK, "01000\tM\n01001\tB\n", {}},
        {"two playlists", "mix.m3u", "mix.m3u", TRUE, {IDYES}, IDOK, "00000\tM\n00001\tB\n",
         {"Favorites: The audio book folder lies inside the music folder (or the other way round).\nUse these "
          "folders anyway?"}},
        {"books inside music refused", "Music", "Music/Rock", FALSE, {IDNO}, kLeftOpen, "<missing>",
         {"Favorites: The audio book folder lies inside the music folder (or the other way round).\nUse these "
          "folders anyway?"}},
        {"a missing folder taken when asked", "Gone", "", FALSE, {IDYES}, IDOK, "01000\tM\n",
         {"Favorites: The directory or playlist you entered doesn't seem to exist.\nUse anyway?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(ProgramFile("Favorites.vdl"));
        MessageAnswers answers;
        for (UINT a : c.answers) answers.Queue(a);
        Driven<CDlgFavSetup> dialog([](Driven<CDlgFavSetup>& d) { d.Click(IDOK); }, &Frame()->FavoritesHost(), Frame());
        dialog.m_musicPath = c.music.empty() ? CString() : Wide(Abs(c.music));
        dialog.m_audiobookPath = c.books.empty() ? CString() : Wide(Abs(c.books));
        dialog.m_showOnlySubfolders = c.onlySubfolders;
        EXPECT_EQ(dialog.DoModal(), c.result);
        std::string want = c.lines;
        for (auto [mark, path] : {std::pair{"M", c.music}, std::pair{"B", c.books}}) {
            const size_t at = want.find(std::string("\t") + mark);
            if (at != std::string::npos) want.replace(at + 1, 1, Abs(path));
        }
        EXPECT_EQ(Group("Favorites"), want);
        EXPECT_EQ(answers.m_shown, c.shown);
        if (c.result == IDOK) {
            EXPECT_EQ(String(u"Directories", u"LastDirectoryList"), CString(u"Favorites"));
            EXPECT_EQ(PlayerFavorites().m_favoriteSources.GetSize(), int(!c.music.empty()) + int(!c.books.empty()));
        }
    }
}

// The manager over two groups whose names begin alike: a changed group asks
// before another is loaded (Cancel stays, No drops the change), names are
// refused, a group is deleted, and a group whose file cannot be written
// stays modified after a warning.
TEST_F(PlayerDialogsFavorites, ManagerGroupSequences) {
    vtest::WriteWholeFile(ProgramFile("Rock.vdl"), "01000\t/music/rock\n");
    vtest::WriteWholeFile(ProgramFile("Rockabilly.vdl"), "00001\t/music/billy.m3u\n");
    SetString(u"Directories", u"LastDirectoryList", u"rock");
    fs::create_directories(ProgramFile("Broken.vdl"));  // a folder: no group file can be written there
    MessageAnswers answers;
    DialogAnswers::Queue<CDlgFavSource>(IDOK, [](CDlgFavSource& d) {
        d.m_path = u"/music/new";
        d.m_flags = 1;
    });
    auto rows = [](CDlgFavorites& d) {
        std::string out;
        for (int i = 0; i < d.m_list.GetCount(); ++i) {
            CString text;
            d.m_list.GetText(i, text);
            out += Narrow(text) + "|" + std::to_string(d.m_list.GetItemData(i)) + ";";
        }
        return out;
    };
    auto pick = [](CDlgFavorites& d, const char16_t* group) {
        d.m_groups.SetCurSel(d.m_groups.FindStringExact(-1, group));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FAV_GROUPS, CBN_SELCHANGE), (LPARAM)d.m_groups.m_hWnd);
    };
    auto newGroup = [](CDlgFavorites& d, const char16_t* name) {
        DialogAnswers::Queue<CDlgFavName>(IDOK, [name](CDlgFavName& n) { n.m_name = name; });
        d.OnNewGroup();
    };
    Driven<CDlgFavorites> dialog(
        [&](Driven<CDlgFavorites>& d) {
            EXPECT_EQ(Narrow(d.m_currentGroup), "Rock");
            EXPECT_EQ(rows(d), "/music/rock|1;");
            d.Click(IDC_FAV_ADD);
            EXPECT_EQ(rows(d), "/music/rock|1;/music/new|1;");
            answers.Queue(IDCANCEL);
            pick(d, u"Rockabilly");
            EXPECT_EQ(Narrow(d.m_currentGroup), "Rock");
            EXPECT_EQ(d.m_groups.GetCurSel(), d.m_groups.FindStringExact(-1, u"Rock"));
            answers.Queue(IDNO);
            pick(d, u"Rockabilly");
            EXPECT_EQ(rows(d), "/music/billy.m3u|8;");
            EXPECT_EQ(Group("Rock"), "01000\t/music/rock\n");

            newGroup(d, u"Rock");  // the beginning of "Rockabilly"
            newGroup(d, u"a/b");
            newGroup(d, u"..");
            newGroup(d, u"");
            EXPECT_EQ(d.m_groups.GetCount(), 2);

            newGroup(d, u"Broken");  // its copied entries cannot be written: they are a change to save
            EXPECT_TRUE(d.m_modified);
            answers.Queue(IDYES);  // save? yes: the write fails, the group stays modified
            pick(d, u"Rock");
            EXPECT_EQ(Narrow(d.m_currentGroup), "Broken");
            EXPECT_TRUE(d.m_modified);
            answers.Queue(IDNO);
            pick(d, u"Rock");
            EXPECT_EQ(Narrow(d.m_currentGroup), "Rock");

            answers.Queue(IDYES);
            d.OnDeleteGroup();
            EXPECT_FALSE(fs::exists(ProgramFile("Rock.vdl")));
            EXPECT_EQ(d.m_groups.FindStringExact(-1, u"Rock"), CB_ERR);
            d.Click(IDCANCEL);
        },
        &Frame()->FavoritesHost(), Frame());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::vector<std::string> shown{
        "Save?: Current favorites were modified.\nSave changes?",
        "Save?: Current favorites were modified.\nSave changes?",
        "Save: There are already favorites with this name!",
        "Save: A favorites name must not contain \"/\" or be \".\" or \"..\"!",
        "Save: A favorites name must not contain \"/\" or be \".\" or \"..\"!",
        "Save: Favorites name mustn't be empty!",
        "Save: Error saving favorites 'Broken'",
        "Save?: Current favorites were modified.\nSave changes?",
        "Save: Error saving favorites 'Broken'",
        "Save?: Current favorites were modified.\nSave changes?",
        "Delete?: Do you really want do delete these favorites?",
        "ERROR!: Broken: Couldn't open file",  // the first group left is loaded
    };
    EXPECT_EQ(answers.m_shown, shown);
}

// The rows show their icons from the picture strip (17 pixels, or 34 above
// 100 dpi) and the text starts past room for three of them.
TEST_F(PlayerDialogsFavorites, ManagerRowsShowTheirIcons) {
    for (const char* strip : {"dirtree17.png", "dirtree34.png"})
        symlink((std::string(VELL_BIN_DIR) + "/" + strip).c_str(), ProgramFile(strip).c_str());
    // Subfolders without the folder itself, audiobooks; a folder of only playlists.
    vtest::WriteWholeFile(ProgramFile("Books.vdl"), "01011\t/books\n00100\t/lists\n");
    SetString(u"Directories", u"LastDirectoryList", u"Books");
    const struct {
        int width, height, dpi, tabWidth;
    } screens[] = {{240, 320, 96, 54}, {480, 640, 192, 108}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.dpi);
        ASSERT_TRUE(vt::SetScreen(screen.width, screen.height, screen.dpi));
        Pump();
        Driven<CDlgFavorites> dialog(
            [&](Driven<CDlgFavorites>& d) {
                EXPECT_EQ(d.m_list.GetTabWidth(), screen.tabWidth);
                EXPECT_EQ(d.m_images.GetImageCount(), 10);
                EXPECT_EQ(d.m_list.GetItemIcons(0), 2u | 8u << 8 | 9u << 16);
                EXPECT_EQ(d.m_list.GetItemIcons(1), 10u | 6u << 8);
                // The audiobook icon's red shows inside the list.
                Pump();
                const std::string shot = vtest::TempDir() + "/favorites.png";
                ASSERT_TRUE(vt::SaveScreen(shot));
                auto screenShot = vell::LoadSurfacePng(shot.c_str());
                ASSERT_TRUE(screenShot);
                RECT list;
                d.m_list.GetWindowRect(&list);
                int book = 0;
                for (int y = list.top; y < list.bottom; ++y)
                    for (int x = list.left; x < list.right; ++x)
                        book += screenShot->GetPixel(x, y) == 0xA82828;
                EXPECT_GT(book, 0);
                d.Click(IDCANCEL);
            },
            &Frame()->FavoritesHost(), Frame());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    ASSERT_TRUE(vt::SetScreen(480, 640, 192));
}

// ---- the install wizard ------------------------------------------------------------------------

class PlayerDialogsWizard : public PlayerTest {};

// Each page's answer, or a Cancel, as the user gives it -> the settings
// written and the running player's values.
TEST_F(PlayerDialogsWizard, AnswersAndCancelPoints) {
    struct Case {
        const char* what;
        int startMode, useChanger;  // before the wizard
        int volumeItem;             // -1: Cancel on the first page
        int mode;                   // 0 no favorites, 1 changer, 2 playlist; -1 Cancel
        int startList;              // the list page's result; -1 Cancel
        int startPlay;              // 1 ticked, 0 not; -1 Cancel; -2 not shown
        int favUpd;                 // the update page's result; -1 Cancel; -2 not shown
        // Expected Settings values (missing: not written).
        std::map<std::string, DWORD> written;
        int runningSubdirDefault;
    } cases[] = {
        {"cancel at once", 3, 0, -1, 0, 0, 0, 0, {}, 0},
        {"volume page only", 3, 0, 2, -1, 0, 0, 0, {{"SwapVolSliders", 1}, {"RelativePreamp", 1}}, 0},
        {"changer mode from playlist mode, cancel at the list", 3, 0, 0, 1, -1, 0, 0,
         {{"SwapVolSliders", 0}, {"RelativePreamp", 1}, {"UseChanger", 1}, {"DirDefault", 5}, {"NoFavorites", 0}},
         1},
        {"no favorites: FavUpd 1, empty playlist skips the playback page", 0, 1, 1, 0, 0, -2, -2,
         {{"SwapVolSliders", 0}, {"RelativePreamp", 0}, {"UseChanger", 0}, {"DirDefault", 5}, {"NoFavorites", 1},
          {"StartMode", 0}, {"FavUpd", 1}},
         3},
        {"playback kept: 7 + 1 written as 2, then ticked again", 4, 1, 0, 1, 7, 1, 0,
         {{"SwapVolSliders", 0}, {"RelativePreamp", 1}, {"UseChanger", 1}, {"DirDefault", 5}, {"NoFavorites", 0},
          {"StartMode", 2}, {"ContinueTrack", 1}, {"ContinuePos", 0}, {"StartfileSelect", 0}, {"AutoPlay", 1},
          {"FavUpd", 0}},
         0},
        {"cancel on the update page keeps the pages before", 3, 0, 0, 2, 3, 0, -1,
         {{"SwapVolSliders", 0}, {"RelativePreamp", 1}, {"UseChanger", 0}, {"DirDefault", 5}, {"NoFavorites", 0},
          {"StartMode", 3}, {"ContinueTrack", 1}, {"ContinuePos", 0}, {"StartfileSelect", 0}, {"AutoPlay", 1}},
         0},
    };
    const char* kNames[] = {"SwapVolSliders", "RelativePreamp", "UseChanger", "DirDefault", "NoFavorites",
                            "StartMode", "ContinueTrack", "ContinuePos", "StartfileSelect", "AutoPlay", "FavUpd"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRegistry();
        SetDword(u"Settings", u"StartMode", c.startMode);
        SetDword(u"Settings", u"UseChanger", c.useChanger);
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        DialogAnswers::Reset();
        if (c.volumeItem >= 0)
            DialogAnswers::Queue<CDlgWizVolSlider>(IDOK, [&](CDlgWizVolSlider& d) {
                d.m_swapVolSliders = c.volumeItem == 2;
                d.m_relativePreamp = c.volumeItem != 1;
            });
        else
            DialogAnswers::Queue<CDlgWizVolSlider>(IDCANCEL);
        DialogAnswers::Queue<CDlgWizFavMode>(c.mode < 0 ? IDCANCEL : IDOK, [&](CDlgWizFavMode& d) {
            d.m_noFavorites = c.mode == 0;
            d.m_useChanger = c.mode == 1;
        });
        DialogAnswers::Queue<CDlgWizStartList>(c.startList < 0 ? IDCANCEL : IDOK,
                                                 [&](CDlgWizStartList& d) { d.m_result = StartMode(c.startList); });
        DialogAnswers::Queue<CDlgWizStartPlay>(c.startPlay == -1 ? IDCANCEL : IDOK, [&](CDlgWizStartPlay& d) {
            d.m_startPlayback = c.startPlay == 1;
            d.m_continueTrack = TRUE;
            d.m_continuePos = FALSE;
        });
        DialogAnswers::Queue<CDlgWizAfterFav>(IDOK, [](CDlgWizAfterFav& d) {
            d.m_startfileSelect = FALSE;
            d.m_autoPlay = TRUE;
        });
        DialogAnswers::Queue<CDlgWizFavUpdate>(c.favUpd == -1 ? IDCANCEL : IDOK,
                                                 [&](CDlgWizFavUpdate& d) { d.m_result = c.favUpd; });
        const int startModeBefore = (int)Dword(u"Settings", u"StartMode");
        Command(ID_SETUP_WIZARD);
        for (const char* name : kNames) {
            const CString value = Wide(name);
            const auto found = c.written.find(name);
            if (found != c.written.end()) {
                EXPECT_EQ(Dword(u"Settings", value), found->second) << name;
            } else if (std::string(name) == "StartMode" || std::string(name) == "UseChanger") {
                EXPECT_EQ((int)Dword(u"Settings", value), std::string(name) == "StartMode" ? startModeBefore
                                                                                          : c.useChanger)
                    << name;
            } else {
                EXPECT_FALSE(HasValue(u"Settings", value)) << name;
            }
        }
        EXPECT_FALSE(HasValue(u"Settings", u"SubdirDefault"));
        if (c.written.count("StartMode")) {
            EXPECT_EQ(theApp.m_startMode, c.written.at("StartMode"));
        }
        if (c.written.count("FavUpd")) {
            EXPECT_EQ(theApp.m_favUpd, c.written.at("FavUpd"));
        }
        if (c.runningSubdirDefault) {
            EXPECT_EQ(theApp.m_subdirDefault, c.runningSubdirDefault);
        }
        if (c.startPlay == -2) {
            EXPECT_EQ(DialogAnswers::Runs<CDlgWizStartPlay>(), 0);
        }
        Stop();
    }
}

// On the favorites-mode page a tap on "Playlist Mode" ticks it and takes the
// focus frame with it: "Changer Mode", ticked and framed before, shows
// neither its dot nor the frame (both drawn in the highlight colour)
// afterwards, at both sizes of the screen.
TEST_F(PlayerDialogsWizard, ATappedModeTakesTheTickAndTheFocusFrame) {
    const struct {
        int width, height, dpi;
    } sizes[] = {{240, 320, 96}, {640, 480, 192}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(vt::SetScreen(size.width, size.height, size.dpi));
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        auto highlighted = [](CWnd* control) {
            control->UpdateWindow();
            RECT r;
            control->GetWindowRect(&r);
            return CountScreenPixels(r, GetSysColor(COLOR_HIGHLIGHT));
        };
        int changerBefore = 0, changerAfter = -1, playlistAfter = 0;
        Driven<CDlgWizFavMode> page(
            [&](Driven<CDlgWizFavMode>& d) {
                changerBefore = highlighted(d.GetDlgItem(IDC_WIZ_CHANGER));
                RECT r;
                d.GetDlgItem(IDC_WIZ_PLAYLIST)->GetWindowRect(&r);
                vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                Pump();
                changerAfter = highlighted(d.GetDlgItem(IDC_WIZ_CHANGER));
                playlistAfter = highlighted(d.GetDlgItem(IDC_WIZ_PLAYLIST));
                d.Click(IDOK);
            },
            frame);
        page.m_useChanger = TRUE;
        EXPECT_EQ(page.DoModal(), IDOK);
        EXPECT_FALSE(page.m_useChanger);
        EXPECT_GT(changerBefore, 0);
        EXPECT_EQ(changerAfter, 0);
        EXPECT_GT(playlistAfter, 0);
        Stop();
    }
    ASSERT_TRUE(vt::SetScreen(480, 640, 192));
}

// A first start as the program makes it (no settings at all): every page of
// the wizard shows and is answered with "Next >", any other dialog with
// Cancel. The favorites-mode page ticks the mode in use, so the mode and
// the start mode stay what they were.
struct FirstStartWalk {
    static FirstStartWalk*& Self() {
        static FirstStartWalk* self = nullptr;
        return self;
    }
    std::vector<std::string> pages;
    std::vector<int> ticked;  // the favorites-mode page's ticked radios
    UINT_PTR timer;
    FirstStartWalk() {
        Self() = this;
        timer = SetTimer(nullptr, 0, 10, &FirstStartWalk::Look);
    }
    ~FirstStartWalk() {
        KillTimer(nullptr, timer);
        Self() = nullptr;
    }
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        FirstStartWalk* self = Self();
        HWND active = GetActiveWindow();
        if (!self || !active || (theApp.m_pFrame && active == theApp.m_pFrame->m_hWnd)) return;
        auto* page = dynamic_cast<CWizardPage*>(CWnd::FromHandlePermanent(active));
        if (!page) {
            PostMessage(active, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        self->pages.push_back(page->GetRuntimeClass()->m_lpszClassName);
        if (dynamic_cast<CDlgWizFavMode*>(page))
            for (int radio : {IDC_WIZ_NO_FAVORITES, IDC_WIZ_CHANGER, IDC_WIZ_PLAYLIST})
                if (page->IsDlgButtonChecked(radio) == BST_CHECKED) self->ticked.push_back(radio);
        PostMessage(active, WM_COMMAND, IDOK, 0);
    }
};

TEST_F(PlayerDialogsWizard, FirstStartThroughWithNextKeepsTheMode) {
    struct Case {
        int useChanger;  // -1: not set (the default, changer mode)
        int radio;
        DWORD written;
    } cases[] = {{-1, IDC_WIZ_CHANGER, 1}, {0, IDC_WIZ_PLAYLIST, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useChanger);
        RegDeleteKey(HKEY_CURRENT_USER, kPlayerKey);
        SetDword(u"Settings", u"ExitQuestion", 0);
        if (c.useChanger >= 0) SetDword(u"Settings", u"UseChanger", c.useChanger);
        FirstStartWalk walk;
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(walk.pages.size(), 6u);
        EXPECT_EQ(walk.ticked, std::vector<int>{c.radio});
        EXPECT_EQ(Dword(u"Settings", u"UseChanger"), c.written);
        EXPECT_EQ(Dword(u"Settings", u"StartMode"), 3u);
        EXPECT_EQ(Dword(u"Settings", u"FirstStart"), 333u);
        Stop();
    }
}

// The pages themselves: "Preamp" chosen shows "Preamp" again, and the
// update page with no item keeps FavUpd.
TEST_F(PlayerDialogsWizard, PagesShowTheirValuesAndKeepFavUpdWithoutAnItem) {
    ASSERT_NE(Start(), nullptr);
    Driven<CDlgWizVolSlider> volume([](Driven<CDlgWizVolSlider>& d) {
        EXPECT_EQ(d.m_combo.GetCurSel(), 2);
        EXPECT_EQ(Narrow(d.m_description), Narrow(Translate(116)));
        d.m_combo.SetCurSel(1);
        d.Click(IDOK);
    }, Frame());
    volume.m_swapVolSliders = TRUE;
    volume.m_relativePreamp = TRUE;
    EXPECT_EQ(volume.DoModal(), IDOK);
    EXPECT_FALSE(volume.m_swapVolSliders);
    EXPECT_FALSE(volume.m_relativePreamp);

    Driven<CDlgWizFavUpdate> update([](Driven<CDlgWizFavUpdate>& d) {
        EXPECT_EQ(d.m_combo.GetCurSel(), -1);
        d.Click(IDOK);
    }, Frame());
    update.m_result = 7;
    EXPECT_EQ(update.DoModal(), IDOK);
    EXPECT_EQ(update.m_result, 7);
}

// ---- the alarm dialog --------------------------------------------------------------------------

class PlayerDialogsAlarm : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ASSERT_NE(Start(), nullptr);
    }
    static void SelectDay(CDlgAlarm& d, int row) {
        d.m_dayList.SetCurSel(row);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ALARM_DAYS, LBN_SELCHANGE), (LPARAM)d.m_dayList.m_hWnd);
    }
};

TEST_F(PlayerDialogsAlarm, WorkdaysWriteMondayToFridayOnly) {
    theApp.m_wakeUpType = 0;
    SetDword(u"Sleep", u"SaWakeTime", 600);
    SetDword(u"Sleep", u"SuActive", 0);
    Driven<CDlgAlarm> dialog([](Driven<CDlgAlarm>& d) {
        SelectDay(d, 2);  // workdays
        d.Type(IDC_ALARM_MINUTE, u"45");
        d.Type(IDC_ALARM_HOUR, u"6");
        // Typing made the alarm active and woke the inactive type.
        EXPECT_EQ(d.m_wakeUpType.GetCurSel(), 2);
        d.Click(IDCANCEL);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    for (const char16_t* day : {u"Mo", u"Tu", u"We", u"Th", u"Fr"}) {
        EXPECT_EQ(Dword(u"Sleep", CString(day) + u"WakeTime"), 6u * 60 + 45);
        EXPECT_EQ(Dword(u"Sleep", CString(day) + u"Active"), 1u);
    }
    EXPECT_EQ(Dword(u"Sleep", u"SaWakeTime"), 600u);
    EXPECT_EQ(Dword(u"Sleep", u"SuActive"), 0u);
    EXPECT_EQ(Dword(u"Sleep", u"OnceActive"), 0u);
    EXPECT_TRUE(dialog.m_scheduleChanged);
}

// Every keystroke of "25:00" on the one-time row: none is a time, none is
// written (OnceWakeTime 1500 would read as "no value"), and OK refuses it.
TEST_F(PlayerDialogsAlarm, AHalfTypedOrWrongTimeIsNeverWritten) {
    SetDword(u"Sleep", u"OnceWakeTime", 420);
    SetDword(u"Sleep", u"OnceActive", 0);
    MessageAnswers answers;
    Driven<CDlgAlarm> dialog([](Driven<CDlgAlarm>& d) {
        for (const char16_t* hour : {u"", u"25"}) d.Type(IDC_ALARM_HOUR, hour);
        d.Type(IDC_ALARM_MINUTE, u"0");
        d.Type(IDC_ALARM_MINUTE, u"00");
        d.Click(IDOK);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), kLeftOpen);
    EXPECT_EQ(Dword(u"Sleep", u"OnceWakeTime"), 420u);
    EXPECT_EQ(Dword(u"Sleep", u"OnceActive"), 0u);
    EXPECT_EQ(answers.m_shown, (std::vector<std::string>{"ERROR!: Invalid time!"}));
}

// The arrows of the three spins step the numbers their edits show: a tap
// steps once (the minute spin by its 5), a held arrow repeats on the message
// clock until the pen lifts, and the stepped time is the alarm's.
TEST_F(PlayerDialogsAlarm, SpinArrowsStepTheirEditsOnATapAndRepeatOnAHold) {
    SetDword(u"Sleep", u"OnceWakeTime", 8 * 60 + 10);
    SetDword(u"Sleep", u"OnceActive", 0);
    SetDword(u"Sleep", u"SwitchOffTime", 10);
    vt::UseFakeClock();
    Driven<CDlgAlarm> dialog([](Driven<CDlgAlarm>& d) {
        auto arrow = [](CWnd& spin, bool up) {
            RECT r;
            spin.GetWindowRect(&r);
            return POINT{(r.left + r.right) / 2, up ? r.top + 2 : r.bottom - 3};
        };
        POINT p = arrow(d.m_hourSpin, true);
        vt::Tap(p.x, p.y);
        Pump();
        EXPECT_EQ(d.Text(IDC_ALARM_HOUR), "9");
        vt::AdvanceClock(1000);
        p = arrow(d.m_minuteSpin, false);
        vt::Tap(p.x, p.y);
        Pump();
        EXPECT_EQ(d.Text(IDC_ALARM_MINUTE), "05");  // with two digits, as the dialog shows minutes
        vt::AdvanceClock(1000);
        p = arrow(d.m_minutesSpin, true);
        vt::PenDown(p.x, p.y);
        Pump();
        EXPECT_EQ(d.Text(IDC_SLEEP_MINUTES), "11");  // at once
        vt::AdvanceClock(400);
        Pump();
        EXPECT_EQ(d.Text(IDC_SLEEP_MINUTES), "12");  // the first repeat
        for (int i = 0; i < 3; ++i) {
            vt::AdvanceClock(100);
            Pump();
        }
        EXPECT_EQ(d.Text(IDC_SLEEP_MINUTES), "15");
        vt::PenUp(p.x, p.y);
        Pump();
        vt::AdvanceClock(1000);
        Pump();
        EXPECT_EQ(d.Text(IDC_SLEEP_MINUTES), "15");  // no more once the pen is up
        d.Click(IDCANCEL);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Dword(u"Sleep", u"OnceWakeTime"), 9u * 60 + 5);
    EXPECT_EQ(Dword(u"Sleep", u"OnceActive"), 1u);
}

TEST_F(PlayerDialogsAlarm, SleepMinutesAboveTheLimitCountDown120AndStoreWhatWasTyped) {
    Driven<CDlgAlarm> dialog([](Driven<CDlgAlarm>& d) {
        d.CheckDlgButton(IDC_SLEEP_ON, BST_CHECKED);
        d.Type(IDC_SLEEP_MINUTES, u"150");
        d.Click(IDOK);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_sleepMinutes, 120);
    EXPECT_EQ(Dword(u"Sleep", u"SwitchOffTime"), 150u);
    EXPECT_EQ(Dword(u"Sleep", u"WakeUpType"), 0u);
    EXPECT_FALSE(dialog.m_scheduleChanged);
}

TEST_F(PlayerDialogsAlarm, AlarmSettingsStartTheSettingsEditorOnItsAlarmPage) {
    const std::string record = ProgramFile("started.txt");
    vtest::WriteWholeFile(ProgramFile("VellSetup"), "#!/bin/sh\nprintf '%s|' \"$@\" > " + record + ".part && mv " +
                                                        record + ".part " + record + "\n");
    chmod(ProgramFile("VellSetup").c_str(), 0755);
    Driven<CDlgAlarm> dialog([](Driven<CDlgAlarm>& d) { d.Click(IDC_ALARM_SETTINGS); }, Frame());
    dialog.DoModal();
    ASSERT_TRUE(PumpUntil([&] { return access(record.c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFile(record), "/show=AlarmClock|");
}

// The bar's Help button (after a separator, with the application's help
// picture when it holds the pictures) opens the manual at the alarm.
TEST_F(PlayerDialogsAlarm, TheBarsHelpButtonOpensTheManualAtTheAlarm) {
    const std::string record = ProgramFile("opened.txt"), script = ProgramFile("open.sh");
    vtest::WriteWholeFile(script, "#!/bin/sh\necho \"$1\" > '" + record + ".part' && mv '" + record + ".part' '" +
                                      record + "'\n");
    chmod(script.c_str(), 0755);
    vtest::ScopedEnv opener("VELL_OPEN_COMMAND", script);
    symlink((std::string(VELL_BIN_DIR) + "/manual.html").c_str(), ProgramFile("manual.html").c_str());
    Driven<CDlgAlarm> dialog([&](Driven<CDlgAlarm>& d) {
        CCeCommandBar& bar = d.m_commandBar;
        const int at = (int)bar.SendMessage(TB_COMMANDTOINDEX, IDHELP);
        ASSERT_GE(at, 1);
        TBBUTTON before{}, help{};
        bar.SendMessage(TB_GETBUTTON, at - 1, (LPARAM)&before);
        bar.SendMessage(TB_GETBUTTON, at, (LPARAM)&help);
        EXPECT_TRUE(before.fsStyle & TBSTYLE_SEP);
        EXPECT_EQ(help.iBitmap, theApp.m_commandBarImage ? 3 : I_IMAGENONE);
        WCHAR text[32] = {};
        bar.SendMessage(TB_GETBUTTONTEXT, IDHELP, (LPARAM)text);
        EXPECT_EQ(vell::ToUtf8(text), "Help");
        RECT r{};
        bar.SendMessage(TB_GETITEMRECT, at, (LPARAM)&r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(bar.m_hWnd, &p);
        vt::Tap(p.x, p.y);
        EXPECT_TRUE(PumpUntil([&] { return access(record.c_str(), F_OK) == 0; }));
        d.Click(IDCANCEL);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadFile(record), "file://" + ProgramFile("manual.html") + "#alarm\n");
}

// A help page whose opener fails is told, naming what is missing: a program
// to show the page. An opener that is there but fails (no browser behind
// it) is heard when it ends, without the player waiting for it; one that
// succeeds is not told at all.
TEST_F(PlayerDialogsAlarm, AHelpPageNobodyCanShowIsTold) {
    vtest::WriteWholeFile(ProgramFile("manual.html"), "<html></html>");
    const std::string opened = ProgramFile("opened.txt");
    auto opener = [&](const std::string& name, int status) {
        const std::string script = ProgramFile(name);
        vtest::WriteWholeFile(script, "#!/bin/sh\necho \"$1\" >> '" + opened + "'\nexit " + std::to_string(status) + "\n");
        chmod(script.c_str(), 0755);
        return script;
    };
    const std::string told = "ERROR!: There is no program to show " + m_programDir + "/manual.html" +
                             ". Please install a web browser.";
    MessageAnswers answers;
    {
        // The opener works: nothing is told.
        vtest::ScopedEnv env("VELL_OPEN_COMMAND", opener("works", 0));
        ShowHelpPage(HELP_MANUAL_PAGE, u"alarm");
        ASSERT_TRUE(PumpUntil([&] { return ReadFile(opened).size() > 0; }));
    }
    {
        // It runs but fails: told once it has ended.
        vtest::ScopedEnv env("VELL_OPEN_COMMAND", opener("fails", 3));
        ShowHelpPage(HELP_MANUAL_PAGE, u"alarm");
        ASSERT_TRUE(PumpUntil([&] { return !answers.m_shown.empty(); }));
        EXPECT_EQ(answers.m_shown, std::vector<std::string>{told});
    }
    {
        // There is none: told at once.
        vtest::ScopedEnv env("VELL_OPEN_COMMAND", ProgramFile("no-such-opener"));
        ShowHelpPage(HELP_MANUAL_PAGE, u"alarm");
        Pump();
        EXPECT_EQ(answers.m_shown, (std::vector<std::string>{told, told}));
    }
}

// ---- the error list and the about box ------------------------------------------------------------

class PlayerDialogsErrorList : public PlayerTest {};

// The list shows the errors there are; clearing it while the monitor's kind
// of thread adds 10,000 errors neither crashes nor loses the list's lock.
TEST_F(PlayerDialogsErrorList, ShowsAndClearsWhileAThreadAdds) {
    ASSERT_NE(Start(), nullptr);
    AddError(u"first");
    AddError(u"second");
    Driven<CDlgErrorList> dialog([](Driven<CDlgErrorList>& d) {
        ASSERT_EQ(d.m_list.GetCount(), 2);
        CString row;
        d.m_list.GetText(1, row);
        EXPECT_EQ(Narrow(row), "second");
        std::atomic<bool> done{false};
        std::thread adder([&] {
            for (int i = 0; i < 10000; ++i) AddError(u"from the thread");
            done = true;
        });
        while (!done) d.Click(ID_CLEAR_ERROR_LIST);
        adder.join();
        d.Click(ID_CLEAR_ERROR_LIST);
        EXPECT_EQ(d.m_list.GetCount(), 0);
        d.Click(IDOK);
    }, Frame());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(theApp.m_errors.GetSize(), 0);
}

class PlayerDialogsAbout : public PlayerTest {
protected:
    void TearDown() override {
        vt::SetScreen(480, 640, 192);
        PlayerTest::TearDown();
    }
};

// Full screen from the start, and again one timer tick after a rotation.
TEST_F(PlayerDialogsAbout, BackToFullScreenOneTickAfterARotation) {
    ASSERT_NE(Start(), nullptr);
    vt::UseFakeClock();
    auto rect = [](CWnd& w) {
        RECT r;
        w.GetWindowRect(&r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    Driven<CDlgAbout> dialog([&](Driven<CDlgAbout>& d) {
        EXPECT_EQ(rect(d), "0,0,480,640");
        ASSERT_TRUE(vt::SetScreen(640, 480, 192));
        Pump();
        d.MoveWindow(0, 0, 480, 640);  // where the rotation left it
        vt::AdvanceClock(ABOUT_TIMER_PERIOD);
        ASSERT_TRUE(PumpUntil([&] { return rect(d) == "0,0,640,480"; }));
        // The tick also stepped the credits, which show whole on one page.
        EXPECT_EQ(d.m_credits.GetScrollLineHeight(), 108);
        EXPECT_FALSE(d.m_credits.IsScrolling());
        EXPECT_EQ(d.m_credits.GetFirstLine(), 0);
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The about box's credits stand on the picture's empty sky: every pixel of
// the picture's drawing (its dark blue note) that shows without the
// credits still shows with them, in portrait and in landscape.
TEST_F(PlayerDialogsAbout, TheCreditsCoverNoneOfThePicturesDrawing) {
    symlink((std::string(VELL_BIN_DIR) + "/velly.png").c_str(), ProgramFile("velly.png").c_str());
    const struct {
        int width, height, dpi;
    } sizes[] = {{240, 320, 96}, {480, 640, 192}, {640, 480, 192}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(vt::SetScreen(size.width, size.height, size.dpi));
        ASSERT_NE(Start(), nullptr);
        int alone = -1, withCredits = -1;
        WhenDialogShows([&](HWND h) {
            auto* about = dynamic_cast<CDlgAbout*>(CWnd::FromHandlePermanent(h));
            ASSERT_NE(about, nullptr);
            auto notePixels = [&] {
                about->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                Pump();
                RECT r;
                about->m_picture.GetWindowRect(&r);
                return CountScreenPixels(r, [](uint32_t p) {
                    const int red = int(p >> 16 & 0xFF), blue = int(p & 0xFF);
                    return blue > red + 40 && blue < 160;
                });
            };
            about->m_credits.ShowWindow(SW_HIDE);
            alone = notePixels();
            about->m_credits.ShowWindow(SW_SHOW);
            withCredits = notePixels();
            PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        });
        Command(ID_ABOUT);
        EXPECT_GT(alone, 500);
        EXPECT_EQ(withCredits, alone);
        Stop();
    }
    ASSERT_TRUE(vt::SetScreen(480, 640, 192));
}

// The about box as the menu opens it, with the program's picture: the
// picture shows (at its own size, stretched over the picture's place), and
// the credits show whole, never cut off mid-sentence by a page.
TEST_F(PlayerDialogsAbout, ShowsItsPictureAndTheWholeCredits) {
    symlink((std::string(VELL_BIN_DIR) + "/velly.png").c_str(), ProgramFile("velly.png").c_str());
    const struct {
        int width, height, dpi;
    } sizes[] = {{480, 640, 192}, {240, 320, 96}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(vt::SetScreen(size.width, size.height, size.dpi));
        ASSERT_NE(Start(), nullptr);
        bool shown = false;
        WhenDialogShows([&](HWND h) {
            auto* about = dynamic_cast<CDlgAbout*>(CWnd::FromHandlePermanent(h));
            ASSERT_NE(about, nullptr);
            shown = true;
            about->UpdateWindow();
            Pump();
            // Without its picture the label is one plain colour.
            EXPECT_GT(DrawnPixels(about->m_picture), 1000);
            EXPECT_GT(about->m_credits.GetLinesShown(), 0);
            EXPECT_FALSE(about->m_credits.IsScrolling());
            PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        });
        Command(ID_ABOUT);
        EXPECT_TRUE(shown);
        Stop();
    }
}

}  // namespace
