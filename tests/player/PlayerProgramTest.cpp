// The program itself, as its build lays it out: a burst of second starts
// hands its files to the running player while that player changes track
// after track on the instant device, and each one gets through; SIGTERM,
// SIGINT and SIGHUP end it as Exit does, and answer no question it asks.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "PlayerProgramSupport.h"
#include "PlayerTestSupport.h"
#include "PlayerWinMain.h"
#include "ScriptedHttpServer.h"

using namespace playertest;

namespace {

class PlayerProgramTest : public PlayerProgramFixture {};

}  // namespace

// 100 second starts, 25 a second, each with a file of its own, while the
// player races through 3-second tracks (the instant device plays them at
// once, so every hand-over meets track ends): each start hands its file
// over and ends, and the one player plays every file (its log of played
// tracks names each), then closes when asked.
TEST_F(PlayerProgramTest, HundredSecondStartsLeaveOnePlayerWithEveryFile) {
    constexpr int kStarts = 100;
    LinkProgramFolder();
    const std::string log = vtest::MakeTempSubdir("handover") + "/played.log";
    SetDword(u"Settings", u"SuppressClose", 0);
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);  // one line per track started
    SetString(u"Log", u"Filename", Wide(log));
    SetString(u"Log", u"Contents", u"%file%");
    const std::string tone = Wav("handover.wav", 3, 8000);
    std::vector<std::string> files;
    for (int i = 0; i <= kStarts; ++i) {
        files.push_back(FixtureFolder() + "/handover" + std::to_string(i) + ".wav");
        std::filesystem::remove(files.back());
        std::filesystem::create_hard_link(tone, files.back());
    }
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    // The burst of sanitizer processes is a heavy load of its own, on a
    // machine that may be loaded already: each start gets a bound fit for
    // the worst of it (a real hang still ends by it).
    vtest::ScopedEnv bound("VELL_HANDOVER_TIMEOUT", "200");

    const int player = StartPlayer(files[0]);
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));

    // The starts come at a fixed rate, as a burst from a file manager would:
    // the pace is the load itself, nothing waits on it.
    std::vector<int> starts;
    auto due = std::chrono::steady_clock::now();
    for (int i = 1; i <= kStarts; ++i) {
        std::this_thread::sleep_until(due);
        due += std::chrono::milliseconds(1000 / 25);
        starts.push_back(StartPlayer(files[(size_t)i]));
    }
    int handedOver = 0;
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(220);
    for (int pid : starts) handedOver += EndOf(pid, cap) == PLAYER_EXIT_HANDED_OVER;
    EXPECT_EQ(handedOver, kStarts);

    auto missing = [&] {
        const std::string played = vtest::ReadWholeFile(log);
        int count = 0;
        for (const std::string& f : files) count += played.find(f + "\r\n") == std::string::npos;
        return count;
    };
    EXPECT_TRUE(vtest::WaitInFolder(log.substr(0, log.rfind('/')), [&] { return missing() == 0; }))
        << missing() << " files never played";

    HWND frame = FindWindow(u"VellPlayer", nullptr);
    EXPECT_NE(frame, nullptr);
    PostMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0)
        << "the player did not end when closed";
}

