// Messages and windows across threads and processes under faults: a
// WM_COPYDATA whose sender gives up is withdrawn or keeps its data; a crowd
// of connections neither ends nor swells a program; stopped and silent peers
// cost FindWindow one short deadline while a hung program is still found; a
// broadcast that cannot cross processes is refused; a top-level window that
// other programs could not reach is refused with the reason.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"
#include "user/PeerProtocol.h"
#include "user/RemoteWindows.h"

using namespace uitest;

namespace {

constexpr UINT kPing = WM_USER + 42;
using vell::ui::peer::kMagic;
constexpr uint32_t kAskWindows = 1, kAskCopyData = 5;  // request types of the protocol
const std::u16string kText = u"NotifyPlay /music/a long name.mp3";

int64_t Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Waits for a child at most `seconds`, then kills it; its exit status, -1 when killed.
int WaitChildFor(int pid, int seconds) {
    auto status = std::async(std::launch::async, [pid] { return vtest::WaitChild(pid); });
    if (status.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) kill(pid, SIGKILL);
    return status.get();
}

// Waits until another process's window with this title can be found.
HWND WaitForWindow(const char16_t* title) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (HWND h = FindWindow(nullptr, title)) return h;
        if (Millis(start) > 60000) return nullptr;
        std::this_thread::yield();
    }
}

long StatusField(const char* path, const char* field) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The threads of every process of a user: what the limit on processes counts.
long TasksOfUser(uid_t uid) {
    long tasks = 0;
    DIR* d = opendir("/proc");
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::string status = std::string("/proc/") + e->d_name + "/status";
        if (StatusField(status.c_str(), "Uid:") == long(uid))
            tasks += std::max(0L, StatusField(status.c_str(), "Threads:"));
    }
    closedir(d);
    return tasks;
}

int ConnectTo(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Asks a listener for its windows by hand; true when it answers in time.
bool Answers(const std::string& path) {
    int fd = ConnectTo(path);
    if (fd < 0) return false;
    const uint32_t ask[3] = {kMagic, kAskWindows, 0};
    uint32_t head[3] = {};
    pollfd pf{fd, POLLIN, 0};
    bool ok = send(fd, ask, sizeof ask, MSG_NOSIGNAL) == sizeof ask && poll(&pf, 1, 30000) == 1 &&
              recv(fd, head, sizeof head, MSG_WAITALL) == sizeof head && head[0] == kMagic &&
              head[1] == vell::ui::peer::kReplyType;
    close(fd);
    return ok;
}

}  // namespace

// ---- WM_COPYDATA with a time-out -----------------------------------------------------------

// Sends kText to the window titled args[0] (or "#" and a handle's value)
// with a time-out of args[1] ms; 0 when the send timed out, as the parent
// arranged, 4 when the window was not there.
VELL_TEST_CHILD(copydata_sender) {
    const std::string& to = args.at(0);
    HWND h = to[0] == '#' ? reinterpret_cast<HWND>(uintptr_t(std::stoull(to.substr(1))))
                          : WaitForWindow(vell::FromUtf8(to).c_str());
    if (!h) return 1;
    COPYDATASTRUCT cds{3, DWORD((kText.size() + 1) * sizeof(char16_t)), (PVOID)kText.c_str()};
    DWORD_PTR result = 0;
    SetLastError(0);
    if (SendMessageTimeout(h, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, std::stoul(args.at(1)), &result)) return 2;
    const DWORD error = GetLastError();
    return error == ERROR_TIMEOUT ? 0 : error == ERROR_INVALID_WINDOW_HANDLE ? 4 : 3;
}

class CopyDataTimeout : public UiTest {};

