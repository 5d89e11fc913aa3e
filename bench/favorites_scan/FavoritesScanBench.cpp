// FavoritesScanBench.cpp: building the favorites structure of a large music
// tree. BuildFavoritesStructure (one source with its subfolders, the cache
// written) runs in this process over a generated tree of 20,000 tiny files in
// 2,000 folders, against `find <tree> -type f -iname '*.mp3' | wc -l` on the
// same tree, in alternating rounds (PairedRuns.h), both warm after the first.
// Target: at most 3x the CPU of find.
//
// Usage: bench_favorites_scan [work folder, default a folder under /tmp] [rounds, default 11]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "frame/MainFrame.h"
#include "kernel/Utf.h"
#include "VellPlayerApp.h"

namespace {

// 100 folders of 19 subfolders each (2,000 folders), ten files in each
// folder: eight MP3s in mixed case, a text file and a picture.
bool MakeTree(const std::string& tree) {
    namespace fs = std::filesystem;
    if (bench::Exists(tree + "/done")) return true;
    std::error_code ec;
    fs::remove_all(tree, ec);
    for (int top = 0; top < 100; ++top) {
        std::string topFolder = tree + "/Artist " + std::to_string(top);
        for (int sub = 0; sub < 20; ++sub) {
            std::string folder = sub == 0 ? topFolder : topFolder + "/album " + std::to_string(sub);
            if (!fs::create_directories(folder, ec) && ec) return false;
            for (int i = 0; i < 10; ++i) {
                std::string name = i < 8 ? (i % 2 ? "Track " : "track ") + std::to_string(i) + (i % 3 ? ".mp3" : ".MP3")
                                         : (i == 8 ? "notes.txt" : "cover.jpg");
                std::ofstream(folder + "/" + name) << "x";
            }
        }
    }
    std::ofstream(tree + "/done") << "1";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_favorites_scan");
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 11;
    const std::string tree = work + "/Music";
    if (!MakeTree(tree)) {
        std::fprintf(stderr, "could not make the tree under %s\n", tree.c_str());
        return 1;
    }
    // The player's registry (LastDirectoryUpdate) lives in the work folder, not the user's.
    setenv("VELL_HOME", (work + "/home").c_str(), 1);
    theApp.SetRegistryKey(u"Vell");
    const std::string vdl = work + "/music.vdl";
    std::ofstream(vdl) << "\xEF\xBB\xBF" << "01000\t" << tree << "\n";

    // The structure needs the frame object but no window; it lives as long as the program.
    static CMainFrame* frame = new CMainFrame;
    frame->Playlist().Favorites().SetFile(vell::FromUtf8(vdl).c_str());
    if (!frame->Playlist().Favorites().ReadFile()) return 1;
    int files = 0;

    bench::PairedRuns runs(rounds);
    const int ours = runs.AddWork("BuildFavoritesStructure", [&] {
        frame->Playlist().BuildFavoritesStructure({}, {});
        files = 0;
        const FavoriteLists& favorites = frame->Playlist().Favorites().Lists();
        const CDWordArray& counts = favorites.m_favoriteListCounts;
        for (int i = 0; i < counts.GetSize(); ++i) files += int(counts[i]);
        return favorites.m_favoriteLists.GetSize() == 2001 && files == 16000;  // the tree's own list too
    });
    const int find = runs.AddCommand("find -iname '*.mp3' | wc -l",
                                     {"sh", "-c", "find '" + tree + "' -type f -iname '*.mp3' | wc -l"});
    if (!runs.Run()) return 1;
    std::printf("favorites scan: %d lists, %d audio files in 20,000 files; CPU, medians of %d rounds\n",
                frame->Playlist().FavoriteCount(), files, runs.Rounds());
    runs.PrintEntries(1000, "ms");
    runs.PrintRatio(ours, find, 3.0);
    return 0;
}
