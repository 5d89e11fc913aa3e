// Wave output: the contract every caller of waveOut relies on (order, one
// WOM_DONE per buffer from the layer's thread, pause, reset, position, close,
// formats, volume), on the null, wav and SDL devices, plus the test faults.
#include <gtest/gtest.h>

#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "mm/MMSystem.h"
#include "TestSupport.h"
#include "mm/WaveOut.h"
#include "mm/WaveOutFaults.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Back and no longer queued. The layer changes a header's flags from its
// own threads: they are read as it writes them, atomically.
bool DoneAndOut(WAVEHDR& hdr) {
    const DWORD flags = std::atomic_ref<DWORD>(hdr.dwFlags).load();
    return (flags & WHDR_DONE) && !(flags & WHDR_INQUEUE);
}

// Records what the open callback receives.
struct Recorder {
    std::mutex m;
    std::condition_variable cv;
    std::vector<WAVEHDR*> done;
    std::vector<UINT> messages;
    std::vector<std::thread::id> doneThreads;
    std::vector<bool> doneFlagSet;  // WHDR_DONE already set when WOM_DONE arrived
    std::function<void(WAVEHDR*)> onDone;  // runs inside the callback, unlocked

    static void CALLBACK Proc(HWAVEOUT, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
        auto* self = reinterpret_cast<Recorder*>(inst);
        auto* hdr = reinterpret_cast<WAVEHDR*>(p1);
        // Read before onDone, which may hand the buffer to a writer again.
        const bool flagSet = msg == WOM_DONE && DoneAndOut(*hdr);
        if (msg == WOM_DONE && self->onDone) self->onDone(hdr);
        std::lock_guard<std::mutex> g(self->m);
        self->messages.push_back(msg);
        if (msg == WOM_DONE) {
            self->done.push_back(hdr);
            self->doneThreads.push_back(std::this_thread::get_id());
            self->doneFlagSet.push_back(flagSet);
        }
        self->cv.notify_all();
    }
    bool WaitDone(size_t n, std::chrono::seconds limit = 20s) {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, limit, [&] { return done.size() >= n; });
    }
    size_t DoneCount() {
        std::lock_guard<std::mutex> g(m);
        return done.size();
    }
};

WAVEFORMATEX Format(int channels, int rate, int bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = (WORD)channels;
    f.nSamplesPerSec = (DWORD)rate;
    f.nBlockAlign = (WORD)(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    f.wBitsPerSample = (WORD)bits;
    return f;
}

// A prepared buffer holding bytes.
struct Buffer {
    std::vector<char> data;
    WAVEHDR hdr{};
    explicit Buffer(std::vector<char> bytes) : data(std::move(bytes)) {
        hdr.lpData = data.data();
        hdr.dwBufferLength = (DWORD)data.size();
    }
};

std::vector<char> Pattern(size_t bytes, int seed) {
    std::vector<char> v(bytes);
    for (size_t i = 0; i < bytes; ++i) v[i] = (char)((i * 31 + (size_t)seed * 101 + 7) & 0xFF);
    return v;
}

DWORD Samples(HWAVEOUT h) {
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(t.wType, (UINT)TIME_SAMPLES);
    return t.u.sample;
}

// Polls until pred holds (generous limit: the point is the wait, not the speed).
template <class P>
bool Eventually(P pred, std::chrono::seconds limit = 20s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

struct WavFile {
    int channels = 0, rate = 0, bits = 0, blockAlign = 0, tag = 0;
    std::vector<char> data;
};

bool ReadWav(const std::string& path, WavFile* w) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t o) { return (int)((unsigned char)b[o] | (unsigned char)b[o + 1] << 8); };
    auto u32 = [&](size_t o) { return (uint32_t)u16(o) | (uint32_t)u16(o + 2) << 16; };
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVEfmt ", 8) ||
        std::memcmp(b.data() + 36, "data", 4))
        return false;
    if (u32(4) != b.size() - 8 || u32(40) != b.size() - 44) return false;
    w->tag = u16(20);
    w->channels = u16(22);
    w->rate = (int)u32(24);
    w->blockAlign = u16(32);
    w->bits = u16(34);
    w->data.assign(b.begin() + 44, b.end());
    return true;
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        vell::WaveOutClearFaults();
        Use("null:fast");
    }
    void TearDown() override {
        vell::WaveOutClearFaults();
        unsetenv("SDL_AUDIODRIVER");
    }
    static void Use(const std::string& device) { setenv("VELL_AUDIO", device.c_str(), 1); }

    HWAVEOUT Open(Recorder& rec, int channels = 2, int rate = 44100, int bits = 16) {
        WAVEFORMATEX f = Format(channels, rate, bits);
        HWAVEOUT h = nullptr;
        EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, (DWORD_PTR)&Recorder::Proc, (DWORD_PTR)&rec, CALLBACK_FUNCTION),
                  (MMRESULT)MMSYSERR_NOERROR);
        return h;
    }
    static void Write(HWAVEOUT h, Buffer& b) {
        ASSERT_EQ(waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_NOERROR);
    }
    static void CloseAll(HWAVEOUT h, std::vector<std::unique_ptr<Buffer>>& bufs) {
        for (auto& b : bufs) EXPECT_EQ(waveOutUnprepareHeader(h, &b->hdr, sizeof b->hdr), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
    }
};

