// The engine on the devices that play in real time (the null device's clock,
// the wav: recording of it, SDL's disk driver): short sources one after the
// other play to their end in both output modes, pauses lose nothing, SDL's
// device starts with the first audio, and no call of another thread waits
// while the end of a track plays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <thread>
#include <utility>

#include "EngineFaults.h"
#include "EngineTestSupport.h"
#include "kernel/KernelObject.h"
#include "mm/WaveOut.h"

using namespace enginetest;

namespace {

// Frame f of a stereo source carries f itself: left 1 + f % 30000, right
// 1 + f / 30000, never 0, so silence is never taken for audio.
int FrameSample(int64_t f, int channel) { return channel == 0 ? 1 + (int)(f % 30000) : 1 + (int)(f / 30000); }

// The source frames in a stereo 16-bit recording, silent frames left out.
std::vector<int64_t> HeardFrames(const uint8_t* data, size_t bytes) {
    std::vector<int64_t> frames;
    for (size_t at = 0; at + 4 <= bytes; at += 4) {
        const int left = (int16_t)(uint16_t)(data[at] | data[at + 1] << 8);
        const int right = (int16_t)(uint16_t)(data[at + 2] | data[at + 3] << 8);
        if (left != 0 || right != 0) frames.push_back((int64_t)(right - 1) * 30000 + (left - 1));
    }
    return frames;
}

// Frames that are not the next one of the source, and how many were heard.
::testing::AssertionResult HoldsEveryFrameInOrder(const std::vector<int64_t>& heard, int64_t total) {
    for (size_t i = 0; i < heard.size(); ++i)
        if (heard[i] != (int64_t)i)
            return ::testing::AssertionFailure() << "frame " << i << " heard is source frame " << heard[i] << " ("
                                                 << heard.size() << " of " << total << " heard)";
    if ((int64_t)heard.size() != total)
        return ::testing::AssertionFailure() << heard.size() << " of " << total << " frames heard";
    return ::testing::AssertionSuccess();
}

void CALLBACK SetEventOnDone(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (msg == WOM_DONE) SetEvent((HANDLE)instance);
}

// Returns once another real-time output has played `ms`: a span of real
// time told by a device's event, not by a sleep.
void LetPlayElsewhere(int ms) {
    vtest::ScopedEnv device("VELL_AUDIO", "null");
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, (DWORD_PTR)&SetEventOnDone, (DWORD_PTR)done, CALLBACK_FUNCTION),
              (MMRESULT)MMSYSERR_NOERROR);
    std::vector<int16_t> silence((size_t)(8 * ms));
    WAVEHDR hdr{};
    hdr.lpData = (LPSTR)silence.data();
    hdr.dwBufferLength = (DWORD)(silence.size() * 2);
    waveOutPrepareHeader(h, &hdr, sizeof hdr);
    waveOutWrite(h, &hdr, sizeof hdr);
    EXPECT_EQ(WaitForSingleObject(done, 20000), WAIT_OBJECT_0);
    waveOutReset(h);
    waveOutUnprepareHeader(h, &hdr, sizeof hdr);
    waveOutClose(h);
    CloseHandle(done);
}

}  // namespace

class EngineRealTime : public EngineFixture {
protected:
    // Plays a 2 s source with two pauses on the open device, each as long as
    // another output takes to play 0.5 s (longer than the device buffers of
    // feeder mode hold), with the volume at 0 meanwhile as the player sets
    // it; what the device played during a pause would be lost. Returns once
    // the output has closed (after playing out the end).
    int64_t PlayWithPauses(int feeder) {
        const int64_t total = 2 * 44100;
        SetOptions(500, 50, 0, 0, feeder);
        EXPECT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, total, FrameSample)));
        recorder_->Clear();
        EXPECT_TRUE(EnginePlay(engine_));
        for (int pause = 0; pause < 2; ++pause) {
            EXPECT_TRUE(vell::WaveOutWaitDone(vell::WaveOutDoneCount() + 3, 20000));
            EngineTogglePause(engine_);
            EngineSetVolume(engine_, 0);
            LetPlayElsewhere(500);
            EngineSetVolume(engine_, 255);
            EngineTogglePause(engine_);
        }
        EXPECT_TRUE(WaitState(EnginePlayStopped));
        EngineCloseOutput(engine_);
        vell::test::WaitOutputsClosed();
        return total;
    }
};

