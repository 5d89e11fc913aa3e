// TrackGapBench.cpp: how soon the player opens the next track after one
// ends by itself. The player runs in this process (headless, the null
// device in real time) over a folder of 30 one-second MP3s; the time from
// each natural end (the engine's stopped state, told at the moment its
// callback runs) to the next track's start (the engine's next state after
// EnginePlay) is taken from the messages' post times. The monitor thread
// waits at most 199 ms for a track end, so the gap is printed as a fraction
// of that bound.
//
// Usage: bench_track_gap [work folder]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/BenchTiming.h"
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

struct Gaps {
    std::vector<DWORD> ms;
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
            if (g_gaps.ended) g_gaps.ms.push_back(at - g_gaps.endedAt);
            if (g_gaps.ended || g_gaps.starts == 0) ++g_gaps.starts;
            g_gaps.ended = false;
        }
    }
    return CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

double Median(std::vector<DWORD> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell-bench-track-gap");
    const std::string music = work + "/music", program = work + "/program", home = work + "/home";
    bench::Run("mkdir -p '" + music + "' '" + program + "'; rm -rf '" + home + "'; mkdir -p '" + home + "'");
    for (int i = 0; i < kTracks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/track%02d.mp3", i);
        if (!bench::Exists(music + name))
            bench::Run("sox -n -r 44100 -c 2 -b 16 '" + work + "/one.wav' synth 1 sine " + std::to_string(300 + 20 * i) +
                       " vol 0.4 2>/dev/null && lame --quiet -b 128 '" + work + "/one.wav' '" + music + name + "'");
    }
    const std::string bin = vell::ExecutablePathUtf8().substr(0, vell::ExecutablePathUtf8().rfind('/'));
    bench::Run("ln -sf '" + bin + "/vellzip.so' '" + bin + "/vellimg.so' '" + program + "/'");
    setenv("VELL_HOME", home.c_str(), 1);
    setenv("VELL_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELL_DISPLAY", "headless", 1);
    setenv("VELL_AUDIO", "null", 1);
    // A player that has run before: no start-up questions.
    const char16_t* settings = u"Software\\Vell\\VellPlayer\\Settings";
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"RunChgWiz", 0);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"ShowTray", 0);

    std::u16string commandLine = u"\"" + vell::FromUtf8(music) + u"\"";
    AfxWinInit(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    if (!theApp.InitInstance() || !theApp.m_pFrame) {
        std::printf("track gap: the player did not start\n");
        return 1;
    }
    CMainFrame* frame = theApp.m_pFrame;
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
    double median = Median(g_gaps.ms);
    DWORD worst = *std::max_element(g_gaps.ms.begin(), g_gaps.ms.end());
    std::printf("track gap over %zu track changes: median %.1f ms = %.3f of the %.0f ms bound (target <= 0.25), "
                "max %lu ms = %.3f\n",
                g_gaps.ms.size(), median, median / kBoundMs, kBoundMs, (unsigned long)worst, worst / kBoundMs);
    return 0;
}
