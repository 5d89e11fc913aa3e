// Popup menus: TrackPopupMenuEx runs a nested loop that keeps the thread's
// messages flowing, returns the tapped command (TPM_RETURNCMD) or posts it,
// ignores grayed items, opens submenus, and is dismissed by a tap outside
// or Escape.
#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ControlTestSupport.h"
#include "MenuSteps.h"

using namespace uitest;
namespace vt = vell::test;

namespace {
constexpr UINT kTapItem = WM_APP + 1;  // wParam: item position, lParam: the menu
constexpr UINT kKeys = WM_APP + 2;     // wParam: a virtual key to press
constexpr UINT kTapOutside = WM_APP + 3;

// The shown levels of a popup menu, front first.
std::vector<HWND> ShownLevels() {
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char16_t cls[64] = {};
        GetClassName(h, cls, 63);
        if (std::u16string(cls) == vell::PopupMenuClassName() && IsWindowVisible(h)) out.push_back(h);
    }
    return out;
}

// The shown level that shows menu, or null.
HWND LevelShowing(HMENU menu) {
    for (HWND h : ShownLevels())
        if (reinterpret_cast<HMENU>(SendMessage(h, MN_GETHMENU, 0, 0)) == menu) return h;
    return nullptr;
}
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

namespace {

// A list menu of the player's kind, with its two submenus, under a main
// menu of the player's kind.
struct ListMenus {
    HMENU main = CreatePopupMenu(), list = CreatePopupMenu(), sort = CreatePopupMenu(), relabel = CreatePopupMenu();
    static constexpr int kList = 0, kSortBy = 7, kRelabel = 8;
    ListMenus() {
        UINT id = 1;
        for (const char16_t* t : {u"File with path", u"Entry name", u"Creation date", u"Album/Track no.",
                                  u"Album/Track title", u"Track title", u"Artist/Track title", u"Shuffle playlist"})
            AppendMenu(sort, MF_STRING, id++, t);
        for (const char16_t* t : {u"File name", u"Title", u"Title (Artist)", u"Artist - Title", u"Title (Album)",
                                  u"Title (Album, Artist)", u"Artist - Title (Album)"})
            AppendMenu(relabel, MF_STRING, id++, t);
        for (const char16_t* t : {u"Open...", u"Empty playlist", u"Add playlist entries...", u"", u"As next",
                                  u"Remove entry", u"Delete file"})
            AppendMenu(list, *t ? MF_STRING : MF_SEPARATOR, *t ? id++ : 0, t);
        AppendMenu(list, MF_POPUP, reinterpret_cast<UINT_PTR>(sort), u"Sort by");
        AppendMenu(list, MF_POPUP, reinterpret_cast<UINT_PTR>(relabel), u"Replace playlist labels");
        AppendMenu(list, MF_SEPARATOR, 0, nullptr);
        AppendMenu(list, MF_STRING, id++, u"Save");
        AppendMenu(list, MF_STRING, id++, u"Save as...");
        AppendMenu(main, MF_POPUP, reinterpret_cast<UINT_PTR>(list), u"Playlist");
        for (const char16_t* t : {u"Data for \"Open\"", u"Add bookmark...", u"Playback", u"Display", u"Settings",
                                  u"Sleep timer / Alarm clock", u"Error list...", u"About / help", u"Exit program"})
            AppendMenu(main, MF_STRING, id++, t);
    }
    ~ListMenus() { DestroyMenu(main); }
    ListMenus(const ListMenus&) = delete;
    ListMenus& operator=(const ListMenus&) = delete;
};

// What shows once a user opened a chain of submenus: the last one's place
// and items in view, and its parent's place and rows in view (empty for a
// separator or a row scrolled away).
struct OpenedSubmenu {
    RECT parent{}, sub{};
    std::vector<RECT> rows;
    int itemsInView = 0;
};

// Shows root at (x, y) and taps the openers of chain (pairs of a menu and its
// popup item's position, root first): an opener out of view is brought in by
// taps on the strip at its level's foot.
OpenedSubmenu OpenChain(HWND owner, HMENU root, int x, int y, UINT align,
                        const std::vector<std::pair<HMENU, int>>& chain) {
    OpenedSubmenu out;
    const auto [parent, opener] = chain.back();
    const HMENU sub = GetSubMenu(parent, opener);
    int taps = 0;
    vtest::MenuSteps steps([&]() {
        if (++taps > 80) return EndMenu(), false;
        if (HWND level = LevelShowing(sub)) {
            GetWindowRect(level, &out.sub);
            GetWindowRect(LevelShowing(parent), &out.parent);
            for (int i = 0; i < GetMenuItemCount(parent); ++i) {
                RECT r{};
                const bool inView = GetMenuItemRect(nullptr, parent, (UINT)i, &r);
                UINT state = GetMenuState(parent, (UINT)i, MF_BYPOSITION);
                if (state & MF_POPUP) state &= 0xFF;  // the high byte counts the submenu's items
                out.rows.push_back(inView && !(state & MF_SEPARATOR) ? r : RECT{});
            }
            for (int i = 0; i < GetMenuItemCount(sub); ++i) {
                RECT r;
                out.itemsInView += GetMenuItemRect(nullptr, sub, (UINT)i, &r) ? 1 : 0;
            }
            EndMenu();
            return false;
        }
        // The first link whose submenu is not shown yet.
        for (const auto& [menu, item] : chain) {
            if (LevelShowing(GetSubMenu(menu, item))) continue;
            HWND level = LevelShowing(menu);
            if (!level) return true;
            RECT r{}, shown{};
            GetWindowRect(level, &shown);
            if (GetMenuItemRect(nullptr, menu, (UINT)item, &r))
                vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            else
                vt::Tap((shown.left + shown.right) / 2, shown.bottom - 2);
            vt::RunUntilIdle();
            return true;
        }
        return true;
    });
    TrackPopupMenuEx(root, TPM_RETURNCMD | align, x, y, owner, nullptr);
    return out;
}

}  // namespace

