// The player's start: one instance (a second start hands its command line
// over, two processes), what the command line names, what a path is, the
// notifier copy and the player's notifications.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "DrivenDialog.h"
#include "HandOverParts.h"
#include "OwnNotifications.h"
#include "PlayerCommandLine.h"
#include "PlayerScreenSupport.h"
#include "PlayerTestSupport.h"
#include "PlayerWinMain.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/VellHome.h"
#include "user/WinNotify.h"

using namespace playertest;

namespace {

// ---- the running player of the two-process tests ----------------------------------------
// The first player records what reaches its frame in <VELL_HOME>/first.log,
// one line each: "WATCHING" once it watches, then "ACTIVATE n", "COPYDATA
// text", "COMMAND id", "SIZE type" (SIZE_MINIMIZED 1, SIZE_RESTORED 0), and
// at WM_CLOSE "ENTRY path" for each row of its list. The text "NotifyHang"
// hangs its window thread for good (a Notify
// text, which no start takes for a path).

std::string FirstLog() { return vtest::TempDir() + "/first.log"; }

WNDPROC g_frameProc = nullptr;

void Record(const std::string& line) {
    std::ofstream(FirstLog(), std::ios::app) << line << "\n";
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE) Record("ACTIVATE " + std::to_string(LOWORD(wParam)));
    if (msg == WM_SIZE) Record("SIZE " + std::to_string(wParam));
    if (msg == WM_COMMAND && LOWORD(wParam) >= ID_AUTO_START) Record("COMMAND " + std::to_string(LOWORD(wParam)));
    if (msg == WM_COPYDATA && lParam) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        std::string text = vell::ToUtf8(std::u16string_view(static_cast<const char16_t*>(data->lpData),
                                                             data->cbData / 2 - 1));
        Record("COPYDATA " + text);
        if (text == "NotifyHang") WaitForSingleObject(CreateEvent(nullptr, TRUE, FALSE, nullptr), INFINITE);
    }
    if (msg == WM_CLOSE && theApp.m_pFrame)
        for (int row = 0; row < theApp.m_pFrame->m_list.GetCount(); ++row)
            Record("ENTRY " + Narrow(theApp.m_pFrame->Playlist().EntryPathOfRow(row)));
    return CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

void CALLBACK WatchFrame(HWND, UINT, UINT_PTR id, DWORD) {
    if (!theApp.m_pFrame || g_frameProc) return;
    KillTimer(nullptr, id);
    g_frameProc = (WNDPROC)SetWindowLongPtr(theApp.m_pFrame->m_hWnd, GWL_WNDPROC, (LONG_PTR)RecordingProc);
    Record("WATCHING");
}

int RunPlayer(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("VellPlayer")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    return vell::AfxRunWinMain(int(argv.size()), argv.data(), PlayerWinMain);
}

// The player as the program runs it, watched by the recorder.
VELL_TEST_CHILD(first_player) {
    SetTimer(nullptr, 0, 1, WatchFrame);
    return RunPlayer(args);
}

// A second start (or a start with a Notify text and no player).
VELL_TEST_CHILD(second_start) { return RunPlayer(args); }

// Starts the player program (with a file, when one is given: args[1]), has
// it write its recent list (a sort does), closes it and writes the entries
// of that list to args[0]. 0, or the step that failed.
VELL_TEST_CHILD(start_and_list) {
    const std::string program = std::string(VELL_BIN_DIR) + "/VellPlayer";
    setenv("VELL_AUDIO", "null", 1);
    if (Dword(u"Settings", u"FirstStart", 0) == 0) {
        ResetRegistry();
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    }
    SetDword(u"Remote", u"StateRunning", 0);
    std::vector<const char*> argv = {program.c_str()};
    if (!args.at(1).empty()) argv.push_back(args[1].c_str());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return 10;
    HWND frame = nullptr;
    if (!PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }) ||
        !(frame = FindWindow(u"VellPlayer", nullptr)))
        return 11;
    const std::string playlist = vell::UserCopyPath(vell::ProgramDirUtf8() + "/playlist.vpl");
    unlink(playlist.c_str());  // read at the start already
    PostMessage(frame, WM_COMMAND, ID_SORT_FIRST, 0);
    if (!vtest::WaitInFolder(playlist.substr(0, playlist.rfind('/')),
                             [&] { return access(playlist.c_str(), F_OK) == 0; }))
        return 12;
    std::string text = vtest::ReadWholeFile(playlist), entries;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') entries += line + "\n";
    }
    PostMessage(frame, WM_CLOSE, 0, 0);
    if (vtest::WaitChildFor(pid, 120000) != 0) return 13;
    return vtest::WriteWholeFile(args.at(0), entries) ? 0 : 14;
}

