// Popup menus: TrackPopupMenuEx runs a nested loop that keeps the thread's
// messages flowing, returns the tapped command (TPM_RETURNCMD) or posts it,
// ignores grayed items, opens submenus, and is dismissed by a tap outside
// or Escape.
#include <algorithm>
#include <thread>

#include "ControlTestSupport.h"
#include "MenuSteps.h"

using namespace uitest;
namespace vt = vell::test;

namespace {
constexpr UINT kTapItem = WM_APP + 1;  // wParam: item position, lParam: the menu
constexpr UINT kKeys = WM_APP + 2;     // wParam: a virtual key to press
constexpr UINT kTapOutside = WM_APP + 3;
}  // namespace

class MenuPopupTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_STRING, 57634, u"&Copy");
        AppendMenu(menu_, MF_STRING | MF_GRAYED, 57635, u"Cu&t");
        AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu_, MF_STRING | MF_CHECKED, 57637, u"Paste\tCtrl+V");
        sub_ = CreatePopupMenu();
        AppendMenu(sub_, MF_STRING, 100, u"Inner one");
        AppendMenu(sub_, MF_STRING, 101, u"Inner two");
        AppendMenu(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(sub_), u"More");
        // Messages posted to the parent act inside the menu's loop.
        Recorder::Get().On(parent_, kTapItem, [](HWND, WPARAM w, LPARAM l) -> LRESULT {
            RECT r;
            if (GetMenuItemRect(nullptr, reinterpret_cast<HMENU>(l), (UINT)w, &r))
                vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return 0;
        });
        Recorder::Get().On(parent_, kKeys, [](HWND, WPARAM w, LPARAM) -> LRESULT {
            vt::KeyPress((UINT)w);
            return 0;
        });
        Recorder::Get().On(parent_, kTapOutside, [](HWND, WPARAM, LPARAM) -> LRESULT {
            vt::Tap(470, 600);
            return 0;
        });
    }
    void TearDown() override {
        DestroyMenu(menu_);
        ControlTest::TearDown();
    }
    void Post(UINT msg, WPARAM w = 0, LPARAM l = 0) { PostMessage(parent_, msg, w, l); }
    HMENU menu_ = nullptr;
    HMENU sub_ = nullptr;
    RECT rect_{};
};

TEST_F(MenuPopupTest, ReturnsTheTappedCommandAndNotifiesTheOwner) {
    Post(kTapItem, 3, reinterpret_cast<LPARAM>(menu_));
    UINT cmd = (UINT)TrackPopupMenuEx(menu_, TPM_RETURNCMD, 100, 200, parent_, nullptr);
    EXPECT_EQ(cmd, 57637u);
    auto seq = Recorder::Get().Sequence(parent_, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
    EXPECT_EQ(seq, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
    auto init = Recorder::Get().Of(parent_, WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(init[0].wParam), menu_);
    vt::RunUntilIdle();
    EXPECT_TRUE(Codes(57637).empty());  // TPM_RETURNCMD sends nothing
    // The menu's windows are gone afterwards.
    EXPECT_EQ(FindWindow(vell::PopupMenuClassName(), nullptr), nullptr);
}

TEST_F(MenuPopupTest, WithoutReturnCmdTheCommandIsPostedToTheOwner) {
    Post(kTapItem, 0, reinterpret_cast<LPARAM>(menu_));
    EXPECT_TRUE(TrackPopupMenuEx(menu_, 0, 100, 200, parent_, nullptr));
    EXPECT_TRUE(Codes(57634).empty());  // posted, not yet handled
    vt::RunUntilIdle();
    EXPECT_EQ(Codes(57634), std::vector<int>{0});
}

TEST_F(MenuPopupTest, GrayedItemsAndSeparatorsCannotBeChosen) {
    vt::UseFakeClock();
    Post(kTapItem, 1, reinterpret_cast<LPARAM>(menu_));  // grayed: the menu stays open
    Post(kTapItem, 2, reinterpret_cast<LPARAM>(menu_));  // separator
    Post(kKeys, VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 100, 200, parent_, nullptr), 0);
}

TEST_F(MenuPopupTest, SubmenusOpenBesideTheirItem) {
    Post(kTapItem, 4, reinterpret_cast<LPARAM>(menu_));
    // The second tap once the submenu is up.
    Recorder::Get().On(parent_, WM_INITMENUPOPUP, [this](HWND, WPARAM w, LPARAM) -> LRESULT {
        if (reinterpret_cast<HMENU>(w) == sub_) Post(kTapItem, 1, reinterpret_cast<LPARAM>(sub_));
        return 0;
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 100, parent_, nullptr), 101);
    auto init = Recorder::Get().Of(parent_, WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 2u);
    EXPECT_EQ(reinterpret_cast<HMENU>(init[1].wParam), sub_);
    EXPECT_EQ(LOWORD(init[1].lParam), 4);
}

TEST_F(MenuPopupTest, KeysMoveAndChoose) {
    Post(kKeys, VK_DOWN);   // Copy
    Post(kKeys, VK_DOWN);   // Cut (grayed, but the highlight may rest on it)
    Post(kKeys, VK_DOWN);   // Paste: separators are skipped
    Post(kKeys, VK_RETURN);
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 100, 200, parent_, nullptr), 57637);
}

