// PlaybackCpuBench.cpp: what the sound engine alone costs while it plays in
// real time. A 320 kbit/s MP3, an Ogg Vorbis file at quality 5 and generated
// PCM (no decoder) of 60 seconds each are played by an engine of this
// process on the real-time `null` device, which paces the output as a sound
// card does, and the CPU of this process per second of audio is printed
// beside the decode-only cost of the same source (the engine playing it into
// the instant sink, as fast as it can). The rounds alternate the two
// (PairedRuns.h). What real-time playing costs above the decode-only run is
// the price of pacing: the device clock, the wake-ups and the hand-overs
// between the player thread, the wave output and the device.
//
// This is not what the program costs a listener: no frame, monitor, display,
// registry or SDL device runs here. bench_listener times the whole VellPlayer
// against a desktop player; its lines are the program's.
//
// Usage: bench_playback_cpu [work folder, default a folder under /tmp]
//                           [seconds of audio, default 60] [rounds, default 5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/EngineChild.h"
#include "../common/PairedRuns.h"
#include "GeneratedSource.h"

namespace {

// Plays the file (empty: generated PCM of `seconds`) to its end on `sink`.
bool Play(const std::string& file, int seconds, const char* sink) {
    setenv("VELL_AUDIO", sink, 1);
    CSoundEngine* engine = bench::CreateEngine();
    if (!engine) return false;
    bool ok;
    if (file.empty()) {
        ok = EngineOpenPcmSource(engine, new CGeneratedSource(2, 44100, 16, (int64_t)seconds * 44100,
                                                              [](int64_t f, int c) {
                                                                  return (int)((f * (c + 3)) % 2000) - 1000;
                                                              }));
    } else {
        ok = EngineOpen(engine, vell::FromUtf8(file).c_str());
    }
    ok = ok && bench::PlayToEnd(engine);
    EngineDestroy(engine);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_playback");
    const int seconds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : bench::Sized(60, 1);
    const int rounds = argc >= 4 ? std::atoi(argv[3]) : 5;
    const std::string tone = work + "/music" + std::to_string(seconds) + ".wav";
    const std::string mp3 = work + "/cbr320-" + std::to_string(seconds) + ".mp3";
    const std::string ogg = work + "/q5-" + std::to_string(seconds) + ".ogg";
    if (!bench::Exists(tone))
        bench::Run("sox -n -r 44100 -c 2 -b 16 '" + tone + "' synth " + std::to_string(seconds) +
                   " sine 220 sine 330 sine 1250 pinknoise vol 0.3 2>/dev/null");
    if (!bench::Exists(mp3)) bench::Run("lame --quiet -b 320 '" + tone + "' '" + mp3 + "'");
    if (!bench::Exists(ogg)) bench::Run("oggenc -Q -q 5 -o '" + ogg + "' '" + tone + "'");
    if (!bench::Exists(mp3) || !bench::Exists(ogg)) {
        std::fprintf(stderr, "could not make the files (sox, lame and oggenc are needed)\n");
        return 1;
    }

    std::printf("the sound engine alone (not the program: bench_listener times VellPlayer) playing in real time on "
                "the null device: CPU per second of audio, %d s each, medians of %d rounds\n",
                seconds, std::max(rounds, bench::PairedRuns::kMinRounds));
    struct {
        const char* name;
        std::string file;
        double ratioTarget;  // real time / decode only; 0: recorded
        double msTarget;     // ms of CPU per second of audio; 0: none
    } sources[] = {
        {"320 kbit/s MP3", mp3, 1.5, 5.0},
        {"Ogg Vorbis q5", ogg, 0, 0},
        {"generated PCM", std::string(), 0, 2.0},
    };
    int status = 0;
    for (auto& s : sources) {
        bench::PairedRuns runs(rounds);
        const int real = runs.AddWork(std::string(s.name) + ", engine in real time",
                                      [&] { return Play(s.file, seconds, "null"); });
        const int fast = runs.AddWork(std::string(s.name) + ", engine decode only",
                                      [&] { return Play(s.file, seconds, bench::kInstantSink); });
        if (!runs.Run()) {
            status = 1;
            continue;
        }
        const double realMs = runs.Median(real).cpu * 1000 / seconds;
        const double fastMs = runs.Median(fast).cpu * 1000 / seconds;
        std::printf("%s:\n", s.name);
        std::printf("  engine, real time  %6.3f ms CPU per second of audio (%.3f%% of a core)", realMs, realMs / 10);
        if (s.msTarget > 0)
            std::printf("   engine target < %.1f ms (%.1f%% of a core): %s", s.msTarget, s.msTarget / 10,
                        bench::Verdict(realMs, s.msTarget, true));
        std::printf("\n  engine, decode only  %6.3f ms CPU per second of audio\n", fastMs);
        runs.PrintRatio(real, fast, s.ratioTarget, s.ratioTarget > 0 ? nullptr : "recorded");
    }
    bench::PrintProcessPeak();
    return status;
}
