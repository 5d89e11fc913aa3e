// Favorites: the structure built from each kind of source over a generated
// tree (mixed-case names, a hidden folder, playlists, links to a folder
// inside, out of the tree, back up it and to "/"), the walk's bound, its cache and when the start
// takes it, a walk stopped by a close, the audiobook marks, and sorted and
// shuffled play of all favorites.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "controls/WinDialog.h"
#include "PlayerTestSupport.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavorites.h"
#include "frame/DlgWait.h"

using namespace playertest;
namespace fs = std::filesystem;

namespace {

using Structure = std::vector<std::tuple<std::string, int, int>>;  // list, count, audiobook

Structure CurrentStructure() {
    Structure out;
    for (int i = 0; i < PlayerFavorites().m_favoriteLists.GetSize(); ++i)
        out.emplace_back(Narrow(PlayerFavorites().m_favoriteLists[i]), int(PlayerFavorites().m_favoriteListCounts[i]),
                         int(PlayerFavorites().m_favoriteListFlags[i]));
    return out;
}

}  // namespace

class PlayerFavoritesTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_root = vtest::MakeTempSubdir("favorites");
        m_music = m_root + "/Music";
        for (const char* dir : {"alpha", "Beta/deep", "charlie", ".hidden", "new\nline"})
            fs::create_directories(m_music + "/" + dir);
        fs::create_directories(m_root + "/Other");
        for (const char* file : {"a.mp3", "alpha/x.mp3", "Beta/b1.mp3", "Beta/b2.MP3", "Beta/deep/d.mp3",
                                 ".hidden/h.mp3", "new\nline/n.mp3"})
            fs::copy_file(Mp3("a.mp3", 0.3), m_music + "/" + file);
        fs::copy_file(Wav("c.wav", 0.3), m_music + "/charlie/c.wav");
        fs::copy_file(Mp3("a.mp3", 0.3), m_root + "/Other/o.mp3");
        ASSERT_TRUE(vtest::WriteWholeFile(m_music + "/top.m3u", "a.mp3\n"));
        ASSERT_TRUE(vtest::WriteWholeFile(m_music + "/alpha/Z.m3u", "x.mp3\nmissing.mp3\n"));
        ASSERT_TRUE(vtest::WriteWholeFile(m_music + "/Beta/list.m3u", "b1.mp3\n"));
        ASSERT_TRUE(vtest::WriteWholeFile(m_music + "/.hidden/h.m3u", "h.mp3\n"));
        // Links are followed, out of the favorite folder too (an album linked
        // in from another disk), and to a folder inside it (the hidden folder
        // is reached only that way); never to a folder already walked, nor to
        // one that holds the walk (a parent, "/").
        fs::create_directory_symlink(m_root + "/Other", m_music + "/elsewhere");
        fs::create_directory_symlink("/", m_music + "/root");
        fs::create_directory_symlink(m_music + "/.hidden", m_music + "/shortcut");
        fs::create_directory_symlink(m_music, m_music + "/loop");
        fs::create_directory_symlink(m_root, m_root + "/Other/up");
        m_vdl = m_root + "/music.vdl";
    }
    void WriteFavorites(const std::string& lines) {
        ASSERT_TRUE(vtest::WriteWholeFile(m_vdl, "\xEF\xBB\xBF" + lines));
    }
    // The start takes the favorites file music.vdl of the tree's root.
    CMainFrame* StartWithFavorites(DWORD favUpd) {
        SetString(u"Paths", u"Favorites", Wide(m_root));
        SetString(u"Directories", u"LastDirectoryList", u"music");
        SetDword(u"Settings", u"FavUpd", favUpd);
        SetDword(u"Settings", u"StartMode", 0);
        return Start();
    }
    // Builds the structure of music.vdl in a started player.
    Structure Build() {
        CMainFrame* frame = Frame();
        frame->Playlist().Favorites().SetFile(Wide(m_vdl));
        EXPECT_TRUE(frame->Playlist().Favorites().ReadFile());
        frame->Playlist().BuildFavoritesStructure({}, {});
        return CurrentStructure();
    }
    std::string m_root, m_music, m_vdl;
};

