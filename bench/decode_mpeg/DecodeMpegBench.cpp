// DecodeMpegBench.cpp: the engine's MPEG pipeline against the decoders users
// would otherwise use. Two 10-minute files (320 kbit/s CBR and lame -V 2
// VBR) are played by our engine with the equalizer off and on, into the
// device-like sink (buffers handed back by the device's thread and written
// out, as a sound card takes them) and, as a lower bound, into the instant
// sink; the peers are madplay (the same decoding library) writing raw PCM
// with the same rounding and no dither (-d -o raw:, the like-for-like
// output), madplay decoding only (-o null:) and mpg123 in test mode. Every
// run is a child process and the rounds alternate (PairedRuns.h). The
// engine's PCM is checked to be bit-identical to madplay's raw output. Also:
// the peak resident memory of a playing engine, absolute and above an
// engine that plays nothing, and the exact-length scan of a 1-hour VBR file.
//
// Usage: bench_decode_mpeg [work folder, default a folder under /tmp] [rounds, default 5]
//        (the child modes --play FILE EQ SINK and --idle are for the bench itself)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/EngineChild.h"
#include "../common/PairedRuns.h"
#include "MpegInfo.h"
#include "PrereadFileReader.h"

namespace {

using bench::Exists;
using bench::Run;

// The child: plays one file with the equalizer on (a curve) or off into a sink.
int PlayChild(const std::string& path, bool equalizer, const char* sink) {
    setenv("VELL_AUDIO", sink, 1);
    EqualizerSettings eq{};
    eq.enabled = equalizer;
    eq.preamp = 33;
    const int bands[10] = {20, 24, 28, 31, 34, 36, 33, 30, 26, 22};
    for (int i = 0; i < 10; ++i) eq.band[i] = bands[i];
    return bench::PlayEngineFile(path, &eq);
}

int IdleChild() {
    CSoundEngine* engine = EngineCreate();
    Sleep(200);
    EngineDestroy(engine);
    return 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 1-hour VBR file: six copies of the 10-minute one, the VBR header frame
// of the copies behind the first left out.
bool MakeHour(const std::string& tenMinutes, const std::string& hour) {
    CPrereadFileReader r(0, 0, 0);
    if (!r.Open(vell::FromUtf8(tenMinutes).c_str())) return false;
    MpegFileInfo info{};
    if (!ReadMp3Info(r, &info)) return false;
    const std::string all = ReadAll(tenMinutes);
    std::ofstream out(hour, std::ios::binary | std::ios::trunc);
    out << all.substr(0, info.audioEnd);
    for (int i = 1; i < 6; ++i) out << all.substr(info.firstFrame, info.audioEnd - info.firstFrame);
    return out.good();
}

// Plays the file once into a WAV file and has madplay write raw PCM; true
// when the engine's samples are madplay's, byte for byte.
bool BitIdentical(const std::string& self, const std::string& work, const std::string& file, size_t* bytes) {
    const std::string wav = work + "/engine.wav", raw = work + "/madplay.raw";
    const bool ran = bench::RunChild({self, "--play", file, "0", "wav:fast:" + wav}).ok &&
                     bench::RunChild({"madplay", "-Q", "-d", "-o", "raw:" + raw, file}).ok;
    const std::string a = ReadAll(wav), b = ReadAll(raw);
    std::remove(wav.c_str());
    std::remove(raw.c_str());
    *bytes = b.size();
    return ran && a.size() > 44 && a.compare(44, std::string::npos, b) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--play") return PlayChild(argv[2], std::atoi(argv[3]) != 0, argv[4]);
    if (argc >= 2 && std::string(argv[1]) == "--idle") return IdleChild();

    const std::string self = bench::SelfPath();
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_mpeg");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 5;
    const std::string tone = work + "/music.wav";
    const std::string cbr = work + "/cbr320.mp3", vbr = work + "/vbr.mp3", hour = work + "/hour.mp3";
    if (!Exists(tone))
        // Ten minutes of a chord with noise, so the encoders have real work.
        Run("sox -n -r 44100 -c 2 -b 16 '" + tone +
            "' synth " + std::to_string(bench::Sized(600, 3)) + " sine 220 sine 330 sine 1250 pinknoise vol 0.3 2>/dev/null");
    if (!Exists(cbr)) Run("lame --quiet -b 320 '" + tone + "' '" + cbr + "'");
    if (!Exists(vbr)) Run("lame --quiet -V 2 '" + tone + "' '" + vbr + "'");
    if (!Exists(cbr) || !Exists(vbr)) {
        std::fprintf(stderr, "could not make the files (sox and lame are needed)\n");
        return 1;
    }

    std::printf("MPEG decoding: CPU of whole processes, 10 minutes of 44.1 kHz stereo, medians of %d rounds\n",
                std::max(rounds, bench::PairedRuns::kMinRounds));
    int status = 0;
    for (const std::string& file : {cbr, vbr}) {
        std::printf("%s\n", file == cbr ? "320 kbit/s CBR:" : "lame -V 2 VBR:");
        bench::PairedRuns runs(rounds);
        const int off = runs.AddCommand("engine, eq off", {self, "--play", file, "0", bench::kDeviceSink});
        const int raw = runs.AddCommand("madplay -d -o raw:", {"madplay", "-Q", "-d", "-o", "raw:/dev/null", file});
        const int on = runs.AddCommand("engine, eq on", {self, "--play", file, "1", bench::kDeviceSink});
        const int null = runs.AddCommand("madplay -o null:", {"madplay", "-Q", "-o", "null:", file});
        const int instant = runs.AddCommand("engine, eq off, instant sink", {self, "--play", file, "0", bench::kInstantSink});
        const int mpg123 = runs.AddCommand("mpg123 -t", {"mpg123", "-q", "-t", file});
        const int idle = runs.AddCommand("engine process that plays nothing", {self, "--idle"});
        if (!runs.Run()) {
            status = 1;
            continue;
        }
        runs.PrintEntries();
        std::printf("  ratios per round (engine into the device-like sink unless marked):\n");
        runs.PrintRatio(off, raw, 1.05);
        runs.PrintRatio(on, raw, 1.2);
        runs.PrintRatio(off, null, 1.05);
        runs.PrintRatio(on, null, 1.2);
        runs.PrintRatio(instant, raw, 0, "lower bound");
        runs.PrintRatio(off, mpg123, 0, "recorded");
        const bench::Usage playing = runs.Median(off), empty = runs.Median(idle);
        const long growth = playing.peakKb - empty.peakKb;
        std::printf("  peak resident memory while playing: %.1f MB, %ld KB above the empty engine process (%.1f MB); "
                    "target growth < 8192 KB: %s\n",
                    playing.peakKb / 1024.0, growth, empty.peakKb / 1024.0, bench::Verdict((double)growth, 8192, true));
        size_t bytes = 0;
        const bool same = BitIdentical(self, work, file, &bytes);
        std::printf("  engine PCM against madplay -d -o raw: %s (%zu bytes)\n", same ? "bit-identical" : "DIFFERENT",
                    bytes);
    }

    if (!Exists(hour) && !MakeHour(vbr, hour)) {
        std::fprintf(stderr, "could not make the 1-hour file\n");
        return 1;
    }
    CPrereadFileReader r(0, 0, 0);
    if (r.Open(vell::FromUtf8(hour).c_str())) {
        MpegFileInfo info{};
        const double start = bench::ProcessCpuSeconds();
        const bool ok = ScanMp3Frames(r, &info);
        const double cpu = bench::ProcessCpuSeconds() - start;
        std::printf("exact-length scan of a 1-hour VBR file: %s, %.3f s CPU, %.1f minutes found\n",
                    ok ? "ok" : "failed", cpu,
                    info.format.sampleRate ? info.totalSamples / (double)info.format.sampleRate / 60 : 0.0);
    }
    return status;
}
