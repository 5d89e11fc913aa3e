// fuzz_playlists.cpp: fuzz target for the player's five playlist readers
// (extended M3U, PLS, ASX, WPL, RSS).
//
// Input: the first byte picks the reader, the rest are the bytes of the list
// file (read with code-page detection, as real lists are). Each reader runs
// once counting and once taking entries; what it takes must be what it counted,
// and no path or label it takes is longer than the entry bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

namespace {

const fuzz::InputFile g_inputs[] = {
    {"vell_fuzz_list_", ".m3u"}, {"vell_fuzz_list_", ".pls"}, {"vell_fuzz_list_", ".asx"},
    {"vell_fuzz_list_", ".wpl"}, {"vell_fuzz_list_", ".xml"},
};

// The readers need a frame object but no window; it lives as long as the program.
CMainFrame* Frame() {
    static CMainFrame* frame = new CMainFrame;
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::u16string path = g_inputs[data[0] % 5].Write(data + 1, size - 1);
    CMainFrame* frame = Frame();
    CStringArray paths, labels;
    int counted = frame->Playlist().ReadPlaylist(path.c_str(), TRUE, FALSE, &paths, &labels);
    if (paths.GetSize() != 0 || counted < 0) std::abort();
    if (frame->Playlist().ReadPlaylist(path.c_str(), FALSE, FALSE, &paths, &labels) != 2) std::abort();
    if (paths.GetSize() != counted || labels.GetSize() != counted) std::abort();
    for (int i = 0; i < counted; ++i)
        if (paths[i].GetLength() > kMaxEntryName || labels[i].GetLength() > kMaxEntryName) std::abort();
    return 0;
}
