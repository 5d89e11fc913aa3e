// The data files of the program folder: bookmarks.data with the automatic
// bookmark, srcsel.data, and errors.txt with the error list; a name in
// Latin-1 bytes through each file of the player that stores paths.
#include <fstream>
#include <sstream>
#include <thread>

#include "BookmarkList.h"
#include "ButtonAction.h"
#include "PlayerTestSupport.h"
#include "SourceSelection.h"
#include "dialogs/FavoritesGroup.h"
#include "playback/ErrorList.h"
#include "playback/PlayLog.h"

using namespace playertest;
namespace fs = std::filesystem;

namespace {

// Tests the player's data files from both ends: planted bytes are loaded and the entries compared,
// or entries are saved and the exact bytes on disk compared. The fixture's helpers work on raw
// bytes in the program folder, so byte order marks and line ends stay visible. The bookmark and
// source lists can be tested as plain objects, while the automatic bookmark, the error file at
// exit and the name test need a started player. The error list lives in the global theApp and
// outlasts a single list object, so the tests that fill it directly clear it around their work.
class DataFileTest : public PlayerTest {
protected:
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(ProgramFile(name), std::ios::binary);
        out << bytes;
    }
    // A missing file reads as an empty string, so a comparison with "" cannot tell it from an
    // empty file.
    std::string ReadFile(const std::string& name) {
        std::ifstream in(ProgramFile(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The UTF-8 byte order mark. WriteFile does not add it; a test that wants it puts it in front of
// the content.
const std::string kBom = "\xEF\xBB\xBF";

// ---- bookmarks --------------------------------------------------------------------------------------

class PlayerBookmarksTest : public DataFileTest {};

TEST_F(PlayerBookmarksTest, LinesReadBack) {
    struct Case {
        const char* line;
        // With 0 the members after it are left out of the table and are null or zero, so they must
        // not be compared.
        int count;
        const char16_t* name;
        const char16_t* file;
        DWORD position;
        const char16_t* list;
    } cases[] = {
        {"Intro\t/m/a/b.mp3\t1500\t/m/list.m3u\n", 1, u"Intro", u"/m/a/b.mp3", 1500, u"/m/list.m3u"},
        // An empty fourth field: the recently modified playlist.
        {"Intro\t/m/a/b.mp3\t1500\t\n", 1, u"Intro", u"/m/a/b.mp3", 1500, u""},
        // Three fields: the file's folder.
        {"Intro\t/m/a/b.mp3\t1500\r\n", 1, u"Intro", u"/m/a/b.mp3", 1500, u"/m/a"},
        {"Fünf\t/m/ä.mp3\t7\t\n", 1, u"F\u00FCnf", u"/m/\u00E4.mp3", 7, u""},
        {"only\ttwo\n", 0},
        {"a\tb\t1\tc\td\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Opening the file for writing empties it, so no line of an earlier case is left over.
        WriteFile("bookmarks.data", kBom + c.line);
        CBookmarkList list;
        list.Load();
        // This has to be an ASSERT: after a wrong count, index 0 below could lie outside the
        // arrays.
        ASSERT_EQ(list.GetCount(), c.count);
        if (!c.count) continue;
        EXPECT_EQ(list.m_names[0], CString(c.name));
        EXPECT_EQ(list.m_files[0], CString(c.file));
        EXPECT_EQ(list.m_positions[0], c.position);
        EXPECT_EQ(list.m_lists[0], CString(c.list));
    }
}

TEST_F(PlayerBookmarksTest, SaveWritesItsFormatAndSkipsWhatItCannotHold) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The list is told the default playlist's path, which is how an entry that names this path can
    // be saved with an empty fourth field.
    CBookmarkList list(ListData(frame).m_defaultPlaylistPath);
    // The default playlist is stored as an empty list.
    list.Add(u"Default", u"/m/a.mp3", 10, ListData(frame).m_defaultPlaylistPath);
    // A TAB in a name becomes a blank.
    list.Add(u"Tab\there", u"/m/b.mp3", 20, u"/m/x.m3u");
    // Without a list the file's folder is taken: /m/c/d.mp3 is saved with /m/c.
    list.Add(u"Folder", u"/m/c/d.mp3", 30, nullptr);
    // A path with a TAB cannot be stored: left out, and the error list says so.
    list.Add(u"Lost", u"/m/e\tf.mp3", 40, u"/m/x.m3u");
    // Starting the player may already have added errors, so only the difference is checked.
    int errors = theApp.m_errors.GetSize();
    // Save still reports success although one entry is left out; the only sign of the loss is the
    // new error entry.
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFile("bookmarks.data"), kBom +
                                              "Default\t/m/a.mp3\t10\t\n"
                                              "Tab here\t/m/b.mp3\t20\t/m/x.m3u\n"
                                              "Folder\t/m/c/d.mp3\t30\t/m/c\n");
    EXPECT_EQ(theApp.m_errors.GetSize(), errors + 1);
    EXPECT_EQ(list.GetCount(), 4);  // the list in memory keeps it

    CBookmarkList again;
    again.Load();
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_EQ(again.m_lists[0], CString());
    // Drops "Tab here", leaving Default and Folder. The insertion at 0 then moves Folder to index
    // 2.
    again.RemoveAt(1);
    // An empty list passed to InsertAt becomes the file's folder, here /m/z. That differs from an
    // empty fourth field in the file, which stays empty after Load.
    again.InsertAt(0, u"First", u"/m/z/y.mp3", 5, u"");
    EXPECT_EQ(again.m_names[0], CString(u"First"));
    EXPECT_EQ(again.m_lists[0], CString(u"/m/z"));
    EXPECT_EQ(again.m_names[2], CString(u"Folder"));
}

TEST_F(PlayerBookmarksTest, AutomaticBookmarkGoesFirst) {
    SetDword(u"Settings", u"AutoPlay", 0);
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    std::string file = Mp3("ch01.mp3", 1.0);
    WriteFile("bookmarks.data", kBom + "Old\t/m/old.mp3\t1\t\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Open(file);
    ASSERT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    frame->Playlist().SelectRow(0);
    // 754000 ms are 754 s, or 12 * 60 + 34, which gives the "12:34" in the bookmark's name.
    ListData(frame).m_startPosition = 754000;
    Probe(frame).Keys().RunAction(ActionAutoBookmark, FALSE);
    // The action has saved the file itself, so a fresh list sees the new bookmark in front and the
    // old one kept behind it.
    CBookmarkList list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.m_names[0], CString(u"ch01 12:34"));
    EXPECT_EQ(list.m_files[0], Wide(file));
    EXPECT_EQ(list.m_positions[0], 754000u);
    EXPECT_EQ(list.m_names[1], CString(u"Old"));
}

// ---- the Open dialog's sources ---------------------------------------------------------------------

class PlayerSrcSelTest : public DataFileTest {};

TEST_F(PlayerSrcSelTest, LoadAddsTheMissingDefaults) {
    // Packed entries hold the line's first field (type) in bits 16 to 23, the third (management)
    // in bits 8 to 15 and the second (mode) in the low byte. So 0x000102 is type 0, management 1,
    // mode 2. Load appends the default of each type from 0 to 4 that the file does not name, in
    // this order; a type that is named keeps its own values and place. In the "low 8 bits" case
    // 260 is 0x104 and 258 is 0x102, which leaves type 4 and mode 2.
    const std::vector<DWORD> defaults{0x000102, 0x010101, 0x020101, 0x030101, 0x040101};
    struct Case {
        const char* name;
        const char* content;  // null: no file
        std::vector<DWORD> entries;
    } cases[] = {
        {"no file", nullptr, defaults},
        {"an empty file", "", defaults},
        {"one line", "3\t0\t0\n", {0x030000, 0x000102, 0x010101, 0x020101, 0x040101}},
        {"two and four fields", "1\t2\n2\t1\t0\t5\n", defaults},
        {"the low 8 bits", "260\t258\t1\r\n", {0x040102, 0x000102, 0x010101, 0x020101, 0x030101}},
        {"other types take no part", "9\t1\t1\n", {0x090101, 0x000102, 0x010101, 0x020101, 0x030101, 0x040101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, or the case without a file would read it. The call
        // simply fails when there is none.
        unlink(ProgramFile("srcsel.data").c_str());
        // An empty string still creates a file; only null leaves it out. These contents carry no
        // byte order mark, so Load has to manage without one.
        if (c.content) WriteFile("srcsel.data", c.content);
        CSourceSelection selection;
        selection.Load();
        std::vector<DWORD> entries;
        for (int i = 0; i < selection.GetCount(); ++i) entries.push_back(selection.GetPacked(i));
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(PlayerSrcSelTest, EditAndSaveRoundTrip) {
    CSourceSelection selection;
    selection.Add(SourceStreams, SourceHidden, 0);
    selection.InsertAt(0, SourceBookmarks, SourceTopLevel, 1);
    // The bits above the type must be dropped: the entry reads back as plain favorites and is
    // saved as type 0.
    selection.AddPacked(0xFF000000 | PackSourceEntry(SourceFavorites, SourceSubmenu, 0));
    // None of the expected results is 9, so an output that GetAt left untouched would show.
    BYTE type = 9, mode = 9, management = 9;
    selection.GetAt(2, &type, &mode, &management);
    EXPECT_EQ(type, SourceFavorites);
    EXPECT_EQ(mode, SourceSubmenu);
    EXPECT_EQ(management, 0);
    ASSERT_TRUE(selection.Save());
    EXPECT_EQ(ReadFile("srcsel.data"), kBom + "1\t2\t1\n2\t0\t0\n0\t1\t0\n");
    CSourceSelection again;
    again.Load();
    // Three saved entries, plus the defaults of types 3 and 4, which the file does not name.
    ASSERT_EQ(again.GetCount(), 5);
    EXPECT_EQ(again.GetPacked(0), 0x010102u);
    again.RemoveAt(0);
    EXPECT_EQ(again.GetPacked(0), 0x020000u);
}

// ---- errors -------------------------------------------------------------------------------------------------

class PlayerErrorsTest : public DataFileTest {};

TEST_F(PlayerErrorsTest, ErrorFileAtTheEnd) {
    // An empty list leaves the file of an earlier run alone.
    WriteFile("errors.txt", "earlier\n");
    ASSERT_NE(Start(), nullptr);
    Stop();
    EXPECT_EQ(ReadFile("errors.txt"), "earlier\n");
    // Two entries: two lines, the file replaced.
    ASSERT_NE(Start(), nullptr);
    AddError(u"one");
    AddError(u"zwei \u00FC");
    Stop();
    EXPECT_EQ(ReadFile("errors.txt"), kBom + "one\nzwei \xC3\xBC\n");
}

TEST_F(PlayerErrorsTest, ThreadsAddAtOnce) {
    // Entries left from elsewhere would count towards the limit and would not begin with "thread
    // ".
    ClearErrors();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Four threads add 600 entries in all, enough to fill the list, which must then stop
            // at exactly MAX_ERROR_ENTRIES.
            for (int i = 0; i < 150; ++i) {
                CString text;
                text.Format(u"thread %d entry %d", t, i);
                AddError(text);
            }
        });
    // The entries are read below without a lock, so every thread has to be finished first.
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(theApp.m_errors.GetSize(), MAX_ERROR_ENTRIES);
    // An entry damaged by two threads writing at once would likely not begin with the prefix.
    // Which entries got in, and in what order, is left open.
    for (int i = 0; i < theApp.m_errors.GetSize(); ++i)
        EXPECT_EQ(theApp.m_errors[i].Find(u"thread "), 0) << i;
    ClearErrors();
}

// ---- names in bytes that are no UTF-8 --------------------------------------------------------------

// A folder and a file named in Latin-1 bytes, as a listing gives them (each
// byte that is no UTF-8 as U+DC80..U+DCFF): every file of the player that
// stores paths gives them back as they were written, and they open their
// files again. The logs that people and other programs read stay valid
// UTF-8, the name showing U+FFFD.
class PlayerNameBytesTest : public DataFileTest {};

TEST_F(PlayerNameBytesTest, EachOwnFileGivesALatin1NameBack) {
    // A lone byte E9 is é in Latin-1 but no valid UTF-8, so both the folder and the file have
    // names that cannot be decoded normally.
    const std::string root = vtest::MakeTempSubdir("namebytes"), folderBytes = root + "/Caf\xE9";
    fs::create_directories(folderBytes);
    fs::copy_file(Mp3("a.mp3", 0.3), folderBytes + "/caf\xE9.mp3");
    // The byte E9 appears in the player's text as U+DCE9, which is 0xDC00 + 0xE9.
    const CString folder(vell::FromHostName(folderBytes).c_str()), file = folder + u"/caf\xDCE9.mp3";
    // Takes its argument by value, so the folder and file used by the other kinds keep their
    // spelling.
    auto lower = [](CString text) {
        text.MakeLower();
        return text;
    };
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CPlaylist& playlist = frame->Playlist();
    // Makes the file the playlist's only entry. Paths and labels are parallel arrays, so both get
    // one element before the rows are listed.
    auto listOnly = [&] {
        playlist.ClearPlaylist();
        ListData(frame).m_entryPaths.Add(file);
        ListData(frame).m_entryLabels.Add(u"caf\xDCE9");
        playlist.ListEntries(0, 0, -1, FALSE);
    };
    // Reads into arrays of its own, so the result comes from the file and not from what listOnly
    // left in the playlist.
    auto entries = [&](const CString& list) {
        CStringArray paths, labels;
        playlist.ReadPlaylist(list, FALSE, FALSE, &paths, &labels);
        return std::vector<CString>(paths.GetData(), paths.GetData() + paths.GetSize());
    };
    struct Kind {
        const char* what;
        std::function<std::vector<CString>()> writeAndRead;
        std::vector<CString> expected;
    } kinds[] = {
        {"a saved list", [&] {
             listOnly();
             DWORD error = 0;
             EXPECT_TRUE(playlist.WritePlaylist(folder + u"/saved.m3u", &error));
             return entries(folder + u"/saved.m3u");
         }, {file}},
        {"the recent list", [&] {
             listOnly();
             playlist.SaveRecentPlaylist();
             // The recent list is written through the saver; flushing it makes sure the file is
             // complete before it is read back.
             playlist.Saver().Flush();
             return entries(ListData(frame).m_defaultPlaylistPath);
         }, {file}},
        {"bookmarks.data", [&] {
             CBookmarkList list;
             list.Add(u"caf\xDCE9 0:12", file, 12000, folder);
             EXPECT_TRUE(list.Save());
             CBookmarkList again;
             again.Load();
             return std::vector<CString>{again.m_names[0], again.m_files[0], again.m_lists[0]};
         }, {u"caf\xDCE9 0:12", file, folder}},
        {"a favorites file and its structure cache", [&] {
             // With the favorites path inside the Latin-1 folder, the group file's folder, its
             // name and its content all carry the byte.
             theApp.m_favoritesPath = folder;
             EXPECT_TRUE(WriteFavoritesGroup(u"caf\xDCE9", FavoritesGroupLine(folder, 0)));
             playlist.Favorites().SetFile(FavoritesGroupFile(u"caf\xDCE9"));
             EXPECT_TRUE(playlist.Favorites().ReadFile());
             // The structure has to be built before the cache is read, as the cache is what the
             // lists checked below are read from.
             playlist.BuildFavoritesStructure({}, {});
             EXPECT_TRUE(playlist.ReadFavoritesCache());
             const FavoriteLists& lists = playlist.Favorites().ListsForTests();
             return std::vector<CString>{lists.m_favoriteSources[0], lists.m_favoriteLists[0]};
         }, {folder, folder}},
        {"the audiobook marks", [&] {
             // The marks are stored under lower-case paths, so the last file comes back in lower
             // case, while Position is asked with the original spelling and must still find its
             // entry.
             playlist.Favorites().LastFiles()[lower(folder)] = lower(file);
             // The map's values are pointers, and the position is stored as the pointer's number,
             // not as an address.
             playlist.Favorites().Positions()[lower(file)] = reinterpret_cast<void*>(uintptr_t(5000));
             playlist.Favorites().WriteMarks();
             playlist.Favorites().ReadMarks();
             CString last;
             playlist.Favorites().LastFiles().Lookup(lower(folder), last);
             // Turns the position check into a path, so that it fits the common result type: the
             // file when 5000 came back, an empty string otherwise.
             return std::vector<CString>{last, playlist.Favorites().Position(file) == 5000 ? file : CString()};
         }, {lower(file), file}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        EXPECT_EQ(kind.writeAndRead(), kind.expected);
    }
    // The text form must also lead back to the real file on disk, not just compare equal.
    EXPECT_NE(GetFileAttributes(file), INVALID_FILE_ATTRIBUTES);

    // errors.txt and the play log show the name as U+FFFD, in valid UTF-8.
    const CString shown = u"Couldn't open file " + file;
    // Each E9 becomes EF BF BD, the UTF-8 form of U+FFFD. The original byte is lost here, so such
    // a line cannot be used to open the file.
    const std::string shownBytes = "Couldn't open file " + root + "/Caf\xEF\xBF\xBD/caf\xEF\xBF\xBD.mp3";
    ClearErrors();
    AddError(shown);
    WriteErrorFile(Wide(ProgramFile("errors.txt")));
    EXPECT_EQ(ReadFile("errors.txt"), kBom + shownBytes + "\n");
    ClearErrors();
    const std::string log = root + "/played.log";
    ASSERT_TRUE(WritePlayLog(Wide(log), shown, 1));
    // Unlike a line in errors.txt, the single entry in the log has no line end after it.
    EXPECT_EQ(vtest::ReadWholeFile(log), kBom + shownBytes);
}

}  // namespace
