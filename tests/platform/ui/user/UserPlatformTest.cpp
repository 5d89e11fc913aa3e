// Where the window calls once answered differently from the platform they
// stand for: one row per difference, each checking the platform's answer.
#include <gtest/gtest.h>

#include "CheckTable.h"
#include "UiTestSupport.h"

using namespace uitest;

// Checks the desktop window and the creation of child windows against the platform's answers, one
// described lambda per case, run by vtest::RunChecks. The first case takes the desktop handle
// through its geometry, its place at the root of the window tree and its refusal of calls that
// would change it. The second creates one visible and one hidden child and compares the messages
// the Recorder logged for each.
class UserPlatformTest : public UiTest {};

TEST_F(UserPlatformTest, AnswersAsThePlatformDoes) {
    vtest::RunChecks({
        {"the desktop window covers the screen and is the top-level windows' parent",
         [&] {
             HWND desk = GetDesktopWindow();
             ASSERT_NE(desk, nullptr);
             EXPECT_TRUE(IsWindow(desk));
             EXPECT_TRUE(IsWindowVisible(desk));
             RECT r{}, c{};
             ASSERT_TRUE(GetWindowRect(desk, &r));
             ASSERT_TRUE(GetClientRect(desk, &c));
             // The client area equals the whole window, so the desktop has no border and its
             // client coordinates are screen coordinates: (12, 34) maps to itself both ways.
             const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
             EXPECT_TRUE(EqualRect(&r, &screen));
             EXPECT_TRUE(EqualRect(&c, &screen));
             POINT pt{12, 34};
             EXPECT_TRUE(ClientToScreen(desk, &pt));
             EXPECT_TRUE(pt.x == 12 && pt.y == 34);
             EXPECT_TRUE(ScreenToClient(desk, &pt));
             EXPECT_TRUE(pt.x == 12 && pt.y == 34);

             HWND top = MakeTop(u"top", RECT{10, 60, 110, 160});
             HWND child = Child(top, 1, RECT{5, 5, 20, 20});
             EXPECT_EQ(GetAncestor(top, GA_PARENT), desk);
             EXPECT_EQ(GetAncestor(child, GA_PARENT), top);
             EXPECT_EQ(GetParent(top), nullptr);  // GetParent names owners, not the desktop
             EXPECT_EQ(GetParent(desk), nullptr);
             EXPECT_EQ(GetAncestor(desk, GA_PARENT), nullptr);
             // GA_PARENT names the desktop as parent of a top-level window, yet IsChild does not
             // count that link.
             EXPECT_FALSE(IsChild(desk, top));
             // Mapping to the desktop yields screen coordinates, so the client origin of a window
             // placed at (10, 60) comes out as (10, 60).
             POINT origin{0, 0};
             MapWindowPoints(top, desk, &origin, 1);
             EXPECT_TRUE(origin.x == 10 && origin.y == 60);
             // Made with the desktop as parent: a top-level window with no owner.
             HWND popup = Keep(CreateWindowEx(0, u"Rec", u"popup", WS_POPUP, 0, 60, 20, 20, desk, nullptr, nullptr,
                                              nullptr));
             ASSERT_NE(popup, nullptr);
             EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);
             EXPECT_EQ(GetAncestor(popup, GA_PARENT), desk);

             // Never destroyed, moved, hidden or renamed by anyone.
             EXPECT_FALSE(DestroyWindow(desk));
             EXPECT_EQ(SendMessage(desk, WM_CLOSE, 0, 0), 0);
             EXPECT_FALSE(PostMessage(desk, WM_CLOSE, 0, 0));
             EXPECT_FALSE(SetWindowPos(desk, nullptr, 5, 5, 10, 10, SWP_NOZORDER));
             EXPECT_FALSE(ShowWindow(desk, SW_HIDE));
             EXPECT_FALSE(SetWindowText(desk, u"x"));
             EXPECT_TRUE(IsWindow(desk));
             // Read again, because r still holds the rectangle from before the refused move to (5,
             // 5).
             ASSERT_TRUE(GetWindowRect(desk, &r));
             EXPECT_TRUE(EqualRect(&r, &screen));
         }},
        {"a child made visible gets WM_SHOWWINDOW(TRUE) after WM_CREATE",
         [&] {
             HWND top = MakeTop(u"parent", RECT{0, 60, 100, 160});
             // Cleared after the parent exists, so that its own creation messages stay out of the
             // log.
             Recorder::Get().Clear();
             HWND shown = Child(top, 1, RECT{0, 0, 10, 10});
             // WS_CHILD alone leaves out WS_VISIBLE; visibility is the one style that separates
             // this child's expected messages from the first one's.
             HWND hidden = Child(top, 2, RECT{0, 0, 10, 10}, WS_CHILD);
             EXPECT_EQ(Recorder::Get().Sequence(shown, {WM_CREATE, WM_SHOWWINDOW}),
                       (std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW}));
             auto show = Recorder::Get().Of(shown, WM_SHOWWINDOW);
             ASSERT_EQ(show.size(), 1u);
             EXPECT_EQ(show[0].wParam, (WPARAM)TRUE);
             EXPECT_EQ(show[0].lParam, 0);
             EXPECT_TRUE(Recorder::Get().Of(hidden, WM_SHOWWINDOW).empty());
             EXPECT_TRUE(IsWindowVisible(shown));
         }},
    });
}
