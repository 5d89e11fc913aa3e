// Two processes of the same user: finding the other's window, WM_COPYDATA
// with a UTF-16 text and its result, a posted private message, and a named
// mutex marking the second instance.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"
#include "kernel/Thread.h"
#include "kernel/VellHome.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {
constexpr UINT kPing = WM_USER + 42;
const char16_t kMutexName[] = u"VellTestSingleInstance";
}  // namespace

// Runs as its own process. Each failed check returns its own code, so the status the parent prints
// names the step, and 0 means all of them held. The parent must keep dispatching messages
// meanwhile, because SendMessage here waits for its window's answer.
VELL_TEST_CHILD(second_instance) {
    HANDLE m = CreateMutex(nullptr, FALSE, kMutexName);
    // An existing mutex still yields a valid handle, so only the last error tells the two cases
    // apart. It has to be read before another call can change it.
    if (!m || GetLastError() != ERROR_ALREADY_EXISTS) return 10;
    // The class was registered as "VellCrossMain", so this also checks that the lookup ignores
    // case.
    HWND h = FindWindow(u"vellcrossmain", u"Main One");
    if (!h) return 11;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != (DWORD)getppid()) return 12;
    if (vell::ProcessImagePath(pid) != vell::ProcessImagePath(GetCurrentProcessId())) return 20;
    if (!IsWindow(h)) return 13;
    WCHAR title[32];
    if (GetWindowText(h, title, 32) != 8 || std::u16string(title) != u"Main One") return 14;
    bool seen = false;
    std::pair<HWND, bool*> ctx{h, &seen};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<std::pair<HWND, bool*>*>(lp);
            if (w == c->first) *c->second = true;
            return TRUE;
        },
        (LPARAM)&ctx);
    if (!seen) return 15;

    std::u16string text = u"NotifyPlay \u00e4\u221e";
    // cbData counts bytes, terminator included: 13 characters and the zero make 14 units, 28
    // bytes. The receiver reads the text up to that zero.
    COPYDATASTRUCT cds{7, DWORD((text.size() + 1) * sizeof(char16_t)), (PVOID)text.c_str()};
    if (SendMessage(h, WM_COPYDATA, 0, (LPARAM)&cds) != 1234) return 16;
    // Too much data is refused by the sender, and never reaches the window.
    std::vector<char> big(64 * 1024 + 1, 'x');
    COPYDATASTRUCT bigCds{7, (DWORD)big.size(), big.data()};
    if (SendMessage(h, WM_COPYDATA, 0, (LPARAM)&bigCds) != 0) return 17;
    // Pointer messages do not cross processes.
    if (SendMessage(h, WM_SETTEXT, 0, (LPARAM)u"x") != 0) return 18;
    // Posting doesn't wait for the window, so the parent checks for 7 and 8 only after draining
    // its queue.
    if (!PostMessage(h, kPing, 7, 8)) return 19;
    // Brought to the front from here, as a second start of a program does.
    if (!SetForegroundWindow(h)) return 22;
    if (!ShowWindow(h, SW_SHOW)) return 23;  // it was visible
    // A control of the other program is out of reach even with its handle.
    HWND ctl = (HWND)(uintptr_t)std::stoull(args.at(0), nullptr, 16);
    if (PostMessage(ctl, kPing, 1, 2) || IsWindow(ctl) || SendMessage(ctl, kPing, 1, 2) != 0) return 21;
    CloseHandle(m);
    return 0;
}

class CrossProcessTest : public UiTest {};

