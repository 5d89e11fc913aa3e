// VolumeControlTest.cpp: CVolumeControl on its own, over a playback without
// an engine (the output keeps the level): the alarm's ramp from 16 up by 2
// to its target, its end by a stop (the level restored) or by the preamp
// (the level kept), the presets' walk that ends on the defaults, the steps
// of the level sliders, where the volume slider's value goes, and the name
// of the live effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "mm/WaveOut.h"
#include "resources/PlayerStrings.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "kernel/Sync.h"
#include "playback/EffectPreset.h"
#include "playback/Playback.h"
#include "volume/IVolumeListener.h"
#include "volume/VolumeControl.h"

namespace {

class VolumeControlTest : public ::testing::Test, public IVolumeListener {
protected:
    void OnRelativeVolumeChanged() override { m_told.push_back("level " + std::to_string(m_volume.RelativeVolume())); }
    void OnLiveEffectChanged() override { m_told.push_back("effect"); }
    void StartRampTimer() override { m_told.push_back("ramp timer on"); }
    void StopRampTimer() override { m_told.push_back("ramp timer off"); }

    // Ticks until the ramp ends (a bound against a ramp that never does); the levels seen.
    std::vector<int> RampToEnd(BYTE target) {
        std::vector<int> levels{m_volume.RelativeVolume()};
        while (m_volume.Ramping() && levels.size() < 300) {
            m_volume.StepRamp(target);
            levels.push_back(m_volume.RelativeVolume());
        }
        return levels;
    }

