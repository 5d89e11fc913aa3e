// Windows: creation and destruction order, geometry and non-client insets,
// z-order and hit testing, showing, activation and focus, window data, finding.
#include <gtest/gtest.h>

#include "controls/StaticControl.h"
#include "UiTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

// Exercises the window calls against real windows and checks both the returned state and the
// messages that reached them. Windows come from the support helpers or from CreateWindowEx, mostly
// with the class Rec, whose messages the tests read back from the shared Recorder log. Because
// that log is shared, a test clears it just before the step it measures. Hit tests with
// WindowFromPoint stand in for looking at the screen: the points are chosen where windows overlap,
// so the answer tells which one is in front.
class WindowTest : public UiTest {};

TEST_F(WindowTest, CreateFailsCleanlyAndDestroyGoesParentThenChildren) {
    // WM_CREATE returning -1 gives no window, and it was still destroyed properly.
    Recorder::Get().On(nullptr, WM_CREATE, [](HWND, WPARAM, LPARAM lp) -> LRESULT {
        // The handler is set for a null window, so it has to tell windows apart itself. Only a
        // title starting with x is refused; "p" and "owned" get 0 and are created. The name is
        // tested for null before its first character is read.
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        return (cs->lpszName && cs->lpszName[0] == u'x') ? -1 : 0;
    });
    HWND bad = Top(u"x", RECT{0, 0, 10, 10});
    EXPECT_EQ(bad, nullptr);
    // Creation returned no handle to filter by, so the log is searched across windows with a null
    // one.
    EXPECT_EQ(Recorder::Get().Of(nullptr, WM_NCDESTROY).size(), 1u);

    HWND p = MakeTop(u"p", RECT{0, 60, 200, 260});
    HWND c = Child(p, 1, RECT{0, 0, 50, 50});
    HWND gc = Child(c, 2, RECT{0, 0, 10, 10});
    HWND owned = Top(u"owned", RECT{10, 70, 50, 90}, WS_POPUP);
    // An owned popup: created with the parent as owner.
    DestroyWindow(owned);
    owned = CreateWindowEx(0, u"Rec", u"owned", WS_POPUP, 0, 0, 5, 5, p, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), p);
    Recorder::Get().Clear();
    // A timer left running on the child; KillTimer failing at the end shows that it went with its
    // window.
    SetTimer(c, 1, 10, nullptr);
    EXPECT_TRUE(DestroyWindow(p));
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& s : Recorder::Get().log)
        if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.push_back({s.hwnd, s.msg});
    // The owned popup goes completely before its owner starts. Then WM_DESTROY travels down (p, c,
    // gc) and WM_NCDESTROY comes back up (gc, c, p), so a parent handling WM_DESTROY still has its
    // children, while at WM_NCDESTROY they are already gone.
    std::vector<std::pair<HWND, UINT>> want{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {p, WM_DESTROY},
                                            {c, WM_DESTROY},     {gc, WM_DESTROY},      {gc, WM_NCDESTROY},
                                            {c, WM_NCDESTROY},   {p, WM_NCDESTROY}};
    EXPECT_EQ(order, want);
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(KillTimer(c, 1));
    EXPECT_FALSE(PostMessage(c, WM_USER, 0, 0));
}

