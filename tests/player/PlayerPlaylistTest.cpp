// The playlist: labels from file names and tags in every style, the fifteen
// sort orders (tagged and untagged files together), and editing the list
// while a track plays (moves, removals, the playing row's fate).
#include <sys/stat.h>

#include "skincontrols/DlgMessage.h"

#include "PlayerTestSupport.h"
#include "playback/EntrySortOrder.h"

using namespace playertest;

namespace {

// Drives the playlist at two levels. Some tests call the label reader and ComputeSortOrder
// directly on audio files created for the purpose. The others start a main frame with StartWith,
// send it menu commands through Command, and read the result back from the list control and the
// ListData arrays. A row on screen and an entry in those arrays are numbered separately: sorting
// rearranges the rows while the arrays stay put, so checks go through EntryPathOfRow or EntryOfRow
// to get from one to the other.
class PlayerPlaylistTest : public PlayerTest {
protected:
    // The rows as the file names of their entries.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int row = 0; row < Frame()->m_list.GetCount(); ++row) {
            std::string path = Narrow(Frame()->Playlist().EntryPathOfRow(row));
            // A path without a slash comes through whole, because npos + 1 wraps to 0.
            rows.push_back(path.substr(path.rfind('/') + 1));
        }
        return rows;
    }
    // Gives the text the list control holds, with "&" doubled and "_" blanked, which can differ
    // from the label stored in m_entryLabels.
    CString RowText(int row) {
        CString text;
        Frame()->m_list.GetText(row, text);
        return text;
    }
};

// ---- labels ---------------------------------------------------------------------------------------

TEST_F(PlayerPlaylistTest, TagLabelsInEveryStyle) {
    std::string dir = vtest::MakeTempSubdir("labels");
    std::string full = Tagged(dir + "/full.mp3", {"Song", "Band", "Record", 3});
    std::string noArtist = Tagged(dir + "/noartist.ogg", {"Song", "", "Record", 0});
    std::string noAlbum = Tagged(dir + "/noalbum.mp3", {"Song", "Band", "", 0});
    std::string titleOnly = Tagged(dir + "/titleonly.ogg", {"Song", "", "", 0});
    // An empty tag takes its brackets or dash with it. In styles 11 and 12 a missing artist drops
    // the album as well, so noartist.ogg gives plain "Song" although its album is "Record"; style
    // 10 does not use the artist and still gives "Song (Record)".
    struct Case {
        BYTE style;
        const char16_t *full, *noArtist, *noAlbum, *titleOnly;
    } cases[] = {
        {0, u"Song", u"Song", u"Song", u"Song"},
        {1, u"Song (Band)", u"Song", u"Song (Band)", u"Song"},
        {2, u"Band - Song", u"Song", u"Band - Song", u"Song"},
        {5, u"Song", u"Song", u"Song", u"Song"},
        {10, u"Song (Record)", u"Song (Record)", u"Song", u"Song"},
        {11, u"Song (Record, Band)", u"Song", u"Song (Band)", u"Song"},
        {12, u"Band - Song (Record)", u"Song", u"Band - Song", u"Song"},
    };
    // Starts null and is passed by address to each MakeTagLabel call, so whatever engine a call
    // stores here is reused by the next. The test owns it and must destroy it at the end.
    CSoundEngine* engine = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        const std::pair<std::string, const char16_t*> files[] = {
            {full, c.full}, {noArtist, c.noArtist}, {noAlbum, c.noAlbum}, {titleOnly, c.titleOnly}};
        for (const auto& [file, expected] : files) {
            CString label;
            EXPECT_TRUE(CListFileReader::MakeTagLabel(Wide(file), c.style, &label, &engine)) << file;
            EXPECT_EQ(label, CString(expected)) << file;
        }
    }
    // The file-name style, files without a title and formats whose tags are not read: no tag label.
    CString label;
    // Style 255 is refused even though full.mp3 has every tag.
    EXPECT_FALSE(CListFileReader::MakeTagLabel(Wide(full), 255, &label, &engine));
    EXPECT_FALSE(CListFileReader::MakeTagLabel(Wide(Mp3("untagged.mp3", 0.1)), 0, &label, &engine));
    EXPECT_FALSE(CListFileReader::MakeTagLabel(Wide(Wav("tone.wav", 0.1)), 0, &label, &engine));
    EXPECT_FALSE(CListFileReader::MakeTagLabel(u"/no/extension", 0, &label, &engine));
    ASSERT_NE(engine, nullptr);  // one engine for the batch
    EngineDestroy(engine);
}

