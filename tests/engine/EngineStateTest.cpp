// The engine's play state machine as the player core sees it: the
// WM_ENGINE_STATE messages and callbacks of each way through it, stopping
// while the player thread is busy, and the interface's answers when nothing
// plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "ControlledSource.h"
#include "EngineFaults.h"
#include "EngineTestSupport.h"
#include "SoundEngine.h"

using namespace enginetest;

namespace {

// A steady 16-bit tone at 8 kHz mono, light enough for the real-time null device.
CGeneratedSource* Tone(int64_t frames) {
    return Source16(1, 8000, frames, [](int64_t f, int) { return (f & 16) ? 3000 : -3000; });
}

// Ends the test program with a message unless disarmed within `seconds`: a
// deadlock fails the run instead of hanging it.
class Watchdog {
public:
    Watchdog(int seconds, const char* what)
        : m_thread([this, seconds, what] {
              for (int i = 0; i < seconds * 100 && !m_disarmed; ++i) Sleep(10);
              if (!m_disarmed) {
                  std::fprintf(stderr, "%s\n", what);
                  std::abort();
              }
          }) {}
    ~Watchdog() { Disarm(); }
    void Disarm() {
        m_disarmed = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_disarmed{false};  // before the thread that reads it
    std::thread m_thread;
};

struct StateCase {
    const char* name;
    std::function<void()> faults;                       // before play
    std::function<CGeneratedSource*()> source;
    std::function<void(CSoundEngine*, std::function<bool(int)>)> drive;  // after play; arg: wait for a state
    std::vector<std::pair<int, int>> messages;         // (state, lParam)
};

}  // namespace

class EngineStates : public EngineFixture {};

// Each way through the state machine posts its states in order, with lParam 1
// only when playback ended through an error, and calls the callback first
// with the same states.
TEST_F(EngineStates, MessageAndCallbackSequences) {
    const std::vector<StateCase> cases = {
        {"natural end, shorter than the prebuffer share", nullptr, [] { return Tone(2400); }, nullptr,
         {{3, 0}, {1, 0}, {0, 0}}},
        {"stop while playing", nullptr, [] { return Tone(8000 * 30); },
         [](CSoundEngine* e, std::function<bool(int)> wait) {
             ASSERT_TRUE(wait(1));
             EngineStop(e);
             EXPECT_EQ(EngineGetPosition(e), 0);
         },
         {{3, 0}, {1, 0}, {0, 0}}},
        {"pause, seek while paused, resume, stop", nullptr, [] { return Tone(8000 * 30); },
         [](CSoundEngine* e, std::function<bool(int)> wait) {
             ASSERT_TRUE(wait(1));
             EngineTogglePause(e);
             EXPECT_EQ(EngineGetPlayState(e), EnginePlayPaused);
             EXPECT_TRUE(EngineSeek(e, 12000));
             EXPECT_EQ(EngineGetPosition(e), 12000);  // nothing of the new place is played yet
             EngineTogglePause(e);
             EXPECT_EQ(EngineGetPlayState(e), EnginePlayPlaying);
             EngineStop(e);
         },
         {{3, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"no output device", [] { vell::WaveOutFaultNoDevice(true); }, [] { return Tone(8000); }, nullptr,
         {{3, 0}, {0, 1}}},
        {"format refused", [] { vell::WaveOutFaultRefuseFormat(0, 0, 0); }, [] { return Tone(8000); }, nullptr,
         {{3, 0}, {0, 1}}},
        {"read error", nullptr,
         [] {
             auto* s = Tone(8000 * 5);
             s->FailAtFrame(4000);
             return s;
         },
         nullptr, {{3, 0}, {1, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vell::WaveOutClearFaults();
        recorder_->Clear();
        {
            std::lock_guard<std::mutex> g(callbackLock_);
            callbacks_.clear();
        }
        if (c.faults) c.faults();
        ASSERT_TRUE(EngineOpenPcmSource(engine_, c.source()));
        ASSERT_TRUE(EnginePlay(engine_));
        if (c.drive) c.drive(engine_, [this](int state) { return WaitState(state); });
        ASSERT_TRUE(WaitState(EnginePlayStopped));
        EXPECT_EQ(States(), c.messages);
        std::vector<intptr_t> expected;
        for (const auto& m : c.messages) expected.push_back(m.first);
        EXPECT_EQ(Callbacks(), expected);
        EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
        // The source stays open and rewound: it plays again.
        vell::WaveOutClearFaults();
        EXPECT_EQ(EngineGetPosition(engine_), 0);
        ASSERT_TRUE(EnginePlay(engine_));
        ASSERT_TRUE(WaitState(EnginePlayPlaying, 20000, (int)std::count(expected.begin(), expected.end(), 1) + 1));
        EngineStop(engine_);
    }
}

// Without a notify window playback runs and ends as usual, but nothing is
// posted and the callback is not called.
TEST_F(EngineStates, NoWindowNoMessagesNoCallback) {
    EngineSetWindow(engine_, nullptr);
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(4000)));
    ASSERT_TRUE(EnginePlay(engine_));
    const DWORD start = GetTickCount();
    while (EngineGetPlayState(engine_) != EnginePlayPlaying && GetTickCount() - start < 20000) Sleep(1);
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayPlaying);
    while (EngineGetPlayState(engine_) != EnginePlayStopped && GetTickCount() - start < 20000) Sleep(5);
    EngineStop(engine_);
    EXPECT_TRUE(recorder_->Messages().empty());
    EXPECT_TRUE(Callbacks().empty());
}

// The player thread keeps the device busy-retries of its output open while
// it holds the API lock; a stop must still come through, end the retries
// and report the stop through the error path. The retries are held, so the
// stop always finds the thread among them.
TEST_F(EngineStates, StopWhileThePlayerThreadPrepares) {
    struct Hold {
        Hold() { vell::test::HoldBusyRetries(true); }
        ~Hold() { vell::test::HoldBusyRetries(false); }
    };
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000)));
    {
        Hold hold;
        vell::WaveOutFaultBusy(CWaveOutput::kOpenAttempts);
        ASSERT_TRUE(EnginePlay(engine_));
        ASSERT_TRUE(WaitUntil([] { return vell::WaveOutOpenAttempts() >= 1; }));
        engine_->RequestStop();  // what EngineStop raises first, before it takes the lock
        EngineStop(engine_);
    }
    EXPECT_EQ(vell::WaveOutOpenAttempts(), 1);  // no attempt after the stop
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {0, 1}}));
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);

    vell::WaveOutClearFaults();
    recorder_->Clear();
    ASSERT_TRUE(EnginePlay(engine_));
    EXPECT_TRUE(WaitState(EnginePlayPlaying));
}