TEST_F(CrossProcessTest, SecondProcessFindsSendsCopyDataAndPosts) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecProc;
    wc.lpszClassName = u"VellCrossMain";
    RegisterClass(&wc);
    HWND h = Keep(CreateWindowEx(0, u"VellCrossMain", u"Main One", WS_POPUP | WS_VISIBLE, 0, 60, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr));
    ASSERT_NE(h, nullptr);
    // Held until the child has exited; closed earlier, the name would be gone and the child would
    // return 10.
    HANDLE m = CreateMutex(nullptr, FALSE, kMutexName);
    ASSERT_NE(m, nullptr);

    std::u16string received;
    ULONG_PTR tag = 0;
    Recorder::Get().On(h, WM_COPYDATA, [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        // Copied here because the data is valid only while the message is being handled.
        if (cds && cds->lpData) received = reinterpret_cast<const char16_t*>(cds->lpData);
        tag = cds ? cds->dwData : 0;
        return 1234;
    });

    HWND ctl = Child(h, 5, RECT{0, 0, 10, 10});
    // Takes the foreground away from the main window, so finding that window in front at the end
    // proves the child's call did it.
    HWND front = MakeTop(u"front", RECT{0, 60, 50, 100});
    ASSERT_EQ(GetForegroundWindow(), front);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", (unsigned long long)(uintptr_t)ctl);
    int pid = vtest::StartChild("second_instance", {hex});
    ASSERT_GT(pid, 0);
    // Stands for "still running", so it must differ from whatever WaitChild can return.
    std::atomic<int> status{-100};
    DWORD me = GetCurrentThreadId();
    // Waiting blocks, so it gets its own thread while this one answers the child's messages. The
    // status is stored before WM_NULL is posted: the message wakes GetMessage, and the loop then
    // sees the new value.
    std::thread waiter([&] {
        status = vtest::WaitChild(pid);
        PostThreadMessage(me, WM_NULL, 0, 0);
    });
    MSG msg;
    while (status == -100 && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    waiter.join();
    // The loop stops as soon as the status is set, perhaps with the child's posted messages still
    // queued.
    vell::test::RunUntilIdle();
    EXPECT_EQ(status.load(), 0);
    EXPECT_EQ(received, u"NotifyPlay \u00e4\u221e");
    EXPECT_EQ(tag, 7u);
    auto pings = Recorder::Get().Of(h, kPing);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].wParam, 7u);
    EXPECT_EQ(pings[0].lParam, 8);
    // One, not two: the 65537-byte block never arrived.
    EXPECT_EQ(Recorder::Get().Of(h, WM_COPYDATA).size(), 1u);
    EXPECT_TRUE(Recorder::Get().Of(ctl, kPing).empty());
    EXPECT_EQ(GetForegroundWindow(), h);
    auto act = Recorder::Get().Of(h, WM_ACTIVATE);
    ASSERT_FALSE(act.empty());
    EXPECT_EQ(LOWORD(act.back().wParam), WA_ACTIVE);
    CloseHandle(m);
}

// Another user reaching the socket (here: through folders opened up on
// purpose) is refused by the listener before it reads anything.
VELL_TEST_CHILD(other_user) {
    if (!vtest::BecomeOtherUser()) return 30;
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", args.at(0).c_str());
    // Failing to connect counts as an error, since the refusal must come from the listener and not
    // from file permissions.
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) return 31;
    const uint32_t frame[3] = {0x4E495756, 1, 0};  // "list your windows"
    // MSG_NOSIGNAL turns a write to a closed socket into an error return; otherwise SIGPIPE would
    // kill the child.
    if (send(fd, frame, sizeof frame, MSG_NOSIGNAL) != (ssize_t)sizeof frame) return 0;  // already closed: refused
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    // End of file or a reset is a refusal; even one byte of reply is a failure.
    return n <= 0 ? 0 : 32;
}

TEST_F(CrossProcessTest, PeersOfAnotherUserAreRefused) {
    if (!vtest::IsRoot()) GTEST_SKIP() << "needs root to act as another user";
    HWND h = MakeTop(u"mine", RECT{0, 60, 10, 70});
    ASSERT_NE(h, nullptr);
    std::string run = vell::RuntimeDir();
    std::string sock = run + "/win-" + std::to_string(getpid()) + ".sock";
    struct stat st {};
    ASSERT_EQ(stat(sock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    struct stat runSt {}, homeSt {};
    stat(run.c_str(), &runSt);
    EXPECT_EQ(runSt.st_mode & 0777, 0700u);
    std::string home = vell::HomeDir();
    stat(home.c_str(), &homeSt);
    // 0711 lets others pass through the folders without listing them, and connecting to a Unix
    // socket needs write permission on it, hence 0666.
    chmod(home.c_str(), 0711);
    chmod(run.c_str(), 0711);
    chmod(sock.c_str(), 0666);
    int rc = vtest::RunChild("other_user", {sock});
    // Modes are put back before the result is checked, using the folder modes read before they
    // were opened up.
    chmod(sock.c_str(), 0600);
    chmod(run.c_str(), runSt.st_mode & 0777);
    chmod(home.c_str(), homeSt.st_mode & 0777);
    EXPECT_EQ(rc, 0);
}
