// What plays next: the seeded random orders, the next track in playlist
// and changer mode, what happens after a track, changer mode's walk from
// list to list under the audiobook rules, the debounced list commands and
// the mode lists.
#include <set>
#include <sys/stat.h>

#include "skindialogs/DlgSelectList.h"
#include "text/Translate.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

class PlayerOrdersTest : public PlayerTest {
protected:
    // count empty files "NN.mp3" in a fresh folder: the lists read them by name only.
    static std::string Folder(const std::string& name, int count) {
        std::string dir = vtest::MakeTempSubdir(name);
        for (int i = 0; i < count; ++i) {
            char file[16];
            snprintf(file, sizeof file, "/%02d.mp3", i);
            FILE* f = fopen((dir + file).c_str(), "w");
            if (f) fclose(f);
        }
        return dir;
    }
    // The favorites lists: one folder of files per count; audiobook lists flagged.
    void Favorites(const std::vector<int>& counts, const std::set<int>& audiobooks = {}) {
        PlayerFavorites().m_favoriteLists.RemoveAll();
        PlayerFavorites().m_favoriteListCounts.RemoveAll();
        PlayerFavorites().m_favoriteListFlags.RemoveAll();
        for (size_t i = 0; i < counts.size(); ++i) {
            PlayerFavorites().m_favoriteLists.Add(Wide(Folder("fav" + std::to_string(i), counts[i])));
            PlayerFavorites().m_favoriteListCounts.Add(DWORD(counts[i]));
            PlayerFavorites().m_favoriteListFlags.Add(audiobooks.count(int(i)) ? 1 : 0);
        }
        ListData(Frame()).m_favRangeFirst = 0;
        ListData(Frame()).m_favRangeLast = int(counts.size()) - 1;
    }
    // Changer mode on favorite f, its list loaded and row selected.
    void InChanger(int f, int row) {
        CMainFrame* frame = Frame();
        ListData(frame).m_changerMode = 1;
        ListData(frame).m_currentFavorite = kNoFavorite;
        ASSERT_TRUE(frame->Playlist().LoadFavoriteList(f, FALSE));
        frame->Playlist().SelectRow(row);
    }
    // A playlist of count files, nothing chosen.
    CMainFrame* StartWithFiles(int count) {
        std::string dir = Folder("list", count);
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) {
            char file[16];
            snprintf(file, sizeof file, "/%02d.mp3", i);
            files.push_back(dir + file);
        }
        return StartWith(files);
    }
    static bool IsPermutation(const CDWordArray& order, int count) {
        std::set<DWORD> seen(order.begin(), order.end());
        return order.GetSize() == count && int(seen.size()) == count && *seen.rbegin() == DWORD(count - 1);
    }
};

// ---- the random orders -------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, FileOrderIsASeededPermutationFromTheChosenEntry) {
    CMainFrame* frame = StartWithFiles(20);
    ASSERT_NE(frame, nullptr);
    frame->Playlist().SelectRow(7);
    ListData(frame).m_entryChosen = 1;
    auto build = [&](DWORD seed) {
        ListData(frame).m_randomSeed = seed;
        frame->Playlist().BuildFileOrder(TRUE);
        EXPECT_NE(ListData(frame).m_randomSeed, seed);  // the sequence goes on
        EXPECT_EQ(ListData(frame).m_orderPos, 0);
        std::vector<DWORD> order(ListData(frame).m_playOrder.begin(), ListData(frame).m_playOrder.end());
        return order;
    };
    std::vector<DWORD> first = build(42);
    EXPECT_TRUE(IsPermutation(ListData(frame).m_playOrder, 20));
    EXPECT_EQ(int(first[0]), frame->Playlist().EntryOfRow(7));
    EXPECT_EQ(build(42), first);
    EXPECT_NE(build(43), first);
    // Without a chosen entry every entry is drawn.
    ListData(frame).m_entryChosen = 0;
    build(42);
    EXPECT_TRUE(IsPermutation(ListData(frame).m_playOrder, 20));
}

