// OpenTreeBench.cpp: what the Open dialog's favorites tree costs per list,
// at 1,000 and at 20,000 lists, in a deep tree (every list six folders below
// its source, folders shared) and a flat one (every list right below it):
// building the tree, the top level, and opening every folder. The ratio of
// the time per list at 20,000 to that at 1,000 must stay below 2, so that no
// step grows with the square of the lists.
#include <cstdio>
#include <ctime>

#include "../common/BenchSupport.h"
#include "dialogs/DlgOpen.h"
#include "VellPlayerApp.h"

namespace {

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The dialog's steps without its window: the rows go to the windowless list.
class TreeBench : public CDlgOpen {
public:
    TreeBench() : CDlgOpen(1165, nullptr, nullptr) {}
    void OpenEveryFolder() {
        for (int i = 0; i < m_treePaths.GetSize(); ++i) {
            if (!HasSubEntries(i, m_treePaths[i])) continue;
            m_path = m_treePaths[i];
            m_favoriteIndex = (int)m_treeLists[i];
            m_levelStack.RemoveAll();
            m_rowStack.RemoveAll();
            OpenFolder(i);
        }
    }
};

FavoriteLists MakeFavorites(int lists, bool deep) {
    FavoriteLists favorites;
    favorites.m_favoriteSources.Add(u"/media/card/Music");
    favorites.m_favoriteSourceFlags.Add(0);
    for (int i = 0; i < lists; ++i) {
        CString path = u"/media/card/Music";
        if (deep) {
            // Six levels of six folders each: the digits of i in base 6.
            int digits[6];
            for (int d = 5, v = i; d >= 0; --d, v /= 6) digits[d] = v % 6;
            for (int d = 0; d < 6; ++d) {
                CString part;
                part.Format(u"/Folder %d", digits[d]);
                path += part;
            }
        } else {
            CString part;
            part.Format(u"/Album %05d", i);
            path += part;
        }
        favorites.m_favoriteLists.Add(path);
        favorites.m_favoriteListCounts.Add(10);
        favorites.m_favoriteListFlags.Add(0);
    }
    return favorites;
}

// CPU seconds per list of one round of the three steps; the best of a few rounds.
double SecondsPerList(int lists, bool deep) {
    const FavoriteLists favorites = MakeFavorites(lists, deep);
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        TreeBench dialog;
        dialog.m_favorites = favorites;
        const double start = CpuSeconds();
        dialog.BuildFavoritesTree();
        dialog.BuildTopLevel();
        dialog.OpenEveryFolder();
        const double spent = (CpuSeconds() - start) / lists;
        if (best < 0 || spent < best) best = spent;
    }
    return best;
}

}  // namespace

int main() {
    bool met = true;
    for (bool deep : {true, false}) {
        const double small = SecondsPerList(1000, deep), large = SecondsPerList(20000, deep);
        const double ratio = small > 0 ? large / small : 0;
        const bool ok = ratio < 2.0;
        met = met && ok;
        std::printf("%s tree: %.2f us per list at 1000 lists, %.2f us at 20000; ratio %.2f (target < 2) %s\n",
                    deep ? "deep" : "flat", small * 1e6, large * 1e6, ratio, ok ? "MET" : "MISSED");
    }
    return met || bench::Smoke() ? 0 : 1;
}
