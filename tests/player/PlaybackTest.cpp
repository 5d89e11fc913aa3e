// PlaybackTest.cpp: CPlayback on its own, on the real-time null device: what
// it tells its listener for a short list, a stop from another thread racing
// the monitor's track ends, the order of the monitor's passes, what Play
// answers and what the status tells while a track plays and a stream
// connects, the engine's set-up, and a track end kept while paused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineApi.h"
#include "PlayerGlobals.h"
#include "PlayerTestSupport.h"
#include "ScriptedHttpServer.h"
#include "playback/EngineSettings.h"
#include "playback/IPlaybackListener.h"
#include "playback/Playback.h"

namespace {

using playertest::Wav;
using playertest::Wide;

// A bound for a hang, never a pace: every wait ends on an event first.
constexpr auto kHangBound = std::chrono::seconds(60);
// The engine tells its states only when it has a window to post them to;
// posts to this one, which is no window, are dropped.
const HWND kNoWindow = reinterpret_cast<HWND>(uintptr_t(0x5150));

long Count(const std::vector<std::string>& events, const std::string& event) {
    return std::count(events.begin(), events.end(), event);
}

// Events told on the playback's threads, in order, and a wait for them.
class EventLog {
public:
    // Waits until pred holds over the events; FALSE after the hang bound.
    template <class Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kHangBound, [&] { return pred(m_events); });
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

protected:
    void Add(const std::string& event) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

// Records what the playback tells, and goes through a list as the frame does:
// at each end it stops, opens the next entry that opens and starts it.
class ListListener : public IPlaybackListener, public EventLog {
public:
    explicit ListListener(std::vector<std::string> list) : m_list(std::move(list)) {}
    CPlayback* playback = nullptr;
    // Called on the monitor thread at each end, before the listener goes on.
    std::function<void()> onEnd;
    // Ends handed over for a track the engine had not said it played: an
    // end left over from a track stopped before (under the list's lock).
    int endsOfUnplayedTracks = 0;

    // Opens entries from m_next on until one opens and starts it; FALSE at
    // the list's end. An open that another thread overtook ends the walk
    // there (TRUE): that thread goes on with the list.
    BOOL PlayNext() {
        while (m_next < m_list.size()) {
            const CString path = Wide(m_list[m_next++]);
            const PlayResult::Outcome outcome = playback->Play({path, path}).outcome;
            if (outcome == PlayResult::Started || outcome == PlayResult::Superseded) return TRUE;
        }
        return FALSE;
    }
    void OnTrackStarted() override { Add("started"); }
    void OnTrackStopped() override { Add("stopped"); }
    void OnTrackFailed(const CString& path) override { Add("failed " + playertest::Narrow(path)); }
    void OnLateTrackOpened(BOOL) override {}
    void OnTrackEnded() override {
        Add("ended");
        endsOfUnplayedTracks += playback->TakeTrackPlayed() ? 0 : 1;
        if (onEnd) onEnd();
        playback->Stop(FALSE);
        if (!PlayNext()) Add("done");
    }
    void OnMonitorPass(int, BOOL) override {
        // The monitor's pass reads the engine as the frame's does.
        if (playback->IsPlaying()) playback->Position();
    }
    void OnMonitorRound() override {}

private:
    std::vector<std::string> m_list;
    size_t m_next = 0;
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VELL_AUDIO", "null", 1); }
    // The opens a test left behind end (their engines go) before the next
    // test, or the program's end, begins.
    void TearDown() override { EXPECT_TRUE(FileWorkEndsWithin(30000)); }
    COwnedMutex m_listLock;
};

TEST_F(PlaybackTest, ShortListTellsStartedEndedAndFailedInOrder) {
    const std::string missing = playertest::FixtureFolder() + "/not-there.wav";
    ListListener listener({Wav("one.wav", 0.3), missing, Wav("two.wav", 0.3)});
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    playback.StartMonitor();
    {
        CSingleLock lock(&m_listLock, TRUE);
        ASSERT_TRUE(listener.PlayNext());
    }
    ASSERT_TRUE(listener.WaitFor([](const auto& events) { return Count(events, "done") == 1; }));
    playback.EndMonitor();

    const std::vector<std::string> expected = {"started", "ended", "stopped", "failed " + missing,
                                               "started", "ended", "stopped", "done"};
    EXPECT_EQ(listener.Events(), expected);
    EXPECT_FALSE(playback.IsPlaying());
    EXPECT_EQ(playertest::Narrow(playback.CurrentFile()), Wav("two.wav", 0.3));
}

// The user's stop comes from the UI thread under the list's lock: right after
// the monitor handed an end over (while it still holds that lock), or while
// the engine has told an end that the monitor waits to hand over; the
// monitor's passes read the engine meanwhile. Every stop and every end
// finishes, and an end the stop overtook is not handed over for the next track.
TEST_F(PlaybackTest, StopFromAnotherThreadWhileTheMonitorEndsATrackDoesNotDeadlock) {
    constexpr int kRounds = 20;
    const std::string track = Wav("tenth.wav", 0.1);
    ListListener listener(std::vector<std::string>(1000, track));
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);