TEST_F(PlayerOrdersTest, ListOrderHoldsNoAudiobookLists) {
    ASSERT_NE(Start(), nullptr);
    Favorites({3, 3, 3, 3, 3, 3}, {1, 4});
    CMainFrame* frame = Frame();
    ListData(frame).m_changerMode = 1;
    for (int current : {0, 1}) {
        SCOPED_TRACE(current);
        ListData(frame).m_currentFavorite = current;
        frame->Playlist().BuildListOrder();
        std::vector<DWORD> order(ListData(frame).m_listOrder.begin(), ListData(frame).m_listOrder.end());
        EXPECT_EQ(std::set<DWORD>(order.begin(), order.end()), (std::set<DWORD>{0, 2, 3, 5}));
        EXPECT_EQ(order.size(), 4u);
        if (current == 0) {  // the current music list first
            EXPECT_EQ(order[0], 0u);
        }
    }
    // Only audiobooks: the current one alone.
    Favorites({3, 3}, {0, 1});
    ListData(frame).m_currentFavorite = 1;
    frame->Playlist().BuildListOrder();
    ASSERT_EQ(ListData(frame).m_listOrder.GetSize(), 1);
    EXPECT_EQ(ListData(frame).m_listOrder[0], 1u);
}

TEST_F(PlayerOrdersTest, ShuffleAllKeepsItsCaps) {
    ASSERT_NE(Start(), nullptr);
    CMainFrame* frame = Frame();
    Favorites(std::vector<int>(10, 30));
    ListData(frame).m_changerMode = 1;
    struct Case {
        WORD maxFiles, maxPaths;
        int current;  // the current favorite (kNoFavorite: none)
    } cases[] = {{100, 10, 0}, {20, 3, 0}, {20, 3, kNoFavorite}, {100, 10, kNoFavorite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxFiles << "/" << c.maxPaths << " current " << c.current);
        theApp.m_shAllMaxFiles = c.maxFiles;
        theApp.m_shAllMaxPaths = c.maxPaths;
        HandOutSettings();
        ListData(frame).m_listPath.Empty();
        ListData(frame).m_currentFavorite = kNoFavorite;
        if (c.current != kNoFavorite) InChanger(c.current, 0);
        ListData(frame).m_randomSeed = 7;
        frame->Playlist().BuildFavoritesOrder({});
        std::set<DWORD> entries;
        std::set<int> lists;
        for (DWORD value : ListData(frame).m_playOrder) {
            entries.insert(value);
            lists.insert(int(value >> 16));
            EXPECT_LT(value & 0xFFFF, 30u);
        }
        EXPECT_GT(ListData(frame).m_playOrder.GetSize(), 0);
        EXPECT_LE(ListData(frame).m_playOrder.GetSize(), int(c.maxFiles));
        EXPECT_EQ(int(entries.size()), ListData(frame).m_playOrder.GetSize());
        EXPECT_LE(int(lists.size()), int(c.maxPaths));
        // Without a current list, the first entry's list is loaded.
        EXPECT_EQ(ListData(frame).m_currentFavorite, int(ListData(frame).m_playOrder[0] >> 16));
    }
    // The current list empty and no current entry: the order starts with a drawn entry.
    Favorites({0, 30, 30});
    frame->Playlist().ClearPlaylist();
    ListData(frame).m_listPath = PlayerFavorites().m_favoriteLists[0];
    ListData(frame).m_currentFavorite = 0;
    ListData(frame).m_entryChosen = 0;
    frame->Playlist().BuildFavoritesOrder({});
    EXPECT_GT(ListData(frame).m_playOrder.GetSize(), 0);
    for (DWORD value : ListData(frame).m_playOrder) EXPECT_NE(int(value >> 16), 0);
}

