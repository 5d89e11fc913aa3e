// What the engine plays, sample for sample, as the wav: device records it:
// whole tones with and without the fade-in, the software preamp, the silence
// rules, seek continuity, and the effect chain's wiring and order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BassBoostEffect.h"
#include "ChorusEffect.h"
#include "ControlledSource.h"
#include "DelayEffect.h"
#include "EngineTestSupport.h"
#include "SurroundEffect.h"

using namespace enginetest;

namespace {

// A square wave that never comes near zero, so no frame of it counts as silence.
int Square(int64_t frame, int channel) { return ((frame / 37) & 1) ? 8000 + channel * 100 : -8000 - channel * 100; }

// The frame number written into a stereo frame, to follow continuity.
int FrameLeft(int64_t f, int) { return (int)(f & 0x7FFF); }
int64_t FrameOf(const WavFile& w, int64_t i) { return (int64_t)w.Sample(i, 0) | (int64_t)w.Sample(i, 1) << 15; }

}  // namespace

class EnginePcm : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        wavPath_ = vtest::MakeTempSubdir("wav") + "/out.wav";
        UseDevice("wav:fast:" + wavPath_);
    }
    // Plays the source to its end and reads what was recorded.
    WavFile Play(CGeneratedSource* source) {
        WavFile w;
        recorder_->Clear();
        EXPECT_TRUE(EngineOpenPcmSource(engine_, source));
        EXPECT_TRUE(PlayToEnd());
        EXPECT_EQ(States().back(), (std::pair<int, int>{0, 0}));
        EXPECT_TRUE(ReadWav(wavPath_, &w));
        return w;
    }
    std::string wavPath_;
};

// Done-when: a 10-second tone comes out whole, sample for sample. From its
// start a file never fades in; after a seek elsewhere the 750 ms fade-in
// ramps every sample by gain/65536, the gain growing by 1 + 65536/frames per
// frame until it passes 65535.
TEST_F(EnginePcm, TenSecondToneWithAndWithoutFadeIn) {
    const int rate = 44100;
    auto tone = [](int64_t f, int c) { return (int)std::lround(12000 * std::sin(2 * M_PI * 440 * f / 44100.0)) + c; };
    struct Case {
        int seekMs;
        int64_t expectFrames;
    } cases[] = {{0, 10 * rate}, {1000, 9 * rate}};
    SetOptions(500, 50, 1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seekMs);
        ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(2, rate, 10 * rate, tone)));
        if (c.seekMs) {
            ASSERT_TRUE(EngineSeek(engine_, c.seekMs));
        }
        recorder_->Clear();
        ASSERT_TRUE(PlayToEnd());
        WavFile w;
        ASSERT_TRUE(ReadWav(wavPath_, &w));
        ASSERT_EQ(w.channels, 2);
        ASSERT_EQ(w.rate, rate);
        ASSERT_EQ(w.Frames(), c.expectFrames);
        const int64_t first = (int64_t)c.seekMs * rate / 1000;
        int64_t framesLeft = c.seekMs ? (int64_t)rate * 750 / 1000 : 0;
        const int64_t step = 1 + 65536 / ((int64_t)rate * 750 / 1000);
        int64_t gain = 0, faded = 0;
        int mismatches = 0;
        for (int64_t i = 0; i < w.Frames(); ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                int64_t expect = tone(first + i, ch);
                if (framesLeft > 0) expect = expect * gain / 65536;
                if (w.Sample(i, ch) != expect && ++mismatches < 5)
                    ADD_FAILURE() << "frame " << i << " ch " << ch << ": " << w.Sample(i, ch) << " != " << expect;
            }
            if (framesLeft > 0) {
                ++faded;
                gain += step;
                if (--framesLeft == 0 || gain > 65535) framesLeft = 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
        if (c.seekMs) {
            EXPECT_EQ(faded, 65536 / step + (65536 % step ? 1 : 0));
        }
    }
}

