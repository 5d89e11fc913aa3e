// Message hooks: messages from code without windows reach the installed
// window system, nothing is delivered without one, and a recorder sees
// what other threads post.
#include <gtest/gtest.h>

#include <thread>

#include "kernel/MessageHook.h"
#include "MessageRecorder.h"

namespace {

// The fakes store the arguments of the latest call in g_last and answer by comparing the handle,
// so a test can check both that a call arrived and that its result came back. Tests install a hook
// table, then use the ordinary message calls. The installed table is shared state that the fixture
// clears around each test, while g_last keeps its value between tests. The last test posts from a
// second thread to a recorder instead.
struct Delivered {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
Delivered g_last;
HWND const kWindow = reinterpret_cast<HWND>(intptr_t(0x1234));

BOOL FakePost(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_last = {h, m, w, l};
    return h == kWindow;
}
LRESULT FakeSend(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_last = {h, m, w, l};
    // 99 differs from the 0 that SendMessage returns without a hook, so it proves the fake
    // answered.
    return h == kWindow ? 99 : 0;
}
BOOL FakeIsWindow(HWND h) { return h == kWindow; }

const vell::MessageHooks kFakeHooks = {FakePost, FakeSend, FakeIsWindow};
const vell::MessageHooks kOnlyIsWindow = {nullptr, nullptr, FakeIsWindow};

// Every test starts and ends without hooks.
class MessageHookTest : public ::testing::Test {
protected:
    void SetUp() override { vell::SetMessageHooks(nullptr); }
    void TearDown() override { vell::SetMessageHooks(nullptr); }
};

}  // namespace

TEST_F(MessageHookTest, WithoutHooksNothingIsDelivered) {
    EXPECT_FALSE(PostMessage(kWindow, WM_USER + 1, 1, 2));
    EXPECT_EQ(SendMessage(kWindow, WM_USER + 1, 1, 2), 0);
    EXPECT_FALSE(IsWindow(kWindow));

    // Missing members count as missing hooks.
    vell::SetMessageHooks(&kOnlyIsWindow);
    EXPECT_FALSE(PostMessage(kWindow, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(kWindow, WM_USER, 0, 0), 0);
    EXPECT_TRUE(IsWindow(kWindow));
}

TEST_F(MessageHookTest, HooksReceiveTheCallsAndCanBePutBack) {
    // The call returns the table it replaces, here nullptr because SetUp cleared it.
    EXPECT_EQ(vell::SetMessageHooks(&kFakeHooks), nullptr);
    EXPECT_EQ(vell::GetMessageHooks(), &kFakeHooks);

    EXPECT_TRUE(PostMessage(kWindow, WM_APP + 5, 7, -8));
    EXPECT_EQ(g_last.hwnd, kWindow);
    EXPECT_EQ(g_last.msg, (UINT)(WM_APP + 5));
    EXPECT_EQ(g_last.wParam, 7u);
    EXPECT_EQ(g_last.lParam, -8);
    EXPECT_EQ(SendMessage(kWindow, WM_COPYDATA, 0, 0), 99);
    EXPECT_EQ(g_last.msg, (UINT)WM_COPYDATA);
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
    EXPECT_TRUE(IsWindow(kWindow));
    EXPECT_FALSE(IsWindow(nullptr));

    // A recorder stands in for the window system and then gives it back.
    {
        vell::MessageRecorder rec;
        rec.SetSendResult(5);
        EXPECT_EQ(SendMessage(kWindow, WM_USER + 2, 1, 0), 5);
        // FakeIsWindow would reject 0x99, so a true result shows the recorder's hooks have
        // replaced the fakes.
        EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(intptr_t(0x99))));
        ASSERT_EQ(rec.Messages().size(), 1u);
        EXPECT_TRUE(rec.Messages()[0].sent);
    }
    // Leaving the block destroyed the recorder, which reinstalled the earlier table.
    EXPECT_EQ(vell::GetMessageHooks(), &kFakeHooks);
    EXPECT_EQ(SendMessage(kWindow, WM_USER, 0, 0), 99);
}

TEST_F(MessageHookTest, RecorderSeesPostsFromOtherThreadsInOrder) {
    // The recorder must exist before the thread starts, or early posts would find no hooks.
    vell::MessageRecorder rec;
    const UINT kState = WM_USER + 10001;
    std::thread poster([] {
        for (int i = 0; i < 100; ++i) PostMessage(kWindow, WM_USER + 1, WPARAM(i), 0);
        PostMessage(kWindow, kState, 3, 1);
    });
    vell::MessageRecorder::Message m{};
    // kState is posted last, so once it arrives the 100 numbered posts are recorded too, 101 in
    // all.
    EXPECT_TRUE(rec.WaitFor(kState, 60000, &m));
    poster.join();
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(m.lParam, 1);
    EXPECT_FALSE(m.sent);

    std::vector<vell::MessageRecorder::Message> all = rec.Messages();
    ASSERT_EQ(all.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(all[i].wParam, WPARAM(i));

    // A predicate picks a particular message; nothing matching times out.
    EXPECT_TRUE(rec.WaitFor([](const vell::MessageRecorder::Message& x) { return x.wParam == 42; }, 0, &m));
    EXPECT_EQ(m.message, (UINT)(WM_USER + 1));
    EXPECT_FALSE(rec.WaitFor(WM_USER + 99, 20));
    rec.Clear();
    EXPECT_TRUE(rec.Messages().empty());
}
