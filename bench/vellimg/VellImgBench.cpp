// VellImgBench.cpp: LoadImg of vellimg.so against djpeg and pngtopnm on the
// same 2000 x 2000 JPEG and PNG. The library is loaded once, as the player
// does, and one LoadImg's CPU time is measured in this process; each peer
// runs as a child process (its picture to nowhere), so its figure also holds
// its own start. Ours and the peer alternate in rounds (PairedRuns.h); the
// target is judged on the median of the per-round ratios, ours over the
// peer's.
//
// Usage: bench_vellimg [work folder, default a folder under /tmp] [rounds, default 7]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "gdi/Gdi.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "vellimg/VellImg.h"

namespace {

constexpr double kTarget = 1.3;

bool Load(PFN_LoadImg load, const std::u16string& path) {
    HBITMAP bitmap = nullptr;
    int w = 0, h = 0;
    if (!load(path.c_str(), nullptr, &bitmap, &w, &h)) return false;
    DeleteObject(bitmap);
    return w == 2000 && h == 2000;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_vellimg");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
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
    int status = 0;
    for (const auto& c : cases) {
        const std::string file = work + "/" + c.file;
        if (!bench::Exists(file)) {
            std::fprintf(stderr, "could not make %s (ImageMagick is needed)\n", file.c_str());
            return 1;
        }
        const std::u16string path = vell::FromUtf8(file);
        bench::PairedRuns runs(rounds);
        const int ours = runs.AddWork("LoadImg, in this process", [&] { return Load(load, path); });
        const int peer = runs.AddCommand(c.peer, {c.peer, file});
        // The allocator and the disk cache warm before the rounds.
        if (!Load(load, path) || !bench::RunChild({c.peer, file}).ok || !runs.Run()) {
            std::printf("vellimg: %s: a run failed\n", c.file);
            status = 1;
            continue;
        }
        std::printf("vellimg: %s, 2000 x 2000, CPU per picture, medians of %d rounds\n", c.file, runs.Rounds());
        runs.PrintEntries();
        runs.PrintRatio(ours, peer, kTarget);
    }
    FreeLibrary(lib);
    return status;
}
