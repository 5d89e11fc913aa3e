// HardwareKeysTest.cpp: CHardwareKeys on its own, over a playback with
// nothing playing and a host that records what the keys ask: which action a
// key is bound to, and what a tap, a hold and the release after a hold run
// (a hold never runs the tap's action too).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ButtonAction.h"
#include "StandalonePlaylist.h"
#include "VellPlayerApp.h"
#include "PlayerMessages.h"
#include "keys/HardwareKeys.h"
#include "keys/IKeyHost.h"
#include "user/WinInput.h"

namespace {

using Told = std::vector<std::string>;

// The tests build their expected lists with this same function, so a recorded call and its
// expectation differ only when the command differs.
std::string Ran(UINT command) { return "run " + std::to_string(command); }
// The period is part of the text, so a wrong repeat rate fails the comparison just as a wrong
// command does.
std::string Repeated(UINT command, UINT periodMs) {
    return "repeat " + std::to_string(command) + " every " + std::to_string(periodMs);
}

// The fixture is itself the keys' host: it hands *this to m_keys, and what the keys ask for comes
// back through the overrides into m_told. Host calls with an empty body leave no trace, so a test
// cannot notice them.
class HardwareKeysTest : public ::testing::Test, public IKeyHost {
protected:
    // m_keys was built from the settings as they stood before this ran, so the last step has to
    // hand them over again.
    void SetUp() override {
        // The last slot is SlotAppButton1 + 3, which gives four application keys a slot. VK_APP1 +
        // 4 is then the first key without one, and the mapping test counts on that.
        m_buttons.m_buttonActions.SetSize(SlotAppButton1 + 4);
        for (int slot = 0; slot < m_buttons.m_buttonActions.GetSize(); ++slot)
            m_buttons.m_buttonActions[slot] = ActionDefault;
        m_buttons.m_useAppButtons = 1;
        m_buttons.m_switchSkipButton = FALSE;
        m_keys.SetSettings(m_buttons);
    }
    // The slot must lie below SlotAppButton1 + 4, because the array keeps the size SetUp gave it.
    void Bind(int slot, BYTE action) {
        m_buttons.m_buttonActions[slot] = action;
        m_keys.SetSettings(m_buttons);
    }
    // Reading also empties the record, so each check sees just the calls made since the previous
    // Take.
    Told Take() { return std::exchange(m_told, {}); }

    // ---- the host: commands and repeats are recorded, the hold timer is a flag ----
    HWND KeyWindow() const override { return nullptr; }
    void RunCommand(UINT command) override { m_told.push_back(Ran(command)); }
    void StartRepeat(UINT command, UINT periodMs) override {
        m_told.push_back(Repeated(command, periodMs));
    }
    void StopRepeat() override {}
    // No time passes here: a test plays the timer by calling OnHoldTimer itself. The flag falls
    // only through StopHoldTimer, so it also shows whether the keys ended their timer.
    void StartHoldTimer() override { holdTimer = true; }
    void StopHoldTimer() override { holdTimer = false; }
    void EnterBusy() override {}
    void LeaveBusy(BOOL) override {}
    int DisplayState() const override { return 0; }
    void PowerDisplay(int) override {}
    void EndLock() override {}
    void WaitForLockKey() override {}
    void RestartScreenOff() override {}
    BOOL ShowsMenuBar() const override { return FALSE; }
    void PopUpKeyMenu(BOOL main) override { m_told.push_back(main ? "main menu" : "playback menu"); }
    BOOL SkipsLists() const override { return skipsLists; }
    UINT OpenButtonCommand() const override { return ID_OPEN; }
    void AddAutoBookmark() override { m_told.push_back("bookmark"); }
    void StepLevelToMark(BOOL up) override {}
    // The mapping test still expects the fourth application key to find its action, so ActionOf
    // must go by the slots and not by this count.
    int AppKeyCount() const override { return 3; }

