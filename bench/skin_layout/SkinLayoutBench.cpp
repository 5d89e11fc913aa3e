// SkinLayoutBench.cpp: laying out screen 1 of the sample skin package on a
// 480 x 640 display, warm against cold. Cold: the skin just loaded, so the
// controls are read and every picture is unpacked and decoded. Warm: the
// same screen again after screen 2, when the pictures come from the image
// cache. A run lays the screen out a few times and counts the CPU time of
// BuildScreenLayout alone; cold and warm runs alternate in rounds
// (PairedRuns.h) and the target is judged on the median of the per-round
// ratios, warm over cold.
//
// Then a skin of 10,000 tiny pictures (make_many.py), packaged against the
// same skin as a folder: its start (the skin loaded and screen 1 laid out)
// and a screen switch (screen 2 laid out for the first time). A packaged
// skin should cost about what its folder does: the package is opened once,
// not once a picture.
//
// Usage: bench_skin_layout [work folder, default a folder under /tmp] [rounds, default 7]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "VellAfx.h"
#include "skincontrols/SkinApp.h"
#include "kernel/Utf.h"
#include "skin/SkinFrameWnd.h"
#include "user/TestDisplay.h"

namespace {

class CBenchFrame : public CSkinFrameWnd {
protected:
    void PostNcDestroy() override {}
};

constexpr int kLayoutsPerRun = 5;
constexpr double kTarget = 0.25;
constexpr double kPackagedTarget = 1.5;

// The CPU time of kLayoutsPerRun layouts of screen 1, each after `before`.
template <class F>
bench::Usage LayoutScreen1(CSkin& skin, F before) {
    bench::Usage u;
    for (int i = 0; i < kLayoutsPerRun; ++i) {
        before();
        const double start = bench::ProcessCpuSeconds();
        skin.BuildScreenLayout(1);
        u.cpu += bench::ProcessCpuSeconds() - start;
    }
    u.ok = true;
    return u;
}

// The many-pictures skin made in folder (packaged or not) unless it is there.
bool MakeManyPictures(const std::string& folder, bool packaged) {
    if (bench::Exists(folder + (packaged ? "/Many.vpz" : "/Many.vps"))) return true;
    const std::string make = "'" VELL_SOURCE_DIR "/tests/fixtures/skins/make_many.py' '" + folder + "' Many " +
                             std::to_string(bench::Sized(10000, 300)) + (packaged ? " --package" : "");
    return bench::Run("mkdir -p '" + folder + "' && " + make) == 0;
}

// Start and screen switch of the many-pictures skin, packaged against the folder.
bool ManyPictures(CSkinApp& app, CBenchFrame& frame, const std::string& work, int rounds) {
    const std::string packagedFolder = work + "/many-packaged", plainFolder = work + "/many-folder";
    if (!MakeManyPictures(packagedFolder, true) || !MakeManyPictures(plainFolder, false)) {
        std::fprintf(stderr, "could not make the many-pictures skin (python3 and zip are needed)\n");
        return false;
    }
    auto load = [&](const std::string& folder) {
        app.m_skinsPath = CString(vell::FromUtf8(folder));
        frame.LoadSkin(u"Many");
    };
    auto start = [&](const std::string& folder, bool packaged) {
        bench::Usage u;
        const double begin = bench::ProcessCpuSeconds();
        load(folder);
        frame.m_skin.BuildScreenLayout(1);
        u.cpu = bench::ProcessCpuSeconds() - begin;
        u.ok = frame.m_skin.IsPackaged() == packaged && frame.m_skin.GetScreenCount() > 1;
        return u;
    };
    auto switchScreen = [&](const std::string& folder, bool packaged) {
        load(folder);
        frame.m_skin.BuildScreenLayout(1);
        bench::Usage u;
        const double begin = bench::ProcessCpuSeconds();
        frame.m_skin.BuildScreenLayout(2);
        u.cpu = bench::ProcessCpuSeconds() - begin;
        u.ok = frame.m_skin.IsPackaged() == packaged && frame.m_screen != nullptr;
        return u;
    };
    bench::PairedRuns runs(rounds);
    const int packagedStart =
        runs.AddMeasuredWork("start, packaged (skin loaded, screen 1)", [&] { return start(packagedFolder, true); });
    const int folderStart =
        runs.AddMeasuredWork("start, folder (skin loaded, screen 1)", [&] { return start(plainFolder, false); });
    const int packagedSwitch = runs.AddMeasuredWork("screen switch, packaged (screen 2 the first time)",
                                                    [&] { return switchScreen(packagedFolder, true); });
    const int folderSwitch = runs.AddMeasuredWork("screen switch, folder (screen 2 the first time)",
                                                  [&] { return switchScreen(plainFolder, false); });
    if (!runs.Run()) {
        std::printf("skin layout: the many-pictures skin did not load\n");
        return false;
    }
    std::printf("skin layout: %d pictures of 8 x 8, packaged against a folder, CPU medians of %d rounds\n",
                bench::Sized(10000, 300), runs.Rounds());
    runs.PrintEntries(1000.0, "ms");
    runs.PrintRatio(packagedStart, folderStart, kPackagedTarget, "start, packaged over folder");
    runs.PrintRatio(packagedSwitch, folderSwitch, kPackagedTarget, "screen switch, packaged over folder");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_skin_layout");
    if (!bench::Exists(work + "/Sample.vpz") &&
        bench::Run("'" VELL_SOURCE_DIR "/tests/fixtures/skins/make_sample.sh' '" + work + "' >/dev/null") != 0) {
        std::fprintf(stderr, "could not make the sample skin (ImageMagick and zip are needed)\n");
        return 1;
    }
    setenv("VELL_DISPLAY", "headless", 1);
    vell::test::SetScreen(480, 640, 192);

    CSkinApp app(u"bench");
    app.m_skinsPath = CString(vell::FromUtf8(work));
    CBenchFrame frame;
    if (!frame.Create(nullptr, u"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640))) return 1;
    app.m_pMainWnd = &frame;
    frame.UpdateScreenMetrics();

    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
    bench::PairedRuns runs(rounds);
    const int cold = runs.AddMeasuredWork("cold (skin just loaded)", [&] {
        return LayoutScreen1(frame.m_skin, [&] { frame.LoadSkin(u"Sample"); });
    });
    const int warm = runs.AddMeasuredWork("warm (after screen 2)", [&] {
        return LayoutScreen1(frame.m_skin, [&] { frame.m_skin.BuildScreenLayout(2); });
    });
    // The skin loaded once and both screens laid out: fonts and allocator warm.
    frame.LoadSkin(u"Sample");
    frame.m_skin.BuildScreenLayout(1);
    frame.m_skin.BuildScreenLayout(2);
    const bool packaged = frame.m_skin.IsPackaged();
    const bool ran = packaged && runs.Run();
    if (!packaged || !ran) {
        std::printf("skin layout: the sample package did not load\n");
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
        return 1;
    }
    std::printf("skin layout: Sample.vpz screen 1 at 480 x 640, CPU per layout, medians of %d rounds of %d layouts\n",
                runs.Rounds(), kLayoutsPerRun);
    runs.PrintEntries(1000.0 / kLayoutsPerRun, "ms");
    runs.PrintRatio(warm, cold, kTarget);
    const bool many = ManyPictures(app, frame, work, rounds);
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
    return many ? 0 : 1;
}
