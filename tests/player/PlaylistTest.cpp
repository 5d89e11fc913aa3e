// PlaylistTest.cpp: CPlaylist on its own, without a frame: a real playback
// on the real-time null device, and a listener that records what the
// playlist tells it and runs its long work at once. The skips and the ends
// of tracks under each repeat mode, a row that plays or cannot, the shuffled
// order, a sort, an appended batch, changer mode past a list that cannot be
// played, a round that ends by the monitor's track ends, the favorites'
// rebuild, where a bookmark points and the list's shown name; and the
// list's commands (CListCommands) over a host that records what they ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "TestSupport.h"
#include "playback/EngineSettings.h"
#include "playback/IPlaybackListener.h"
#include "playback/IPreCopyListener.h"
#include "playback/Playback.h"
#include "playback/PreCopier.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IListCommandHost.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/ListCommands.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"
#include "resources/PlayerStrings.h"

namespace {

using playertest::Narrow;
using playertest::Wav;
using playertest::Wide;

// A bound for a hang, never a pace: every wait ends on an event first.
constexpr auto kHangBound = std::chrono::seconds(60);
// The engine posts its states to a window; posts to this one, which is no window, are dropped.
const HWND kNoWindow = reinterpret_cast<HWND>(uintptr_t(0x5150));

const char* ChangeName(PlaylistChange change) {
    switch (change) {
    case ChangeNextTrack: return "next track";
    case ChangeRoundEnded: return "round ended";
    case ChangeEntryStarted: return "entry started";
    default: return nullptr;  // what only the window shows
    }
}

// A file that exists and that no decoder takes.
std::string Unplayable(const std::string& path) {
    FILE* f = fopen(path.c_str(), "w");
    if (f) {
        fputs("not a sound", f);
        fclose(f);
    }
    return path;
}

// The playlist and the playback composed as the frame composes them, the
// fixture listening to both (and to the pre-copier, which copies nothing here).
class PlaylistTest : public ::testing::Test,
                     public IPlaylistListener,
                     public IPlaybackListener,
                     public IPreCopyListener {
protected:
    void SetUp() override {
        setenv("VELL_AUDIO", "null", 1);
        RegisterPlayerStrings();  // the texts of the errors it tells
        m_folder = vtest::MakeTempSubdir("playlist");
        m_list.SetOwnListPaths(Wide(m_folder + "/recent.vpl"), Wide(m_folder + "/all.vpl"));
        m_settings.m_overwriteMode = OverwriteWithoutAsking;
        m_list.SetSettings(m_settings);
    }
    void TearDown() override {
        m_list.Stop(TRUE);
        m_playback.EndMonitor();
    }

    // The list holds these files as rows, in order; nothing selected.
    void List(const std::vector<std::string>& files) {
        std::vector<CString> items;
        for (const std::string& file : files) items.push_back(Wide(file));
        CString missing, unsupported;
        m_list.Append(items, FALSE, &missing, &unsupported);
        ASSERT_EQ(m_list.RowCount(), int(files.size()));
        m_list.SelectRow(-1);
        Clear();
    }
    std::vector<std::string> Tones(int count, double seconds) {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) files.push_back(Wav("tone" + std::to_string(i) + "-" + std::to_string(seconds) + ".wav", seconds));
        return files;
    }
    std::vector<std::string> RowPaths() {
        std::vector<std::string> paths;
        for (int row = 0; row < m_list.RowCount(); ++row) paths.push_back(Narrow(m_list.EntryPathOfRow(row)));
        return paths;
    }
    BOOL Playing() { return m_playback.IsPlaying(); }
    void SetRepeat(RepeatMode mode) {
        CSingleLock lock(&m_list.ListLock(), TRUE);
        m_list.SetRepeatMode(mode);
    }

