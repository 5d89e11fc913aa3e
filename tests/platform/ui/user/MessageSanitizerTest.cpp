// What messages order for the thread sanitizer: a post or a send before its
// handling, a sent message's handling before the sender's return; the
// window table's lock orders nothing, so two threads that both post to one
// queue, or use one window, are not ordered by it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "RaceProbe.h"
#include "TestSupport.h"
#include "VellCore.h"
#include "VellUi.h"

using namespace vtest::race;

namespace {

constexpr UINT kPing = WM_USER + 7;

// The queue's owner: a thread with a message-only window, which reads the
// shared int when it handles kPing and writes it when it handles a send.
struct Owner {
    HANDLE thread = nullptr;
    DWORD tid = 0;
    HWND window = nullptr;
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
};
Owner* g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPing) {
        if (wParam) Write();
        else Read();
        return 1;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

// Runs the owner's loop until WM_QUIT; posted thread messages kPing read too.
DWORD OwnerMain(void*) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"RaceOwner";
    RegisterClass(&wc);
    g_owner->window = CreateWindow(u"RaceOwner", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts
    SetEvent(g_owner->ready);
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (!m.hwnd && m.message == kPing) Read();
        DispatchMessage(&m);
    }
    DestroyWindow(g_owner->window);
    return 0;
}

struct Case {
    bool race;  // the sanitizer must report the race on the shared int
    std::function<void(Owner&)> run;  // on the child's main thread, with the owner running
};

// A second thread of the case: writes, then does what the case says.
void OnWriter(const std::function<void()>& after) {
    static const std::function<void()>* part;
    part = &after;
    HANDLE t = CreateThread(
        nullptr, 0, [](void*) -> DWORD {
            (*part)();
            return 0;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

const std::map<std::string, Case>& Cases() {
    static const std::map<std::string, Case> cases = {
        {"a posted message and its handling",
         {false, [](Owner& o) { OnWriter([&] { Write(), PostMessage(o.window, kPing, 0, 0); }); }}},
        {"a thread message and its retrieval",
         {false, [](Owner& o) { OnWriter([&] { Write(), PostThreadMessage(o.tid, kPing, 0, 0); }); }}},
        {"a sent message and its handling",
         {false, [](Owner& o) { OnWriter([&] { Write(), SendMessage(o.window, kPing, 0, 0); }); }}},
        // The handler writes; the sender reads once SendMessage has returned.
        {"a handling and the sender's return",
         {false, [](Owner& o) {
              SendMessage(o.window, kPing, 1, 0);
              Read();
          }}},
        // The main thread posts to the same queue after the writer did, then reads.
        {"two posts to one queue",
         {true, [](Owner& o) {
              HANDLE t = CreateThread(
                  nullptr, 0, [](void*) -> DWORD {
                      Write();
                      PostThreadMessage(g_owner->tid, kPing + 1, 0, 0);
                      Signal();
                      AwaitReadDone();
                      return 0;
                  },
                  nullptr, 0, nullptr);
              AwaitSignal();
              PostThreadMessage(o.tid, kPing + 1, 0, 0);
              Read();
              ReadDone();
              WaitForSingleObject(t, INFINITE);
          }}},
        // Setting and reading a window's text order nothing either.
        {"one window's text set and read",
         {true, [](Owner& o) {
              HANDLE t = CreateThread(
                  nullptr, 0, [](void*) -> DWORD {
                      Write();
                      SetWindowText(g_owner->window, u"written");
                      Signal();
                      AwaitReadDone();
                      return 0;
                  },
                  nullptr, 0, nullptr);
              AwaitSignal();
              GetWindowTextLength(o.window);
              Read();
              ReadDone();
              WaitForSingleObject(t, INFINITE);
          }}},
    };
    return cases;
}

}  // namespace

// Runs one case with the owner's thread, then ends it; the sanitizer's exit
// status says whether it saw a race.
VELL_TEST_CHILD(message_race_case) {
    const Case& c = Cases().at(args.at(0));
    Owner owner;
    g_owner = &owner;
    owner.thread = CreateThread(nullptr, 0, OwnerMain, nullptr, 0, &owner.tid);
    if (WaitForSingleObject(owner.ready, 60000) != WAIT_OBJECT_0) return 1;
    c.run(owner);
    PostThreadMessage(owner.tid, WM_QUIT, 0, 0);
    return WaitForSingleObject(owner.thread, 60000) == WAIT_OBJECT_0 ? 0 : 1;
}

TEST(MessageSanitizer, OrdersWhatMessagesPromiseAndNothingElse) {
    if (!kSanitizerSees) GTEST_SKIP() << "only a thread-sanitizer build sees races";
    for (const auto& [name, c] : Cases()) EXPECT_EQ(Raced("message_race_case", name), c.race) << name;
}
