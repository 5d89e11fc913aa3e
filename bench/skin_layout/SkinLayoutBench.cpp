// SkinLayoutBench.cpp: laying out screen 1 of the sample skin package on a
// 480 x 640 display, warm against cold. Cold: the skin just loaded, so the
// controls are read and every picture is unpacked and decoded. Warm: the
// same screen again after screen 2, when the pictures come from the image
// cache. CPU time of BuildScreenLayout alone, the cheapest of five each;
// the ratio is warm over cold.
//
// Usage: bench_skin_layout [work folder, default a folder under /tmp]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../common/BenchTiming.h"
#include "VellAfx.h"
#include "controls/SkinApp.h"
#include "kernel/Utf.h"
#include "skin/SkinFrameWnd.h"
#include "user/TestDisplay.h"

namespace {

class CBenchFrame : public CSkinFrameWnd {
protected:
    void PostNcDestroy() override {}
};

double Seconds(std::clock_t start) { return double(std::clock() - start) / CLOCKS_PER_SEC; }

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

    double cold = -1, warm = -1;
    for (int round = 0; round < 5; ++round) {
        frame.LoadSkin(u"Sample");
        std::clock_t start = std::clock();
        frame.m_skin.BuildScreenLayout(1);
        const double c = Seconds(start);
        frame.m_skin.BuildScreenLayout(2);
        start = std::clock();
        frame.m_skin.BuildScreenLayout(1);
        const double w = Seconds(start);
        if (cold < 0 || c < cold) cold = c;
        if (warm < 0 || w < warm) warm = w;
    }
    const bool packaged = frame.m_skin.IsPackaged();
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
    if (!packaged || cold <= 0) {
        std::printf("skin layout: the sample package did not load\n");
        return 1;
    }
    std::printf("skin layout: Sample.vpz screen 1 at 480 x 640, CPU time, cheapest of five: cold %.2f ms, "
                "warm %.2f ms, ratio %.2f (target at most 0.25)\n",
                cold * 1000, warm * 1000, warm / cold);
    return 0;
}