// A logout or a service manager sends SIGTERM, Ctrl-C in the terminal
// SIGINT, a closed terminal SIGHUP: the player ends as Exit does, saving its
// state, also while it plays through SDL's audio (SDL takes SIGTERM and
// SIGINT for itself when nothing else has).
TEST_F(PlayerProgramTest, EndsOnEachTerminationSignalAsExitDoes) {
    LinkProgramFolder();
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::string track = Wav("sigterm.wav", 30, 8000);
    struct Case {
        int signal;
        const char* audio;
    };
    for (const Case& c : {Case{SIGTERM, "null"}, Case{SIGTERM, "sdl"}, Case{SIGINT, "sdl"}, Case{SIGHUP, "null"}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + c.audio);
        ResetRegistry();
        vtest::ScopedEnv device("VELL_AUDIO", c.audio);
        std::optional<vtest::ScopedEnv> leaks;
        // SDL's audio keeps a few allocations of its own to the end: no leak check there.
        if (std::string(c.audio) == "sdl") {
            const char* options = getenv("ASAN_OPTIONS");
            leaks.emplace("ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0");
        }
        const int player = StartPlayer(track);
        ASSERT_GT(player, 0);
        // Past its first second: the position the state keeps. The position
        // is written at most once a second, so it may step over "0:01".
        ASSERT_TRUE(PumpUntil([] { return PositionSeconds(String(u"Remote", u"TrackPosition")) >= 1; }));
        ASSERT_TRUE(vtest::SignalChild(player, c.signal));
        EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
        EXPECT_EQ(Dword(u"Remote", u"StateRunning"), 0u);
        EXPECT_EQ(String(u"Restore", u"LastFile"), Wide(track));
        EXPECT_GE(Dword(u"Restore", u"LastPos"), 1000u);
    }
}

// A termination signal while a modal window is open: the first start's
// wizard (a start without arguments in a fresh home) and the exit question.
// The modal windows end as if cancelled and the player ends as Exit without
// question does, saving its state; a wizard cut short comes again at the
// next start.
TEST_F(PlayerProgramTest, EndsOnATerminationSignalInsideAModalWindow) {
    LinkProgramFolder();
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv device("VELL_AUDIO", "null");
    const std::string track = Wav("modal.wav", 30, 8000);
    struct Case {
        const char* name;
        bool freshHome;
        std::string argument;
        int signal;
    };
    for (const Case& c : {Case{"the wizard of the first start", true, "", SIGTERM},
                          Case{"the wizard of the first start", true, "", SIGHUP},
                          Case{"the exit question", false, track, SIGTERM},
                          Case{"the exit question", false, track, SIGINT}}) {
        SCOPED_TRACE(std::string(c.name) + ", " + strsignal(c.signal));
        ResetRegistry();
        if (c.freshHome) {
            RegDeleteKey(HKEY_CURRENT_USER, kPlayerKey);
        } else {
            SetDword(u"Settings", u"ExitQuestion", 1);
        }
        const int player = c.argument.empty() ? vtest::StartProgram({Program()}) : StartPlayer(c.argument);
        if (c.argument.empty()) m_players.push_back(player);
        ASSERT_GT(player, 0);
        if (!c.freshHome) {
            ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
            PostMessage(FindWindow(u"VellPlayer", nullptr), WM_COMMAND, ID_EXIT, 0);
        }
        // The frame is there (its deferred start-up has begun), and a window besides it.
        ASSERT_TRUE(PumpUntil([] { return HasValue(u"Remote", u"Wnd"); }, 60000));
        ASSERT_TRUE(PumpUntil([&] { return ShowsAModalWindow(player); }, 60000));
        ASSERT_TRUE(vtest::SignalChild(player, c.signal));
        EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
        EXPECT_EQ(Dword(u"Remote", u"StateRunning"), 0u);
        EXPECT_TRUE(HasValue(u"Restore", u"RepeatPM"));  // written by the end of the run
        if (c.freshHome) {
            EXPECT_NE(Dword(u"Settings", u"RunChgWiz", 1), 0u);
        } else {
            EXPECT_EQ(String(u"Restore", u"LastFile"), Wide(track));
        }
    }
}

