// Volume and preamp commands, effect presets and the effect label, the
// effect record as the engine gets it, and the user effect in the registry.
#include <fstream>

#include "ButtonAction.h"
#include "FrameTrace.h"
#include "PlayerTestSupport.h"
#include "dialogs/SheetEffects.h"
#include "mm/WaveOut.h"
#include "playback/EffectPreset.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

// ---- volume and preamp --------------------------------------------------------------------------

class PlayerVolumeTest : public PlayerTest {};

// A step is 8 on a scale of 0 to 255, so 250 would go to 258 and is held at 255, and 5 would go to
// -3 and is held at 0. With RelativePreamp 0 the result is looked for in the device's own volume.
TEST_F(PlayerVolumeTest, VolumeStepsStopAtTheEnds) {
    SetDword(u"Settings", u"RelativePreamp", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->VolumeSlider().SetPos(250);
    Command(ID_VOLUME_UP);
    EXPECT_EQ(frame->VolumeSlider().GetPos(), 255);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    // The low word is the left channel and the high word the right, so the top of the slider has
    // to give 0xFFFF in both.
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    // At the top nothing changes and the device's volume is not set again.
    waveOutSetVolume(nullptr, 0x12121212);
    Command(ID_VOLUME_UP);
    EXPECT_EQ(frame->VolumeSlider().GetPos(), 255);
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x12121212u);
    // Down by 8, to 0 at least.
    frame->VolumeSlider().SetPos(5);
    Command(ID_VOLUME_DOWN);
    EXPECT_EQ(frame->VolumeSlider().GetPos(), 0);
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0u);
}

// RelativePreamp is left at its default here, and the step from 100 to 92 is looked for in the
// player's volume and in the engine instead of in the device.
TEST_F(PlayerVolumeTest, RelativeVolumeIsThePlayersOwn) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->VolumeSlider().SetPos(100);
    Command(ID_VOLUME_DOWN);
    EXPECT_EQ(frame->Volume().RelativeVolume(), 92);
    EXPECT_EQ(g_engineVolume.load(), 92);
}

// With the sliders swapped, the volume command moves the preamp, by 2 and up to 63. The fake clock
// is set before the player starts, so repeats come from AdvanceClock and not from real time.
TEST_F(PlayerVolumeTest, HeldVolumeButtonStepsThePreampWhenSwapped) {
    SetDword(u"Settings", u"SwapVolSliders", 1);
    vt::UseFakeClock();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->PreampSlider().SetPos(57);
    Command(ID_VOLUME_UP_REPEAT);
    EXPECT_EQ(frame->PreampSlider().GetPos(), 59);
    // One repeat falls due per 150 ms: 59 goes to 61, then to 63, and the third finds the slider
    // at its end and leaves it there.
    for (int expected : {61, 63, 63}) {
        vt::AdvanceClock(150);
        Pump();
        EXPECT_EQ(frame->PreampSlider().GetPos(), expected);
    }
    EXPECT_EQ(frame->Volume().Effect().preamp, 63);
    Command(ID_HELD_RELEASED);
    EXPECT_EQ(Probe(frame).RepeatTimer(), -1);
    // At 63 a timer still running would go unnoticed, as the slider can't rise further. From 40,
    // the 300 ms below would give two more steps and end at 44.
    frame->PreampSlider().SetPos(40);
    vt::AdvanceClock(300);
    Pump();
    EXPECT_EQ(frame->PreampSlider().GetPos(), 40);
}

// A quick step goes to the next multiple of 64 in its direction, and a value already on one moves
// a full 64: 128 goes up to 192 or down to 64. From 250 the next would be 256, which is held at
// 255.
TEST_F(PlayerVolumeTest, QuickVolumeActionsGoToMultiplesOf64) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int from;
        BYTE action;
        int to;
    } cases[] = {{100, ActionVolumeUpQuick, 128}, {128, ActionVolumeUpQuick, 192}, {250, ActionVolumeUpQuick, 255},
                 {130, ActionVolumeDownQuick, 128}, {128, ActionVolumeDownQuick, 64}, {0, ActionVolumeDownQuick, 0}};
    for (const Case& c : cases) {
        frame->VolumeSlider().SetPos(c.from);
        Probe(frame).Keys().RunAction(c.action, FALSE);
        EXPECT_EQ(frame->VolumeSlider().GetPos(), c.to) << c.from;
    }
}