    // Each end lets the stopper go while the monitor still holds the list's lock.
    std::mutex mutex;
    std::condition_variable endCame;
    int ends = 0;
    listener.onEnd = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++ends;
        }
        endCame.notify_all();
    };
    auto engineStopped = [&] { return playback.Status().engineState == EnginePlayStopped; };
    playback.StartMonitor();
    {
        CSingleLock lock(&m_listLock, TRUE);
        ASSERT_TRUE(listener.PlayNext());
    }
    std::atomic<int> stops{0};
    std::thread stopper([&] {
        for (int round = 0; round < kRounds; ++round) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!endCame.wait_for(lock, kHangBound, [&] { return ends > round; })) return;
            }
            CSingleLock lock(&m_listLock, TRUE);
            // Every other round the track plays to its end first: the engine
            // tells it, and the monitor waits for the list's lock.
            if (round % 2 == 1) {
                const auto bound = std::chrono::steady_clock::now() + kHangBound;
                while (!engineStopped() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
            }
            playback.Stop(FALSE);
            listener.PlayNext();
            ++stops;
        }
    });
    stopper.join();
    EXPECT_EQ(stops.load(), kRounds);
    // The list still goes on by itself after the last stop.
    const long endsBefore = Count(listener.Events(), "ended");
    EXPECT_TRUE(listener.WaitFor([&](const auto& events) { return Count(events, "ended") > endsBefore; }));
    playback.EndMonitor();
    {
        CSingleLock lock(&m_listLock, TRUE);
        playback.Stop(TRUE);
        EXPECT_EQ(listener.endsOfUnplayedTracks, 0);
    }
    EXPECT_FALSE(playback.HasEngine());
}

// Records the monitor's passes and rounds; a new track comes during the
// first eighth pass, as a track change on another thread sets it.
class PassListener : public IPlaybackListener, public EventLog {
public:
    CPlayback* playback = nullptr;
    void OnTrackStarted() override {}
    void OnTrackStopped() override {}
    void OnTrackEnded() override {}
    void OnTrackFailed(const CString&) override {}
    void OnLateTrackOpened(BOOL) override {}
    void OnMonitorPass(int pass, BOOL newTrack) override {
        if (pass == 8 && !m_newTrackGiven) {
            m_newTrackGiven = true;
            playback->RestartMonitorCount();
        }
        Add("pass " + std::to_string(pass) + (newTrack ? " new" : ""));
    }
    void OnMonitorRound() override { Add("round"); }

private:
    bool m_newTrackGiven = false;
};

// A pass that finds a new track starts the count again and does no round's
// work; otherwise the eighth pass ends a round.
TEST_F(PlaybackTest, ANewTrackStartsTheCountInsteadOfARound) {
    PassListener listener;
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    playback.StartMonitor();
    ASSERT_TRUE(listener.WaitFor([](const auto& events) { return Count(events, "round") >= 2; }));
    playback.EndMonitor();

    std::vector<std::string> expected = {"pass 0 new"};
    for (int pass = 1; pass <= 8; ++pass) expected.push_back("pass " + std::to_string(pass));
    expected.push_back("pass 1 new");
    for (int pass = 2; pass <= 8; ++pass) expected.push_back("pass " + std::to_string(pass));
    expected.push_back("round");
    for (int pass = 1; pass <= 8; ++pass) expected.push_back("pass " + std::to_string(pass));
    expected.push_back("round");
    std::vector<std::string> events = listener.Events();
    events.resize(std::min(events.size(), expected.size()));
    EXPECT_EQ(events, expected);
}

