// The frame: commands from other programs (WM_COPYDATA), the settings
// editor's notice, the busy bracket and the timers, dialog and program
// commands, and the one shut-down.
#include <atomic>

#include "BookmarkList.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgBookmarks.h"
#include "dialogs/DlgErrorList.h"
#include "dialogs/DlgStreams.h"
#include "playback/ErrorList.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

class PlayerFrameTest : public PlayerTest {
protected:
    // The file on the command line does not start by itself (that would race
    // the test's own start), and plays on the real-time device.
    CMainFrame* StartQuiet(const std::string& file) {
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
        setenv("VELL_AUDIO", "null", 1);
        return Start(file);
    }
    // WM_COPYDATA as it arrives from another program, cbData as given.
    void CopyData(const std::u16string& text, DWORD cbData) {
        COPYDATASTRUCT data{0, cbData, (PVOID)text.data()};
        Frame()->SendMessage(WM_COPYDATA, 0, (LPARAM)&data);
        RunHandedOverTexts();
    }
    void CopyText(const std::u16string& text) { CopyData(text, DWORD((text.size() + 1) * 2)); }
};

TEST_F(PlayerFrameTest, CopyDataIsReadWithinItsSize) {
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // No NUL within cbData: the text ends with the data (the rest of the buffer is not read).
    std::u16string buffer = u"http://one.example:8000/abcdefgh";
    CopyData(buffer, DWORD(std::u16string(u"http://one.example:8000/").size() * 2));
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    EXPECT_EQ(ListData(frame).m_entryPaths[0], CString(u"http://one.example:8000/"));
    // A quoted path opens without its quotes (a station replaces the list).
    CopyText(u"\"http://two.example:8000/\"");
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    EXPECT_EQ(ListData(frame).m_entryPaths[0], CString(u"http://two.example:8000/"));
    // A file is appended; with AppendAssociatedFiles 0 it replaces the list.
    CopyText(vell::FromUtf8(Wav("copied.wav", 0.1)));
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 2);
    theApp.m_appendAssociatedFiles = 0;
    CopyText(vell::FromUtf8(Wav("copied.wav", 0.1)));
    EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
}

TEST_F(PlayerFrameTest, NotifyCommands) {
    CMainFrame* frame = StartQuiet(Wav("long.wav", 30));
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    ASSERT_TRUE(PumpUntil([&] { return frame->Playback().TrackLength() > 0; }));

    // A bare NotifySetPos has no number: nothing moves.
    frame->PositionSlider().SetPos(100);
    CopyText(u"NotifySetPos");
    EXPECT_EQ(frame->PositionSlider().GetPos(), 100);
    // With a number the slider goes there and the track seeks.
    CopyText(u"NotifySetPos 500");
    EXPECT_EQ(frame->PositionSlider().GetPos(), 500);
    int position = EnginePosition();
    EXPECT_GE(position, 15000);
    EXPECT_LT(position, 20000);
    CopyText(u"NotifySetPreamp 31");
    EXPECT_EQ(frame->PreampSlider().GetPos(), 31);

    // NotifyPlay while playing does nothing; NotifyStop stops.
    CopyText(u"NotifyPlay");
    Pump();
    EXPECT_EQ(frame->Playback().IsPlaying(), 1);
    CopyText(u"NotifyStop");
    EXPECT_TRUE(WaitPlaying(false));
    EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 0u);
    EXPECT_FALSE(frame->Playback().HasEngine());
}

TEST_F(PlayerFrameTest, NotifyWakeUpPostsTheWakeUpCommandOnly) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COPYDATA, 0, 0);  // no record: nothing
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    CopyText(u"NotifyWakeUp");
    std::vector<UINT> posted;
    while (PeekMessage(&m, frame->m_hWnd, 0, 0, PM_REMOVE))
        if (m.message == WM_COMMAND) posted.push_back(LOWORD(m.wParam));
    EXPECT_EQ(posted, std::vector<UINT>{ID_WAKE_UP});
}

// The longest text the layer carries between programs (64 KB with its NUL)
// arrives whole; one character more is refused by the layer.
VELL_TEST_CHILD(send_long_text) {
    HWND frame = FindWindow(u"VellPlayer", nullptr);
    if (!frame) return 10;
    size_t length = std::stoul(args.at(0));
    // A station (a port follows the host): it becomes an entry as it stands.
    std::u16string text = u"http://h:1/" + std::u16string(length - 11, u'x');
    COPYDATASTRUCT data{0, DWORD((text.size() + 1) * 2), (PVOID)text.c_str()};
    SendMessage(frame, WM_COPYDATA, 0, (LPARAM)&data);
    return 0;
}