// A start that can make no window: every window slot is held.
VELL_TEST_CHILD(start_without_slots) {
    for (int slot = 1; slot <= 255; ++slot) {
        const std::string path = vell::RuntimeDir() + "/slot-" + std::to_string(slot);
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return 10;  // kept open: held until the end
    }
    return RunPlayer({});
}

// A second start's hand-over under a short bound (args: text, milliseconds).
VELL_TEST_CHILD(bounded_hand_over) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, PlayerInstanceName());  // the instance mutex, as the player makes it
    return HandOverToRunningPlayer(mutex, Wide(args.at(0)), DWORD(std::stoul(args.at(1))));
}

class PlayerStartupTest : public PlayerTest {
protected:
    void TearDown() override {
        if (m_first > 0) {
            // WM_CLOSE from another process ends the first player.
            HWND frame = FindWindow(u"VellPlayer", nullptr);
            if (frame) PostMessage(frame, WM_CLOSE, 0, 0);
            EXPECT_EQ(vtest::WaitChild(m_first), 0);
        }
        PlayerTest::TearDown();
    }
    // Starts the first player and waits until its start-up is done.
    void StartFirst(const std::vector<std::string>& args = {}) {
        unlink(FirstLog().c_str());
        setenv("VELL_AUDIO", "null", 1);
        m_first = vtest::StartChild("first_player", args);
        ASSERT_GT(m_first, 0);
        ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
        ASSERT_TRUE(PumpUntil([] { return vtest::ReadWholeFile(FirstLog()).find("WATCHING") != std::string::npos; }));
    }
    std::string Log() const { return vtest::ReadWholeFile(FirstLog()); }
    bool WaitLog(const std::string& line) {
        return PumpUntil([&] { return Log().find(line + "\n") != std::string::npos; });
    }
    // Hands "NotifyHang" over under a short bound until the player took it
    // and hung. Each try gives up with "not taken": the player hung as it
    // took the text, or, on a loaded machine, did not get to it within the
    // bound (its side then drops the text, and it goes again).
    bool UntilHung(const std::function<int()>& handOver) {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        do {
            EXPECT_EQ(handOver(), PLAYER_EXIT_NOT_TAKEN);
            if (Log().find("COPYDATA NotifyHang\n") != std::string::npos) return true;
        } while (std::chrono::steady_clock::now() < cap);
        return false;
    }

    int m_first = -1;
};

TEST_F(PlayerStartupTest, SecondStartWithNothingActivatesTheFirst) {
    StartFirst();
    EXPECT_EQ(vtest::RunChild("second_start"), PLAYER_EXIT_HANDED_OVER);
    ASSERT_TRUE(WaitLog("ACTIVATE 1"));
    EXPECT_EQ(Log().find("COPYDATA"), std::string::npos);
}

// A player the user minimised comes back at a second start.
TEST_F(PlayerStartupTest, SecondStartShowsAMinimisedPlayer) {
    StartFirst();
    HWND frame = FindWindow(u"VellPlayer", nullptr);
    ASSERT_TRUE(frame);
    PostMessage(frame, WM_COMMAND, ID_MINIMIZE, 0);
    ASSERT_TRUE(WaitLog("SIZE 1"));
    EXPECT_EQ(vtest::RunChild("second_start"), PLAYER_EXIT_HANDED_OVER);
    EXPECT_TRUE(PumpUntil([&] {
        const std::string log = Log();
        return log.find("SIZE 0\n", log.rfind("SIZE 1\n")) != std::string::npos;
    }));
}

TEST_F(PlayerStartupTest, NotifyWakeUpIsHandedOverWithoutActivating) {
    StartFirst();
    EXPECT_EQ(vtest::RunChild("second_start", {"NotifyWakeUp"}), PLAYER_EXIT_HANDED_OVER);
    ASSERT_TRUE(WaitLog("COMMAND 16040"));
    std::string log = Log();
    EXPECT_NE(log.find("COPYDATA NotifyWakeUp\n"), std::string::npos);
    EXPECT_EQ(log.find("ACTIVATE"), std::string::npos);
}

