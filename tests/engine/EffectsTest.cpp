// Effect chain: each effect against its formula on 8- and 16-bit PCM fed in
// uneven buffers (state carries across buffers), level 0 leaves the samples
// bit for bit, parameters are clamped, and clearing restarts from silence.
#include <gtest/gtest.h>

#include "BassBoostEffect.h"
#include "ChorusEffect.h"
#include "DelayEffect.h"
#include "EffectTypes.h"
#include "SurroundEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// Samples in the 16-bit scale that the effects work in (8-bit: centred * 256).
using Samples = std::vector<int32_t>;

int32_t Lim(int64_t v) { return (int32_t)std::clamp<int64_t>(v, -32768, 32767); }

std::vector<BYTE> Encode(const Samples& s, int bits) {
    std::vector<BYTE> out;
    for (int32_t v : s) {
        if (bits == 16) {
            out.push_back((BYTE)v);
            out.push_back((BYTE)((uint32_t)v >> 8));
        } else {
            out.push_back((BYTE)(v / 256 + 128));
        }
    }
    return out;
}

Samples Decode(const std::vector<BYTE>& b, int bits) {
    Samples s;
    if (bits == 16)
        for (size_t i = 0; i + 1 < b.size(); i += 2) s.push_back((int16_t)(b[i] | b[i + 1] << 8));
    else
        for (BYTE v : b) s.push_back(((int)v - 128) * 256);
    return s;
}

// What an 8-bit sample becomes when stored: the 16-bit value cut to a byte.
int32_t Stored(int64_t v16, int bits) {
    if (bits == 16) return Lim(v16);
    int64_t c = std::clamp<int64_t>(v16 / 256, -128, 127);
    return (int32_t)c * 256;
}

Samples Noise(size_t n, int amplitude, int bits, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    Samples s(n);
    for (auto& v : s) v = bits == 16 ? d(rng) : d(rng) / 256 * 256;
    return s;
}

// Runs process over the data in buffers of varying whole-frame sizes.
void InChunks(std::vector<BYTE>& data, int frameBytes, const std::function<void(BYTE*, int)>& process) {
    static const int frames[] = {1, 37, 512, 3, 1000, 4096, 77};
    size_t pos = 0;
    for (int k = 0; pos < data.size(); ++k) {
        size_t n = std::min(data.size() - pos, (size_t)frames[k % 7] * frameBytes);
        process(data.data() + pos, (int)n);
        pos += n;
    }
}

Samples Processed(const Samples& in, int bits, int channels, const std::function<void(BYTE*, int)>& process) {
    std::vector<BYTE> data = Encode(in, bits);
    InChunks(data, channels * bits / 8, process);
    return Decode(data, bits);
}

int Gain(int level) { return (int)(100.0 * std::pow(10.0, -0.00175 * level)); }

// ---- level 0 and other widths ------------------------------------------------

// Every effect, switched on at level 0, leaves 8- and 16-bit samples exactly
// as they were; switched on at a real level it leaves 24-bit data alone.
TEST(Effects, LevelZeroAndOtherWidthsAreBitTransparent) {
    CDelayEffect reverb(CDelayEffect::ModeReverb), echo(CDelayEffect::ModeEcho);
    CSurroundEffect surround;
    CChorusEffect chorus;
    CBassBoostEffect bass;
    std::vector<std::pair<const char*, std::function<void(int, BYTE*, int)>>> effects = {
        {"reverb", [&](int b, BYTE* d, int n) { reverb.Process(b, d, n); }},
        {"echo", [&](int b, BYTE* d, int n) { echo.Process(b, d, n); }},
        {"surround", [&](int b, BYTE* d, int n) { surround.Process(b, d, n); }},
        {"chorus", [&](int b, BYTE* d, int n) { chorus.Process(b, d, n); }},
        {"bass", [&](int b, BYTE* d, int n) { bass.Process(b, d, n); }},
    };
    auto setLevel = [&](int level) {
        EffectParams p{1, 100, level};
        reverb.Set(p);
        echo.Set(p);
        surround.Set(p);
        chorus.Set(p);
        bass.SetLevel(level);
    };
    reverb.Prepare(2, 44100);
    echo.Prepare(2, 44100);
    chorus.Prepare(44100);
    bass.Prepare(2, 44100);
    for (int bits : {8, 16, 24}) {
        setLevel(bits == 24 ? 20 : 0);
        std::mt19937 rng(bits);
        std::vector<BYTE> data(44100 * 12);  // whole frames for every width
        for (auto& b : data) b = (BYTE)rng();
        for (auto& [name, process] : effects) {
            std::vector<BYTE> copy = data;
            for (int pass = 0; pass < 3; ++pass)
                InChunks(copy, 12, [&](BYTE* d, int n) { process(bits, d, n); });
            EXPECT_TRUE(copy == data) << name << " " << bits << " bits";
        }
    }
}

