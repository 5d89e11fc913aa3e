// The wait and lock window: each job's text, the lock message with its key
// names, nested windows, the frame's commands held while the jobs run, and
// taps on the lock window, and how the box looks.
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "FrameTrace.h"
#include "PlayerScreenSupport.h"
#include "frame/DlgWait.h"
#include "text/Translate.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

const UINT kAppKey1 = 0xC1, kAppKey2 = 0xC2, kAppKey3 = 0xC3;

CString Formatted(UINT id, LPCTSTR arg) {
    CString text;
    text.Format(Translate(id), arg);
    return text;
}

// A folder of the fixture folder with one short MP3 in it.
// Runs act once the lock window shows and its worker has put the lock's
// text into the label, so that what act does is not overwritten by the
// worker starting late on a loaded machine.
void WhenLockRuns(std::function<void(HWND)> act) {
    WhenDialogShows([act](HWND dialog) {
        ASSERT_TRUE(PumpUntil([] {
            return WaitWindow()->GetRunningJob() == WaitJobLock &&
                   WaitWindow()->GetLabel().GetText() == WaitWindow()->GetLockMessage();
        }));
        act(dialog);
    });
}

// The frame's label of the next track.
constexpr int kNextTrackLabel = 10;

std::string FolderWithTrack(const std::string& name) {
    std::string folder = FixtureFolder() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::string track = folder + "/track.mp3";
    if (access(track.c_str(), F_OK) != 0) vtest::RunTool({"cp", Mp3("wait-track.mp3", 0.2), track});
    return folder;
}

// ---- the texts ------------------------------------------------------------------------------------

class PlayerWaitTextTest : public PlayerTest {};

TEST_F(PlayerWaitTextTest, EachJobShowsItsText) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Probe(frame).PreCopier().SetCopy(Wide(FixtureFolder() + "/far away.mp3"), CString());
    struct Case {
        DWORD job;
        CString text;
    } cases[] = {
        {WaitJobLoadSettings, u"Loading settings"},
        {WaitJobLoadSkin, u"Loading Skin"},
        {WaitJobLayout, u"Generating screen layout"},
        {WaitJobReadFavorites, u"Reading favorites"},
        {WaitJobBuildFavorites, u"Reading favorites structure"},
        {WaitJobFileOrder, u"Creating playing order"},
        {WaitJobListOrder, u"Creating playing order"},
        {WaitJobFavoritesOrder, u"Creating playing order"},
        {WaitJobAddFavoritesSorted, u"Adding files of favorites to playlist"},
        {WaitJobAddFavoritesShuffled, u"Adding files of favorites to playlist"},
        {WaitJobPreCopy, u"Copying far away.mp3"},
        {WaitJobWaitPreCopy, u"Copying far away.mp3"},
        {WaitJobResumePreCopy, u"Copying far away.mp3"},
        // The label shows "&&" as one "&".
        {WaitJobReadList, u"Reading contents of Rock && Roll.m3u"},
        {WaitJobBookmarkAdded, u"Bookmark added"},
        {13, u"Don't know what I'm doing... ;)"},
    };
    CDlgWait wait(frame, nullptr);
    wait.SetJobPath(Wide(FixtureFolder() + "/Rock & Roll.m3u"));
    for (const Case& c : cases) wait.AddJob(WaitJob(c.job));
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i) {
        SCOPED_TRACE(cases[i].job);
        EXPECT_EQ(wait.GetJobText(i), cases[i].text);
    }
    EXPECT_EQ(wait.GetJobText(-1), u"");
    EXPECT_EQ(wait.GetJobText(int(sizeof cases / sizeof cases[0])), u"");
}

TEST_F(PlayerWaitTextTest, SortTextNamesTheKindAndDescendingOrder) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int kind;
        CString text;
    } cases[] = {
        {0, u"Sort by File with path"},        {2, u"Sort by File with path desc."},
        {5, u"Sort by Creation date"},         {6, u"Sort by Creation date desc."},
        {13, u"Sort by Artist/Track title"},   {14, u"Sort by Artist/Track title desc."},
    };
    for (const Case& c : cases) {
        CDlgWait wait(frame, frame);
        wait.AddJob(WaitJobSort);
        wait.SetSortJob(c.kind, 1);
        EXPECT_EQ(wait.GetJobText(0), c.text) << c.kind;
    }
}

// ---- the lock message ------------------------------------------------------------------------------

