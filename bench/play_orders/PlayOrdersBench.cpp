// PlayOrdersBench.cpp: what the playlist's random orders and its sorting
// cost against the standard library on the same data. The player runs in
// this process (headless); its list holds 10,000 and then 100,000 entries.
//
// - A file order (BuildFileOrder) against std::shuffle of the entry indices
//   (target at most 3).
// - A shuffled listing (ListEntriesShuffled) against std::shuffle of the
//   indices followed by listing the rows in that order (target at most 3):
//   both fill the same list view.
// - Sorting 100,000 labels by entry name (ComputeSortOrder kind 3) against
//   std::sort of the indices by the same case-insensitive comparison
//   (target at most 3).
// - Each of the first two at 100,000 entries against 10,000 (target at most
//   12: the work grows with the entries, no faster).
//
// Everything runs in alternating rounds (PairedRuns.h); each round repeats
// the work kReps times.
//
// Usage: bench_play_orders [work folder] [rounds, default 5]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "EngineApi.h"
#include "VellAfx.h"
#include "VellCore.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "playback/EntrySortOrder.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace {

constexpr int kReps = 3;

// Entries "/music/folder/NNNNNN.mp3" with labels in no particular order.
void FillEntries(CMainFrame* frame, int count) {
    frame->Playlist().ClearPlaylist();
    std::mt19937 random(1);
    for (int i = 0; i < count; ++i) {
        CString path, label;
        path.Format(u"/music/folder/%06d.mp3", i);
        label.Format(u"%08X Title of track %d", unsigned(random()), i);
        frame->Playlist().DataForTests().m_entryPaths.Add(path);
        frame->Playlist().DataForTests().m_entryLabels.Add(label);
    }
    frame->Playlist().ListEntries(0, 0, -1, FALSE);
    frame->Playlist().DataForTests().m_entryChosen = 0;
}

// The CPU cost of work alone, after the list was filled with count entries.
bench::Usage Measure(CMainFrame* frame, int count, const std::function<bool()>& work) {
    FillEntries(frame, count);
    bench::Usage usage;
    double start = bench::ProcessCpuSeconds();
    usage.ok = work();
    usage.cpu = bench::ProcessCpuSeconds() - start;
    return usage;
}