TEST_F(PlayerStartupTest, QuotedPathOpensUnquoted) {
    SetDword(u"Settings", u"PlayAssociatedFiles", 1);
    StartFirst();
    std::string path = FixtureFolder() + "/with blank.mp3";
    ASSERT_EQ(rename(Mp3("long.mp3", 20).c_str(), path.c_str()), 0);
    // The argument holds a blank, so the command line quotes it.
    EXPECT_EQ(vtest::RunChild("second_start", {path}), PLAYER_EXIT_HANDED_OVER);
    ASSERT_TRUE(WaitLog("COPYDATA " + path));
    EXPECT_NE(Log().find("ACTIVATE 1"), std::string::npos);
    EXPECT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StatePlaying", 0) == 1; }));
    rename(path.c_str(), (FixtureFolder() + "/long.mp3").c_str());
}

TEST_F(PlayerStartupTest, NotifyStopStopsTheRunningPlayer) {
    StartFirst({Mp3("long.mp3", 20)});
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StatePlaying", 0) == 1; }));
    EXPECT_EQ(vtest::RunChild("second_start", {"NotifyStop"}), PLAYER_EXIT_HANDED_OVER);
    EXPECT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StatePlaying", 0) == 0; }));
}

// A player that hangs costs a second start its bound, and no more.
TEST_F(PlayerStartupTest, HandOverToAHungPlayerGivesUpInTime) {
    StartFirst();
    // The first text hangs the player's window thread as it takes it; the
    // next start finds it hung already.
    ASSERT_TRUE(UntilHung([] { return vtest::RunChild("bounded_hand_over", {"NotifyHang", "500"}); }));
    EXPECT_EQ(vtest::RunChild("bounded_hand_over", {"NotifyStop", "500"}), PLAYER_EXIT_NOT_TAKEN);
    kill(m_first, SIGKILL);
    vtest::WaitChild(m_first);
    m_first = -1;
}

// The notifier hands over under the same bound: a hung player costs it that
// long, and it says so and ends with the second start's status.
TEST_F(PlayerStartupTest, NotifierGivesUpOnAHungPlayerInTime) {
    StartFirst();
    vtest::ScopedEnv bound("VELL_HANDOVER_TIMEOUT", "1");
    const std::string notifier = std::string(VELL_BIN_DIR) + "/VPNotify";
    // "timeout" caps a notifier that would hang with the player (status 124).
    std::string said;
    ASSERT_TRUE(UntilHung([&] {
        said.clear();
        const int status = vtest::RunTool({"timeout", "60", notifier, "NotifyHang"}, &said);
        EXPECT_NE(said.find("did not take the command line \"NotifyHang\" within 1 s; it may be hung"),
                  std::string::npos)
            << said;
        return status;
    }));
    EXPECT_EQ(vtest::RunTool({"timeout", "60", notifier, "NotifyAlert"}), PLAYER_EXIT_NOT_TAKEN);
    // Ten thousand items: the notice names the command line by its start and length only.
    std::vector<std::string> many = {"timeout", "60", notifier};
    for (int i = 0; i < 10000; ++i) many.push_back("/music/track-" + std::to_string(i) + ".wav");
    said.clear();
    EXPECT_EQ(vtest::RunTool(many, &said), PLAYER_EXIT_NOT_TAKEN);
    EXPECT_LT(said.size(), 300u) << said.substr(0, 300);
    EXPECT_NE(said.find("\"/music/track-0.wav\" \"/music/track-1.wav\""), std::string::npos) << said.substr(0, 300);
    EXPECT_NE(said.find(" characters) within 1 s; it may be hung"), std::string::npos) << said.substr(0, 300);
    kill(m_first, SIGKILL);
    vtest::WaitChild(m_first);
    m_first = -1;
}

// VELL_HANDOVER_TIMEOUT sets the bound in whole seconds; anything else keeps 20 s.
TEST_F(PlayerStartupTest, HandOverBoundFromTheEnvironment) {
    const struct {
        const char* value;
        DWORD ms;
    } cases[] = {{"1", 1000},   {"60", 60000}, {"3600", 3600000}, {"0", 20000}, {"3601", 20000},
                 {"-5", 20000}, {"5s", 20000}, {"", 20000},       {"x", 20000}};
    for (const auto& c : cases) {
        vtest::ScopedEnv bound("VELL_HANDOVER_TIMEOUT", c.value);
        EXPECT_EQ(HandOverTimeoutMs(), c.ms) << '"' << c.value << '"';
    }
    unsetenv("VELL_HANDOVER_TIMEOUT");
    EXPECT_EQ(HandOverTimeoutMs(), kHandOverTimeoutMs);
}

