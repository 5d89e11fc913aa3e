// PlaybackTest.cpp: CPlayback on its own, on the real-time null device: what
// it tells its listener for a short list, a stop from another thread racing
// the monitor's track ends, and the order of the monitor's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlayerTestSupport.h"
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

    // Opens entries from m_next on until one opens and starts it; FALSE at the list's end.
    BOOL PlayNext() {
        while (m_next < m_list.size()) {
            const CString path = Wide(m_list[m_next++]);
            if (!playback->Open(path, path)) continue;
            playback->BeginTrack(path);
            playback->TakeLength();
            playback->Start(FALSE);
            return TRUE;
        }
        return FALSE;
    }
    void OnTrackStarted() override { Add("started"); }
    void OnTrackStopped() override { Add("stopped"); }
    void OnTrackFailed(const CString& path) override { Add("failed " + playertest::Narrow(path)); }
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
    CMutex m_listLock;
};

TEST_F(PlaybackTest, ShortListTellsStartedEndedAndFailedInOrder) {
    const std::string missing = playertest::FixtureFolder() + "/not-there.wav";
    ListListener listener({Wav("one.wav", 0.3), missing, Wav("two.wav", 0.3)});
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    ASSERT_EQ(playback.MakeEngine(kNoWindow), 1);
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
    const std::string track = Wav("short.wav", 0.1);
    ListListener listener(std::vector<std::string>(1000, track));
    CPlayback playback(&listener, &m_listLock);
    listener.playback = &playback;
    ASSERT_EQ(playback.MakeEngine(kNoWindow), 1);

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
    auto engineStopped = [&] {
        CPlayback::CEngineLock engine = playback.LockEngine();
        return !engine || EngineGetPlayState(engine.Get()) == EnginePlayStopped;
    };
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

}  // namespace