TEST_F(PlayerVolumeTest, PreampReachesTheTodayItemByVersionAndRelativePreamp) {
    struct Case {
        DWORD relativePreamp;
        DWORD version;
        bool sent;
    } cases[] = {{0, 320, true}, {1, 320, false}, {0, 300, false}};
    for (const Case& c : cases) {
        // Each row starts and stops its own player, so the settings must be written between the
        // reset and Start.
        ResetRegistry();
        SetDword(u"Settings", u"RelativePreamp", c.relativePreamp);
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        FrameTrace trace(frame->m_hWnd);
        frame->TrackInfo().SetTodayItem(trace.MakeTodayItem(), c.version);
        frame->PreampSlider().SetPos(40);
        // SetPos places the slider; the command then makes the frame take the position over into
        // the effect record.
        Command(ID_PREAMP_SLIDER);
        EXPECT_EQ(frame->Volume().Effect().preamp, 40);
        // Stays empty for the rows where nothing may be sent. The comparison then also fails on an
        // unexpected text, while the preamp itself changes to 40 in all rows.
        std::vector<std::u16string> expected;
        if (c.sent) expected.push_back(u"Preamp|40");
        EXPECT_EQ(trace.todayTexts, expected) << c.relativePreamp << " " << c.version;
        frame->TrackInfo().SetTodayItem(nullptr, frame->TrackInfo().TodayVersion());
        Stop();
    }
}

// ---- presets and the effect label -----------------------------------------------------------------

class PlayerEffectsTest : public PlayerTest {
protected:
    // effects.data with three presets: name, switch, preamp, ten bands, ten effect values.
    void WritePresets() {
        // Tab-separated, 23 fields a line. Call this before Start, so that the presets are there
        // when the player comes up. The stream writes out its data when it closes at the end of
        // the function.
        std::ofstream out(ProgramFile("effects.data"));
        out << "Rock\t1\t40\t30\t31\t32\t33\t34\t35\t36\t37\t38\t39\t0\t2\t0\t2\t0\t25\t0\t2\t0\t5\n"
            << "Jazz\t0\t20\t32\t32\t32\t32\t32\t32\t32\t32\t32\t32\t1\t6\t0\t2\t0\t25\t0\t2\t0\t5\n"
            << "Loud\t0\t90\t32\t32\t32\t32\t32\t32\t32\t32\t32\t32\t0\t2\t0\t2\t0\t25\t0\t2\t1\t9\n";
    }
};