    // ---- what the playlist told, from any thread ----
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        return m_events;
    }
    long Told(const std::string& event) {
        std::vector<std::string> events = Events();
        return std::count(events.begin(), events.end(), event);
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        m_events.clear();
    }
    bool WaitFor(const std::string& event) {
        std::unique_lock<std::mutex> lock(m_eventsMutex);
        return m_changed.wait_for(lock, kHangBound, [&] {
            return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
        });
    }
    void Add(const std::string& event) {
        {
            std::lock_guard<std::mutex> lock(m_eventsMutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }

    // ---- IPlaylistListener ----
    void OnRowsReset() override { Add("rows reset"); }
    void OnRowsAdded(int first) override { Add("rows added from " + std::to_string(first)); }
    void OnRowMoved(int, int) override {}
    void OnRowRemoved(int) override {}
    void OnRowRelabelled(int) override {}
    void OnSelectionChanged(int, BOOL) override {}
    void OnPlaylistChanged(PlaylistChange change) override {
        if (const char* name = ChangeName(change)) Add(name);
    }
    void OnPositionShown(int) override {}
    void OnTrackDisplayReleased() override {}
    void OnPlaybackStopping() override {}
    void OnEngineNeeded() override {
        if (!m_playback.HasEngine()) m_playback.MakeEngine(kNoWindow, EngineSettings{});
    }
    // The work a wait window would run, at once on this thread.
    BOOL RunLongWork(const PlaylistWork& work, int* result) override {
        for (PlaylistJob job : work.jobs) {
            switch (job) {
            case JobReadList: *result = m_list.ReadPlaylist(work.path, FALSE, TRUE, nullptr, nullptr); break;
            case JobBuildFavorites: m_list.BuildFavoritesStructure({}, {}); break;
            case JobFileOrder: m_list.BuildFileOrder(TRUE); break;
            case JobListOrder: m_list.BuildListOrder(); break;
            case JobFavoritesOrder: m_list.BuildFavoritesOrder({}); break;
            case JobAddFavoritesSorted: m_list.AddFavoritesRangeSorted(); break;
            case JobAddFavoritesShuffled: m_list.AddFavoritesRangeShuffled(); break;
            case JobSort: m_list.ListEntriesSorted(work.sortKind, 0, work.sortCount, FALSE); break;
            }
        }
        return TRUE;
    }
    BOOL AskBeforeReplacingRecentList() override { return TRUE; }
    void OnPlayAgain() override { m_list.Play(); }

    // ---- IPlaybackListener: as the frame hands them on ----
    void OnTrackStarted() override {}
    void OnTrackStopped() override {}
    void OnTrackEnded() override {
        if (m_playback.IsPlaying()) m_list.TrackEnded();
    }
    void OnTrackFailed(const CString& path) override { m_list.TrackFailed(path); }
    void OnLateTrackOpened(BOOL started) override { m_list.LateTrackOpened(started); }
    void OnMonitorPass(int, BOOL) override { m_list.ContinueWhenDue(); }
    void OnMonitorRound() override {}

    // ---- IPreCopyListener ----
    void OnPreCopyProgress(const CString&) override {}
    void OnPreCopyFailed(const CString&) override {}
    void WaitForPreCopyInWindow() override {}

    std::string m_folder;
    PlaylistSettings m_settings;
    CRegistryProfile m_profile{u"PlaylistTest"};  // no registry key: nothing is written
    CPreCopier m_preCopier{this};
    CPlaylist m_list{m_playback, m_preCopier, *this, m_profile, m_settings};
    FavoriteLists& m_favorites = m_list.Favorites().ListsForTests();
    CPlayback m_playback{this, &m_list.ListLock()};

private:
    std::mutex m_eventsMutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

// ---- skips and track ends -----------------------------------------------------------------------

// The user's skips go round the list whatever the repeat mode; a track's
// end follows the mode: on, round, the track again, only the next selected,
// or the end of the round.
TEST_F(PlaylistTest, SkipsAndTrackEndsFollowTheRepeatMode) {
    List(Tones(3, 30));
    enum How { Skip, TrackEnd };
    struct Case {
        How how;
        RepeatMode repeat;
        int playing, direction;
        int plays;     // the entry that plays after, -1 none
        int selected;  // the row selected after
    } cases[] = {
        {Skip, RepeatAll, 1, 1, 2, 2},       {Skip, RepeatAll, 1, -1, 0, 0},
        {Skip, RepeatAll, 2, 1, 0, 0},       {Skip, RepeatAll, 0, -1, 2, 2},
        {Skip, RepeatOff, 2, 1, 0, 0},       {TrackEnd, RepeatAll, 2, 1, 0, 0},
        {TrackEnd, RepeatOff, 1, 1, 2, 2},   {TrackEnd, RepeatOff, 2, 1, -1, -1},
        {TrackEnd, RepeatTrack, 1, 1, 1, 1}, {TrackEnd, RepeatStopAfterTrack, 1, 1, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.how == Skip ? "skip" : "end") << " repeat " << int(c.repeat)
                                        << " from " << c.playing << " by " << c.direction);
        SetRepeat(c.repeat);
        m_list.PlayEntry(c.playing);
        ASSERT_TRUE(Playing());
        Clear();
        if (c.how == Skip) {
            if (c.direction > 0)
                m_list.Next();
            else
                m_list.Previous();
        } else {
            m_list.AdvanceAfterTrack(c.direction);
        }
        EXPECT_EQ(Playing(), c.plays >= 0);
        EXPECT_EQ(m_list.CurrentEntry(), c.plays);
        EXPECT_EQ(m_list.SelectedRow(), c.selected);
        EXPECT_EQ(Told("entry started"), c.plays >= 0 && c.repeat != RepeatTrack ? 1 : 0);
        EXPECT_EQ(Told("round ended"), c.plays < 0 ? 1 : 0);
        if (c.how == Skip) {
            EXPECT_EQ(Told("next track"), 1);  // what plays after the new track
        }
        m_list.Stop(TRUE);
    }
}

// Skipping while nothing plays selects the neighbour row and plays nothing.
TEST_F(PlaylistTest, SkipsWhileStoppedOnlySelect) {
    List(Tones(3, 30));
    m_list.SelectRow(2);
    m_list.Next();
    EXPECT_EQ(m_list.SelectedRow(), 0);
    m_list.Previous();
    m_list.Previous();
    EXPECT_EQ(m_list.SelectedRow(), 1);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Told("entry started"), 0);
}