// ---- the next track ------------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, NextTrackInPlaylistMode) {
    CMainFrame* frame = StartWithFiles(5);
    ASSERT_NE(frame, nullptr);
    struct Case {
        BYTE shuffle, repeat;
        int selected, direction;
        BOOL peek;
        int next;
    } cases[] = {
        // Unshuffled: the next row, the ends by repeat mode.
        {0, 2, 2, 1, FALSE, 3}, {0, 2, 2, -1, FALSE, 1}, {0, 2, 4, 1, FALSE, 0},  {0, 2, 0, -1, FALSE, 4},
        {0, 0, 4, 1, FALSE, -1}, {0, 0, 0, -1, FALSE, -1}, {0, 0, 0, 1, TRUE, 1},  {0, 4, 4, 1, FALSE, -1},
        {0, 5, 4, 1, FALSE, 0},  {0, 3, 4, 1, TRUE, 0},    {0, 2, -1, 1, FALSE, 0}, {0, 2, -1, -1, FALSE, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shuffle " << int(c.shuffle) << " repeat " << int(c.repeat) << " row "
                                        << c.selected << " direction " << c.direction << " peek " << c.peek);
        ListData(frame).m_shuffleMode = ShuffleMode(c.shuffle);
        ListData(frame).m_repeatMode = RepeatMode(c.repeat);
        frame->Playlist().SelectRow(c.selected, FALSE);
        EXPECT_EQ(frame->Playlist().GetNextTrackIndex(c.direction, c.peek), c.next);
        if (c.peek && c.next >= 0) {
            EXPECT_EQ(ListData(frame).m_nextFile.Get(), frame->Playlist().EntryPathOfRow(c.next));
        }
    }

    // The queued entry comes next going forward; a peek leaves it queued.
    ListData(frame).m_shuffleMode = ShuffleOff;
    ListData(frame).m_repeatMode = RepeatAll;
    frame->Playlist().SelectRow(0, FALSE);
    ListData(frame).m_queuedEntry = 3;
    ListData(frame).m_queuedFavorite = ListData(frame).m_currentFavorite;
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(-1, TRUE), 4);
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, TRUE), 3);
    EXPECT_EQ(ListData(frame).m_queuedEntry, 3);
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), 3);
    EXPECT_EQ(ListData(frame).m_queuedEntry, -1);
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), 1);

    // Shuffled: the order decides; none built yet is -3.
    ListData(frame).m_shuffleMode = ShuffleTracks;
    ListData(frame).m_playOrder.RemoveAll();
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), -3);
    frame->Playlist().SelectRow(2, FALSE);
    ListData(frame).m_entryChosen = 1;
    frame->Playlist().BuildFileOrder(TRUE);
    const CDWordArray& order = ListData(frame).m_playOrder;
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, TRUE), -3);  // a peek while stopped without ContinueShuffle
    theApp.m_continueShuffle = 1;
    HandOutSettings();
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, TRUE), frame->Playlist().RowOfEntry(int(order[1])));
    EXPECT_EQ(ListData(frame).m_orderPos, 0);
    for (int pos = 1; pos < 5; ++pos) {
        EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), frame->Playlist().RowOfEntry(int(order[pos])));
        EXPECT_EQ(ListData(frame).m_orderPos, pos);
    }
    ListData(frame).m_repeatMode = RepeatOff;
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), -1);  // past the end, once
    ListData(frame).m_repeatMode = RepeatAll;
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), frame->Playlist().RowOfEntry(int(order[0])));
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(-1, FALSE), frame->Playlist().RowOfEntry(int(order[4])));
}