// The player thread waits for the API lock to prepare the output while the
// caller holds it (inside a locked function) and stops: the stop must not
// wait for the thread holding the lock the thread needs.
TEST_F(EngineStates, StopWhileThePlayerThreadWaitsForTheApiLock) {
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000)));
    engine_->ApiLock().Enter();  // as a locked function would
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitState(EnginePlayOpening));
    Sleep(20);  // the thread is now blocked on the lock inside prepare
    Watchdog watchdog(20, "EngineStop deadlocked with the player thread");
    EngineStop(engine_);
    watchdog.Disarm();
    engine_->ApiLock().Leave();
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
    EXPECT_EQ(States().back().first, EnginePlayStopped);
}

// Stops and seeks from other threads while the player thread plays, pauses
// and drains: nothing deadlocks and every play ends with a stop message.
TEST_F(EngineStates, StopsAndSeeksFromOtherThreads) {
    UseDevice("null:fast");
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000 * (round % 3 + 1))));
        recorder_->Clear();
        ASSERT_TRUE(EnginePlay(engine_));
        std::thread seeker([&] {
            for (int i = 0; i < 20; ++i) EngineSeek(engine_, (i * 137) % 1000);
        });
        std::thread pauser([&] {
            for (int i = 0; i < 5; ++i) EngineTogglePause(engine_);
        });
        seeker.join();
        pauser.join();
        EngineStop(engine_);
        EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
        EXPECT_TRUE(WaitState(EnginePlayStopped, 1000));
    }
}