// A row plays, or cannot: a failure counts, nothing is told as started.
TEST_F(PlaylistTest, PlayEntryPlaysTheRowOrCountsItsFailure) {
    const std::string missing = m_folder + "/not-there.wav";
    const std::string broken = Unplayable(m_folder + "/broken.mp3");
    std::vector<std::string> files = Tones(1, 30);
    files.push_back(broken);
    List(files);
    m_list.DataForTests().m_entryPaths.Add(Wide(missing));  // gone since it was listed
    CDWordArray last;
    last.Add(2);
    m_list.AddRows(last, nullptr);
    struct Case {
        int row;
        bool plays;
        int failures;
    } cases[] = {{0, true, 0}, {1, false, 1}, {2, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m_list.ForgetFailures();
        Clear();
        m_list.PlayEntry(c.row);
        EXPECT_EQ(Playing(), c.plays);
        EXPECT_EQ(m_list.SelectedRow(), c.row);
        EXPECT_EQ(Told("entry started"), c.plays ? 1 : 0);
        EXPECT_EQ(m_list.DataForTests().m_failedInRow, c.failures);
        m_list.Stop(TRUE);
    }
}

// Entries that cannot be played are passed over up to ten in a row, the
// eleventh ends the attempt; "Stop after list" goes on to the list's end.
TEST_F(PlaylistTest, UnplayableRowsArePassedOverByRepeatMode) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) files.push_back(Unplayable(m_folder + "/broken" + std::to_string(i) + ".mp3"));
    files.push_back(Tones(1, 30)[0]);
    List(files);
    struct Case {
        RepeatMode repeat;
        int firstRow;  // the first of the unplayable rows tried
        bool plays;
    } cases[] = {
        {RepeatAll, 2, true},           // ten, then the track
        {RepeatAll, 1, false},          // eleven
        {RepeatOff, 2, true},
        {RepeatOff, 1, false},
        {RepeatStopAfterList, 0, true},  // twelve, then the track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.repeat) + " from row " + std::to_string(c.firstRow));
        // Set as it stands (the step rule keeps "Stop after list" to changer mode).
        m_list.DataForTests().m_repeatMode = c.repeat;
        m_list.ForgetFailures();
        m_list.SelectRow(c.firstRow);
        m_list.PlaySelected();
        EXPECT_EQ(Playing(), c.plays);
        if (c.plays) EXPECT_EQ(m_list.CurrentEntry(), 12);
        m_list.Stop(TRUE);
    }
}