TEST_F(PlayerFavoritesTest, StructureOfEachKindOfSource) {
    ASSERT_NE(Start(), nullptr);
    const std::string m = m_music;
    const Structure folders{{m, 1, 0},           {m + "/alpha", 1, 0},     {m + "/Beta", 2, 0},
                            {m + "/Beta/deep", 1, 0}, {m + "/charlie", 1, 0}, {m + "/elsewhere", 1, 0},
                            {m + "/shortcut", 1, 0}};
    Structure books = folders;
    for (auto& list : books) std::get<2>(list) = 1;
    struct Case {
        const char* flags;
        Structure expected;
    } cases[] = {
        {"00000", {{m, 1, 0}}},
        {"01000", folders},
        // Only the playlists: the folder's own before its subfolders'; no list for a folder.
        {"00100", {{m + "/top.m3u", 1, 0}}},
        {"01100",
         {{m + "/top.m3u", 1, 0}, {m + "/alpha/Z.m3u", 2, 0}, {m + "/Beta/list.m3u", 1, 0}, {m + "/shortcut/h.m3u", 1, 0}}},
        {"00001", {{m, 1, 1}}},
        {"01001", books},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        theApp.m_errors.RemoveAll();
        WriteFavorites(std::string(c.flags) + "\t" + m_music + "\n");
        EXPECT_EQ(Build(), c.expected);
        EXPECT_EQ(ListData(Frame()).m_favRangeFirst, 0);
        EXPECT_EQ(ListData(Frame()).m_favRangeLast, int(c.expected.size()) - 1);
        // The folder whose name holds a line break is left out with one line.
        EXPECT_EQ(theApp.m_errors.GetSize(), c.flags[1] == '1' ? 1 : 0);
    }
    // The cache holds the last structure; LastDirectoryUpdate is today.
    std::string cache = vtest::ReadWholeFile(m_vdl + ".data");
    EXPECT_EQ(cache.substr(0, 8), "\xEF\xBB\xBFUTF8\n");
    EXPECT_NE(cache.find(m_music + "/Beta\t2\t1\n"), std::string::npos);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(Dword(u"Directories", u"LastDirectoryUpdate"), DWORD(now.wYear * 10000 + now.wMonth * 100 + now.wDay));

    // Several sources in file order; a line without a TAB is a path without flags.
    WriteFavorites("00100\t" + m_music + "\n" + m_root + "/Other\n");
    EXPECT_EQ(Build(), (Structure{{m + "/top.m3u", 1, 0}, {m_root + "/Other", 1, 0}}));
}

// A walk enters at most its bound of folders and says so once; the lists
// found until then stay.
TEST_F(PlayerFavoritesTest, AWalkEntersAtMostItsBoundOfFolders) {
    ASSERT_NE(Start(), nullptr);
    const std::string many = m_root + "/Many";
    for (int i = 0; i < kMaxFavoriteFolders + 5; ++i) fs::create_directories(many + "/" + std::to_string(i));
    theApp.m_errors.RemoveAll();
    WriteFavorites("01000\t" + many + "\n");
    const Structure structure = Build();
    EXPECT_EQ(structure.size(), size_t(kMaxFavoriteFolders));
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_NE(theApp.m_errors[0].Find(Wide(many)), -1);
    EXPECT_NE(theApp.m_errors[0].Find(u"10000"), -1);
}

TEST_F(PlayerFavoritesTest, TheStartTakesTheCacheAsFavUpdSays) {
    WriteFavorites("01000\t" + m_music + "\n");
    auto hasList = [](const std::string& path) {
        for (auto& [list, count, flag] : CurrentStructure())
            if (list == path) return true;
        return false;
    };
    ASSERT_NE(StartWithFavorites(0), nullptr);  // 0: always rebuilt
    EXPECT_TRUE(hasList(m_music + "/charlie"));
    Stop();
    // Each start sees a folder that is new since the last build.
    struct Step {
        DWORD favUpd;
        DWORD lastUpdate;  // 0: as the last build left it
        const char* added;
        bool rebuilt;
    } steps[] = {
        {2, 0, "delta", false},        // built today: the cache
        {1, 20000101, "echo", false},  // 1: always the cache
        {2, 20000101, "foxtrot", true}, // built another day: rebuilt
        {0, 0, "golf", true},           // 0: always rebuilt
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.added);
        if (s.lastUpdate) SetDword(u"Directories", u"LastDirectoryUpdate", s.lastUpdate);
        fs::create_directories(m_music + "/" + s.added);
        ASSERT_NE(StartWithFavorites(s.favUpd), nullptr);
        EXPECT_EQ(hasList(m_music + "/" + s.added), s.rebuilt);
        EXPECT_TRUE(hasList(m_music + "/charlie"));
        EXPECT_EQ(PlayerFavorites().m_favoriteSources.GetSize(), 1);
        Stop();
    }
}

