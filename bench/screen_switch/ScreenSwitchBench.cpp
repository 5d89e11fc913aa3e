// ScreenSwitchBench.cpp: what a screen switch costs the user. The player
// runs in this process (headless, 480x640, the built-in skin); one switch is
// ApplyScreen of the main screen followed by one full paint of the window.
// The reference is one full-frame paint as bench_paint composes it
// (PaintScene.h); the ratio says how many such paints one switch costs.
// Both run in alternating rounds (PairedRuns.h); times are CPU time of this
// process. Target: at most 10 paints.
//
// Usage: bench_screen_switch [switches per run, default 20] [rounds, default 5] [work folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/PaintScene.h"
#include "../common/PairedRuns.h"
#include "../common/PlayerInProcess.h"

namespace {

const double kTargetRatio = 10.0;

}  // namespace

int main(int argc, char** argv) {
    const int switches = argc > 1 ? std::max(2, std::atoi(argv[1])) : bench::Sized(20, 2);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    char* folderArgs[] = {argv[0], argc > 3 ? argv[3] : nullptr};
    const std::string work = bench::WorkFolder(argc > 3 ? 2 : 1, folderArgs, "/tmp/vell-bench-screen-switch");
    setenv("VELL_SCREEN", "480x640@192", 1);
    CMainFrame* frame = bench::StartPlayerInProcess(work, "null", u"");
    if (!frame) {
        std::printf("screen switch: the player did not start\n");
        return 1;
    }
    auto settle = [] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) break;
            if (!AfxPreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    };
    settle();  // the deferred start-up
    auto switchScreen = [&] {
        frame->ApplyScreen(1);
        frame->Invalidate(FALSE);
        frame->UpdateWindow();
    };
    switchScreen();  // pictures, fonts and glyphs warm

    bench::PaintScene scene;
    scene.Frame(0);
    bench::PairedRuns runs(rounds);
    const int applied = runs.AddWork("ApplyScreen of the main screen + one full paint", [&] {
        for (int n = 0; n < switches; ++n) switchScreen();
        return frame->m_screen != nullptr;
    });
    const int painted = runs.AddWork("one full-frame paint (bench_paint's frame)", [&] {
        for (int n = 1; n <= switches; ++n) scene.Frame(n);
        return true;
    });
    const bool ok = runs.Run();
    frame->SendMessage(WM_CLOSE);
    settle();
    if (!ok) return 1;
    std::printf("screen switch: 480x640, built-in skin, %d switches per run, medians of %d rounds\n", switches,
                runs.Rounds());
    runs.PrintEntries(1000.0 / switches, "ms");
    runs.PrintRatio(applied, painted, kTargetRatio, "full-frame paints one screen switch costs");
    return 0;
}
