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
#include "VellAfx.h"
#include "VellCore.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace {

const double kTargetRatio = 10.0;

}  // namespace

int main(int argc, char** argv) {
    const int switches = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    char* folderArgs[] = {argv[0], argc > 3 ? argv[3] : nullptr};
    const std::string work = bench::WorkFolder(argc > 3 ? 2 : 1, folderArgs, "/tmp/vell-bench-screen-switch");
    const std::string program = work + "/program", home = work + "/home";
    bench::Run("mkdir -p '" + program + "'; rm -rf '" + home + "'; mkdir -p '" + home + "'");
    const std::string bin = vell::ExecutablePathUtf8().substr(0, vell::ExecutablePathUtf8().rfind('/'));
    bench::Run("ln -sf '" + bin + "/vellzip.so' '" + bin + "/vellimg.so' '" + program + "/'");
    setenv("VELL_HOME", home.c_str(), 1);
    setenv("VELL_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELL_DISPLAY", "headless", 1);
    setenv("VELL_SCREEN", "480x640@192", 1);
    setenv("VELL_AUDIO", "null", 1);
    // A player that has run before: no start-up questions.
    const char16_t* settings = u"Software\\Vell\\VellPlayer\\Settings";
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"RunChgWiz", 0);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"ShowTray", 0);

    std::u16string commandLine;
    AfxWinInit(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    if (!theApp.InitInstance() || !theApp.m_pFrame) {
        std::printf("screen switch: the player did not start\n");
        return 1;
    }
    CMainFrame* frame = theApp.m_pFrame;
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