// Records what the playback tells of its tracks, and counts the monitor's passes.
class TrackListener : public IPlaybackListener, public EventLog {
public:
    std::atomic<int> passes{0};
    void OnTrackStarted() override { Add("started"); }
    void OnTrackStopped() override { Add("stopped"); }
    void OnTrackEnded() override { Add("ended"); }
    void OnTrackFailed(const CString& path) override { Add("failed " + playertest::Narrow(path)); }
    void OnLateTrackOpened(BOOL) override {}
    void OnMonitorPass(int, BOOL) override {
        ++passes;
        Add("pass");
    }
    void OnMonitorRound() override {}
    // What was told of the tracks, the passes left out.
    std::vector<std::string> Told() {
        std::vector<std::string> told = Events();
        told.erase(std::remove(told.begin(), told.end(), "pass"), told.end());
        return told;
    }
};

// Waits, yielding, until done holds; FALSE after the hang bound. For states
// of the engine, which tells nobody but its window.
template <class Done>
bool Await(Done done) {
    const auto bound = std::chrono::steady_clock::now() + kHangBound;
    while (!done())
        if (std::chrono::steady_clock::now() > bound) return false;
        else std::this_thread::yield();
    return true;
}

// One call plays a track, or says why it did not and tells the failure.
TEST_F(PlaybackTest, PlayStartsATrackOrTellsWhyNot) {
    const std::string file = Wav("three.wav", 3);
    const std::string missing = playertest::FixtureFolder() + "/not-there.wav";
    struct Case {
        const char* name;
        bool engine;
        std::string path, played;
        PlayResult::Outcome outcome;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"a file plays", true, file, file, PlayResult::Started, {"started"}},
        {"a missing file", true, missing, missing, PlayResult::NotOpened, {"failed " + missing}},
        {"nothing to open (a cut entry)", true, file, "", PlayResult::NotOpened, {"failed " + file}},
        {"no engine", false, file, file, PlayResult::NoEngine, {"failed " + file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackListener listener;
        CPlayback playback(&listener, &m_listLock);
        if (c.engine) {
            ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
        }
        const PlayResult result = playback.Play({Wide(c.path), Wide(c.played)});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.anotherFile, c.outcome == PlayResult::Started);
        EXPECT_EQ(listener.Told(), c.told);
        EXPECT_EQ(playback.IsPlaying(), c.outcome == PlayResult::Started);
        EXPECT_EQ(playback.CurrentFile().IsEmpty(), c.outcome != PlayResult::Started);
    }
}

// An open that stands (a file on a share that does not answer; a FIFO
// nobody writes stands in) keeps the engine: once it is overtaken, the next
// Play opens its track in an engine made again, and the one that stood goes
// when its open returns.
TEST_F(PlaybackTest, APlayAfterAnOpenThatStandsOpensInAnEngineMadeAgain) {
    const std::string fifo = playertest::FixtureFolder() + "/stands.wav";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string track = Wav("after-the-stand.wav", 0.3);
    TrackListener listener;
    CPlayback playback(&listener, &m_listLock);
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    std::atomic<int> first{-1};
    std::thread opener([&] {
        CSingleLock lock(&m_listLock, TRUE);
        first = playback.Play({Wide(fifo), Wide(fifo)}).outcome;
    });
    ASSERT_TRUE(vtest::PumpUntil([&] { return playback.IsOpening() == TRUE; }));
    {
        CSingleLock lock(&m_listLock, TRUE);
        playback.Stop(FALSE);  // overtakes the open; the opener goes
    }
    opener.join();
    EXPECT_EQ(first.load(), PlayResult::Superseded);
    {
        CSingleLock lock(&m_listLock, TRUE);
        EXPECT_EQ(playback.Play({Wide(track), Wide(track)}).outcome, PlayResult::Started);
        EXPECT_EQ(playertest::Narrow(playback.CurrentFile()), track);
        playback.Stop(FALSE);
    }
    // The FIFO answers at last (and ends), and a plain empty file takes its
    // place for any look after: its open returns and its engine goes.
    const std::string plain = fifo + ".plain";
    ASSERT_TRUE(vtest::WriteWholeFile(plain, ""));
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(rename(plain.c_str(), fifo.c_str()), 0);
    close(fd);
    EXPECT_TRUE(vtest::PumpUntil([&] { return playback.AbandonedOpens() == 0; }));
    CSingleLock lock(&m_listLock, TRUE);
    playback.Stop(TRUE);
}

