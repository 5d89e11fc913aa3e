// CWaveOutput on its own: buffer sizes and counts, opening a busy or
// missing device, the gain and silence arithmetic, returning unplayed
// buffers, and feeder mode: it queues the engine's audio and no silence
// around it, keeps real time, and a reset from another thread while it
// feeds is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "EngineTestSupport.h"
#include "kernel/KernelObject.h"
#include "WaveOutput.h"

using namespace enginetest;

class WaveOutput : public ::testing::Test {
protected:
    void SetUp() override {
        vell::WaveOutClearFaults();
        UseDevice("null:fast");
        EngineSetVolume(nullptr, 255);  // the output plays at the engine's volume
    }
    void TearDown() override { vell::WaveOutClearFaults(); }

    // Fills and writes one engine buffer; false when none was free.
    static bool WriteOne(CWaveOutput& out, BYTE value, int bytes = -1) {
        WAVEHDR* h = out.GetFreeBuffer();
        if (!h) return false;
        int n = bytes < 0 ? (int)h->dwBufferLength : bytes;
        std::memset(h->lpData, value, (size_t)n);
        h->dwBytesRecorded = (DWORD)n;
        out.Write(h);
        return true;
    }
};

// Buffer size by rate (1024/2048/4096 bytes), doubled for stereo and for
// wide samples, cut to whole frames; count = ms * bytes per second / size /
// 1000 + 1, and 2 when that comes to 1; queues longer than 10 s are cut.
TEST_F(WaveOutput, BufferSizeAndCount) {
    struct Case {
        int rate, channels, bits, bufferMs;
        int size, count;
    } cases[] = {
        {44100, 2, 16, 500, 16384, 6},
        {8000, 1, 8, 10, 1024, 2},
        {11025, 1, 8, 500, 1024, 6},
        {22050, 1, 16, 500, 4096, 6},
        {22050, 2, 8, 250, 4096, 3},
        {48000, 2, 16, 250, 16384, 3},
        {44100, 3, 16, 500, 16380, 9},
        {96000, 6, 24, 500, 16380, 53},
        {44100, 2, 16, 1000000, 16384, 108},  // cut to 10 s; 32 bits would overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bits "
                                          << c.bufferMs << " ms");
        CWaveOutput out;
        ASSERT_TRUE(out.Configure(c.bufferMs, FALSE, FALSE));
        ASSERT_TRUE(out.Open(c.channels, c.rate, c.bits));
        EXPECT_EQ(out.GetBufferSize(), c.size);
        EXPECT_EQ(out.GetBufferCount(), c.count);
        int total = 0, queued = -1;
        out.GetBufferInfo(&total, &queued);
        EXPECT_EQ(total, c.size * c.count);
        EXPECT_EQ(queued, 0);
        EXPECT_FALSE(out.Configure(250, FALSE, FALSE));  // not while open
        out.Close();
        out.GetBufferInfo(&total, &queued);
        EXPECT_EQ(total, 0);
    }
    CWaveOutput out;
    EXPECT_FALSE(out.Configure(9, FALSE, FALSE));
}

// A busy device is tried ten times, 100 ms apart; a refused format, a
// missing device and an abort end the open at once.
TEST_F(WaveOutput, OpenRetriesABusyDevice) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        bool abort;
        BOOL result;
        int attempts;
    } cases[] = {
        {"busy 9 times", [] { vell::WaveOutFaultBusy(9); }, false, TRUE, 10},
        {"busy 10 times", [] { vell::WaveOutFaultBusy(10); }, false, FALSE, 10},
        {"format refused", [] { vell::WaveOutFaultRefuseFormat(2, 44100, 16); }, false, FALSE, 0},
        {"no device", [] { vell::WaveOutFaultNoDevice(true); }, false, FALSE, 0},
        {"busy, stop requested", [] { vell::WaveOutFaultBusy(10); }, true, FALSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::WaveOutClearFaults();
        c.fault();
        CWaveOutput out;
        HANDLE abortEvent = CreateEvent(nullptr, TRUE, c.abort, nullptr);
        out.SetAbortEvent(abortEvent);
        EXPECT_EQ(out.Open(2, 44100, 16), c.result);
        EXPECT_EQ(vell::WaveOutOpenAttempts(), c.attempts);
        EXPECT_EQ(out.IsOpen(), c.result);
        out.Close();
        CloseHandle(abortEvent);
    }
}