// Buffers of uneven sizes (one empty) come out of the wav device back to back
// in the order written; each returns once, in order, from a layer thread with
// WHDR_DONE set; the position reaches exactly the frames written, and a close
// after the drain keeps every last sample.
TEST_F(WaveOutTest, PlaysGaplesslyInOrderAndReturnsEachBufferOnce) {
    std::string path = vtest::TempDir() + "/order.wav";
    Use("wav:" + path);
    Recorder rec;
    HWAVEOUT h = Open(rec);
    std::vector<size_t> sizes = {4000, 4, 0, 17640, 1236, 4096};
    std::vector<std::unique_ptr<Buffer>> bufs;
    std::vector<char> expected;
    for (size_t i = 0; i < sizes.size(); ++i) {
        bufs.push_back(std::make_unique<Buffer>(Pattern(sizes[i], (int)i)));
        expected.insert(expected.end(), bufs.back()->data.begin(), bufs.back()->data.end());
        Write(h, *bufs.back());
    }
    ASSERT_TRUE(rec.WaitDone(bufs.size()));
    EXPECT_EQ(Samples(h), (DWORD)(expected.size() / 4));
    std::this_thread::sleep_for(50ms);  // nothing more may arrive
    ASSERT_EQ(rec.DoneCount(), bufs.size());
    for (size_t i = 0; i < bufs.size(); ++i) {
        EXPECT_EQ(rec.done[i], &bufs[i]->hdr) << i;
        EXPECT_TRUE(rec.doneFlagSet[i]) << i;
        EXPECT_NE(rec.doneThreads[i], std::this_thread::get_id());
    }
    CloseAll(h, bufs);
    EXPECT_EQ(rec.messages.front(), (UINT)WOM_OPEN);
    EXPECT_EQ(rec.messages.back(), (UINT)WOM_CLOSE);
    EXPECT_EQ(rec.messages.size(), bufs.size() + 2);
    WavFile w;
    ASSERT_TRUE(ReadWav(path, &w));
    EXPECT_EQ(w.data, expected);
}

// The recording device plays in real time: its buffers come back no sooner
// than a sound card would have played them. Its fast form takes them within
// the write. Both record the same frames.
TEST_F(WaveOutTest, WavRecordsInRealTimeAndItsFastFormAtOnce) {
    for (const char* kind : {"wav:", "wav:fast:"}) {
        SCOPED_TRACE(kind);
        const bool fast = std::string(kind) == "wav:fast:";
        std::string path = vtest::TempDir() + "/paced.wav";
        Use(kind + path);
        Recorder rec;
        HWAVEOUT h = Open(rec, 1, 8000, 16);
        std::vector<std::unique_ptr<Buffer>> bufs;
        std::vector<char> expected;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) {  // 4 x 1000 frames: half a second
            bufs.push_back(std::make_unique<Buffer>(Pattern(2000, i)));
            expected.insert(expected.end(), bufs.back()->data.begin(), bufs.back()->data.end());
            Write(h, *bufs.back());
        }
        if (fast) {
            EXPECT_EQ(Samples(h), 4000u);  // taken within the writes
        }
        ASSERT_TRUE(rec.WaitDone(bufs.size()));
        if (!fast) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
        }
        EXPECT_EQ(Samples(h), 4000u);
        CloseAll(h, bufs);
        WavFile w;
        ASSERT_TRUE(ReadWav(path, &w));
        EXPECT_EQ(w.data, expected);
    }
}

