// TrackGapBench.cpp: how soon the player opens the next track after one
// ends by itself. The player runs in this process (headless, the null
// device in real time) over a folder of 30 one-second MP3s, each carrying a
// 500 KB cover picture in its tag (the next track is read ahead while one
// plays); the time from
// each natural end (the engine's stopped state, told at the moment its
// callback runs) to the next track's start (the engine's next state after
// EnginePlay) is taken from the messages' post times. The monitor thread
// waits at most 199 ms for a track end, so the gap is printed as a fraction
// of that bound: min, median (which the target judges) and max over the 29
// changes, with the process's peak resident memory. There is no peer: the
// bound is the reference.
//
// Usage: bench_track_gap [work folder]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "../common/PlayerInProcess.h"
#include "VellAfx.h"
#include "VellCore.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "PlayerMessages.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace {

constexpr int kTracks = 30;
constexpr double kBoundMs = 199.0;
constexpr double kTarget = 0.25;

struct Gaps {
    std::vector<double> ms;
    DWORD endedAt = 0;
    bool ended = false;
    int starts = 0;
};
Gaps g_gaps;
WNDPROC g_frameProc = nullptr;

// Sees the engine's state messages on their way to the frame.
LRESULT CALLBACK WatchState(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENGINE_STATE) {
        DWORD at = (DWORD)GetMessageTime();
        if (wParam == EnginePlayStopped) {
            g_gaps.ended = true;
            g_gaps.endedAt = at;
        } else if (wParam == EnginePlayPlaying || wParam == EnginePlayOpening) {
            if (g_gaps.ended) g_gaps.ms.push_back((double)(at - g_gaps.endedAt));
            if (g_gaps.ended || g_gaps.starts == 0) ++g_gaps.starts;
            g_gaps.ended = false;
        }
    }
    return CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell-bench-track-gap");
    const std::string music = work + "/music-covered";
    bench::Run("mkdir -p '" + music + "'");
    // Random pixels do not compress: about 500 KB of PNG.
    const std::string cover = work + "/cover.png";
    if (!bench::Exists(cover)) bench::Run("convert -size 290x290 xc: +noise Random '" + cover + "'");
    for (int i = 0; i < kTracks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/covered%02d.mp3", i);
        if (!bench::Exists(music + name))
            bench::Run("sox -n -r 44100 -c 2 -b 16 '" + work + "/one.wav' synth 1 sine " + std::to_string(300 + 20 * i) +
                       " vol 0.4 2>/dev/null && lame --quiet -b 128 --ti '" + cover + "' '" + work + "/one.wav' '" +
                       music + name + "'");
    }
    CMainFrame* frame = bench::StartPlayerInProcess(work, "null", u"\"" + vell::FromUtf8(music) + u"\"");
    if (!frame) {
        std::printf("track gap: the player did not start\n");
        return 1;
    }
    g_frameProc = (WNDPROC)SetWindowLongPtr(frame->m_hWnd, GWL_WNDPROC, (LONG_PTR)WatchState);
    // The last track's end has no next start; the run is over when it stopped.
    MSG m;
    while ((g_gaps.starts < kTracks || frame->m_playing) && GetMessage(&m, nullptr, 0, 0) > 0) {
        if (!AfxPreTranslateMessage(&m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    frame->SendMessage(WM_CLOSE);
    if (g_gaps.ms.empty()) {
        std::printf("track gap: no track followed another\n");
        return 1;
    }
    const double median = bench::MedianOf(g_gaps.ms);
    const double least = *std::min_element(g_gaps.ms.begin(), g_gaps.ms.end());
    const double worst = *std::max_element(g_gaps.ms.begin(), g_gaps.ms.end());
    std::printf("track gap over %zu track changes, as a share of the %.0f ms bound:\n", g_gaps.ms.size(), kBoundMs);
    std::printf("  gap / bound: x%.3f min  x%.3f median  x%.3f max (%.1f ms median)   target <= x%.2f: %s\n",
                least / kBoundMs, median / kBoundMs, worst / kBoundMs, median, kTarget,
                bench::Verdict(median / kBoundMs, kTarget));
    bench::PrintProcessPeak();
    return 0;
}