TEST_F(PlayerEffectsTest, NextPresetCyclesNoneThenEachPreset) {
    WritePresets();
    SetDword(u"Settings", u"SelFxDialog", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(theApp.GetPresetCount(), 3);
    FrameTrace trace(frame->m_hWnd);
    frame->TrackInfo().SetTodayItem(trace.MakeTodayItem(), frame->TrackInfo().TodayVersion());
    // Starting on the last of the three presets makes the first step wrap to -1, no effects. The
    // bass boost set next is a leftover edit that the cycle has to remove.
    frame->Volume().SetPresetIndex(2);
    frame->Volume().Effect().bassBoostOn = 1;
    struct Step {
        int index;
        int preamp;
        const char16_t* label;
    } steps[] = {{-1, 32, u"No effects"}, {0, 40, u"Rock"}, {1, 20, u"Jazz"}, {2, 63, u"Loud"}, {-1, 32, u"No effects"}};
    for (const Step& s : steps) {
        // Drops the texts of the step before, as the check below expects exactly one text per
        // step.
        trace.Clear();
        Command(ID_NEXT_PRESET);
        EXPECT_EQ(frame->Volume().PresetIndex(), s.index);
        EXPECT_EQ(frame->Volume().Effect().preamp, s.preamp);  // Loud's 90 is clamped
        EXPECT_EQ(frame->PreampSlider().GetPos(), s.preamp);
        EXPECT_EQ(trace.todayTexts, std::vector<std::u16string>{std::u16string(u"UpdEffect|") + s.label});
        // With SelFxDialog 0 a tap steps on: the button says so.
        EXPECT_EQ(frame->m_buttons[SkinBtnEffects].GetText(), CString(s.label) + u"_\u00BB");
    }
    EffectPreset defaults;
    // Compares the whole record, so values left over from Loud, such as its last pair 1 and 9,
    // would show as well as a wrong preamp.
    EXPECT_EQ(std::memcmp(frame->Volume().Effect().Values(), defaults.Values(), sizeof defaults), 0);
    // The trace ends with this body, which doesn't stop the player, so the frame has to let go of
    // the trace's item first.
    frame->TrackInfo().SetTodayItem(nullptr, frame->TrackInfo().TodayVersion());
}

TEST_F(PlayerEffectsTest, EffectLabelTexts) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_screen, nullptr);
    struct Case {
        int index;
        BYTE shortLabel;
        const char16_t* text;
    } cases[] = {{-1, 0, u"No effects"}, {-2, 0, u"User effects"}, {-1, 1, u"No FX"}, {-2, 1, u"Usr FX"}};
    for (const Case& c : cases) {
        // Negative indexes are no presets: -1 stands for no effects and -2 for the user's own.
        frame->Volume().SetPresetIndex(c.index);
        frame->m_screen->m_presetsShortLabel = c.shortLabel;
        // The short-label flag is a plain field, and writing it redraws nothing, so the text has
        // to be rebuilt by hand.
        frame->UpdateEffectLabel();
        // SelFxDialog 1 (the chooser opens): no mark.
        EXPECT_EQ(frame->m_buttons[SkinBtnEffects].GetText(), CString(c.text));
    }
}

TEST_F(PlayerEffectsTest, EditedEffectsBecomeTheUserEffect) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    UINT page = 99;
    // The answer is queued before the command that opens the sheet. The function edits the sheet's
    // record before IDOK is taken, and 99 in page would mean that it never ran.
    DialogAnswers::Queue<CSheetEffects>(IDOK, [&](CSheetEffects& sheet) {
        page = sheet.m_startPage;
        sheet.m_preset->bassBoostOn = 1;
        sheet.m_preset->preamp = 20;
    });
    Command(ID_EFFECTS_PAGE);
    EXPECT_EQ(page, 1u);
    EXPECT_EQ(frame->Volume().PresetIndex(), -2);
    EXPECT_EQ(frame->PreampSlider().GetPos(), 20);
    EffectPreset recent;
    // The accepted edit must also be in the registry, from where the user effect is read back.
    ASSERT_TRUE(theApp.LoadRecentEffect(&recent));
    EXPECT_EQ(recent.bassBoostOn, 1);
    EXPECT_EQ(recent.preamp, 20);
    // Cancel changes nothing.
    DialogAnswers::Queue<CSheetEffects>(IDCANCEL);
    Command(ID_EQUALIZER_PAGE);
    EXPECT_EQ(frame->Volume().PresetIndex(), -2);
}

