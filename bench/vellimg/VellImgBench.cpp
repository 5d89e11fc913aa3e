// VellImgBench.cpp: LoadImg of vellimg.so against djpeg and pngtopnm on the
// same 2000 x 2000 JPEG and PNG. The library is loaded once, as the player
// does, and one LoadImg's CPU time is measured in this process; each peer
// runs as a child process (its picture to nowhere), so its figure also holds
// its own start. Ours and the peer alternate in rounds (PairedRuns.h); the
// target is judged on the median of the per-round ratios, ours over the
// peer's.
//
// Then what a cover costs as the player loads it (LoadCoverFile: its header,
// then the picture at the Cover label's size), each in a child process of
// its own, so that its peak memory is its own: a 4096 x 4096 JPEG and PNG
// shown in 200 x 200 pixels, and 64 x 64 PNGs with 500,000, a million and 1.4
// million empty chunks before their data (the last past the bound of the
// other chunks, refused). Each line gives the load's own CPU time, how much it
// raised the peak resident memory, and its read calls and bytes.
//
// Usage: bench_vellimg [work folder, default a folder under /tmp] [rounds, default 7]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "gdi/Gdi.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "user/TestDisplay.h"
#include "vellimg/VellImg.h"

namespace {

constexpr double kTarget = 1.3;

// What a child's one cover cost.
struct CoverCost {
    int shown = 0;
    double cpu = 0;
    long peakGrowthKb = 0;
    long readCalls = 0;
    long readBytes = 0;
};

// The read calls and bytes of this process so far.
void ReadsSoFar(long& calls, long& bytes) {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        long value = 0;
        io >> value;
        if (key == "syscr:") calls = value;
        if (key == "rchar:") bytes = value;
    }
}

long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The child: loads the work folder's small pictures (the libraries warm),
// then the cover, and prints whether it was shown and what it cost.
int LoadOneCover(const std::string& work, const std::string& file, int side) {
    setenv("VELL_DISPLAY", "headless", 1);
    vell::test::SetScreen(480, 640, 192);
    auto cover = [&](const std::string& path, int size) {
        CSkinBitmap* picture = LoadCoverFile(vell::FromUtf8(path).c_str(), nullptr, size, size);
        if (picture) picture->Destroy();
        delete picture;
        return picture != nullptr;
    };
    if (!cover(work + "/small.png", 8) || !cover(work + "/small.jpg", 8)) return 2;
    CoverCost cost;
    long calls = 0, bytes = 0;
    ReadsSoFar(calls, bytes);
    const long peak = PeakKb();
    const double start = bench::ProcessCpuSeconds();
    cost.shown = cover(work + "/" + file, side);
    cost.cpu = bench::ProcessCpuSeconds() - start;
    cost.peakGrowthKb = PeakKb() - peak;
    ReadsSoFar(cost.readCalls, cost.readBytes);
    cost.readCalls -= calls;
    cost.readBytes -= bytes;
    std::printf("%d %.4f %ld %ld %ld\n", cost.shown, cost.cpu, cost.peakGrowthKb, cost.readCalls, cost.readBytes);
    return 0;
}

// The covers, each loaded by a child; false when one did not do as expected.
bool MeasureCovers(const std::string& work) {
    const int side = bench::Sized(4096, 256);
    const int chunks = bench::Sized(1000000, 1000);
    const std::string make = "python3 '" VELL_SOURCE_DIR "/tests/fixtures/ui/hostile_pictures.py' chunks ";
    const std::string big = std::to_string(side) + "x" + std::to_string(side);
    if (!bench::Exists(work + "/cover-" + big + ".jpg"))
        bench::Run("cd '" + work + "' && convert picture.png -resize " + big + "! -quality 90 cover-" + big +
                   ".jpg && convert picture.png -resize " + big + "! png24:cover-" + big + ".png && " +
                   "convert -size 8x8 xc:red small.png && convert -size 8x8 xc:red small.jpg");
    struct Case {
        std::string what;
        std::string file;
        int count;  // empty chunks to make, or 0
        bool loads;
    } cases[] = {
        {big + " JPEG at 200 x 200", "cover-" + big + ".jpg", 0, true},
        {big + " PNG at 200 x 200", "cover-" + big + ".png", 0, true},
        {"PNG of " + std::to_string(chunks / 2) + " empty chunks", "chunks-half.png", chunks / 2, true},
        {"PNG of " + std::to_string(chunks) + " empty chunks", "chunks.png", chunks, true},
        {"PNG of " + std::to_string(chunks + 1) + " empty chunks", "chunks-1.png", chunks + 1, true},
        {"PNG of " + std::to_string(chunks * 7 / 5) + " empty chunks", "chunks-past.png", chunks * 7 / 5,
         bench::Smoke()},
    };
    bool ok = true;
    std::printf("vellimg: covers as the player loads them, each in a process of its own\n");
    for (const Case& c : cases) {
        const std::string path = work + "/" + c.file;
        if (c.count > 0 && !bench::Exists(path))
            bench::Run(make + "'" + path + "' 64 " + std::to_string(c.count));
        const std::string out = work + "/cover-cost.txt";
        const bench::Usage u =
            bench::RunChild({bench::SelfPath(), "--cover", work, c.file, std::to_string(c.count > 0 ? 64 : 200)}, out);
        CoverCost cost;
        std::ifstream report(out);
        if (!u.ok || !(report >> cost.shown >> cost.cpu >> cost.peakGrowthKb >> cost.readCalls >> cost.readBytes)) {
            std::printf("  %-40s a run failed\n", c.what.c_str());
            ok = false;
            continue;
        }
        std::printf("  %-40s %s, CPU %.3f s, peak +%.1f MB, %ld reads of %.1f MB%s\n", c.what.c_str(),
                    cost.shown ? "shown" : "refused", cost.cpu, double(cost.peakGrowthKb) / 1024, cost.readCalls,
                    double(cost.readBytes) / (1 << 20), bool(cost.shown) == c.loads ? "" : "  (not as it should be)");
        if (bool(cost.shown) != c.loads) ok = false;
    }
    return ok;
}

bool Load(PFN_LoadImg load, const std::u16string& path) {
    HBITMAP bitmap = nullptr;
    int w = 0, h = 0;
    if (!load(path.c_str(), nullptr, &bitmap, &w, &h)) return false;
    DeleteObject(bitmap);
    return w == 2000 && h == 2000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--cover") return LoadOneCover(argv[2], argv[3], std::atoi(argv[4]));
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
    if (!MeasureCovers(work)) status = 1;
    return status;
}
