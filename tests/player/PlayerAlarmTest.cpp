// PlayerAlarmTest.cpp: the alarm clock and the sleep timer: when the next
// alarm is scheduled (on a fake wall clock in Berlin's time zone), what the
// alarm start plays, the volume ramp, the snooze, the sleep timer, and a
// real alarm that starts VPNotify, which hands it to the running player.
#include <ctime>
#include <fstream>
#include <sys/stat.h>

#include "PlayerScreenSupport.h"
#include "dialogs/DlgAlarm.h"
#include "kernel/SystemInfo.h"
#include "kernel/Time.h"
#include "user/WinInput.h"
#include "user/WinNotify.h"
#include "user/WinShell.h"

using namespace playertest;

namespace {

// Berlin's local time as seconds since 1970.
int64_t Berlin(int year, int month, int day, int hour, int minute, int second = 0) {
    // mktime reads the process's time zone, so the result is Berlin time only after SetUp has set
    // TZ. The tests therefore call this in their bodies and not in static data.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets the C library decide whether summer time applies on that date, so
    // callers pass plain wall times for winter and summer alike.
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// The start times of the registered alarm notifications.
std::vector<SYSTEMTIME> Alarms() {
    std::vector<SYSTEMTIME> out;
    DWORD count = 0;
    // The first call only asks for the number of handles. The second one fills the vector and is
    // skipped when there are none.
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count) CeGetUserNotificationHandles(handles.data(), count, &count);
    for (HANDLE h : handles) {
        DWORD need = 0;
        // Same pattern per notification: ask for the size, then read into a buffer of that size. A
        // notification that can't be read is left out of the result.
        CeGetUserNotification(h, 0, &need, nullptr);
        std::vector<BYTE> buffer(need);
        if (!CeGetUserNotification(h, need, &need, buffer.data())) continue;
        // The header lies at the start of the buffer and pcent is followed from there, so
        // everything must be read while the buffer lives. push_back copies the start time out
        // before the loop discards it.
        auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
        // The arguments tell the alarms from other registered notifications. The same word is what
        // a test passes to Start to imitate a start by the alarm.
        if (CString(info->pcent->lpszArguments) == u"NotifyAlert") out.push_back(info->pcent->stStartTime);
    }
    return out;
}

// Fixed-width fields down to the second let the tests compare a start time with a literal such as
// "2026-12-21 07:00:00".
std::string Text(const SYSTEMTIME& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

bool DisplayOn() { return vell::ScreenInfo().powerOn; }

// A file that doesn't exist gives -1, so a check for "at most n bytes" also holds when nothing was
// ever written, and a wait for "at least n bytes" simply goes on.
long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Looks for a part of a line, because the player's messages may hold more than the text given, and
// accepts a match in any line.
bool HasError(const char* text) {
    for (int i = 0; i < theApp.m_errors.GetSize(); ++i)
        if (Narrow(theApp.m_errors[i]).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Puts each test in Berlin's time zone and takes back the zone and the wall clock afterwards, so
// that neither leaks into the next test of the same process.
class PlayerAlarmTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // setenv alone doesn't guarantee that the C library's conversions change; tzset makes them
        // take up the new zone.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    // The base class is torn down first, still under the test's own clock and zone. The real wall
    // clock is restored even for tests that never set a fake one.
    void TearDown() override {
        PlayerTest::TearDown();
        vell::UseRealWallClock();
        unsetenv("TZ");
        tzset();
    }
};

// ---- the schedule ------------------------------------------------------------------------------

struct ScheduleCase {
    const char* name;
    int64_t now;
    // Wake times are minutes since midnight: 420 is 07:00, 480 is 08:00. A weekday's time counts
    // only when its Active value is set too, as the "no alarm" case checks.
    std::vector<std::pair<const char16_t*, DWORD>> sleep;  // Sleep\ values
    const char* alarm;                                      // the notification's start, or "" for none
    // With no alarm ahead the hour is 25, which no real time can have, and the minute is 0.
    int hour, minute;                                       // WakeUpHour, WakeUpMinute
    // Seconds since 1970 when the one-time alarm wins or ties, otherwise 0. For 0 the test also
    // expects OnceActive to be off.
    int64_t onceTimestamp;                                  // Sleep\OnceTimestamp afterwards
};

TEST_F(PlayerAlarmTest, ScheduleAlarmPicksTheNextMoment) {
    // Twenty seconds past seven: Monday's alarm at 420 is already over within its own minute, so
    // the first case expects it a full week later, on the 21st.
    const int64_t monday7 = Berlin(2026, 12, 14, 7, 0, 20);
    // In this night 02:00 to 03:00 doesn't exist. An alarm at 150 minutes, 02:30, is expected at
    // 03:30. The one at 07:00 is only seven real hours away though the clock faces differ by
    // eight, which is why its timestamp is given as a plain number of seconds.
    const int64_t saturdayNight = Berlin(2027, 3, 27, 23, 0);  // the clocks go forward at 02:00
    const ScheduleCase cases[] = {
        {"the current minute has passed", monday7, {{u"MoActive", 1}, {u"MoWakeTime", 420}}, "2026-12-21 07:00:00",
         7, 0, 0},
        {"Tuesday comes first",
         monday7,
         {{u"MoActive", 1}, {u"MoWakeTime", 420}, {u"TuActive", 1}, {u"TuWakeTime", 480}},
         "2026-12-15 08:00:00",
         8,
         0,
         0},
        {"the one-time alarm is earlier",
         monday7,
         {{u"OnceActive", 1}, {u"OnceWakeTime", 360}, {u"TuActive", 1}, {u"TuWakeTime", 400}},
         "2026-12-15 06:00:00",
         6,
         0,
         Berlin(2026, 12, 15, 6, 0)},
        {"a tie",
         monday7,
         {{u"OnceActive", 1}, {u"OnceWakeTime", 360}, {u"TuActive", 1}, {u"TuWakeTime", 360}},
         "2026-12-15 06:00:00",
         6,
         0,
         Berlin(2026, 12, 15, 6, 0)},
        {"no alarm", monday7, {{u"MoWakeTime", 480}}, "", 25, 0, 0},
        {"a passed one-time alarm is cleared",
         monday7,
         {{u"OnceActive", 1}, {u"OnceTimestamp", DWORD(monday7 - 60)}},
         "",
         25,
         0,
         0},
        {"a time the spring skips", saturdayNight, {{u"SuActive", 1}, {u"SuWakeTime", 150}}, "2027-03-28 03:30:00",
         3, 30, 0},
        {"a one-time alarm after the change",
         saturdayNight,
         {{u"OnceActive", 1}, {u"OnceWakeTime", 420}},
         "2027-03-28 07:00:00",
         7,
         0,
         1806210000},  // 05:00 UTC
    };
    // One player serves all the cases, so each case has to replace the settings, the clock and the
    // pending alarm of the one before.
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, active days and the OnceTimestamp of the previous case would take part in
        // the next one. The wake-up type is set in memory below because the key is now empty.
        RegDeleteKey(HKEY_CURRENT_USER, Section(u"Sleep"));
        for (const auto& [name, value] : c.sleep) SetDword(u"Sleep", name, value);
        vell::SetFakeWallClock(c.now);
        theApp.m_wakeUpType = 1;
        HandOutSettings();
        frame->Alarm().Schedule();
        // The alarm of the previous case must have been replaced or removed by now; a leftover
        // would show up as a second entry or as one where none is expected.
        std::vector<SYSTEMTIME> alarms = Alarms();
        if (*c.alarm) {
            // A fatal check, since the next line reads the first element. A failure here ends the
            // whole test, with the remaining cases not run.
            ASSERT_EQ(alarms.size(), 1u);
            EXPECT_EQ(Text(alarms[0]), c.alarm);
        } else {
            EXPECT_TRUE(alarms.empty());
        }
        EXPECT_EQ(Dword(u"Sleep", u"WakeUpHour"), DWORD(c.hour));
        EXPECT_EQ(Dword(u"Sleep", u"WakeUpMinute"), DWORD(c.minute));
        // A missing value reads as 0, so "never written" and "cleared" both pass.
        EXPECT_EQ(int64_t(Dword(u"Sleep", u"OnceTimestamp", 0)), c.onceTimestamp);
        if (c.onceTimestamp == 0) {
            EXPECT_EQ(Dword(u"Sleep", u"OnceActive", 0), 0u);
        }
    }
}

// Schedules twice with a different Tuesday time in between. Exactly one alarm may remain, the one
// at 540 minutes, 09:00 on Tuesday the 15th; two entries would mean that the first was not
// withdrawn.
TEST_F(PlayerAlarmTest, WakeUpTypeTwoStillReplacesThePendingAlarm) {
    vell::SetFakeWallClock(Berlin(2026, 12, 14, 7, 0));
    SetDword(u"Sleep", u"WakeUpType", 2);
    SetDword(u"Sleep", u"OnceWakeTime", 480);  // not the older single alarm
    SetDword(u"Sleep", u"TuActive", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    theApp.m_wakeUpType = 2;
    HandOutSettings();
    frame->Alarm().Schedule();
    SetDword(u"Sleep", u"TuWakeTime", 540);
    frame->Alarm().Schedule();
    std::vector<SYSTEMTIME> alarms = Alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Text(alarms[0]), "2026-12-15 09:00:00");
}

// ---- the alarm start ---------------------------------------------------------------------------

struct AlarmFileCase {
    const char* name;
    std::string file;   // Sleep\AlarmStartFilename
    const char* error;  // the error line, or null when the alarm file plays
};

// Each case runs a player of its own with a valid list, so that a bad alarm file always has
// something to fall back to.
TEST_F(PlayerAlarmTest, AlarmStartPlaysTheFileOrFallsBackToTheList) {
    setenv("VELL_AUDIO", "null", 1);
    std::string listFile = Wav("list.wav", 30);
    std::string notes = ProgramFile("notes.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // player looks at the file.
    std::ofstream(notes) << "not a sound";
    std::string broken = ProgramFile("broken.mp3");
    // The extension is that of a sound file but the content is not, so this case fails on opening
    // and not, like notes.txt, on the file type.
    std::ofstream(broken) << std::string(4000, 'x');
    const AlarmFileCase cases[] = {
        {"a valid file", Wav("alarm.wav", 30), nullptr},
        {"a file of a wrong type", notes, "is not a valid file type"},
        {"an unreadable file", broken, "Could not open file!"},
        {"a stream", "http://127.0.0.1:9/alarm", "Could not open file!"},
    };
    for (const AlarmFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDword(u"Sleep", u"AlarmStartFile", 1);
        SetString(u"Sleep", u"AlarmStartFilename", Wide(c.file));
        CMainFrame* frame = StartWith({listFile});
        ASSERT_NE(frame, nullptr);
        // Drops whatever the start of the player reported, so that the checks below see only
        // errors of the alarm.
        theApp.m_errors.RemoveAll();
        Command(ID_ALARM);
        // Playback alone isn't enough: the alarm start must also have stopped waiting before its
        // results are checked.
        ASSERT_TRUE(PumpUntil([&] { return Dword(u"Remote", u"StatePlaying", 0) == 1 && !frame->Alarm().StartWaiting(); }));
        if (!c.error) {
            EXPECT_EQ(theApp.m_pFrame->Alarm().AlarmPlays(), 1);
            EXPECT_EQ(Narrow(frame->Playback().CurrentFile()), c.file);
            EXPECT_EQ(theApp.m_errors.GetSize(), 0);
        } else {
            // The list's playback doesn't count as alarm playback, even though the alarm started
            // it.
            EXPECT_EQ(theApp.m_pFrame->Alarm().AlarmPlays(), 0);
            EXPECT_EQ(Narrow(frame->Playback().CurrentFile()), listFile);
            EXPECT_TRUE(HasError(c.error));
        }
        // 230 is the alarm volume, reached at once here because IncreaseVolume isn't set, and
        // expected for the fallback as well.
        EXPECT_EQ(frame->Volume().RelativeVolume(), 230);
        EXPECT_EQ(frame->Alarm().Pending(), 0);
        Stop();
    }
}

// The alarm file plays on the skin's alarm screen; once it has played the
// alarm is over: the list follows and the screen shown before the alarm
// comes back (its background, not the alarm screen's, on the screen).
TEST_F(PlayerAlarmTest, TheListFollowsTheAlarmFileOnTheScreenShownBefore) {
    setenv("VELL_AUDIO", "null", 1);
    const std::string sample = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/Sample.vps";
    WriteSkin(m_programDir, "Sample", vtest::ReadWholeFile(sample));
    SetString(u"Skin", u"Skin", u"Sample");
    std::string listFile = Wav("list.wav", 30);
    SetDword(u"Sleep", u"AlarmStartFile", 1);
    // Two seconds leave time to look at the alarm screen and still let the test wait for the
    // natural end of the file.
    SetString(u"Sleep", u"AlarmStartFilename", Wide(Wav("alarm.wav", 2)));
    CMainFrame* frame = StartWith({listFile});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_skin.GetName(), CString(u"Sample"));
    // A pixel of the screen's own background at its left edge, clear of its controls.
    auto background = [&] {
        // Pending painting has to be finished first, or the pixel could still come from the
        // previous screen.
        frame->UpdateWindow();
        Pump();
        RECT client;
        frame->GetClientRect(&client);
        POINT p{5, client.bottom / 2};
        ::ClientToScreen(frame->m_hWnd, &p);
        return vell::test::ScreenPixel(p.x, p.y);
    };
    const COLORREF before = background();
    Command(ID_ALARM);
    ASSERT_TRUE(PumpUntil([&] { return theApp.m_pFrame->Alarm().AlarmPlays() == 1; }));
    EXPECT_EQ(frame->m_currentScreen, SKIN_ALARM_SCREEN);
    EXPECT_NE(background(), before);
    // Waits for playback and for the file name together, so that the end of the alarm file isn't
    // taken for the start of the list.
    ASSERT_TRUE(PumpUntil([&] { return Playing() && Narrow(frame->Playback().CurrentFile()) == listFile; }));
    EXPECT_EQ(theApp.m_pFrame->Alarm().AlarmPlays(), 0);
    EXPECT_FALSE(frame->Alarm().ListAfterAlarm());
    EXPECT_EQ(frame->m_currentScreen, 1);
    EXPECT_EQ(background(), before);
}

// The screen shows what plays: while the alarm file plays, the Play button
// offers the pause and the labels name the alarm file, not the list's
// selected track; when the list follows, they name the list's track.
TEST_F(PlayerAlarmTest, TheScreenShowsTheAlarmFileWhileItPlays) {
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Sleep", u"AlarmStartFile", 1);
    // Both files run for 30 seconds so that neither ends during the checks, and their names differ
    // so that a label shows which one it describes.
    SetString(u"Sleep", u"AlarmStartFilename", Wide(Wav("wake-up.wav", 30)));
    CMainFrame* frame = StartWith({Wav("morning-list.wav", 30)});
    ASSERT_NE(frame, nullptr);
    Command(ID_ALARM);
    ASSERT_TRUE(PumpUntil([&] { return theApp.m_pFrame->Alarm().AlarmPlays() == 1 && !frame->Alarm().StartWaiting(); }));
    // A position above zero shows that the engine has really begun to play; the buttons and labels
    // are checked only after that.
    ASSERT_TRUE(PumpUntil([&] { return EnginePosition() > 0; }));
    Pump();
    EXPECT_EQ(frame->m_buttons[SkinBtnPlay].GetSymbol(), 3) << "the Play button shows play";
    EXPECT_TRUE(frame->m_buttons[SkinBtnStop].IsEnabled());
    EXPECT_EQ(frame->Label(LabelTrackFile).GetText(), u"wake-up.wav");
    EXPECT_EQ(frame->Label(LabelTrackTitle).GetText(), u"wake-up");
    Command(ID_STOP);
    // Symbol 2 offers play and 3 offers pause, so stopping the alarm must bring the button back to
    // 2.
    EXPECT_EQ(frame->m_buttons[SkinBtnPlay].GetSymbol(), 2);
    Stop();

    // The alarm starts the player: its list comes back, the alarm file plays.
    frame = Start("NotifyAlert");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return theApp.m_pFrame->Alarm().AlarmPlays() == 1 && !frame->Alarm().StartWaiting(); }));
    ASSERT_TRUE(PumpUntil([&] { return EnginePosition() > 0; }));
    Pump();
    // No files are passed to this start, so the tracks can only come from the list of the player
    // stopped above.
    EXPECT_GT(frame->m_list.GetCount(), 0);
    EXPECT_EQ(frame->m_buttons[SkinBtnPlay].GetSymbol(), 3) << "the Play button shows play";
    EXPECT_EQ(frame->Label(LabelTrackFile).GetText(), u"wake-up.wav");
    EXPECT_EQ(frame->Label(LabelTrackTitle).GetText(), u"wake-up");
}