    bool holdTimer = false;
    BOOL skipsLists = FALSE;
    playertest::StandalonePlaylist m_player;
    // The Buttons settings the keys take (SetSettings after each change).
    ButtonSettings m_buttons;
    // The initializer uses m_buttons and m_player.playback, so this member must stay declared
    // after both. That order also destroys the keys before the playback they refer to.
    CHardwareKeys m_keys{m_buttons, m_player.playback, *this};

private:
    Told m_told;
};

TEST_F(HardwareKeysTest, KeysMapToTheirSlotsDefaultsAndUserButtons) {
    Bind(SlotUp, ActionVolumeUp);
    Bind(SlotAppButton1, ActionPlayPause);
    Bind(SlotAppButton1 + 3, ActionStop);
    // Codes and actions are parallel arrays: the action at an index belongs to the code at the
    // same index, so the two must grow together.
    m_buttons.m_userButtonCodes.Add(BYTE('K'));
    m_buttons.m_userButtonActions.Add(ActionNextTrack);
    m_buttons.m_userButtonCodes.Add(BYTE(VK_F7));
    m_buttons.m_userButtonActions.Add(ActionShuffleMode);
    m_keys.SetSettings(m_buttons);
    struct Case {
        const char* name;
        int useAppButtons;
        UINT key;
        BYTE action;
    } cases[] = {
        {"a cursor key's slot", 1, VK_UP, ActionVolumeUp},
        {"an unbound cursor key keeps its meaning", 1, VK_DOWN, ActionDefault},
        {"the first application key", 1, VK_APP1, ActionPlayPause},
        {"the fourth application key", 1, VK_APP1 + 3, ActionStop},
        {"application keys past the slots", 1, VK_APP1 + 4, ActionDefault},
        {"application keys off", 0, VK_APP1, ActionDefault},
        {"cursor keys with application keys off", 0, VK_UP, ActionVolumeUp},
        {"F1 opens the main menu", 1, VK_F1, ActionMainMenu},
        {"F6 steps the volume up", 1, VK_F6, ActionVolumeUp},
        {"a user button overrides F7's default", 1, VK_F7, ActionShuffleMode},
        {"a user button", 1, 'K', ActionNextTrack},
        {"any other key", 1, 'Q', ActionDefault},
    };
    for (const Case& c : cases) {
        // The bindings made above stay in place for every row. With the application keys off,
        // VK_APP1 must therefore give ActionDefault although its slot still holds ActionPlayPause.
        m_buttons.m_useAppButtons = c.useAppButtons;
        m_keys.SetSettings(m_buttons);
        EXPECT_EQ(m_keys.ActionOf(c.key), c.action) << c.name;
    }
}

// Each row takes one key through press, optional hold and release, and empties the record after
// each stage. An action that runs at the wrong stage thus fails, even if the right commands ran in
// total.
TEST_F(HardwareKeysTest, TapHoldAndReleaseRunTheirColumnOfTheTable) {
    struct Case {
        const char* name;
        BYTE action;
        BOOL skipsLists;
        bool hold;
        Told onPress, onHold, onRelease;
    } cases[] = {
        {"a tap plays on release", ActionPlayPause, FALSE, false, {}, {}, {Ran(ID_PLAY_PAUSE)}},
        {"a hold plays once, at the hold", ActionPlayPause, FALSE, true, {}, {Ran(ID_PLAY_PAUSE)}, {}},
        {"a tap skips a track", ActionNextTrack, FALSE, false, {}, {}, {Ran(ID_NEXT_TRACK)}},
        {"a hold with nothing playing skips a list", ActionNextTrack, FALSE, true, {}, {Ran(ID_NEXT_LIST)}, {}},
        {"swapped: a tap skips a list", ActionNextTrack, TRUE, false, {}, {}, {Ran(ID_NEXT_LIST)}},
        {"swapped: a hold skips a track", ActionNextTrack, TRUE, true, {}, {Ran(ID_NEXT_TRACK)}, {}},
        {"the mode's hold is its other command", ActionRepeatMode, FALSE, true, {}, {Ran(ID_REPEAT_MODE_ALT)}, {}},
        {"a bookmark's hold makes it without asking", ActionAddBookmark, FALSE, true, {}, {"bookmark"}, {}},
        {"volume steps on press, repeats when held", ActionVolumeUp, FALSE, true, {Ran(ID_VOLUME_UP)},
         {Repeated(ID_VOLUME_UP, 50)}, {}},
        {"fast forward repeats from the press, no hold", ActionFastForward, FALSE, false,
         {Repeated(ID_FAST_FORWARD, 500)}, {}, {}},
        {"the menu key pops its menu up on release", ActionMainMenu, FALSE, false, {}, {}, {"main menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind(SlotAppButton1, c.action);
        // The swap is known in two places, the host's answer and the Buttons settings. Both are
        // set from the row so that they agree.
        skipsLists = c.skipsLists;
        m_buttons.m_switchSkipButton = c.skipsLists;
        m_keys.SetSettings(m_buttons);
        m_keys.OnKeyDown(VK_APP1);
        EXPECT_EQ(Take(), c.onPress);
        // Spooling keys repeat from the press and have no hold.
        EXPECT_EQ(holdTimer, c.action != ActionFastForward);
        if (c.hold) {
            // Stands for the timer running out while the key is still down, so it has to come
            // between the press and the release.
            m_keys.OnHoldTimer();
            EXPECT_EQ(Take(), c.onHold);
        }
        m_keys.OnKeyUp(VK_APP1);
        EXPECT_EQ(Take(), c.onRelease);
        // The same m_keys serves all rows, so a timer left running here would spoil the next row's
        // check after its press.
        EXPECT_FALSE(holdTimer);
    }
}

// Guards the state between a hold and its release: a repeated key-down must not turn the key back
// into a fresh press, or the release would run the tap's action as well.
TEST_F(HardwareKeysTest, APressOfTheHeldKeyAgainKeepsItsHold) {
    Bind(SlotAppButton1, ActionPlayPause);
    m_keys.OnKeyDown(VK_APP1);
    m_keys.OnHoldTimer();
    ASSERT_EQ(Take(), Told{Ran(ID_PLAY_PAUSE)});
    // The key's own repeat: no new hold begins, and the release still runs nothing.
    m_keys.OnKeyDown(VK_APP1);
    EXPECT_FALSE(holdTimer);
    m_keys.OnKeyUp(VK_APP1);
    EXPECT_TRUE(Take().empty());
    // The next press is a tap again.
    m_keys.OnKeyDown(VK_APP1);
    m_keys.OnKeyUp(VK_APP1);
    // Exactly one command: the earlier release has ended the hold, so this press and release count
    // as a new tap.
    EXPECT_EQ(Take(), Told{Ran(ID_PLAY_PAUSE)});
}

}  // namespace
