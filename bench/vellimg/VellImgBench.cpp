// VellImgBench.cpp: LoadImg of vellimg.so against djpeg and pngtopnm on the
// same 2000 x 2000 JPEG and PNG. The library is loaded once, as the player
// does, and LoadImg's CPU time per picture is measured in this process; each
// peer runs five times in one timed shell (its picture to /dev/null). Both
// keep the cheapest of three rounds; the ratio is ours over the peer's.
//
// Usage: bench_vellimg [work folder, default a folder under /tmp]
#include <cstdio>
#include <ctime>
#include <string>

#include "../common/BenchTiming.h"
#include "gdi/Gdi.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "vellimg/VellImg.h"

namespace {

constexpr int kRuns = 5;

// CPU seconds of one LoadImg of the file (cheapest of three rounds of kRuns); -1 on failure.
double LoadSeconds(PFN_LoadImg load, const std::string& file) {
    const std::u16string path = vell::FromUtf8(file);
    double best = -1;
    for (int round = 0; round < 4; ++round) {  // the first round warms the allocator and the disk cache
        const std::clock_t start = std::clock();
        for (int i = 0; i < kRuns; ++i) {
            HBITMAP bitmap = nullptr;
            int w = 0, h = 0;
            if (!load(path.c_str(), nullptr, &bitmap, &w, &h) || w != 2000) return -1;
            DeleteObject(bitmap);
        }
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC / kRuns;
        if (round > 0 && (best < 0 || seconds < best)) best = seconds;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_vellimg");
    const std::string source = work + "/picture.png";
    if (!bench::Exists(source))
        bench::Run("cd '" + work + "' && convert -size 2000x2000 plasma:fractal -blur 0x1 png24:picture.png && "
                   "convert picture.png -quality 90 picture.jpg");
    HMODULE lib = LoadLibrary(u"vellimg.dll");
    auto load = lib ? reinterpret_cast<PFN_LoadImg>(GetProcAddress(lib, "LoadImg")) : nullptr;
    if (!load) {
        std::fprintf(stderr, "vellimg.so not found next to the bench\n");
        return 1;
    }
    struct {
        const char* file;
        const char* peer;
    } cases[] = {{"picture.jpg", "djpeg"}, {"picture.png", "pngtopnm"}};
    std::printf("vellimg: 2000 x 2000 pictures, CPU time per picture, cheapest of three rounds of %d\n", kRuns);
    for (const auto& c : cases) {
        const std::string file = work + "/" + c.file;
        if (!bench::Exists(file)) {
            std::fprintf(stderr, "could not make %s (ImageMagick is needed)\n", file.c_str());
            return 1;
        }
        const bench::Usage peer =
            bench::Timed(work, "sh -c 'for i in 1 2 3 4 5; do " + std::string(c.peer) + " \"" + file + "\"; done'");
        const double ours = LoadSeconds(load, file);
        if (!peer.ok || ours < 0) {
            std::printf("  %-12s a run failed\n", c.file);
            continue;
        }
        const double theirs = peer.cpu / kRuns;
        std::printf("  %-12s %-8s %.4f s   LoadImg %.4f s   ratio %.2f (target at most 1.3)\n", c.file, c.peer,
                    theirs, ours, theirs > 0 ? ours / theirs : 0.0);
    }
    FreeLibrary(lib);
    return 0;
}