TEST_F(PlayerOrdersTest, NextTrackInChangerMode) {
    ASSERT_NE(Start(), nullptr);
    CMainFrame* frame = Frame();
    Favorites({3, 3, 3});
    theApp.m_continueShuffle = 1;
    HandOutSettings();
    struct Case {
        BYTE shuffle, repeat;
        int favorite, selected, direction;
        BOOL peek;
        int next, favoriteAfter;
    } cases[] = {
        {0, 0, 0, 2, 1, FALSE, 0, 1},  // on to the next list
        {0, 0, 0, 2, 1, TRUE, 0, 0},   // a peek reads it ahead and stays
        {0, 0, 2, 2, 1, FALSE, -1, 2}, // the last list, played once
        {0, 2, 2, 2, 1, FALSE, 0, 0},  // repeat all wraps to the first list
        {0, 0, 0, 0, -1, FALSE, -1, 0}, // previous on the first list stays put
        {0, 0, 1, 0, -1, FALSE, 2, 0},  // previous: the last entry of the list before
        {0, 1, 1, 2, 1, FALSE, 0, 1},  // repeat list: the same list again
        {0, 4, 1, 2, 1, FALSE, -1, 1}, // stop after list
        {2, 0, 0, 2, 1, FALSE, -3, 0}, // shuffled without an order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shuffle " << int(c.shuffle) << " repeat " << int(c.repeat) << " favorite "
                                        << c.favorite << " row " << c.selected << " direction " << c.direction
                                        << " peek " << c.peek);
        ListData(frame).m_shuffleMode = ShuffleOff;
        InChanger(c.favorite, c.selected);
        ListData(frame).m_shuffleMode = ShuffleMode(c.shuffle);
        ListData(frame).m_repeatMode = RepeatMode(c.repeat);
        ListData(frame).m_playOrder.RemoveAll();
        ListData(frame).m_listOrder.RemoveAll();
        EXPECT_EQ(frame->Playlist().GetNextTrackIndex(c.direction, c.peek), c.next);
        EXPECT_EQ(ListData(frame).m_currentFavorite, c.favoriteAfter);
        if (c.peek && c.next >= 0) {
            EXPECT_EQ(ListData(frame).m_nextFavorite, 1);
            EXPECT_TRUE(ListData(frame).m_nextFile.Get().Find(PlayerFavorites().m_favoriteLists[1]) == 0) << Narrow(ListData(frame).m_nextFile.Get());
        }
    }
    // The list read ahead becomes the current one without reading it again.
    ListData(frame).m_shuffleMode = ShuffleOff;
    ListData(frame).m_repeatMode = RepeatOff;
    InChanger(0, 2);
    ASSERT_EQ(frame->Playlist().GetNextTrackIndex(1, TRUE), 0);
    ListData(frame).m_nextPaths[int(ListData(frame).m_nextOrder[0])] = u"/read/ahead.mp3";
    EXPECT_EQ(frame->Playlist().GetNextTrackIndex(1, FALSE), 0);
    EXPECT_EQ(ListData(frame).m_currentFavorite, 1);
    EXPECT_EQ(frame->Playlist().EntryPathOfRow(0), CString(u"/read/ahead.mp3"));
    EXPECT_EQ(ListData(frame).m_nextFavorite, kNoFavorite);
}