// The recording device's clock plays on between its thread's wake-ups, and
// the position counts that: a reset keeps in the recording everything the
// position had counted, in order.
TEST_F(WaveOutTest, WavRecordingHoldsWhatThePositionCountedBeforeAReset) {
    std::string path = vtest::TempDir() + "/reset.wav";
    Use("wav:" + path);
    Recorder rec;
    HWAVEOUT h = Open(rec, 1, 8000, 16);
    Buffer second(Pattern(16000, 3));  // one second in one buffer
    Write(h, second);
    ASSERT_TRUE(Eventually([&] { return Samples(h) >= 2000; }));
    const DWORD counted = Samples(h);
    ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(h, &second.hdr, sizeof second.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
    WavFile w;
    ASSERT_TRUE(ReadWav(path, &w));
    ASSERT_GE(w.data.size(), (size_t)counted * 2);
    EXPECT_TRUE(std::equal(w.data.begin(), w.data.end(), second.data.begin()));
}

// The real-time device plays a buffer written after its queue ran empty
// from the moment it comes: the time the queue stood empty (here the time
// another real-time output takes to play 100 ms) is no debt that the next
// buffer pays back by playing faster.
TEST_F(WaveOutTest, NullDeviceOwesNothingForAnEmptyQueue) {
    Use("null");
    Recorder rec, clockRec;
    HWAVEOUT h = Open(rec, 1, 8000, 16);
    Buffer first(Pattern(2000, 1)), second(Pattern(2000, 2));  // 125 ms each
    Write(h, first);
    ASSERT_TRUE(rec.WaitDone(1));
    // The queue stands empty while a clock of events plays 100 ms elsewhere.
    HWAVEOUT clock = Open(clockRec, 1, 8000, 16);
    Buffer tick(Pattern(800, 3));
    Write(clock, tick);
    ASSERT_TRUE(clockRec.WaitDone(1));
    const auto wroteSecond = std::chrono::steady_clock::now();
    Write(h, second);
    ASSERT_TRUE(rec.WaitDone(2));
    EXPECT_GE(std::chrono::steady_clock::now() - wroteSecond, 120ms);
    for (auto [out, hdr] : {std::pair{h, &first.hdr}, {h, &second.hdr}, {clock, &tick.hdr}})
        EXPECT_EQ(waveOutUnprepareHeader(out, hdr, sizeof *hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(clock), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
}

// The fast null sink returns each buffer on the writer's own thread before
// waveOutWrite returns. A callback that writes again is not re-entered: the
// new buffer comes back after the current callback, still in order; closing
// from inside the callback is refused.
TEST_F(WaveOutTest, FastSinkReturnsBuffersInsideTheWriteInOrder) {
    Recorder rec;
    HWAVEOUT h = Open(rec);
    Buffer first(Pattern(400, 1)), second(Pattern(400, 2));
    ASSERT_EQ(waveOutPrepareHeader(h, &second.hdr, sizeof second.hdr), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<std::string> events;
    bool inside = false;
    rec.onDone = [&](WAVEHDR* hdr) {
        EXPECT_FALSE(inside) << "re-entered";
        inside = true;
        events.push_back(hdr == &first.hdr ? "done 1" : "done 2");
        if (hdr == &first.hdr) {
            EXPECT_EQ(waveOutWrite(h, &second.hdr, sizeof second.hdr), (MMRESULT)MMSYSERR_NOERROR);
            events.push_back("wrote 2");
            EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_ERROR);
        }
        inside = false;
    };
    Write(h, first);
    events.push_back("write returned");
    EXPECT_EQ(events, (std::vector<std::string>{"done 1", "wrote 2", "done 2", "write returned"}));
    for (std::thread::id id : rec.doneThreads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(Samples(h), 200u);
    rec.onDone = nullptr;
    EXPECT_EQ(waveOutUnprepareHeader(h, &first.hdr, sizeof first.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(h, &second.hdr, sizeof second.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(rec.messages.back(), (UINT)WOM_CLOSE);
}

// Every width and a range of channel counts and rates: the wav device
// records the stream byte for byte in the opened format (24-bit stays packed).
TEST_F(WaveOutTest, RecordsEveryWidthChannelCountAndRate) {
    struct Case { int channels, rate, bits; } cases[] = {
        {1, 8000, 8}, {2, 11025, 8}, {1, 22050, 16}, {2, 44100, 16}, {6, 48000, 16},
        {2, 96000, 24}, {8, 44100, 24}, {3, 7350, 32}, {2, 192000, 32}, {5, 12345, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bits");
        std::string path = vtest::TempDir() + "/fmt.wav";
        Use("wav:" + path);
        Recorder rec;
        HWAVEOUT h = Open(rec, c.channels, c.rate, c.bits);
        ASSERT_NE(h, nullptr);
        int block = c.channels * c.bits / 8;
        std::vector<std::unique_ptr<Buffer>> bufs;
        bufs.push_back(std::make_unique<Buffer>(Pattern((size_t)block * 1001, 1)));
        bufs.push_back(std::make_unique<Buffer>(Pattern((size_t)block * 77, 2)));
        for (auto& b : bufs) Write(h, *b);
        ASSERT_TRUE(rec.WaitDone(2));
        EXPECT_EQ(Samples(h), 1078u);
        MMTIME t{};
        t.wType = TIME_BYTES;
        ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(t.u.cb, (DWORD)(1078 * block));
        t.wType = TIME_MS;
        ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(t.u.ms, (DWORD)(1078ull * 1000 / c.rate));
        CloseAll(h, bufs);
        WavFile w;
        ASSERT_TRUE(ReadWav(path, &w));
        EXPECT_EQ(w.tag, WAVE_FORMAT_PCM);
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.rate, c.rate);
        EXPECT_EQ(w.bits, c.bits);
        EXPECT_EQ(w.blockAlign, block);
        std::vector<char> expected = bufs[0]->data;
        expected.insert(expected.end(), bufs[1]->data.begin(), bufs[1]->data.end());
        EXPECT_TRUE(w.data == expected);
    }
}

// The volume words scale left (even) and right (odd) channels; mono follows
// the low word; 8-bit samples scale around their centre.
TEST_F(WaveOutTest, VolumeScalesWhatIsPlayed) {
    std::string path = vtest::TempDir() + "/vol.wav";
    Use("wav:" + path);
    {
        Recorder rec;
        HWAVEOUT h = Open(rec, 2, 44100, 16);
        ASSERT_EQ(waveOutSetVolume(h, 0x4000FFFF), (MMRESULT)MMSYSERR_NOERROR);
        DWORD v = 0;
        ASSERT_EQ(waveOutGetVolume(h, &v), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(v, 0x4000FFFFu);
        std::vector<int16_t> s = {32767, 32767, -32768, -32768, 1000, -1000, 0, 3};
        std::vector<std::unique_ptr<Buffer>> bufs;
        bufs.push_back(std::make_unique<Buffer>(std::vector<char>((char*)s.data(), (char*)(s.data() + s.size()))));
        Write(h, *bufs[0]);
        ASSERT_TRUE(rec.WaitDone(1));
        CloseAll(h, bufs);
        WavFile w;
        ASSERT_TRUE(ReadWav(path, &w));
        ASSERT_EQ(w.data.size(), s.size() * 2);
        const int16_t* out = reinterpret_cast<const int16_t*>(w.data.data());
        for (size_t i = 0; i < s.size(); ++i) {
            int expect = i % 2 == 0 ? s[i] : (int)((int64_t)s[i] * 0x4000 / 0xFFFF);
            EXPECT_EQ(out[i], expect) << i;
        }
    }
    {
        Recorder rec;
        HWAVEOUT h = Open(rec, 1, 8000, 8);
        ASSERT_EQ(waveOutSetVolume(h, 0xFFFF0000), (MMRESULT)MMSYSERR_NOERROR);  // left (mono) silent
        std::vector<std::unique_ptr<Buffer>> bufs;
        bufs.push_back(std::make_unique<Buffer>(std::vector<char>{0, 127, (char)128, (char)255}));
        Write(h, *bufs[0]);
        ASSERT_TRUE(rec.WaitDone(1));
        CloseAll(h, bufs);
        WavFile w;
        ASSERT_TRUE(ReadWav(path, &w));
        EXPECT_EQ(w.data, std::vector<char>(4, (char)128));
    }
}

TEST_F(WaveOutTest, TheSystemVolumeScalesEveryOutput) {
    std::string path = vtest::TempDir() + "/system.wav";
    Use("wav:" + path);
    DWORD v = 0;
    ASSERT_EQ(waveOutGetVolume(nullptr, &v), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x80008000), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutGetVolume(nullptr, &v), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(v, 0x80008000u);
    {
        Recorder rec;
        HWAVEOUT h = Open(rec, 2, 44100, 16);
        ASSERT_EQ(waveOutSetVolume(h, 0x8000FFFF), (MMRESULT)MMSYSERR_NOERROR);  // the output's own stays apart
        ASSERT_EQ(waveOutGetVolume(h, &v), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(v, 0x8000FFFFu);
        std::vector<int16_t> s = {32000, 32000};
        std::vector<std::unique_ptr<Buffer>> bufs;
        bufs.push_back(std::make_unique<Buffer>(std::vector<char>((char*)s.data(), (char*)(s.data() + s.size()))));
        Write(h, *bufs[0]);
        ASSERT_TRUE(rec.WaitDone(1));
        CloseAll(h, bufs);
    }
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    WavFile w;
    ASSERT_TRUE(ReadWav(path, &w));
    ASSERT_EQ(w.data.size(), 4u);
    const int16_t* out = reinterpret_cast<const int16_t*>(w.data.data());
    EXPECT_NEAR(out[0], 16000, 2);  // left: system half, own full
    EXPECT_NEAR(out[1], 8000, 2);   // right: both half
}

// Writes are accepted while paused and nothing is consumed; Restart
// resumes. The instant device consumes only inside the calls (it has no
// clock and no thread of its own), so what a paused device leaves alone is
// seen at once, without waiting for time to pass.
TEST_F(WaveOutTest, PauseFreezesConsumptionAndAcceptsWrites) {
    Recorder rec;
    HWAVEOUT h = Open(rec, 2, 8000, 16);
    ASSERT_EQ(waveOutPause(h), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<std::unique_ptr<Buffer>> bufs;
    bufs.push_back(std::make_unique<Buffer>(std::vector<char>(8000 * 4 / 10)));  // 100 ms
    bufs.push_back(std::make_unique<Buffer>(std::vector<char>(8000 * 4 * 2)));   // 2 s
    for (auto& b : bufs) Write(h, *b);
    EXPECT_EQ(Samples(h), 0u);
    EXPECT_EQ(rec.DoneCount(), 0u);

    ASSERT_EQ(waveOutRestart(h), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_TRUE(rec.WaitDone(2));
    EXPECT_EQ(Samples(h), 800u + 16000u);
    ASSERT_EQ(waveOutPause(h), (MMRESULT)MMSYSERR_NOERROR);
    auto extra = std::make_unique<Buffer>(std::vector<char>(400));
    Write(h, *extra);  // accepted while paused, and left alone
    bufs.push_back(std::move(extra));
    EXPECT_EQ(Samples(h), 800u + 16000u);
    EXPECT_EQ(rec.DoneCount(), 2u);

    ASSERT_EQ(waveOutRestart(h), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_TRUE(rec.WaitDone(3));
    EXPECT_EQ(Samples(h), 800u + 16000u + 100u);
    CloseAll(h, bufs);
}

// On the real-time device a pause stops the position inside a buffer, and
// Restart goes on from there. The buffer lasts a minute, so only a test
// thread stalled for that long (a real hang) could miss its middle.
TEST_F(WaveOutTest, PauseStopsTheRealTimePositionInsideABuffer) {
    Use("null");
    Recorder rec;
    HWAVEOUT h = Open(rec, 2, 8000, 16);
    std::vector<std::unique_ptr<Buffer>> bufs;
    bufs.push_back(std::make_unique<Buffer>(std::vector<char>(8000 * 4 / 10)));  // 100 ms
    bufs.push_back(std::make_unique<Buffer>(std::vector<char>(8000 * 4 * 60)));  // 60 s
    for (auto& b : bufs) Write(h, *b);
    ASSERT_TRUE(rec.WaitDone(1));
    ASSERT_TRUE(Eventually([&] { return Samples(h) > 1000; }));
    ASSERT_EQ(waveOutPause(h), (MMRESULT)MMSYSERR_NOERROR);
    const DWORD frozen = Samples(h);
    EXPECT_GT(frozen, 1000u);
    EXPECT_LT(frozen, 800u + 8000u * 60);
    EXPECT_EQ(rec.DoneCount(), 1u);
    ASSERT_EQ(waveOutRestart(h), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_TRUE(Eventually([&] { return Samples(h) > frozen; }));
    ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(rec.DoneCount(), 2u);
    CloseAll(h, bufs);
}

// Reset returns every queued buffer, partly played ones included, before it
// returns, and the position starts again from 0.
TEST_F(WaveOutTest, ResetReturnsEveryBufferBeforeReturningAndZeroesPosition) {
    Use("null");
    Recorder rec;
    // Returning takes time: a slow callback must still be waited for.
    rec.onDone = [](WAVEHDR*) { std::this_thread::sleep_for(10ms); };
    HWAVEOUT h = Open(rec, 1, 8000, 16);
    std::vector<std::unique_ptr<Buffer>> bufs;
    for (int i = 0; i < 4; ++i) {
        bufs.push_back(std::make_unique<Buffer>(std::vector<char>(16000)));  // 1 s each
        Write(h, *bufs.back());
    }
    ASSERT_TRUE(Eventually([&] { return Samples(h) > 0; }));
    ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_EQ(rec.DoneCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.done[i], &bufs[i]->hdr);
        EXPECT_TRUE(bufs[i]->hdr.dwFlags & WHDR_DONE);
        EXPECT_FALSE(bufs[i]->hdr.dwFlags & WHDR_INQUEUE);
    }
    EXPECT_EQ(Samples(h), 0u);

    auto again = std::make_unique<Buffer>(std::vector<char>(800));
    Write(h, *again);
    ASSERT_TRUE(rec.WaitDone(5));
    EXPECT_EQ(Samples(h), 400u);
    bufs.push_back(std::move(again));
    CloseAll(h, bufs);
}

// A feeder thread keeps four buffers going round while other threads reset,
// pause, restart and read the position. Every write still comes back exactly
// once, and only buffers that were queued come back.
TEST_F(WaveOutTest, ResetFromAnotherThreadWhileTheFeederWrites) {
    for (const char* device : {"null", "null:fast"}) {
        SCOPED_TRACE(device);
        Use(device);
        struct Feed {
            std::mutex m;
            std::condition_variable cv;
            std::vector<WAVEHDR*> free;
            std::map<WAVEHDR*, int> outstanding;
            int writes = 0, dones = 0, strays = 0;
        } feed;
        Recorder rec;
        rec.onDone = [&](WAVEHDR* hdr) {
            std::lock_guard<std::mutex> g(feed.m);
            if (feed.outstanding[hdr]-- != 1) ++feed.strays;
            ++feed.dones;
            feed.free.push_back(hdr);
            feed.cv.notify_all();
        };
        HWAVEOUT h = Open(rec, 2, 44100, 16);
        std::vector<std::unique_ptr<Buffer>> bufs;
        for (int i = 0; i < 4; ++i) {
            bufs.push_back(std::make_unique<Buffer>(std::vector<char>(4096)));
            ASSERT_EQ(waveOutPrepareHeader(h, &bufs.back()->hdr, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
            feed.free.push_back(&bufs.back()->hdr);
        }
        std::atomic<bool> stop{false};
        std::thread feeder([&] {
            while (!stop) {
                WAVEHDR* hdr;
                {
                    std::unique_lock<std::mutex> lk(feed.m);
                    if (!feed.cv.wait_for(lk, 5ms, [&] { return !feed.free.empty(); })) continue;
                    hdr = feed.free.back();
                    feed.free.pop_back();
                    ++feed.outstanding[hdr];
                    ++feed.writes;
                }
                ASSERT_EQ(waveOutWrite(h, hdr, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
            }
        });
        std::thread watcher([&] {
            while (!stop) {
                Samples(h);
                waveOutSetVolume(h, 0xFFFFFFFF);
                std::this_thread::yield();
            }
        });
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(2ms);
            if (i % 7 == 3) waveOutPause(h);
            if (i % 7 == 5) waveOutRestart(h);
            ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
        }
        stop = true;
        feeder.join();
        watcher.join();
        ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
        {
            std::lock_guard<std::mutex> g(feed.m);
            EXPECT_GT(feed.writes, 4);
            EXPECT_EQ(feed.dones, feed.writes);
            EXPECT_EQ(feed.strays, 0);
            EXPECT_EQ(feed.free.size(), 4u);
        }
        CloseAll(h, bufs);
    }
}

// Close refuses while buffers are queued; after it succeeds no WOM_DONE
// arrives any more and the handle is gone.
TEST_F(WaveOutTest, CloseRefusesQueuedBuffersAndEndsCallbacks) {
    Use("null");
    Recorder rec;
    HWAVEOUT h = Open(rec, 2, 44100, 16);
    std::vector<std::unique_ptr<Buffer>> bufs;
    bufs.push_back(std::make_unique<Buffer>(std::vector<char>(44100 * 4)));
    Write(h, *bufs[0]);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(h, &bufs[0]->hdr, sizeof(WAVEHDR)), (MMRESULT)WAVERR_STILLPLAYING);
    ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
    CloseAll(h, bufs);
    size_t n = rec.messages.size();
    EXPECT_EQ(rec.messages.back(), (UINT)WOM_CLOSE);
    EXPECT_EQ(rec.DoneCount(), 1u);
    EXPECT_EQ(waveOutWrite(h, &bufs[0]->hdr, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_INVALHANDLE);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rec.messages.size(), n);
}

// Header misuse and bad arguments get the platform's codes.
TEST_F(WaveOutTest, RefusesMisusedHeadersAndBadArguments) {
    Recorder rec;
    HWAVEOUT h = Open(rec, 2, 44100, 16);
    ASSERT_EQ(waveOutPause(h), (MMRESULT)MMSYSERR_NOERROR);
    Buffer b(std::vector<char>(400));
    EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), (MMRESULT)WAVERR_UNPREPARED);
    ASSERT_EQ(waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr - 1), (MMRESULT)MMSYSERR_INVALPARAM);
    ASSERT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), (MMRESULT)WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutWrite(nullptr, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_INVALHANDLE);
    MMTIME t{};
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t - 1), (MMRESULT)MMSYSERR_INVALPARAM);
    t.wType = TIME_SMPTE;  // not offered: answered in bytes
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(t.wType, (UINT)TIME_BYTES);
    ASSERT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(h, &b.hdr, sizeof b.hdr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_FALSE(b.hdr.dwFlags & WHDR_PREPARED);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);

    WAVEFORMATEX good = Format(2, 44100, 16);
    HWAVEOUT h2 = nullptr;
    EXPECT_EQ(waveOutOpen(&h2, 3, &good, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutOpen(&h2, WAVE_MAPPER, &good, 1, 0, CALLBACK_WINDOW), (MMRESULT)MMSYSERR_INVALFLAG);
    EXPECT_EQ(waveOutOpen(&h2, WAVE_MAPPER, nullptr, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, WAVE_FORMAT_QUERY), (MMRESULT)MMSYSERR_NOERROR);

    struct Bad { int tag, channels, rate, bits, align; } bad[] = {
        {WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32, 8}, {WAVE_FORMAT_PCM, 0, 44100, 16, 0},
        {WAVE_FORMAT_PCM, 9, 44100, 16, 18},      {WAVE_FORMAT_PCM, 2, 44100, 12, 3},
        {WAVE_FORMAT_PCM, 2, 44100, 16, 2},       {WAVE_FORMAT_PCM, 2, 0, 16, 4},
    };
    for (const Bad& x : bad) {
        WAVEFORMATEX f = Format(x.channels, x.rate, x.bits);
        f.wFormatTag = (WORD)x.tag;
        f.nBlockAlign = (WORD)x.align;
        EXPECT_EQ(waveOutOpen(&h2, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), (MMRESULT)WAVERR_BADFORMAT)
            << x.tag << " " << x.channels << " " << x.bits;
    }
}

// The 16-byte PCMWAVEFORMAT (no cbSize: read past it and ASan objects) and
// WAVE_FORMAT_EXTENSIBLE with the PCM sub-format both open.
TEST_F(WaveOutTest, AcceptsPcmWaveFormatAndExtensible) {
    auto pcm = std::make_unique<PCMWAVEFORMAT>();
    pcm->wf = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4};
    pcm->wBitsPerSample = 16;
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, reinterpret_cast<const WAVEFORMATEX*>(pcm.get()), 0, 0, CALLBACK_NULL),
              (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);

    WAVEFORMATEXTENSIBLE x{};
    x.Format = Format(6, 48000, 24);
    x.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    x.Format.cbSize = 22;
    x.Samples.wValidBitsPerSample = 24;
    x.dwChannelMask = 0x3F;
    x.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    ASSERT_EQ(waveOutOpen(&h, 0, &x.Format, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
    x.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    EXPECT_EQ(waveOutOpen(&h, 0, &x.Format, 0, 0, CALLBACK_NULL), (MMRESULT)WAVERR_BADFORMAT);
}

// The injected faults: no device, busy a number of times, a refused format.
TEST_F(WaveOutTest, InjectedFaults) {
    WAVEFORMATEX f = Format(2, 44100, 16);
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    vell::WaveOutFaultNoDevice(true);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NODRIVER);
    WAVEOUTCAPS caps;
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), (MMRESULT)MMSYSERR_BADDEVICEID);
    vell::WaveOutClearFaults();
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwSupport & WAVECAPS_LRVOLUME, (DWORD)WAVECAPS_LRVOLUME);

    vell::WaveOutFaultBusy(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_ALLOCATED);
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(vell::WaveOutOpenAttempts(), 4);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);

    vell::WaveOutFaultRefuseFormat(2, 0, 16);
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), (MMRESULT)WAVERR_BADFORMAT);
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), (MMRESULT)WAVERR_BADFORMAT);
    WAVEFORMATEX mono = Format(1, 44100, 16);
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &mono, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), (MMRESULT)MMSYSERR_NOERROR);
}