// SIGTERM while the player asks whether to save the recent list before a
// handed-over file changes the list (a named list is open, the recent list
// on disk holds an earlier one): the question ends unanswered, which is no
// "No": the list stays as it was and the recent list on disk is not written.
TEST_F(PlayerProgramTest, ATerminationSignalAnswersNoQuestion) {
    LinkProgramFolder();
    SetDword(u"Settings", u"OverwriteMode", 0);
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv device("VELL_AUDIO", "null");
    const std::string named = vtest::MakeTempSubdir("named") + "/named.vpl";
    ASSERT_TRUE(vtest::WriteWholeFile(named, "\xEF\xBB\xBF#utf-8\n" + Wav("listed.wav", 30, 8000) + "\n"));
    const std::string handed = Wav("handed.wav", 30, 8000);
    const std::string recent = ProgramFile("playlist.vpl");
    const std::string earlier = "\xEF\xBB\xBF#utf-8\n/x/earlier.mp3\n";
    ASSERT_TRUE(vtest::WriteWholeFile(recent, earlier));

    const int player = StartPlayer(named);
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
    const int second = StartPlayer(handed);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(PumpUntil([] { return FindWindow(nullptr, u"Save unsaved modifications?") != nullptr; }, 60000));
    ASSERT_TRUE(vtest::SignalChild(player, SIGTERM));
    EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
    EXPECT_EQ(EndOf(second, std::chrono::steady_clock::now() + std::chrono::seconds(60)), PLAYER_EXIT_HANDED_OVER);
    EXPECT_EQ(vtest::ReadWholeFile(recent), earlier);
    EXPECT_EQ(Dword(u"Remote", u"StateRunning"), 0u);
}

// A shell's glob of a large collection: a start with ten thousand files
// lists them all, and a second start with as many more hands all of its own
// over, in as many messages as they take, and ends with 0. The list holds
// every file of both, in order.
TEST_F(PlayerProgramTest, TenThousandFilesOfEachStartAreListedInOrder) {
    constexpr int kFiles = 10000;
    LinkProgramFolder();
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    const std::string tone = Wav("many.wav", 0.1, 8000), folder = vtest::MakeTempSubdir("many");
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(folder + "/Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i) + ".wav");
        ASSERT_EQ(link(tone.c_str(), files.back().c_str()), 0);
    }
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    const int player = StartPlayer(files);
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }, 120000));
    const int second = StartPlayer(files);
    EXPECT_EQ(EndOf(second, std::chrono::steady_clock::now() + std::chrono::seconds(120)), PLAYER_EXIT_HANDED_OVER);
    ClosePlayer(player);
    std::vector<std::string> both = files;
    both.insert(both.end(), files.begin(), files.end());
    const std::vector<std::string> listed = RecentList();
    EXPECT_EQ(listed.size(), both.size());
    EXPECT_TRUE(listed == both) << "the list is not the files of both starts in order";
}

// Two spellings of one program folder ("prog/." beside "prog", a link to
// it) are one player: a start by either hands its file to the running
// player, which lists it, instead of becoming a second player beside it.
TEST_F(PlayerProgramTest, EverySpellingOfTheProgramFolderIsOnePlayer) {
    LinkProgramFolder();
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    const std::string link = vtest::MakeTempSubdir("spelling") + "/program";
    ASSERT_EQ(symlink(m_programDir.c_str(), link.c_str()), 0);
    const std::string first = Wav("first.wav", 0.2), dotted = Wav("dotted.wav", 0.2), linked = Wav("linked.wav", 0.2);
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    const int player = StartPlayer(first);
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
    for (const auto& [spelling, file] : {std::pair{m_programDir + "/.", dotted}, std::pair{link, linked}}) {
        SCOPED_TRACE(spelling);
        vtest::ScopedEnv folder("VELL_PROGRAM_DIR", spelling);
        const int start = StartPlayer(file);
        ASSERT_GT(start, 0);
        // It hands over and ends, or runs on as a player of its own.
        int status = -2;
        ASSERT_TRUE(PumpUntil([&] { return (status = vtest::WaitChildFor(start, 0)) != -2 || PlayerFrames() > 1; },
                              60000));
        EXPECT_EQ(status, PLAYER_EXIT_HANDED_OVER);
    }
    ClosePlayer(player);
    EXPECT_EQ(RecentList(), (std::vector<std::string>{first, dotted, linked}));
}