// ---- after a track -------------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, AfterTrackByRepeatMode) {
    setenv("VELL_AUDIO", "null", 1);
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) files.push_back(Wav("after" + std::to_string(i) + ".wav", 30));
    CMainFrame* frame = StartWith(files);  // RepeatPM 0
    ASSERT_NE(frame, nullptr);
    auto playRow = [&](int row, BYTE repeat) {
        Command(ID_STOP);
        frame->Playlist().SelectRow(row);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        ListData(frame).m_repeatMode = RepeatMode(repeat);
    };
    // Repeat track with RepeatTrackMult 0: once more, then the configured mode is back.
    playRow(0, 3);
    frame->Playlist().AdvanceAfterTrack(1);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(ListData(frame).m_currentEntry, 0);
    EXPECT_EQ(ListData(frame).m_repeatMode, 0);
    frame->Playlist().AdvanceAfterTrack(1);
    EXPECT_EQ(ListData(frame).m_currentEntry, 1);
    // With RepeatTrackMult it stays.
    theApp.m_repeatTrackMult = 1;
    HandOutSettings();
    playRow(0, 3);
    frame->Playlist().AdvanceAfterTrack(1);
    frame->Playlist().AdvanceAfterTrack(1);
    EXPECT_EQ(ListData(frame).m_currentEntry, 0);
    EXPECT_EQ(ListData(frame).m_repeatMode, 3);
    // Stop after track: the next one is selected, nothing plays.
    playRow(0, 5);
    frame->Playlist().AdvanceAfterTrack(1);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(frame->m_list.GetCurSel(), 1);
    // The sleep timer's last track acts as stop after track.
    playRow(1, 2);
    frame->Playlist().SetSwitchOffAfterTrack(1);
    frame->Playlist().AdvanceAfterTrack(1);
    frame->Playlist().SetSwitchOffAfterTrack(0);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(frame->m_list.GetCurSel(), 2);
    // Play once: the end of the list stops and releases the engine.
    playRow(2, 0);
    frame->Playlist().AdvanceAfterTrack(1);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(frame->m_list.GetCurSel(), -1);
    EXPECT_FALSE(frame->Playback().HasEngine());
}

TEST_F(PlayerOrdersTest, UnplayableTracksEndTheAttemptAfterTen) {
    setenv("VELL_AUDIO", "null", 1);
    std::string broken = vtest::MakeTempSubdir("broken");
    for (int unplayable : {9, 12}) {
        SCOPED_TRACE(unplayable);
        std::vector<std::string> files = {Wav("before.wav", 30)};
        for (int i = 0; i < unplayable; ++i) {
            std::string file = broken + "/" + std::to_string(i) + ".mp3";
            FILE* f = fopen(file.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs("not a sound", f);
            fclose(f);
            files.push_back(file);
        }
        files.push_back(Wav("after.wav", 30));
        CMainFrame* frame = StartWith(files);
        ASSERT_NE(frame, nullptr);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        frame->Playlist().AdvanceAfterTrack(1);
        // Nine are passed over to the playable one; after ten tries nothing plays.
        EXPECT_EQ(Playing(), unplayable <= 10);
        if (unplayable <= 10) {
            EXPECT_EQ(ListData(frame).m_currentEntry, unplayable + 1);
        }
        Stop();
    }
}

// Changer mode under "Repeat all" goes on past a list whose one file cannot
// be played; more than ten such files in a row, over any number of lists,
// end the attempt.
TEST_F(PlayerOrdersTest, ChangerGoesOnPastAListThatCannotBePlayed) {
    setenv("VELL_AUDIO", "null", 1);
    const std::string tone = Wav("changer.wav", 30);
    for (int unplayable : {1, 10, 11}) {
        SCOPED_TRACE(std::to_string(unplayable) + " lists that cannot be played");
        CMainFrame* frame = StartWith({});
        ASSERT_NE(frame, nullptr);
        // A list that plays, the ones that cannot (an empty file each), and one that plays.
        std::vector<int> counts(size_t(unplayable + 2), 1);
        Favorites(counts);
        for (int f : {0, unplayable + 1}) {
            const std::string folder = Narrow(PlayerFavorites().m_favoriteLists[f]);
            unlink((folder + "/00.mp3").c_str());
            ASSERT_EQ(link(tone.c_str(), (folder + "/00.wav").c_str()), 0);
        }
        InChanger(0, 0);
        {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            frame->Playlist().SetRepeatMode(RepeatAll);
        }
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        frame->Playlist().AdvanceAfterTrack(1);
        EXPECT_EQ(Playing(), unplayable <= 10);
        if (unplayable <= 10) {
            EXPECT_EQ(ListData(frame).m_currentFavorite, unplayable + 1);
        }
        Stop();
    }
}

// ---- from list to list ----------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, SkipRulesChooseTheNextListsKind) {
    ASSERT_NE(Start(), nullptr);
    CMainFrame* frame = Frame();
    Favorites({2, 2, 2, 2}, {1, 3});  // music, audiobook, music, audiobook
    struct Case {
        int rule, from, to;
    } cases[] = {
        {0, 0, 2}, {0, 1, 2},  // music lists only
        {1, 0, 1}, {1, 1, 2},  // every list
        {2, 0, 2}, {2, 1, 3},  // the current list's kind
        {3, 0, 2}, {3, 1, 2},  // music, and audiobooks from an audiobook
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " from " << c.from);
        theApp.m_autoBookmarkIgnoreAuto = c.rule;
        HandOutSettings();
        ListData(frame).m_shuffleMode = ShuffleOff;
        ListData(frame).m_repeatMode = RepeatAll;
        InChanger(c.from, 0);
        EXPECT_EQ(frame->Playlist().SelectNextList(1, FALSE, FALSE, TRUE), 0);
        EXPECT_EQ(ListData(frame).m_currentFavorite, c.to);
        EXPECT_EQ(frame->m_list.GetCount(), 2);
    }
    // Rule 3 from an audiobook: the next audiobook when it comes first.
    theApp.m_autoBookmarkIgnoreAuto = 3;
    HandOutSettings();
    Favorites({2, 2, 2}, {0, 1});
    InChanger(0, 0);
    frame->Playlist().SelectNextList(1, FALSE, FALSE, TRUE);
    EXPECT_EQ(ListData(frame).m_currentFavorite, 1);
}

