// DecodeMpegBench.cpp: the engine's MPEG pipeline against the decoders users
// would otherwise use. Two 10-minute files (320 kbit/s CBR and lame -V 2
// VBR) are decoded by our engine to the null:fast device with the equalizer
// off and on, by madplay (the same decoding library) to null, and by mpg123
// in test mode; each run is a child process timed by /usr/bin/time, and the
// CPU times are printed with their ratios. Also: the exact-length scan of a
// 1-hour VBR file, and the peak resident memory of a playing engine above
// that of an engine that plays nothing. The engine decodes on its player
// thread while the caller's thread waits, so on a loaded machine its
// scheduling costs grow where a one-thread decoder's do not: compare on a
// quiet machine.
//
// Usage: bench_decode_mpeg [work folder, default a folder under /tmp]
//        (the child modes --play FILE EQ and --idle are for the bench itself)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../common/BenchSupport.h"
#include "EngineApi.h"
#include "MpegInfo.h"
#include "PrereadFileReader.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace {

using bench::Exists;
using bench::Run;
using bench::Timed;
using bench::Usage;

// The child: plays one file with the equalizer on (a curve) or off.
int PlayChild(const std::string& path, bool equalizer) {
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

// A 1-hour VBR file: six copies of the 10-minute one, the VBR header frame
// of the copies behind the first left out.
bool MakeHour(const std::string& tenMinutes, const std::string& hour) {
    CPrereadFileReader r(0, 0, 0);
    if (!r.Open(vell::FromUtf8(tenMinutes).c_str())) return false;
    MpegFileInfo info{};
    if (!ReadMp3Info(r, &info)) return false;
    std::ifstream in(tenMinutes, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(hour, std::ios::binary | std::ios::trunc);
    out << all.substr(0, info.audioEnd);
    for (int i = 1; i < 6; ++i) out << all.substr(info.firstFrame, info.audioEnd - info.firstFrame);
    return out.good();
}

void Row(const char* what, const Usage& u, const Usage& madplay, const Usage& mpg123) {
    if (!u.ok) {
        std::printf("  %-28s failed\n", what);
        return;
    }
    std::printf("  %-28s %7.2f s CPU (%.2f system)", what, u.cpu, u.system);
    if (madplay.ok && madplay.cpu > 0) std::printf("   x%.3f madplay", u.cpu / madplay.cpu);
    if (mpg123.ok && mpg123.cpu > 0) std::printf("   x%.3f mpg123", u.cpu / mpg123.cpu);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--play") return PlayChild(argv[2], std::atoi(argv[3]) != 0);
    if (argc >= 2 && std::string(argv[1]) == "--idle") return IdleChild();

    const std::string self = argv[0];
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_mpeg");
    const std::string tone = work + "/music.wav";
    const std::string cbr = work + "/cbr320.mp3", vbr = work + "/vbr.mp3", hour = work + "/hour.mp3";
    if (!Exists(tone))
        // Ten minutes of a chord with noise, so the encoders have real work.
        Run("sox -n -r 44100 -c 2 -b 16 '" + tone +
            "' synth 600 sine 220 sine 330 sine 1250 pinknoise vol 0.3 2>/dev/null");
    if (!Exists(cbr)) Run("lame --quiet -b 320 '" + tone + "' '" + cbr + "'");
    if (!Exists(vbr)) Run("lame --quiet -V 2 '" + tone + "' '" + vbr + "'");
    if (!Exists(cbr) || !Exists(vbr)) {
        std::fprintf(stderr, "could not make the files (sox and lame are needed)\n");
        return 1;
    }
    setenv("VELL_AUDIO", "null:fast", 1);

    std::printf("MPEG decoding, CPU time, best of three runs each (10 minutes of 44.1 kHz stereo)\n");
    for (const std::string& file : {cbr, vbr}) {
        std::printf("%s\n", file == cbr ? "320 kbit/s CBR:" : "lame -V 2 VBR:");
        const Usage madplay = Timed(work, "madplay -Q -o null: '" + file + "'");
        const Usage mpg123 = Timed(work, "mpg123 -q -t '" + file + "'");
        const Usage off = Timed(work, "'" + self + "' --play '" + file + "' 0");
        const Usage on = Timed(work, "'" + self + "' --play '" + file + "' 1");
        Row("madplay -o null:", madplay, Usage{}, Usage{});
        Row("mpg123 -t", mpg123, madplay, Usage{});
        Row("engine, equalizer off", off, madplay, mpg123);
        Row("engine, equalizer on", on, madplay, mpg123);
        std::printf("  targets: equalizer off <= x1.05 madplay, on <= x1.2 madplay\n");
        if (file == vbr) {
            const Usage idle = Timed(work, "'" + self + "' --idle");
            if (idle.ok && off.ok)
                std::printf("  peak resident memory while playing: %ld KB above the empty process (target < 8192)\n",
                            off.maxRssKb - idle.maxRssKb);
        }
    }

    if (!Exists(hour) && !MakeHour(vbr, hour)) {
        std::fprintf(stderr, "could not make the 1-hour file\n");
        return 1;
    }
    CPrereadFileReader r(0, 0, 0);
    if (r.Open(vell::FromUtf8(hour).c_str())) {
        MpegFileInfo info{};
        const double start = (double)std::clock() / CLOCKS_PER_SEC;
        const bool ok = ScanMp3Frames(r, &info);
        const double cpu = (double)std::clock() / CLOCKS_PER_SEC - start;
        std::printf("exact-length scan of a 1-hour VBR file: %s, %.3f s CPU, %.1f minutes found\n",
                    ok ? "ok" : "failed", cpu,
                    info.format.sampleRate ? info.totalSamples / (double)info.format.sampleRate / 60 : 0.0);
    }
    return 0;
}