// The callback runs with no engine lock held: a callback that waits for
// another thread using the engine (as one handing work to a UI thread does)
// deadlocks neither for pause and resume (the caller's thread) nor for the
// end (the player thread), and callbacks and messages keep their order.
TEST_F(EngineStates, CallbackMayWaitForAThreadUsingTheEngine) {
    struct Context {
        CSoundEngine* engine;
        std::mutex lock;
        std::vector<intptr_t> seen;
    } context{engine_, {}, {}};
    EngineSetCallback(
        engine_,
        [](void* user, intptr_t state) {
            auto* c = static_cast<Context*>(user);
            // At the end the helper tries a pause (which the ended playback
            // ignores), otherwise it reads the position.
            std::thread helper([c, state] {
                if (state == EnginePlayStopped)
                    EngineTogglePause(c->engine);
                else
                    EngineGetPosition(c->engine);
            });
            helper.join();
            std::lock_guard<std::mutex> g(c->lock);
            c->seen.push_back(state);
        },
        &context);
    Watchdog watchdog(30, "a callback deadlocked with the engine");
    [&] {
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000 * 30)));
        ASSERT_TRUE(EnginePlay(engine_));
        ASSERT_TRUE(WaitState(EnginePlayPlaying));
        EngineTogglePause(engine_);
        EngineTogglePause(engine_);
        ASSERT_TRUE(EngineSeek(engine_, 29800));
        ASSERT_TRUE(WaitState(EnginePlayStopped));
    }();
    watchdog.Disarm();
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}));
    std::lock_guard<std::mutex> g(context.lock);
    EXPECT_EQ(context.seen, (std::vector<intptr_t>{3, 1, 2, 1, 0}));
}

// EngineCloseOutput right after EnginePlay, while the new thread still
// starts and the state still reads stopped: the thread is stopped first and
// no output is left open behind the close. A stop in feeder mode keeps the
// device open, so an output opened after the close would stay.
TEST_F(EngineStates, CloseOutputRightAfterPlay) {
    UseDevice("null:fast");
    SetOptions(500, 50, 0, 0, 1);
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000 * 30)));
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_TRUE(EnginePlay(engine_));
        EngineCloseOutput(engine_);
        EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
        EngineStop(engine_);  // stops a thread that the close left running
        int total = -1, queued = -1;
        EngineGetBufferInfo(engine_, &total, &queued, nullptr, nullptr);
        ASSERT_EQ(total, 0);
    }
}

// Locked functions and plain reads on an engine with nothing open, and the
// refusals of the interface.
TEST_F(EngineStates, AnswersWithNothingOpen) {
    EXPECT_EQ(EngineGetPosition(engine_), 0);
    EXPECT_EQ(EngineGetDuration(engine_), 0);
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
    EXPECT_FALSE(EnginePlay(engine_));
    EXPECT_FALSE(EngineSeek(engine_, 0));
    EXPECT_FALSE(EngineSeekForward(engine_, 1000));
    EngineTogglePause(engine_);
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayStopped);
    AudioFormatInfo info{7, 7, 7, 7, 7, 7};
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(info.channels, 7);  // left as it was

    // No decoder takes a missing file; only http:// URLs are streams.
    EXPECT_FALSE(EngineOpen(engine_, _T("/no/such/file.mp3")));
    EXPECT_FALSE(EngineOpenUrl(engine_, _T("ftp://127.0.0.1:1/stream")));
    EXPECT_TRUE(EngineOpenUrl(engine_, _T("http://127.0.0.1:1/stream")));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamIdle);
    EXPECT_FALSE(EngineCanPlayFile(engine_, _T("/no/such/file.mp3")));

    // A source without a usable format is refused.
    EXPECT_FALSE(EngineOpenPcmSource(engine_, new CGeneratedSource(2, 0, 16, 100, [](int64_t, int) { return 0; })));
    EXPECT_EQ(EngineGetDuration(engine_), 0);
    EXPECT_EQ(EngineGetPosition(engine_), 0);
}