// A Play that cannot open after a track played leaves what the playback
// says as the stop left it: not playing, the last file current with its
// length, the engine stopped; the next file plays.
TEST_F(PlaybackTest, AFailedPlayLeavesTheStateAsTheStopLeftIt) {
    const std::string first = Wav("one-second.wav", 1), second = Wav("two-seconds.wav", 2);
    const CString missing = Wide(playertest::FixtureFolder() + "/not-there.wav");
    TrackListener listener;
    CPlayback playback(&listener, &m_listLock);
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    ASSERT_EQ(playback.Play({Wide(first), Wide(first)}).outcome, PlayResult::Started);
    playback.Stop(FALSE);
    TrackRequest request{missing, missing};
    request.startMs = 500;
    EXPECT_EQ(playback.Play(request).outcome, PlayResult::NotOpened);
    const PlaybackStatus status = playback.Status();
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(playertest::Narrow(status.currentFile), first);
    EXPECT_EQ(status.lengthMs, 1000);
    EXPECT_EQ(status.engineState, EnginePlayStopped);
    EXPECT_EQ(status.positionMs, 0);
    const PlayResult next = playback.Play({Wide(second), Wide(second)});
    EXPECT_EQ(next.outcome, PlayResult::Started);
    EXPECT_TRUE(next.anotherFile);
    EXPECT_EQ(playback.Status().lengthMs, 2000);
    playback.Stop(TRUE);
    EXPECT_EQ(listener.Told(), std::vector<std::string>({"started", "stopped", "failed " + playertest::Narrow(missing),
                                                         "started", "stopped"}));
}

// The status while a file plays from a start position; the same file again
// is no other file.
TEST_F(PlaybackTest, StatusWhileAFilePlays) {
    const std::string file = Wav("three.wav", 3);
    TrackListener listener;
    CPlayback playback(&listener, &m_listLock);
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    TrackRequest request{Wide(file), Wide(file)};
    request.startMs = 2000;
    ASSERT_EQ(playback.Play(request).outcome, PlayResult::Started);
    ASSERT_TRUE(Await([&] { return playback.Status().engineState == EnginePlayPlaying; }));
    const PlaybackStatus status = playback.Status();
    EXPECT_TRUE(status.taken);
    EXPECT_TRUE(status.playing);
    EXPECT_FALSE(status.paused);
    EXPECT_FALSE(status.stream);
    EXPECT_TRUE(status.hasEngine);
    EXPECT_EQ(playertest::Narrow(status.currentFile), file);
    EXPECT_EQ(status.lengthMs, 3000);
    EXPECT_GE(status.positionMs, 2000);
    EXPECT_EQ(status.streamState, EngineStreamNone);
    playback.Stop(FALSE);
    const PlayResult again = playback.Play({Wide(file), Wide(file)});
    EXPECT_EQ(again.outcome, PlayResult::Started);
    EXPECT_FALSE(again.anotherFile);
    playback.Stop(TRUE);
    EXPECT_FALSE(playback.Status().hasEngine);
}