std::vector<DWORD> Indices(int count) {
    std::vector<DWORD> v(size_t(count), 0);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell-bench-play-orders");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 5;
    const std::string program = work + "/program", home = work + "/home";
    bench::Run("mkdir -p '" + program + "'; rm -rf '" + home + "'; mkdir -p '" + home + "'");
    const std::string bin = vell::ExecutablePathUtf8().substr(0, vell::ExecutablePathUtf8().rfind('/'));
    bench::Run("ln -sf '" + bin + "/vellzip.so' '" + bin + "/vellimg.so' '" + program + "/'");
    setenv("VELL_HOME", home.c_str(), 1);
    setenv("VELL_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELL_DISPLAY", "headless", 1);
    setenv("VELL_AUDIO", "null", 1);
    const char16_t* settings = u"Software\\Vell\\VellPlayer\\Settings";
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"RunChgWiz", 0);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"ShowTray", 0);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"PlayAssociatedFiles", 0);
    // An empty folder to open: a start without one would ask about the favorites.
    const std::string empty = work + "/empty";
    bench::Run("mkdir -p '" + empty + "'");
    std::u16string commandLine = u"\"" + vell::FromUtf8(empty) + u"\"";
    AfxWinInit(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    if (!theApp.InitInstance() || !theApp.m_pFrame) {
        std::printf("play orders: the player did not start\n");
        return 1;
    }
    CMainFrame* frame = theApp.m_pFrame;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);

    bench::PairedRuns runs(rounds);
    int fileOrder[2], fileLimit[2], listing[2], listingLimit[2];
    // The smoke pass lists a tenth as many: its figures mean nothing.
    const int counts[2] = {bench::Sized(10000, 1000), bench::Sized(100000, 10000)};
    for (int n = 0; n < 2; ++n) {
        const int count = counts[n];
        const std::string size = std::to_string(count);
        fileOrder[n] = runs.AddMeasuredWork("file order, " + size, [=] {
            return Measure(frame, count, [=] {
            for (int r = 0; r < kReps; ++r) frame->Playlist().BuildFileOrder(TRUE);
            return frame->Playlist().DataForTests().m_playOrder.GetSize() == count;
            });
        });
        fileLimit[n] = runs.AddMeasuredWork("std::shuffle, " + size + " (the limit)", [=] {
            return Measure(frame, count, [=] {
            std::mt19937 random(frame->Playlist().DataForTests().m_randomSeed);
            std::vector<DWORD> order;
            for (int r = 0; r < kReps; ++r) {
                order = Indices(count);
                std::shuffle(order.begin(), order.end(), random);
            }
            return int(order.size()) == count;
            });
        });
        listing[n] = runs.AddMeasuredWork("shuffled listing, " + size, [=] {
            return Measure(frame, count, [=] {
            for (int r = 0; r < kReps; ++r) {
                frame->Playlist().ResetRows();
                frame->Playlist().ListEntriesShuffled(0, count);
            }
            return frame->m_list.GetCount() == count;
            });
        });
        listingLimit[n] = runs.AddMeasuredWork("std::shuffle and listing, " + size + " (the limit)", [=] {
            return Measure(frame, count, [=] {
            std::mt19937 random(frame->Playlist().DataForTests().m_randomSeed);
            CSoundEngine* engine = nullptr;
            for (int r = 0; r < kReps; ++r) {
                frame->Playlist().ResetRows();
                std::vector<DWORD> order = Indices(count);
                std::shuffle(order.begin(), order.end(), random);
                CDWordArray rows;
                for (DWORD entry : order) rows.Add(entry);
                frame->Playlist().AddRows(rows, &engine);
            }
            if (engine) EngineDestroy(engine);
            return frame->m_list.GetCount() == count;
            });
        });
    }
    CStringArray paths, labels;
    {
        FillEntries(frame, counts[1]);
        paths.Copy(frame->Playlist().DataForTests().m_entryPaths);
        labels.Copy(frame->Playlist().DataForTests().m_entryLabels);
        frame->Playlist().ClearPlaylist();
    }
    const int sort = runs.AddWork("sort by entry name, " + std::to_string(counts[1]), [&] {
        CDWordArray order;
        for (int r = 0; r < kReps; ++r) ComputeSortOrder(3, 0, -1, &paths, &labels, &order);
        return order.GetSize() == paths.GetSize();
    });
    const int sortLimit = runs.AddWork("std::sort, " + std::to_string(counts[1]) + " (the limit)", [&] {
        std::vector<DWORD> order;
        for (int r = 0; r < kReps; ++r) {
            order = Indices(paths.GetSize());
            std::sort(order.begin(), order.end(),
                      [&](DWORD a, DWORD b) { return _wcsicmp(labels[int(a)], labels[int(b)]) < 0; });
        }
        return int(order.size()) == paths.GetSize();
    });
    if (!runs.Run()) return 1;

    std::printf("play orders: %d rounds, %d repetitions each; CPU ms per round\n", runs.Rounds(), kReps);
    runs.PrintEntries(1000, "ms");
    for (int n = 0; n < 2; ++n) {
        runs.PrintRatio(fileOrder[n], fileLimit[n], 3);
        runs.PrintRatio(listing[n], listingLimit[n], 3);
    }
    runs.PrintRatio(sort, sortLimit, 3);
    runs.PrintRatio(fileOrder[1], fileOrder[0], 12, "100,000 against 10,000 entries");
    runs.PrintRatio(listing[1], listing[0], 12, "100,000 against 10,000 entries");
    frame->SendMessage(WM_CLOSE);
    return 0;
}