TEST_F(PlayerAlarmTest, WithNothingToPlayTheReminderSoundPlays) {
    std::string out = vtest::MakeTempSubdir("out") + "/alarm.wav";
    // The output goes to a file whose size then tells whether, and how much, sound was played.
    setenv("VELL_AUDIO", ("wav:" + out).c_str(), 1);
    std::string reminder = Narrow(CString(vell::WindowsDir().c_str())) + "/beep.wav";
    // The result is ignored, as the directory may exist already; sox would fail below if it were
    // really missing.
    CreateDirectory(CString(vell::WindowsDir().c_str()), nullptr);
    // A quarter of a second at 8000 Hz is 2000 frames, and with one 16-bit channel 4000 bytes.
    ASSERT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", reminder, "synth", "0.25",
                              "sine", "880"}),
              0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // A name with a separator is not the device's sound: nothing plays.
    vell::RegWriteString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Reminders", u"Wave", u"../Windows/beep");
    Command(ID_ALARM);
    ASSERT_TRUE(PumpUntil([&] { return !frame->Alarm().StartWaiting(); }));
    // 44 bytes is the header of a plain WAV file, so no sample has been written. A missing file
    // gives -1 and passes too.
    EXPECT_LE(FileSize(out), 44);
    vell::RegWriteString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Reminders", u"Wave", u"beep");
    Command(ID_ALARM);
    // The reminder is played whole before the alarm start returns: 2000 frames of 2 bytes.
    ASSERT_TRUE(PumpUntil([&] { return !frame->Alarm().StartWaiting() && FileSize(out) >= 44 + 4000; }));
    EXPECT_FALSE(frame->Playback().IsPlaying());
}