// Twenty starts of the program at once, each with a file: one of them
// becomes the player, the others hand their files to it and end with 0, and
// its list holds every file. VELL_START_BURSTS repeats the burst (once by
// default).
TEST_F(PlayerStartupTest, SimultaneousStartsMakeOnePlayerWithEveryFile) {
    const int kStarts = 20;
    const int bursts = getenv("VELL_START_BURSTS") ? std::max(1, atoi(getenv("VELL_START_BURSTS"))) : 1;
    const std::string program = std::string(VELL_BIN_DIR) + "/VellPlayer";
    const std::string source = Mp3("burst.mp3", 1);
    std::set<std::string> files;
    for (int i = 0; i < kStarts; ++i) {
        std::string file = FixtureFolder() + "/burst-" + std::to_string(i) + ".mp3";
        ASSERT_TRUE(access(file.c_str(), F_OK) == 0 || link(source.c_str(), file.c_str()) == 0);
        files.insert(file);
    }
    setenv("VELL_AUDIO", "null", 1);
    const std::string playlist = ProgramFile("playlist.vpl");
    for (int burst = 0; burst < bursts; ++burst) {
        SCOPED_TRACE("burst " + std::to_string(burst + 1));
        ResetRegistry();
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
        unlink(playlist.c_str());
        std::vector<pid_t> starts;
        for (const std::string& file : files) {
            const char* argv[] = {program.c_str(), file.c_str(), nullptr};
            pid_t pid = -1;
            ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
            starts.push_back(pid);
        }
        // The player is the one whose frame runs; every other start ends by itself.
        ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
        HWND frame = FindWindow(u"VellPlayer", nullptr);
        ASSERT_NE(frame, nullptr);
        DWORD player = 0;
        GetWindowThreadProcessId(frame, &player);
        // Two minutes in all, a cap for a hang (a second player never ends by itself).
        const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        int players = 0;
        for (pid_t pid : starts) {
            if (DWORD(pid) == player) {
                ++players;
                continue;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(cap - std::chrono::steady_clock::now());
            int status = vtest::WaitChildFor(pid, int(std::max<int64_t>(0, left.count())));
            EXPECT_EQ(status, PLAYER_EXIT_HANDED_OVER) << "start " << pid;
            if (status == -2) kill(pid, SIGKILL), vtest::WaitChild(pid);
        }
        ASSERT_EQ(players, 1);
        // The recent list on disk, once the player has ended.
        PostMessage(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(vtest::WaitChildFor(pid_t(player), 120000), 0);
        std::multiset<std::string> listed;
        std::string text = vtest::ReadWholeFile(playlist);
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] != '#') listed.insert(line);
        }
        EXPECT_EQ(listed, std::multiset<std::string>(files.begin(), files.end()));
    }
}

