// PlayerMenuObjectTest.cpp: CPlayerMenus on its own, over a playlist and a
// playback with nothing to play and a host that answers for the window: a
// rebuild asked from another thread or while a menu is on the screen waits
// and is asked for once; a frozen display keeps the menus; the display
// menu's choices and its on-top check follow the screen.
#include <gtest/gtest.h>

#include <string>

#include "controls/WinMenu.h"
#include "PlayerMessages.h"
#include "StandalonePlaylist.h"
#include "menus/IMenuHost.h"
#include "menus/PlayerMenus.h"

namespace {

class PlayerMenuObjectTest : public ::testing::Test, public IMenuHost {
protected:
    BOOL HasMenuWindow() const override { return TRUE; }
    BOOL OnMenuThread() const override { return onMenuThread; }
    void PostMenuRebuild() override { ++posted; }
    BOOL MenusFrozen() const override { return frozen; }
    MenuScreenFacts MenuScreen() const override { return screen; }

    // The items of a menu: their command ids, "|" a separator, "*" before a checked item.
    static std::string Items(HMENU menu) {
        std::string out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
            out += out.empty() ? "" : " ";
            out += state & MF_SEPARATOR ? "|"
                                        : (state & MF_CHECKED ? "*" : "") + std::to_string(GetMenuItemID(menu, i));
        }
        return out;
    }

    BOOL onMenuThread = TRUE, frozen = FALSE;
    int posted = 0;
    MenuScreenFacts screen{2, {480, 640}, FALSE, ScreenFull, 0};
    playertest::StandalonePlaylist player;
    FavoriteLists& favorites = player.list.Favorites().ListsForTests();
    CPlayerMenus menus{player.list, player.playback, OpenButtonSettings(), *this};
};

TEST_F(PlayerMenuObjectTest, ARebuildWaitsForTheWindowsThreadAndForTheMenuOnTheScreen) {
    // Other threads ask: one request reaches the window, however many ask.
    onMenuThread = FALSE;
    for (int i = 0; i < 3; ++i) menus.Rebuild();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(menus.MainMenu(), nullptr);
    onMenuThread = TRUE;
    menus.OnRebuildRequest();
    ASSERT_NE(menus.MainMenu(), nullptr);
    EXPECT_FALSE(menus.RebuildPending());

    // A menu and its submenu on the screen: no build under them; the request
    // is posted once the outer one has closed, and builds then.
    favorites.m_favoriteLists.Add(u"favorite");
    const std::string before = Items(menus.ControlMenu());
    menus.EnterMenuLoop();
    menus.EnterMenuLoop();
    menus.Rebuild();
    EXPECT_EQ(Items(menus.ControlMenu()), before);
    menus.ExitMenuLoop();
    EXPECT_EQ(posted, 1);
    menus.ExitMenuLoop();
    EXPECT_EQ(posted, 2);
    menus.OnRebuildRequest();
    EXPECT_EQ(Items(menus.ControlMenu()), before + " " + std::to_string(ID_NEXT_LIST) + " " +
                                              std::to_string(ID_PREVIOUS_LIST));

    // A closing menu with nothing asked posts nothing; a frozen display keeps the menus.
    menus.EnterMenuLoop();
    menus.ExitMenuLoop();
    EXPECT_EQ(posted, 2);
    frozen = TRUE;
    favorites.m_favoriteLists.RemoveAll();
    menus.Rebuild();
    EXPECT_FALSE(menus.RebuildPending());
    EXPECT_NE(Items(menus.ControlMenu()), before);
}

TEST_F(PlayerMenuObjectTest, TheDisplayMenuFollowsTheScreen) {
    const std::string skin = std::to_string(ID_CHOOSE_SKIN), next = std::to_string(ID_NEXT_SCREEN),
                      choose = std::to_string(ID_CHOOSE_SCREEN), right = std::to_string(ID_ROTATE_RIGHT),
                      left = std::to_string(ID_ROTATE_LEFT), onTopItem = std::to_string(ID_TOGGLE_ON_TOP),
                      time = std::to_string(ID_TOGGLE_POSITION_DISPLAY);
    const struct {
        const char* name;
        MenuScreenFacts screen;
        std::string items;
    } cases[] = {
        {"two screens, no turned variant", {2, {480, 640}, FALSE, ScreenFull, 0}, skin + " " + next + " | " + time},
        {"three screens", {3, {480, 640}, FALSE, ScreenFull, 0}, skin + " " + choose + " | " + time},
        {"portrait with a turned variant", {2, {480, 640}, TRUE, ScreenFull, 0},
         skin + " " + next + " " + right + " " + left + " | " + time},
        {"landscape turns back to portrait", {2, {640, 480}, TRUE, ScreenFull, 0},
         skin + " " + next + " " + right + " | " + time},
        {"a square display does not turn", {2, {480, 480}, TRUE, ScreenFull, 0}, skin + " " + next + " | " + time},
        {"floating", {2, {480, 640}, FALSE, ScreenFloating, 0}, skin + " " + next + " | " + onTopItem + " | " + time},
        {"on top", {2, {480, 640}, FALSE, ScreenOnTop, 0}, skin + " " + next + " | *" + onTopItem + " | " + time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen = c.screen;
        menus.Rebuild();
        EXPECT_EQ(Items(menus.DisplayMenu()), c.items);
    }
}

}  // namespace