// A close while the wait window walks the favorites (the player's window,
// or the wait window itself) ends the walk at the next folder or list: the
// walk is caught reading a list that is a pipe, the close is handled, then
// the pipe ends. A stopped walk writes no cache; the player's close goes on.
TEST_F(PlayerFavoritesTest, AClosedWindowEndsALongWalk) {
    const std::string slow = m_music + "/alpha/slow.m3u";  // read before Z.m3u
    ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
    WriteFavorites("01100\t" + m_music + "\n");
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "the player's window" : "the wait window");
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        fs::remove(m_vdl + ".data");
        frame->Playlist().Favorites().SetFile(Wide(m_vdl));
        std::thread closer([&] {
            int fd = open(slow.c_str(), O_WRONLY | O_CLOEXEC);  // once the walk opens the list
            // Found as another program would: the frame's objects are its thread's.
            HWND window = FindWindow(player ? u"VellPlayer" : vell::DialogClassName(), nullptr);
            SendMessage(window, WM_CLOSE, 0, 0);  // handled when this returns
            close(fd);
        });
        {
            CDlgWait wait(frame, nullptr);
            wait.AddJob(WaitJobReadFavorites);
            wait.AddJob(WaitJobBuildFavorites);
            EXPECT_EQ(wait.DoModal(), 1);
        }
        closer.join();
        const std::string m = m_music;
        EXPECT_EQ(CurrentStructure(), (Structure{{m + "/top.m3u", 1, 0}, {m + "/alpha/slow.m3u", 0, 0}}));
        EXPECT_FALSE(fs::exists(m_vdl + ".data"));
        Pump();
        EXPECT_EQ(theApp.m_pFrame, player ? nullptr : frame);
        Stop();
    }
}

TEST_F(PlayerFavoritesTest, CacheLinesWithoutAFlagAreNoAudiobooks) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(vtest::WriteWholeFile(m_vdl + ".data", "\xEF\xBB\xBFUTF8\n/m/a\t5\n/m/b \t 3 \t 1\nlonely\n"));
    frame->Playlist().Favorites().SetFile(Wide(m_vdl));
    EXPECT_TRUE(frame->Playlist().ReadFavoritesCache());
    EXPECT_EQ(CurrentStructure(), (Structure{{"/m/a", 5, 0}, {"/m/b", 3, 1}}));
    EXPECT_EQ(ListData(frame).m_favRangeLast, 1);
}

// A source whose path holds a TAB (the favorites file can hold one: the path
// is all after the first TAB) has no place in the cache: it is left out with
// one line in the error list, and the cache reads back as the structure.
TEST_F(PlayerFavoritesTest, SourceTheCacheCannotHoldIsLeftOut) {
    ASSERT_NE(Start(), nullptr);
    fs::create_directories(m_root + "/tab\tfolder");
    theApp.m_errors.RemoveAll();
    WriteFavorites("00000\t" + m_root + "/tab\tfolder\n00000\t" + m_root + "/Other\n");
    const Structure built = Build();
    EXPECT_EQ(built, (Structure{{m_root + "/Other", 1, 0}}));
    EXPECT_EQ(theApp.m_errors.GetSize(), 1);
    ASSERT_TRUE(Frame()->Playlist().ReadFavoritesCache());
    EXPECT_EQ(CurrentStructure(), built);
}