TEST_F(PlayerOrdersTest, NextListPressesLoadOnlyTheLast) {
    vell::test::UseFakeClock();
    ASSERT_NE(Start(), nullptr);
    CMainFrame* frame = Frame();
    Favorites({2, 3, 4, 5, 6});
    theApp.m_useChanger = 0;
    HandOutSettings();
    InChanger(0, 0);
    for (int press = 0; press < 3; ++press) {
        Command(ID_NEXT_LIST);
        vell::test::AdvanceClock(500);
        Pump();
        EXPECT_EQ(ListData(frame).m_currentFavorite, press + 1);
        EXPECT_EQ(frame->m_list.GetCount(), 0);  // nothing read yet
    }
    vell::test::AdvanceClock(700);
    Pump();
    EXPECT_EQ(ListData(frame).m_currentFavorite, 3);
    EXPECT_EQ(frame->m_list.GetCount(), 5);
    EXPECT_EQ(ListData(frame).m_listPath.Get(), PlayerFavorites().m_favoriteLists[3]);
    for (int entry = 0; entry < ListData(frame).m_entryPaths.GetSize(); ++entry)
        EXPECT_EQ(ListData(frame).m_entryPaths[entry].Find(PlayerFavorites().m_favoriteLists[3]), 0);
    EXPECT_EQ(Probe(frame).ListChoiceTimer(), -1);
}