// The settings reach the engine made: the stream asks the proxy for the
// station's URL with the user agent given, and the status tells it
// connecting; the output, stream buffers, effect and time-outs are the
// settings'. A new live effect is heard at once.
TEST_F(PlaybackTest, EngineSettingsReachTheEngineAndStatusTellsAStreamConnecting) {
    const int connectTimeout = g_streamConnectTimeout, receiveTimeout = g_streamReceiveTimeout;
    std::mutex mutex;
    std::condition_variable asked;
    std::string request;
    vtest::ScriptedHttpServer proxy;
    ASSERT_TRUE(proxy.Start([&](vtest::ScriptedHttpServer::Connection& c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            request = c.Request();
        }
        asked.notify_all();
        c.Hold();  // connected, and the answer never comes
    }));

    EngineSettings settings;
    settings.outputPriority = 3;
    settings.outputBufferMs = 300;
    settings.outputPrebufferPercent = 40;
    settings.streamBlocks = 16;
    settings.streamPrebufferBlocks = 4;
    settings.proxy = Wide("127.0.0.1:" + std::to_string(proxy.Port()));
    settings.userAgent = u"PlaybackTest/1.0";
    settings.connectTimeoutUs = 7000000;
    settings.receiveTimeoutUs = 600000000;  // the stall lasts the test
    settings.effect.equalizerOn = 1;
    settings.effect.bands[0] = 50;
    settings.effect.bassBoostOn = 1;
    settings.effect.bassBoostLevel = 12;
    TrackListener listener;
    CPlayback playback(&listener, &m_listLock);
    ASSERT_EQ(playback.MakeEngine(kNoWindow, settings), 1);
    EXPECT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 0);  // one engine, set up once
    EXPECT_EQ(g_streamConnectTimeout.load(), 7000000);
    EXPECT_EQ(g_streamReceiveTimeout.load(), 600000000);
    playback.PeekEngineForTests([](CSoundEngine* engine) {
        ASSERT_NE(engine, nullptr);
        OutputOptions output{};
        EngineGetOutputOptions(engine, &output);
        EXPECT_EQ(std::vector<int>({output.threadPriority, output.bufferMs, output.prebufferPercent, output.feederThread}),
                  std::vector<int>({3, 300, 40, 1}));
        StreamSettings stream{};
        EngineGetStreamSettings(engine, &stream);
        EXPECT_EQ(stream.blockCount, 16);
        EXPECT_EQ(stream.prebufferBlocks, 4);
        EqualizerSettings eq{};
        EngineGetEqualizer(engine, &eq);
        EXPECT_EQ(eq.enabled, 1);
        EXPECT_EQ(eq.band[0], 63 - 50);
        EXPECT_EQ(EngineGetBassBoost(engine), 12);
    });

    const CString station = u"http://station.invalid:8000/live";
    ASSERT_EQ(playback.Play({station, station}).outcome, PlayResult::Started);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(asked.wait_for(lock, kHangBound, [&] { return !request.empty(); }));
    }
    EXPECT_EQ(request.rfind("GET http://station.invalid:8000/live HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: PlaybackTest/1.0\r\n"), std::string::npos) << request;
    const PlaybackStatus status = playback.Status();
    EXPECT_TRUE(status.playing);
    EXPECT_TRUE(status.stream);
    EXPECT_EQ(status.currentFile, station);
    EXPECT_EQ(status.engineState, EnginePlayOpening);
    EXPECT_EQ(status.streamState, EngineStreamConnecting);
    EXPECT_FALSE(status.titled);

    EffectPreset flat;
    playback.SetEffect(flat);
    playback.PeekEngineForTests([](CSoundEngine* engine) {
        EqualizerSettings eq{};
        EngineGetEqualizer(engine, &eq);
        EXPECT_EQ(eq.enabled, 0);
        EXPECT_EQ(EngineGetBassBoost(engine), 0);
    });
    playback.Stop(TRUE);
    EXPECT_EQ(listener.Told(), std::vector<std::string>({"started", "stopped"}));
    g_streamConnectTimeout = connectTimeout;
    g_streamReceiveTimeout = receiveTimeout;
}