TEST_F(PlayerFavoritesTest, MarksFollowTheSettings) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Playlist().Favorites().SetFile(Wide(m_vdl));
    ListData(frame).m_listPath = u"/Books/Story";
    ListData(frame).m_entryPaths.RemoveAll();
    for (const char16_t* path : {u"/Books/Story/One.mp3", u"/Books/Story/Two.mp3"}) ListData(frame).m_entryPaths.Add(path);
    frame->Playback().SetCurrentFile(u"/Books/Story/Two.mp3");
    frame->Playback().SetTrackLength(600000);
    struct Case {
        int minDiff, setBack, rewind;
        int stored, next;  // ms; stored 0: none
        bool taken;
    } cases[] = {
        {10, 1, 0, 0, 9999, false},       {10, 1, 0, 0, 10000, true},       // forward by at least MinDiff
        {10, 1, 0, 60000, 69000, false},  {10, 1, 0, 60000, 75000, true},
        {10, 1, 0, 60000, 40000, true},   {10, 0, 0, 60000, 40000, false},  // back only with SetBack
        {10, 1, 0, 60000, 55000, false},                                    // back by less than MinDiff
        {0, 1, 5, 60000, 54000, false},   {0, 1, 5, 60000, 53999, true},    // back by more than Rewind + 1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minDiff << " " << c.setBack << " " << c.rewind << " " << c.stored
                                        << " -> " << c.next);
        theApp.m_autoBookmarkMinDiff = WORD(c.minDiff);
        theApp.m_autoBookmarkSetBack = c.setBack;
        theApp.m_autoBookmarkRewind = c.rewind;
        HandOutSettings();
        frame->Playlist().Favorites().Positions().RemoveAll();
        frame->Playlist().Favorites().LastFiles().RemoveAll();
        frame->Playlist().Favorites().Positions()[u"/books/story/one.mp3"] = reinterpret_cast<void*>(uintptr_t(1234));
        if (c.stored) frame->Playlist().Favorites().Positions()[u"/books/story/two.mp3"] = reinterpret_cast<void*>(uintptr_t(c.stored));
        frame->Playlist().UpdateAudiobookMark(DWORD(c.next), FALSE);
        EXPECT_EQ(frame->Playlist().Favorites().Position(u"/Books/Story/Two.mp3"), c.taken ? c.next : c.stored);
        // A list keeps one position: taking one drops the others.
        EXPECT_EQ(frame->Playlist().Favorites().Position(u"/Books/Story/One.mp3"), c.taken ? 0 : 1234);
        CString last;
        EXPECT_EQ(frame->Playlist().Favorites().LastFiles().Lookup(u"/books/story", last) == TRUE, c.taken);
        if (c.taken) {
            EXPECT_EQ(last, CString(u"/books/story/two.mp3"));
        }
    }

    // At the end of a file the following one becomes the list's last file.
    ListData(frame).m_nextFile = u"/Books/Story/Three.mp3";
    for (int lastFileOnly : {0, 1}) {
        SCOPED_TRACE(lastFileOnly);
        theApp.m_autoBookmarkLastFileOnly = lastFileOnly;
        HandOutSettings();
        frame->Playlist().Favorites().Positions().RemoveAll();
        frame->Playlist().Favorites().Positions()[u"/books/story/one.mp3"] = reinterpret_cast<void*>(uintptr_t(1234));
        frame->Playlist().Favorites().Positions()[u"/books/story/two.mp3"] = reinterpret_cast<void*>(uintptr_t(5000));
        frame->Playlist().UpdateAudiobookMark(600000, TRUE);
        EXPECT_EQ(frame->Playlist().Favorites().Position(u"/Books/Story/Two.mp3"), 0);
        EXPECT_EQ(frame->Playlist().Favorites().Position(u"/Books/Story/One.mp3"), lastFileOnly ? 0 : 1234);
        // Written with write set, and read back as written.
        frame->Playlist().Favorites().ReadMarks();
        EXPECT_EQ(frame->Playlist().Favorites().LastFiles()[u"/books/story"], CString(u"/books/story/three.mp3"));
        EXPECT_EQ(frame->Playlist().Favorites().Position(u"/Books/Story/One.mp3"), lastFileOnly ? 0 : 1234);
    }
}

