// HeldMessagesTest.cpp: CHeldMessages on its own, over a host whose window
// queue the test pumps as the frame's message loop would (a posted command
// passes HoldCommand first, as the frame's PreTranslateMessage does): the
// order in which held commands and texts come back, and texts that arrive
// or come due while texts are held. Also the Notify commands' names and numbers.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "frame/HeldMessages.h"
#include "frame/IHeldMessagesHost.h"
#include "frame/NotifyCommand.h"
#include "PlayerMessages.h"
#include "kernel/Utf.h"

namespace {

using Ran = std::vector<std::string>;

std::string Command(UINT id) { return "command " + std::to_string(id); }
std::string Text(const char* text) { return std::string("text ") + text; }

class HeldMessagesTest : public ::testing::Test, public IHeldMessagesHost {
protected:
    // A command posted to the window, held when a wait window works.
    void PostCommand(UINT id) { PostToWindow(WM_COMMAND, id, 0); }
    // A text another program hands over, as one WM_COPYDATA record.
    void HandOver(const char* text) {
        std::u16string wide = vell::FromUtf8(text);
        COPYDATASTRUCT data{0, DWORD((wide.size() + 1) * sizeof(char16_t)), (PVOID)wide.c_str()};
        m_held.TakeCopyData(&data);
    }
    // The window's queue, as the frame's message loop runs it.
    void Pump() {
        while (!m_queue.empty()) {
            MSG msg{};
            msg.message = m_queue.front().first;
            msg.wParam = m_queue.front().second;
            m_queue.pop_front();
            if (msg.message == WM_PLAYER_HELDTEXT)
                m_held.RunNextText();
            else if (!m_held.HoldCommand(msg))
                m_ran.push_back(Command(UINT(msg.wParam)));
        }
    }
    Ran Take() { return std::exchange(m_ran, {}); }

    BOOL WaitWindowWorks() const override { return m_waitWindow; }
    void PostToWindow(UINT message, WPARAM wParam, LPARAM) override { m_queue.emplace_back(message, wParam); }
    void RunText(const CString& text) override { m_ran.push_back("text " + vell::ToUtf8((LPCTSTR)text)); }

    CHeldMessages m_held{*this};
    BOOL m_waitWindow = FALSE;
    std::deque<std::pair<UINT, WPARAM>> m_queue;
    Ran m_ran;
};

TEST_F(HeldMessagesTest, CommandsAndTextsComeBackInTheOrderTheyCame) {
    m_held.SetStartedUp();
    PostCommand(1);
    HandOver("a");
    Pump();
    EXPECT_EQ(Take(), (Ran{Command(1), Text("a")}));

    m_waitWindow = TRUE;
    PostCommand(2);
    HandOver("b");
    Pump();
    PostCommand(3);
    HandOver("c");
    Pump();
    // Only commands are held: other messages pass.
    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_FALSE(m_held.HoldCommand(key));
    EXPECT_EQ(Take(), Ran{});

    m_waitWindow = FALSE;
    m_held.Release();
    Pump();
    EXPECT_EQ(Take(), (Ran{Command(2), Text("b"), Command(3), Text("c")}));
    // Nothing is left to come back twice.
    m_held.Release();
    Pump();
    EXPECT_EQ(Take(), Ran{});
}

TEST_F(HeldMessagesTest, AHeldTextGoesAheadOfTextsThatCameLater) {
    m_held.SetStartedUp();
    m_waitWindow = TRUE;
    HandOver("first");
    Pump();
    // Taken while the window works, its post not yet run when the window closes.
    HandOver("second");
    m_waitWindow = FALSE;
    m_held.Release();
    HandOver("third");
    Pump();
    EXPECT_EQ(Take(), (Ran{Text("first"), Text("second"), Text("third")}));
}

TEST_F(HeldMessagesTest, TextsWaitForTheStartUpAndForAWindowThatOpensAgain) {
    // Before the start-up texts wait, commands do not.
    HandOver("early");
    PostCommand(1);
    Pump();
    EXPECT_TRUE(m_held.HoldsTexts());
    EXPECT_EQ(Take(), Ran{Command(1)});
    m_held.SetStartedUp();
    EXPECT_FALSE(m_held.HoldsTexts());

    // Released, but a wait window opens before the posts run: both are held again, in order.
    m_held.Release();
    HandOver("late");
    m_waitWindow = TRUE;
    PostCommand(2);
    Pump();
    EXPECT_EQ(Take(), Ran{});
    m_waitWindow = FALSE;
    m_held.Release();
    Pump();
    EXPECT_EQ(Take(), (Ran{Text("early"), Text("late"), Command(2)}));
}

TEST(NotifyCommandTest, NamesAndNumbers) {
    struct Case {
        const char16_t* text;
        NotifyCommand::Kind kind;
        int value;
    };
    const Case cases[] = {
        {u"NotifyWakeUp", NotifyCommand::WakeUp, 0},
        {u"NotifyAlert", NotifyCommand::Alert, 0},
        {u"NotifyToday", NotifyCommand::Today, 0},
        {u"NotifyOpen", NotifyCommand::Open, 0},
        {u"NotifyPlay", NotifyCommand::Play, 0},
        {u"NotifyStop", NotifyCommand::Stop, 0},
        // Names are whole and exact.
        {u"NotifyStopNow", NotifyCommand::None, 0},
        {u"notifystop", NotifyCommand::None, 0},
        {u"NotifyFoo", NotifyCommand::None, 0},
        {u"", NotifyCommand::None, 0},
        // A number follows at once or after one separator of any kind.
        {u"NotifySetPos500", NotifyCommand::SetPos, 500},
        {u"NotifySetPos 500", NotifyCommand::SetPos, 500},
        {u"NotifySetPos|-5", NotifyCommand::SetPos, -5},
        {u"NotifySetPos-5", NotifyCommand::SetPos, -5},
        {u"NotifySetPos 12abc", NotifyCommand::SetPos, 12},
        {u"NotifySetPreamp 31", NotifyCommand::SetPreamp, 31},
        {u"NotifySetPreamp:0", NotifyCommand::SetPreamp, 0},
        // No digits (or a second separator): nothing is done.
        {u"NotifySetPos", NotifyCommand::None, 0},
        {u"NotifySetPos ", NotifyCommand::None, 0},
        {u"NotifySetPos  5", NotifyCommand::None, 0},
        {u"NotifySetPos -", NotifyCommand::None, 0},
        {u"NotifySetPosition", NotifyCommand::None, 0},
        {u"NotifySetPreamp", NotifyCommand::None, 0},
    };
    for (const Case& c : cases) {
        const NotifyCommand command = NotifyCommand::Parse(c.text);
        EXPECT_EQ(command.kind, c.kind) << vell::ToUtf8(c.text);
        if (c.kind != NotifyCommand::None) {
            EXPECT_EQ(command.value, c.value) << vell::ToUtf8(c.text);
        }
    }
}

}  // namespace
