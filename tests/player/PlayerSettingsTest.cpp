// The player's settings loader: defaults and widths, the rules the loader
// applies, the button and skin lists filled again on each load, the older
// alarm's migration, the user effect and the two data lists.
#include "PlayerTestSupport.h"
#include "playback/EffectPreset.h"
#include "text/TextFile.h"

using namespace playertest;

namespace {

// Puts values into the registry and data files into the program folder, lets the player take them
// up, and compares what arrives in the application's fields, the registry, the frame and the sound
// engine. A test stores first and loads afterwards; a value changed later counts only after
// another LoadSettings, a new start or the settings-changed message. Load() works on the global
// theApp, so the reference it returns and theApp are one object, and a test may go on with either.
// Tests that need a frame use Start or StartWith, while the engine test applies presets straight
// to an engine of its own.
class PlayerSettingsTest : public PlayerTest {
protected:
    // The registry key has to be set before LoadSettings, which reads the stored values under it.
    // Calling LoadSettings again on the returned object, without this helper, loads over the state
    // already there.
    CVellPlayerApp& Load() {
        FreshApplication();
        theApp.SetRegistryKey(u"Vell");
        theApp.LoadSettings();
        return theApp;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // and fails again at its own checks.
    void WriteProgramFile(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(vtest::WriteWholeFile(ProgramFile(name), bytes));
    }
};

TEST_F(PlayerSettingsTest, DefaultsAndWidths) {
    // The first two numbers carry a bit just above the width that counts: kept whole, they would
    // read 260 and 65566. The third has the top bit of its 16 set, so it must be widened with its
    // sign, or it would read 65534.
    SetDword(u"Settings", u"StartMode", 0x104);        // 8 bits: 4
    SetDword(u"Settings", u"AutosaveTimespan", 0x1001E);  // 16 bits: 30
    SetDword(u"Settings", u"StartupEffect", 0xFFFE);   // 16 bits: -2
    CVellPlayerApp& app = Load();
    EXPECT_EQ(app.m_bufferSize, 750);
    EXPECT_EQ(app.m_bufferSizeStr, 3000);
    EXPECT_EQ(app.m_preBufferMinBlocks, 0);  // pre-read off
    EXPECT_EQ(app.m_startMode, 4);
    EXPECT_EQ(app.m_autosaveTimespan, 30);
    EXPECT_EQ(app.m_startupEffect, -2);
    EXPECT_EQ(app.m_spoolTime, 5);
    EXPECT_EQ(app.m_logContents, CString(u"%file%\r\n%track%{ - %artist%}{ - %album%}"));
    EXPECT_EQ(app.m_logFilename, CString(vell::MyDocumentsDir().c_str()) + u"/vplog.txt");
    EXPECT_EQ(app.m_skinToLoad, CString(u"VellVista"));
    EXPECT_EQ(app.m_plugInFolder, Wide(ProgramPath("PlugIns")));
    EXPECT_NE(GetFileAttributes(app.m_plugInFolder), INVALID_FILE_ATTRIBUTES);  // made by the load
    // Other programs find the player by its path: the running program's own.
    WCHAR module[MAX_PATH + 1] = {};
    // The buffer is zeroed and one character longer than the size passed, so the text stays
    // terminated even if the path is cut.
    GetModuleFileName(nullptr, module, MAX_PATH);
    EXPECT_EQ(String(u"Remote", u"Path"), CString(module));
    EXPECT_EQ(String(u"Remote", u"Path"), Wide(ProgramPath("test_player")));
}

// Table of independent cases: store fills the registry, one load runs, check looks at the result.
// To add a rule, add a row; no row may count on values stored by another.
TEST_F(PlayerSettingsTest, RulesOfTheLoader) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<void(CVellPlayerApp&)> check;
    } cases[] = {
        {"-1 reads as the default",
         [] {
             SetDword(u"Settings", u"BufferSize", DWORD(-1));
             SetDword(u"Settings", u"BufferSizeStr", DWORD(-1));
         },
         [](CVellPlayerApp& app) {
             EXPECT_EQ(app.m_bufferSize, 750);
             EXPECT_EQ(app.m_bufferSizeStr, 3000);
         }},
        {"10 takes the Restore value",
         [] {
             // In Settings, 10 is no mode of its own but a pointer to the value of the same name
             // under Restore, so 5 is what arrives.
             SetDword(u"Settings", u"RepeatCM", 10);
             SetDword(u"Restore", u"RepeatCM", 5);
         },
         [](CVellPlayerApp& app) {
             EXPECT_EQ(app.m_repeatCM, 5);
             EXPECT_EQ(app.m_shufflePM, 0);  // 10 by default, Restore missing: its default
             EXPECT_EQ(app.m_repeatPM, 2);
             EXPECT_EQ(app.m_shuffleCM, 1);
         }},
        {"StartMode 1 is 2 with shuffle",
         [] {
             // The stored ShufflePM of 0 loses here: StartMode 1 is turned into 2 and forces
             // shuffle to 1.
             SetDword(u"Settings", u"StartMode", 1);
             SetDword(u"Settings", u"ShufflePM", 0);
         },
         [](CVellPlayerApp& app) {
             EXPECT_EQ(app.m_startMode, 2);
             EXPECT_EQ(app.m_shufflePM, 1);
         }},
        {"no Button1: nine slots",
         [] { SetDword(u"Buttons", u"Button2", 7); },
         [](CVellPlayerApp& app) {
             // Button2 alone adds nothing, because the reading stops at the missing Button1 and
             // only the nine fixed slots remain.
             EXPECT_EQ(app.m_buttonActions.GetSize(), 9);
             EXPECT_FALSE(app.m_switchSkipButton);
         }},
        {"buttons until one is missing",
         [] {
             SetDword(u"Buttons", u"Button1", 10);
             SetDword(u"Buttons", u"Button2", 7);
             SetDword(u"Buttons", u"Button4", 8);
         },
         [](CVellPlayerApp& app) {
             // Nine fixed slots plus two read ones make 11: Button1 lands at index 9 and Button2
             // at index 10. Button3 is missing, so Button4 is never reached.
             ASSERT_EQ(app.m_buttonActions.GetSize(), 11);
             EXPECT_EQ(app.m_buttonActions[9], 10);
             EXPECT_EQ(app.m_buttonActions[10], 7);
             EXPECT_TRUE(app.m_switchSkipButton);
         }},
        {"Recent of 87 bytes is not the user effect",
         [] {
             // One byte short of the 88 that a full record takes, 22 values of 4 bytes.
             BYTE bytes[87] = {};
             vell::RegWriteBinary(HKEY_CURRENT_USER, Section(u"Effects"), u"Recent", bytes, sizeof bytes);
         },
         [](CVellPlayerApp& app) {
             EffectPreset effect;
             // A value that the zero bytes would overwrite, so that a partly copied record shows.
             effect.preamp = 40;
             EXPECT_FALSE(app.LoadRecentEffect(&effect));
             EXPECT_EQ(effect.preamp, 40);  // unchanged
         }},
        {"a restored backup's counts are bounded",
         [] {
             // As a signed number this would be -1, yet it ends at the upper bound of 255 like the
             // huge count below, and not at zero or a default. The lists get their 255 entries
             // although none are stored.
             SetDword(u"Buttons", u"UserButtonCount", 0xFFFFFFFF);
             SetDword(u"Skin", u"Count", 0x7FFFFFFF);
         },
         [](CVellPlayerApp& app) {
             EXPECT_EQ(app.m_userButtonCodes.GetSize(), 255);
             EXPECT_EQ(app.m_extSkinNames.GetSize(), 255);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, values of the rows before would still be stored, such as StartMode 1
        // or Button1, and would change what later rows load.
        ResetRegistry();
        c.store();
        c.check(Load());
    }
}

TEST_F(PlayerSettingsTest, ListsAreFilledAgainOnEveryLoad) {
    SetDword(u"Buttons", u"UserButtonCount", 2);
    SetDword(u"Buttons", u"UserBtnCode1", 0xC1);
    SetString(u"Buttons", u"UserBtnLabel1", u"Record");
    SetDword(u"Buttons", u"UserBtnCode2", 0xC2);
    SetDword(u"Skin", u"Count", 2);
    SetDword(u"Skin", u"Extended", 1);
    SetString(u"Skin", u"Skin1", u"Night");
    CVellPlayerApp& app = Load();
    ASSERT_EQ(app.m_userButtonCodes.GetSize(), 2);
    // The second button has a code but no stored label, so it gets a question mark in its place.
    EXPECT_EQ(app.m_userButtonLabels[1], CString(u"?"));
    EXPECT_EQ(app.m_extSkinLabels[0], CString(u"Switch Screen"));
    EXPECT_EQ(app.m_extendedSkins, 1);

    // The user removes the first button; the extended entries change.
    SetDword(u"Buttons", u"UserButtonCount", 1);
    // The second button moves up into the first place. UserBtnCode2 is still stored, but lies
    // beyond the new count and must not come back.
    SetDword(u"Buttons", u"UserBtnCode1", 0xC2);
    SetString(u"Buttons", u"UserBtnLabel1", u"Play");
    SetDword(u"Skin", u"Screen1", 3);
    SetString(u"Skin", u"Label1", u"Night");
    // Loads into the same object on purpose: a loader that appended without emptying its lists
    // would now hold three user buttons instead of one.
    app.LoadSettings();
    ASSERT_EQ(app.m_userButtonCodes.GetSize(), 1);
    EXPECT_EQ(app.m_userButtonCodes[0], 0xC2);
    EXPECT_EQ(app.m_userButtonLabels[0], CString(u"Play"));
    // Skin entries are numbered from 0, so Screen1 and Label1 fill index 1, while user buttons are
    // numbered from 1 and UserBtnCode1 fills index 0.
    EXPECT_EQ(app.m_extSkinScreens[1], 3);
    EXPECT_EQ(app.m_extSkinLabels[1], CString(u"Night"));
    // Still nine, not eighteen: the fixed slots are not added a second time either.
    ASSERT_EQ(app.m_buttonActions.GetSize(), 9);

    // No entries: no extended switching.
    SetDword(u"Skin", u"Count", 0);
    // Extended is still stored as 1; the empty list alone turns the switching off.
    app.LoadSettings();
    EXPECT_EQ(app.m_extendedSkins, 0);
    EXPECT_EQ(app.m_extSkinNames.GetSize(), 0);
}

TEST_F(PlayerSettingsTest, TheSingleAlarmBecomesWeeklyAlarms) {
    SetDword(u"Sleep", u"WakeUpType", 2);
    SetDword(u"Sleep", u"WakeUpHour", 6);
    SetDword(u"Sleep", u"WakeUpMinute", 30);
    // The load writes the migrated alarm back to the registry, which is why the checks read there
    // and not in the application.
    Load();
    for (LPCTSTR day : {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"}) {
        EXPECT_EQ(Dword(u"Sleep", CString(day) + u"Active"), 1u) << Narrow(day);
        // Minutes since midnight: 6 * 60 + 30 = 390.
        EXPECT_EQ(Dword(u"Sleep", CString(day) + u"WakeTime"), 390u) << Narrow(day);
    }
    EXPECT_EQ(Dword(u"Sleep", u"OnceActive"), 0u);
    EXPECT_EQ(Dword(u"Sleep", u"OnceWakeTime"), 390u);

    // Once migrated, the days are the user's.
    SetDword(u"Sleep", u"MoWakeTime", 420);
    // A second migration would put Monday back to 390.
    Load();
    EXPECT_EQ(Dword(u"Sleep", u"MoWakeTime"), 420u);
}

TEST_F(PlayerSettingsTest, RecentEffectRoundTrip) {
    EffectPreset effect;
    effect.equalizerOn = 1;
    effect.bands[9] = 63;
    effect.preamp = 31;
    effect.bassBoostLevel = -3;
    CVellPlayerApp& app = Load();
    app.SaveRecentEffect(effect);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(vell::RegReadBinary(HKEY_CURRENT_USER, Section(u"Effects"), u"Recent", bytes));
    // The record is 22 values of 32 bits in the order of Values(). Both the size and the order are
    // the stored format, so a field added or moved in EffectPreset would make saved effects
    // unreadable or wrong.
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes[4 * 10], 63);  // band 10, little-endian
    // Value 21, the last, is the bass boost level: -3 is 0xFFFFFFFD, stored with its lowest byte
    // first, so 0xFD leads and 0xFF ends it.
    EXPECT_EQ(bytes[4 * 21], 0xFD);
    EXPECT_EQ(bytes[4 * 21 + 3], 0xFF);
    EffectPreset loaded;
    ASSERT_TRUE(app.LoadRecentEffect(&loaded));
    EXPECT_EQ(std::vector<int32_t>(loaded.Values(), loaded.Values() + 22),
              std::vector<int32_t>(effect.Values(), effect.Values() + 22));
}

TEST_F(PlayerSettingsTest, EffectsFileTakesOnlyLinesOf23Fields) {
    // Name, equalizer switch and preamp are 3 fields; the ten bands and ten effect values below
    // bring them to 23.
    std::string full = "Rock\t1\t40";
    for (int i = 0; i < 10; ++i) full += "\t" + std::to_string(30 + i);        // bands
    // Even places get 1 and odd ones 3, so switches and levels can be told apart: place 0 is
    // reverbOn, place 1 reverbLevel, and place 9 bassBoostLevel.
    for (int i = 0; i < 10; ++i) full += "\t" + std::to_string(i % 2 ? 3 : 1);  // effect values
    std::string shortLine = "Short\t1\t40";
    for (int i = 0; i < 19; ++i) shortLine += "\t5";  // 22 fields
    // The byte order mark, both kinds of line end, a line one field short and a line with a name
    // alone are all put into one file; only Rock may come through.
    WriteProgramFile("effects.data", "\xEF\xBB\xBF" + shortLine + "\r\n" + full + "\r\nJazz\n");
    CVellPlayerApp& app = Load();
    ASSERT_EQ(app.GetPresetCount(), 1);
    EXPECT_EQ(app.m_presetNames[0], CString(u"Rock"));
    const EffectPreset* rock = app.GetPreset(0);
    EXPECT_EQ(rock->equalizerOn, 1);
    EXPECT_EQ(rock->preamp, 40);
    EXPECT_EQ(rock->bands[0], 30);
    EXPECT_EQ(rock->bands[9], 39);
    EXPECT_EQ(rock->reverbOn, 1);
    EXPECT_EQ(rock->reverbLevel, 3);
    EXPECT_EQ(rock->bassBoostLevel, 3);

    // A start effect picks a preset into the frame's live record.
    SetDword(u"Settings", u"StartupEffect", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Volume().PresetIndex(), 0);
    EXPECT_EQ(frame->Volume().Effect().bands[9], 39);
}

TEST_F(PlayerSettingsTest, StartEffectFallsBackToDefaults) {
    SetDword(u"Settings", u"StartupEffect", 5);  // no such preset
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Volume().PresetIndex(), -1);
    EXPECT_EQ(frame->Volume().Effect().surroundValue, 25);
    // The first run has to end before the user effect is stored and a second start reads the
    // changed settings.
    Stop();

    EffectPreset user;
    user.echoOn = 1;
    theApp.SaveRecentEffect(user);
    // Unlike -1 and the preset numbers from 0 up, -2 selects the record that SaveRecentEffect has
    // just written.
    SetDword(u"Settings", u"StartupEffect", DWORD(-2));
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Volume().PresetIndex(), -2);
    EXPECT_EQ(frame->Volume().Effect().echoOn, 1);
}