class PlayerWaitLockTest : public PlayerTest {
protected:
    void TearDown() override {
        RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1");
        PlayerTest::TearDown();
    }
};

TEST_F(PlayerWaitLockTest, MessageByLockKeyToggleKeyAndTap) {
    vell::RegWriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1", u"Name", u"Record");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    struct Setting {
        const char16_t* name;
        DWORD value;
    };
    struct Case {
        const char* name;
        std::vector<Setting> buttons;
        int displayState;
        CString text;
    } cases[] = {
        {"no keys", {{u"LockTap", 1}}, 3, Translate(1052)},
        {"the shell's name", {{u"Lock", kAppKey1}, {u"LockTap", 1}}, 3, Formatted(1046, u"Record")},
        {"no shell name, no tap", {{u"Lock", kAppKey2}, {u"LockTap", 0}}, 3, Formatted(1054, u"Button 2")},
        {"toggle first", {{u"Lock", kAppKey3}, {u"Select", 9}, {u"LockTap", 1}}, 3,
         Formatted(1046, u"Action button + Button 3")},
        {"toggle alone", {{u"Select", 9}, {u"LockTap", 0}}, 3, Formatted(1054, u"Action button")},
        {"the message shows: only the lock key", {{u"Lock", kAppKey3}, {u"Select", 9}, {u"LockTap", 0}}, 5,
         Formatted(1054, u"Button 3")},
        {"a user button's label wins",
         {{u"Lock", kAppKey1}, {u"UserButtonCount", 1}, {u"UserBtnCode1", kAppKey1}, {u"UserBtnAction1", 2},
          {u"LockTap", 0}},
         3, Formatted(1054, u"Side")},
        {"a user toggle key by its label",
         {{u"UserButtonCount", 1}, {u"UserBtnCode1", 'B'}, {u"UserBtnAction1", 9}, {u"LockTap", 1}}, 3,
         Formatted(1046, u"Side")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKey(HKEY_CURRENT_USER, Section(u"Buttons"));
        SetString(u"Buttons", u"UserBtnLabel1", u"Side");
        for (const Setting& s : c.buttons) SetDword(u"Buttons", s.name, s.value);
        theApp.LoadSettings();
        Probe(frame).DisplayState() = c.displayState;
        CDlgWait lock(frame, nullptr);
        lock.AddJob(WaitJobLock);
        EXPECT_EQ(lock.GetJobText(0), c.text);
    }
    Probe(frame).DisplayState() = 0;
}

// ---- the window ----------------------------------------------------------------------------------

class PlayerWaitWindowTest : public PlayerTest {};

TEST_F(PlayerWaitWindowTest, NestedWindowsRunAtOnceAndShowInTheOuterLabel) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Each list of the range is read by a wait window of its own, opened by the worker of this one.
    PlayerFavorites().m_favoriteLists.RemoveAll();
    PlayerFavorites().m_favoriteLists.Add(Wide(FolderWithTrack("first")));
    PlayerFavorites().m_favoriteLists.Add(Wide(FolderWithTrack("rock&roll")));
    ListData(frame).m_favRangeFirst = 0;
    ListData(frame).m_favRangeLast = 1;
    CDlgWait wait(frame, nullptr);
    wait.AddJob(WaitJobAddFavoritesSorted);
    EXPECT_EQ(wait.DoModal(), 1);
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 2);
    EXPECT_EQ(wait.GetLabel().GetText(), u"Reading contents of rock&&roll");
}

