// Message queue semantics: ordering of sent, posted, paint and timer
// messages, cross-thread sends, time-outs, quitting and waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kernel/Sync.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {
// The three values are consecutive, so a filter range from kA to kB takes in exactly those two and
// leaves out kC; the peek test depends on that.
constexpr UINT kA = WM_USER + 1;
constexpr UINT kB = WM_USER + 2;
constexpr UINT kC = WM_USER + 3;

// A window owned by a thread of its own that runs a message loop until WM_QUIT.
struct LoopThread {
    // The thread's lambda captures this, so the struct must stay in place while it runs, and Stop
    // must join it before the struct is destroyed: destroying a joinable std::thread ends the
    // program.
    std::thread t;
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<DWORD> tid{0};
    // Returns only once the worker has published its window. The window is created inside the
    // thread because a window belongs to the thread that creates it, and that thread's loop must
    // serve it.
    void Start() {
        t = std::thread([this] {
            HWND h = Top(u"worker", RECT{0, 0, 10, 10}, WS_POPUP);
            tid = GetWindowThreadProcessId(h, nullptr);
            // Stored after tid, because Start waits on hwnd alone: once it is non-null, tid is
            // valid too.
            hwnd = h;
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
            DestroyWindow(h);
        });
        while (!hwnd) std::this_thread::yield();
    }
    // The quit makes GetMessage return 0, after which the worker destroys its own window and the
    // join completes.
    void Stop() {
        PostThreadMessage(tid, WM_QUIT, 0, 0);
        PostMessage(hwnd, WM_CLOSE + 0x1000, 0, 0);  // wakes the loop if the quit came first
        t.join();
    }
};
}  // namespace

class MessageQueueTest : public UiTest {};

TEST_F(MessageQueueTest, SendIsDirectPostsKeepOrderPaintAndTimersComeLast) {
    vell::test::UseFakeClock();
    HWND h = MakeTop(u"w", RECT{0, 60, 200, 260});
    vell::test::RunUntilIdle();
    Recorder::Get().Clear();

    SetTimer(h, 7, 10, nullptr);
    // Makes the timer due before anything is invalidated or posted, so its last place in the
    // sequence comes from priority and not from lateness.
    vell::test::AdvanceClock(50);
    RECT r1{10, 10, 20, 20}, r2{50, 40, 60, 70};
    InvalidateRect(h, &r1, FALSE);
    PostMessage(h, kA, 1, 0);
    InvalidateRect(h, &r2, FALSE);
    PostMessage(h, kB, 2, 0);
    EXPECT_EQ(SendMessage(h, kC, 0, 0), 0);  // handled at once, before anything queued
    RECT painted{};
    // Installed before the queue is pumped, so it is in place for the paint. BeginPaint validates
    // the update region; without it WM_PAINT would keep coming and the queue would never go idle.
    Recorder::Get().On(h, WM_PAINT, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        painted = ps.rcPaint;
        EndPaint(w, &ps);
        return 0;
    });
    vell::test::RunUntilIdle();
    auto seq = Recorder::Get().Sequence(h, {kA, kB, kC, WM_PAINT, WM_TIMER});
    EXPECT_EQ(seq, (std::vector<UINT>{kC, kA, kB, WM_PAINT, WM_TIMER}));
    RECT both{10, 10, 60, 70};
    EXPECT_TRUE(EqualRect(&painted, &both));
    // Five periods overdue still give one WM_TIMER.
    EXPECT_EQ(Recorder::Get().Of(h, WM_TIMER).size(), 1u);
}

