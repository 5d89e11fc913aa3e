// Playback from the frame: play, pause, stop, previous and next, tap
// against hold, the monitor's natural end, a stream that ends, a file that
// has gone, autosave, the played-tracks log, and tracks ending while the UI
// thread seeks, pauses and steps.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "EngineFaults.h"
#include "EngineTestSupport.h"
#include "IcecastServer.h"
#include "mm/WaveOutFaults.h"
#include "playback/PlayLog.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

class PlayerPlaybackTest : public PlayerTest {
protected:
    void Seek(int ms) {
        Frame()->Playback().Seek(ms);
    }
    // Plays `count` buffers of 2048 frames of silence, one after another, on
    // a real-time output of the test's own: a clock of events for a pause
    // (the paused player's device plays out what it holds, then nothing).
    static bool PlaySilence(unsigned count) {
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
        HWAVEOUT out = nullptr;
        if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
        std::vector<char> silence(2048 * 4, 0);
        WAVEHDR header{};
        header.lpData = silence.data();
        header.dwBufferLength = (DWORD)silence.size();
        waveOutPrepareHeader(out, &header, sizeof header);
        bool played = true;
        for (; count > 0 && played; --count) {
            std::atomic_ref<DWORD> flags(header.dwFlags);
            const unsigned before = vell::WaveOutDoneCount();
            played = waveOutWrite(out, &header, sizeof header) == MMSYSERR_NOERROR;
            for (unsigned done = before; played && !(flags.load() & WHDR_DONE); done = vell::WaveOutDoneCount())
                played = vell::WaveOutWaitDone(done, 20000);
        }
        waveOutReset(out);
        waveOutUnprepareHeader(out, &header, sizeof header);
        waveOutClose(out);
        return played;
    }
};

TEST_F(PlayerPlaybackTest, PauseMutesAndStopDestroysTheEngine) {
    setenv("VELL_AUDIO", "null", 1);
    CMainFrame* frame = StartWith({Wav("long.wav", 30)});
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_EQ(g_engineVolume.load(), frame->Volume().RelativeVolume());
    EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 1u);

    Command(ID_PLAY_PAUSE);
    EXPECT_EQ(frame->Playback().IsPaused(), 1);
    EXPECT_EQ(g_engineVolume.load(), 0);
    EXPECT_EQ(Dword(u"Remote", u"StatePaused"), 1u);
    Command(ID_PLAY_PAUSE);
    EXPECT_EQ(frame->Playback().IsPaused(), 0);
    EXPECT_EQ(g_engineVolume.load(), frame->Volume().RelativeVolume());
    EXPECT_EQ(Dword(u"Remote", u"StatePaused"), 0u);

    Command(ID_STOP);
    EXPECT_EQ(frame->Playback().IsPlaying(), 0);
    EXPECT_FALSE(frame->Playback().HasEngine());
    EXPECT_EQ(g_engineInstanceCount.load(), 0);
    EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 0u);
}

// A pause pressed while another thread holds the list's lock longer than
// the press waits for it changes nothing, neither the paused flag nor the
// device: the next press pauses, and the flag tells what the device does.
TEST_F(PlayerPlaybackTest, PauseThatCannotHaveTheListLockChangesNothing) {
    setenv("VELL_AUDIO", "null", 1);
    CMainFrame* frame = StartWith({Wav("long.wav", 30)});
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(PumpUntil([&] { return frame->Playback().Status().engineState == EnginePlayPlaying; }));
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread holder([&] {
        CSingleLock lock(&frame->Playlist().ListLock(), TRUE);
        std::unique_lock<std::mutex> hold(mutex);
        held = true;
        changed.notify_all();
        changed.wait(hold, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return held; });
    }
    Command(ID_PLAY_PAUSE);  // gives up waiting for the lock
    {
        std::lock_guard<std::mutex> hold(mutex);
        release = true;
    }
    changed.notify_all();
    holder.join();
    EXPECT_FALSE(frame->Playback().IsPaused());
    EXPECT_EQ(frame->Playback().Status().engineState, EnginePlayPlaying);
    Command(ID_PLAY_PAUSE);
    EXPECT_TRUE(frame->Playback().IsPaused());
    EXPECT_EQ(frame->Playback().Status().engineState, EnginePlayPaused);
}