TEST_F(PlayerEffectsTest, ApplyToReadBackFromTheEngine) {
    // Applies the record before reading, so a change to the preset counts without a separate
    // ApplyTo.
    auto kind = [](EffectKind k, const EffectPreset& p, CSoundEngine* e) {
        p.ApplyTo(e);
        EffectParams params{};
        EngineGetEffect(e, k, &params);
        return params;
    };
    CSoundEngine* engine = EngineCreate();
    ASSERT_NE(engine, nullptr);

    // The default record: everything flat and off.
    EffectPreset preset;
    preset.ApplyTo(engine);
    EqualizerSettings eq{};
    EngineGetEqualizer(engine, &eq);
    EXPECT_EQ(eq.enabled, 0);
    // The engine's equalizer scale runs the other way: it gets 63 minus the record's value, so the
    // flat 32 arrives as 31.
    EXPECT_EQ(eq.preamp, 31);
    for (int b : eq.band) EXPECT_EQ(b, 31);
    EffectParams reverb = kind(EffectReverb, preset, engine), echo = kind(EffectEcho, preset, engine);
    EXPECT_EQ(reverb.enabled, 0);
    EXPECT_EQ(reverb.delay, 100);
    EXPECT_EQ(reverb.level, 24);
    EXPECT_EQ(echo.delay, 100);
    EXPECT_EQ(echo.level, 24);
    EXPECT_EQ(EngineGetBassBoost(engine), 0);

    // A preamp off 32 turns the equalizer on; the bands stay flat while it is off.
    preset.preamp = 31;
    // If the band were passed on, the engine would hold 63 - 50 = 13. It stays at 31 because
    // equalizerOn is still off.
    preset.bands[0] = 50;
    preset.ApplyTo(engine);
    EngineGetEqualizer(engine, &eq);
    EXPECT_NE(eq.enabled, 0);
    EXPECT_EQ(eq.preamp, 32);
    EXPECT_EQ(eq.band[0], 31);

    // Level 6: 200 ms and 32 %.
    preset.SetDefaults();
    preset.reverbOn = 1;
    preset.reverbLevel = 6;
    reverb = kind(EffectReverb, preset, engine);
    EXPECT_EQ(reverb.enabled, 1);
    EXPECT_EQ(reverb.delay, 200);
    EXPECT_EQ(reverb.level, 32);

    // Values out of range, as effects.data or the registry may hold them, are clamped.
    preset.SetDefaults();
    preset.equalizerOn = 1;
    preset.bands[3] = 80;
    preset.bands[4] = -7;
    preset.preamp = -5;
    preset.echoOn = 7;
    preset.echoLevel = 9;
    preset.surroundOn = 1;
    preset.surroundValue = 150;
    preset.bassBoostOn = 1;
    preset.bassBoostLevel = 30;
    preset.ApplyTo(engine);
    EngineGetEqualizer(engine, &eq);
    // Clamping comes before the reversal: 80 becomes 63 and arrives as 0, while -7 and the
    // preamp's -5 become 0 and arrive as 63.
    EXPECT_EQ(eq.band[3], 0);
    EXPECT_EQ(eq.band[4], 63);
    EXPECT_EQ(eq.preamp, 63);
    echo = kind(EffectEcho, preset, engine);
    EXPECT_EQ(echo.enabled, 1);
    // Level 9 gives the same delay and level as level 6 above, and the switch value 7 arrives as
    // 1.
    EXPECT_EQ(echo.delay, 200);
    EXPECT_EQ(echo.level, 32);
    EXPECT_EQ(kind(EffectSurround, preset, engine).level, 100);
    EXPECT_EQ(EngineGetBassBoost(engine), 20);
    EngineDestroy(engine);
}

TEST_F(PlayerEffectsTest, RecentEffectRoundTripAndWrongLengths) {
    EffectPreset saved;
    // Gives -5, -2, 1 and so on up to 58, all different, so swapped values would show. Those out
    // of range must come back unchanged too, since clamping is left to ApplyTo.
    for (int i = 0; i < EffectPreset::kValueCount; ++i) saved.Values()[i] = i * 3 - 5;
    theApp.SaveRecentEffect(saved);
    EffectPreset loaded;
    ASSERT_TRUE(theApp.LoadRecentEffect(&loaded));
    EXPECT_EQ(std::memcmp(loaded.Values(), saved.Values(), sizeof saved), 0);
    // A record is 22 values of four bytes, 88 in all; these are empty, one byte short and one byte
    // long.
    for (UINT size : {0u, 87u, 89u}) {
        // The extra byte keeps data() a usable pointer for size 0. The fill of 7 would show in the
        // preamp if a refused load had copied part of the data.
        std::vector<BYTE> bytes(size + 1, 7);
        theApp.WriteProfileBinary(u"Effects", u"Recent", bytes.data(), size);
        EffectPreset untouched;
        EXPECT_FALSE(theApp.LoadRecentEffect(&untouched)) << size;
        EXPECT_EQ(untouched.preamp, 32);
    }
}

}  // namespace