// ---- delay lines ------------------------------------------------------------------

// Interleaved delay of the line: channels * (rate * ms / 1000), an odd one
// rounded down to a multiple of 16 plus one.
int64_t LineDelay(int channels, int rate, int ms) {
    int64_t d = (int64_t)channels * ((int64_t)rate * ms / 1000);
    return d & 1 ? (d & ~(int64_t)15) + 1 : d;
}

TEST(Effects, DelayLineLengths) {
    EXPECT_EQ(LineDelay(1, 22050, 150), 3297);  // 3307 is odd
    EXPECT_EQ(LineDelay(2, 44100, 100), 8820);
}

// Echo adds one copy of the input d samples later; reverb feeds its output
// back, so an impulse repeats every d samples scaled by level each time.
TEST(Effects, DelayFollowsItsFormula) {
    struct Case { int mode, channels, rate, ms, level, bits; } cases[] = {
        {CDelayEffect::ModeReverb, 2, 44100, 100, 100, 16}, {CDelayEffect::ModeEcho, 2, 44100, 100, 100, 16},
        {CDelayEffect::ModeReverb, 1, 22050, 150, 50, 16},  {CDelayEffect::ModeEcho, 1, 22050, 150, 30, 8},
        {CDelayEffect::ModeReverb, 2, 8000, 20, 70, 8},     {CDelayEffect::ModeEcho, 6, 48000, 5, 24, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode ? "echo " : "reverb ") << c.channels << " ch " << c.rate
                                        << " Hz " << c.ms << " ms " << c.level << "% " << c.bits << " bits");
        CDelayEffect fx(c.mode);
        fx.Prepare(c.channels, c.rate);
        fx.Set({1, c.ms, c.level});
        int64_t d = LineDelay(c.channels, c.rate, c.ms);
        Samples in = Noise((size_t)(d * 4 + 1234), 12000, c.bits);
        Samples out = Processed(in, c.bits, c.channels, [&](BYTE* p, int n) { fx.Process(c.bits, p, n); });
        Samples expect(in.size()), fed(in.size());
        for (size_t n = 0; n < in.size(); ++n) {
            int64_t past = (int64_t)n >= d ? (c.mode == CDelayEffect::ModeEcho ? in[n - d] : fed[n - d]) : 0;
            fed[n] = Lim(in[n] + (int64_t)c.level * past / 100);  // what the line holds
            expect[n] = Stored(fed[n], c.bits);
        }
        ASSERT_EQ(out, expect);
    }
}

TEST(Effects, ReverbImpulseRepeatsAtLevel) {
    CDelayEffect reverb(CDelayEffect::ModeReverb);
    reverb.Prepare(1, 10000);
    reverb.Set({1, 10, 50});  // 100 samples
    Samples in(601, 0);
    in[0] = 10000;
    Samples out = Processed(in, 16, 1, [&](BYTE* p, int n) { reverb.Process(16, p, n); });
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(out[k * 100], 10000 >> k) << k;
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 601 - 7);
}