// Second starts with thousands of files each, all at once: each hands its
// files over in several messages, and the parts of one start never mix
// with another's: the list holds each start's files together and in order.
TEST_F(PlayerProgramTest, LongHandOversAtOnceKeepEachStartTogether) {
    constexpr int kStarts = 4, kFiles = 2000;
    LinkProgramFolder();
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    const std::string tone = Wav("together.wav", 0.1, 8000);
    std::vector<std::vector<std::string>> files(kStarts);
    for (int s = 0; s < kStarts; ++s) {
        const std::string folder = vtest::MakeTempSubdir("start");
        for (int i = 0; i < kFiles; ++i) {
            files[s].push_back(folder + "/a rather long file name, so that the text takes parts " + std::to_string(i) +
                               ".wav");
            ASSERT_EQ(link(tone.c_str(), files[s].back().c_str()), 0);
        }
    }
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv bound("VELL_HANDOVER_TIMEOUT", "120");
    const int player = StartPlayer(tone);
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
    std::vector<int> starts;
    for (const auto& own : files) starts.push_back(StartPlayer(own));
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    for (int pid : starts) EXPECT_EQ(EndOf(pid, cap), PLAYER_EXIT_HANDED_OVER);
    ClosePlayer(player);
    // The first start's file, then the starts' blocks in the order they came.
    const std::vector<std::string> listed = RecentList();
    ASSERT_EQ(listed.size(), size_t(1 + kStarts * kFiles));
    EXPECT_EQ(listed[0], tone);
    std::set<int> seen;
    for (size_t at = 1; at < listed.size(); at += kFiles) {
        const std::vector<std::string> block(listed.begin() + ptrdiff_t(at), listed.begin() + ptrdiff_t(at + kFiles));
        int start = 0;
        while (start < kStarts && files[size_t(start)][0] != block[0]) ++start;
        ASSERT_LT(start, kStarts) << "a block begins with " << block[0];
        EXPECT_TRUE(block == files[size_t(start)]) << "start " << start << " is not together and in order";
        seen.insert(start);
    }
    EXPECT_EQ(seen.size(), size_t(kStarts));
}