    COwnedMutex m_coordinator;
    CPlayback m_playback{nullptr, &m_coordinator};
    CVolumeControl m_volume{m_playback, *this};
    std::vector<std::string> m_told;
};

TEST_F(VolumeControlTest, TheRampClimbsByTwoToItsTargetAndEndsItsTimerOnce) {
    // An odd target: the step that would pass it lands on it and ends the ramp.
    for (BYTE target : {BYTE(231), BYTE(18), BYTE(17)}) {
        SCOPED_TRACE(int(target));
        m_told.clear();
        m_volume.StartAlarmLevel(target, TRUE);
        EXPECT_EQ(g_engineVolume.load(), 16);
        std::vector<int> expected;
        for (int v = 16; v <= target; v += 2) expected.push_back(v);
        expected.push_back(target);
        EXPECT_EQ(RampToEnd(target), expected);
        EXPECT_EQ(g_engineVolume.load(), target);
        EXPECT_EQ(std::count(m_told.begin(), m_told.end(), "ramp timer on"), 1);
        EXPECT_EQ(std::count(m_told.begin(), m_told.end(), "ramp timer off"), 1);
        EXPECT_EQ(m_told.back(), "level " + std::to_string(target));
    }
    // Without the ramp the level is there at once, and no timer runs.
    m_told.clear();
    m_volume.StartAlarmLevel(200, FALSE);
    EXPECT_FALSE(m_volume.Ramping());
    EXPECT_EQ(g_engineVolume.load(), 200);
    EXPECT_EQ(m_told, std::vector<std::string>{"level 200"});
}

TEST_F(VolumeControlTest, AStopRestoresTheLevelAndThePreampKeepsIt) {
    m_volume.StartAlarmLevel(230, TRUE);
    m_volume.StepRamp(230);
    m_volume.StartAlarmLevel(230, TRUE);  // a second alarm starts the ramp again, one timer running
    EXPECT_EQ(m_volume.RelativeVolume(), 16);
    EXPECT_TRUE(m_volume.StopRamp(150));
    EXPECT_EQ(m_volume.RelativeVolume(), 150);
    EXPECT_FALSE(m_volume.StopRamp(99));  // nothing ran: the level stays
    EXPECT_EQ(m_volume.RelativeVolume(), 150);
    EXPECT_EQ(m_told, (std::vector<std::string>{"ramp timer on", "level 16", "level 18", "ramp timer off",
                                                "ramp timer on", "level 16", "ramp timer off"}));

    m_volume.StartAlarmLevel(230, TRUE);
    m_volume.StepRamp(230);
    m_told.clear();
    m_volume.SetPreamp(40);
    EXPECT_FALSE(m_volume.Ramping());
    EXPECT_EQ(m_volume.RelativeVolume(), 18);
    EXPECT_EQ(m_volume.Effect().preamp, 40);
    EXPECT_EQ(m_told, std::vector<std::string>{"ramp timer off"});
}

TEST_F(VolumeControlTest, PresetsStepOnAndEndOnTheDefaults) {
    EffectPreset presets[2];
    presets[0].preamp = 90;  // out of range: the live effect keeps 63
    presets[1].preamp = 10;
    presets[1].echoOn = 1;
    auto preset = [&](int index) { return &presets[index]; };
    const EffectPreset defaults;

    m_volume.NextPreset(2, preset);
    EXPECT_EQ(m_volume.PresetIndex(), 0);
    EXPECT_EQ(m_volume.Effect().preamp, 63);
    m_volume.NextPreset(2, preset);
    EXPECT_EQ(m_volume.PresetIndex(), 1);
    EXPECT_EQ(m_volume.Effect().echoOn, 1);
    m_volume.NextPreset(2, preset);
    EXPECT_EQ(m_volume.PresetIndex(), int(PresetNone));
    EXPECT_EQ(std::memcmp(m_volume.Effect().Values(), defaults.Values(), sizeof defaults), 0);
    // The user's own effect steps to none first, then to the first preset.
    m_volume.SetPresetIndex(PresetUser);
    m_volume.Effect().preamp = 5;
    m_volume.NextPreset(2, preset);
    EXPECT_EQ(m_volume.PresetIndex(), int(PresetNone));
    EXPECT_EQ(m_volume.Effect().preamp, defaults.preamp);
    m_volume.NextPreset(2, preset);
    EXPECT_EQ(m_volume.PresetIndex(), 0);
    EXPECT_EQ(std::count(m_told.begin(), m_told.end(), "effect"), 5);
}

TEST_F(VolumeControlTest, LevelStepsStopAtTheSlidersEnds) {
    struct Case {
        int position, direction;
        BOOL preamp;
        int stepped;  // -1: no step
    } cases[] = {
        {128, -1, FALSE, 120}, {0, 1, FALSE, 8},    {250, 1, FALSE, 255}, {255, 1, FALSE, -1},
        {5, -1, FALSE, 0},     {0, -1, FALSE, -1},  {30, 1, TRUE, 32},    {62, 1, TRUE, 63},
        // The preamp at its top still takes a step up, which leaves it there.
        {63, 1, TRUE, 63},     {1, -1, TRUE, 0},    {0, -1, TRUE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + (c.direction > 0 ? " up" : " down") + (c.preamp ? " preamp" : ""));
        EXPECT_EQ(CVolumeControl::SteppedLevel(c.position, c.direction, c.preamp), c.stepped);
    }
}

TEST_F(VolumeControlTest, TheVolumeSliderSetsTheOwnLevelOrTheDevicesVolume) {
    DWORD deviceBefore = 0;
    waveOutGetVolume(nullptr, &deviceBefore);
    m_volume.TakeVolumeSlider(300, TRUE);  // kept to 255
    EXPECT_EQ(m_volume.RelativeVolume(), 255);
    EXPECT_EQ(g_engineVolume.load(), 255);
    DWORD device = 0;
    waveOutGetVolume(nullptr, &device);
    EXPECT_EQ(device, deviceBefore);

    m_volume.TakeVolumeSlider(0x40, FALSE);
    EXPECT_EQ(m_volume.RelativeVolume(), 255);
    waveOutGetVolume(nullptr, &device);
    EXPECT_EQ(device, 0x40404040u);
    waveOutSetVolume(nullptr, deviceBefore);
}

TEST_F(VolumeControlTest, TheEffectsNameIsItsPresetsOrSaysUserOrNone) {
    RegisterPlayerStrings();
    CStringArray names;
    names.Add(u"Rock");
    names.Add(u"Jazz");
    m_volume.SetPresetIndex(1);
    EXPECT_EQ(m_volume.PresetLabel(names, TRUE), CString(u"Jazz"));
    // An index past the names (a preset file that lost entries) names no preset.
    m_volume.SetPresetIndex(2);
    EXPECT_EQ(m_volume.PresetLabel(names, FALSE), Translate(IDS_NO_PRESET));
    m_volume.SetPresetIndex(PresetUser);
    EXPECT_EQ(m_volume.PresetLabel(names, FALSE), Translate(IDS_USER_PRESET));
    EXPECT_EQ(m_volume.PresetLabel(names, TRUE), Translate(IDS_USER_PRESET_SHORT));
    EXPECT_NE(Translate(IDS_USER_PRESET), Translate(IDS_USER_PRESET_SHORT));
}

}  // namespace