TEST_F(PlayerWaitWindowTest, TheOuterWindowTakesTheTextsOfAWindowOpenedWhileItShows) {
    SetDword(u"Settings", u"ScreenOffType", 3);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string folder = FolderWithTrack("during lock");
    int result = -1;
    CString shown;
    WhenLockRuns([&](HWND) {
        // On the UI thread, while the lock window shows.
        CDlgWait inner(frame, nullptr);
        inner.SetJobPath(Wide(folder));
        inner.AddJob(WaitJobReadList);
        EXPECT_EQ(inner.DoModal(), 1);
        result = inner.GetJobResult();
        shown = WaitWindow()->GetLabel().GetText();
        frame->SetDisplayPower(0);
        Probe(frame).DisplayState() = 0;
    });
    frame->SetDisplayPower(1);
    ASSERT_TRUE(PumpUntil([&] { return result != -1 && !WaitWindow(); }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, u"Reading contents of during lock");
}

TEST_F(PlayerWaitWindowTest, CommandsPostedDuringASortRunAfterTheWindowCloses) {
    CMainFrame* frame = StartWith({Mp3("b.mp3", 0.5), Mp3("a.mp3", 0.5)});
    ASSERT_NE(frame, nullptr);
    FrameTrace trace(frame->m_hWnd);
    static bool posted, checkedWhileShowing, ranWhileShowing;
    posted = checkedWhileShowing = ranWhileShowing = false;
    static FrameTrace* current;
    current = &trace;
    static std::u16string added;
    added = vell::FromUtf8(Mp3("c.mp3", 0.5));
    // Posts Play and hands over a path while the sort job runs; a second
    // look, queued behind them, sees whether either ran while the window
    // still shows.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        CDlgWait* window = WaitWindow();
        if (!window || window->GetRunningJob() != WaitJobSort) return;
        KillTimer(nullptr, id);
        posted = true;
        PostMessage(theApp.m_pFrame->m_hWnd, WM_COMMAND, ID_PLAY_PAUSE, 0);
        COPYDATASTRUCT data{0, DWORD((added.size() + 1) * 2), (PVOID)added.c_str()};
        SendMessage(theApp.m_pFrame->m_hWnd, WM_COPYDATA, 0, (LPARAM)&data);
        PostMessage(window->m_hWnd, WM_NULL, 0, 0);
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id2, DWORD) {
            KillTimer(nullptr, id2);
            if (!WaitWindow()) return;
            checkedWhileShowing = true;
            for (UINT c : current->commands)
                if (c == ID_PLAY_PAUSE) ranWhileShowing = true;
            if (ListData(theApp.m_pFrame).m_entryPaths.GetSize() != 2) ranWhileShowing = true;
        });
    });
    Command(16068);  // sort by file with path
    EXPECT_TRUE(posted);
    EXPECT_TRUE(checkedWhileShowing);
    EXPECT_FALSE(ranWhileShowing);
    // Both run once the window has closed.
    ASSERT_TRUE(PumpUntil([&] { return ListData(frame).m_entryPaths.GetSize() == 3; }));
    EXPECT_NE(std::find(trace.commands.begin(), trace.commands.end(), UINT(ID_PLAY_PAUSE)), trace.commands.end());
    EXPECT_EQ(ListData(frame).m_entryPaths[2], CString(added.c_str()));
}

TEST_F(PlayerWaitWindowTest, ASettingsChangeDuringASortWaitsForTheWindow) {
    CMainFrame* frame = StartWith({Mp3("b.mp3", 0.5), Mp3("a.mp3", 0.5)});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(theApp.m_autoPlay, 1);
    static bool posted, checkedWhileShowing, takenWhileShowing;
    posted = checkedWhileShowing = takenWhileShowing = false;
    // The settings editor saves while the sort job runs on the worker; a
    // look queued behind its message sees whether the player took the new
    // values while the window still shows.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        CDlgWait* window = WaitWindow();
        if (!window || window->GetRunningJob() != WaitJobSort) return;
        KillTimer(nullptr, id);
        posted = true;
        SetDword(u"Settings", u"AutoPlay", 0);
        PostMessage(theApp.m_pFrame->m_hWnd, WM_PLAYER_SETTINGSCHANGED, 0, 0);
        PostMessage(window->m_hWnd, WM_NULL, 0, 0);
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id2, DWORD) {
            KillTimer(nullptr, id2);
            if (!WaitWindow()) return;
            checkedWhileShowing = true;
            takenWhileShowing = theApp.m_autoPlay == 0;
        });
    });
    Command(16068);  // sort by file with path
    EXPECT_TRUE(posted);
    EXPECT_TRUE(checkedWhileShowing);
    EXPECT_FALSE(takenWhileShowing);
    // The change is taken once the window has closed.
    EXPECT_TRUE(PumpUntil([] { return theApp.m_autoPlay == 0; }));
}

namespace {

// Ends a lock that outlasts the cap, so that a tap or key that went astray
// fails the test instead of leaving it in the lock window's loop for good.
class LockCap {
public:
    LockCap() {
        capped() = false;
        m_timer = SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            if (!WaitWindow() || !theApp.m_pFrame) return;
            capped() = true;
            Probe(theApp.m_pFrame).DisplayState() = 0;
        });
    }
    ~LockCap() { KillTimer(nullptr, m_timer); }
    LockCap(const LockCap&) = delete;
    LockCap& operator=(const LockCap&) = delete;
    static bool& capped() {
        static bool flag = false;
        return flag;
    }