// The preamp (equalizer enabled) scales non-MPEG PCM by its Q8 gain,
// 256 * 10^((31 - preamp) / 31) truncated, with an arithmetic shift and
// saturation; with the equalizer disabled the samples pass untouched.
TEST_F(EnginePcm, PreampGainAndSaturation) {
    struct Case {
        int bits, enabled, preamp;
        std::vector<int> in, out;
    } cases[] = {
        {16, 1, 31, {1000, -1000, 32767}, {1000, -1000, 32767}},
        {16, 1, 0, {1000, -1000, 5000, -5000, 3276}, {10000, -10000, 32767, -32768, 32760}},
        {16, 1, 63, {1000, -1000, 256}, {89, -90, 23}},
        {16, 0, 0, {1000, -1000}, {1000, -1000}},
        {8, 1, 0, {138, 118, 200, 20, 128}, {228, 28, 255, 0, 128}},
        {8, 1, 63, {228, 28}, {136, 119}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << "-bit, preamp " << c.preamp << ", enabled " << c.enabled);
        EqualizerSettings eq{c.enabled, c.preamp, {31, 31, 31, 31, 31, 31, 31, 31, 31, 31}};
        EngineSetEqualizer(engine_, &eq);
        const std::vector<int> in = c.in;
        const int64_t frames = 4000;
        WavFile w = Play(new CGeneratedSource(1, 8000, c.bits, frames,
                                              [in](int64_t f, int) { return in[(size_t)(f % (int64_t)in.size())]; }));
        ASSERT_EQ(w.Frames(), frames);
        for (int64_t i = 0; i < frames; ++i) {
            ASSERT_EQ(w.Sample(i, 0), c.out[(size_t)(i % (int64_t)c.out.size())]) << "frame " << i;
        }
    }
}

// With skipSilence: leading silence (every sample within -16..16) is never
// played; trailing silence ends the track, but only within the last 10 s of
// a source whose length is known: a pause elsewhere, or in a source that
// does not tell its length, is played.
TEST_F(EnginePcm, SilenceSkipping) {
    const int rate = 22050;
    struct Segment {
        double seconds;
        bool sound;
    };
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        bool hideLength;
        int skip;
        std::vector<bool> expectKept;  // per segment: played or skipped
    } cases[] = {
        {"lead and tail skipped", {{1.0, false}, {2.0, true}, {5.0, false}}, false, 1, {false, true, false}},
        {"skipping off", {{1.0, false}, {2.0, true}, {5.0, false}}, false, 0, {true, true, true}},
        {"unknown length: pause and tail kept", {{1.0, true}, {1.0, false}, {1.0, true}, {1.0, false}}, true, 1,
         {true, true, true, true}},
        {"pause before the last 10 s kept", {{1.0, true}, {1.0, false}, {11.0, true}}, false, 1, {true, true, true}},
        {"pause within the last 10 s ends the track", {{3.0, true}, {2.0, false}, {3.0, true}}, false, 1,
         {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOptions(500, 50, 0, c.skip, 0);
        std::vector<std::pair<int64_t, bool>> bounds;  // end frame, sound
        int64_t total = 0;
        for (const auto& s : c.segments) bounds.emplace_back(total += (int64_t)(s.seconds * rate), s.sound);
        auto fn = [bounds](int64_t f, int ch) {
            for (const auto& b : bounds)
                if (f < b.first) return b.second ? Square(f, ch) : ((f & 1) ? 10 : -16);
            return 0;
        };
        auto* source = Source16(1, rate, total, fn);
        if (c.hideLength) source->HideLength();
        WavFile w = Play(source);
        std::vector<int> expected;
        int64_t start = 0;
        for (size_t i = 0; i < bounds.size(); ++i) {
            if (c.expectKept[i])
                for (int64_t f = start; f < bounds[i].first; ++f) expected.push_back(fn(f, 0));
            start = bounds[i].first;
        }
        ASSERT_EQ(w.Frames(), (int64_t)expected.size());
        for (int64_t i = 0; i < w.Frames(); ++i) ASSERT_EQ(w.Sample(i, 0), expected[(size_t)i]) << "frame " << i;
    }
}

// A seek while playing: what was played before continues seamlessly from
// frame 0, then playback goes on from exactly the sought frame to the end,
// with no frame lost or repeated.
TEST_F(EnginePcm, SeekContinuity) {
    const int rate = 44100;
    const int64_t total = 20 * rate;
    // Held back from 2 s on, so the seek lands long before the sought frame
    // is reached, however long the test thread waits.
    auto* source = new ControlledSource(new CGeneratedSource(2, rate, 16, total, [](int64_t f, int ch) {
        return ch == 0 ? FrameLeft(f, ch) : (int)(f >> 15);
    }), 2 * rate);
    recorder_->Clear();
    ASSERT_TRUE(EngineOpenPcmSource(engine_, source));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitUntil([&] { return source->GateReached() && EngineGetPosition(engine_) >= 500; }));
    ASSERT_TRUE(EngineSeek(engine_, 15000));
    ASSERT_TRUE(WaitState(EnginePlayStopped, 60000));
    WavFile w;
    ASSERT_TRUE(ReadWav(wavPath_, &w));
    const int64_t target = 15000LL * rate / 1000;
    int64_t i = 0;
    while (i < w.Frames() && FrameOf(w, i) == i) ++i;
    ASSERT_GT(i, 0);
    ASSERT_LT(i, target);
    const int64_t before = i;
    for (int64_t f = target; f < total; ++f, ++i) {
        ASSERT_LT(i, w.Frames());
        ASSERT_EQ(FrameOf(w, i), f) << "after " << before << " frames from the start";
    }
    EXPECT_EQ(i, w.Frames());
}