// Delay and level are clamped at Set; a Set rebuilds the line at once (the
// delayed sound restarts from silence), and so does a Clear.
TEST(Effects, DelayClampsAndRestartsFromSilence) {
    CDelayEffect echo(CDelayEffect::ModeEcho);
    EffectParams p{};
    echo.Get(&p);
    EXPECT_EQ(p.enabled, 0);
    EXPECT_EQ(p.delay, 100);
    EXPECT_EQ(p.level, 20);
    struct { int delay, level, wantDelay, wantLevel; } clamps[] = {
        {-5, -3, 1, 0}, {0, 50, 1, 50}, {100000, 500, 2000, 100}, {INT32_MIN, INT32_MAX, 1, 100}};
    for (auto& c : clamps) {
        echo.Set({1, c.delay, c.level});
        echo.Get(&p);
        EXPECT_EQ(p.delay, c.wantDelay);
        EXPECT_EQ(p.level, c.wantLevel);
    }

    echo.Prepare(2, 44100);
    echo.Set({1, 10, 100});  // 882 interleaved samples
    auto echoOfImpulse = [&](const std::function<void()>& between) {
        Samples impulse(882, 0);
        impulse[0] = 20000;
        Processed(impulse, 16, 2, [&](BYTE* d, int n) { echo.Process(16, d, n); });
        between();
        Samples later = Processed(Samples(882, 0), 16, 2, [&](BYTE* d, int n) { echo.Process(16, d, n); });
        return later[0];
    };
    EXPECT_EQ(echoOfImpulse([] {}), 20000);
    EXPECT_EQ(echoOfImpulse([&] { echo.Clear(); }), 0);
    EXPECT_EQ(echoOfImpulse([&] { echo.Set({1, 10, 100}); }), 0);
    // Set while stopped prepares again with the last channels and rate.
    echo.Release();
    echo.Set({1, 10, 100});
    EXPECT_EQ(echoOfImpulse([] {}), 20000);
}

// ---- surround -------------------------------------------------------------------------

TEST(Effects, SurroundFollowsItsFormula) {
    CSurroundEffect s;
    // Exact points: gain 92 at level 20, 66 at 100.
    struct { int level; int16_t l, r, wantL, wantR; } points[] = {
        {20, 10000, 0, 11040, -1840}, {100, 10000, 0, 13200, -6600}, {150, 10000, 0, 13200, -6600},
        {100, 30000, -30000, 32767, -32768}};
    for (auto& x : points) {
        s.Set({1, 0, x.level});
        Samples out = Processed({x.l, x.r}, 16, 2, [&](BYTE* d, int n) { s.Process(16, d, n); });
        EXPECT_EQ(out[0], x.wantL) << x.level;
        EXPECT_EQ(out[1], x.wantR) << x.level;
    }
    for (int bits : {8, 16}) {
        for (int level : {1, 37, 100}) {
            s.Set({1, 0, level});
            Samples in = Noise(20000, 30000, bits);
            Samples out = Processed(in, bits, 2, [&](BYTE* d, int n) { s.Process(bits, d, n); });
            int64_t g = Gain(level);
            for (size_t i = 0; i < in.size(); i += 2) {
                int64_t l = in[i], r = in[i + 1];
                ASSERT_EQ(out[i], Stored(g * (l + level * (l - r) / 100) / 100, bits)) << i;
                ASSERT_EQ(out[i + 1], Stored(g * (r + level * (r - l) / 100) / 100, bits)) << i;
            }
        }
    }
    EffectParams p{5, 5, 5};
    s.Set({1, 300, 150});
    s.Get(&p);
    EXPECT_EQ(p.enabled, 1);
    EXPECT_EQ(p.delay, 0);
    EXPECT_EQ(p.level, 100);
    s.Set({1, 0, -4});
    s.Get(&p);
    EXPECT_EQ(p.level, 0);
}

// ---- bass boost ----------------------------------------------------------------------------