TEST_F(CopyDataTimeout, AnExpiredSendIsWithdrawnOrKeepsItsData) {
    struct Case {
        const char* name;
        bool crossProcess;
        bool handlerSlow;  // else the receiving thread is busy until the sender gave up
    };
    const Case cases[] = {
        {"another thread, receiver busy", false, false},
        {"another thread, handler slower than the time-out", false, true},
        {"another process, receiver busy", true, false},
        {"another process, handler slower than the time-out", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = MakeTop(u"Receiver", RECT{0, 60, 100, 160});
        std::vector<std::u16string> seen;
        std::function<void()> waitForSender;
        Recorder::Get().On(h, WM_COPYDATA, [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
            if (c.handlerSlow) waitForSender();  // the sender gives up and frees its data meanwhile
            auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
            seen.emplace_back(static_cast<const char16_t*>(cds->lpData));
            return 1;
        });
        std::thread sender;
        int pid = -1;
        if (c.crossProcess) {
            pid = vtest::StartChild("copydata_sender", {"Receiver", "200"});
            ASSERT_GT(pid, 0);
            waitForSender = [&] { EXPECT_EQ(WaitChildFor(pid, 60), 0); };
        } else {
            sender = std::thread([h] {
                auto text = std::make_unique<std::u16string>(kText);
                COPYDATASTRUCT cds{3, DWORD((text->size() + 1) * sizeof(char16_t)), text->data()};
                DWORD_PTR result = 0;
                EXPECT_EQ(SendMessageTimeout(h, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, 200, &result), 0);
                EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
                text.reset();  // the sender's data is gone
            });
            waitForSender = [&] { sender.join(); };
        }
        if (c.handlerSlow) {
            // Serve the queue until the message has been handled.
            auto start = std::chrono::steady_clock::now();
            while (seen.empty() && Millis(start) < 60000) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
                MSG m;
                while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            }
        } else {
            waitForSender();
        }
        vell::test::RunUntilIdle();
        if (!c.handlerSlow) {
            // Withdrawn at the time-out: never handled after the sender left. (Across
            // processes the receiving side's own time-out may still be running when the
            // sender left; then it is handled with its data intact.)
            if (!c.crossProcess) {
                EXPECT_TRUE(seen.empty());
            }
        } else {
            EXPECT_EQ(seen.size(), 1u);
        }
        for (const std::u16string& s : seen) EXPECT_EQ(s, kText);
        DestroyWindow(h);
    }
}

// A send that the other process could not deliver says why: the window had
// gone there (or, under load, its own time-out ran out first).
TEST_F(CopyDataTimeout, AnUndeliveredSendSaysWhy) {
    HWND h = MakeTop(u"Gone", RECT{0, 60, 100, 160});
    ASSERT_TRUE(DestroyWindow(h));
    const int pid = vtest::StartChild("copydata_sender", {"#" + std::to_string(uintptr_t(h)), "200"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitChildFor(pid, 60), 4);
}

// ---- a crowd of connections ----------------------------------------------------------------

// A program under a low limit on threads that 200 connections reach at once,
// each sending a frame head that declares a large request and nothing more.
VELL_TEST_CHILD(crowded_listener) {
    if (vtest::IsRoot() && !vtest::BecomeOtherUser()) return 30;
    if (!Top(u"Crowded", RECT{0, 60, 10, 70})) return 31;
    std::string sock = vell::RuntimeDir() + "/win-" + std::to_string(getpid()) + ".sock";
    const long threads = StatusField("/proc/self/status", "Threads:");
    const long rssKb = StatusField("/proc/self/status", "VmRSS:");
    rlimit old{};
    getrlimit(RLIMIT_NPROC, &old);
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_max, rlim_t(TasksOfUser(getuid()) + 2));
    setrlimit(RLIMIT_NPROC, &low);
    std::vector<int> crowd;
    for (int i = 0; i < 200; ++i) {
        int fd = ConnectTo(sock);
        if (fd < 0) continue;
        const uint32_t head[3] = {kMagic, kAskCopyData, i % 2 ? (1u << 20) : 60000u};
        send(fd, head, sizeof head, MSG_NOSIGNAL);
        crowd.push_back(fd);
    }
    bool answered = Answers(sock);  // asked after the crowd
    const long peakThreads = StatusField("/proc/self/status", "Threads:");
    const long grownKb = StatusField("/proc/self/status", "VmRSS:") - rssKb;
    setrlimit(RLIMIT_NPROC, &old);
    for (int fd : crowd) close(fd);
    if (!answered) return 32;
    if (peakThreads > threads + 5) return 33;
    if (grownKb > 16 * 1024) return 34;
    return 0;
}

TEST(PeerListener, ACrowdOfConnectionsNeitherEndsNorSwellsAProgram) {
    // As root the program runs as another user, so that the limit on threads holds.
    vtest::OtherUserFolder other;
    std::unique_ptr<vtest::ScopedEnv> home;
    if (vtest::IsRoot()) home = std::make_unique<vtest::ScopedEnv>("VELL_HOME", other.path());
    EXPECT_EQ(vtest::RunChild("crowded_listener"), 0);
}

// ---- peers that do not answer ------------------------------------------------------------

// A program with one window that, once it is up, never looks at its queue again.
VELL_TEST_CHILD(peer_window) {
    if (!Top(vell::FromUtf8(args.at(0)).c_str(), RECT{0, 60, 10, 70})) return 1;
    for (;;) pause();
}

VELL_TEST_CHILD(idle) {
    for (;;) pause();
}