TEST_F(PlayerPlaybackTest, PreviousRestartsFromFiveSeconds) {
    setenv("VELL_AUDIO", "null", 1);
    CMainFrame* frame = StartWith({Wav("first.wav", 20), Wav("second.wav", 20)});
    frame->Playlist().SelectRow(1);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    ASSERT_EQ(ListData(frame).m_currentEntry, 1);
    // Paused, the position stays where the seek put it.
    Command(ID_PLAY_PAUSE);
    Seek(5000);
    Command(ID_PREVIOUS_TRACK);
    EXPECT_EQ(ListData(frame).m_currentEntry, 1);
    EXPECT_LT(EnginePosition(), 1000);  // the same track from its start
    Seek(4900);
    Command(ID_PREVIOUS_TRACK);
    EXPECT_EQ(ListData(frame).m_currentEntry, 0);
    EXPECT_EQ(frame->Playback().IsPlaying(), 1);
}

TEST_F(PlayerPlaybackTest, TapStepsAndHoldSpools) {
    vell::test::UseFakeClock();
    setenv("VELL_AUDIO", "null", 1);
    CMainFrame* frame = StartWith({Wav("first.wav", 20), Wav("second.wav", 20)});
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    Command(ID_PLAY_PAUSE);  // paused: positions only move by the commands
    ASSERT_EQ(ListData(frame).m_currentEntry, 0);

    // A hold: after a second the button spools by 5 s every half second.
    Command(ID_FORWARD_PRESS);
    vell::test::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(Probe(frame).LongPressDone(), 1);
    vell::test::AdvanceClock(500);
    Pump();
    vell::test::AdvanceClock(500);
    Pump();
    Command(ID_FORWARD_RELEASE);
    EXPECT_EQ(ListData(frame).m_currentEntry, 0);  // no step after a hold
    EXPECT_GE(EnginePosition(), 10000);

    // A tap: the next track.
    Command(ID_FORWARD_PRESS);
    vell::test::AdvanceClock(900);
    Pump();
    Command(ID_FORWARD_RELEASE);
    EXPECT_EQ(ListData(frame).m_currentEntry, 1);
    EXPECT_EQ(Probe(frame).LongPressDone(), 0);
    vell::test::AdvanceClock(2000);
    Pump();
    EXPECT_EQ(ListData(frame).m_currentEntry, 1);  // the timers are gone
}

TEST_F(PlayerPlaybackTest, NaturalEndAdvancesOnTheMonitor) {
    CMainFrame* frame = StartWith({Mp3("short1.mp3", 0.5), Mp3("short2.mp3", 0.5)});
    Command(ID_PLAY_PAUSE);
    // On the fast device the whole list plays at once: the track that plays
    // is seen only passing, the last one stopped stays. After the last track
    // the engine goes.
    ASSERT_TRUE(WaitPlaying(false));
    EXPECT_GE(ListData(frame).m_lastStoppedFile.Get().Find(u"short2"), 0);
    EXPECT_FALSE(frame->Playback().HasEngine());
    EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 0u);
}

TEST_F(PlayerPlaybackTest, FileThatHasGoneStopsAndKeepsItsPosition) {
    std::string file = FixtureFolder() + "/gone.mp3";
    ASSERT_EQ(vtest::RunTool({"cp", Mp3("gone_src.mp3", 2), file}), 0);
    CMainFrame* frame = StartWith({file, Mp3("next.mp3", 1)});
    setenv("VELL_AUDIO", "null", 1);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    unlink(file.c_str());  // the storage card is taken out
    ListData(frame).m_startPosition = -1;
    ASSERT_TRUE(PumpUntil([&] {
        CSingleLock list(&frame->Playlist().ListLock(), TRUE);  // the monitor writes it under the lock
        return ListData(frame).m_playAfterLoad == 1;
    }));
    Settle();
    EXPECT_EQ(frame->Playback().IsPlaying(), 0);
    EXPECT_EQ(frame->Playback().CurrentFile(), Wide(file));  // nothing else started
    EXPECT_EQ(ListData(frame).m_lastStoppedFile.Get(), Wide(file));
    // The next start begins where this one stopped (the engine rewinds a track that ended: 0).
    EXPECT_EQ(ListData(frame).m_startPosition, ListData(frame).m_lastStoppedPos);
}

