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
// bound is the reference. From the middle of the run on, a background copy
// (the pre-copy's loop, copying a 200 MB file again and again on a thread of
// its own) runs meanwhile; the gaps with it are judged on their own.
//
// Usage: bench_track_gap [work folder]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "../common/PlayerInProcess.h"
#include "VellAfx.h"
#include "VellCore.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "playback/PreCopier.h"
#include "PlayerMessages.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace {

const int kTracks = bench::Sized(30, 4);
constexpr double kBoundMs = 199.0;
constexpr double kTarget = 0.25;

struct Gaps {
    std::vector<double> ms;
    std::vector<double> msWithCopy;
    DWORD endedAt = 0;
    bool ended = false;
    int starts = 0;
};
Gaps g_gaps;
WNDPROC g_frameProc = nullptr;

// The background copy of the second half: a pre-copier of its own (no
// window) runs the pre-copy loop over a large file until it is told to end.
class BackgroundCopy {
public:
    // Made before the player starts, so that making it disturbs nothing measured.
    static void MakeSource(const std::string& work) {
        if (!bench::Exists(work + "/large.bin")) bench::Run("head -c " + std::to_string(bench::Sized(200, 8)) + "000000 /dev/urandom > '" + work + "/large.bin'");
    }
    explicit BackgroundCopy(const std::string& work) : m_source(work + "/large.bin") {
        m_copier.SetCopy(vell::FromUtf8(m_source).c_str(), vell::FromUtf8(work + "/large-copy.bin").c_str());
    }
    ~BackgroundCopy() { Stop(); }
    void Start() {
        if (m_thread.joinable()) return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_copier.ClearCancel();
                m_copier.CopyNow();
                if (m_copier.IsDone()) ++m_copies;
            }
        });
    }
    void Stop() {
        if (!m_thread.joinable()) return;
        m_stop = true;
        m_copier.Cancel();
        m_thread.join();
        DeleteFile(m_copier.Target());
    }
    bool Running() const { return m_thread.joinable(); }
    int Copies() const { return m_copies; }

private:
    std::string m_source;
    CPreCopier m_copier{nullptr};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_copies{0};
};
BackgroundCopy* g_copy = nullptr;

// Sees the engine's state messages on their way to the frame.
LRESULT CALLBACK WatchState(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENGINE_STATE) {
        DWORD at = (DWORD)GetMessageTime();
        if (wParam == EnginePlayStopped) {
            g_gaps.ended = true;
            g_gaps.endedAt = at;
        } else if (wParam == EnginePlayPlaying || wParam == EnginePlayOpening) {
            if (g_gaps.ended) (g_copy->Running() ? g_gaps.msWithCopy : g_gaps.ms).push_back((double)(at - g_gaps.endedAt));
            if (g_gaps.ended || g_gaps.starts == 0) ++g_gaps.starts;
            g_gaps.ended = false;
            if (g_gaps.starts == kTracks / 2) g_copy->Start();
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
    BackgroundCopy::MakeSource(work);
    CMainFrame* frame = bench::StartPlayerInProcess(work, "null", u"\"" + vell::FromUtf8(music) + u"\"");
    if (!frame) {
        std::printf("track gap: the player did not start\n");
        return 1;
    }
    BackgroundCopy copy(work);
    g_copy = &copy;
    g_frameProc = (WNDPROC)SetWindowLongPtr(frame->m_hWnd, GWL_WNDPROC, (LONG_PTR)WatchState);
    // The last track's end has no next start; the run is over when it stopped.
    MSG m;
    while ((g_gaps.starts < kTracks || frame->Playback().IsPlaying()) && GetMessage(&m, nullptr, 0, 0) > 0) {
        if (!AfxPreTranslateMessage(&m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    copy.Stop();
    frame->SendMessage(WM_CLOSE);
    if (g_gaps.ms.empty() || g_gaps.msWithCopy.empty()) {
        std::printf("track gap: no track followed another\n");
        return 1;
    }
    std::printf("track gap over %zu track changes, as a share of the %.0f ms bound:\n",
                g_gaps.ms.size() + g_gaps.msWithCopy.size(), kBoundMs);
    auto print = [](const char* what, const std::vector<double>& gaps) {
        const double median = bench::MedianOf(gaps);
        const double least = *std::min_element(gaps.begin(), gaps.end());
        const double worst = *std::max_element(gaps.begin(), gaps.end());
        std::printf("  %s gap / bound: x%.3f min  x%.3f median  x%.3f max (%.1f ms median)   target <= x%.2f: %s\n",
                    what, least / kBoundMs, median / kBoundMs, worst / kBoundMs, median, kTarget,
                    bench::Verdict(median / kBoundMs, kTarget));
    };
    print("alone:               ", g_gaps.ms);
    print("with a copy running: ", g_gaps.msWithCopy);
    std::printf("  (%d copies of %d MB meanwhile)\n", copy.Copies(), bench::Sized(200, 8));
    bench::PrintProcessPeak();
    return 0;
}