TEST_F(MenuPopupTest, TapOutsideDismissesAndOtherMessagesKeepFlowing) {
    // A timer of the owner and a message from another thread arrive while the menu is open.
    vt::UseFakeClock();
    vt::SetAutoAdvance(true);
    SetTimer(parent_, 7, 50, nullptr);
    HWND target = parent_;
    std::thread other([target] { PostMessage(target, WM_APP + 9, 1, 2); });
    other.join();
    int timers = 0;
    Recorder::Get().On(parent_, WM_TIMER, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        if (++timers == 2) PostMessage(parent_, kTapOutside, 0, 0);
        return 0;
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 100, 200, parent_, nullptr), 0);
    KillTimer(parent_, 7);
    EXPECT_EQ(timers, 2);
    EXPECT_EQ(Recorder::Get().Of(parent_, WM_APP + 9).size(), 1u);
    EXPECT_EQ(Recorder::Get().Of(parent_, WM_EXITMENULOOP).size(), 1u);
}

TEST_F(MenuPopupTest, MenuStaysOnTheScreenAndHonoursAlignment) {
    // Bottom-right aligned at the screen's corner: the menu ends at the point.
    Recorder::Get().On(parent_, kTapItem, [this](HWND, WPARAM, LPARAM) -> LRESULT {
        HWND w = FindWindow(vell::PopupMenuClassName(), nullptr);
        RECT r{};
        GetWindowRect(w, &r);
        rect_ = r;
        EndMenu();
        return 0;
    });
    Post(kTapItem);
    TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 400, parent_, nullptr);
    EXPECT_EQ(rect_.right, 300);
    EXPECT_EQ(rect_.bottom, 400);
    Post(kTapItem);
    TrackPopupMenuEx(menu_, TPM_RETURNCMD, 470, 630, parent_, nullptr);
    EXPECT_LE(rect_.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(rect_.bottom, GetSystemMetrics(SM_CYSCREEN));
    // Errors: no owner, no menu.
    EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x1234), TPM_RETURNCMD, 0, 0, parent_, nullptr));
}