// Pause and Resume drive the device and the paused flag together. A track
// that ends while paused is handed over only once playback resumes: the
// monitor passes meanwhile without telling it.
TEST_F(PlaybackTest, ATrackEndWaitsWhilePausedUntilResume) {
    TrackListener listener;
    CPlayback playback(&listener, &m_listLock);
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    playback.StartMonitor();
    auto engineState = [&] { return playback.Status().engineState; };

    // A long track pauses and plays on.
    const CString longTrack = Wide(Wav("long.wav", 30));
    {
        CSingleLock lock(&m_listLock, TRUE);
        ASSERT_EQ(playback.Play({longTrack, longTrack}).outcome, PlayResult::Started);
    }
    ASSERT_TRUE(Await([&] { return playback.TakeTrackPlayed(); }));
    {
        CSingleLock lock(&m_listLock, TRUE);
        playback.Pause();
        EXPECT_TRUE(playback.IsPaused());
        EXPECT_EQ(engineState(), EnginePlayPaused);
        playback.Resume(255);
        EXPECT_FALSE(playback.IsPaused());
        EXPECT_EQ(engineState(), EnginePlayPlaying);
        playback.Stop(FALSE);
    }

    // A short one ends, and the playback is paused before the monitor may take the end.
    const CString shortTrack = Wide(Wav("short.wav", 0.2));
    int passesWhilePaused = 0;
    {
        CSingleLock lock(&m_listLock, TRUE);
        ASSERT_EQ(playback.Play({shortTrack, shortTrack}).outcome, PlayResult::Started);
        ASSERT_TRUE(Await([&] { return playback.TakeTrackPlayed(); }));
        ASSERT_TRUE(Await([&] { return engineState() == EnginePlayStopped; }));
        playback.Pause();
        passesWhilePaused = listener.passes;
    }
    ASSERT_TRUE(listener.WaitFor([&](const auto&) { return listener.passes >= passesWhilePaused + 2; }));
    EXPECT_EQ(Count(listener.Events(), "ended"), 0) << "an end was handed over while paused";
    {
        CSingleLock lock(&m_listLock, TRUE);
        playback.Resume(255);
    }
    EXPECT_TRUE(listener.WaitFor([](const auto& events) { return Count(events, "ended") == 1; }));
    playback.EndMonitor();
    EXPECT_EQ(listener.Told(), std::vector<std::string>({"started", "stopped", "started", "ended"}));
}

// The status is the playback's alone: while the monitor hands a track end
// over (the list's lock held, as the frame's OnTrackEnded waits for its
// track-information worker), a worker's status is answered, and no status
// shows one track's file with another's length, nor the end's track as
// anything but stopped by the engine.
TEST_F(PlaybackTest, StatusDuringATrackEndNeedsNoListLockAndIsWhole) {
    const std::string shortOne = Wav("short.wav", 0.2), longer = Wav("longer.wav", 0.4);
    std::vector<std::string> list;
    for (int i = 0; i < 6; ++i) list.push_back(i % 2 ? longer : shortOne);
    ListListener listener(list);
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    ASSERT_EQ(playback.MakeEngine(kNoWindow, EngineSettings{}), 1);
    const std::map<std::string, int> lengths = {{shortOne, 200}, {longer, 400}};

    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::mutex mutex;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        faults.push_back(text);
    };
    std::thread worker([&] {
        while (!done) {
            const PlaybackStatus status = playback.Status();
            const std::string file = playertest::Narrow(status.currentFile);
            if (status.playing && lengths.count(file) && lengths.at(file) != status.lengthMs)
                fault(file + " with the length " + std::to_string(status.lengthMs));
            ++answered;
        }
    });
    std::atomic<int> ends{0};
    listener.onEnd = [&] {
        ++ends;
        const PlaybackStatus atEnd = playback.Status();
        if (!atEnd.playing || atEnd.engineState != EnginePlayStopped) fault("the ended track not stopped");
        // The worker answers twice while the monitor holds the list's lock.
        const int before = answered;
        if (!Await([&] { return answered >= before + 2; })) fault("a worker's status waited for the list's lock");
    };
    playback.StartMonitor();
    {
        CSingleLock lock(&m_listLock, TRUE);
        ASSERT_TRUE(listener.PlayNext());
    }
    EXPECT_TRUE(listener.WaitFor([](const auto& events) { return Count(events, "done") == 1; }));
    done = true;
    worker.join();
    playback.EndMonitor();
    EXPECT_EQ(ends.load(), 6);
    EXPECT_EQ(faults, std::vector<std::string>());
    playback.Stop(TRUE);
}

}  // namespace
