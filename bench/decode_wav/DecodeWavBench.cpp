// DecodeWavBench.cpp: the engine's RIFF WAVE path against sox on the same
// files. Ten minutes of 44.1 kHz stereo as 16-bit PCM, 24-bit PCM, float, IMA
// ADPCM and MS ADPCM are played by our engine (equalizer off) into the
// device-like sink and, as a lower bound, the instant sink, and read by
// "sox FILE -n"; every run is a child process and the rounds alternate
// (PairedRuns.h). The WAVE reader alone (parse, read and convert into 16 KB
// buffers, in this process, no output) is measured in the same rounds, to
// tell the decoding from the cost of starting a process and of the output.
//
// Usage: bench_decode_wav [work folder, default a folder under /tmp] [rounds, default 5]
//        (the child mode --play FILE SINK is for the bench itself)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/EngineChild.h"
#include "../common/PairedRuns.h"
#include "WaveFile.h"

namespace {

// Reads the whole file through the WAVE reader; false on failure.
bool ReaderOnly(const std::string& path) {
    CPrereadFileReader reader(0, 0, 0);
    CWaveFile wave;
    if (!reader.Open(vell::FromUtf8(path).c_str()) || !wave.Open(&reader, nullptr)) return false;
    std::vector<BYTE> buffer(16384);
    int got = 0;
    while (wave.Read(buffer.data(), (int)buffer.size(), &got) == CWaveFile::kData) {
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--play") {
        setenv("VELL_AUDIO", argv[3], 1);
        return bench::PlayEngineFile(argv[2]);
    }

    const std::string self = bench::SelfPath();
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_wav");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 5;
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
    std::printf("RIFF WAVE decoding: CPU of whole processes, 10 minutes of 44.1 kHz stereo, medians of %d rounds\n",
                std::max(rounds, bench::PairedRuns::kMinRounds));
    int status = 0;
    for (auto& f : formats) {
        const std::string file = work + "/" + f.name + ".wav";
        if (!bench::Exists(file)) bench::Run("sox '" + pcm + "' " + f.args + " '" + file + "' 2>/dev/null");
        if (!bench::Exists(file)) {
            std::fprintf(stderr, "could not make %s (sox is needed)\n", file.c_str());
            return 1;
        }
        std::printf("%s:\n", f.name);
        bench::PairedRuns runs(rounds);
        const int engine = runs.AddCommand("engine", {self, "--play", file, bench::kDeviceSink});
        const int sox = runs.AddCommand("sox FILE -n", {"sox", file, "-n"});
        const int instant = runs.AddCommand("engine, instant sink", {self, "--play", file, bench::kInstantSink});
        const int reader = runs.AddWork("WAVE reader alone, in this process", [&] { return ReaderOnly(file); });
        if (!runs.Run()) {
            status = 1;
            continue;
        }
        runs.PrintEntries();
        runs.PrintRatio(engine, sox, f.name == std::string("pcm16") ? 1.2 : 0,
                        f.name == std::string("pcm16") ? nullptr : "recorded");
        runs.PrintRatio(instant, sox, 0, "lower bound");
        runs.PrintRatio(reader, sox, 0, "recorded");
    }
    return status;
}