TEST_F(PlayerPlaylistTest, EntryLabelsAndRows) {
    std::string dir = vtest::MakeTempSubdir("entries");
    std::string tagged = Tagged(dir + "/R&B_mix.mp3", {"Tom & Jerry_s", "Band", "", 0});
    std::string wav = Wav("file_name.wav", 0.1);
    // Both settings must be in place before the reader is built from theApp. Style 2 is artist,
    // dash, title.
    theApp.m_playlistDisplay = 1;
    theApp.m_playlistDisplayStyle = 2;
    CListFileReader reader(theApp);
    CSoundEngine* engine = nullptr;
    struct Case {
        std::string path;
        const char16_t* label;
    } cases[] = {
        {tagged, u"Band - Tom & Jerry_s"},
        {wav, u"file_name"},  // WAVE files keep their file name
        {"http://127.0.0.1:8000/s", u"http://127.0.0.1:8000/s"},
        {"/music/a.vpl", u"/music/a.vpl"},  // not an audio file: unchanged
    };
    for (const Case& c : cases) {
        CString text = Wide(c.path);
        // The text is rewritten in place: it goes in as a path and comes out as the label. The "&"
        // and "_" of the title survive here, since only RowText changes them.
        reader.MakeEntryLabel(text, &engine);
        EXPECT_EQ(text, CString(c.label)) << c.path;
    }
    theApp.m_playlistDisplay = 0;
    // The reader is handed the changed settings explicitly. With the display switched off, the
    // same tagged file is labelled by its name without folder or extension.
    reader.SetSettings(theApp);
    CString text = Wide(tagged);
    reader.MakeEntryLabel(text, &engine);
    EXPECT_EQ(text, CString(u"R&B_mix"));
    // The engine may still be null here, unlike in the tag label test, where its creation is
    // asserted.
    if (engine) EngineDestroy(engine);
    // A row doubles "&" and shows "_" as a blank.
    EXPECT_EQ(CPlaylist::RowText(u"R&B_mix"), CString(u"R&&B mix"));
}

// ---- sorting -------------------------------------------------------------------------------------