// An installed player: its program folder is read-only and shared. Each
// home that runs it, one after the other, keeps its own recent list and finds
// it again at the next start, and nothing is written beside the programs
// (checked by content, since root writes to read-only folders all the same).
TEST_F(PlayerStartupTest, EachHomeKeepsItsListFromAReadOnlyProgramFolder) {
    auto shipped = [&] {
        std::map<std::string, uintmax_t> entries;
        for (auto& e : std::filesystem::directory_iterator(m_programDir))
            entries[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
        return entries;
    };
    const auto before = shipped();
    chmod(m_programDir.c_str(), 0555);
    const std::string homes[] = {vtest::MakeTempSubdir("home"), vtest::MakeTempSubdir("home")};
    const std::string files[] = {Mp3("first-home.mp3", 1), Mp3("second-home.mp3", 1)};
    for (int round = 0; round < 2; ++round) {
        for (int h = 0; h < 2; ++h) {
            SCOPED_TRACE("home " + std::to_string(h + 1) + ", start " + std::to_string(round + 1));
            // Each start runs from a process of its own in that home, as a user's would.
            vtest::ScopedEnv home("VELL_HOME", homes[h]);
            const std::string listed = vtest::TempDir() + "/listed.txt";
            unlink(listed.c_str());
            // The first start lists the file it is given; the second finds that list again.
            ASSERT_EQ(vtest::RunChild("start_and_list", {listed, round == 0 ? files[h] : std::string()}), 0);
            EXPECT_EQ(vtest::ReadWholeFile(listed), files[h] + "\n");
        }
    }
    chmod(m_programDir.c_str(), 0700);
    EXPECT_EQ(shipped(), before);
}

// A file handed over while the player is still starting waits for the
// start to list its own start state (here the recent playlist), and comes
// after it.
TEST_F(PlayerStartupTest, FileHandedOverWhileStartingComesAfterTheStartState) {
    const std::string recent = Mp3("recent.mp3", 1), handed = Mp3("handed.mp3", 1);
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("playlist.vpl"), "#utf-8\n" + recent + "\n"));
    SetDword(u"Settings", u"StartMode", 3);
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    FreshApplication();
    AfxWinInit(GetModuleHandle(nullptr), nullptr, m_commandLine.data(), SW_SHOW);
    ASSERT_TRUE(theApp.InitInstance());
    m_started = true;
    Open(handed);  // the deferred start-up has not run yet
    ASSERT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
    Pump();
    const CStringArray& entries = ListData(Frame()).m_entryPaths;
    ASSERT_EQ(entries.GetSize(), 2);
    EXPECT_EQ(Narrow(entries[0]), recent);
    EXPECT_EQ(Narrow(entries[1]), handed);
}

// Each argument of a first start, a second start and the notifier is an
// item, in order, an empty one none, and a name that begins with "-" a file
// all the same; a relative path is taken from the folder each of them runs
// in (not the player's), so the list keeps paths that play after a restart
// from anywhere.
TEST_F(PlayerStartupTest, EachArgumentIsAnItemFromTheFolderOfItsStart) {
    struct InFolder {
        explicit InFolder(const std::string& folder) : back(std::filesystem::current_path()) {
            std::filesystem::current_path(folder);
        }
        ~InFolder() { std::filesystem::current_path(back); }
        std::filesystem::path back;
    };
    const std::string first = vtest::MakeTempSubdir("first"), second = vtest::MakeTempSubdir("second");
    const std::string tone = Wav("item.wav", 0.2);
    const std::vector<std::string> files = {first + "/media/w1.wav", first + "/-dash.wav", first + "/media/w2.wav",
                                            second + "/x.wav",        second + "/y y.wav",  second + "/z.wav"};
    std::filesystem::create_directories(first + "/media");
    for (const std::string& f : files) std::filesystem::copy_file(tone, f);
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    {
        InFolder in(first);
        StartFirst({"", "media/w1.wav", "-dash.wav", "./media/../media/w2.wav"});
    }
    {
        InFolder in(second);
        EXPECT_EQ(vtest::RunChild("second_start", {"x.wav", "", "y y.wav"}), PLAYER_EXIT_HANDED_OVER);
        const std::string notifier = std::string(VELL_BIN_DIR) + "/VPNotify";
        EXPECT_EQ(vtest::RunTool({"timeout", "60", notifier, "z.wav"}), PLAYER_EXIT_HANDED_OVER);
    }
    ASSERT_TRUE(WaitLog("COPYDATA " + files.back()));
    PostMessage(FindWindow(u"VellPlayer", nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(vtest::WaitChild(m_first), 0);
    m_first = -1;
    std::string entries;
    for (const std::string& f : files) entries += "ENTRY " + f + "\n";
    const std::string log = Log();
    EXPECT_NE(log.find(entries), std::string::npos) << log;
}

// The items of one start reach the list together and in their order,
// whatever each is: a web address without a port (a list on the web when it
// comes alone) is an entry in its place, a folder brings its files in the
// default order, a playlist its entries, and a missing file is said once
// while the others are listed; a second start's items follow. A station
// handed over alone opens as a station does: alone.
TEST_F(PlayerStartupTest, EveryItemOfAStartReachesTheListInOrder) {
    const std::string folder = vtest::MakeTempSubdir("items");
    for (const char* name : {"f2.wav", "f1.wav"}) std::filesystem::copy_file(Wav("item.wav", 0.2), folder + "/" + name);
    const std::string a = Wav("a.wav", 0.2), b = Wav("b.wav", 0.2), c = Wav("c.wav", 0.2), d = Wav("d.wav", 0.2);
    const std::string list = FixtureFolder() + "/items.m3u";
    ASSERT_TRUE(vtest::WriteWholeFile(list, "#EXTM3U\np1.mp3\np2.mp3\n"));
    const std::string web = "http://radio.invalid/stream", station = "http://radio.invalid:8000/live";
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    auto commandLine = [](const std::vector<std::string>& items) {
        std::vector<CString> wide;
        for (const std::string& item : items) wide.push_back(Wide(item));
        return Narrow(CPlayerCommandLine::HandOverText(wide));
    };
    auto rows = [this] {
        std::vector<std::string> paths;
        for (int row = 0; row < Frame()->m_list.GetCount(); ++row)
            paths.push_back(Narrow(Frame()->Playlist().EntryPathOfRow(row)));
        return paths;
    };
    MessageAnswers answers;
    ASSERT_NE(Start(commandLine({a, web, "/vell-nowhere/gone.wav", folder, b})), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{a, web, folder + "/f1.wav", folder + "/f2.wav", b}));
    EXPECT_EQ(answers.m_shown, std::vector<std::string>{"ERROR!: File '/vell-nowhere/gone.wav' not found!"});

    Open(commandLine({c, list, station, d}));
    EXPECT_EQ(rows(), (std::vector<std::string>{a, web, folder + "/f1.wav", folder + "/f2.wav", b, c,
                                                FixtureFolder() + "/p1.mp3", FixtureFolder() + "/p2.mp3", station, d}));
    Open(station);
    EXPECT_EQ(rows(), std::vector<std::string>{station});
}

// The player takes a handed-over text and answers at once; what it says
// about it (a file that is not there) comes after the answer, so the second
// start ends with "handed over" while the player shows its message.
TEST_F(PlayerStartupTest, HandOverOfAMissingFileEndsBeforeThePlayerSaysSo) {
    StartFirst();
    EXPECT_EQ(vtest::RunChild("second_start", {"/vell-nowhere/gone.wav"}), PLAYER_EXIT_HANDED_OVER);
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = FindWindow(nullptr, u"ERROR!")) != nullptr && IsWindowVisible(box); }));
    PostMessage(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([] { return FindWindow(nullptr, u"ERROR!") == nullptr; }));
}