// The filter of the formula, run in the same fixed point.
struct BassReference {
    int64_t b0, b1, b2, a1, a2, comp;
    int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BassReference(int level, int rate) {
        double A = std::pow(10.0, 0.00875 * level), w0 = 855.22935 / rate;
        double k = std::sin(w0) * std::sqrt((A * A + 1) / 7 - (A - 1) * (A - 1));
        double a0 = (A + 1) + (A - 1) * std::cos(w0) + k, s = 16777216.0;
        b0 = (int64_t)(A * ((A + 1) - (A - 1) * std::cos(w0) + k) / a0 * s);
        b1 = (int64_t)(2 * A * ((A - 1) - (A + 1) * std::cos(w0)) / a0 * s);
        b2 = (int64_t)(A * ((A + 1) - (A - 1) * std::cos(w0) - k) / a0 * s);
        a1 = (int64_t)(-2 * ((A - 1) + (A + 1) * std::cos(w0)) / a0 * s);
        a2 = (int64_t)(((A + 1) + (A - 1) * std::cos(w0) - k) / a0 * s);
        comp = (int64_t)(100 * std::pow(10.0, -0.02 * level));
    }
    int32_t Step(int32_t sample, int bits) {
        int64_t x = bits == 16 ? (int64_t)sample * 256 : (int64_t)(sample / 256) * 65536;
        int64_t y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) >> 24;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        int64_t v = y / 256 * comp / 100;
        return bits == 16 ? Lim(v) : (int32_t)std::clamp<int64_t>(v / 256, -128, 127) * 256;
    }
};

TEST(Effects, BassBoostImpulseResponseFollowsItsFormula) {
    for (int bits : {16, 8}) {
        for (int level : {1, 7, 20}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, level " << level);
            CBassBoostEffect bass;
            bass.Prepare(2, 44100);
            bass.SetLevel(level);
            // An impulse on the left only: the right channel has its own history.
            Samples in(2 * 3000, 0);
            in[0] = bits == 16 ? 30000 : 120 * 256;
            in[2 * 1500] = -20000 / 256 * 256;
            Samples out = Processed(in, bits, 2, [&](BYTE* d, int n) { bass.Process(bits, d, n); });
            BassReference ref(level, 44100);
            for (size_t f = 0; f < in.size() / 2; ++f) {
                ASSERT_EQ(out[2 * f], ref.Step(in[2 * f], bits)) << f;
                ASSERT_EQ(out[2 * f + 1], 0) << f;
            }
        }
    }
}

// What the shelf does to the sound: low frequencies gain 0.35 dB per level
// step (x2.24 at level 20), the top of the band none, and everything is cut
// by the compensation (39 % at level 20, 63 % at level 10).
TEST(Effects, BassBoostShelfGains) {
    for (int level : {10, 20}) {
        double shelf = std::pow(10.0, 0.0175 * level), comp = level == 20 ? 0.39 : 0.63;
        CBassBoostEffect bass;
        bass.SetLevel(level);
        bass.Prepare(1, 44100);
        Samples dc(44100, 8000), nyquist(44100);
        for (size_t i = 0; i < nyquist.size(); ++i) nyquist[i] = i % 2 ? -8000 : 8000;
        Samples low = Processed(dc, 16, 1, [&](BYTE* d, int n) { bass.Process(16, d, n); });
        bass.Clear();
        Samples high = Processed(nyquist, 16, 1, [&](BYTE* d, int n) { bass.Process(16, d, n); });
        EXPECT_NEAR(low.back(), 8000 * shelf * comp, 8000 * shelf * comp * 0.005) << level;
        EXPECT_NEAR(std::abs(high.back()), 8000 * comp, 8000 * comp * 0.01) << level;
    }
}

TEST(Effects, BassBoostLevelClampAndRelease) {
    CBassBoostEffect bass;
    EXPECT_EQ(bass.GetLevel(), 0);
    bass.SetLevel(25);
    EXPECT_EQ(bass.GetLevel(), 20);
    bass.SetLevel(-1);
    EXPECT_EQ(bass.GetLevel(), 0);
    bass.SetLevel(12);
    bass.Prepare(2, 44100);
    bass.Release();  // the format is forgotten, the level stays
    EXPECT_EQ(bass.GetLevel(), 12);
    Samples in = Noise(2000, 20000, 16);
    EXPECT_EQ(Processed(in, 16, 2, [&](BYTE* d, int n) { bass.Process(16, d, n); }), in);
}

// ---- 3D chorus ---------------------------------------------------------------------------------

