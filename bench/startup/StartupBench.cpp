// StartupBench.cpp: what a process pays before the first sound. An engine
// process that makes an engine, opens an MP3, reads its information, closes
// it and ends, without playing, is run against `mpg123 --version` (a decoder
// that starts and ends at once), against an empty C++ program that links
// nothing (the floor of any process) and against a C++ program that only
// uses the C++ library (the floor of any C++ program), in alternating rounds
// (PairedRuns.h). Targets: the engine process costs less CPU than
// mpg123 --version (ratio below 1) and stays under 6 MB resident. This
// program started with --loaded ends at once, after the dynamic loader has
// loaded and initialised the same libraries as the engine process: what the
// engine process costs above it is our own code's share.
//
// Usage: bench_startup [work folder, default a folder under /tmp] [rounds, default 21]
//        (the child modes --engine FILE and --loaded are for the bench itself)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "EngineApi.h"
#include "kernel/Utf.h"

namespace {

// The child: the engine's life around one file, without playing.
int EngineChild(const char* path) {
    CSoundEngine* engine = EngineCreate();
    if (!engine) return 2;
    const std::u16string wide = vell::FromUtf8(path);
    AudioFormatInfo info{};
    const bool ok = EngineOpen(engine, wide.c_str());
    if (ok) EngineGetFormatInfo(engine, &info);
    EngineClose(engine);
    EngineDestroy(engine);
    return ok && info.sampleRate == 44100 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--engine") return EngineChild(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "--loaded") return 0;

    const std::string self = bench::SelfPath();
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_startup");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 21;
    const std::string mp3 = work + "/short.mp3";
    if (!bench::Exists(mp3))
        bench::Run("sox -n -r 44100 -c 2 -b 16 -t wav - synth 5 sine 440 2>/dev/null | lame --quiet -b 128 - '" + mp3 + "'");
    if (!bench::Exists(mp3)) {
        std::fprintf(stderr, "could not make %s (sox and lame are needed)\n", mp3.c_str());
        return 1;
    }

    bench::PairedRuns runs(rounds);
    const int engine = runs.AddCommand("engine: open, read information, close", {self, "--engine", mp3});
    const int mpg123 = runs.AddCommand("mpg123 --version", {"mpg123", "--version"});
    const int empty = runs.AddCommand("empty C++ program (the floor)", {folder + "bench_startup_empty"});
    const int cxx = runs.AddCommand("C++ program using the C++ library", {folder + "bench_startup_cxx"});
    const int loaded = runs.AddCommand("the engine's libraries loaded, nothing run", {self, "--loaded"});
    if (!runs.Run()) return 1;
    std::printf("start-up: CPU of whole processes, medians of %d rounds\n", runs.Rounds());
    runs.PrintEntries(1000, "ms");
    runs.PrintRatio(engine, mpg123, 1.0, nullptr, true);
    runs.PrintRatio(engine, empty, 0, "recorded");
    runs.PrintRatio(mpg123, empty, 0, "recorded");
    runs.PrintRatio(engine, cxx, 0, "what the engine adds to any C++ program");
    runs.PrintRatio(cxx, mpg123, 0, "the C++ library alone against the peer");
    runs.PrintRatio(loaded, mpg123, 0, "the dynamic loader's share against the peer");
    runs.PrintRatio(engine, loaded, 0, "what our code adds to loading its libraries");
    const long peak = runs.Median(engine).peakKb;
    std::printf("  engine process peak resident memory: %.2f MB (mpg123 --version %.2f MB, floor %.2f MB); "
                "target < 6 MB: %s\n",
                peak / 1024.0, runs.Median(mpg123).peakKb / 1024.0, runs.Median(empty).peakKb / 1024.0,
                bench::Verdict((double)peak, 6 * 1024, true));
    return 0;
}