TEST_F(MessageQueueTest, MessagesSentFromAnotherThreadGoBeforePostedOnes) {
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    vell::test::RunUntilIdle();
    Recorder::Get().Clear();
    LRESULT got = 0;
    std::thread t([&] {
        PostMessage(h, kA, 0, 0);
        got = SendMessage(h, kB, 0, 0);
    });
    // Setting this after the thread has started is early enough: kB can run only when this thread
    // pumps, and the sender blocks until then.
    Recorder::Get().On(h, kB, [](HWND, WPARAM, LPARAM) -> LRESULT { return 42; });
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
    // Both messages are waiting by now, since the worker posted kA before the send that the loop
    // above detected.
    vell::test::RunUntilIdle();
    t.join();
    EXPECT_EQ(got, 42);
    EXPECT_EQ(Recorder::Get().Sequence(h, {kA, kB}), (std::vector<UINT>{kB, kA}));
}

TEST_F(MessageQueueTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mine = MakeTop(u"main", RECT{0, 60, 100, 160});
    LoopThread other;
    other.Start();
    // The worker's window answers kA by sending kB back to the main thread's window,
    // which the main thread serves while it waits for kA's result.
    Recorder::Get().On(mine, kB, [](HWND, WPARAM w, LPARAM) -> LRESULT { return (LRESULT)w * 10; });
    // Runs on the worker while the main thread is blocked in its own send. With w = 4 the inner
    // send returns 40, and adding 1 gives the 41 expected below.
    Recorder::Get().On(other.hwnd, kA, [mine](HWND, WPARAM w, LPARAM) -> LRESULT {
        return SendMessage(mine, kB, w, 0) + 1;
    });
    EXPECT_EQ(SendMessage(other.hwnd, kA, 4, 0), 41);
    EXPECT_TRUE(InSendMessage() == FALSE);
    other.Stop();
}

TEST_F(MessageQueueTest, SendMessageTimeoutGivesUpOnABusyThread) {
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    std::atomic<bool> done{false};
    // Starts at a value other than 0, so the check after the join shows that the timed-out call
    // cleared it.
    DWORD_PTR result = 99;
    std::thread t([&] {
        SetLastError(0);
        LRESULT ok = SendMessageTimeout(h, kA, 0, 0, SMTO_NORMAL, 100, &result);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
        // Set last, so the main thread starts pumping only after the send has returned.
        done = true;
    });
    // The main thread does not pump until the sender gave up.
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    t.join();
    EXPECT_EQ(result, 0u);
    // Not handled by then: withdrawn, so it never runs after the sender left.
    vell::test::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(h, kA).empty());
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndStopsGetMessage) {
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    // Clears what creating the window queued, so that kA is the first message GetMessage finds.
    vell::test::RunUntilIdle();
    PostQuitMessage(3);
    PostMessage(h, kA, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, kA);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, PeekFiltersAndThreadMessages) {
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    vell::test::RunUntilIdle();
    PostMessage(h, kA, 0, 0);
    PostThreadMessage(GetWindowThreadProcessId(h, nullptr), kB, 5, 0);
    MSG m;
    // The filter passes over the older kA, and PM_NOREMOVE leaves kB in the queue for the next
    // call.
    EXPECT_TRUE(PeekMessage(&m, nullptr, kB, kB, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    // A window handle of -1 selects only messages posted to the thread itself, so kB comes out
    // although kA was posted first.
    EXPECT_TRUE(PeekMessage(&m, (HWND)(intptr_t)-1, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, kB);
    EXPECT_TRUE(PeekMessage(&m, h, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, kA);
    EXPECT_FALSE(PeekMessage(&m, nullptr, kA, kB, PM_REMOVE));
    EXPECT_EQ(PostThreadMessage(0x7FFFFFF, kA, 0, 0), FALSE);
}

TEST_F(MessageQueueTest, TimersReplaceByIdRunInNestedLoopsAndDieWithTheirWindow) {
    vell::test::UseFakeClock();
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    vell::test::RunUntilIdle();
    Recorder::Get().Clear();
    EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
    EXPECT_EQ(SetTimer(h, 5, 300, nullptr), 5u);  // replaces: now every 300 ms
    // Past the first 100 ms period but short of 300, so a surviving old timer would show here. The
    // second step reaches 300 and fires the replacement once.
    vell::test::AdvanceClock(150);
    vell::test::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(h, WM_TIMER).empty());
    vell::test::AdvanceClock(150);
    vell::test::RunUntilIdle();
    ASSERT_EQ(Recorder::Get().Of(h, WM_TIMER).size(), 1u);
    EXPECT_EQ(Recorder::Get().Of(h, WM_TIMER)[0].wParam, 5u);

    // A handler running its own loop (as a modal dialog does) still gets the timer.
    int nested = 0;
    Recorder::Get().On(h, kA, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
        // Moves the clock from 300 to 600, the next due time, inside the handler, so the inner
        // loop is the one that finds the timer.
        vell::test::AdvanceClock(300);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_TIMER && m.hwnd == w) ++nested;
            DispatchMessage(&m);
        }
        return 0;
    });
    PostMessage(h, kA, 0, 0);
    vell::test::RunUntilIdle();
    EXPECT_EQ(nested, 1);

    // Thread timers call their procedure.
    static int procCalls = 0;
    // With no window the system picks the id, and KillTimer needs that returned value. The lambda
    // captures nothing so that it converts to a plain function pointer, which is why its counter
    // is static.
    UINT_PTR tid = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
    EXPECT_NE(tid, 0u);
    vell::test::AdvanceClock(50);
    vell::test::RunUntilIdle();
    EXPECT_EQ(procCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, tid));

    DestroyWindow(h);
    // Several 300 ms periods pass, so timer 5 would be pending if it had outlived its window.
    vell::test::AdvanceClock(1000);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_TIMER)), 0);
    EXPECT_FALSE(KillTimer(h, 5));
}

