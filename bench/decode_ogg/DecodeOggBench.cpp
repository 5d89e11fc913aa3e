// DecodeOggBench.cpp: the engine's Ogg Vorbis path against oggdec on the
// same files. Ten minutes of 44.1 kHz stereo encoded by oggenc at quality 3
// and 6 are played by our engine (equalizer off) into the device-like sink
// and, as a lower bound, the instant sink, and decoded by
// "oggdec -o /dev/null"; every run is a child process and the rounds
// alternate (PairedRuns.h). The engine decodes with the integer decoder
// (fixed point, written for devices without a floating-point unit); oggdec
// uses the float reference decoder, so the ratio is recorded, not held to a
// target.
//
// Usage: bench_decode_ogg [work folder, default a folder under /tmp] [rounds, default 5]
//        (the child mode --play FILE SINK is for the bench itself)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/EngineChild.h"
#include "../common/PairedRuns.h"

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--play") {
        setenv("VELL_AUDIO", argv[3], 1);
        return bench::PlayEngineFile(argv[2]);
    }

    const std::string self = bench::SelfPath();
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_ogg");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 5;
    const std::string tone = work + "/music.wav";
    bench::MakeMusic(tone);
    std::printf("Ogg Vorbis decoding: CPU of whole processes, 10 minutes of 44.1 kHz stereo, medians of %d rounds\n",
                std::max(rounds, bench::PairedRuns::kMinRounds));
    int status = 0;
    for (int quality : {3, 6}) {
        const std::string file = work + "/q" + std::to_string(quality) + ".ogg";
        if (!bench::Exists(file))
            bench::Run("oggenc -Q -q " + std::to_string(quality) + " -o '" + file + "' '" + tone + "'");
        if (!bench::Exists(file)) {
            std::fprintf(stderr, "could not make %s (sox and oggenc are needed)\n", file.c_str());
            return 1;
        }
        std::printf("quality %d:\n", quality);
        bench::PairedRuns runs(rounds);
        const int engine = runs.AddCommand("engine", {self, "--play", file, bench::kDeviceSink});
        const int oggdec = runs.AddCommand("oggdec -o /dev/null", {"oggdec", "-Q", "-o", "/dev/null", file});
        const int instant = runs.AddCommand("engine, instant sink", {self, "--play", file, bench::kInstantSink});
        if (!runs.Run()) {
            status = 1;
            continue;
        }
        runs.PrintEntries();
        runs.PrintRatio(engine, oggdec, 0, "integer decoder against the float one: recorded, no target");
        runs.PrintRatio(instant, oggdec, 0, "lower bound");
    }
    return status;
}