// A list without a last file (its last file played to the end) is no mark:
// written for a list without a path its line would be empty, the marks'
// separator, and the lists after it would read back as positions.
TEST_F(PlayerFavoritesTest, MarksWithoutALastFileAreNotWritten) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Playlist().Favorites().SetFile(Wide(m_vdl));
    frame->Playlist().Favorites().LastFiles().RemoveAll();
    frame->Playlist().Favorites().Positions().RemoveAll();
    frame->Playlist().Favorites().LastFiles()[u""] = u"";
    frame->Playlist().Favorites().LastFiles()[u"/books/ended"] = u"";
    for (const char16_t* list : {u"/books/a", u"/books/b", u"/books/c"})
        frame->Playlist().Favorites().LastFiles()[list] = CString(list) + u"/1.mp3";
    frame->Playlist().Favorites().Positions()[u"/books/a/1.mp3"] = reinterpret_cast<void*>(uintptr_t(5000));
    frame->Playlist().Favorites().WriteMarks();
    frame->Playlist().Favorites().ReadMarks();
    EXPECT_EQ(frame->Playlist().Favorites().LastFiles().GetCount(), 3);
    for (const char16_t* list : {u"/books/a", u"/books/b", u"/books/c"})
        EXPECT_EQ(frame->Playlist().Favorites().LastFiles()[list], CString(list) + u"/1.mp3");
    EXPECT_EQ(frame->Playlist().Favorites().Positions().GetCount(), 1);
    EXPECT_EQ(frame->Playlist().Favorites().Position(u"/books/a/1.mp3"), 5000);
}

// An audiobook resumed at its mark goes back Settings\AutoBookmarkRewind
// seconds to play; the restore point stays at the mark.
TEST_F(PlayerFavoritesTest, AResumedAudiobookGoesBackButKeepsItsRestorePointAtTheMark) {
    const std::string book = m_root + "/Books/Tale";
    fs::create_directories(book);
    fs::copy_file(Wav("chapter.wav", 90, 8000), book + "/chapter.wav");
    SetDword(u"Settings", u"AutoBookmarkRewind", 10);
    vtest::ScopedEnv device("VELL_AUDIO", "null");  // real time: the position is where it started
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    WriteFavorites("01001\t" + book + "\n");
    Build();
    CString key = Wide(book + "/chapter.wav");
    key.MakeLower();
    frame->Playlist().Favorites().Positions()[key] = reinterpret_cast<void*>(uintptr_t(60000));
    ListData(frame).m_listPath = Wide(book);
    frame->Playlist().FindCurrentFavorite();
    ASSERT_TRUE(frame->Playlist().IsAudiobookList());
    frame->Playlist().ClearPlaylist();
    frame->Playlist().ReadPlaylist(Wide(book), FALSE, FALSE, nullptr, nullptr);
    frame->Playlist().ListEntries(0, 0, -1, FALSE);
    frame->Playlist().SelectRow(0);
    frame->Playlist().PrepareSelectedStart();
    ASSERT_EQ(ListData(frame).m_startPosition, 60000);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_EQ(Dword(u"Restore", u"LastPos"), 60000u);
    const int position = frame->Playback().Position();
    EXPECT_GE(position, 50000);
    EXPECT_LT(position, 60000);
    Command(ID_STOP);
}