TEST_F(PlayerPlaybackTest, IcecastStreamThatEndsStops) {
    std::string why;
    if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
    vtest::IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    vtest::IcecastSource source;
    std::string bytes = vtest::ReadWholeFile(Mp3("stream.mp3", 2));
    ASSERT_TRUE(source.Start(server, "/live", "audio/mpeg", bytes, 64000, true)) << server.Log();
    ASSERT_TRUE(server.WaitForMount("/live")) << server.Log();
    setenv("VELL_AUDIO", "null", 1);
    CMainFrame* frame = StartWith({server.Url("/live"), Mp3("after.mp3", 1)});
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    ASSERT_TRUE(PumpUntil([&] { return frame->Playback().MonitorMayRun() == 1; }));
    server.Stop();  // the station goes off the air
    // It is opened again after growing pauses, as any live stream that
    // breaks off, then told; the list does not go on to the next entry.
    ASSERT_TRUE(PumpUntil([&] { return !frame->Playback().IsPlaying() && !frame->Playback().HasEngine(); }, 60000));
    int told = 0;
    for (int i = 0; i < theApp.m_errors.GetSize(); ++i)
        told += Narrow(theApp.m_errors[i]).find(server.Url("/live") + ":") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ListData(frame).m_currentEntry, -1);
}

TEST_F(PlayerPlaybackTest, AutosaveTimespan) {
    setenv("VELL_AUDIO", "null", 1);
    for (DWORD span : {1u, 0u}) {
        SCOPED_TRACE(span);
        ResetRegistry();
        SetDword(u"Settings", u"AutosaveTimespan", span);
        CMainFrame* frame = StartWith({Wav("long.wav", 30)});
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        // The track's start writes its start position (0); the monitor saves later ones.
        if (span) {
            ASSERT_TRUE(PumpUntil([] { return Dword(u"Restore", u"LastPos", 0) > 1000; }));
        } else {
            // Long past the second at which a span of 1 saves.
            ASSERT_TRUE(PumpUntil([&] { return EnginePosition() > 2500; }));
            EXPECT_EQ(Dword(u"Restore", u"LastPos", 0), 0u);
        }
        Command(ID_STOP);
        Stop();
        (void)frame;
    }
}

// Two tracks played once on the recording device, which keeps real time:
// the recording holds every sample of both, in order, the last ones of the
// last track too (the device is closed only once it has played them), and
// lasts no longer than the time it took, so the silence the player writes
// while it waits is no more than real time put there.
TEST_F(PlayerPlaybackTest, RecordingHoldsEveryTrackWholeInRealTime) {
    const std::string out = vtest::MakeTempSubdir("recording") + "/played.wav";
    setenv("VELL_AUDIO", ("wav:" + out).c_str(), 1);
    SetDword(u"Settings", u"InitRelPreamp", 255);  // full volume: the samples as they are
    // Square waves: no frame of theirs is all zero, as the silence is.
    std::vector<std::string> files;
    for (const char* name : {"rec-a.wav", "rec-b.wav"}) {
        files.push_back(FixtureFolder() + "/" + name);
        ASSERT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", files.back(), "synth",
                                  "1.3", "square", files.size() == 1 ? "440" : "620", "vol", "0.5"}),
                  0);
    }
    StartWith(files);
    const auto start = std::chrono::steady_clock::now();
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    ASSERT_TRUE(WaitPlaying(false));  // the end of the list: the engine is gone
    vell::test::WaitOutputsClosed();  // and its device, once it has played the end
    const auto took = std::chrono::steady_clock::now() - start;

    enginetest::WavFile played, a, b;
    ASSERT_TRUE(enginetest::ReadWav(out, &played));
    ASSERT_TRUE(enginetest::ReadWav(files[0], &a));
    ASSERT_TRUE(enginetest::ReadWav(files[1], &b));
    std::vector<uint8_t> sound, expected = a.data;
    expected.insert(expected.end(), b.data.begin(), b.data.end());
    for (size_t at = 0; at + 4 <= played.data.size(); at += 4)
        if (played.data[at] | played.data[at + 1] | played.data[at + 2] | played.data[at + 3])
            sound.insert(sound.end(), played.data.begin() + (long)at, played.data.begin() + (long)at + 4);
    EXPECT_EQ(sound.size(), expected.size()) << "frames played of the two tracks";
    EXPECT_TRUE(sound == expected);
    EXPECT_LE(played.Frames() * 1000 / 44100, std::chrono::duration_cast<std::chrono::milliseconds>(took).count())
        << "recorded longer than it took";
}

