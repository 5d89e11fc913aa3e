// The editor's frame on screens of three sizes, switched while it runs, and
// its keys: up and down move the selection, right opens, left goes back.
#include <gtest/gtest.h>

#include "SetupTestSupport.h"
#include "user/TestDisplay.h"

namespace {

namespace vt = vell::test;

using SetupLayout = EditorTest;

// Joins the four edges into one text, so a single comparison covers the whole rectangle and a
// failure prints all of it.
std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Vertical distances grow by dpi/96 and lose their fraction: at 128 dpi the list's top 56 becomes
// 74 and the 26 left free below it becomes 34, so the list ends at 480 - 34 = 446.
TEST_F(SetupLayout, ScalesTheListAndTheInstructionLineWithTheScreen) {
    ASSERT_TRUE(Open("[Main]\r\nLabel=A\r\nType=Sub|B\r\n[B]\r\nLabel=x\r\n"));
    struct Case {
        int width, height, dpi;
        const char* list;
        const char* button;
    } cases[] = {
        {240, 320, 96, "0,56,240,294", "0,26,240,54"},         // scale 1
        {320, 480, 128, "0,74,320,446", "0,34,320,72"},        // scale 4/3
        {640, 480, 192, "0,112,640,428", "0,52,640,108"},      // scale 2
        {480, 640, 192, "0,112,480,588", "0,52,480,108"},
    };
    // One editor stays open through all the sizes, so each case checks that a live window is laid
    // out again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(vt::SetScreen(c.width, c.height, c.dpi));
        Pump();
        RECT window;
        frame->GetWindowRect(&window);
        EXPECT_EQ(Rect(window), "0,0," + std::to_string(c.width) + "," + std::to_string(c.height));
        RECT list, button;
        frame->m_pageList.GetRect(&list);
        frame->m_instructionButton.GetRect(&button);
        EXPECT_EQ(Rect(list), c.list);
        EXPECT_EQ(Rect(button), c.button);
    }
}

TEST_F(SetupLayout, KeysMoveOpenAndGoBack) {
    // A Type belongs to the Label above it, so only the second row, B, leads to Next; the
    // selection must reach it before the right key can open anything.
    ASSERT_TRUE(Open("[Main]\r\nLabel=A\r\nLabel=B\r\nType=Sub|Next\r\n[Next]\r\nLabel=x\r\n"));
    frame->m_pageList.SetCurSel(0, TRUE, FALSE);
    vt::KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(frame->m_pageList.GetCurSel(), 1);
    vt::KeyPress(VK_DOWN);  // not past the last row
    Pump();
    EXPECT_EQ(frame->m_pageList.GetCurSel(), 1);
    vt::KeyPress(VK_RIGHT);
    Pump();
    EXPECT_EQ(Utf8(frame->m_currentSection), "Next");
    vt::KeyPress(VK_LEFT);
    Pump();
    EXPECT_EQ(Utf8(frame->m_currentSection), "Main");
}

TEST_F(SetupLayout, ATapOnARowOpensIt) {
    ASSERT_TRUE(Open("[Main]\r\nLabel=Go\r\nType=Sub|Next\r\n[Next]\r\nLabel=x\r\n"));
    RECT list;
    frame->m_pageList.GetRect(&list);
    // The list's rectangle is used as screen coordinates, which relies on the frame starting at
    // the screen's corner.
    vt::Tap(list.left + 20, list.top + 5);
    Pump();
    EXPECT_EQ(Utf8(frame->m_currentSection), "Next");
}

}  // namespace