// The fake clock moves only when told to, so each step of the ramp can be read without real
// waiting.
TEST_F(PlayerAlarmTest, VolumeRampsUpEvery300MsUntilThePreampMoves) {
    vell::test::UseFakeClock();
    SetDword(u"Sleep", u"IncreaseVolume", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Command(ID_ALARM);
    vell::test::AdvanceClock(100);
    Pump();
    std::vector<int> seen{frame->Volume().RelativeVolume()};
    // The limit keeps a ramp that never ends from hanging the test. The expected run has 109
    // values, well below it.
    while (frame->Volume().Ramping() && seen.size() < 200) {
        vell::test::AdvanceClock(300);
        Pump();
        seen.push_back(frame->Volume().RelativeVolume());
    }
    std::vector<int> expected;
    // The first value, 16, is due after 100 ms, then 2 more every 300 ms. From 16 to 230 that
    // makes 108 values.
    for (int v = 16; v <= 230; v += 2) expected.push_back(v);
    expected.push_back(230);  // the step that would pass the alarm volume ends the ramp
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(frame->VolumeSlider().GetPos(), 230);

    Command(ID_ALARM);
    // The four advances give 16, 18, 20 and 22, so the ramp is caught far from its end.
    for (DWORD step : {100, 300, 300, 300}) {
        vell::test::AdvanceClock(step);
        Pump();
    }
    ASSERT_TRUE(frame->Volume().Ramping());
    int reached = frame->Volume().RelativeVolume();
    EXPECT_EQ(reached, 22);
    frame->PreampSlider().SetPos(40);
    frame->OnPreampChanged();
    // Time for two more steps: a ramp still running would have gone on to 26.
    vell::test::AdvanceClock(600);
    Pump();
    EXPECT_FALSE(frame->Volume().Ramping());
    EXPECT_EQ(frame->Volume().RelativeVolume(), reached);
}

TEST_F(PlayerAlarmTest, StoppingAlarmPlaybackEndsTheRampAndRestoresTheVolume) {
    vell::test::UseFakeClock();
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Sleep", u"IncreaseVolume", 1);
    SetDword(u"Sleep", u"AlarmStartFile", 1);
    SetString(u"Sleep", u"AlarmStartFilename", Wide(Wav("alarm.wav", 30)));
    // A start volume unlike the alarm's 230 and the ramp's first values, so that a restored volume
    // can't be mistaken for either.
    SetDword(u"Settings", u"InitRelPreamp", 150);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Command(ID_ALARM);
    vell::test::AdvanceClock(100);
    ASSERT_TRUE(PumpUntil([&] { return theApp.m_pFrame->Alarm().AlarmPlays() == 1; }));
    // Makes sure that there is a ramp to end; otherwise the check after the stop would prove
    // nothing.
    ASSERT_TRUE(frame->Volume().Ramping());
    Command(ID_STOP);
    EXPECT_EQ(theApp.m_pFrame->Alarm().AlarmPlays(), 0);
    EXPECT_FALSE(frame->Volume().Ramping());
    EXPECT_EQ(frame->Volume().RelativeVolume(), 150);
    EXPECT_FALSE(Playing());
}

// ---- snooze ---------------------------------------------------------------------------------------

TEST_F(PlayerAlarmTest, SnoozeOfOneMinuteWaitsTwoAndSwitchesTheDeviceOff) {
    // Half past the minute is the telling moment: an alarm at 07:01:00 would come after only 30
    // seconds, while the one at 07:02:00 leaves at least the minute asked for.
    vell::SetFakeWallClock(Berlin(2026, 12, 14, 7, 0, 30));
    SetDword(u"Sleep", u"Snooze", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Command(ID_SNOOZE);
    std::vector<SYSTEMTIME> alarms = Alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Text(alarms[0]), "2026-12-14 07:02:00");
    EXPECT_EQ(frame->Alarm().Pending(), 1);
    // Asleep: the display is dark, and the next key only wakes the device.
    EXPECT_FALSE(DisplayOn());
    // 0 here, 1 when only the display is switched off. DisplayOn is false in both cases, so this
    // value is what tells the two kinds of snooze apart.
    EXPECT_EQ(Probe(frame).DisplayState(), 0);
    vell::test::KeyPress(VK_RETURN);
    EXPECT_TRUE(DisplayOn());
}

TEST_F(PlayerAlarmTest, SnoozeTypeOneSwitchesOnlyTheDisplayOff) {
    // The alarm is registered for this type as well; only the way the device goes dark differs
    // from the test above.
    SetDword(u"Sleep", u"SnoozeType", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Command(ID_SNOOZE);
    EXPECT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Probe(frame).DisplayState(), 1);
    EXPECT_FALSE(DisplayOn());
}

// ---- a real alarm ----------------------------------------------------------------------------

TEST_F(PlayerAlarmTest, AlarmStartsTheNotifierWhichHandsItToThePlayer) {
    setenv("VELL_AUDIO", "null", 1);
    // Gives the player's program directory the real notifier, which the alarm has to start.
    symlink((std::string(VELL_BIN_DIR) + "/VPNotify").c_str(), ProgramFile("VPNotify").c_str());
    // Two seconds before a full minute, on a wall clock that runs in real time.
    int64_t now = vell::Time();
    // Cuts the current time to its minute and adds 58 seconds, so the next full minute, and with
    // it the alarm, is two seconds away.
    vell::SetFakeWallClock(now - now % 60 + 58);
    SYSTEMTIME local{};
    // Read after the clock was set, because the wake time below must be derived from the time the
    // player will see.
    GetLocalTime(&local);
    SetDword(u"Sleep", u"WakeUpType", 1);
    SetDword(u"Sleep", u"OnceActive", 1);
    // The next minute, counted from midnight. The remainder covers the end of the day: at 23:59
    // the sum is 1440, which becomes 0, midnight.
    SetDword(u"Sleep", u"OnceWakeTime", (local.wHour * 60 + local.wMinute + 1) % (24 * 60));
    SetDword(u"Sleep", u"AlarmStartFile", 1);
    SetString(u"Sleep", u"AlarmStartFilename", Wide(Wav("alarm.wav", 30)));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The test never calls Schedule: starting the player has to register the alarm from the
    // settings.
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Dword(u"Remote", u"StatePlaying", 0), 0u);
    vell::StartNotificationScheduler();
    // Not a fatal check, so that the scheduler is stopped below even when the wait times out.
    EXPECT_TRUE(PumpUntil([&] { return Dword(u"Remote", u"StatePlaying", 0) == 1; }));
    vell::StopNotificationScheduler();
    EXPECT_EQ(theApp.m_pFrame->Alarm().AlarmPlays(), 1);
    // The next alarm is tomorrow's one-time alarm... which has been used: none.
    EXPECT_EQ(Dword(u"Sleep", u"OnceActive", 0), 0u);
    EXPECT_EQ(Dword(u"Sleep", u"WakeUpHour"), 25u);
}