// Short tracks on the real-time device with "Repeat all", and Next,
// Previous, pause and resume at random moments (a fixed seed), a third of
// them just as a track ends: every change of track is the user's, or the
// end of a track that played its length in real time, none comes while
// paused, and one end moves one track.
TEST_F(PlayerPlaybackTest, EveryTrackChangeIsTheUsersOrARealEnd) {
    setenv("VELL_AUDIO", "null", 1);
    constexpr int kTracks = 5, kLengthMs = 1200, kActions = 30;
    // The feeder hands a track over up to its eight device buffers (371 ms)
    // before they are heard; and some slack.
    constexpr int kEarlyMs = 400 + 300;
    std::vector<std::string> files;
    for (int i = 0; i < kTracks; ++i) files.push_back(Wav("round" + std::to_string(i) + ".wav", kLengthMs / 1000.0));
    CMainFrame* frame = StartWith(files);
    {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        frame->Playlist().SetRepeatMode(RepeatAll);
    }
    // Times are lower bounds, so that a slow machine can only make a track
    // look longer: a track starts no earlier than the command that starts it
    // or the last look that still saw the track before it, a pause lasts at
    // least from the pause command's return to the resume command.
    using Clock = std::chrono::steady_clock;
    Clock::time_point started = Clock::now(), seen = started;
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    int current = 0;
    Clock::duration paused{};
    auto begin = [&](int entry, Clock::time_point from) {
        current = entry;
        started = from;
        paused = {};
    };
    // With the player's mutex held (the monitor changes tracks under it):
    // a change the test did not make is the end of the track that played.
    auto lookForEnd = [&] {
        const int now = ListData(frame).m_currentEntry;
        if (now == current) {
            seen = Clock::now();
            return;
        }
        EXPECT_EQ(now, (current + 1) % kTracks) << "one end moved from " << current << " to " << now;
        const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started - paused);
        EXPECT_GE(played.count(), kLengthMs - kEarlyMs) << "track " << current << " ended after " << played.count() << " ms";
        begin(now, seen);
    };
    auto changed = [&] {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        if (ListData(frame).m_currentEntry != current) return true;
        seen = Clock::now();
        return false;
    };
    // The engine plays the current track at the position or past it. (A
    // track still opening takes no pause: the player's pause would be lost
    // and its resume would pause the engine.)
    auto playingAt = [&](int at) {
        const PlaybackStatus status = frame->Playback().Status();
        return status.engineState == EnginePlayPlaying && status.positionMs >= at;
    };
    auto enginePlays = [&] { return frame->Playback().Status().engineState == EnginePlayPlaying; };
    std::mt19937 random(35);
    for (int action = 0; action < kActions; ++action) {
        SCOPED_TRACE(action);
        const int at = random() % 3 == 0 ? kLengthMs - 20 - int(random() % 60) : int(random() % kLengthMs);
        ASSERT_TRUE(PumpUntil([&] { return changed() || playingAt(at); }));
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        const int before = current;
        lookForEnd();
        // An end came first, or the engine is opening the next track or has
        // just ended this one: the moment is in the next track.
        if (current != before || !enginePlays()) continue;
        switch (random() % 5) {
        case 0:
        case 1: {
            const bool next = random() % 2;
            const Clock::time_point from = Clock::now();
            Command(next ? ID_NEXT_TRACK : ID_PREVIOUS_TRACK);
            EXPECT_EQ(ListData(frame).m_currentEntry, (current + (next ? 1 : kTracks - 1)) % kTracks);
            begin(ListData(frame).m_currentEntry, from);
            break;
        }
        case 2:
        case 3: {
            Command(ID_PLAY_PAUSE);
            const Clock::time_point from = Clock::now();
            lock.Unlock();
            // A few device buffers' time (the paused device plays out what it holds, then nothing).
            ASSERT_TRUE(PlaySilence(1 + random() % 24));
            lock.Lock();
            // Also a track whose end the engine told just as it paused: the
            // paused device has not played its last samples.
            EXPECT_EQ(ListData(frame).m_currentEntry, current) << "the track changed while paused";
            // The paused device still plays what it holds, at most its eight
            // buffers (371 ms): only what comes after that is silence.
            paused += std::max<Clock::duration>(Clock::duration{}, Clock::now() - from - std::chrono::milliseconds(372));
            Command(ID_PLAY_PAUSE);
            break;
        }
        default:  // the track plays to its end
            lock.Unlock();
            ASSERT_TRUE(PumpUntil(changed));
            lock.Lock();
            lookForEnd();
            break;
        }
    }
}

