// EngineOverheadBench.cpp: what the engine costs on top of decoding. A
// generated source (no decoder) plays through the whole pipeline (write
// path, silence rules, preamp, effects, wave output) to the null:fast device,
// once with the effects off and once with every effect on, and a plain
// memcpy of the same PCM in the same buffer sizes gives the limit. Each is
// printed as a real-time factor: seconds of 44.1 kHz stereo 16-bit audio per
// CPU second of the whole process.
//
// Usage: bench_engine_overhead [seconds of audio, default 600]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "../common/BenchSupport.h"
#include "EngineApi.h"
#include "GeneratedSource.h"
#include "kernel/Sync.h"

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

double CpuSeconds() { return (double)std::clock() / CLOCKS_PER_SEC; }

// Real-time factor of one pass through the engine, or 0 when it failed.
double RunEngine(int seconds, bool effects) {
    CSoundEngine* engine = EngineCreate();
    if (!engine) return 0;
    EngineSetWindow(engine, (HWND)(uintptr_t)1);  // the callback needs a notify window
    EngineSetCallback(engine, bench::OnEngineState, nullptr);
    EffectParams delay{effects, 120, 40}, wide{effects, 0, 60};
    EngineSetEffect(engine, EffectReverb, &delay);
    EngineSetEffect(engine, EffectEcho, &delay);
    EngineSetEffect(engine, EffectSurround, &wide);
    EngineSetEffect(engine, EffectChorus, &wide);
    EngineSetBassBoost(engine, effects ? 20 : 0);
    const int64_t frames = (int64_t)seconds * kRate;
    bench::g_ended = false;
    double result = 0;
    if (EngineOpenPcmSource(engine, new CGeneratedSource(kChannels, kRate, 16, frames, Pattern()))) {
        const double start = CpuSeconds();
        if (EnginePlay(engine)) {
            while (!bench::g_ended) Sleep(1);
            result = seconds / (CpuSeconds() - start);
        }
    }
    EngineDestroy(engine);
    return result;
}

double RunMemcpy(int seconds) {
    const std::vector<BYTE> pattern = Pattern();
    std::vector<BYTE> out(16384);
    const double start = CpuSeconds();
    volatile BYTE sink = 0;
    for (int s = 0; s < seconds; ++s) {
        for (size_t at = 0; at < pattern.size(); at += out.size()) {
            size_t n = std::min(out.size(), pattern.size() - at);
            std::memcpy(out.data(), pattern.data() + at, n);
            sink = sink + out[n - 1];
        }
    }
    const double used = CpuSeconds() - start;
    return used > 0 ? seconds / used : 1e12;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    setenv("VELL_AUDIO", "null:fast", 1);
    const double copy = RunMemcpy(seconds * 20);
    const double off = RunEngine(seconds, false);
    const double on = RunEngine(seconds, true);
    std::printf("engine overhead, %d s of 44.1 kHz stereo 16-bit audio\n", seconds);
    std::printf("  memcpy of the PCM:   %10.0fx real time (the limit)\n", copy);
    std::printf("  effects off:         %10.0fx real time  (%.4f of memcpy; target 2000x)\n", off, off / copy);
    std::printf("  every effect on:     %10.0fx real time  (%.4f of memcpy; target 300x)\n", on, on / copy);
    return off > 0 && on > 0 ? 0 : 1;
}
