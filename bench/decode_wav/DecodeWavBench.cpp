// DecodeWavBench.cpp: the engine's RIFF WAVE path against sox on the same
// files. Ten minutes of 44.1 kHz stereo as 16-bit PCM, 24-bit PCM, float, IMA
// ADPCM and MS ADPCM are played by our engine to the null:fast device
// (equalizer off) and read by "sox FILE -n"; each run is a child process
// timed by /usr/bin/time, and the CPU times are printed with their ratios.
// The WAVE reader alone (parse, read and convert into 16 KB buffers, in this
// process, no output) is timed too, to tell the decoding from the cost of
// starting a process and of the output.
//
// Usage: bench_decode_wav [work folder, default a folder under /tmp]
//        (the child mode --play FILE is for the bench itself)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>
#include <string>

#include "../common/BenchSupport.h"
#include "EngineApi.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"
#include "WaveFile.h"

namespace {

using bench::Exists;
using bench::Run;
using bench::Timed;
using bench::Usage;

int PlayChild(const std::string& path) { return bench::PlayEngineFile(path); }

// CPU seconds of reading the whole file through the WAVE reader; -1 on failure.
double ReaderOnly(const std::string& path) {
    const double start = (double)std::clock() / CLOCKS_PER_SEC;
    CPrereadFileReader reader(0, 0, 0);
    CWaveFile wave;
    if (!reader.Open(vell::FromUtf8(path).c_str()) || !wave.Open(&reader, nullptr)) return -1;
    std::vector<BYTE> buffer(16384);
    int got = 0;
    while (wave.Read(buffer.data(), (int)buffer.size(), &got) == CWaveFile::kData) {
    }
    return (double)std::clock() / CLOCKS_PER_SEC - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--play") return PlayChild(argv[2]);

    const std::string self = argv[0];
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_wav");
    const std::string pcm = work + "/pcm16.wav";
    bench::MakeMusic(pcm);
    struct {
        const char* name;
        const char* args;
    } formats[] = {
        {"pcm16", ""},
        {"pcm24", "-b 24"},
        {"float", "-e floating-point -b 32"},
        {"ima-adpcm", "-e ima-adpcm"},
        {"ms-adpcm", "-e ms-adpcm"},
    };
    setenv("VELL_AUDIO", "null:fast", 1);
    std::printf("RIFF WAVE decoding, CPU time, best of three runs each (10 minutes of 44.1 kHz stereo)\n");
    for (auto& f : formats) {
        const std::string file = work + "/" + f.name + ".wav";
        if (!Exists(file)) Run("sox '" + pcm + "' " + f.args + " '" + file + "' 2>/dev/null");
        if (!Exists(file)) {
            std::fprintf(stderr, "could not make %s (sox is needed)\n", file.c_str());
            return 1;
        }
        const Usage sox = Timed(work, "sox '" + file + "' -n");
        const Usage engine = Timed(work, "'" + self + "' --play '" + file + "'");
        if (!sox.ok || !engine.ok) {
            std::printf("  %-10s failed\n", f.name);
            continue;
        }
        const double reader = ReaderOnly(file);
        std::printf("  %-10s sox %6.2f s   engine %6.2f s   x%.3f sox   (reader alone %5.2f s, x%.3f sox)\n", f.name,
                    sox.cpu, engine.cpu, sox.cpu > 0 ? engine.cpu / sox.cpu : 0.0, reader,
                    sox.cpu > 0 ? reader / sox.cpu : 0.0);
    }
    std::printf("  target: 16-bit PCM under x1.2 sox\n");
    return 0;
}
