// PreCopyBench.cpp: copying a track from slow storage to the pre-copy
// folder. The player's own copy (CPreCopier::CopyNow, the loop the copy thread and
// the wait window's job run) copies a 200 MB file in this process, against
// `cp` copying the same file on the same disk, in alternating rounds
// (PairedRuns.h); both overwrite their target each round and start warm
// after the first. Target: at most 1.3x the CPU of cp. dd with the same
// block size and a flush at the end (what the pre-copy does: read and write
// 256 KB blocks, then flush) is recorded beside them: cp copies inside the
// kernel (one copy of the data instead of two) and leaves the writing back
// to the kernel's own threads, which its CPU does not count.
//
// Usage: bench_precopy [work folder, default a folder under /tmp] [rounds, default 7]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "kernel/Utf.h"
#include "playback/PreCopier.h"
#include "VellPlayerApp.h"

namespace {

const long long kFileBytes = bench::Sized(200, 8) * 1000LL * 1000;
constexpr double kTarget = 1.3;

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_precopy");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
    const std::string source = work + "/track.bin", ours = work + "/copy-ours.bin", peer = work + "/copy-cp.bin";
    if (!bench::Exists(source) &&
        bench::Run("head -c " + std::to_string(kFileBytes) + " /dev/urandom > '" + source + "'") != 0) {
        std::fprintf(stderr, "could not make %s\n", source.c_str());
        return 1;
    }
    setenv("VELL_HOME", (work + "/home").c_str(), 1);

    CPreCopier copier(nullptr);
    copier.SetCopy(vell::FromUtf8(source).c_str(), vell::FromUtf8(ours).c_str());

    bench::PairedRuns runs(rounds);
    const int copy = runs.AddWork("PreCopyFile", [&] {
        copier.ClearCancel();
        copier.CopyNow();
        return copier.IsDone() != FALSE;
    });
    const int cp = runs.AddCommand("cp", {"cp", source, peer});
    const int dd = runs.AddCommand("dd bs=256K conv=fsync",
                                   {"dd", "if=" + source, "of=" + work + "/copy-dd.bin", "bs=256K", "conv=fsync"});
    if (!runs.Run()) return 1;
    std::printf("pre-copy of a %lld MB file on one disk; CPU, medians of %d rounds\n", kFileBytes / 1000000,
                runs.Rounds());
    runs.PrintEntries(1000, "ms");
    runs.PrintRatio(copy, cp, kTarget);
    runs.PrintRatio(copy, dd, 0, "the same blocks and flush");
    runs.PrintRatio(dd, cp, 0, "what the blocks and the flush cost a C tool");
    const bool same = bench::Run("cmp -s '" + source + "' '" + ours + "'") == 0;
    if (!same) std::printf("  the copy differs from its source\n");
    bench::Run("rm -f '" + ours + "' '" + peer + "' '" + work + "/copy-dd.bin'");
    return same ? 0 : 1;
}