// With CALLBACK_EVENT no thread of the layer calls back: the event is set
// at the open, and as buffers come back in batches: the first wake finds at
// least half of the eight written buffers back (not one), the next one all
// of them (the queue ran empty), each with WHDR_DONE; a reset sets it too.
TEST_F(WaveOutTest, AnEventWakesItsWaiterOnceABatchIsBack) {
    for (const char* device : {"null", "sdl"}) {
        SCOPED_TRACE(device);
        Use(device);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        WAVEFORMATEX f = Format(2, 44100, 16);
        HWAVEOUT h = nullptr;
        ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, (DWORD_PTR)event, 0, CALLBACK_EVENT), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "set at the open";
        ResetEvent(event);
        std::vector<std::unique_ptr<Buffer>> bufs;
        for (int i = 0; i < 8; ++i) bufs.push_back(std::make_unique<Buffer>(Pattern(2048 * 4, i)));
        for (auto& b : bufs) Write(h, *b);
        auto back = [&] {
            int n = 0;
            for (auto& b : bufs) n += DoneAndOut(b->hdr);
            return n;
        };
        ASSERT_EQ(WaitForSingleObject(event, 20000), WAIT_OBJECT_0);
        EXPECT_GE(back(), 4);
        ResetEvent(event);
        ASSERT_EQ(WaitForSingleObject(event, 20000), WAIT_OBJECT_0);
        EXPECT_EQ(back(), 8);
        ResetEvent(event);
        EXPECT_EQ(waveOutReset(h), (MMRESULT)MMSYSERR_NOERROR);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "set by the reset";
        CloseAll(h, bufs);
        CloseHandle(event);
    }
    vell::WaveOutWaitDeviceThread();
}