// A day of the program in one run, each step on the threads it wakes: second
// starts hand their files over as one-second tracks end under "Repeat all",
// the settings editor tells of saved settings while a track plays, the
// alarm comes at a track end, a station connects, sends its audio with a
// title and closes, and Exit ends the program. scripts/tsan.sh runs it for
// the races between the player's threads; here each step must get through.
TEST_F(PlayerProgramTest, HandOversSettingsAlarmAndAStationInOneSession) {
    LinkProgramFolder();
    const std::string log = vtest::MakeTempSubdir("session") + "/played.log";
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);  // one line per track started
    SetString(u"Log", u"Filename", Wide(log));
    SetString(u"Log", u"Contents", u"%file%");
    const std::string alarm = Wav("session-alarm.wav", 3, 8000);
    SetDword(u"Sleep", u"AlarmStartFile", 1);
    SetString(u"Sleep", u"AlarmStartFilename", Wide(alarm));
    std::vector<std::string> tracks;
    for (int i = 0; i < 8; ++i) tracks.push_back(Wav("session" + std::to_string(i) + ".wav", 1, 8000));
    auto started = [&](const std::string& file) {
        const std::string played = vtest::ReadWholeFile(log);
        int count = 0;
        for (size_t at = played.find(file + "\r\n"); at != std::string::npos; at = played.find(file + "\r\n", at + 1))
            ++count;
        return count;
    };
    auto lines = [&] {
        const std::string played = vtest::ReadWholeFile(log);
        return (int)std::count(played.begin(), played.end(), '\n');
    };
    auto waitFor = [&](const std::function<bool()>& done) {
        return vtest::WaitInFolder(log.substr(0, log.rfind('/')), done, 120000);
    };

    // The station: ICY headers, four seconds of MP3 with a title in every
    // metadata block, then it closes.
    const std::string audio = vtest::ReadWholeFile(Mp3("session-station.mp3", 4));
    std::atomic<bool> stationClosed{false};
    vtest::ScriptedHttpServer station;
    ASSERT_TRUE(station.Start(
        [&](vtest::ScriptedHttpServer::Connection& c) {
            constexpr size_t kMetaInt = 8192;
            c.Send("ICY 200 OK\r\nicy-name: Session\r\ncontent-type: audio/mpeg\r\nicy-metaint: 8192\r\n\r\n");
            for (size_t at = 0; at < audio.size(); at += kMetaInt) {
                std::string block = audio.substr(at, kMetaInt);
                if (block.size() < kMetaInt) break;
                std::string title = "StreamTitle='Block " + std::to_string(at / kMetaInt) + "';";
                title.resize((title.size() + 15) / 16 * 16, '\0');
                if (!c.Send(block + char(title.size() / 16) + title)) break;
            }
            stationClosed = true;
        },
        600000));

    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv device("VELL_AUDIO", "null");
    vtest::ScopedEnv bound("VELL_HANDOVER_TIMEOUT", "120");
    const int player = StartPlayer({tracks[0], tracks[1]});
    ASSERT_GT(player, 0);
    ASSERT_TRUE(waitFor([&] { return started(tracks[1]) > 0; })) << "the first tracks did not play";

    // Each second start comes as a track has just started, so that its
    // hand-over meets the next track end.
    for (size_t i = 2; i < tracks.size(); ++i) {
        SCOPED_TRACE("hand-over of " + tracks[i]);
        const int before = lines();
        ASSERT_TRUE(waitFor([&] { return lines() > before; }));
        EXPECT_EQ(EndOf(StartPlayer(tracks[i]), std::chrono::steady_clock::now() + std::chrono::seconds(120)),
                  PLAYER_EXIT_HANDED_OVER);
    }
    ASSERT_TRUE(waitFor([&] { return started(tracks.back()) > 0; }));

    // The settings editor saved: its message, three times while tracks end.
    HWND frame = FindWindow(u"VellPlayer", nullptr);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 3; ++i) {
        const int before = lines();
        SetDword(u"Settings", u"ShowTray", DWORD(i % 2));
        EXPECT_TRUE(PostMessage(frame, WM_PLAYER_SETTINGSCHANGED, 0, 0));
        ASSERT_TRUE(waitFor([&] { return lines() > before; }));
    }

    // The alarm, as the notifier starts it, as a track has just started.
    {
        const int before = lines();
        ASSERT_TRUE(waitFor([&] { return lines() > before; }));
        EXPECT_EQ(EndOf(StartPlayer("NotifyAlert"), std::chrono::steady_clock::now() + std::chrono::seconds(120)),
                  PLAYER_EXIT_HANDED_OVER);
        // The alarm's file is no track of the list: the log leaves it out, the Remote values show it.
        ASSERT_TRUE(PumpUntil([] { return Narrow(String(u"Remote", u"TrackFile")).find("session-alarm") == 0; },
                              120000))
            << "the alarm file did not play";
    }

    // The station, handed over as a file is: it plays, closes, and playing stops.
    const std::string url = "http://127.0.0.1:" + std::to_string(station.Port()) + "/session";
    EXPECT_EQ(EndOf(StartPlayer(url), std::chrono::steady_clock::now() + std::chrono::seconds(120)),
              PLAYER_EXIT_HANDED_OVER);
    ASSERT_TRUE(station.WaitConnections(1, 120000)) << "the station was never connected";
    ASSERT_TRUE(PumpUntil([&] { return stationClosed.load(); }, 120000));
    EXPECT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StatePlaying", 0) == 0; }, 120000))
        << "the station's end did not stop playing";

    // Exit, as the menu gives it.
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, ID_EXIT, 0));
    EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(120)), 0)
        << "the player did not end on Exit";
}
