// AlarmClockTest.cpp: CAlarmClock's sleep timer on its own, over a playlist
// and a playback without a frame, on a fake wall clock: the minutes it counts
// (ticks held back lose no time), what its end does (off now, or after the
// track), and the alarm dialog's choice of none, a count or now.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StandalonePlaylist.h"
#include "alarm/AlarmClock.h"
#include "alarm/IAlarmListener.h"
#include "kernel/Time.h"
#include "volume/IVolumeListener.h"
#include "volume/VolumeControl.h"

namespace {

using Told = std::vector<std::string>;
constexpr int64_t kTen = 1'800'000'000;  // a moment on the fake wall clock

class AlarmClockTest : public ::testing::Test, public IAlarmListener, public IVolumeListener {
protected:
    void SetUp() override { vell::SetFakeWallClock(kTen); }
    void TearDown() override { vell::UseRealWallClock(); }
    // The wall clock at seconds after the start.
    void At(int64_t seconds) { vell::SetFakeWallClock(kTen + seconds); }
    Told Take() { return std::exchange(m_told, {}); }

    void StartAlarmTimer(AlarmTimer timer, UINT ms) override {
        m_told.push_back(std::string(timer == AlarmTimer::Sleep ? "sleep" : "start") + " timer " + std::to_string(ms));
    }
    void StopAlarmTimer(AlarmTimer timer) override {
        m_told.push_back(std::string(timer == AlarmTimer::Sleep ? "sleep" : "start") + " timer off");
    }
    void OnSleepStateChanged() override {}
    void OnAlarmStarting() override {}
    void ShowAlarmScreen() override {}
    void MakeEngine() override {}
    void OnAlarmFilePlaying(const CString&) override {}
    void PlayList() override {}
    void BringPlayerToFront() override {}
    void SwitchOffNow() override { m_told.push_back("off"); }
    void OnRelativeVolumeChanged() override {}
    void OnLiveEffectChanged() override {}
    void StartRampTimer() override {}
    void StopRampTimer() override {}

    playertest::StandalonePlaylist m_player;
    CVolumeControl m_volume{m_player.playback, *this};
    CAlarmClock m_alarm{AlarmSettings(), m_player.profile, m_player.playback, m_player.list, m_volume, *this};

private:
    Told m_told;
};

TEST_F(AlarmClockTest, TheSleepTimerCountsWallClockMinutes) {
    ASSERT_FALSE(m_alarm.SetSleepMinutes(5));
    EXPECT_TRUE(m_alarm.SleepTimerRunning());
    EXPECT_EQ(Take(), Told{"sleep timer 60000"});
    // A tick on time counts one minute; one held back three minutes counts three.
    At(60);
    m_alarm.OnSleepTimer();
    EXPECT_EQ(m_alarm.SleepMinutesLeft(), 4);
    At(4 * 60 + 10);
    m_alarm.OnSleepTimer();
    EXPECT_EQ(m_alarm.SleepMinutesLeft(), 1);
    // A tick that comes early still counts one: the timer ends no later than it says.
    At(4 * 60 + 20);
    m_alarm.OnSleepTimer();
    EXPECT_EQ(Take(), (Told{"off"}));
    EXPECT_EQ(m_alarm.SleepMinutesLeft(), 0);
}

TEST_F(AlarmClockTest, ItsEndSwitchesOffNowOrMarksTheTrack) {
    for (int afterSong : {0, 1}) {
        SCOPED_TRACE(afterSong);
        AlarmSettings settings;
        settings.m_switchOffAfterSong = afterSong;
        m_alarm.SetSettings(settings);
        m_player.list.SetSwitchOffAfterTrack(FALSE);
        // The dialog's "now": one tick to come, no timer.
        EXPECT_TRUE(m_alarm.SetSleepMinutes(0));
        EXPECT_FALSE(m_alarm.SleepTimerRunning());
        Take();
        m_alarm.OnSleepTimer();
        if (afterSong) {
            EXPECT_EQ(Take(), Told{});
            EXPECT_TRUE(m_player.list.SwitchesOffAfterTrack());
            EXPECT_EQ(m_alarm.SleepMinutesLeft(), -1);
        } else {
            EXPECT_EQ(Take(), Told{"off"});
            EXPECT_FALSE(m_player.list.SwitchesOffAfterTrack());
        }
    }
    // Off in the dialog: the timer stops, and the switch-off after the track goes.
    ASSERT_FALSE(m_alarm.SetSleepMinutes(3));
    m_player.list.SetSwitchOffAfterTrack(TRUE);
    Take();
    EXPECT_FALSE(m_alarm.SetSleepMinutes(-1));
    EXPECT_EQ(Take(), Told{"sleep timer off"});
    EXPECT_FALSE(m_alarm.SleepTimerRunning());
    EXPECT_FALSE(m_player.list.SwitchesOffAfterTrack());
    EXPECT_EQ(m_alarm.SleepMinutesLeft(), -1);
}

}  // namespace
