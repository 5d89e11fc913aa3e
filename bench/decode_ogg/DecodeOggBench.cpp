// DecodeOggBench.cpp: the engine's Ogg Vorbis path against oggdec on the
// same files. Ten minutes of 44.1 kHz stereo encoded by oggenc at quality 3
// and 6 are played by our engine to the null:fast device (equalizer off) and
// decoded by "oggdec -o /dev/null"; each run is a child process timed by
// /usr/bin/time, and the CPU times are printed with their ratios. The engine
// decodes with the integer decoder (fixed point, written for devices without
// a floating-point unit); oggdec uses the float reference decoder, so the
// ratio is recorded, not held to a target.
//
// Usage: bench_decode_ogg [work folder, default a folder under /tmp]
//        (the child mode --play FILE is for the bench itself)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../common/BenchSupport.h"
#include "EngineApi.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace {

using bench::Exists;
using bench::Run;
using bench::Timed;
using bench::Usage;

int PlayChild(const std::string& path) { return bench::PlayEngineFile(path); }

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--play") return PlayChild(argv[2]);

    const std::string self = argv[0];
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_ogg");
    const std::string tone = work + "/music.wav";
    bench::MakeMusic(tone);
    setenv("VELL_AUDIO", "null:fast", 1);
    std::printf("Ogg Vorbis decoding, CPU time, best of three runs each (10 minutes of 44.1 kHz stereo)\n");
    for (int quality : {3, 6}) {
        const std::string file = work + "/q" + std::to_string(quality) + ".ogg";
        if (!Exists(file)) Run("oggenc -Q -q " + std::to_string(quality) + " -o '" + file + "' '" + tone + "'");
        if (!Exists(file)) {
            std::fprintf(stderr, "could not make %s (sox and oggenc are needed)\n", file.c_str());
            return 1;
        }
        const Usage oggdec = Timed(work, "oggdec -Q -o /dev/null '" + file + "'");
        const Usage engine = Timed(work, "'" + self + "' --play '" + file + "'");
        if (!oggdec.ok || !engine.ok) {
            std::printf("  quality %d: failed\n", quality);
            continue;
        }
        std::printf("  quality %d: oggdec %6.2f s   engine %6.2f s   x%.3f oggdec\n", quality, oggdec.cpu, engine.cpu,
                    oggdec.cpu > 0 ? engine.cpu / oggdec.cpu : 0.0);
    }
    std::printf("  (integer decoder against the float one: recorded, no target)\n");
    return 0;
}