// The changer reaches an audiobook list, when a track of a music list ends
// and when changer mode starts from a list of none of the favorites: the
// book resumes at its own mark (less the rewind), not where the file
// before it stopped.
TEST_F(PlayerFavoritesTest, TheChangerResumesAnAudiobookAtItsOwnMark) {
    const std::string songs = m_root + "/Songs", book = m_root + "/Books/Tale";
    fs::create_directories(songs);
    fs::create_directories(book);
    fs::copy_file(Wav("song.wav", 0.5, 8000), songs + "/song.wav");
    fs::copy_file(Wav("chapter.wav", 90, 8000), book + "/chapter.wav");
    SetDword(u"Settings", u"AutoBookmarkRewind", 10);
    SetDword(u"Settings", u"AutoBookmarkIgnoreAuto", 1);  // after music the changer takes books too
    SetDword(u"Restore", u"ShuffleCM", 0);                 // the lists in their order
    vtest::ScopedEnv device("VELL_AUDIO", "null");       // real time: the position is where it started
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    WriteFavorites("00000\t" + songs + "\n00001\t" + book + "\n");
    ASSERT_EQ(Build(), (Structure{{songs, 1, 0}, {book, 1, 1}}));
    CString bookKey = Wide(book), chapterKey = Wide(book + "/chapter.wav");
    bookKey.MakeLower();
    chapterKey.MakeLower();
    frame->Playlist().Favorites().LastFiles()[bookKey] = chapterKey;
    frame->Playlist().Favorites().Positions()[chapterKey] = reinterpret_cast<void*>(uintptr_t(60000));
    frame->Playlist().SetFavoritesRange(0, 1);
    ListData(frame).m_listPath = Wide(songs);
    frame->Playlist().FindCurrentFavorite();
    frame->Playlist().ToggleChangerMode(FALSE);
    ASSERT_EQ(ListData(frame).m_changerMode, 1);
    ASSERT_EQ(frame->m_list.GetCount(), 1);
    Command(ID_PLAY_PAUSE);
    auto resumesAtTheMark = [&] {
        ASSERT_TRUE(PumpUntil([&] {
            CSingleLock lock(&frame->Playlist().ListLock(), TRUE);
            return frame->Playback().CurrentFile() == Wide(book + "/chapter.wav") && Playing() &&
                   !frame->Playback().IsOpening();
        }));
        EXPECT_EQ(ListData(frame).m_currentFavorite, 1);
        const int position = frame->Playback().Position();
        EXPECT_GE(position, 50000);
        EXPECT_LT(position, 60000);
        Command(ID_STOP);
    };
    {
        SCOPED_TRACE("after a track's end");
        resumesAtTheMark();
    }
    // A folder of no favorite, its file stopped 5 s in; changer mode over the book.
    const std::string loose = m_root + "/Loose";
    fs::create_directories(loose);
    fs::copy_file(Wav("chapter.wav", 90, 8000), loose + "/loose.wav");
    frame->Playlist().ToggleChangerMode(FALSE);
    frame->Playlist().ReplaceWithList(Wide(loose), FALSE);
    ASSERT_EQ(ListData(frame).m_currentFavorite, kNoFavorite);
    ListData(frame).m_lastStoppedFile = Wide(loose + "/loose.wav");
    ListData(frame).m_lastStoppedPos = 5000;
    frame->Playlist().Favorites().Positions()[chapterKey] = reinterpret_cast<void*>(uintptr_t(60000));
    frame->Playlist().SetFavoritesRange(1, 1);
    frame->Playlist().ToggleChangerMode(FALSE);
    ASSERT_EQ(ListData(frame).m_listPath.Get(), Wide(book));
    Command(ID_PLAY_PAUSE);
    {
        SCOPED_TRACE("entering changer mode");
        resumesAtTheMark();
    }
}

TEST_F(PlayerFavoritesTest, AudiobookListsResumeAndRebuildsDropStaleMarks) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    WriteFavorites("01001\t" + m_music + "\n");
    Build();
    const std::string beta = m_music + "/Beta";
    CString betaKey = Wide(beta), b2Key = Wide(beta + "/b2.mp3"), xKey = Wide(m_music + "/alpha/x.mp3");
    betaKey.MakeLower();
    b2Key.MakeLower();
    xKey.MakeLower();
    frame->Playlist().Favorites().LastFiles()[betaKey] = b2Key;
    frame->Playlist().Favorites().LastFiles()[u"/gone/list"] = u"/gone/list/a.mp3";
    frame->Playlist().Favorites().Positions()[b2Key] = reinterpret_cast<void*>(uintptr_t(42000));
    frame->Playlist().Favorites().Positions()[xKey] = reinterpret_cast<void*>(uintptr_t(7000));
    frame->Playlist().Favorites().WriteMarks();

    // Beta's list resumes with its last file at its position.
    frame->Playlist().Favorites().ReadFile();
    ListData(frame).m_listPath = Wide(beta);
    frame->Playlist().FindCurrentFavorite();
    ASSERT_TRUE(frame->Playlist().IsAudiobookList());
    frame->Playlist().ClearPlaylist();
    frame->Playlist().ReadPlaylist(Wide(beta), FALSE, FALSE, nullptr, nullptr);
    frame->Playlist().ListEntries(0, 0, -1, FALSE);
    frame->Playlist().RestoreLastEntry(FALSE);
    ASSERT_GE(frame->m_list.GetCurSel(), 0);
    EXPECT_EQ(frame->Playlist().EntryPathOfRow(frame->m_list.GetCurSel()).CompareNoCase(Wide(beta + "/b2.MP3")), 0);
    EXPECT_EQ(ListData(frame).m_startPosition, 42000);

    // Without alpha, its file's position goes, as does the list that was already gone.
    fs::remove_all(m_music + "/alpha");
    frame->Playlist().BuildFavoritesStructure({}, {});
    frame->Playlist().Favorites().ReadMarks();
    CString last;
    EXPECT_TRUE(frame->Playlist().Favorites().LastFiles().Lookup(betaKey, last));
    EXPECT_FALSE(frame->Playlist().Favorites().LastFiles().Lookup(u"/gone/list", last));
    EXPECT_EQ(frame->Playlist().Favorites().Position(b2Key), 42000);
    EXPECT_EQ(frame->Playlist().Favorites().Position(xKey), 0);
}

