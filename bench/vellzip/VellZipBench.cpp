// VellZipBench.cpp: UnzipToMemory of vellzip.so against "unzip -p" on the
// same 20 MB deflated entry. The library is loaded once, as the player does,
// and one extraction's CPU time is measured in this process; unzip runs as a
// child process (the entry to nowhere), so its figure also holds its own
// start, about a millisecond. The two alternate in rounds (PairedRuns.h);
// the target is judged on the median of the per-round ratios, ours over
// unzip's.
//
// Usage: bench_vellzip [work folder, default a folder under /tmp] [rounds, default 7]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "vellzip/VellZip.h"

namespace {

constexpr DWORD kEntryBytes = 20u * 1024 * 1024;
constexpr double kTarget = 1.2;

bool Extract(PFN_UnzipToMemory unzip, const std::u16string& archive) {
    DWORD size = 0;  // as much as the library hands out
    void* data = unzip(archive.c_str(), u"entry.txt", &size);
    std::free(data);
    return data && size == kEntryBytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_vellzip");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
    const std::string archive = work + "/big.zip";
    if (!bench::Exists(archive))
        bench::Run("cd '" + work + "' && base64 -w 76 /dev/urandom | head -c " + std::to_string(kEntryBytes) +
                   " > entry.txt && zip -q -6 big.zip entry.txt && rm entry.txt");
    if (!bench::Exists(archive)) {
        std::fprintf(stderr, "could not make %s (zip is needed)\n", archive.c_str());
        return 1;
    }
    HMODULE lib = LoadLibrary(u"vellzip.dll");
    auto unzip = lib ? reinterpret_cast<PFN_UnzipToMemory>(GetProcAddress(lib, "UnzipToMemory")) : nullptr;
    if (!unzip) {
        std::fprintf(stderr, "vellzip.so not found next to the bench\n");
        return 1;
    }
    const std::u16string path = vell::FromUtf8(archive);
    bench::PairedRuns runs(rounds);
    const int ours = runs.AddWork("UnzipToMemory, in this process", [&] { return Extract(unzip, path); });
    const int peer = runs.AddCommand("unzip -p", {"unzip", "-p", archive, "entry.txt"});
    // The allocator and the disk cache warm before the rounds.
    const bool ran = Extract(unzip, path) && bench::RunChild({"unzip", "-p", archive, "entry.txt"}).ok && runs.Run();
    FreeLibrary(lib);
    if (!ran) {
        std::printf("vellzip: a run failed\n");
        return 1;
    }
    std::printf("vellzip: 20 MB deflated entry, CPU per extraction, medians of %d rounds\n", runs.Rounds());
    runs.PrintEntries();
    runs.PrintRatio(ours, peer, kTarget);
    return 0;
}