TEST_F(MenuPopupTest, AMenuRebuiltWhileShownKeepsWhatItShowed) {
    // While the menu is up the program empties it and fills it anew (as a
    // rebuild from another message does): the shown items stay, their
    // commands too, and the destroyed submenu no longer opens.
    constexpr UINT kRebuild = WM_APP + 4;
    Recorder::Get().On(parent_, kRebuild, [this](HWND, WPARAM, LPARAM) -> LRESULT {
        while (GetMenuItemCount(menu_) > 0) DeleteMenu(menu_, 0, MF_BYPOSITION);  // frees sub_
        AppendMenu(menu_, MF_STRING, 1, u"New");
        return 0;
    });
    Post(kRebuild);
    Post(kTapItem, 4, reinterpret_cast<LPARAM>(menu_));  // "More": its submenu is gone
    Post(kTapItem, 3, reinterpret_cast<LPARAM>(menu_));  // "Paste" as it was shown
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 100, 200, parent_, nullptr), 57637);
    EXPECT_EQ(Recorder::Get().Of(parent_, WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(GetMenuItemCount(menu_), 1);
}

TEST_F(MenuPopupTest, ASubmenuOfEightItemsOrMoreIsAPopupItem) {
    // The submenu's item count stands in the high byte of the item's state.
    for (UINT id = 102; id < 108; ++id) AppendMenu(sub_, MF_STRING, id, u"Inner");
    Post(kTapItem, 4, reinterpret_cast<LPARAM>(menu_));
    Recorder::Get().On(parent_, WM_INITMENUPOPUP, [this](HWND, WPARAM w, LPARAM) -> LRESULT {
        if (reinterpret_cast<HMENU>(w) == sub_) Post(kTapItem, 7, reinterpret_cast<LPARAM>(sub_));
        return 0;
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 100, parent_, nullptr), 107);
}

TEST_F(MenuPopupTest, AMenuTallerThanTheScreenScrollsToItsLastItem) {
    HMENU tall = CreatePopupMenu();
    for (UINT id = 1000; id < 1040; ++id) AppendMenu(tall, MF_STRING, id, u"Item");
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Opened at the top or lower down, it is as tall as the screen; its last
    // item does not show until taps on the strip at its foot bring it.
    for (int y : {0, 300}) {
        RECT shown{}, last{};
        bool lastShowsAtFirst = true;
        vtest::MenuSteps steps([&, choose = vtest::MenuSteps::ChooseItem(tall, 39, &shown)]() mutable {
            if (!shown.bottom) lastShowsAtFirst = GetMenuItemRect(nullptr, tall, 39, &last) != FALSE;
            return choose();
        });
        EXPECT_EQ(TrackPopupMenuEx(tall, TPM_RETURNCMD, 100, y, parent_, nullptr), 1039) << y;
        EXPECT_FALSE(lastShowsAtFirst);
        EXPECT_TRUE(shown.top >= 0 && shown.bottom <= sh && shown.right <= sw) << y;
        EXPECT_EQ(shown.bottom - shown.top, sh);
    }
    // Keys: Up from no item goes round to the last one and shows it.
    vt::RunUntilIdle();
    Post(kKeys, VK_UP);
    Post(kKeys, VK_RETURN);
    EXPECT_EQ(TrackPopupMenuEx(tall, TPM_RETURNCMD, 100, 0, parent_, nullptr), 1039);
    DestroyMenu(tall);
}

TEST_F(MenuPopupTest, ASubmenuWithNoRoomBesideItsParentCoversNoneOfItsLabels) {
    HMENU parent = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 1, u"A submenu's item");
    AppendMenu(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"A menu item with a longer text");
    Post(kTapItem, 0, reinterpret_cast<LPARAM>(parent));
    RECT outer{}, inner{};
    Recorder::Get().On(parent_, WM_INITMENUPOPUP, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        if (reinterpret_cast<HMENU>(w) == sub) Post(kTapOutside);
        return 0;
    });
    Recorder::Get().On(parent_, kTapOutside, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        RECT item;
        GetMenuItemRect(nullptr, parent, 0, &item);
        GetMenuItemRect(nullptr, sub, 0, &inner);
        outer = item;
        EndMenu();
        return 0;
    });
    TrackPopupMenuEx(parent, TPM_RETURNCMD, 0, 100, parent_, nullptr);
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    ASSERT_GT((outer.right - outer.left) + (inner.right - inner.left), sw) << "the menus fit side by side";
    // The parent's label (all of its item but the submenu arrow at its end) stays in view:
    // the submenu opens below it, where there is room.
    RECT label = outer, cut;
    label.right -= outer.bottom - outer.top;
    EXPECT_FALSE(IntersectRect(&cut, &label, &inner));
    EXPECT_GE(inner.top, outer.bottom);
    DestroyMenu(parent);
}

// A test beside a running program looks from the UI thread's idle moments:
// inside the menu's loop it finds each shown level and the menu it shows.
TEST_F(MenuPopupTest, IdleHookSeesEachShownLevelAndItsMenu) {
    std::vector<HMENU> seen;
    auto shownMenus = [] {
        std::vector<HMENU> out;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char16_t cls[64] = {};
            GetClassName(h, cls, 63);
            if (std::u16string(cls) == vell::PopupMenuClassName() && IsWindowVisible(h))
                out.push_back(reinterpret_cast<HMENU>(SendMessage(h, MN_GETHMENU, 0, 0)));
        }
        return out;
    };
    vt::SetIdleHook([&] {
        std::vector<HMENU> now = shownMenus();
        if (now.size() == 1 && seen.empty()) {
            seen = now;
            RECT r;
            if (GetMenuItemRect(nullptr, menu_, 4, &r)) vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else if (now.size() == 2 && seen.size() == 1) {
            seen = now;
            vt::KeyPress(VK_ESCAPE);
            vt::KeyPress(VK_ESCAPE);
        }
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 10, parent_, nullptr), 0);
    vt::SetIdleHook(nullptr);
    std::sort(seen.begin(), seen.end());
    std::vector<HMENU> both{menu_, sub_};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(seen, both);
}