private:
    UINT_PTR m_timer;
};

}  // namespace

TEST_F(PlayerWaitWindowTest, TapsOnTheLockWindow) {
    struct Case {
        const char* name;
        DWORD lockTap;
        bool toggleKey;
        bool ends;
    } cases[] = {
        {"LockTap 0 with a toggle key: ignored", 0, true, false},
        {"LockTap 1: ends the lock", 1, true, true},
        {"no toggle key: ends the lock", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRegistry();
        SetDword(u"Settings", u"ScreenOffType", 3);
        SetDword(u"Buttons", u"UseAppButtons", 1);
        SetDword(u"Buttons", u"Button1", c.toggleKey ? 9 : 2);
        SetDword(u"Buttons", u"LockTap", c.lockTap);
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        int stateAfterTap = -1;
        bool tapped = false;
        WhenDialogShows([&](HWND dialog) {
            tapped = true;
            RECT box = WaitWindow()->GetBoxRect(), window;
            GetWindowRect(dialog, &window);
            vt::Tap(window.left + (box.left + box.right) / 2, window.top + (box.top + box.bottom) / 2);
            // A tap that ends the lock is all: the window lingers until the
            // worker's next look, and a key pressed meanwhile is a new press
            // (the toggle key would lock again).
            if (c.ends) return;
            // The pen input comes before the next look, a timer.
            WhenDialogShows([&](HWND) {
                stateAfterTap = Probe(frame).DisplayState();
                vt::KeyPress(VK_APP1);  // the toggle key ends the lock
            });
        });
        LockCap cap;
        frame->SetDisplayPower(1);
        const bool ended = PumpUntil([&] { return tapped && (stateAfterTap != -1 || c.ends) && !WaitWindow(); });
        PendingDialogAct() = nullptr;  // the locals it holds end with this row
        ASSERT_TRUE(ended);
        EXPECT_FALSE(LockCap::capped()) << "the lock did not end";
        if (!c.ends) {
            EXPECT_GE(stateAfterTap, 3);
        }
        EXPECT_EQ(Probe(frame).DisplayState(), 0);
        EXPECT_TRUE(FrameTrace::DisplayOn());
        Stop();
    }
}

// ---- the look -------------------------------------------------------------------------------------

class PlayerWaitScreenTest : public PlayerTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(vell::AddFontFile(kDejaVu)); }
    void SetUp() override {
        PlayerTest::SetUp();
        LinkToolBarPictures(m_programDir);
        symlink((std::string(VELL_BIN_DIR) + "/wait.png").c_str(), (m_programDir + "/wait.png").c_str());
        SetDword(u"Settings", u"ScreenOffType", 3);
    }
    // The lock window on the screen, saved and compared; then the lock ends.
    void ExpectLockWindowLike(const std::string& referenceName) {
        CMainFrame* frame = Frame();
        // The frame under the box with its track labels filled ("Next: ...").
        ASSERT_TRUE(PumpUntil([&] { return !frame->Label(kNextTrackLabel).GetText().IsEmpty(); }));
        ASSERT_TRUE(TrackInfoSettled());
        Pump();
        bool compared = false;
        WhenLockRuns([&](HWND dialog) {
            frame->SetDisplayPower(0);  // the lock went dark; the lock state stays
            UpdateWindow(dialog);
            UpdateWindow(WaitWindow()->GetLabel().m_hWnd);
            ExpectScreenLike(referenceName);
            compared = true;
            Probe(frame).DisplayState() = 0;
        });
        frame->SetDisplayPower(1);
        ASSERT_TRUE(PumpUntil([&] { return compared && !WaitWindow(); }));
    }
};

TEST_F(PlayerWaitScreenTest, TheOwnBoxWithItsPicture) {
    ASSERT_NE(Start(), nullptr);
    ExpectLockWindowLike("wait-own-480x640.png");
}

TEST_F(PlayerWaitScreenTest, TheSkinsWaitScreen) {
    WriteSkin(m_programDir, "Waiting",
              SkinText(1) + "[Wait]\nWaitPos=20,120,200,60\nWaitLabelRect=4,4,192,52\nWaitBack=004000\n"
                            "WaitText=FFFF00\nWaitBorder=FFFFFF\nWaitAlign=left\nWaitFont=2\n");
    SetString(u"Skin", u"Skin", u"Waiting");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_skin.FindWaitScreen(), nullptr);
    ExpectLockWindowLike("wait-skin-480x640.png");
}

}  // namespace