// ---- the sleep timer ----------------------------------------------------------------------------

class PlayerSleepTest : public PlayerAlarmTest {};

// Runs the timer down minute by minute: 14 of the 15 minutes leave 1, with the display still on.
TEST_F(PlayerSleepTest, FifteenMinutesThenTheDeviceGoesOff) {
    vell::test::UseFakeClock();
    vell::SetFakeWallClock(Berlin(2026, 12, 14, 22, 0));
    SetDword(u"Sleep", u"AutoSwitchOff", 15);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    for (int minute = 1; minute < 15; ++minute) {
        vell::test::AdvanceClock(60000);
        Pump();
    }
    EXPECT_EQ(theApp.m_pFrame->Alarm().SleepMinutesLeft(), 1);
    EXPECT_TRUE(DisplayOn());
    // Held back while busy, the minute is counted by the wall clock when it comes.
    frame->EnterBusy();
    // The fifteenth minute ends while the player is busy, so the device must stay on.
    vell::test::AdvanceClock(60000);
    Pump();
    EXPECT_TRUE(DisplayOn());
    frame->LeaveBusy(FALSE);
    vell::test::AdvanceClock(60000);
    Pump();
    EXPECT_FALSE(DisplayOn());
    // -1 stands for no sleep time set, as distinct from 0 minutes.
    EXPECT_EQ(theApp.m_pFrame->Alarm().SleepMinutesLeft(), -1);
    EXPECT_FALSE(frame->Alarm().SleepTimerRunning());
}