// SDL (its dummy driver stands in for a sound card): every format plays to
// the end, and WOM_DONE is not delivered on SDL's audio thread: a callback
// that blocks until the rest has played does not hold playback up.
TEST_F(WaveOutTest, SdlPlaysAndSlowCallbacksDoNotStallIt) {
    Use("sdl");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case { int channels, rate, bits; } cases[] = {{2, 44100, 16}, {1, 22050, 8}, {6, 48000, 24}, {2, 32000, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bits");
        Recorder rec;
        HWAVEOUT h = Open(rec, c.channels, c.rate, c.bits);
        ASSERT_NE(h, nullptr);
        int block = c.channels * c.bits / 8;
        DWORD frames = (DWORD)(c.rate / 10);  // 100 ms per buffer
        std::vector<std::unique_ptr<Buffer>> bufs;
        for (int i = 0; i < 3; ++i) bufs.push_back(std::make_unique<Buffer>(Pattern((size_t)frames * block, i)));
        std::atomic<bool> playedOn{false};
        rec.onDone = [&](WAVEHDR* hdr) {
            if (hdr != &bufs[0]->hdr) return;
            playedOn = Eventually([&] { return Samples(h) == 3 * frames; });
        };
        for (auto& b : bufs) Write(h, *b);
        ASSERT_TRUE(rec.WaitDone(3));
        EXPECT_TRUE(playedOn);
        EXPECT_EQ(Samples(h), 3 * frames);
        EXPECT_NE(rec.doneThreads[0], std::this_thread::get_id());
        CloseAll(h, bufs);
    }
}

// SDL's device is closed on the device thread, never on the caller's: a
// close returns while that thread is held (the device still open), a device
// opened at once after it is accepted and plays once the thread goes on,
// after the first one is closed.
TEST_F(WaveOutTest, SdlCloseReturnsWithoutWaitingForTheDevice) {
    Use("sdl");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::unique_ptr<Buffer>> first, second;
    first.push_back(std::make_unique<Buffer>(Pattern(4410 * 4, 1)));
    second.push_back(std::make_unique<Buffer>(Pattern(4410 * 4, 2)));
    Recorder a, b;
    HWAVEOUT h = Open(a);
    ASSERT_NE(h, nullptr);
    Write(h, *first[0]);
    ASSERT_TRUE(a.WaitDone(1));
    vell::WaveOutFaultHoldDeviceThread(true);
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        CloseAll(h, first);
        closed = true;
    });
    EXPECT_TRUE(Eventually([&] { return closed.load(); })) << "the close waited for the device";
    HWAVEOUT again = Open(b);
    ASSERT_NE(again, nullptr);
    Write(again, *second[0]);
    vell::WaveOutFaultHoldDeviceThread(false);
    EXPECT_TRUE(b.WaitDone(1));
    closer.join();
    CloseAll(again, second);
    vell::WaveOutWaitDeviceThread();
}