// A seek that EngineSeek accepts just as the end drains, or right after, is
// never lost: playback either goes on from the sought frame to the end, or,
// when the end was already decided, the stopped source stays at the sought
// place. The seek lands at different points of the drain and the end.
TEST_F(EnginePcm, SeekAtTheEndIsNeverLost) {
    const int rate = 8000;
    const int64_t total = rate / 2;
    const int seekMs = 100;
    const int64_t target = (int64_t)seekMs * rate / 1000;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        auto* source = new ControlledSource(new CGeneratedSource(2, rate, 16, total, [](int64_t f, int ch) {
            return ch == 0 ? FrameLeft(f, ch) : (int)(f >> 15);
        }));
        recorder_->Clear();
        ASSERT_TRUE(EngineOpenPcmSource(engine_, source));
        ASSERT_TRUE(EnginePlay(engine_));
        ASSERT_TRUE(WaitUntil([&] { return source->Ended(); }));
        if (round % 4) Sleep(round % 4);
        ASSERT_TRUE(EngineSeek(engine_, seekMs));
        ASSERT_TRUE(WaitState(EnginePlayStopped));
        EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
        WavFile w;
        ASSERT_TRUE(ReadWav(wavPath_, &w));
        int64_t i = 0;
        while (i < w.Frames() && FrameOf(w, i) == i) ++i;
        if (i == w.Frames()) {
            EXPECT_EQ(i, total);
            EXPECT_EQ(EngineGetPosition(engine_), seekMs) << "the seek was undone by the end";
            continue;
        }
        for (int64_t f = target; f < total; ++f, ++i) {
            ASSERT_LT(i, w.Frames());
            ASSERT_EQ(FrameOf(w, i), f);
        }
        EXPECT_EQ(i, w.Frames());
    }
}

// After a natural end the source stays open and rewound: played again, all
// of it plays again, also when the trailing-silence rule ended the first
// play, and a pause before the last 10 s still does not end it.
TEST_F(EnginePcm, ReplayAfterNaturalEndPlaysEverything) {
    const int rate = 8000;
    SetOptions(500, 50, 0, 1, 0);
    // Sound, a pause before the last 10 s, sound, silence at the end.
    auto fn = [](int64_t f, int ch) {
        const bool quiet = (f >= 8000 && f < 12000) || f >= 88000;
        return quiet ? ((f & 1) ? 10 : -16) : Square(f, ch);
    };
    const int64_t total = 12 * rate;
    ASSERT_TRUE(EngineOpenPcmSource(engine_, Source16(1, rate, total, fn)));
    int64_t played = 0;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(::testing::Message() << "play " << pass + 1);
        recorder_->Clear();
        ASSERT_TRUE(PlayToEnd());
        EXPECT_EQ(States().back(), (std::pair<int, int>{0, 0}));
        WavFile w;
        ASSERT_TRUE(ReadWav(wavPath_, &w));
        if (pass == 0) {
            // All the sound; the silence at the end cut (but for the part of
            // it in the buffer where it starts).
            played = w.Frames();
            ASSERT_GE(played, 11 * rate);
            ASSERT_LT(played, total);
        }
        ASSERT_EQ(w.Frames(), played);
        for (int64_t i = 0; i < played; ++i) ASSERT_EQ(w.Sample(i, 0), fn(i, 0)) << "frame " << i;
    }
}