TEST_F(PlayerPlaylistTest, FifteenSortKinds) {
    std::string dir = vtest::MakeTempSubdir("sort");
    // The folder has to exist before the rename below, which would otherwise fail.
    mkdir((dir + "/Charlie").c_str(), 0700);
    // a, b, c carry tags; "07 kilo" has none and sorts by its path keys (folder Charlie, number 7, name).
    std::vector<std::string> files = {
        Tagged(dir + "/a.mp3", {"Zulu", "Mike", "Beta", 1}),
        Tagged(dir + "/b.mp3", {"Echo", "bravo", "alpha", 10}),
        Tagged(dir + "/c.ogg", {"alpha", "Mike", "Beta", 2}),
        Mp3("untagged-sort.mp3", 0.1),
    };
    // Mp3 takes a bare name and chooses the location itself, so the file is moved into Charlie
    // afterwards. files[3] is then updated, because the touch calls and the path array both read
    // it.
    std::string untagged = dir + "/Charlie/07 kilo.mp3";
    ASSERT_EQ(rename(files[3].c_str(), untagged.c_str()), 0);
    files[3] = untagged;
    // The dates run b, c, a, d, which is the string "bcad", so an order by time cannot be mistaken
    // for the path order "abcd".
    const char* times[] = {"2020-01-03 10:00", "2020-01-01 10:00", "2020-01-02 10:00", "2020-01-04 10:00"};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(vtest::RunTool({"touch", "-d", times[i], files[size_t(i)]}), 0);
    CStringArray paths, labels;
    for (const std::string& f : files) paths.Add(Wide(f));
    // Labels are parallel to paths by index and unrelated to the file names. Sorted upwards they
    // run Alpha (b), Bravo (d), charlie (c), delta (a), giving "bdca".
    for (LPCTSTR label : {u"delta", u"Alpha", u"charlie", u"Bravo"}) labels.Add(label);

    // Entries by their letter: a b c d (d the untagged one).
    struct Case {
        int kind;
        const char* order;
    } cases[] = {
        {0, "abcd"},  {1, "abcd"},  {2, "dcba"},  {3, "bdca"},  {4, "acdb"},
        {5, "bcad"},  {6, "dacb"},  {7, "bacd"},  {8, "dcab"},  {9, "bcad"},
        {10, "dacb"}, {11, "dcba"}, {12, "abcd"}, {13, "bdca"}, {14, "acdb"},
    };
    for (const Case& c : cases) {
        CDWordArray order;
        // An end of -1 means up to the end of the arrays. The result is a list of indexes, so 0
        // becomes 'a' and 3 becomes 'd'.
        ComputeSortOrder(c.kind, 0, -1, &paths, &labels, &order);
        std::string letters;
        for (DWORD i : order) letters += char('a' + i);
        EXPECT_EQ(letters, c.order) << "kind " << c.kind;
    }
    // A part of the arrays sorts only that part; the labels stay as they were.
    CDWordArray order;
    // The end is exclusive, so 1 to 3 covers b and c only. The results are indexes into the whole
    // arrays, not offsets from the start: 2 then 1, the same c before b as in the full "acdb".
    ComputeSortOrder(4, 1, 3, &paths, &labels, &order);
    ASSERT_EQ(order.GetSize(), 2);
    EXPECT_EQ(order[0], 2u);
    EXPECT_EQ(order[1], 1u);
    EXPECT_EQ(labels[0], CString(u"delta"));
    EXPECT_EQ(labels[1], CString(u"Alpha"));
}

TEST_F(PlayerPlaylistTest, SortCommandKeepsTheSelectedEntry) {
    std::vector<std::string> files = {Wav("pear.wav", 0.1), Wav("apple.wav", 0.1), Wav("fig.wav", 0.1)};
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    frame->Playlist().SelectRow(2);  // fig
    Command(16067);                          // path, descending
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pear.wav", "fig.wav", "apple.wav"}));
    // fig was selected at row 2 and now sits at row 1, so the selection follows the entry rather
    // than the row number.
    EXPECT_EQ(frame->m_list.GetCurSel(), 1);
    Command(16069);  // entry name, ascending
    EXPECT_EQ(Rows(), (std::vector<std::string>{"apple.wav", "fig.wav", "pear.wav"}));
    EXPECT_EQ(Narrow(ListData(frame).m_entryLabels[0]), "pear");  // the arrays keep their order
    Command(16088);                                      // shuffle: the same entries, the selection kept
    // The shuffled order is unpredictable, so a sorted copy is compared, which proves that nothing
    // was lost or doubled.
    std::vector<std::string> shuffled = Rows();
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<std::string>{"apple.wav", "fig.wav", "pear.wav"}));
    EXPECT_EQ(Narrow(frame->Playlist().EntryPathOfRow(frame->m_list.GetCurSel())), files[2]);
    Command(ID_CLEAR_LIST);
    Command(16068);  // an empty list sorts to nothing
    EXPECT_EQ(frame->m_list.GetCount(), 0);
    EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 0);
}