TEST_F(MessageQueueTest, MsgWaitWakesForObjectsAndForMessages) {
    HWND h = MakeTop(u"w", RECT{0, 60, 100, 160});
    vell::test::RunUntilIdle();
    HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(h, kA, 0, 0);
    });
    // With one handle in the array, WAIT_OBJECT_0 + 1 means that a message ended the wait, not the
    // event.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    t.join();
    // Takes kA out of the queue, so that only the event can end the next wait.
    vell::test::RunUntilIdle();
    std::thread t2([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(ev);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
    t2.join();
    CloseHandle(ev);
}

TEST_F(MessageQueueTest, CrossThreadPostAndInvalidateWakeAWaitingGetMessage) {
    LoopThread other;
    other.Start();
    std::atomic<int> painted{0};
    // Runs on the worker thread, hence the atomic counter.
    Recorder::Get().On(other.hwnd, WM_PAINT, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        ++painted;
        return 0;
    });
    ShowWindow(other.hwnd, SW_SHOWNA);  // runs on the worker thread
    InvalidateRect(other.hwnd, nullptr, TRUE);
    // Waits in real time for at most 2000 × 5 ms, about ten seconds, so a missed wake-up fails the
    // test instead of hanging it.
    for (int i = 0; i < 2000 && painted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A lower bound, because showing and invalidating may be painted together or separately.
    EXPECT_GE(painted.load(), 1);
    other.Stop();
}

TEST_F(MessageQueueTest, WindowsOfAnEndedThreadGoAndWaitingSendersAreReleased) {
    std::atomic<HWND> h{nullptr};
    std::atomic<bool> release{false};
    std::thread t([&] {
        h = Top(u"short-lived", RECT{0, 60, 10, 70}, WS_POPUP);
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Ends without pumping and without destroying its window.
    });
    while (!h) std::this_thread::yield();
    // Starts at 1, so the later 0 must come from the released send.
    LRESULT r = 1;
    std::thread sender([&] { r = SendMessage(h, kA, 0, 0); });
    // Gives the sender time to block inside SendMessage. Should it start later, the result is
    // still 0, as the last check shows for a window that is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    t.join();
    sender.join();  // released when the owner thread ended
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, kA, 0, 0));
    EXPECT_EQ(SendMessage(h, kA, 0, 0), 0);
}
