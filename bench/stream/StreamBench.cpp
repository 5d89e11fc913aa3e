// StreamBench.cpp: internet radio through the engine from a real Icecast
// server on loopback (started here, fed by the tests' source client with a
// 128 kbps MPEG stream at its real rate): the time from EngineOpenUrl to the
// first buffer written to the output (connect, prebuffer, recognition,
// output set-up), and the CPU time the process spends per second of stream
// while it plays on the real-time silent device, against the same engine
// playing PCM made on the spot (no network, no decoding) on that device: the
// difference is what the stream path costs. The two plays alternate in
// rounds (PairedRuns.h); each leaves out its first second (the start-up
// burst). The feeding source runs in this process too; its share is a few
// sends a second.
//
// Usage: bench_stream [seconds of playing per round, default 10] [rounds, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../common/PairedRuns.h"
#include "EngineApi.h"
#include "GeneratedSource.h"
#include "IcecastServer.h"
#include "TestSupport.h"

namespace vtest {
void InitSupport(const std::string& self, const std::string& tempDir);
}

namespace {

using Clock = std::chrono::steady_clock;

// The CPU this process spends over `seconds` of what plays now, after a
// first second left out (the start-up burst).
bench::Usage CpuWhilePlaying(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    bench::Usage u;
    const double cpu0 = bench::ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    u.cpu = bench::ProcessCpuSeconds() - cpu0;
    u.ok = true;
    return u;
}

// Milliseconds from EngineOpenUrl to the first queued output buffer; -1 when
// none came within 20 s.
double TimeToFirstBuffer(CSoundEngine* engine, const std::u16string& url) {
    const auto t0 = Clock::now();
    if (!EngineOpenUrl(engine, url.c_str()) || !EnginePlay(engine)) return -1;
    while (Clock::now() - t0 < std::chrono::seconds(20)) {
        int queued = 0;
        EngineGetBufferInfo(engine, nullptr, &queued, nullptr, nullptr);
        if (queued > 0) return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::Sized(10, 1);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::random_device rd;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vell_stream_bench_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    vtest::InitSupport(std::filesystem::canonical("/proc/self/exe").string(), dir.string());
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{dir};

    std::string why;
    if (!vtest::IcecastServer::Available(&why)) {
        std::printf("stream: skipped: %s\n", why.c_str());
        return 0;
    }
    const std::string wav = (dir / "tone.wav").string(), mp3 = (dir / "tone.mp3").string();
    if (vtest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "60", "sine", "440",
                        "sine", "660"}) != 0 ||
        vtest::RunTool({"lame", "--quiet", "-b", "128", wav, mp3}) != 0) {
        std::printf("stream: skipped: sox and lame are needed for the stream\n");
        return 0;
    }
    vtest::IcecastServer server;
    if (!server.Start()) {
        std::printf("stream: the Icecast server did not start\n%s\n", server.Log().c_str());
        return 1;
    }
    vtest::IcecastSource source;
    if (!source.Start(server, "/bench.mp3", "audio/mpeg", vtest::ReadWholeFile(mp3), 16000, true, (std::max(rounds, 5) * 2 + 2) * (seconds + 1) + 120)) {
        std::printf("stream: the source was refused\n%s\n", server.Log().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));

    setenv("VELL_AUDIO", "null", 1);
    CSoundEngine* engine = EngineCreate();
    if (!engine) return 1;
    const std::string urlA = server.Url("/bench.mp3");
    const std::u16string url = server.Url16("/bench.mp3");

    // The first buffer: three connections, the median.
    std::vector<double> firsts;
    for (int i = 0; i < 3; ++i) {
        double ms = TimeToFirstBuffer(engine, url);
        EngineStop(engine);
        if (ms < 0) {
            std::printf("stream: no audio came from %s\n", urlA.c_str());
            EngineDestroy(engine);
            return 1;
        }
        firsts.push_back(ms);
    }
    std::sort(firsts.begin(), firsts.end());

    bench::PairedRuns runs(rounds);
    const int stream = runs.AddMeasuredWork("stream", [&] {
        bench::Usage u;
        if (!EngineOpenUrl(engine, url.c_str()) || !EnginePlay(engine)) return u;
        u = CpuWhilePlaying(seconds);
        u.ok = u.ok && EngineGetPlayState(engine) == EnginePlayPlaying;
        EngineStop(engine);
        return u;
    });
    // The reference: PCM of the same format through an engine and the same device.
    const int pcm = runs.AddMeasuredWork("generated PCM", [&] {
        bench::Usage u;
        CSoundEngine* plain = EngineCreate();
        if (!plain) return u;
        const int64_t frames = (int64_t)(seconds + 10) * 44100;
        if (EngineOpenPcmSource(plain, new CGeneratedSource(2, 44100, 16, frames, [](int64_t f, int c) {
                return (int)((f * (c + 3)) % 2000) - 1000;
            })) && EnginePlay(plain))
            u = CpuWhilePlaying(seconds);
        EngineStop(plain);
        EngineDestroy(plain);
        return u;
    });
    const bool ran = runs.Run();
    EngineClose(engine);
    EngineDestroy(engine);
    if (!ran) {
        std::printf("stream: playback stopped or failed\n");
        return 1;
    }
    const double streamMs = runs.Median(stream).cpu * 1000 / seconds;
    const double pcmMs = runs.Median(pcm).cpu * 1000 / seconds;
    std::printf("stream: EngineOpenUrl to first output buffer: %.1f ms (median of 3; 128 kbps MPEG, prebuffer 32 blocks)\n",
                firsts[1]);
    std::printf("stream: CPU per second while playing, medians of %d rounds of %d s:\n", runs.Rounds(), seconds);
    std::printf("  stream          %6.2f ms (%.3f%% of one core)\n", streamMs, streamMs / 10.0);
    std::printf("  generated PCM   %6.2f ms (the same engine and device without network or decoder)\n", pcmMs);
    runs.PrintRatio(stream, pcm, 0, "recorded: what the stream path costs");
    bench::PrintProcessPeak();
    return 0;
}