TEST_F(PlayerFrameTest, LongestPathFromAnotherProgram) {
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    for (const char* length : {"32767", "32768"}) {
        int pid = vtest::StartChild("send_long_text", {length});
        ASSERT_GT(pid, 0);
        std::atomic<int> status = -100;
        std::thread waiter([&] { status = vtest::WaitChild(pid); });
        // A bound for a hang only: a loaded machine starts a sanitizer build's process slowly.
        ASSERT_TRUE(PumpUntil([&] { return status != -100; }, 120000));
        waiter.join();
        EXPECT_EQ(status, 0);
    }
    Pump();
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    EXPECT_EQ(ListData(frame).m_entryPaths[0].GetLength(), 32767);
}

// The settings editor's part: it changes a value and tells the window of
// class VellPlayer of the player's program.
VELL_TEST_CHILD(settings_editor) {
    if (args.at(0) == "change")
        vell::RegWriteDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Settings", u"BufferSize", 600);
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            WCHAR cls[32] = {}, path[MAX_PATH] = {};
            DWORD pid = 0;
            GetClassName(w, cls, 32);
            GetWindowThreadProcessId(w, &pid);
            GetModuleFileName((HMODULE)(uintptr_t)pid, path, MAX_PATH);
            if (CString(cls) == u"VellPlayer" && CString(path).Right(12) == u"/test_player") {
                reinterpret_cast<Search*>(lp)->found = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    if (!search.found) return 10;
    return PostMessage(search.found, WM_USER + 42, 0, 0) ? 0 : 11;
}

TEST_F(PlayerFrameTest, ChangedEngineSettingsRestartTheTrackWhereItWas) {
    // Each start of a track writes one log line.
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);
    SetString(u"Log", u"Contents", u"%file%");
    std::string log = vtest::TempDir() + "/restart.log";
    unlink(log.c_str());
    SetString(u"Log", u"Filename", Wide(log));
    CMainFrame* frame = StartQuiet(Wav("long.wav", 30));
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    auto lines = [&] {
        std::string text = vtest::ReadWholeFile(log);
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_EQ(lines(), 1);
    {
        frame->Playback().Seek(12000);
    }
    // Paused, the track cannot run out while the editors take their time.
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(frame->Playback().IsPaused());

    auto runEditor = [&](const char* what) {
        int pid = vtest::StartChild("settings_editor", {what});
        std::atomic<int> status = -100;
        std::thread waiter([&] { status = vtest::WaitChild(pid); });
        EXPECT_TRUE(PumpUntil([&] { return status != -100; }));
        waiter.join();
        EXPECT_EQ(status, 0);
        Pump();
    };
    runEditor("same");  // nothing changed: the track goes on
    EXPECT_EQ(lines(), 1);
    runEditor("change");
    ASSERT_TRUE(PumpUntil([&] { return lines() == 2; }));
    EXPECT_EQ(theApp.m_bufferSize, 600);
    EXPECT_EQ(frame->Playback().IsPlaying(), 1);
    EXPECT_FALSE(frame->Playback().IsPaused());
    // Where it was, not from the start.
    EXPECT_GE(EnginePosition(), 12000);
}

TEST_F(PlayerFrameTest, OnlyTheStatusTimerActsWhileBusy) {
    vell::test::UseFakeClock();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Probe(frame).RepeatCommand() = ID_FAST_FORWARD;
    Probe(frame).LongPressDone() = 0;
    frame->SetTimer(TimerLongPress, 1000, nullptr);
    frame->Label(LabelClock).SetText(u"", FALSE);
    frame->EnterBusy();
    vell::test::AdvanceClock(2500);
    Pump();
    EXPECT_EQ(Probe(frame).LongPressDone(), 0);  // timer 12 waited
    EXPECT_FALSE(frame->Label(LabelClock).GetText().IsEmpty());  // timer 2 showed the time
    frame->LeaveBusy(TRUE);
    vell::test::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(Probe(frame).LongPressDone(), 1);
    frame->KillTimer(TimerAutoRepeat);
}

TEST_F(PlayerFrameTest, ClosingSavesOnce) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Other programs find the window by its handle, whole in a REG_DWORD.
    EXPECT_EQ(HWND(uintptr_t(Dword(u"Remote", u"Wnd"))), frame->m_hWnd);
    frame->Volume().SetRelativeVolume(111);
    AddError(u"one");
    AddError(u"two");
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(Dword(u"Restore", u"RelVolume"), 111u);
    EXPECT_EQ(Dword(u"Remote", u"StateRunning"), 0u);
    EXPECT_EQ(vtest::ReadWholeFile(ProgramFile("errors.txt")), "\xEF\xBB\xBFone\ntwo\n");
    // The window is gone (WM_DESTROY ran the shut-down again): nothing more was written.
    SetDword(u"Restore", u"RelVolume", 5);
    Pump();
    EXPECT_EQ(theApp.m_pFrame, nullptr);
    EXPECT_EQ(Dword(u"Restore", u"RelVolume"), 5u);
}