// ---- the orders -------------------------------------------------------------------------------

// Shuffled, the skips play every row once in a round, in a drawn order;
// with shuffle off again they go row by row.
TEST_F(PlaylistTest, ShuffledSkipsPlayEveryRowOnceARound) {
    const int count = 8;
    List(Tones(count, 30));
    m_list.SeedRandom(11);
    SetRepeat(RepeatAll);
    m_list.SetShuffleMode(ShuffleTracks);
    ASSERT_EQ(m_list.GetShuffleMode(), ShuffleTracks);
    m_list.Play();
    ASSERT_TRUE(Playing());
    std::vector<int> played = {m_list.CurrentEntry()};
    for (int i = 1; i < count; ++i) {
        m_list.Next();
        played.push_back(m_list.CurrentEntry());
    }
    EXPECT_EQ(std::set<int>(played.begin(), played.end()).size(), size_t(count)) << "a row twice in a round";
    int inRowOrder = 0;
    for (int i = 1; i < count; ++i) inRowOrder += played[i] == (played[i - 1] + 1) % count ? 1 : 0;
    EXPECT_LT(inRowOrder, count - 1) << "the rows in their order";

    m_list.SetShuffleMode(ShuffleOff);
    const int from = m_list.CurrentEntry();
    m_list.Next();
    EXPECT_EQ(m_list.CurrentEntry(), (from + 1) % count);
}

// A sort puts the rows in its order, keeps the selection on its entry and
// lets the view list them again; a track that played plays on.
TEST_F(PlaylistTest, SortOrdersTheRowsAndKeepsTheSelection) {
    const std::vector<std::string> tones = Tones(3, 30);
    List({tones[1], tones[2], tones[0]});
    struct Case {
        int kind;
        std::vector<std::string> rows;
    } cases[] = {
        {1, {tones[0], tones[1], tones[2]}},  // by path
        {2, {tones[2], tones[1], tones[0]}},  // by path, descending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int selectedEntry = m_list.EntryOfRow(2);
        m_list.SelectRow(2);
        Clear();
        m_list.Sort(c.kind);
        EXPECT_EQ(RowPaths(), c.rows);
        EXPECT_EQ(m_list.EntryOfRow(m_list.SelectedRow()), selectedEntry);
        EXPECT_EQ(Told("rows reset"), 1);
        EXPECT_EQ(Told("rows added from 0"), 1);
    }
    m_list.PlayEntry(0);
    const CString playing = m_list.EntryPathOfRow(0);
    m_list.Sort(1);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(m_list.EntryPathOfRow(m_list.CurrentEntry()), playing);
}

// ---- appending ------------------------------------------------------------------------------------

// A batch is appended in its order: files as entries, a folder as its
// playable files sorted, a playlist as its entries; the missing and the
// unsupported are told and left out.
TEST_F(PlaylistTest, AppendListsABatchInItsOrder) {
    const std::vector<std::string> tones = Tones(4, 30);
    const std::string folder = vtest::MakeTempSubdir("folder");
    for (const char* name : {"b.wav", "a.wav"}) ASSERT_EQ(link(tones[1].c_str(), (folder + "/" + name).c_str()), 0);
    const std::string list = m_folder + "/list.m3u";
    FILE* f = fopen(list.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "%s\n", tones[2].c_str());
    fclose(f);
    const std::string unsupported = m_folder + "/notes.xyz";
    Unplayable(unsupported);
    const std::string missing = m_folder + "/gone.wav";

    List({tones[0]});
    const std::vector<CString> items = {Wide(missing), Wide(folder), Wide(unsupported), Wide(list), Wide(tones[3])};
    CString missingText, unsupportedText;
    EXPECT_TRUE(m_list.Append(items, FALSE, &missingText, &unsupportedText));
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{tones[0], folder + "/a.wav", folder + "/b.wav", tones[2], tones[3]}));
    EXPECT_NE(Narrow(missingText).find("gone.wav"), std::string::npos);
    EXPECT_NE(Narrow(unsupportedText).find("notes.xyz"), std::string::npos);
    EXPECT_EQ(Told("rows added from 1"), 1);

    // Nothing to append: nothing changes.
    Clear();
    EXPECT_FALSE(m_list.Append({Wide(missing)}, FALSE, &missingText, &unsupportedText));
    EXPECT_EQ(m_list.RowCount(), 5);
    EXPECT_EQ(Told("rows added from 5"), 0);
}