// A player that cannot make its frame says so and ends with a status that
// says so, instead of ending as if it had run.
TEST_F(PlayerStartupTest, AStartWithoutAWindowEndsWithItsOwnStatus) {
    EXPECT_EQ(vtest::RunChild("start_without_slots"), PLAYER_EXIT_CANNOT_START);
}

TEST_F(PlayerStartupTest, NotifyTextWithoutAPlayerEndsAtOnce) {
    EXPECT_EQ(vtest::RunChild("second_start", {"NotifyFoo"}), PLAYER_EXIT_NO_PLAYER);
    EXPECT_FALSE(HasValue(u"Remote", u"StateRunning"));
}

// ---- what the command line names ---------------------------------------------------------

TEST_F(PlayerStartupTest, CommandLine) {
    std::string existing = Mp3("a.mp3", 1);
    struct Case {
        std::string commandLine;
        std::string item;  // what the frame opens
        std::string skin;  // the skin loaded
        std::vector<std::string> shown;  // the message boxes
    } cases[] = {
        {"\"" + existing + "\"", existing, "-", {}},
        {"/show=AlarmClock", "", "-", {}},  // flags stay flags
        // A missing file right under the root is a path, reported as missing.
        {"/vell-missing.mp3", "/vell-missing.mp3", "-", {"ERROR!: File '/vell-missing.mp3' not found!"}},
        {"NotifyAlert", "", "-", {}},
        {"/elsewhere/Night.vpz", "", "Night", {}},  // a skin of the skins folder, by name
        {"Night.VPS", "", "Night", {}},
    };
    // A skin description in the program folder (the skins folder by default).
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("Night.vps"),
                                      vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/Sample.vps")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        MessageAnswers answers;
        CMainFrame* frame = Start(c.commandLine);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Narrow(Probe(frame).CommandLineItem()), c.item);
        EXPECT_EQ(Narrow(frame->m_skin.GetName()), c.skin);
        EXPECT_TRUE(frame->HasScreen());  // the frame shows the skin's screen
        EXPECT_EQ(answers.m_shown, c.shown);
        if (!c.item.empty() && c.shown.empty()) {
            EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
        }
        Stop();
    }
    // Other Notify texts are for a running player.
    EXPECT_EQ(Start("NotifyPlay"), nullptr);
}