// A close that comes while a wait window runs the frame's job (a sort here, as another program's
// WM_CLOSE can) waits for the job: the frame is not freed under the code that runs the window.
TEST_F(PlayerFrameTest, CloseDuringAWaitWindowWaitsForItsJob) {
    CMainFrame* frame = StartWith({Wav("close-c.wav", 0.2), Wav("close-a.wav", 0.2), Wav("close-b.wav", 0.2)});
    ASSERT_NE(frame, nullptr);
    frame->PostMessage(WM_COMMAND, ID_SORT_FIRST);
    frame->PostMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(theApp.m_pFrame, nullptr);
}

TEST_F(PlayerFrameTest, SuppressCloseMinimisesAndExitEnds) {
    SetDword(u"Settings", u"SuppressClose", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(theApp.m_pFrame, frame);
    EXPECT_TRUE(IsIconic(frame->m_hWnd));
    Command(ID_EXIT);  // ExitQuestion 0: no question
    Pump();
    EXPECT_EQ(theApp.m_pFrame, nullptr);
}

TEST_F(PlayerFrameTest, ErrorListKeepsTheLast200) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    for (int i = 1; i <= 201; ++i) AddError(CString(std::to_string(i).c_str()));
    ASSERT_EQ(theApp.m_errors.GetSize(), 200);
    EXPECT_EQ(theApp.m_errors[0], CString(u"2"));
    EXPECT_EQ(theApp.m_errors[199], CString(u"201"));
    DialogAnswers::Queue<CDlgErrorList>(IDOK);
    Command(ID_ERROR_LIST);
    EXPECT_EQ(DialogAnswers::Runs<CDlgErrorList>(), 1);
}

TEST_F(PlayerFrameTest, DialogAndProgramCommands) {
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("streams.data"), "One\thttp://one/\n"));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The frame's about command comes before the application's.
    DialogAnswers::Queue<CDlgAbout>(IDOK);
    Command(ID_ABOUT);
    EXPECT_EQ(DialogAnswers::Runs<CDlgAbout>(), 1);
    int streams = 0;
    DialogAnswers::Queue<CDlgStreams>(IDCANCEL, [&](CDlgStreams& d) { streams = d.m_names->GetSize(); });
    Command(ID_STREAMS);
    EXPECT_EQ(streams, 1);
    // Busy only while the dialog runs.
    EXPECT_EQ(Probe(frame).BusyLevel(), 0);
    // The settings editor is not there: nothing happens.
    Command(ID_SETTINGS_EDITOR);
    EXPECT_NE(theApp.m_pFrame, nullptr);
}

TEST_F(PlayerFrameTest, BookmarkOpensOnlyWithResult10) {
    SetDword(u"Settings", u"AutoPlay", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    std::string file = Wav("marked.wav", 3);
    DialogAnswers::Queue<CDlgBookmarks>(IDOK, [&](CDlgBookmarks& d) { d.m_file = Wide(file); });
    Command(ID_BOOKMARKS);
    EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 0);
    DialogAnswers::Queue<CDlgBookmarks>(10, [&](CDlgBookmarks& d) {
        d.m_file = Wide(file);
        d.m_position = 1500;
    });
    Command(ID_BOOKMARKS);
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    EXPECT_EQ(ListData(frame).m_startPosition, 1500);
    EXPECT_EQ(frame->m_list.GetCurSel(), 0);
}

TEST_F(PlayerFrameTest, PenHoldsOffTheScreenTimerAndQuietMessagesAreNotActivity) {
    SetDword(u"Settings", u"ScreenOffTimeout", 6);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Probe(frame).ScreenTimer(), int(TimerScreenOff));
    MSG down{frame->m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {}}, up{frame->m_hWnd, WM_LBUTTONUP, 0, 0, 0, {}};
    theApp.PreTranslateMessage(&down);
    EXPECT_EQ(Probe(frame).ScreenTimer(), -1);
    theApp.PreTranslateMessage(&up);
    EXPECT_EQ(Probe(frame).ScreenTimer(), int(TimerScreenOff));
    // While busy the pen changes nothing.
    frame->EnterBusy();
    EXPECT_EQ(Probe(frame).ScreenTimer(), -1);
    theApp.PreTranslateMessage(&up);
    EXPECT_EQ(Probe(frame).ScreenTimer(), -1);
    frame->LeaveBusy(TRUE);
    MSG quiet{frame->m_hWnd, WM_PLAYER_QUIET, 0, 0, 0, {}}, other{frame->m_hWnd, WM_USER + 5, 0, 0, 0, {}};
    EXPECT_FALSE(theApp.IsIdleMessage(&quiet));
    EXPECT_TRUE(theApp.IsIdleMessage(&other));
}

}  // namespace