// ---- changer mode -----------------------------------------------------------------------------

// Under "Repeat all" changer mode goes on past a list that cannot be played
// to the next one; more than ten such lists in a row end the round.
TEST_F(PlaylistTest, ChangerGoesOnPastAListThatCannotBePlayed) {
    const std::string tone = Tones(1, 30)[0];
    for (int unplayable : {1, 10, 11}) {
        SCOPED_TRACE(std::to_string(unplayable) + " lists that cannot be played");
        m_favorites.m_favoriteLists.RemoveAll();
        m_favorites.m_favoriteListCounts.RemoveAll();
        m_favorites.m_favoriteListFlags.RemoveAll();
        for (int i = 0; i < unplayable + 2; ++i) {
            const std::string folder = vtest::MakeTempSubdir("changer" + std::to_string(i));
            const bool plays = i == 0 || i == unplayable + 1;
            if (plays)
                ASSERT_EQ(link(tone.c_str(), (folder + "/00.wav").c_str()), 0);
            else
                Unplayable(folder + "/00.mp3");
            m_favorites.m_favoriteLists.Add(Wide(folder));
            m_favorites.m_favoriteListCounts.Add(1);
            m_favorites.m_favoriteListFlags.Add(0);
        }
        m_list.DataForTests().m_favRangeFirst = 0;
        m_list.DataForTests().m_favRangeLast = unplayable + 1;
        m_list.DataForTests().m_changerMode = 1;
        m_list.DataForTests().m_currentFavorite = kNoFavorite;
        ASSERT_TRUE(m_list.LoadFavoriteList(0, FALSE));
        SetRepeat(RepeatAll);
        m_list.PlayEntry(0);
        ASSERT_TRUE(Playing());
        m_list.ForgetFailures();
        Clear();
        m_list.AdvanceAfterTrack(1);
        EXPECT_EQ(Playing(), unplayable <= CPlaylist::kMaxFailedInRow);
        if (unplayable <= CPlaylist::kMaxFailedInRow) {
            EXPECT_EQ(m_list.CurrentFavorite(), unplayable + 1);
        } else {
            EXPECT_EQ(Told("round ended"), 1);
        }
        m_list.Stop(TRUE);
    }
}

// ---- the monitor's track ends ------------------------------------------------------------------

// Short tracks end on the monitor thread: each end starts the next and says
// what plays next; after the last the round ends and nothing is selected.
TEST_F(PlaylistTest, TrackEndsPlayTheListToTheEndOfTheRound) {
    List(Tones(2, 0.3));
    SetRepeat(RepeatOff);
    m_playback.StartMonitor();
    m_list.PlayEntry(0);
    ASSERT_TRUE(WaitFor("round ended"));
    // The lock taken: the monitor's hand-over is whole.
    CSingleLock lock(&m_list.ListLock(), TRUE);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Told("entry started"), 2);
    EXPECT_GE(Told("next track"), 1);
    EXPECT_EQ(m_list.SelectedRow(), -1);
    EXPECT_EQ(m_list.CurrentEntry(), -1);
}

// The favorites' structure is built again with what played stopped; it plays on after.
TEST_F(PlaylistTest, RebuildingTheFavoritesPlaysOnWhatPlayed) {
    List(Tones(2, 30));
    m_list.RebuildFavorites();
    EXPECT_FALSE(Playing());
    m_list.PlayEntry(1);
    ASSERT_TRUE(Playing());
    Clear();
    m_list.RebuildFavorites();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(m_list.CurrentEntry(), 1);
    EXPECT_EQ(Told("entry started"), 1);
}