// Seek bounds, relative seeks and the position while stopped.
TEST_F(EngineStates, SeekBoundsAndPosition) {
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000 * 10)));
    EXPECT_EQ(EngineGetDuration(engine_), 10000);
    AudioFormatInfo info{};
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_EQ(info.durationMs, 10000);
    EXPECT_EQ(info.mpegVersion, 0);

    EXPECT_TRUE(EngineSeek(engine_, 2500));
    EXPECT_EQ(EngineGetPosition(engine_), 2500);
    EXPECT_TRUE(EngineSeekForward(engine_, 1000));
    EXPECT_EQ(EngineGetPosition(engine_), 3500);
    EXPECT_TRUE(EngineSeekBackward(engine_, 5000));  // below 0: to 0
    EXPECT_EQ(EngineGetPosition(engine_), 0);
    EXPECT_TRUE(EngineSeek(engine_, -5));
    EXPECT_EQ(EngineGetPosition(engine_), 0);
    EXPECT_FALSE(EngineSeek(engine_, 10000));  // at the duration
    EXPECT_FALSE(EngineSeekForward(engine_, 0x7FFFFFFF));
    EXPECT_TRUE(EngineSeek(engine_, 9999));
    EXPECT_EQ(EngineGetPosition(engine_), 9999);
    EngineStop(engine_);
    EXPECT_EQ(EngineGetPosition(engine_), 0);
}

// Output options change only while stopped and only to valid values; the
// stream settings keep their bounds.
TEST_F(EngineStates, OptionsAndStreamSettings) {
    OutputOptions o{};
    EngineGetOutputOptions(engine_, &o);
    EXPECT_EQ(o.threadPriority, 2);
    EXPECT_EQ(o.bufferMs, 500);
    EXPECT_EQ(o.prebufferPercent, 50);
    EXPECT_EQ(o.feederThread, 0);

    OutputOptions bad = o;
    bad.prebufferPercent = 150;
    EXPECT_FALSE(EngineSetOutputOptions(engine_, &bad));
    bad = o;
    bad.bufferMs = 5;
    EXPECT_FALSE(EngineSetOutputOptions(engine_, &bad));
    OutputOptions longQueue = o;
    longQueue.bufferMs = 1000000;
    EXPECT_TRUE(EngineSetOutputOptions(engine_, &longQueue));
    EngineGetOutputOptions(engine_, &o);
    EXPECT_EQ(o.bufferMs, 10000);

    ASSERT_TRUE(EngineOpenPcmSource(engine_, Tone(8000 * 30)));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitState(EnginePlayPlaying));
    OutputOptions other = o;
    other.bufferMs = 250;
    EXPECT_FALSE(EngineSetOutputOptions(engine_, &other));
    EngineGetOutputOptions(engine_, &o);
    EXPECT_EQ(o.bufferMs, 10000);
    int total = 0, queued = 0, stream = -1, filled = -1;
    EngineGetBufferInfo(engine_, &total, &queued, &stream, &filled);
    EXPECT_EQ(total, 1024 * 2 * (10000 * 16000 / 2048 / 1000 + 1));  // 8 kHz mono 16-bit
    EXPECT_EQ(stream, 0);
    EXPECT_EQ(filled, 0);
    EngineStop(engine_);
    EXPECT_TRUE(EngineSetOutputOptions(engine_, &other));
    EngineCloseOutput(engine_);
    EngineGetBufferInfo(engine_, &total, &queued, nullptr, nullptr);
    EXPECT_EQ(total, 0);

    StreamSettings s{};
    EngineGetStreamSettings(engine_, &s);
    EXPECT_EQ(s.blockCount, 64);
    EXPECT_EQ(s.prebufferBlocks, 32);
    EXPECT_EQ(std::u16string(s.userAgent), u"Unknown");
    s.blockCount = 1;
    EXPECT_FALSE(EngineSetStreamSettings(engine_, &s));
    s.blockCount = 64;
    s.prebufferBlocks = 100;
    EXPECT_TRUE(EngineSetStreamSettings(engine_, &s));
    EngineGetStreamSettings(engine_, &s);
    EXPECT_EQ(s.prebufferBlocks, 64);
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamNone);
    EXPECT_EQ(EngineGetStreamFill(engine_), 0);
}