// Where a submenu finds no room beside its parent it opens where it covers
// none of the starts of the parent's labels (each row's first quarter: the
// check-mark column and the first letters) nor the item that opened it:
// over the parent's other side, above or below it, or shorter and
// scrolling. The list menu opens at the corners and the middle of the
// device's screens; cramped: the submenu that finds no such place there
// (the parent as wide as the screen's room and as tall as the screen),
// which covers the least it can: never the opener, and so little of each
// start that its letters show.
TEST_F(MenuPopupTest, ASubmenuWithNoRoomBesideItsParentLeavesTheParentsLabelStartsInView) {
    ListMenus m;
    struct Case {
        int width, height, dpi;
        int x, y;  // where the list menu opens, in eighths of the screen
        UINT align;
        int cramped;  // the opener whose submenu finds no free place; -1 none
    };
    constexpr UINT kTL = TPM_LEFTALIGN | TPM_TOPALIGN, kTR = TPM_RIGHTALIGN | TPM_TOPALIGN;
    constexpr UINT kBC = TPM_CENTERALIGN | TPM_BOTTOMALIGN, kBL = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
    constexpr UINT kBR = TPM_RIGHTALIGN | TPM_BOTTOMALIGN, kMid = TPM_CENTERALIGN | TPM_VCENTERALIGN;
    const Case cases[] = {
        {480, 640, 192, 0, 0, kTL, -1}, {480, 640, 192, 8, 0, kTR, -1}, {480, 640, 192, 4, 8, kBC, -1},
        {480, 640, 192, 0, 8, kBL, -1}, {240, 320, 96, 0, 0, kTL, -1},  {240, 320, 96, 8, 8, kBR, -1},
        {240, 320, 96, 4, 4, kMid, -1}, {320, 240, 96, 0, 0, kTL, -1},  {320, 240, 96, 8, 0, kTR, ListMenus::kRelabel},
        {320, 240, 96, 4, 8, kBC, -1},  {640, 480, 192, 0, 0, kTL, -1}, {640, 480, 192, 8, 8, kBR, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(vt::SetScreen(c.width, c.height, c.dpi));
        for (int opener : {ListMenus::kSortBy, ListMenus::kRelabel}) {
            const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                      std::to_string(c.x) + "/8," + std::to_string(c.y) + "/8, item " +
                                      std::to_string(opener);
            const OpenedSubmenu o =
                OpenChain(parent_, m.list, c.width * c.x / 8, c.height * c.y / 8, c.align, {{m.list, opener}});
            ASSERT_FALSE(IsRectEmpty(&o.sub)) << where << ": the submenu did not open";
            EXPECT_TRUE(o.sub.left >= 0 && o.sub.top >= 0 && o.sub.right <= c.width && o.sub.bottom <= c.height)
                << where;
            EXPECT_GE(o.itemsInView, 1) << where;
            RECT cut;
            ASSERT_FALSE(IsRectEmpty(&o.rows[size_t(opener)])) << where;
            EXPECT_FALSE(IntersectRect(&cut, &o.rows[size_t(opener)], &o.sub)) << where << ": covers its opener";
            for (size_t i = 0; i < o.rows.size(); ++i) {
                RECT start = o.rows[i];
                start.right = start.left + (start.right - start.left) / 4;
                if (opener != c.cramped) {
                    EXPECT_FALSE(IntersectRect(&cut, &start, &o.sub)) << where << ": covers the start of row " << i;
                } else if (IntersectRect(&cut, &start, &o.sub)) {
                    EXPECT_LT(2 * (cut.right - cut.left), start.right - start.left) << where << ", row " << i;
                }
            }
            // With room beside the parent it goes there.
            const int width = o.sub.right - o.sub.left;
            if (c.width - o.parent.right >= width || o.parent.left >= width) {
                EXPECT_TRUE(o.sub.left == o.parent.right || o.sub.right == o.parent.left) << where;
            }
        }
    }
    ASSERT_TRUE(vt::SetScreen(480, 640, 192));
}

// A submenu that has submenus of its own and no room beside its parent opens
// where it leaves the widest of them room to open off its labels too: the
// list menu, opened from the main menu, leaves "Replace playlist labels" the
// room to open at its full height where the screen has it (240x320 has not:
// it scrolls there), and neither of its submenus covers its label starts.
TEST_F(MenuPopupTest, ASubmenuLeavesItsOwnSubmenusRoomBesideTheStartsOfItsLabels) {
    ListMenus m;
    const struct {
        int width, height, dpi;
        bool room;
    } screens[] = {{480, 640, 192, true}, {240, 320, 96, false}, {320, 240, 96, true}, {640, 480, 192, true}};
    for (const auto& s : screens) {
        ASSERT_TRUE(vt::SetScreen(s.width, s.height, s.dpi));
        for (int opener : {ListMenus::kSortBy, ListMenus::kRelabel}) {
            const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) + ", item " +
                                      std::to_string(opener);
            // The main menu rises from the bottom left corner, as from the command bar.
            const OpenedSubmenu o = OpenChain(parent_, m.main, 0, s.height, TPM_LEFTALIGN | TPM_BOTTOMALIGN,
                                              {{m.main, ListMenus::kList}, {m.list, opener}});
            ASSERT_FALSE(IsRectEmpty(&o.sub)) << where;
            if (opener == ListMenus::kRelabel && s.room) {
                EXPECT_EQ(o.itemsInView, GetMenuItemCount(m.relabel)) << where << ": it scrolls";
            }
            RECT cut;
            for (size_t i = 0; i < o.rows.size(); ++i) {
                RECT start = o.rows[i];
                start.right = start.left + (start.right - start.left) / 4;
                EXPECT_FALSE(IntersectRect(&cut, &start, &o.sub)) << where << ": covers the start of row " << i;
            }
        }
    }
    ASSERT_TRUE(vt::SetScreen(480, 640, 192));
}

// A test beside a running program looks from the UI thread's idle moments:
// inside the menu's loop it finds each shown level and the menu it shows.
TEST_F(MenuPopupTest, IdleHookSeesEachShownLevelAndItsMenu) {
    std::vector<HMENU> seen;
    auto shownMenus = [] {
        std::vector<HMENU> out;
        for (HWND h : ShownLevels()) out.push_back(reinterpret_cast<HMENU>(SendMessage(h, MN_GETHMENU, 0, 0)));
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