// The hand-over text: one item as it stands (what a peer that hands over one
// path sends), several as quoted arguments; each comes back as it was.
TEST_F(PlayerStartupTest, HandOverTextKeepsEachItem) {
    const struct {
        std::vector<CString> items;
        CString text;
    } cases[] = {
        {{}, u""},
        {{u"/music/a b.wav"}, u"/music/a b.wav"},
        {{u"NotifyStop"}, u"NotifyStop"},
        {{u"\"odd"}, u"\"\\\"odd\""},
        {{u"/a.wav", u"/b \"c\".wav", u"/d\\"}, u"\"/a.wav\" \"/b \\\"c\\\".wav\" \"/d\\\\\""},
    };
    for (const auto& c : cases) {
        const CString text = CPlayerCommandLine::HandOverText(c.items);
        EXPECT_EQ(text, c.text);
        if (!c.items.empty()) {
            EXPECT_EQ(CPlayerCommandLine::ItemsOf(text), c.items) << Narrow(text);
        }
    }
    // A single path that a peer sends in quotes arrives without them.
    EXPECT_EQ(CPlayerCommandLine::ItemsOf(u"\"/music/a b.wav\""), std::vector<CString>{u"/music/a b.wav"});
}

// A long hand-over comes in parts that make the one text again. A sender
// that ended half-way leaves nothing in the next one's text, a whole text
// between parts stands on its own, and a text past the bound is refused
// whole while the next one is taken again.
TEST_F(PlayerStartupTest, HandOverPartsMakeOneText) {
    using Parts = CHandOverParts;
    const struct {
        ULONG_PTR mark;
        std::u16string part;
        Parts::Result result;
        CString text;  // when whole
    } steps[] = {
        {0, u"/a b.wav", Parts::Whole, u"/a b.wav"},
        {Parts::kFirstPart, u"\"/a", Parts::Pending, u""},
        {Parts::kMorePart, u".wav\" \"/b", Parts::Pending, u""},
        {Parts::kLastPart, u".wav\"", Parts::Whole, u"\"/a.wav\" \"/b.wav\""},
        {Parts::kFirstPart, u"\"/lost", Parts::Pending, u""},
        {Parts::kFirstPart, u"\"/c", Parts::Pending, u""},
        {0, u"NotifyStop", Parts::Whole, u"NotifyStop"},
        {Parts::kLastPart, u".wav\"", Parts::Whole, u"\"/c.wav\""},
        {Parts::kFirstPart, std::u16string(Parts::kMaxTextChars / 2 + 1, u'x'), Parts::Pending, u""},
        {Parts::kMorePart, std::u16string(Parts::kMaxTextChars / 2 + 1, u'x'), Parts::Pending, u""},
        {Parts::kLastPart, u"x", Parts::Refused, u""},
        {Parts::kFirstPart, u"\"/d", Parts::Pending, u""},
        {Parts::kLastPart, u".wav\"", Parts::Whole, u"\"/d.wav\""},
    };
    Parts parts;
    int step = 0;
    for (const auto& s : steps) {
        CString text;
        EXPECT_EQ(parts.Take(s.mark, s.part, &text), s.result) << "step " << step;
        if (s.result == Parts::Whole) {
            EXPECT_EQ(text, s.text) << "step " << step;
        }
        ++step;
    }
}

// A translator's slip ("Alarm off" given a %s) once crashed every start in
// the sleep button's label: the built-in text stands, the error list says why.
TEST_F(PlayerStartupTest, TranslationTakingOtherValuesIsShownBuiltIn) {
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("locale.ini"), "[Player]\nLanguage=xx\n"));
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("player_xx.lng"), "[Translations]\nAlBtnOff=%s\nok=Oui\n"));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Button(frame, u"Sleep").GetText(), CString(u"Alarm off"));
    EXPECT_EQ(Translate(1140), CString(u"Oui"));
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_NE(theApp.m_errors[0].Find(u"player_xx.lng"), -1);
    EXPECT_NE(theApp.m_errors[0].Find(u"AlBtnOff"), -1);
}