// ---- the mode commands ------------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, StepsSkipTheChangerOnlyModes) {
    CMainFrame* frame = StartWithFiles(3);
    ASSERT_NE(frame, nullptr);
    auto steps = [&](BOOL shuffle, int count) {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i) {
            if (shuffle)
                frame->Playlist().StepShuffleMode();
            else
                frame->Playlist().StepRepeatMode();
            seen.push_back(shuffle ? int(ListData(frame).m_shuffleMode) : int(ListData(frame).m_repeatMode));
        }
        return seen;
    };
    ListData(frame).m_repeatMode = RepeatOff;
    EXPECT_EQ(steps(FALSE, 4), (std::vector<int>{2, 3, 5, 0}));
    ListData(frame).m_shuffleMode = ShuffleOff;
    EXPECT_EQ(steps(TRUE, 3), (std::vector<int>{1, 0, 1}));
    ListData(frame).m_changerMode = 1;
    ListData(frame).m_shuffleMode = ShuffleOff;
    EXPECT_EQ(steps(TRUE, 5), (std::vector<int>{1, 2, 3, 4, 0}));
    ListData(frame).m_repeatMode = RepeatOff;
    EXPECT_EQ(steps(FALSE, 6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    ListData(frame).m_shuffleMode = ShuffleAll;
    EXPECT_EQ(steps(FALSE, 4), (std::vector<int>{2, 3, 5, 0}));
    // The step rule: setting m is m - 1 and a step.
    frame->Playlist().SetRepeatMode(RepeatList);
    EXPECT_EQ(ListData(frame).m_repeatMode, 2);  // 1 does not exist with shuffle 4
    ListData(frame).m_changerMode = 0;
    ListData(frame).m_shuffleMode = ShuffleAudiobook;         // an audiobook's start: the next step is off
    frame->Playlist().StepShuffleMode();
    EXPECT_EQ(ListData(frame).m_shuffleMode, 0);
}

// The next mode list that shows: its rows' data and texts and the row
// preselected; the row `tap` is tapped.
struct ModeList {
    std::vector<DWORD> data;
    std::vector<CString> texts;
    int preselected = -1;
};
void TapModeList(ModeList& seen, int tap) {
    WhenDialogShows([&seen, tap](HWND window) {
        auto* dialog = DYNAMIC_DOWNCAST(CDlgSelectList, CWnd::FromHandlePermanent(window));
        ASSERT_NE(dialog, nullptr);
        seen.data.assign(dialog->m_itemData.begin(), dialog->m_itemData.end());
        for (int row = 0; row < dialog->m_list.GetCount(); ++row) {
            CString text;
            dialog->m_list.GetText(row, text);
            seen.texts.push_back(text);
        }
        seen.preselected = dialog->m_list.GetCurSel();
        RECT area = dialog->m_list.GetListArea();
        int height = dialog->m_list.GetRowHeight();
        POINT p{area.left + 10, area.top + height * tap + height / 2};
        ::ClientToScreen(dialog->m_list.m_hWnd, &p);
        vell::test::Tap(p.x, p.y);
    });
}

TEST_F(PlayerOrdersTest, ShuffleListInChangerMode) {
    SetDword(u"Settings", u"SelDialogs", 1);
    ASSERT_NE(Start(), nullptr);
    CMainFrame* frame = Frame();
    Favorites({3, 3});
    InChanger(0, 0);
    ListData(frame).m_shuffleMode = ShuffleFiles;
    ModeList seen;
    TapModeList(seen, 4);  // "Shuffle all"
    ListData(frame).m_repeatMode = RepeatList;
    Command(ID_SHUFFLE_MODE);
    EXPECT_EQ(seen.data, (std::vector<DWORD>{0, 1, 2, 3, 4}));
    ASSERT_EQ(seen.texts.size(), 5u);
    UINT ids[] = {1181, 1178, 1179, 1176, 1177};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(seen.texts[i].IsEmpty());
        EXPECT_EQ(Translate(ids[i]).Left(seen.texts[i].GetLength()), seen.texts[i]) << i;
    }
    EXPECT_EQ(seen.preselected, 2);
    EXPECT_EQ(ListData(frame).m_shuffleMode, 4);
    EXPECT_EQ(ListData(frame).m_repeatMode, 2);  // repeat list does not exist with shuffle all: RepeatPM

    // The repeat list, without the modes shuffle all does not have.
    ModeList repeat;
    TapModeList(repeat, 1);  // "Repeat track"
    Command(ID_REPEAT_MODE);
    EXPECT_EQ(repeat.data, (std::vector<DWORD>{2, 3, 5, 0}));
    EXPECT_EQ(repeat.preselected, 0);
    EXPECT_EQ(ListData(frame).m_repeatMode, 3);
}

}  // namespace