// Q8 gain: 256 leaves samples alone; the product is shifted arithmetically
// and saturated. Silence: frames whose every sample lies within -16..16
// (16-bit) or is 128 (8-bit), counted from either end.
TEST_F(WaveOutput, GainAndSilenceArithmetic) {
    CWaveOutput out;
    ASSERT_TRUE(out.Open(2, 8000, 16));
    int16_t s[] = {1000, -1000, 20000, -20000, -1, 1};
    out.ApplyGain((BYTE*)s, sizeof s, 256);
    EXPECT_EQ(s[0], 1000);
    out.ApplyGain((BYTE*)s, sizeof s, 384);
    EXPECT_EQ(std::vector<int16_t>(s, s + 6), (std::vector<int16_t>{1500, -1500, 30000, -30000, -2, 1}));
    out.ApplyGain((BYTE*)s, sizeof s, 512);
    EXPECT_EQ(std::vector<int16_t>(s, s + 6), (std::vector<int16_t>{3000, -3000, 32767, -32768, -4, 2}));

    struct Case {
        std::vector<int16_t> frames;  // stereo
        int leading, trailing;        // bytes
    } cases[] = {
        {{0, 0, 16, -16, 500, 0, 0, 0}, 8, 4},
        {{0, 17, 0, 0}, 0, 4},
        {{3, -3, 0, 0}, 8, 8},
        {{-17, 0, 5, 5, 0, 0}, 0, 8},
    };
    for (const Case& c : cases) {
        const BYTE* p = (const BYTE*)c.frames.data();
        int n = (int)(c.frames.size() * 2);
        EXPECT_EQ(out.CountSilence(TRUE, p, n), c.leading);
        EXPECT_EQ(out.CountSilence(FALSE, p, n), c.trailing);
    }
    out.Close();

    ASSERT_TRUE(out.Open(1, 8000, 8));
    BYTE b[] = {128, 128, 129, 128};
    EXPECT_EQ(out.CountSilence(TRUE, b, 4), 2);
    EXPECT_EQ(out.CountSilence(FALSE, b, 4), 1);
    BYTE g[] = {0, 64, 128, 192, 255};
    out.ApplyGain(g, 5, 384);
    EXPECT_EQ(std::vector<BYTE>(g, g + 5), (std::vector<BYTE>{0, 32, 128, 224, 255}));
}

// A write of length 0 gives the buffer back at once: it is handed out again
// and nothing is queued or counted.
TEST_F(WaveOutput, ZeroLengthWriteReturnsTheBuffer) {
    for (BOOL feeder : {FALSE, TRUE}) {
        SCOPED_TRACE(feeder);
        CWaveOutput out;
        ASSERT_TRUE(out.Configure(500, feeder, FALSE));
        ASSERT_TRUE(out.Open(2, 44100, 16));
        out.Pause(TRUE);
        WAVEHDR* h = out.GetFreeBuffer();
        ASSERT_NE(h, nullptr);
        h->dwBytesRecorded = 0;
        out.Write(h);
        EXPECT_EQ(out.GetFreeBuffer(), h);
        int total = 0, queued = -1;
        out.GetBufferInfo(&total, &queued);
        EXPECT_EQ(queued, 0);
        EXPECT_EQ(out.GetWrittenSamples(), 0u);
        // Filling every buffer while paused leaves none free until a reset.
        for (int i = 0; i < out.GetBufferCount(); ++i) ASSERT_TRUE(WriteOne(out, 0));
        EXPECT_TRUE(out.AllBuffersQueued());
        EXPECT_EQ(out.GetQueuedSamples(), (int64_t)out.GetBufferCount() * 4096);
        out.Reset();
        EXPECT_FALSE(out.AllBuffersQueued());
        EXPECT_EQ(out.GetQueuedSamples(), 0);
        EXPECT_NE(out.GetFreeBuffer(), nullptr);
        out.Close();
    }
}

// Feeder mode on a real-time device: once the engine's buffers are used up
// the position stops at what was handed over, and audio written after the
// gap wakes the feeder, which waits for it with its buffers free.
TEST_F(WaveOutput, FeederTakesAudioAgainAfterAGap) {
    UseDevice("null");
    CWaveOutput out;
    ASSERT_TRUE(out.Configure(500, TRUE, FALSE));
    ASSERT_TRUE(out.Open(2, 44100, 16));
    for (uint64_t expected : {4096u, 8192u}) {
        ASSERT_TRUE(WriteOne(out, 1));
        for (unsigned done = vell::WaveOutDoneCount(); !out.IsDrained(); done = vell::WaveOutDoneCount())
            ASSERT_TRUE(vell::WaveOutWaitDone(done, 20000));
        EXPECT_EQ(out.GetPlayedSamples(), expected);
    }
    out.Close();
}