TEST_F(PlayerSettingsTest, StreamsFile) {
    CStringArray names, urls;
    // An old entry shows that the list is emptied even when there is no file and the call returns
    // false.
    names.Add(u"stale");
    EXPECT_FALSE(Load().ReadStreamsFile(names, urls));
    EXPECT_EQ(names.GetSize(), 0);

    // Only lines of exactly two fields count: the second has one and the third has three. The
    // blank after the first address must be trimmed along with the line end.
    WriteProgramFile("streams.data", "Radio One\thttp://one.example/live \r\nbroken line\nTwo\thttp://two/\textra\n"
                                     "Radio Two\thttp://two.example/\n");
    ASSERT_TRUE(theApp.ReadStreamsFile(names, urls));
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], CString(u"Radio One"));
    EXPECT_EQ(urls[0], CString(u"http://one.example/live"));
    EXPECT_EQ(urls[1], CString(u"http://two.example/"));
}

// The settings editor saves while a track plays: the monitor's next track
// end follows the new values, the playlist's (RepeatTrackMult) and the
// frame's own (the played-tracks log's file), and a record the monitor took
// before keeps its values: a change replaces the record, never rewrites it.
TEST_F(PlayerSettingsTest, AChangeWhilePlayingReachesTheMonitorsNextTrackEnd) {
    setenv("VELL_AUDIO", "null", 1);  // real time: the track ends on the monitor thread
    const std::string folder = vtest::MakeTempSubdir("playlog");
    const std::string before = folder + "/before.txt", after = folder + "/after.txt";
    const std::string first = Wav("log-first.wav", 0.4), second = Wav("log-second.wav", 0.4);
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);  // every record appended
    SetString(u"Log", u"Contents", u"%file%");
    SetString(u"Log", u"Filename", Wide(before));
    SetDword(u"Settings", u"RepeatTrackMult", 1);  // "repeat track" stays
    CMainFrame* frame = StartWith({first, second});
    ASSERT_NE(frame, nullptr);
    {
        // The braces release the list lock once the mode is set, so it is not held while the test
        // plays and waits below.
        CSingleLock lock(&frame->Playlist().ListLock(), TRUE);
        ListData(frame).m_repeatMode = RepeatTrack;
    }
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    const std::string firstRecord = "\xEF\xBB\xBF" + first + "\r\n";
    ASSERT_TRUE(PumpUntil([&] { return vtest::ReadWholeFile(before) == firstRecord; }));

    // The shared pointer keeps the old record alive past the change, so the test can still look
    // into it once the monitor has a new one.
    const std::shared_ptr<const MonitorSettings> taken = Probe(frame).MonitorRecord();
    SetDword(u"Settings", u"RepeatTrackMult", 0);  // "repeat track" once more, then the list's mode
    SetString(u"Log", u"Filename", Wide(after));
    // SendMessage returns only after the frame has handled the message, so the new record can be
    // checked at once. Both registry values must be stored before it.
    frame->SendMessage(WM_PLAYER_SETTINGSCHANGED);
    EXPECT_EQ(taken->m_logFilename, Wide(before));
    EXPECT_EQ(Probe(frame).MonitorRecord()->m_logFilename, Wide(after));

    // The track ends: played once more, the mode goes back to the list's, and the next track's record goes to the new file.
    ASSERT_TRUE(PumpUntil([&] { return vtest::ReadWholeFile(after) == "\xEF\xBB\xBF" + second + "\r\n"; }));
    EXPECT_EQ(frame->Playlist().GetRepeatMode(), RepeatOff);
    // The extra pass of the first track leaves no line in either file: the old one keeps its
    // single record and the new one starts with the second track.
    EXPECT_EQ(vtest::ReadWholeFile(before), firstRecord);
}