// Sources around every boundary of the queue (a frame, a buffer, the
// prebuffer share, the whole queue) each play to their end, many times over,
// in direct mode (each engine buffer is a device buffer) and feeder mode.
TEST_F(EngineRealTime, ShortSourcesPlayToTheirEndInBothModes) {
    const int64_t buffer = 4096;  // frames of one engine buffer at 44.1 kHz stereo 16-bit
    const int64_t lengths[] = {1, 100, buffer - 1, buffer, buffer + 1, 3 * buffer, 5 * buffer + 7, 6 * buffer,
                               6 * buffer + 1, 9 * buffer};
    for (int feeder : {0, 1}) {
        SetOptions(500, 50, 0, 0, feeder);
        for (int pass = 0; pass < 2; ++pass) {
            for (int64_t frames : lengths) {
                SCOPED_TRACE(::testing::Message() << "feeder " << feeder << ", pass " << pass << ", " << frames
                                                  << " frames");
                recorder_->Clear();
                ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, frames, FrameSample)));
                ASSERT_TRUE(PlayToEnd(30000));
                EXPECT_EQ(States().back(), (std::pair<int, int>{0, 0}));
            }
        }
    }
}

// Short plays, each disturbed in one way as it starts (a pause and resume,
// a seek, a stop and a new play, a close of the output after it), on the
// real-time and the instant null device, in both output modes: every play
// reaches its end. A lost buffer or a lost wake leaves the player thread
// waiting for a free buffer, and that play never ends.
TEST_F(EngineRealTime, DisturbedShortPlaysAllEnd) {
    const int64_t buffer = 4096;
    const int64_t lengths[] = {1, 700, buffer - 1, buffer, buffer + 1, 2 * buffer + 3, 3 * buffer};
    const char* actions[] = {"none",  "pause",        "seek",      "stop", "close", "pause at a buffer",
                             "seek at a buffer", "seek while paused", "stop while paused"};
    // The queues of a short buffer and of the player's long one, with each prebuffer share.
    const std::pair<int, int> queues[] = {{100, 50}, {750, 100}, {250, 0}};
    // Another sequence of cases with --gtest_random_seed.
    unsigned seed = 42u + (unsigned)::testing::UnitTest::GetInstance()->random_seed();
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int mode = 0; mode < 4 * (int)std::size(queues); ++mode) {
        const char* device = mode / 2 / (int)std::size(queues) ? "null:fast" : "null";
        const int feeder = mode / (int)std::size(queues) % 2;
        const auto [bufferMs, prebuffer] = queues[mode % std::size(queues)];
        UseDevice(device);
        SetOptions(bufferMs, prebuffer, 0, 0, feeder);
        for (int round = 0; round < 6; ++round) {
            const int64_t frames = lengths[next(std::size(lengths))];
            const unsigned action = next(std::size(actions));
            SCOPED_TRACE(::testing::Message() << device << ", feeder " << feeder << ", " << bufferMs << " ms, "
                                              << prebuffer << "%, round " << round << ", " << frames << " frames, "
                                              << actions[action]);
            ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, frames, FrameSample)));
            recorder_->Clear();
            const unsigned done = vell::WaveOutDoneCount();
            ASSERT_TRUE(EnginePlay(engine_));
            if (action >= 5) vell::WaveOutWaitDone(done, 2000);
            if (action >= 7) EngineTogglePause(engine_);
            switch (action) {
                case 1:
                case 5:
                    EngineTogglePause(engine_);
                    EngineTogglePause(engine_);
                    break;
                case 2:
                case 6:
                case 7: EngineSeek(engine_, (int)next(3)); break;
                case 3:
                case 8:
                    EngineStop(engine_);
                    recorder_->Clear();
                    ASSERT_TRUE(EnginePlay(engine_));
                    break;
                default: break;
            }
            // A pause that came while the play was still opening did nothing,
            // and the toggle after it paused: this resumes.
            if (EngineGetPlayState(engine_) == EnginePlayPaused) EngineTogglePause(engine_);
            ASSERT_TRUE(WaitState(EnginePlayStopped, 20000)) << "state " << EngineGetPlayState(engine_);
            if (action == 4) EngineCloseOutput(engine_);
        }
    }
}

