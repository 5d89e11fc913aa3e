// TerminationRequest.cpp: SIGTERM, SIGINT and SIGHUP turned into a posted
// message. The handler does nothing but write a byte to a pipe
// (async-signal-safe); a thread of the layer waits on the pipe and posts the
// message, with no signal context around it. The handler is installed over
// whatever was there (SDL puts its own on SIGTERM and SIGINT when it starts
// and no other is installed, and leaves one it did not install alone), but
// never over an ignored signal: whoever started the program chose that.
#include "user/TerminationRequest.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "user/WinUser.h"

namespace {

struct Request {
    std::mutex lock;
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int pipe[2] = {-1, -1};
    bool looked = false;  // the signals' dispositions before the first call are known
    bool ignored[3] = {};
};

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

Request& TheRequest() {
    static Request* r = new Request;  // never destroyed: the watcher outlives main
    return *r;
}

// The write end, for the handler; set once before the handler is installed.
volatile sig_atomic_t g_wakeFd = -1;

void OnTerminate(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_wakeFd, &byte, 1);  // a full pipe holds a request already
    errno = saved;
}

void Watch(int fd) {
    for (;;) {
        char bytes[16];
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        Request& r = TheRequest();
        std::lock_guard<std::mutex> g(r.lock);
        if (r.hwnd) PostMessage(r.hwnd, r.message, r.wParam, r.lParam);
    }
}

}  // namespace

void PostOnTerminationRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Request& r = TheRequest();
    std::lock_guard<std::mutex> g(r.lock);
    r.hwnd = hwnd;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    if (!r.looked) {
        for (int i = 0; i < 3; ++i) {
            struct sigaction before {};
            sigaction(kSignals[i], nullptr, &before);
            r.ignored[i] = before.sa_handler == SIG_IGN;
        }
        r.looked = true;
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (!hwnd) {
        action.sa_handler = SIG_DFL;
    } else {
        if (r.pipe[0] < 0) {
            if (pipe2(r.pipe, O_CLOEXEC) != 0) return;
            fcntl(r.pipe[1], F_SETFL, O_NONBLOCK);
            g_wakeFd = r.pipe[1];
            std::thread(Watch, r.pipe[0]).detach();
        }
        action.sa_handler = OnTerminate;
        action.sa_flags = SA_RESTART;
    }
    for (int i = 0; i < 3; ++i)
        if (!r.ignored[i]) sigaction(kSignals[i], &action, nullptr);
}