TEST_F(PlayerFavoritesTest, SortedAndShuffledPlayOfAllFavorites) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Without favorites lists nothing changes.
    frame->Playlist().ClearPlaylist();
    ListData(frame).m_entryPaths.Add(u"/kept.mp3");
    ListData(frame).m_entryLabels.Add(u"kept");
    frame->Playlist().ListEntries(0, 0, -1, FALSE);
    ListData(frame).m_listPath = u"/some/folder";
    Command(11013);
    EXPECT_EQ(frame->m_list.GetCount(), 1);
    EXPECT_EQ(ListData(frame).m_listPath.Get(), CString(u"/some/folder"));
    EXPECT_FALSE(Playing());

    WriteFavorites("01000\t" + m_music + "\n");
    Build();
    auto entries = [&] {
        std::multiset<std::string> out;
        for (int row = 0; row < frame->m_list.GetCount(); ++row) out.insert(Narrow(frame->Playlist().EntryPathOfRow(row)));
        return out;
    };
    frame->OnSortedPlay(TRUE);
    const std::multiset<std::string> all{m_music + "/a.mp3",         m_music + "/alpha/x.mp3",
                                         m_music + "/Beta/b1.mp3",    m_music + "/Beta/b2.MP3",
                                         m_music + "/Beta/deep/d.mp3", m_music + "/charlie/c.wav",
                                         m_music + "/elsewhere/o.mp3", m_music + "/shortcut/h.mp3"};
    EXPECT_EQ(entries(), all);
    EXPECT_EQ(ListData(frame).m_listPath.Get(), CString(u"*"));
    EXPECT_FALSE(Playing());
    // The all-favorites list survives in templist.vpl.
    CStringArray saved, labels;
    frame->Playlist().ReadPlaylist(Wide(ProgramPath("templist.vpl")), FALSE, FALSE, &saved, &labels);
    EXPECT_EQ(saved.GetSize(), int(all.size()));

    Command(11013);
    EXPECT_EQ(entries(), all);
    EXPECT_EQ(ListData(frame).m_listPath.Get(), CString(u"*"));
    EXPECT_TRUE(WaitPlaying(true));
}

TEST_F(PlayerFavoritesTest, ManageFavoritesPicksTheQuickSetupOrTheManager) {
    ASSERT_NE(Start(), nullptr);
    // One music and one audiobook folder, both with subfolders: the quick setup, preset.
    WriteFavorites("01010\t" + m_music + "\n01001\t" + m_root + "/Other\n");
    Build();
    DialogAnswers::Queue<CDlgFavSetup>(IDC_FAV_ADVANCED, [&](CDlgFavSetup& d) {
        EXPECT_EQ(d.m_musicPath, Wide(m_music));
        EXPECT_EQ(d.m_audiobookPath, Wide(m_root + "/Other"));
        EXPECT_TRUE(d.m_showOnlySubfolders);
    });
    DialogAnswers::Queue<CDlgFavorites>(IDOK);  // "Advanced configuration" leads to the manager
    EXPECT_TRUE(Frame()->ChooseFavoritesSource());
    DialogAnswers::Queue<CDlgFavSetup>(IDOK);
    EXPECT_TRUE(Frame()->ChooseFavoritesSource());
    DialogAnswers::Queue<CDlgFavSetup>(IDCANCEL);
    EXPECT_FALSE(Frame()->ChooseFavoritesSource());  // cancelled
    EXPECT_EQ(DialogAnswers::Runs<CDlgFavSetup>(), 3);
    EXPECT_EQ(DialogAnswers::Runs<CDlgFavorites>(), 1);
    // A source without subfolders is for the manager only.
    WriteFavorites("00000\t" + m_music + "\n");
    Build();
    DialogAnswers::Queue<CDlgFavorites>(IDOK);
    EXPECT_TRUE(Frame()->ChooseFavoritesSource());
    EXPECT_EQ(DialogAnswers::Runs<CDlgFavSetup>(), 3);
}
