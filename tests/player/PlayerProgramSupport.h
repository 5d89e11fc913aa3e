// PlayerProgramSupport.h: the fixture of the tests that run the player
// program itself, as its build lays it out: a program folder of the test's
// own, starts of the program (a second start hands over, as another program
// does), their ends, and what the player leaves on disk.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"

namespace playertest {

class PlayerProgramFixture : public PlayerTest {
protected:
    // A program folder as the build lays it out: every file of the build's
    // output folder, linked into a folder of this test's own.
    void LinkProgramFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(VELL_BIN_DIR)) {
            const std::string link = ProgramFile(entry.path().filename().string());
            if (access(link.c_str(), F_OK) != 0) symlink(entry.path().c_str(), link.c_str());
        }
    }
    static std::string Program() { return std::string(VELL_BIN_DIR) + "/VellPlayer"; }
    // Starts the program; one that a failed assertion leaves running is
    // killed at the end of the test.
    int StartPlayer(const std::string& argument) { return StartPlayer(std::vector<std::string>{argument}); }
    int StartPlayer(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {Program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const int pid = vtest::StartProgram(argv);
        m_players.push_back(pid);
        return pid;
    }
    void TearDown() override {
        for (int pid : m_players)
            if (pid > 0 && vtest::WaitChildFor(pid, 0) == -2) EndOf(pid, std::chrono::steady_clock::now());
        PlayerTest::TearDown();
    }
    // A program's exit status; one still running at the deadline (a cap for
    // a hang) is killed and gives -2.
    static int EndOf(int pid, std::chrono::steady_clock::time_point deadline) {
        using namespace std::chrono;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        return vtest::EndChildWithin(pid, (int)std::max<int64_t>(left, 0));
    }

    // A shown window of the process other than its frame: a dialog or a
    // message box, from the outside.
    static bool ShowsAModalWindow(int pid) {
        struct Search {
            DWORD pid;
            HWND frame;
            bool found;
        } search{DWORD(pid), FindWindow(u"VellPlayer", nullptr), false};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == s->pid && w != s->frame && IsWindowVisible(w)) s->found = true;
                return !s->found;
            },
            (LPARAM)&search);
        return search.found;
    }

    // The entries of the recent list the player wrote, in order.
    std::vector<std::string> RecentList() const {
        std::string text = vtest::ReadWholeFile(ProgramFile("playlist.vpl"));
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        std::vector<std::string> entries;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#') entries.push_back(line);
        return entries;
    }
    // The players' frames, in every process.
    static int PlayerFrames() {
        int count = 0;
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                WCHAR name[32] = {};
                GetClassName(w, name, 32);
                if (CString(name) == u"VellPlayer") ++*reinterpret_cast<int*>(p);
                return TRUE;
            },
            (LPARAM)&count);
        return count;
    }
    // Closes the player (WM_CLOSE, as another program would) and waits for its end.
    void ClosePlayer(int player) {
        PostMessage(FindWindow(u"VellPlayer", nullptr), WM_CLOSE, 0, 0);
        EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(120)), 0)
            << "the player did not end when closed";
    }

    // The seconds of an elapsed position as the Remote values show it
    // ("m:ss" or "h:mm:ss"); -1 for anything else ("-", empty).
    static int PositionSeconds(const CString& shown) {
        const std::string text = Narrow(shown);
        int a = 0, b = 0, c = 0;
        char more = 0;
        if (sscanf(text.c_str(), "%d:%d:%d%c", &a, &b, &c, &more) == 3) return (a * 60 + b) * 60 + c;
        if (sscanf(text.c_str(), "%d:%d%c", &a, &b, &more) == 2) return a * 60 + b;
        return -1;
    }

    std::vector<int> m_players;
};

}  // namespace playertest