// Feeder mode on the real-time device, eight outputs at once, each handed
// half a second of audio six times over, as fast as it takes it: none hands
// it to its device in less than real time (less the eight device buffers
// it fills at once). A device buffer's return is counted, then signalled: a
// signal that came late, after the feeder had taken the count to 0, woke it
// with no buffer free; it filled one the device still played, its write was
// refused, and from then on the audio went through at the speed of the CPU.
TEST_F(WaveOutput, FeedersKeepRealTimeTogether) {
    UseDevice("null");
    constexpr int kOutputs = 8, kRate = 44100, kRounds = 6;
    constexpr int64_t kFrames = kRate / 2;
    // The device buffers' frames at 44.1 kHz, stereo, 16 bits.
    constexpr int64_t kDeviceFrames = CWaveOutput::kDeviceBufferCount * 2048;
    std::vector<std::thread> players;
    std::atomic<int> tooFast{0};
    for (int p = 0; p < kOutputs; ++p)
        players.emplace_back([&] {
            CWaveOutput out;
            EXPECT_TRUE(out.Configure(500, TRUE, FALSE));
            EXPECT_TRUE(out.Open(2, kRate, 16));
            for (int round = 0; round < kRounds; ++round) {
                const auto start = std::chrono::steady_clock::now();
                const uint64_t before = out.GetWrittenSamples();
                for (int64_t written = 0; written < kFrames; written += out.GetBufferSize() / 4)
                    if (!WriteOne(out, (BYTE)round)) return;
                for (unsigned done = vell::WaveOutDoneCount(); !out.IsDrained(); done = vell::WaveOutDoneCount())
                    if (!vell::WaveOutWaitDone(done, 20000)) return;
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const double real = double(int64_t(out.GetWrittenSamples() - before) - kDeviceFrames) / kRate;
                if (took < real - 0.05) ++tooFast;
            }
            out.Close();
        });
    for (std::thread& t : players) t.join();
    EXPECT_EQ(tooFast, 0);
}

// What feeder mode plays, as recorded: the engine's samples from the first
// byte on (no silence queued while the engine prebuffers, which would delay
// the first sound by its length), once and in order, then silence to the end
// of the last device buffer and no more.
TEST_F(WaveOutput, FeederPlaysTheAudioWithNoSilenceAroundIt) {
    const std::string path = vtest::MakeTempSubdir("feeder") + "/out.wav";
    UseDevice("wav:fast:" + path);
    CWaveOutput out;
    ASSERT_TRUE(out.Configure(500, TRUE, FALSE));
    ASSERT_TRUE(out.Open(1, 8000, 8));
    out.Pause(TRUE);  // held, as the engine holds it, until every buffer is queued
    const int count = out.GetBufferCount();
    for (int i = 0; i < count; ++i) {
        WAVEHDR* h = out.GetFreeBuffer();
        ASSERT_NE(h, nullptr);
        for (int j = 0; j < 1000; ++j) h->lpData[j] = (char)(1 + (i * 1000 + j) % 100);
        h->dwBytesRecorded = 1000;  // not a multiple of the device buffer
        out.Write(h);
    }
    out.Pause(FALSE);
    for (unsigned done = vell::WaveOutDoneCount(); !out.IsDrained(); done = vell::WaveOutDoneCount())
        ASSERT_TRUE(vell::WaveOutWaitDone(done, 10000));
    // Handed over is not yet played: the fast device takes each buffer as it
    // is written, and Close after Stop lets the device play what it holds.
    out.Stop();
    out.Close();

    WavFile w;
    ASSERT_TRUE(ReadWav(path, &w));
    size_t i = 0;
    for (int k = 0; k < count * 1000; ++k, ++i) {
        ASSERT_LT(i, w.data.size());
        ASSERT_EQ(w.data[i], 1 + k % 100) << "sample " << k;
    }
    EXPECT_LT(w.data.size() - i, 512u);
    for (; i < w.data.size(); ++i) ASSERT_EQ(w.data[i], 128);
    EXPECT_EQ(w.data.size() % 512, 0u);  // whole device buffers only
}

// One thread writes as fast as buffers come free while another resets the
// output over and over: every wait ends, counts stay consistent, and after
// the last reset nothing is queued.
TEST_F(WaveOutput, ResetFromAnotherThreadWhileTheFeederWrites) {
    for (BOOL feeder : {TRUE, FALSE}) {
        SCOPED_TRACE(feeder);
        CWaveOutput out;
        HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        out.SetAbortEvent(stop);
        ASSERT_TRUE(out.Configure(100, feeder, TRUE));
        ASSERT_TRUE(out.Open(2, 44100, 16));
        out.Pause(FALSE);
        std::atomic<int> writes{0};
        std::thread writer([&] {
            while (WriteOne(out, 7)) ++writes;
        });
        const DWORD start = GetTickCount();
        for (int i = 0; i < 300 || (writes < 100 && GetTickCount() - start < 20000); ++i) {
            out.Reset();
            out.Pause(FALSE);
            const uint64_t played = out.GetPlayedSamples();
            EXPECT_LE(played, out.GetWrittenSamples());
            if (i % 50 == 0) Sleep(1);
        }
        SetEvent(stop);
        writer.join();
        EXPECT_GT(writes.load(), 0);
        out.Reset();
        EXPECT_EQ(out.GetQueuedSamples(), 0);
        EXPECT_EQ(out.GetPlayedSamples(), 0u);
        out.Close();
        CloseHandle(stop);
    }
}