// With the player's long queue the player thread refills in batches: it is
// woken only once half the queue is free. A pause and resume between two
// batches must still wake it (the output restarts only once the prebuffer
// share is queued again), in both modes: the play ends.
TEST_F(EngineRealTime, AResumeBetweenTwoRefillsPlaysOn) {
    for (int feeder : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "feeder " << feeder);
        SetOptions(750, 50, 0, 0, feeder);
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, 66000, FrameSample)));
        recorder_->Clear();
        ASSERT_TRUE(EnginePlay(engine_));
        // A pause and resume as each batch of device buffers comes back:
        // some come while the queue is part empty and not yet half.
        for (int batch = 0; batch < 4; ++batch) {
            if (!vell::WaveOutWaitDone(vell::WaveOutDoneCount(), 1000)) break;
            EngineTogglePause(engine_);
            EngineTogglePause(engine_);
        }
        EXPECT_TRUE(WaitState(EnginePlayStopped, 20000));
        if (EngineGetPlayState(engine_) != EnginePlayStopped) EngineStop(engine_);
    }
}

// A pause holds what the output has queued, device buffers included, and
// the resume plays it first: the recording holds every frame, in order.
TEST_F(EngineRealTime, PausesLoseNothingOnTheRecordingDevice) {
    for (int feeder : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "feeder " << feeder);
        const std::string path = vtest::MakeTempSubdir("pause") + "/out.wav";
        UseDevice("wav:" + path);
        const int64_t total = PlayWithPauses(feeder);
        WavFile w;
        ASSERT_TRUE(ReadWav(path, &w));
        EXPECT_TRUE(HoldsEveryFrameInOrder(HeardFrames(w.data.data(), w.data.size()), total));
    }
}

// A stop while paused drops what the paused device holds: played again, the
// source starts at its first frame, with no part of the stopped play ahead.
TEST_F(EngineRealTime, AStopWhilePausedLeavesNothingForTheNextPlay) {
    const std::string path = vtest::MakeTempSubdir("pausestop") + "/out.wav";
    UseDevice("wav:" + path);
    const int64_t total = 44100;
    SetOptions(500, 50, 0, 0, 1);
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, total, FrameSample)));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(vell::WaveOutWaitDone(vell::WaveOutDoneCount() + 3, 20000));
    EngineTogglePause(engine_);
    WavFile atPause;  // what was heard up to the pause
    ASSERT_TRUE(ReadWav(path, &atPause));
    const int64_t beforePause = (int64_t)HeardFrames(atPause.data.data(), atPause.data.size()).size();
    EngineStop(engine_);
    recorder_->Clear();
    ASSERT_TRUE(PlayToEnd());
    EngineCloseOutput(engine_);
    vell::test::WaitOutputsClosed();
    WavFile w;
    ASSERT_TRUE(ReadWav(path, &w));
    const std::vector<int64_t> heard = HeardFrames(w.data.data(), w.data.size());
    // The first play up to the pause, then the whole second one.
    const auto second = std::find(heard.begin() + 1, heard.end(), 0);
    ASSERT_NE(second, heard.end());
    EXPECT_TRUE(HoldsEveryFrameInOrder(std::vector<int64_t>(heard.begin(), second), beforePause));
    EXPECT_TRUE(HoldsEveryFrameInOrder(std::vector<int64_t>(second, heard.end()), total));
}

// The same through SDL's disk driver, whose recording also holds the
// silence the device played before, between and after.
TEST_F(EngineRealTime, PausesLoseNothingOnSdlsDiskDriver) {
    const std::string path = vtest::MakeTempSubdir("sdlpause") + "/out.raw";
    vtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    vtest::ScopedEnv file("SDL_DISKAUDIOFILE", path);
    UseDevice("sdl");
    const int64_t total = PlayWithPauses(1);
    const std::vector<uint8_t> raw = vtest::ReadBytes(path);
    EXPECT_TRUE(HoldsEveryFrameInOrder(HeardFrames(raw.data(), raw.size()), total));
}

// A track of another format closes the output, but only once the end of the
// previous one has played (here it never does): the player thread waits for
// that without the engine's API lock, and a stop ends the wait. A locked
// call and a Stop of another thread return while the end is still unplayed.
TEST_F(EngineRealTime, NothingWaitsForTheEndOfTheLastTrackButItsOwnThread) {
    SetOptions(500, 50, 0, 0, 1);
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, 44100, FrameSample)));
    ASSERT_TRUE(PlayToEnd());
    HANDLE reached = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    vell::test::HoldTail(reached);
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(1, 22050, 22050, FrameSample)));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_EQ(WaitForSingleObject(reached, 20000), WAIT_OBJECT_0);
    // Run on another thread: before the mend these waited for the end, here forever.
    HANDLE returned = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread ui([&] {
        EngineSeekForward(engine_, 0);
        EngineStop(engine_);
        SetEvent(returned);
    });
    const bool stopped = WaitForSingleObject(returned, 20000) == WAIT_OBJECT_0;
    vell::test::HoldTail(nullptr);
    EXPECT_TRUE(stopped);
    if (!stopped) EngineStop(engine_);  // the end is played now: let the thread go
    ui.join();
    CloseHandle(returned);
    CloseHandle(reached);
}

