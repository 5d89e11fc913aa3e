// ItemOpenerTest.cpp: CItemOpener on its own, over a playlist and a playback
// without a frame, the fixture its host: how the command line's items are
// sorted at the start into those read into the list now (alone, or as one
// batch) and those left to run once started, and how the start is to go on
// with what they opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "StartHostRecorder.h"
#include "TestSupport.h"
#include "skin/SkinFrameWnd.h"
#include "startup/ItemOpener.h"
#include "trackinfo/ITrackInfoListener.h"
#include "trackinfo/TrackInfoDisplay.h"

using namespace playertest;

namespace {

class ItemOpenerTest : public PlayerTest, public ITrackInfoListener {
protected:
    void ShowListName() override {}
    void OnTrackShowing() override {}
    void OnTrackShown() override {}
    void OnRestorePointWritten(int) override {}

    // The entries read so far (the start lists them later).
    std::vector<std::string> Entries() {
        std::vector<std::string> paths;
        const CStringArray& entries = m_player.list.DataForTests().m_entryPaths;
        for (int i = 0; i < entries.GetSize(); ++i) paths.push_back(Narrow(entries[i]));
        return paths;
    }

    StartHostRecorder m_host;
    AppPlaylist m_player;
    CSkinFrameWnd m_skin;  // never made: the start shows nothing
    CTrackInfoDisplay m_trackInfo{m_skin, m_player.playback, m_player.list, *this, theApp, TrackInfoSettings()};
    CItemOpener m_opener{theApp, m_player.list, m_player.playback, m_trackInfo, m_host};
};

TEST_F(ItemOpenerTest, TheCommandLinesItemsAreSortedAtTheStart) {
    const std::string a = Wav("opener-a.wav", 0.2), b = Wav("opener-b.wav", 0.2);
    const std::string favorites = vtest::MakeTempSubdir("opener") + "/fav.vdl";
    ASSERT_TRUE(vtest::WriteWholeFile(favorites, "\xEF\xBB\xBF"));
    const std::string gone = "/vell-nowhere/gone.wav", notify = "Notify:Stop", skin = "/skins/Night.vps";
    struct Case {
        const char* what;
        std::vector<std::string> items;
        StartItemKind kind;
        std::vector<std::string> entries, left;
        Told told;
        int vdlShuffle = 0;  // Settings\VDLShuffle: 2 or more plays a favorites file in changer mode
    };
    const Case cases[] = {
        {"nothing", {}, StartItemNone, {}, {}, {}},
        {"one file", {a}, StartItemFiles, {a}, {}, {}},
        // Several: the list's items as one batch in their order, the others after the start.
        {"a batch", {b, notify, favorites, a, skin}, StartItemStream, {b, a}, {notify, favorites, skin}, {}},
        {"one of the list's among others", {notify, a}, StartItemFiles, {a}, {notify}, {}},
        {"a command alone", {notify}, StartItemNone, {}, {notify}, {}},
        {"a missing file alone", {gone}, StartItemNone, {}, {}, {"warning"}},
        {"a missing file in a batch", {gone, a}, StartItemStream, {a}, {}, {"warning"}},
        {"a favorites file alone", {favorites}, StartItemList, {}, {}, {"favorites read"}},
        {"a favorites file for the changer", {favorites}, StartItemChanger, {}, {}, {"favorites read"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_player.list.Clear();
        theApp.m_vdlShuffle = c.vdlShuffle;
        m_player.list.SetSettings(theApp);
        m_opener.SetSettings(theApp);
        std::vector<CString> more;
        for (size_t i = 1; i < c.items.size(); ++i) more.push_back(Wide(c.items[i]));
        m_opener.SetCommandLine(c.items.empty() ? CString() : Wide(c.items[0]), more);
        EXPECT_EQ(m_opener.OpenCommandLine(), c.kind);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(m_player.list.RowCount(), 0);  // listed by the start, not here
        std::vector<std::string> left;
        for (const CString& item : m_opener.TakeLeftItems()) left.push_back(Narrow(item));
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(m_opener.TakeLeftItems().empty());
        EXPECT_EQ(m_host.Take(), c.told);
    }
}

}  // namespace