// The chorus in absolute time: frame n reads the input at n - D - sweep/256
// (interpolated between neighbours), the sweep rising and falling once per
// N - 1 frames, the right channel half a cycle ahead.
Samples ChorusReference(const Samples& in, int rate, int level, int bits) {
    const int64_t N = rate, D = rate * 6 / 1000, g = Gain(level);
    Samples out(in.size());
    const int64_t frames = (int64_t)in.size() / 2;
    for (int64_t n = 0; n < frames; ++n) {
        for (int c = 0; c < 2; ++c) {
            int64_t m = (c == 0 ? n : N / 2 + n) % (N - 1);
            int64_t pos = (n - D) * 256 - std::min(m, N - m);
            int64_t i = pos >= 0 ? pos / 256 : -((-pos + 255) / 256), f = pos - i * 256;
            auto at = [&](int64_t k) { return k >= 0 ? (int64_t)in[2 * k + c] : 0; };
            int64_t x = in[2 * n + c];
            int64_t y = x * 256 - (at(i) * (256 - f) + at(i + 1) * f) * level / 100;
            out[2 * n + c] = Stored(Lim(y * g / 100 / 256), bits);
        }
    }
    return out;
}

TEST(Effects, ChorusFollowsItsFormula) {
    struct Case { int rate, level, bits; } cases[] = {{8000, 20, 16}, {8000, 100, 8}, {44100, 55, 16}, {11025, 150, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, level " << c.level << ", " << c.bits << " bits");
        CChorusEffect chorus;
        chorus.Prepare(c.rate);
        chorus.Set({1, 0, c.level});
        // Long enough to pass the end of the line and of one sweep.
        Samples in = Noise((size_t)2 * (c.rate * 5 / 2), 20000, c.bits);
        Samples out = Processed(in, c.bits, 2, [&](BYTE* d, int n) { chorus.Process(c.bits, d, n); });
        ASSERT_EQ(out, ChorusReference(in, c.rate, std::min(c.level, 100), c.bits));
    }
}

// A steady signal comes out at (1 - level) of itself times the gain; the
// level is clamped to 0-100; Get leaves the delay field alone; without
// prepared lines (mono output never prepares them) nothing changes.
TEST(Effects, ChorusLevelGainAndUnprepared) {
    CChorusEffect chorus;
    chorus.Set({1, 0, 20});
    Samples dc(2 * 4410, 10000);
    EXPECT_EQ(Processed(dc, 16, 2, [&](BYTE* d, int n) { chorus.Process(16, d, n); }), dc);  // not prepared
    chorus.Prepare(44100);
    Samples out = Processed(dc, 16, 2, [&](BYTE* d, int n) { chorus.Process(16, d, n); });
    EXPECT_EQ(out.back(), 10000 * 80 / 100 * 92 / 100);
    EXPECT_EQ(out[out.size() - 2], 10000 * 80 / 100 * 92 / 100);

    EffectParams p{0, 1234, 0};
    chorus.Set({1, 0, 150});
    chorus.Get(&p);
    EXPECT_EQ(p.enabled, 1);
    EXPECT_EQ(p.delay, 1234);
    EXPECT_EQ(p.level, 100);
    chorus.Set({1, 0, INT32_MIN});
    chorus.Get(&p);
    EXPECT_EQ(p.level, 0);

    chorus.Set({1, 0, 20});
    chorus.Release();
    EXPECT_EQ(Processed(dc, 16, 2, [&](BYTE* d, int n) { chorus.Process(16, d, n); }), dc);
}

// After a Clear the lines are silent and the sweep starts over: the output
// equals that of a freshly prepared chorus.
TEST(Effects, ChorusClearRestarts) {
    CChorusEffect used, fresh;
    used.Prepare(8000);
    fresh.Prepare(8000);
    used.Set({1, 0, 60});
    fresh.Set({1, 0, 60});
    Samples in = Noise(2 * 5000, 20000, 16, 3);
    Processed(in, 16, 2, [&](BYTE* d, int n) { used.Process(16, d, n); });
    used.Clear();
    EXPECT_EQ(Processed(in, 16, 2, [&](BYTE* d, int n) { used.Process(16, d, n); }),
              Processed(in, 16, 2, [&](BYTE* d, int n) { fresh.Process(16, d, n); }));
}

}  // namespace
