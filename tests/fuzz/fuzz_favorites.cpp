// fuzz_favorites.cpp: fuzz target for the favorites files: the favorites
// file (.vdl), its structure cache (<vdl>.data) and its audiobook marks
// (<vdl>.abm).
//
// Input: byte 0 picks the file, the rest are its bytes (the other two files
// are absent). A favorites file's sources that all lie in the target's own
// music folder (written "$/..." in the input, "$" standing for that folder)
// are then built into the structure as the player builds it (scanning the
// folder, counting the lists, writing the cache), and the cache must read
// back as the structure. Marks must read back as the player writes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSandbox.h"
#include "FuzzText.h"
#include "frame/MainFrame.h"
#include "kernel/Utf.h"
#include "VellPlayerApp.h"

namespace {

const fuzz::Sandbox g_sandbox;

// The readers need a frame object but no window; it lives as long as the program.
CMainFrame* Frame() {
    static CMainFrame* frame = new CMainFrame;
    return frame;
}

// A small music folder to scan: files, playlists, a subfolder, a hidden
// folder and a link back up the tree.
const std::filesystem::path& Music() {
    static const std::filesystem::path music = [] {
        const std::filesystem::path m = g_sandbox.Root() / "music";
        const uint8_t list[] = "a.mp3\nSub/b.ogg\nmissing.wav\n";
        for (const char* f : {"a.mp3", "A2.MP3", "notes.txt", "Sub/b.ogg", "Sub/deeper/c.wav", ".hidden/d.mp3"})
            fuzz::Sandbox::Write(m / f, nullptr, 0);
        fuzz::Sandbox::Write(m / "lists/one.m3u", list, sizeof list - 1);
        fuzz::Sandbox::Write(m / "Sub/two.pls", nullptr, 0);
        std::filesystem::create_directory_symlink("..", m / "Sub/up");
        return m;
    }();
    return music;
}

bool HoldsLineBreakOrTab(const CString& text) { return text.FindOneOf(u"\t\r\n") >= 0; }

void CheckStructure(const FavoriteLists& favorites, CMainFrame& frame) {
    const int n = favorites.m_favoriteLists.GetSize();
    if (favorites.m_favoriteListCounts.GetSize() != n || favorites.m_favoriteListFlags.GetSize() != n) std::abort();
    if (frame.Playlist().DataForTests().m_favRangeFirst != 0 || frame.Playlist().DataForTests().m_favRangeLast != n - 1) std::abort();
    for (int i = 0; i < n; ++i)
        if (favorites.m_favoriteListFlags[i] > 0xFF || favorites.m_favoriteLists[i].FindOneOf(u"\t\n") >= 0) std::abort();
}

// Marks written and read again are the marks, as far as the file can hold
// them (a list without a last file is no mark).
void CheckMarksReadBack(CMainFrame& frame) {
    CMapStringToString lists;
    CMapStringToPtr positions;
    CString key, value;
    void* position = nullptr;
    for (POSITION at = frame.Playlist().Favorites().LastFiles().GetStartPosition(); at;) {
        frame.Playlist().Favorites().LastFiles().GetNextAssoc(at, key, value);
        if (HoldsLineBreakOrTab(key) || HoldsLineBreakOrTab(value)) continue;
        if (fuzz::ThroughUtf8(key) != key || fuzz::ThroughUtf8(value) != value) return;
        if (!value.IsEmpty()) lists[key] = value;
    }
    for (POSITION at = frame.Playlist().Favorites().Positions().GetStartPosition(); at;) {
        frame.Playlist().Favorites().Positions().GetNextAssoc(at, key, position);
        if (HoldsLineBreakOrTab(key)) continue;
        if (fuzz::ThroughUtf8(key) != key) return;
        positions[key] = position;
    }
    frame.Playlist().Favorites().WriteMarks();
    frame.Playlist().Favorites().ReadMarks();
    if (frame.Playlist().Favorites().LastFiles().GetCount() != lists.GetCount() ||
        frame.Playlist().Favorites().Positions().GetCount() != positions.GetCount())
        std::abort();
    for (POSITION at = lists.GetStartPosition(); at;) {
        lists.GetNextAssoc(at, key, value);
        CString read;
        if (!frame.Playlist().Favorites().LastFiles().Lookup(key, read) || read != value) std::abort();
    }
    for (POSITION at = positions.GetStartPosition(); at;) {
        positions.GetNextAssoc(at, key, position);
        void* read = nullptr;
        if (!frame.Playlist().Favorites().Positions().Lookup(key, read) || read != position) std::abort();
    }
}

// Only sources in the music folder, without a way up out of it, are scanned.
bool AllInMusic(const CStringArray& sources) {
    const CString root(vell::FromUtf8(Music().string() + "/"));
    for (int i = 0; i < sources.GetSize(); ++i)
        if (sources[i].Left(root.GetLength()) != root || sources[i].Find(u"..") >= 0) return false;
    return sources.GetSize() > 0;
}

void BuildAndReadBack(const FavoriteLists& favorites, CMainFrame& frame) {
    frame.Playlist().BuildFavoritesStructure({}, {});
    CheckStructure(favorites, frame);
    const CStringArray lists = favorites.m_favoriteLists;
    const CDWordArray counts = favorites.m_favoriteListCounts, flags = favorites.m_favoriteListFlags;
    if (!frame.Playlist().ReadFavoritesCache()) std::abort();
    CheckStructure(favorites, frame);
    if (favorites.m_favoriteLists.GetSize() != lists.GetSize()) std::abort();
    for (int i = 0; i < lists.GetSize(); ++i)
        if (favorites.m_favoriteLists[i] != lists[i] || favorites.m_favoriteListCounts[i] != counts[i] ||
            favorites.m_favoriteListFlags[i] != flags[i])
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CMainFrame& frame = *Frame();
    const FavoriteLists& favorites = frame.Playlist().Favorites().Lists();
    const std::filesystem::path vdl = Music().parent_path() / "favorites.vdl";
    static const char* const kEndings[] = {"", ".data", ".abm"};
    std::error_code ec;
    for (const char* ending : kEndings) std::filesystem::remove(vdl.string() + ending, ec);
    const int which = data[0] % 3;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (which == 0) {
        const std::string music = Music().string();
        for (size_t at = bytes.find("$/"); at != std::string::npos; at = bytes.find("$/", at + music.size()))
            bytes.replace(at, 1, music);
    }
    fuzz::Sandbox::Write(vdl.string() + kEndings[which], reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    frame.Playlist().Favorites().SetFile(CString(vell::FromUtf8(vdl.string())));

    switch (which) {
    case 0:
        if (!frame.Playlist().Favorites().ReadFile()) std::abort();
        if (favorites.m_favoriteSources.GetSize() != favorites.m_favoriteSourceFlags.GetSize()) std::abort();
        for (int i = 0; i < favorites.m_favoriteSources.GetSize(); ++i)
            if (favorites.m_favoriteSources[i].IsEmpty() || favorites.m_favoriteSourceFlags[i] > 15) std::abort();
        if (AllInMusic(favorites.m_favoriteSources)) BuildAndReadBack(favorites, frame);
        break;
    case 1:
        if (!frame.Playlist().ReadFavoritesCache()) std::abort();
        CheckStructure(favorites, frame);
        break;
    case 2:
        frame.Playlist().Favorites().ReadMarks();
        CheckMarksReadBack(frame);
        break;
    }
    return 0;
}