// The sleep time runs out in the middle of a track of 1.5 seconds. The device may go off only when
// the track has ended.
TEST_F(PlayerSleepTest, SwitchOffAfterSongWaitsForTheTrackToEnd) {
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Sleep", u"SwitchOffAfterSong", 1);
    CMainFrame* frame = StartWith({Wav("short.wav", 1.5)});
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    // Leaves one minute, and the timer message sent by hand uses it up at once, so the track is
    // still playing when the time is over.
    frame->Alarm().ResumeSleepTimer(1);
    frame->SendMessage(WM_TIMER, TimerSleep);
    EXPECT_EQ(frame->Playlist().SwitchesOffAfterTrack(), 1);
    EXPECT_TRUE(DisplayOn());
    ASSERT_TRUE(PumpUntil([] { return !DisplayOn(); }));
    // The request is used up by the switch-off, so it can't affect a later track.
    EXPECT_EQ(frame->Playlist().SwitchesOffAfterTrack(), 0);
}

TEST_F(PlayerSleepTest, ZeroMinutesInTheDialogSwitchesOffAtOnce) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The answer is queued before the command, since the dialog takes it when it opens.
    DialogAnswers::Queue<CDlgAlarm>(IDOK, [](CDlgAlarm& d) { d.m_sleepMinutes = 0; });
    Command(ID_ALARM_DIALOG);
    EXPECT_TRUE(PumpUntil([] { return !DisplayOn(); }));
    // Zero minutes acts at once and leaves no timer behind, so the value is -1 and not 0.
    EXPECT_EQ(theApp.m_pFrame->Alarm().SleepMinutesLeft(), -1);
}
