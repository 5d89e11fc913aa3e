// PaintBench.cpp: how fast a full repaint of the player's screen is composed.
//
// One frame is what the main frame does when the whole screen changes
// (PaintScene.h). The limit is a plain memcpy of one frame; the ratio says
// how many memcpy frames one composed frame costs. A run is a batch of
// frames; the two alternate in rounds (PairedRuns.h). Times are CPU time of
// this process; the target is 5 ms per composed frame.
//
// Usage: bench_paint [frames per run, default 200] [rounds, default 5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../common/PaintScene.h"
#include "../common/PairedRuns.h"

namespace {

const int kWidth = bench::PaintScene::kWidth, kHeight = bench::PaintScene::kHeight;
const double kTargetMs = 5.0;

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : bench::Sized(200, 10);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    bench::PaintScene scene;
    scene.Frame(0);  // glyph cache and fonts warm
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 0x123456), b(size_t(kWidth) * kHeight);
    volatile uint32_t sink = 0;
    bench::PairedRuns runs(rounds);
    const int composed = runs.AddWork("composed frame (80 pieces + present)", [&] {
        for (int n = 1; n <= frames; ++n) scene.Frame(n);
        return true;
    });
    const int copy = runs.AddWork("memcpy of one frame (the limit)", [&] {
        for (int n = 0; n < frames; ++n) {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            sink = sink + b[size_t(n) % b.size()];
        }
        return true;
    });
    if (!runs.Run()) return 1;
    std::printf("paint: %dx%d, %d frames per run, medians of %d rounds\n", kWidth, kHeight, frames, runs.Rounds());
    runs.PrintEntries(1000.0 / frames, "ms");
    const double frameMs = runs.Median(composed).cpu * 1000 / frames;
    std::printf("  composed frame %.3f ms CPU   target <= %.1f ms: %s\n", frameMs, kTargetMs,
                bench::Verdict(frameMs, kTargetMs));
    runs.PrintRatio(composed, copy, 0, "memcpy frames one composed frame costs: recorded");
    return 0;
}