TEST_F(PlayerStartupTest, ClassifyPath) {
    std::string folder = vtest::MakeTempSubdir("music.mp3");
    theApp.m_pluginExtensions.RemoveAll();
    theApp.m_pluginExtensions.Add(u"FLAC");
    struct Case {
        std::string path;
        int mode;
        int kind;
    } cases[] = {
        {"http://radio.example/list.pls", 0, PathPlaylist},
        {"http://radio.example:8000/", 0, PathStream},
        {"http://radio.example/live.mp3", 0, PathAudioFile},
        {"http://radio.example/live.mp3", 2, PathAudioFile},
        {"http://radio.example:8000/", 2, PathUnknown},
        {"/music/Song.MP3", 0, PathAudioFile},
        {"/music/song", 0, PathUnknown},
        {"/skins/Night.vpz", 0, PathUnknown},
        {"/skins/Night.vps", 0, PathSkin},
        {"/lists/all.vdl", 0, PathFavoritesFile},
        {"/lists/feed.xml", 0, PathPlaylist},
        {"/music/track.flac", 0, PathAudioFile},
        {folder, 1, PathFolder},
        {"/no/such/file.mp3", 1, PathMissing},
        {"/no/such/file.mp3", 0, PathAudioFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theApp.ClassifyPath(Wide(c.path), c.mode), c.kind) << c.path << " mode " << c.mode;
}

TEST_F(PlayerStartupTest, ModuleAndProgramPaths) {
    CString module = CVellPlayerApp::GetModulePath(u"exe");
    EXPECT_EQ(module, Wide(m_programDir + "/test_player"));
    EXPECT_EQ(CVellPlayerApp::GetProgramFilePath(u"VellSetup.exe"), Wide(m_programDir + "/VellSetup"));
    EXPECT_EQ(CVellPlayerApp::GetProgramFilePath(u"errors.txt"), Wide(m_programDir + "/errors.txt"));
}

// ---- the notifier program and the notifications -------------------------------------------------

std::vector<HANDLE> Notifications() {
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count) CeGetUserNotificationHandles(handles.data(), count, &count);
    return handles;
}

HANDLE AddNotification(LPCTSTR application, LPCTSTR arguments) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_TIME;
    CString app = application, args = arguments;
    trigger.lpszApplication = app.GetBuffer();
    trigger.lpszArguments = args.GetBuffer();
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr);
}

TEST_F(PlayerStartupTest, NotifierCopyAndWakeUpNotification) {
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("VPNotify"), "notifier"));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    std::string copy = Narrow(CString(vell::WindowsDir().c_str())) + "/VellPlayer/VPNotify";
    EXPECT_EQ(vtest::ReadWholeFile(copy), "notifier");
    EXPECT_EQ(Narrow(theApp.m_notifyAppPath), copy);
    EXPECT_EQ(Dword(u"Notifications", u"WakeUpState"), 1u);
    auto handles = Notifications();
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0], theApp.m_wakeUpNotification);
    Stop();
    EXPECT_TRUE(Notifications().empty());
    EXPECT_EQ(Dword(u"Notifications", u"WakeUpState"), 2u);

    // A changed notifier is copied again; an unchanged one is left alone.
    ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile("VPNotify"), "notifier 2"));
    Start();
    EXPECT_EQ(vtest::ReadWholeFile(copy), "notifier 2");
}

TEST_F(PlayerStartupTest, ClosingKeepsAlarmsWithWakeUpType2) {
    SetDword(u"Sleep", u"WakeUpType", 2);
    SetDword(u"Notifications", u"WakeUpState", 1);
    HANDLE alarm = AddNotification(u"/x/VPNotify.exe", u"NotifyAlert");
    HANDLE foreign = AddNotification(u"/x/Calendar", u"NotifyAlert");
    HANDLE old = AddNotification(u"/x/vpnotify", u"NotifyWakeUp");
    ASSERT_TRUE(alarm && foreign && old);
    ClearOwnNotifications();  // as the start does
    auto handles = Notifications();
    EXPECT_EQ(handles, (std::vector<HANDLE>{alarm, foreign}));

    SetDword(u"Sleep", u"WakeUpType", 0);
    SetDword(u"Notifications", u"WakeUpState", 1);
    ClearOwnNotifications();
    EXPECT_EQ(Notifications(), std::vector<HANDLE>{foreign});
}

}  // namespace