// Tags, pictures and station texts while no reader knows the source: the
// documented failures, outputs untouched where the interface says so.
TEST_F(EngineStates, TagAndStationFailures) {
    alignas(8) unsigned char tag[2560];
    EXPECT_FALSE(EngineGetTag(engine_, reinterpret_cast<TagRecord*>(tag)));
    EXPECT_FALSE(EngineGetFileTag(engine_, _T("/no/such.mp3"), reinterpret_cast<TagRecord*>(tag)));

    void* data = (void*)1;
    int size = -1, format = -1;
    EngineTakePicture(engine_, &data, &size, &format);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);

    WCHAR name[260] = u"keep", genre[260] = u"keep", url[260] = u"keep";
    EXPECT_FALSE(EngineGetStationInfo(engine_, name, genre, url));
    EXPECT_EQ(std::u16string(name), u"keep");
    WCHAR title[260] = u"keep";
    EXPECT_FALSE(EngineGetStreamTitle(engine_, title));
    WCHAR genreName[260] = u"keep";
    EngineGetGenreName(engine_, 148, genreName);
    EngineGetGenreName(engine_, -1, genreName);
    EXPECT_EQ(std::u16string(genreName), u"keep");
    EXPECT_EQ(EngineGetPlugInCount(engine_), 0);
    EXPECT_EQ(EngineGetPlugIn(engine_, 0), nullptr);
}

// The process-wide settings, in a fresh process: the first EngineCreate sets
// the volume to 255 whatever was stored before; every create, failed or not,
// pairs with one destroy; the plug-in folder is cut to 259 characters.
VELL_TEST_CHILD(engine_globals) {
    EngineSetVolume(nullptr, 7);
    if (g_engineVolume != 7) return 1;
    CSoundEngine* a = EngineCreate();
    if (!a || g_engineVolume != 255 || g_engineInstanceCount != 1) return 2;
    EngineSetVolume(a, 9);
    CSoundEngine* b = EngineCreate();
    if (!b || g_engineVolume != 9 || g_engineInstanceCount != 2) return 3;
    EngineDestroy(b);
    EngineDestroy(a);
    if (g_engineInstanceCount != 0) return 4;
    // A create that failed raised the count too; its destroy with null lowers it.
    ++g_engineInstanceCount;
    EngineDestroy(nullptr);
    if (g_engineInstanceCount != 0) return 7;
    std::u16string longFolder(400, u'x');
    EngineSetPlugInFolder(longFolder.c_str());
    if (std::u16string(g_plugInFolder).size() != 259) return 5;
    EngineSetPrereadOptions(1, 2, 3, 4);
    if (g_prereadBlockSize != ((int64_t)2 << 32 | 1) || g_prereadRefillBlocks != 3 || g_prereadSlots != 4) return 6;
    return 0;
}

TEST(EngineGlobals, FirstCreateVolumeAndInstanceCount) { EXPECT_EQ(vtest::RunChild("engine_globals"), 0); }