// Effects switched on at level 0 leave every sample as it was.
TEST_F(EnginePcm, EffectsAtLevelZeroAreBitTransparent) {
    EffectParams zero{1, 100, 0};
    for (EffectKind k : {EffectReverb, EffectEcho, EffectSurround, EffectChorus}) EngineSetEffect(engine_, k, &zero);
    EngineSetBassBoost(engine_, 0);
    for (int bits : {16, 8}) {
        SCOPED_TRACE(bits);
        const int64_t frames = 30000;
        WavFile w = Play(new CGeneratedSource(2, 44100, bits, frames, [bits](int64_t f, int ch) {
            int v = Square(f * 3 + ch, ch) + (int)(f % 2000) - 1000;
            return bits == 8 ? (v >> 8) + 128 : v;
        }));
        ASSERT_EQ(w.Frames(), frames);
        for (int64_t i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch) {
                int v = Square(i * 3 + ch, ch) + (int)(i % 2000) - 1000;
                ASSERT_EQ(w.Sample(i, ch), bits == 8 ? (v >> 8) + 128 : v);
            }
    }
}

// An impulse through the echo comes back once, level percent of it, delay ms
// later; through the reverb it comes back every delay ms, each time level
// percent of the last.
TEST_F(EnginePcm, DelayImpulseResponses) {
    struct Case {
        EffectKind kind;
        std::vector<std::pair<int64_t, int>> peaks;  // frame, value
    } cases[] = {
        {EffectEcho, {{0, 10000}, {800, 5000}}},
        {EffectReverb, {{0, 10000}, {800, 5000}, {1600, 2500}, {2400, 1250}, {3200, 625}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EffectParams off{0, 100, 0}, on{1, 100, 50};
        EngineSetEffect(engine_, EffectEcho, &off);
        EngineSetEffect(engine_, EffectReverb, &off);
        EngineSetEffect(engine_, c.kind, &on);
        WavFile w = Play(Source16(1, 8000, 4000, [](int64_t f, int) { return f == 0 ? 10000 : 0; }));
        ASSERT_EQ(w.Frames(), 4000);
        size_t next = 0;
        for (int64_t i = 0; i < w.Frames(); ++i) {
            int expect = 0;
            if (next < c.peaks.size() && c.peaks[next].first == i) expect = c.peaks[next++].second;
            ASSERT_EQ(w.Sample(i, 0), expect) << "frame " << i;
        }
    }
}

// On stereo output the engine runs chorus, surround, bass boost, echo and
// reverb in that order, prepared for the output's format: the recording
// equals the five effects applied by hand in that order. On mono output
// surround and chorus are skipped.
TEST_F(EnginePcm, EffectChainOrderAndMonoSkips) {
    const EffectParams reverb{1, 30, 40}, echo{1, 70, 60}, surround{1, 0, 60}, chorus{1, 0, 70};
    EngineSetEffect(engine_, EffectReverb, &reverb);
    EngineSetEffect(engine_, EffectEcho, &echo);
    EngineSetEffect(engine_, EffectSurround, &surround);
    EngineSetEffect(engine_, EffectChorus, &chorus);
    EngineSetBassBoost(engine_, 12);
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        const int rate = 22050;
        const int64_t frames = 3 * rate;
        auto fn = [](int64_t f, int ch) {
            return (int)(6000 * std::sin(f * (0.01 + 0.02 * ch)) + 3000 * std::sin(f * 0.3));
        };
        std::vector<BYTE> pcm((size_t)(frames * channels * 2));
        for (int64_t f = 0; f < frames; ++f)
            for (int ch = 0; ch < channels; ++ch) {
                int v = fn(f, ch);
                pcm[(size_t)(f * channels + ch) * 2] = (BYTE)v;
                pcm[(size_t)(f * channels + ch) * 2 + 1] = (BYTE)(v >> 8);
            }
        CDelayEffect r(CDelayEffect::ModeReverb), e(CDelayEffect::ModeEcho);
        CSurroundEffect s;
        CBassBoostEffect b;
        CChorusEffect ch;
        r.Set(reverb);
        e.Set(echo);
        s.Set(surround);
        ch.Set(chorus);
        b.SetLevel(12);
        b.Prepare(channels, rate);
        e.Prepare(channels, rate);
        r.Prepare(channels, rate);
        if (channels == 2) {
            ch.Prepare(rate);
            ch.Process(16, pcm.data(), (int)pcm.size());
            s.Process(16, pcm.data(), (int)pcm.size());
        }
        b.Process(16, pcm.data(), (int)pcm.size());
        e.Process(16, pcm.data(), (int)pcm.size());
        r.Process(16, pcm.data(), (int)pcm.size());

        WavFile w = Play(Source16(channels, rate, frames, fn));
        ASSERT_EQ(w.Frames(), frames);
        ASSERT_EQ(w.data.size(), pcm.size());
        EXPECT_TRUE(std::memcmp(w.data.data(), pcm.data(), pcm.size()) == 0);
    }
}