// Fifty tracks of a few milliseconds end one after another while the UI
// thread seeks, pauses, steps, moves and removes rows, switches the shuffle
// mode and stops; the sanitizers watch.
TEST_F(PlayerPlaybackTest, TracksEndWhileTheUserActs) {
    std::vector<std::string> files;
    for (int i = 0; i < 50; ++i) files.push_back(Wav("tiny" + std::to_string(i) + ".wav", 0.02));
    CMainFrame* frame = StartWith(files);
    for (int round = 0; round < 3; ++round) {
        frame->Playlist().SelectRow(0);
        Command(ID_PLAY_PAUSE);
        for (int i = 0; i < 40 && Playing(); ++i) {
            UINT commands[] = {ID_FAST_FORWARD, ID_REWIND,   ID_PLAY_PAUSE,        ID_PLAY_PAUSE,
                               ID_NEXT_TRACK,   ID_MOVE_UP,  ID_STEP_SHUFFLE_MODE, ID_PREVIOUS_TRACK,
                               ID_MOVE_DOWN,    ID_MOVE_TO_TOP, ID_REMOVE_ENTRY};
            {
                // The monitor reads the rows under the player's mutex, as a pen's selection is made.
                CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
                frame->m_list.SetCurSel(i % std::max(1, frame->m_list.GetCount()), TRUE, TRUE);
            }
            Command(commands[i % 11]);
            frame->PositionSlider().SetPos(i * 25);
            Command(ID_POSITION_SLIDER);
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        }
        Command(ID_STOP);
        EXPECT_EQ(frame->Playback().IsPlaying(), 0);
        EXPECT_FALSE(frame->Playback().HasEngine());
    }
}

// ---- the played-tracks log ------------------------------------------------------------------