// The end of a track that the device still holds plays out after the output
// has closed, on the tail closer's thread: a close of the output, a change
// of its options and the release of the engine, each on another thread,
// return while that end is held unplayed there; the end of the session
// drops it. Before, each of them waited on its caller's thread (the UI
// thread, holding the engine's API lock) until the end had played.
TEST_F(EngineRealTime, ClosingTheOutputNeverWaitsForTheEndOfATrack) {
    for (const char* call : {"close", "options", "release"}) {
        SCOPED_TRACE(call);
        SetOptions(500, 50, 0, 0, 1);
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, 44100, FrameSample)));
        recorder_->Clear();
        ASSERT_TRUE(PlayToEnd());
        HANDLE reached = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        HANDLE returned = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        vell::test::HoldTail(reached);
        std::thread ui([&] {
            if (call[0] == 'c') {
                EngineCloseOutput(engine_);
            } else if (call[0] == 'o') {
                OutputOptions o{2, 250, 50, 0, 0, 0, 1};
                EXPECT_TRUE(EngineSetOutputOptions(engine_, &o));
            } else {
                EngineDestroy(engine_);
                engine_ = nullptr;
            }
            SetEvent(returned);
        });
        EXPECT_EQ(WaitForSingleObject(returned, 20000), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(reached, 20000), WAIT_OBJECT_0) << "the end went to the tail closer";
        vell::test::HoldTail(nullptr);
        EngineEndOutput(nullptr);
        ui.join();
        vell::test::WaitOutputsClosed();
        CloseHandle(returned);
        CloseHandle(reached);
        if (!engine_) {
            engine_ = EngineCreate();
            ASSERT_NE(engine_, nullptr);
            EngineSetWindow(engine_, kWindow);
            EngineSetCallback(engine_, &EngineFixture::Callback, this);
        }
    }
}

// SDL's device starts with the first audio to play: no pull of ours gives
// silence before the audio has come, as a device started ahead of its audio
// would, and the track's first frame is the first sound SDL's disk driver
// writes, every other following it without a gap.
TEST_F(EngineRealTime, TheFirstSoundIsTheTracksFirstFrame) {
    vtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    UseDevice("sdl");
    for (int feeder : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "feeder " << feeder);
        const std::string path = vtest::MakeTempSubdir("sdlstart") + "/out.raw";
        vtest::ScopedEnv file("SDL_DISKAUDIOFILE", path);
        SetOptions(500, 50, 0, 0, feeder);
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, 44100, 22050, FrameSample)));
        recorder_->Clear();
        const unsigned emptyPulls = vell::WaveOutSdlEmptyFirstPulls();
        ASSERT_TRUE(PlayToEnd());
        EngineCloseOutput(engine_);
        vell::test::WaitOutputsClosed();
        // No pull of ours gave silence ahead of the audio.
        EXPECT_EQ(vell::WaveOutSdlEmptyFirstPulls(), emptyPulls);
        const std::vector<uint8_t> raw = vtest::ReadBytes(path);
        ASSERT_GE(raw.size(), 4u);
        // SDL writes whole buffers of silence while its device opens, until
        // it is started (rarely, under load, one before it); a first pull of
        // ours that finds less than a buffer queued (the engine is slow to
        // queue its second device buffer on a loaded machine) puts that
        // audio at the buffer's end, where the next pull goes on with it.
        // Either way the track's first frame is the first sound, and every
        // frame follows it without a gap.
        size_t lead = 0;
        while (lead < raw.size() && raw[lead] == 0) ++lead;
        lead -= lead % 4;
        ASSERT_GE(raw.size(), lead + 22050 * 4);
        EXPECT_TRUE(HoldsEveryFrameInOrder(HeardFrames(raw.data() + lead, 22050 * 4), 22050))
            << lead << " bytes of silence ahead";
    }
}