TEST_F(WindowTest, GeometryWithBordersAndCoordinateMapping) {
    HWND p = MakeTop(u"p", RECT{10, 60, 210, 360}, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND c = Child(p, 1, RECT{20, 30, 120, 90}, WS_CHILD | WS_VISIBLE, u"Rec");
    // No SetWindowPos follows, so the insets checked below must take the new edge into account
    // from the style change alone.
    SetWindowLong(c, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    RECT r;
    GetClientRect(p, &r);
    // WS_BORDER takes 1 pixel on each side: 200 - 2 = 198 wide and 300 - 2 = 298 high.
    EXPECT_EQ(r.right, 198);
    EXPECT_EQ(r.bottom, 298);
    GetWindowRect(c, &r);
    // A child is placed relative to its parent's client area, which starts inside the border: 10 +
    // 1 + 20 = 31.
    EXPECT_EQ(r.left, 10 + 1 + 20);
    EXPECT_EQ(r.top, 60 + 1 + 30);
    GetClientRect(c, &r);
    // The client edge is 2 pixels on each side, so 100 becomes 96.
    EXPECT_EQ(r.right, 100 - 4);
    POINT pt{0, 0};
    ClientToScreen(c, &pt);
    EXPECT_EQ(pt.x, 10 + 1 + 20 + 2);
    EXPECT_EQ(pt.y, 60 + 1 + 30 + 2);
    // pt now holds the screen point (33, 93). The parent's client origin is (11, 61), which leaves
    // (22, 32), the same as mapping directly from child to parent below.
    ScreenToClient(p, &pt);
    EXPECT_EQ(pt.x, 22);
    POINT pts[1] = {{0, 0}};
    MapWindowPoints(c, p, pts, 1);
    EXPECT_EQ(pts[0].x, 22);
    EXPECT_EQ(pts[0].y, 32);
    RECT adj{0, 0, 100, 100};
    // The reverse calculation: border 1 plus edge 2 pushes each side out by 3, giving -3 to 103.
    AdjustWindowRectEx(&adj, WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(adj.left, -3);
    EXPECT_EQ(adj.right, 103);

    // Moving sends WM_MOVE and WM_SIZE with the client size.
    Recorder::Get().Clear();
    MoveWindow(p, 0, 60, 300, 200, TRUE);
    auto sizes = Recorder::Get().Of(p, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the client width in the low word and the height in the high word: 300 - 2
    // and 200 - 2.
    EXPECT_EQ(LOWORD(sizes[0].lParam), 298);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 198);
    EXPECT_EQ(Recorder::Get().Of(p, WM_MOVE).size(), 1u);
    Recorder::Get().Clear();
    SetWindowPos(p, nullptr, 0, 60, 300, 200, SWP_NOZORDER);  // no change: no WM_SIZE
    EXPECT_TRUE(Recorder::Get().Of(p, WM_SIZE).empty());
}

TEST_F(WindowTest, ZOrderTopmostAndHitTesting) {
    HWND a = MakeTop(u"a", RECT{0, 100, 200, 300});
    HWND b = MakeTop(u"b", RECT{100, 100, 300, 300});
    POINT overlap{150, 150};
    EXPECT_EQ(WindowFromPoint(overlap), b);  // the newer one is on top
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored, so only the order changes.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(overlap), a);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(overlap), a);  // a topmost window stays above
    EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Leaving the topmost group has to clear the style bit too; only then can HWND_BOTTOM below
    // put the window under b.
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(overlap), b);

    // Children: the first created is first in order; disabled ones pass the point to the parent.
    HWND c1 = Child(b, 1, RECT{0, 0, 50, 50});
    HWND c2 = Child(b, 2, RECT{25, 0, 75, 50});
    EXPECT_EQ(GetWindow(b, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetDlgItem(b, 2), c2);
    EXPECT_EQ(GetDlgCtrlID(c2), 2);
    // b starts at (100, 100), so this is its client point (30, 10), covered by both c1 (x 0 to 50)
    // and c2 (x 25 to 75). The first in order wins.
    EXPECT_EQ(WindowFromPoint(POINT{100 + 30, 100 + 10}), c1);
    EnableWindow(c1, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{100 + 30, 100 + 10}), c2);
    // Client point (10, 10) lies in the disabled c1 only, so the parent takes it.
    EXPECT_EQ(WindowFromPoint(POINT{100 + 10, 100 + 10}), b);
    // Hidden windows and the task bar area take no pen.
    ShowWindow(c2, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{100 + 30, 100 + 10}), b);
    // Both windows start at y 100; where there is none the answer is null, not the desktop window.
    EXPECT_EQ(WindowFromPoint(POINT{150, 5}), nullptr);
}