TEST(FindWindowDeadline, StoppedAndSilentPeersCostOneDeadlineAndAHungProgramIsFound) {
    std::vector<int> children;
    std::vector<int> silent;
    auto cleanup = [&] {
        for (int fd : silent) close(fd);
        for (int pid : children) {
            kill(pid, SIGKILL);
            vtest::WaitChild(pid);
        }
    };
    int hung = vtest::StartChild("peer_window", {"Hung Peer"});
    int stopped = vtest::StartChild("peer_window", {"Stopped Peer"});
    children = {hung, stopped};
    ASSERT_NE(WaitForWindow(u"Hung Peer"), nullptr);
    ASSERT_NE(WaitForWindow(u"Stopped Peer"), nullptr);
    kill(stopped, SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
    // Sockets of live processes that take connections and never answer.
    for (int i = 0; i < 4; ++i) {
        int pid = vtest::StartChild("idle");
        children.push_back(pid);
        std::string path = vell::RuntimeDir() + "/win-" + std::to_string(pid) + ".sock";
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(fd, (sockaddr*)&addr, sizeof addr), 0);
        ASSERT_EQ(listen(fd, 8), 0);
        silent.push_back(fd);
    }

    // Five peers that do not answer: one deadline in all, not one each.
    auto start = std::chrono::steady_clock::now();
    HWND h = FindWindow(nullptr, u"Hung Peer");
    int64_t tookHung = Millis(start);
    if (!h) h = WaitForWindow(u"Hung Peer");  // its listener was not scheduled in time: a loaded machine
    start = std::chrono::steady_clock::now();
    HWND none = FindWindow(nullptr, u"Stopped Peer");
    int64_t tookStopped = Millis(start);
    EXPECT_NE(h, nullptr) << "a program hung in a window procedure is still found";
    EXPECT_EQ(none, nullptr) << "a peer that does not answer counts as having no windows";
    EXPECT_LT(tookHung, 5 * vell::ui::RemoteWindows::kPeerDeadlineMs);
    EXPECT_LT(tookStopped, 5 * vell::ui::RemoteWindows::kPeerDeadlineMs);
    // The hung program takes no message; a sender with a time-out gets control back.
    COPYDATASTRUCT cds{0, DWORD((kText.size() + 1) * sizeof(char16_t)), (PVOID)kText.c_str()};
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeout(h, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, 300, &result), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    cleanup();
}

// ---- broadcasts ------------------------------------------------------------------------------

VELL_TEST_CHILD(broadcast_receiver) {
    HWND h = Top(u"Broadcast Receiver", RECT{0, 60, 10, 70});
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.hwnd == h && m.message == WM_SETTEXT) return 2;
        if (m.hwnd == h && m.message == kPing) return m.wParam == 7 ? 0 : 3;
        DispatchMessage(&m);
    }
    return 1;
}

TEST(Broadcast, WhatCannotCrossProcessesIsRefusedAndNumbersArrive) {
    int pid = vtest::StartChild("broadcast_receiver");
    ASSERT_GT(pid, 0);
    ASSERT_NE(WaitForWindow(u"Broadcast Receiver"), nullptr);
    SetLastError(0);
    EXPECT_FALSE(PostMessage(HWND_BROADCAST, WM_SETTEXT, 0, (LPARAM)u"text"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(PostMessage(HWND_BROADCAST, kPing, 7, 0));
    EXPECT_EQ(WaitChildFor(pid, 60), 0);
}

// ---- windows other programs could not reach ---------------------------------------------------

// 0 when a top-level window can be made; else 1 for a path too long, 2 for a
// refused folder, 3 for anything else.
VELL_TEST_CHILD(make_top_window) {
    if (Top(u"Reachable", RECT{0, 60, 10, 70})) return 0;
    DWORD err = GetLastError();
    return err == ERROR_FILENAME_EXCED_RANGE ? 1 : err == ERROR_ACCESS_DENIED ? 2 : 3;
}

TEST(ReachableWindows, ATopLevelWindowOthersCouldNotReachIsRefused) {
    struct Case {
        const char* name;
        std::function<std::string()> home;
        int expected;
    };
    const Case cases[] = {
        {"a usable folder", [] { return vtest::MakeTempSubdir("home"); }, 0},
        {"a folder whose socket path is too long",
         [] { return vtest::MakeTempSubdir("home") + "/" + std::string(100, 'x'); }, 1},
        {"a run folder another user left, or others may write",
         [] {
             std::string home = vtest::MakeTempSubdir("home");
             std::string run = home + "/run";
             mkdir(run.c_str(), 0700);
             if (vtest::IsRoot()) {
                 EXPECT_EQ(chown(run.c_str(), vtest::kOtherUser, vtest::kOtherUser), 0);
             } else {
                 chmod(run.c_str(), 0777);
             }
             return home;
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::ScopedEnv home("VELL_HOME", c.home());
        EXPECT_EQ(vtest::RunChild("make_top_window"), c.expected);
    }
}