TEST_F(PlayerSettingsTest, EffectRecordReachesTheEngine) {
    CSoundEngine* engine = EngineCreate();
    ASSERT_NE(engine, nullptr);
    struct Case {
        const char* name;
        std::function<void(EffectPreset&)> set;
        EqualizerSettings eq;
        EffectParams reverb, echo;
        int bassBoost;
    } cases[] = {
        {"defaults", [](EffectPreset&) {}, {0, 31, {31, 31, 31, 31, 31, 31, 31, 31, 31, 31}}, {0, 100, 24}, {0, 100, 24}, 0},
        {"preamp alone turns the equalizer on, bands flat",
         [](EffectPreset& e) {
             e.preamp = 40;
             e.bands[0] = 63;
         },
         {1, 23, {31, 31, 31, 31, 31, 31, 31, 31, 31, 31}}, {0, 100, 24}, {0, 100, 24}, 0},
        {"equalizer on, level 6, bass boost",
         [](EffectPreset& e) {
             // The engine's scale runs the other way, as 63 minus the value: band 63 becomes 0 and
             // band 0 becomes 63. In the row above, the preamp of 40 becomes 23.
             e.equalizerOn = 1;
             e.bands[0] = 63;
             e.bands[9] = 0;
             e.reverbOn = 1;
             e.reverbLevel = 6;
             // The echo stays off, yet its level still reaches the engine: level 0 gives delay 50
             // and level 20, as level 6 gives the reverb 200 and 32.
             e.echoLevel = 0;
             e.bassBoostOn = 1;
             e.bassBoostLevel = 7;
         },
         {1, 31, {0, 31, 31, 31, 31, 31, 31, 31, 31, 63}}, {1, 200, 32}, {0, 50, 20}, 7},
        {"levels from a file beyond the table count as its ends",
         [](EffectPreset& e) {
             // 9 gives the same pair as level 6 and -4 the same as level 0, so a level is limited
             // before it picks a table entry.
             e.reverbLevel = 9;
             e.echoLevel = -4;
         },
         {0, 31, {31, 31, 31, 31, 31, 31, 31, 31, 31, 31}}, {0, 200, 32}, {0, 50, 20}, 0},
    };
    // All rows share one engine, so ApplyTo must also undo: the last row expects bass boost 0
    // after the row before set it to 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectPreset effect;
        c.set(effect);
        effect.ApplyTo(engine);
        EqualizerSettings eq{};
        EngineGetEqualizer(engine, &eq);
        // Compared as on or off, because any value other than zero means enabled.
        EXPECT_EQ(eq.enabled != 0, c.eq.enabled != 0);
        EXPECT_EQ(eq.preamp, c.eq.preamp);
        EXPECT_EQ(std::vector<int32_t>(eq.band, eq.band + 10), std::vector<int32_t>(c.eq.band, c.eq.band + 10));
        EffectParams reverb{}, echo{};
        EngineGetEffect(engine, EffectReverb, &reverb);
        EngineGetEffect(engine, EffectEcho, &echo);
        EXPECT_EQ(reverb.enabled != 0, c.reverb.enabled != 0);
        EXPECT_EQ(reverb.delay, c.reverb.delay);
        EXPECT_EQ(reverb.level, c.reverb.level);
        EXPECT_EQ(echo.delay, c.echo.delay);
        EXPECT_EQ(echo.level, c.echo.level);
        EXPECT_EQ(EngineGetBassBoost(engine), c.bassBoost);
    }
    // Reached even when a row fails, since the loop uses only EXPECT checks, which do not leave
    // the test.
    EngineDestroy(engine);
}

}  // namespace