TEST_F(PlayerPlaylistTest, RelabelChangesAudioFilesOnly) {
    std::string dir = vtest::MakeTempSubdir("relabel");
    std::string tagged = Tagged(dir + "/x_y.mp3", {"T&T", "Band", "", 0});
    CMainFrame* frame = StartWith({tagged, Wav("plain.wav", 0.1)});
    ASSERT_NE(frame, nullptr);
    Command(16098);  // Artist - Title
    EXPECT_EQ(ListData(frame).m_entryLabels[0], CString(u"Band - T&T"));
    EXPECT_EQ(RowText(0), CString(u"Band - T&&T"));
    EXPECT_EQ(ListData(frame).m_entryLabels[1], CString(u"plain"));  // no tag label: the old one stays
    Command(16095);                                        // file name
    // The tag label had overwritten the stored one, so "x_y" has to be derived again from the
    // entry's path.
    EXPECT_EQ(ListData(frame).m_entryLabels[0], CString(u"x_y"));
    EXPECT_EQ(RowText(0), CString(u"x y"));
}

// ---- editing while a track plays --------------------------------------------------------------------

TEST_F(PlayerPlaylistTest, CurrentEntryFollowsMovesAndRemovals) {
    setenv("VELL_AUDIO", "null", 1);
    std::vector<std::string> files;
    // Length 30 instead of the 0.1 used elsewhere keeps the track from running out while a case is
    // being checked.
    for (int i = 0; i < 5; ++i) files.push_back(Wav("row" + std::to_string(i) + ".wav", 30));
    // Rows count from 0. Moving row 4 to the top pushes the playing row 2 down to 3; moving row 0
    // to the bottom lets it slide up to 1. Moving up from row 0 or down from row 4 changes
    // nothing. After a removal the selection keeps its row number, except that removing row 4 of
    // five leaves it on the new last row, 3.
    struct Case {
        UINT command;
        int current, selected;                   // before
        int currentAfter, selectedAfter, count;  // after
    } cases[] = {
        {ID_MOVE_TO_TOP, 2, 2, 0, 0, 5},    {ID_MOVE_TO_TOP, 2, 4, 3, 0, 5},    {ID_MOVE_TO_TOP, 2, 1, 2, 0, 5},
        {ID_MOVE_UP, 2, 2, 1, 1, 5},        {ID_MOVE_UP, 2, 3, 3, 2, 5},        {ID_MOVE_UP, 2, 0, 2, 0, 5},
        {ID_MOVE_DOWN, 2, 2, 3, 3, 5},      {ID_MOVE_DOWN, 2, 1, 1, 2, 5},      {ID_MOVE_DOWN, 2, 4, 2, 4, 5},
        {ID_MOVE_TO_BOTTOM, 2, 2, 4, 4, 5}, {ID_MOVE_TO_BOTTOM, 2, 0, 1, 4, 5}, {ID_MOVE_TO_BOTTOM, 2, 3, 2, 4, 5},
        {ID_REMOVE_ENTRY, 2, 0, 1, 0, 4},   {ID_REMOVE_ENTRY, 2, 4, 2, 3, 4},   {ID_REMOVE_ENTRY, 2, 3, 2, 3, 4},
        {ID_REMOVE_ENTRY, 2, 2, 2, 2, 4},  // the playing row: play goes on with the row now there
        {ID_REMOVE_ENTRY, 4, 4, 3, 3, 4},  // the playing last row: the new last row plays
    };
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " current " << c.current << " selected " << c.selected);
        // Each case rebuilds the list from scratch, since the one before left it reordered or
        // shorter.
        Command(ID_STOP);
        Command(ID_CLEAR_LIST);
        for (const std::string& f : files) Open(f);
        // Play starts the selected row, so the current row is selected first; the later SelectRow
        // moves the selection without disturbing playback.
        frame->Playlist().SelectRow(c.current);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        // m_currentEntry is used as a row number here. The paths are kept as text because the
        // numbers shift under the command.
        CString playing = frame->Playlist().EntryPathOfRow(ListData(frame).m_currentEntry);
        frame->Playlist().SelectRow(c.selected);
        CString selected = frame->Playlist().EntryPathOfRow(c.selected);
        Command(c.command);
        Settle();
        EXPECT_EQ(frame->m_list.GetCount(), c.count);
        EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), c.count);
        EXPECT_EQ(ListData(frame).m_currentEntry, c.currentAfter);
        EXPECT_EQ(frame->m_list.GetCurSel(), c.selectedAfter);
        EXPECT_TRUE(Playing());
        // A move must preserve both identities. After a removal the selected entry is gone, so
        // only the playing one can be compared, and not even that when it was the row removed.
        if (c.command != ID_REMOVE_ENTRY) {
            EXPECT_EQ(frame->Playlist().EntryPathOfRow(ListData(frame).m_currentEntry), playing);
            EXPECT_EQ(frame->Playlist().EntryPathOfRow(frame->m_list.GetCurSel()), selected);
        } else if (c.selected != c.current) {
            EXPECT_EQ(frame->Playlist().EntryPathOfRow(ListData(frame).m_currentEntry), playing);
        }
        // Every row still names its own entry.
        std::vector<bool> seen(size_t(c.count));
        // Distinct values within 0 to count - 1 make the rows a permutation of the entries. After
        // a removal the higher entry indexes must therefore have closed up: a leftover 4 in a list
        // of four fails the range check, which also guards the access to seen.
        for (int row = 0; row < c.count; ++row) {
            int entry = frame->Playlist().EntryOfRow(row);
            ASSERT_TRUE(entry >= 0 && entry < c.count);
            EXPECT_FALSE(seen[size_t(entry)]);
            seen[size_t(entry)] = true;
        }
    }
    // The only row, playing, removed: nothing is current.
    Command(ID_STOP);
    Command(ID_CLEAR_LIST);
    Open(files[0]);
    frame->Playlist().SelectRow(0);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    Command(ID_REMOVE_ENTRY);
    EXPECT_FALSE(Playing());
    // -1 stands for no current row.
    EXPECT_EQ(ListData(frame).m_currentEntry, -1);
    EXPECT_EQ(frame->m_list.GetCount(), 0);
}