TEST_F(WindowTest, TransparentChildrenPassThePenToTheWindowBelow) {
    HWND p = MakeTop(u"p", RECT{0, 100, 300, 300});
    HWND below = Child(p, 1, RECT{0, 0, 100, 100});
    // A static without SS_NOTIFY answers HTTRANSPARENT: the pen goes to the
    // sibling underneath, else to the parent; with SS_NOTIFY it takes it.
    HWND label = Keep(CreateWindowEx(0, u"STATIC", u"x", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, p, (HMENU)2,
                                     nullptr, nullptr));
    HWND notify = Keep(CreateWindowEx(0, u"STATIC", u"y", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 200, 0, 50, 50, p,
                                      (HMENU)3, nullptr, nullptr));
    ASSERT_TRUE(label && notify);
    // New children go behind their siblings, so without this the label would lie under the first
    // child and its transparency would not be tested where they overlap.
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    struct Case {
        POINT pt;
        // In client coordinates of p: (60, 60) is in the label and the sibling below; (120, 120)
        // is in the label alone, so it falls to p; (210, 10) is in the static with SS_NOTIFY; (10,
        // 10) is outside the label.
        HWND want;
    } cases[] = {{{60, 160}, below}, {{120, 220}, p}, {{210, 110}, notify}, {{10, 110}, below}};
    for (auto& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.want) << c.pt.x << "," << c.pt.y;
    // A tap follows the same rule.
    vt::RunUntilIdle();
    Recorder::Get().Clear();
    vt::Tap(60, 160);
    vt::RunUntilIdle();
    EXPECT_EQ(Recorder::Get().Of(below, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwnerWhenItIsRaised) {
    HWND owner = MakeTop(u"owner", RECT{0, 100, 200, 300});
    HWND owned = Keep(CreateWindowEx(0, u"Rec", u"owned", WS_POPUP | WS_VISIBLE, 50, 150, 100, 100, owner, nullptr,
                                     nullptr, nullptr));
    HWND sub = Keep(CreateWindowEx(0, u"Rec", u"sub", WS_POPUP | WS_VISIBLE, 60, 160, 20, 20, owned, nullptr, nullptr,
                                   nullptr));
    HWND other = MakeTop(u"other", RECT{0, 100, 300, 300});
    ASSERT_EQ(GetWindow(owned, GW_OWNER), owner);
    // The point lies in all four windows, and the one made last covers the others.
    EXPECT_EQ(WindowFromPoint(POINT{70, 170}), other);
    struct Raise {
        const char* how;
        void (*fn)(HWND);
    } raises[] = {
        {"SetWindowPos", [](HWND h) { SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        {"SetForegroundWindow", [](HWND h) { SetForegroundWindow(h); }},
    };
    for (auto& r : raises) {
        // Each round starts with the chain covered again; otherwise the second way of raising
        // would pass on the result of the first.
        SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_EQ(WindowFromPoint(POINT{70, 170}), other) << r.how;
        r.fn(owner);
        // The three points peel the stack: (10, 110) is in the owner but not in its popups, (55,
        // 155) is in owned but not yet in sub, which starts at (60, 160), and (70, 170) is in all
        // of them.
        EXPECT_EQ(WindowFromPoint(POINT{10, 110}), owner) << r.how;
        EXPECT_EQ(WindowFromPoint(POINT{55, 155}), owned) << r.how;
        EXPECT_EQ(WindowFromPoint(POINT{70, 170}), sub) << r.how;
        // GW_HWNDNEXT is the next window below, so these two checks prove the order sub, owned,
        // owner with nothing in between.
        EXPECT_EQ(GetWindow(sub, GW_HWNDNEXT), owned) << r.how;
        EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner) << r.how;
    }
}

// A window disabled for its modal popup hands activation on to that popup, however it is asked for.
TEST_F(WindowTest, ActivatingAWindowThatWaitsForItsPopupActivatesThePopup) {
    HWND owner = MakeTop(u"owner", RECT{0, 100, 200, 300});
    HWND popup = Keep(CreateWindowEx(0, u"Rec", u"popup", WS_POPUP | WS_VISIBLE, 50, 150, 100, 100, owner, nullptr,
                                     nullptr, nullptr));
    HWND other = MakeTop(u"other", RECT{0, 100, 300, 300});
    // A disabled owner with an enabled popup is the state a modal dialog leaves its owner in.
    EnableWindow(owner, FALSE);
    // The SetWindowPos way leaves out SWP_NOACTIVATE, since raising a window without that flag
    // also activates it.
    struct Activate {
        const char* how;
        void (*fn)(HWND);
    } ways[] = {
        {"SetForegroundWindow", [](HWND h) { SetForegroundWindow(h); }},
        {"SetActiveWindow", [](HWND h) { SetActiveWindow(h); }},
        {"SetWindowPos", [](HWND h) { SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
    };
    for (auto& way : ways) {
        SetForegroundWindow(other);
        // The popup is still active from the round before, so the test insists that activation has
        // really moved away first.
        ASSERT_EQ(GetActiveWindow(), other) << way.how;
        way.fn(owner);
        EXPECT_EQ(GetActiveWindow(), popup) << way.how;
        EXPECT_EQ(GetForegroundWindow(), popup) << way.how;
        EXPECT_EQ(WindowFromPoint(POINT{55, 155}), popup) << way.how;
        EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner) << way.how;  // the owner came forward beneath it
    }
    // Once enabled, the owner is activated itself although the popup still exists: being disabled
    // is what redirects activation, not owning a popup.
    EnableWindow(owner, TRUE);
    SetForegroundWindow(owner);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WindowTest, ShowActivateFocusAndMinimize) {
    HWND a = MakeTop(u"a", RECT{0, 60, 100, 160});
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    HWND b = MakeTop(u"b", RECT{0, 60, 100, 160}, WS_POPUP);
    // ShowWindow returns whether the window was visible before, not whether it worked; b was made
    // without WS_VISIBLE, hence FALSE.
    EXPECT_FALSE(ShowWindow(b, SW_SHOWNA));
    EXPECT_EQ(GetForegroundWindow(), a);  // SW_SHOWNA does not activate
    Recorder::Get().Clear();
    EXPECT_TRUE(SetForegroundWindow(b));
    auto deact = Recorder::Get().Of(a, WM_ACTIVATE);
    ASSERT_EQ(deact.size(), 1u);
    // The low word of wParam holds the activation state; the high word tells whether the window is
    // minimized.
    EXPECT_EQ(LOWORD(deact[0].wParam), WA_INACTIVE);
    EXPECT_EQ(Recorder::Get().Of(b, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(Recorder::Get().Of(a, WM_KILLFOCUS).size(), 1u);

    HWND c = Child(b, 1, RECT{0, 0, 10, 10});
    Recorder::Get().Clear();
    // SetFocus returns the previous focus window, which is b because activating it gave it the
    // focus.
    EXPECT_EQ(SetFocus(c), b);
    EXPECT_EQ(Recorder::Get().Sequence(nullptr, {WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    EnableWindow(c, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus

    Recorder::Get().Clear();
    EXPECT_TRUE(ShowWindow(b, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(b));
    auto sz = Recorder::Get().Of(b, WM_SIZE);
    ASSERT_FALSE(sz.empty());
    // Only the last WM_SIZE counts, as it describes the state the window ended in.
    EXPECT_EQ(sz.back().wParam, (WPARAM)SIZE_MINIMIZED);
    EXPECT_EQ(GetForegroundWindow(), a);
    ShowWindow(b, SW_RESTORE);
    EXPECT_FALSE(IsIconic(b));
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_TRUE(ShowWindow(b, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(b));
    // The child was never hidden itself; a window counts as visible only when its ancestors are
    // too.
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(WindowTest, WindowDataTextAndSubclassing) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecProc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = u"RecExtra";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
    // Class names are matched without regard to case, while GetClassName below returns the
    // spelling that was registered.
    HWND h = Keep(CreateWindowEx(0, u"recextra", u"Title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(h, nullptr);
    WCHAR buf[32];
    EXPECT_EQ(GetClassName(h, buf, 32), 8);
    EXPECT_EQ(std::u16string(buf), u"RecExtra");
    EXPECT_EQ(GetWindowTextLength(h), 5);
    SetWindowText(h, u"Other title");
    // The size counts the terminator, so 6 leaves room for the 5 characters of "Other".
    EXPECT_EQ(GetWindowText(h, buf, 6), 5);
    EXPECT_EQ(std::u16string(buf), u"Other");

    // The value needs more than 32 bits, so a store that kept only a LONG would fail here.
    SetWindowLongPtr(h, GWL_USERDATA, (LONG_PTR)0x123456789);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), (LONG_PTR)0x123456789);
    SetWindowLongPtr(h, 8, (LONG_PTR)-5);
    EXPECT_EQ(GetWindowLongPtr(h, 8), (LONG_PTR)-5);
    // The class has 16 extra bytes. The pointer-sized value at 8 filled bytes 8 to 15, and this
    // 4-byte write reuses 12 to 15; an 8-byte read from 12 would end at 20 and is refused.
    SetWindowLong(h, 12, 77);
    EXPECT_EQ(GetWindowLong(h, 12), 77);
    EXPECT_EQ(GetWindowLongPtr(h, 12), 0);  // 8 bytes from 12 do not fit in 16
    EXPECT_EQ(GetLastError(), 1413u);

    // Static, because a lambda can be converted to a WNDPROC only if it captures nothing.
    static WNDPROC old = nullptr;
    static int seen = 0;
    old = (WNDPROC)SetWindowLongPtr(h, GWL_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 9) ++seen;
        return CallWindowProc(old, w, m, wp, lp);
    });
    EXPECT_EQ(old, &RecProc);
    // The message must be counted twice over: by the subclass procedure, and by RecProc, which it
    // reaches only through CallWindowProc.
    SendMessage(h, WM_USER + 9, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Recorder::Get().Of(h, WM_USER + 9).size(), 1u);
    SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | WS_BORDER);
    EXPECT_EQ(Recorder::Get().Of(h, WM_STYLECHANGED).size(), 1u);
}

TEST_F(WindowTest, FindAndEnumerateLocalWindows) {
    HWND a = MakeTop(u"Alpha", RECT{0, 60, 10, 70});
    HWND b = MakeTop(u"Beta", RECT{0, 60, 10, 70}, WS_POPUP);
    // Class and title both match regardless of case, and b is found although it was made without
    // WS_VISIBLE. A null argument matches any class or title.
    EXPECT_EQ(FindWindow(u"rec", u"beta"), b);
    EXPECT_EQ(FindWindow(nullptr, u"Alpha"), a);
    EXPECT_EQ(FindWindow(u"NoSuchClass", nullptr), nullptr);
    std::vector<HWND> all;
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            // The vector's address travels in lParam; returning TRUE keeps the enumeration going
            // to the last window.
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        (LPARAM)&all);
    EXPECT_NE(std::find(all.begin(), all.end(), a), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), b), all.end());
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(a, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(WindowTest, DeferredPositionsApplyTogether) {
    HWND p = MakeTop(u"p", RECT{0, 60, 300, 300});
    HWND c1 = Child(p, 1, RECT{0, 0, 10, 10});
    HWND c2 = Child(p, 2, RECT{0, 0, 10, 10});
    HDWP d = BeginDeferWindowPos(2);
    // The returned handle replaces d each time, since DeferWindowPos may hand back a different
    // one. SWP_NOZORDER makes the null insert-after window ignored.
    d = DeferWindowPos(d, c1, nullptr, 5, 6, 20, 30, SWP_NOZORDER);
    d = DeferWindowPos(d, c2, nullptr, 50, 60, 70, 80, SWP_NOZORDER);
    EXPECT_TRUE(EndDeferWindowPos(d));
    RECT r;
    GetWindowRect(c2, &r);
    // The parent's client area starts at x 0, so the child's client x of 50 is also its screen x.
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 80);
    GetClientRect(c1, &r);
    EXPECT_EQ(r.right, 20);
}