// ---- bookmarks and the list's name ----------------------------------------------------------------

// A bookmark points at what plays, else at the selected entry where it is to
// start (or last stopped); with neither there is none.
TEST_F(PlaylistTest, BookmarkPointsAtWhatPlaysElseAtTheSelection) {
    List(Tones(3, 30));
    CString file;
    DWORD position = 99;
    EXPECT_FALSE(m_list.BookmarkPoint(&file, &position));

    m_list.SelectRow(1);
    PlaylistData& data = m_list.DataForTests();
    data.m_startPosition = 0;
    data.m_lastStoppedPos = 4000;
    ASSERT_TRUE(m_list.BookmarkPoint(&file, &position));
    EXPECT_EQ(file, m_list.EntryPathOfRow(1));
    EXPECT_EQ(position, 4000u);
    data.m_startPosition = 1500;
    ASSERT_TRUE(m_list.BookmarkPoint(&file, &position));
    EXPECT_EQ(position, 1500u);

    m_list.PlayEntry(2);
    ASSERT_TRUE(Playing());
    ASSERT_TRUE(m_list.BookmarkPoint(&file, &position));
    EXPECT_EQ(file, m_list.EntryPathOfRow(2));
    EXPECT_LT(position, 30000u);
}

TEST_F(PlaylistTest, TheListsNameAsTheWindowShowsIt) {
    struct Case {
        const char16_t* listPath;
        const char16_t* recent;
        int favorite;
        const char16_t* shown;
    } cases[] = {
        {u"", u"", kNoFavorite, u"Playlist"},
        {u"*", u"", kNoFavorite, u"Playlist"},
        {u"/music/Road Trip.vpl", u"", kNoFavorite, u"Road Trip"},
        {u"/music/Road Trip.vpl", u"", 2, u"[Road Trip]"},
        {u"/music/Albums/Live", u"", kNoFavorite, u"Live"},
        // Only the recent list holds what was opened last: it says so.
        {u"", u"/music/Old & New.vpl", kNoFavorite, u"Old && New *"},
        {u"http://radio.example:8000/live/", u"", kNoFavorite, u"radio.example:8000/live"},
    };
    PlaylistData& data = m_list.DataForTests();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(CString(c.listPath)) + " | " + Narrow(CString(c.recent)));
        data.m_listPath = c.listPath;
        data.m_recentPlaylistName = c.recent;
        data.m_currentFavorite = c.favorite;
        EXPECT_EQ(m_list.DisplayName(u"Playlist"), CString(c.shown));
    }
}

// ---- the list's commands --------------------------------------------------------------------------

// The playlist's fixture with the list's commands, whose host records what
// they ask and answers as the test says.
class ListCommandsTest : public PlaylistTest, public IListCommandHost {
protected:
    void EnterBusy() override { ++m_busy; }
    void LeaveBusy(BOOL) override { --m_busy; }
    int TappedRow() override { return m_tapped; }
    void StopTrackDisplay() override { Add("display stopped"); }
    void StartTrackDisplay(BOOL) override { Add("display started"); }
    void ShowSelectedEntry() override { Add("entry shown"); }
    void ShowControlStates() override { Add("controls"); }
    void ShowWaitCursor(BOOL) override {}
    BOOL AskToDeleteFile(const CString& fileName) override {
        Add("asked to delete " + Narrow(fileName));
        return m_agree;
    }
    int ChooseFromList(UINT, const std::vector<ListChoice>& choices, int selected) override {
        m_offered = choices;
        m_selectedOffered = selected;
        return m_choice;
    }

    std::vector<DWORD> Offered(BOOL shuffle) {
        std::vector<DWORD> values;
        for (const ListChoice& choice : m_commands.ModeChoices(shuffle)) values.push_back(choice.value);
        return values;
    }

    int m_busy = 0;
    int m_tapped = -1;
    BOOL m_agree = FALSE;
    int m_choice = -1;
    std::vector<ListChoice> m_offered;
    int m_selectedOffered = -2;
    CListCommands m_commands{m_list, m_playback, *this};
};