TEST(PlayerPlaybackLog, TemplateExpansion) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 7;
    t.wDayOfWeek = 4;  // Thursday
    t.wHour = 0;
    t.wMinute = 5;
    t.wSecond = 9;
    PlayLogTexts full{u"Song", u"Album", u"Band", u"1999", u"7", u"/m/song.mp3"};
    PlayLogTexts bare{u"Song", u"", u"", u"", u"", u"/m/song.mp3"};
    struct Case {
        const char16_t* templ;
        const PlayLogTexts& texts;
        const char16_t* record;
    } cases[] = {
        {u"%file%{ - %album%}", full, u"/m/song.mp3 - Album"},
        {u"%file%{ - %album%}", bare, u"/m/song.mp3"},
        {u"%file%\r\n%track%{ - %artist%}{ - %album%}", bare, u"/m/song.mp3\r\nSong"},
        {u"{%album%}\r\n%track%", bare, u"Song"},  // an empty group alone on its line takes the line's end
        {u"x{%album%}\r\n%track%", bare, u"x\r\nSong"},
        {u"{%artist% / %artist%} %track% %track%", full, u"Band / Band Song %track%"},
        {u"%track%{%number%", full, u"Song{7"},  // no closing brace: no group
        {u"%H%:%i%:%s% %h% %A%%a%", full, u"0:05:09 12 AMam"},
        {u"%d%.%m%.%Y% %y% %w%", full, u"07.03.2024 24 5"},
        {u"R&&B %year% &", full, u"R&B 1999 &"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandPlayLog(c.templ, c.texts, t), CString(c.record)) << Narrow(c.templ);
    t.wHour = 13;
    EXPECT_EQ(ExpandPlayLog(u"%H% %h% %A%", full, t), CString(u"13 1 PM"));
}

TEST_F(PlayerPlaybackTest, LogModes) {
    std::string log = vtest::TempDir() + "/modes.log";
    for (DWORD mode : {1u, 0u}) {
        SCOPED_TRACE(mode);
        unlink(log.c_str());
        ResetRegistry();
        SetDword(u"Log", u"Active", 1);
        SetDword(u"Log", u"DelStart", 0);
        SetDword(u"Log", u"Mode", mode);
        SetString(u"Log", u"Filename", Wide(log));
        SetString(u"Log", u"Contents", u"%track%");
        ASSERT_NE(StartWith({Mp3("short1.mp3", 0.5), Mp3("short2.mp3", 0.5)}), nullptr);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(false));
        // Both tracks were started; UTF-8, the mark once, when the file is made.
        EXPECT_EQ(vtest::ReadWholeFile(log), mode ? "\xEF\xBB\xBFshort2" : "\xEF\xBB\xBFshort1\r\nshort2\r\n");
        Stop();
    }
}

// A single tap on a row starts its track (Settings\SingleClickSkip 1) as
// Play starts one: the file opens as often, and the log gets one record.
TEST_F(PlayerPlaybackTest, ASingleTapStartsItsTrackOnce) {
    setenv("VELL_AUDIO", "null", 1);  // real time: no track ends meanwhile
    const std::string log = vtest::TempDir() + "/tap.log";
    unlink(log.c_str());
    SetDword(u"Settings", u"SingleClickSkip", 1);
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);
    SetString(u"Log", u"Filename", Wide(log));
    SetString(u"Log", u"Contents", u"%file%");
    const std::string first = Wav("tap1.wav", 60, 8000), tapped = Wav("tap2.wav", 60, 8000);
    CMainFrame* frame = StartWith({first, tapped});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(TrackInfoSettled());
    int playOpens = 0;
    {
        vtest::FileOpens opens(first);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(PumpUntil([&] { return Playing() && !frame->Playback().IsOpening(); }));
        ASSERT_TRUE(TrackInfoSettled());
        playOpens = opens.Count();
    }
    ASSERT_GT(playOpens, 0);
    vtest::FileOpens opens(tapped);
    RECT list{};
    frame->m_list.GetRect(&list);
    const int height = frame->m_list.GetRowHeight();
    POINT row1{list.left + 20, list.top + (1 - frame->m_list.GetTopIndex()) * height + height / 2};
    ::ClientToScreen(frame->m_hWnd, &row1);
    vell::test::Tap(row1.x, row1.y);
    ASSERT_TRUE(PumpUntil([&] { return frame->Playlist().CurrentEntry() == 1 && !frame->Playback().IsOpening(); }));
    ASSERT_TRUE(TrackInfoSettled());
    EXPECT_EQ(opens.Count(), playOpens);
    EXPECT_EQ(vtest::ReadWholeFile(log), "\xEF\xBB\xBF" + first + "\r\n" + tapped + "\r\n");
    Command(ID_STOP);
}

}  // namespace
