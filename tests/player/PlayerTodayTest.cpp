// The Today item's protocol against a fake item in another process: the
// texts of a start, playback, the seconds, a stop and the end, by the item's
// version; and an item that stops pumping, which neither hangs playback nor
// stays forgotten once it announces itself again.
#include <fstream>

#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

const char16_t kTodayKey[] = u"Software\\Microsoft\\Today\\Items\\VellPlayer";
// The fake item stops pumping at the first text that begins so ("hang" mode).
const char kHangAt[] = "TrackInfo|";
const char kResumed[] = "--resumed";

struct TodayChild {
    std::string record;
    vtest::PipeSignal* release = nullptr;
    bool hang = false;
};
TodayChild g_today;

void Record(const std::string& line) {
    std::ofstream(g_today.record, std::ios::app) << line << "\n" << std::flush;
}

LRESULT CALLBACK TodayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        std::u16string text(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
        while (!text.empty() && text.back() == 0) text.pop_back();
        const std::string line = vell::ToUtf8(text);
        Record(line);
        if (g_today.hang && line.rfind(kHangAt, 0) == 0) {
            g_today.hang = false;
            g_today.release->Wait();  // the test lets it go on
            Record(kResumed);
        }
        if (line == "Exit") PostQuitMessage(0);
        return TRUE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// args: the record file, the version to write ("-" none), the ready signal,
// and in hang mode the signal that lets it go on.
VELL_TEST_CHILD(today_item) {
    g_today.record = args.at(0);
    vtest::PipeSignal ready(args.at(2));
    ready.KeepSignallingEnd();
    std::unique_ptr<vtest::PipeSignal> release;
    if (args.size() > 3) {
        release = std::make_unique<vtest::PipeSignal>(args.at(3));
        release->KeepWaitingEnd();
        g_today.release = release.get();
        g_today.hang = true;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = TodayProc;
    wc.lpszClassName = u"FakeTodayItem";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, u"FakeTodayItem", u"Today", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    if (!window) return 1;
    RegDeleteKey(HKEY_LOCAL_MACHINE, kTodayKey);
    vell::RegWriteDWord(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
    vell::RegWriteDWord(HKEY_LOCAL_MACHINE, kTodayKey, u"Wnd", DWORD(reinterpret_cast<uintptr_t>(window)));
    if (args.at(1) != "-") vell::RegWriteDWord(HKEY_LOCAL_MACHINE, kTodayKey, u"Ver", DWORD(std::stoul(args.at(1))));
    ready.Signal();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    return 0;
}

class PlayerTodayTest : public PlayerTest {
protected:
    void TearDown() override {
        PlayerTest::TearDown();
        if (m_child > 0) {
            EXPECT_NE(vtest::WaitChildFor(m_child, 60000), -2);
            m_child = -1;
        }
        RegDeleteKey(HKEY_LOCAL_MACHINE, kTodayKey);
    }
    // Starts the fake item and waits until its key is written.
    void StartItem(const std::string& version, vtest::PipeSignal* release = nullptr) {
        m_record = vtest::MakeTempSubdir("today") + "/record.txt";
        vtest::PipeSignal ready;
        std::vector<std::string> args{m_record, version, ready.Arg()};
        if (release) args.push_back(release->Arg());
        m_child = vtest::StartChild("today_item", args);
        ASSERT_GT(m_child, 0);
        ready.KeepWaitingEnd();
        if (release) release->KeepSignallingEnd();
        ASSERT_TRUE(ready.Wait());
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(m_record);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& line : Lines()) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // Runs the loop until the item has recorded enough lines of a kind.
    bool WaitFor(const std::string& prefix, size_t count = 1) {
        return PumpUntil([&] { return Count(prefix) >= count; });
    }

    std::string m_record;
    int m_child = -1;
};

TEST_F(PlayerTodayTest, StartPlaySecondsStopAndExitByVersion) {
    setenv("VELL_AUDIO", "null", 1);
    // Long enough for three seconds of position texts.
    const std::string tagged = FixtureFolder() + "/tagged.mp3";
    ASSERT_EQ(vtest::RunTool({"lame", "--quiet", "-b", "64", "--tt", "Today Title", "--ta", "Today Artist", "--tl",
                              "Today Album", "--tn", "5", Wav("today-src.wav", 8, 22050), tagged}),
              0);
    for (const char* version : {"320", "-"}) {
        SCOPED_TRACE(version);
        StartItem(version);
        CMainFrame* frame = StartWith({tagged});
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->TrackInfo().TodayVersion(), std::string(version) == "-" ? 300u : 320u);
        ASSERT_TRUE(WaitFor("InitFinished"));
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        ASSERT_TRUE(WaitFor("UpdState|1"));
        if (std::string(version) == "320") {
            ASSERT_TRUE(WaitFor("UpdPos|0:02|"));
        } else {
            ASSERT_TRUE(PumpUntil([&] { return EnginePosition() > 2500; }));
        }
        Command(ID_STOP);
        ASSERT_TRUE(WaitFor("UpdState|0"));
        Stop();
        ASSERT_TRUE(WaitFor("Exit"));
        EXPECT_NE(vtest::WaitChildFor(m_child, 60000), -2);
        m_child = -1;

        // The texts in the order they came.
        std::vector<std::string> lines = Lines();
        auto at = [&](const std::string& prefix, size_t from = 0) {
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) return i;
            return size_t(-1);
        };
        const size_t init = at("InitFinished"),
                     info = at("TrackInfo|tagged.mp3|Today Title|Today Album|Today Artist|"),
                     playing = at("UpdState|1|"), stopped = at("UpdState|0|", playing), exit = at("Exit");
        ASSERT_NE(info, size_t(-1));
        EXPECT_LT(init, playing);
        EXPECT_LT(playing, stopped);
        EXPECT_LT(stopped, exit);
        EXPECT_EQ(exit, lines.size() - 1);
        EXPECT_NE(lines[info].find("|Track #5"), std::string::npos) << lines[info];
        EXPECT_NE(at("NextTrack|"), size_t(-1));
        if (std::string(version) == "320") {
            // One position text per second, in order.
            const size_t one = at("UpdPos|0:01|"), two = at("UpdPos|0:02|");
            EXPECT_LT(playing, one);
            EXPECT_LT(one, two);
            EXPECT_EQ(Count("UpdPos|0:01|"), 1u);
        } else {
            EXPECT_EQ(Count("UpdPos"), 0u);
        }
    }
}

TEST_F(PlayerTodayTest, ItemThatStopsPumpingIsForgottenUntilItAnnouncesItself) {
    setenv("VELL_AUDIO", "null", 1);
    vtest::PipeSignal release;
    StartItem("320", &release);
    const std::string song = Mp3("today-hang.mp3", 20);
    CMainFrame* frame = StartWith({song});
    ASSERT_NE(frame, nullptr);
    // The item hangs at the first track text; playback and Stop go on (a hang guard, not a timing).
    ASSERT_TRUE(WaitFor(kHangAt));
    for (int round = 0; round < 2; ++round) {
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        Command(ID_STOP);
        ASSERT_TRUE(WaitPlaying(false));
    }
    EXPECT_EQ(frame->TrackInfo().TodayWindow(), nullptr);
    // It pumps again and announces itself: the frame answers with its state.
    ASSERT_TRUE(release.Signal());
    ASSERT_TRUE(WaitFor(kResumed));
    const size_t infos = Count(kHangAt), states = Count("UpdState|0|");
    Open("NotifyToday");
    ASSERT_TRUE(WaitFor(kHangAt, infos + 1));
    ASSERT_TRUE(WaitFor("UpdState|0|", states + 1));
    EXPECT_NE(frame->TrackInfo().TodayWindow(), nullptr);
    Stop();
    ASSERT_TRUE(WaitFor("Exit"));
}