// Changer mode offers the lists' modes too; with every list shuffled as one
// pool the repeat modes of a single list are not offered.
TEST_F(ListCommandsTest, TheModesOfferedFollowTheChanger) {
    PlaylistData& data = m_list.DataForTests();
    data.m_changerMode = FALSE;
    EXPECT_EQ(Offered(TRUE), (std::vector<DWORD>{ShuffleOff, ShuffleTracks}));
    EXPECT_EQ(Offered(FALSE), (std::vector<DWORD>{RepeatAll, RepeatTrack, RepeatStopAfterTrack, RepeatOff}));
    data.m_changerMode = TRUE;
    data.m_shuffleMode = ShuffleLists;
    EXPECT_EQ(Offered(TRUE),
              (std::vector<DWORD>{ShuffleOff, ShuffleLists, ShuffleFiles, ShuffleFilesAndLists, ShuffleAll}));
    EXPECT_EQ(Offered(FALSE), (std::vector<DWORD>{RepeatAll, RepeatList, RepeatStopAfterList, RepeatTrack,
                                                  RepeatStopAfterTrack, RepeatOff}));
    data.m_shuffleMode = ShuffleAll;
    EXPECT_EQ(Offered(FALSE), (std::vector<DWORD>{RepeatAll, RepeatTrack, RepeatStopAfterTrack, RepeatOff}));
}

// The choice opens at the mode there is; a cancel changes nothing, a pick sets it.
TEST_F(ListCommandsTest, AModeCommandOffersTheChoiceOrSteps) {
    SetRepeat(RepeatAll);
    m_choice = -1;
    m_commands.ModeCommand(FALSE, TRUE);
    EXPECT_EQ(m_selectedOffered, int(RepeatAll));
    EXPECT_EQ(m_offered.size(), 4u);
    EXPECT_EQ(m_list.GetRepeatMode(), RepeatAll);
    m_choice = RepeatStopAfterTrack;
    EXPECT_TRUE(m_commands.ChooseMode(FALSE));
    EXPECT_EQ(m_list.GetRepeatMode(), RepeatStopAfterTrack);
    // Without the choice the command steps the mode.
    m_offered.clear();
    m_commands.ModeCommand(FALSE, FALSE);
    EXPECT_TRUE(m_offered.empty());
    EXPECT_NE(m_list.GetRepeatMode(), RepeatStopAfterTrack);
}

// A tap chooses and shows the row; with single-tap play it plays it.
TEST_F(ListCommandsTest, ATapShowsTheRowOrPlaysIt) {
    List(Tones(3, 30));
    m_tapped = 1;
    m_commands.Tap(FALSE);
    EXPECT_EQ(m_list.SelectedRow(), 1);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Told("entry shown"), 1);
    EXPECT_EQ(Told("controls"), 1);
    m_tapped = 2;
    m_commands.Tap(TRUE);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(m_list.CurrentEntry(), 2);
    EXPECT_EQ(Told("display started"), 1);
    // A tap on no row plays nothing, whatever the setting.
    m_list.Stop(TRUE);
    m_tapped = -1;
    m_commands.DoubleTap();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(m_busy, 0);
}

// The selected entry's file goes only when the user agrees; its row with it.
TEST_F(ListCommandsTest, DeleteRemovesTheFileOnlyWhenTheUserAgrees) {
    const std::string kept = m_folder + "/kept.wav";
    std::filesystem::copy_file(Tones(1, 1)[0], kept, std::filesystem::copy_options::overwrite_existing);
    List({kept});
    m_list.DataForTests().m_listPath = Wide(m_folder + "/named.vpl");
    m_commands.DeleteSelectedFile();  // nothing selected: nothing asked
    EXPECT_EQ(Told("asked to delete kept.wav"), 0);

    m_list.SelectRow(0);
    m_agree = FALSE;
    m_commands.DeleteSelectedFile();
    EXPECT_EQ(Told("asked to delete kept.wav"), 1);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(m_list.RowCount(), 1);

    m_agree = TRUE;
    m_commands.DeleteSelectedFile();
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(m_list.RowCount(), 0);
    EXPECT_TRUE(m_list.ListPath().IsEmpty());  // no named list any more
}

}  // namespace
