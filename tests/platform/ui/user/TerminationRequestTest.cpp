// A request from outside to end the program (SIGTERM, SIGINT, SIGHUP) as a
// posted message; a signal the program was started ignoring stays ignored.
// In a process of its own: the dispositions are the process's.
#include <gtest/gtest.h>

#include <csignal>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "user/TerminationRequest.h"

namespace {

constexpr UINT kEnd = WM_APP + 7;

bool Ignored(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

bool Default(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

}  // namespace

// Started as under nohup: SIGHUP ignored. Each request that is not ignored
// posts the message; a null window gives the defaults back, and leaves the
// ignored one ignored.
VELL_TEST_CHILD(termination_requests) {
    signal(SIGHUP, SIG_IGN);
    HWND window = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    PostOnTerminationRequest(window, kEnd, 3, 4);
    if (!Ignored(SIGHUP)) return 2;
    for (int s : {SIGTERM, SIGINT}) {
        raise(s);
        MSG m{};
        if (GetMessage(&m, window, kEnd, kEnd) <= 0) return 3;
        if (m.wParam != 3 || m.lParam != 4) return 4;
    }
    PostOnTerminationRequest(nullptr, 0, 0, 0);
    if (!Default(SIGTERM) || !Default(SIGINT)) return 5;
    if (!Ignored(SIGHUP)) return 6;
    DestroyWindow(window);
    return 0;
}

TEST(TerminationRequest, EachSignalPostsTheMessageAndAnIgnoredOneStaysIgnored) {
    const int pid = vtest::StartChild("termination_requests");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(vtest::EndChildWithin(pid, 60000), 0);
}
