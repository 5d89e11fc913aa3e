// EngineOverheadBench.cpp: what the engine costs on top of decoding. A
// generated source (no decoder) plays through the whole pipeline (write
// path, silence rules, preamp, effects, wave output) into the device-like
// sink, once with the effects off and once with every effect on, and with the
// effects off into the instant sink (the lower bound); a plain memcpy of the
// same PCM in the same buffer sizes gives the limit. Everything runs in this
// process, in alternating rounds (PairedRuns.h), and is printed as a
// real-time factor: seconds of 44.1 kHz stereo 16-bit audio per CPU second.
//
// Usage: bench_engine_overhead [seconds of audio, default 600] [rounds, default 5]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/EngineChild.h"
#include "../common/PairedRuns.h"
#include "GeneratedSource.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameBytes = 4;

std::vector<BYTE> Pattern() {
    // One second of a two-tone signal, so the effects have real work.
    std::vector<BYTE> p((size_t)kRate * kFrameBytes);
    for (int f = 0; f < kRate; ++f)
        for (int c = 0; c < kChannels; ++c) {
            int v = (int)(9000 * std::sin(2 * M_PI * 220 * (c + 1) * f / kRate) + 3000 * std::sin(2 * M_PI * 3000 * f / kRate));
            p[(size_t)(f * kFrameBytes + c * 2)] = (BYTE)v;
            p[(size_t)(f * kFrameBytes + c * 2 + 1)] = (BYTE)(v >> 8);
        }
    return p;
}

// One pass of `seconds` of audio through the engine into `sink`.
bool RunEngine(int seconds, bool effects, const char* sink) {
    setenv("VELL_AUDIO", sink, 1);
    CSoundEngine* engine = bench::CreateEngine();
    if (!engine) return false;
    EffectParams delay{effects, 120, 40}, wide{effects, 0, 60};
    EngineSetEffect(engine, EffectReverb, &delay);
    EngineSetEffect(engine, EffectEcho, &delay);
    EngineSetEffect(engine, EffectSurround, &wide);
    EngineSetEffect(engine, EffectChorus, &wide);
    EngineSetBassBoost(engine, effects ? 20 : 0);
    const int64_t frames = (int64_t)seconds * kRate;
    const bool ok = EngineOpenPcmSource(engine, new CGeneratedSource(kChannels, kRate, 16, frames, Pattern())) &&
                    bench::PlayToEnd(engine);
    EngineDestroy(engine);
    return ok;
}

bool RunMemcpy(int seconds) {
    static const std::vector<BYTE> pattern = Pattern();
    std::vector<BYTE> out(16384);
    volatile BYTE sink = 0;
    for (int s = 0; s < seconds; ++s) {
        for (size_t at = 0; at < pattern.size(); at += out.size()) {
            size_t n = std::min(out.size(), pattern.size() - at);
            std::memcpy(out.data(), pattern.data() + at, n);
            sink = sink + out[n - 1];
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::Sized(600, 1);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int copySeconds = seconds * 20;  // long enough to measure
    bench::PairedRuns runs(rounds);
    const int copy = runs.AddWork("memcpy of the PCM (the limit)", [&] { return RunMemcpy(copySeconds); });
    const int off = runs.AddWork("effects off", [&] { return RunEngine(seconds, false, bench::kDeviceSink); });
    const int on = runs.AddWork("every effect on", [&] { return RunEngine(seconds, true, bench::kDeviceSink); });
    const int instant =
        runs.AddWork("effects off, instant sink", [&] { return RunEngine(seconds, false, bench::kInstantSink); });
    if (!runs.Run()) return 1;
    std::printf("engine overhead, %d s of 44.1 kHz stereo 16-bit audio, medians of %d rounds\n", seconds,
                runs.Rounds());
    auto factor = [&](int entry, int audio) { return audio / runs.Median(entry).cpu; };
    const double limit = factor(copy, copySeconds);
    struct {
        int entry;
        double target;
    } rows[] = {{off, 2000}, {on, 300}, {instant, 0}};
    std::printf("  %-44s %10.0fx real time\n", runs.Label(copy).c_str(), limit);
    for (auto& r : rows) {
        const double f = factor(r.entry, seconds);
        std::printf("  %-44s %10.0fx real time  (%.4f of memcpy)", runs.Label(r.entry).c_str(), f, f / limit);
        if (r.target > 0) std::printf("   target >= %.0fx: %s", r.target, bench::Verdict(r.target, f));
        std::printf("\n");
    }
    runs.PrintRatio(on, off, 0, "what the effects cost");
    runs.PrintRatio(off, instant, 0, "what handing buffers back on the device's thread costs");
    bench::PrintProcessPeak();
    return 0;
}