TEST_F(PlayerPlaylistTest, SelectingWrapsAndDeleteAsksFirst) {
    std::string dir = vtest::MakeTempSubdir("delete");
    std::string victim = dir + "/victim.wav";
    // The victim gets a folder of its own, so that the permission change further down affects no
    // other test file.
    ASSERT_EQ(rename(Wav("victim.wav", 0.1).c_str(), victim.c_str()), 0);
    CMainFrame* frame = StartWith({Wav("one.wav", 0.1), victim, Wav("three.wav", 0.1)});
    ASSERT_NE(frame, nullptr);
    frame->Playlist().SelectRow(0);
    // Three rows: previous from 0 wraps to 2, next from 2 wraps to 0, and one more step lands on
    // the victim, which the delete commands below act on.
    Command(ID_SELECT_PREVIOUS);
    EXPECT_EQ(frame->m_list.GetCurSel(), 2);
    Command(ID_SELECT_NEXT);
    EXPECT_EQ(frame->m_list.GetCurSel(), 0);
    Command(ID_SELECT_NEXT);
    EXPECT_EQ(frame->m_list.GetCurSel(), 1);

    // "No" keeps file and row; "Yes" removes both.
    AnswerDialog(IDNO);
    Command(ID_DELETE_FILE);
    EXPECT_EQ(frame->m_list.GetCount(), 3);
    EXPECT_EQ(access(victim.c_str(), F_OK), 0);
    AnswerDialog(IDYES);
    Command(ID_DELETE_FILE);
    EXPECT_EQ(frame->m_list.GetCount(), 2);
    EXPECT_NE(access(victim.c_str(), F_OK), 0);
    // A file that cannot be deleted still leaves the list, silently.
    frame->Playlist().SelectRow(1);
    AnswerDialog(IDYES);
    chmod(dir.c_str(), 0500);
    // The entry is pointed at a file that was never created, so deletion fails even for a user
    // whom the folder's permissions do not stop. EntryOfRow supplies the array index, which need
    // not equal the row.
    ListData(frame).m_entryPaths[frame->Playlist().EntryOfRow(1)] = Wide(dir + "/gone.wav");
    Command(ID_DELETE_FILE);
    // Write access is restored so that the folder can be emptied again.
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(frame->m_list.GetCount(), 1);
}

}  // namespace