// Without a sound device the sdl choice plays silently in real time on the
// null device and says so once on stderr, however often it opens.
VELL_TEST_CHILD(waveout_fallback) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        WAVEFORMATEX f = Format(1, 8000, 16);
        HWAVEOUT h = nullptr;
        Recorder rec;
        if (waveOutOpen(&h, WAVE_MAPPER, &f, (DWORD_PTR)&Recorder::Proc, (DWORD_PTR)&rec, CALLBACK_FUNCTION))
            return 10;
        Buffer b(std::vector<char>(800));
        waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr);
        waveOutWrite(h, &b.hdr, sizeof b.hdr);
        if (!rec.WaitDone(1)) return 11;
        waveOutUnprepareHeader(h, &b.hdr, sizeof b.hdr);
        if (waveOutClose(h)) return 12;
    }
    std::string err = testing::internal::GetCapturedStderr();
    size_t n = 0;
    for (size_t p = err.find("vell: "); p != std::string::npos; p = err.find("vell: ", p + 1)) ++n;
    return n == 1 ? 0 : 13;
}

TEST_F(WaveOutTest, SdlWithoutDeviceFallsBackToNullWithOneNotice) {
    Use("sdl");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(vtest::RunChild("waveout_fallback"), 0);
}

}  // namespace
