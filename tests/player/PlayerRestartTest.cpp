// A restart of the player program (Exit, then a start as the program's main
// runs it): each start mode takes the last list, the track in it and the
// position from the run before, for each kind of list the user had: files
// handed over, a folder, a favorite, a playlist file and a station. Every
// start is followed by an Exit, so each start also shows what the one
// before it kept. A file named in Latin-1 bytes keeps its list entry and
// its bookmark across a restart.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "BookmarkList.h"
#include "PlayerCommandLine.h"
#include "PlayerTestSupport.h"
#include "PlayerWinMain.h"
#include "ScriptedHttpServer.h"
#include "dialogs/DlgOpen.h"
#include "playback/ErrorList.h"

using namespace playertest;
namespace fs = std::filesystem;

namespace {

// ---- the player, as the program runs it ---------------------------------------------------
// Once it watches its frame it makes the file args[0] + ".watching"; at
// WM_CLOSE (what Exit sends, before the state is saved) it writes what
// the frame shows to the file args[0]: "LIST path", "FAVORITE n", "CHANGER
// n", "PLAYING n", "TRACK path" (the playing entry, else the selected one),
// "POSITION ms" (the engine's while playing, else where a start would
// begin), "ROW path" for each row of the list view, in order, and "ERROR
// text" for each line of the error list. Paths are written as the file
// system names them (their bytes).
// Options after args[0]: "ok-dialogs" answers each dialog that shows with
// OK; "open-first-bookmark" makes the next Open dialog choose the first
// bookmark, as its row does.

std::string g_recordFile;
WNDPROC g_frameProc = nullptr;

std::string HostBytes(const CString& path) {
    std::string bytes;
    return vell::ToHostName((LPCTSTR)path, bytes) ? bytes : Narrow(path);  // U+FFFD names no file
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE && theApp.m_pFrame) {
        CMainFrame* f = theApp.m_pFrame;
        const bool playing = f->Playback().IsPlaying();
        std::ostringstream out;
        out << "LIST " << HostBytes(ListData(f).m_listPath.Get()) << "\nFAVORITE " << int(ListData(f).m_currentFavorite)
            << "\nCHANGER " << int(ListData(f).m_changerMode) << "\nPLAYING " << playing << "\nTRACK "
            << HostBytes(f->Playlist().EntryPathOfRow(playing ? int(ListData(f).m_currentEntry) : f->m_list.GetCurSel()))
            << "\nPOSITION " << (playing ? f->Playback().Position() : int(ListData(f).m_startPosition)) << "\n";
        for (int row = 0; row < f->m_list.GetCount(); ++row) out << "ROW " << HostBytes(f->Playlist().EntryPathOfRow(row)) << "\n";
        {
            CSingleLock lock(&g_errorMutex, TRUE);
            for (int i = 0; i < ErrorTexts().GetSize(); ++i) out << "ERROR " << Narrow(ErrorTexts()[i]) << "\n";
        }
        vtest::WriteWholeFile(g_recordFile, out.str());
    }
    return CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

// Each dialog other than the frame that becomes active is answered once with OK.
void CALLBACK AnswerDialogsOk(HWND, UINT, UINT_PTR, DWORD) {
    static HWND answered = nullptr;
    HWND active = GetActiveWindow();
    if (!active || !theApp.m_pFrame || active == theApp.m_pFrame->m_hWnd || active == answered) return;
    answered = active;
    PostMessage(active, WM_COMMAND, IDOK, 0);
}

void CALLBACK WatchFrame(HWND, UINT, UINT_PTR id, DWORD) {
    if (!theApp.m_pFrame || g_frameProc) return;
    KillTimer(nullptr, id);
    g_frameProc = (WNDPROC)SetWindowLongPtr(theApp.m_pFrame->m_hWnd, GWL_WNDPROC, (LONG_PTR)RecordingProc);
    vtest::WriteWholeFile(g_recordFile + ".watching", "");
}

VELL_TEST_CHILD(recorded_player) {
    g_recordFile = args.at(0);
    SetTimer(nullptr, 0, 1, WatchFrame);
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "ok-dialogs") SetTimer(nullptr, 0, 10, AnswerDialogsOk);
        if (args[i] == "open-first-bookmark")
            DialogAnswers::Queue<CDlgOpen>(IDOK, [](CDlgOpen& d) {
                CBookmarkList bookmarks;
                bookmarks.Load();
                if (bookmarks.GetCount() == 0) return;
                d.m_resultCode = OpenBookmark;
                d.m_file = bookmarks.m_files[0];
                d.m_path = bookmarks.m_lists[0];
                d.m_position = int(bookmarks.m_positions[0]);
            });
    }
    char name[] = "VellPlayer";
    char* argv[] = {name, nullptr};
    return vell::AfxRunWinMain(1, argv, PlayerWinMain);
}

// What a run's frame showed at its Exit.
struct Shown {
    std::string list, track;
    int favorite = -2, changer = -1, playing = -1, position = -1;
    std::vector<std::string> rows, errors;
};

Shown ReadShown(const std::string& path) {
    Shown s;
    std::istringstream lines(vtest::ReadWholeFile(path));
    for (std::string line; std::getline(lines, line);) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "LIST") s.list = value;
        if (key == "TRACK") s.track = value;
        if (key == "FAVORITE") s.favorite = std::stoi(value);
        if (key == "CHANGER") s.changer = std::stoi(value);
        if (key == "PLAYING") s.playing = std::stoi(value);
        if (key == "POSITION") s.position = std::stoi(value);
        if (key == "ROW") s.rows.push_back(value);
        if (key == "ERROR") s.errors.push_back(value);
    }
    return s;
}

// ---- the kinds of last list ------------------------------------------------------------------

enum class Last { Files, Folder, Favorite, Playlist, Station };

std::string NameOf(const ::testing::TestParamInfo<Last>& info) {
    const char* names[] = {"Files", "Folder", "Favorite", "Playlist", "Station"};
    return names[int(info.param)];
}

// What the user had: the items handed over to a running player, the
// command that then steps to the track played (0: none, nothing plays), and
// what the list then is.
struct LastList {
    std::vector<std::string> handedOver;
    UINT step = 0;
    std::string listPath;
    int favorite = int(kNoFavorite);
    std::vector<std::string> rows;
    std::string track;
};

// Runs of the program, each ended by Exit.
class PlayerRunsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_record = vtest::TempDir() + "/shown.txt";
    }

    // One run of the program in start mode mode (with the recorder's
    // options): started, handed the items (a second start's hand-over),
    // stepped to a track that then plays for a second, then what meanwhile
    // does with the frame, and ended by Exit. What it showed then.
    Shown Run(DWORD mode, DWORD useChanger, const LastList* open = nullptr,
              const std::vector<std::string>& options = {}, const std::function<void(HWND)>& meanwhile = {}) {
        SetDword(u"Settings", u"StartMode", mode);
        SetDword(u"Settings", u"UseChanger", useChanger);
        // What the run before left in the Remote values tells nothing of this one.
        SetDword(u"Remote", u"StateRunning", 0);
        SetDword(u"Remote", u"StatePlaying", 0);
        SetString(u"Remote", u"TrackPosition", u"-");
        const std::string watching = m_record + ".watching";
        unlink(m_record.c_str());
        unlink(watching.c_str());
        std::vector<std::string> args{m_record};
        args.insert(args.end(), options.begin(), options.end());
        const int pid = vtest::StartChild("recorded_player", args);
        EXPECT_GT(pid, 0);
        HWND frame = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            return Dword(u"Remote", u"StateRunning", 0) == 1 && access(watching.c_str(), F_OK) == 0 &&
                   (frame = FindWindow(u"VellPlayer", nullptr));
        }));
        if (open && frame) {
            // As a second start hands its arguments over: names as the file system gives them.
            std::vector<CString> items;
            for (const std::string& item : open->handedOver) items.push_back(CString(vell::FromHostName(item).c_str()));
            const CString text = CPlayerCommandLine::HandOverText(items);
            COPYDATASTRUCT data{0, DWORD((text.GetLength() + 1) * 2), (PVOID)(LPCTSTR)text};
            SendMessage(frame, WM_COPYDATA, 0, (LPARAM)&data);
            if (open->step) {
                // Queued behind what was handed over: a step to another track, which then plays.
                PostMessage(frame, WM_COMMAND, open->step, 0);
                PostMessage(frame, WM_COMMAND, ID_PLAY_PAUSE, 0);
                EXPECT_TRUE(TrackPlays()) << "the track did not play";
            }
        }
        if (frame && meanwhile) meanwhile(frame);
        if (frame) PostMessage(frame, WM_COMMAND, ID_EXIT, 0);
        EXPECT_EQ(vtest::WaitChildFor(pid, 120000), 0) << "the player did not end by Exit";
        return ReadShown(m_record);
    }
    // Whether the running player plays a track and its position moves on.
    bool TrackPlays() {
        return PumpUntil([] {
            const std::string shown = Narrow(String(u"Remote", u"TrackPosition"));
            return Dword(u"Remote", u"StatePlaying", 0) == 1 && shown.size() > 2 && shown != "0:00" &&
                   shown.find(':') != std::string::npos;
        });
    }

    std::string m_record;
};

class PlayerRestartTest : public PlayerRunsTest, public ::testing::WithParamInterface<Last> {
protected:
    void SetUp() override {
        PlayerRunsTest::SetUp();
        const std::string root = vtest::MakeTempSubdir("restart");
        const std::string tone = Wav("restart.wav", 30, 8000);
        auto folder = [&](const std::string& name, const char* prefix) {
            std::vector<std::string> files;
            fs::create_directories(root + "/" + name);
            for (int i = 1; i <= 3; ++i) {
                files.push_back(root + "/" + name + "/" + prefix + std::to_string(i) + ".wav");
                fs::create_hard_link(tone, files.back());
            }
            return files;
        };
        m_loose = folder("Loose", "x");
        m_jazz = folder("Jazz", "j");
        m_cd1 = folder("Rock/CD 1", "r");
        m_cd2 = folder("Rock/CD 2", "s");
        m_playlist = root + "/mix.m3u";
        ASSERT_TRUE(vtest::WriteWholeFile(m_playlist, m_loose[2] + "\n" + m_jazz[0] + "\n" + m_cd1[2] + "\n"));
        // Two favorites, the two CDs.
        ASSERT_TRUE(vtest::WriteWholeFile(root + "/fav.vdl", "\xEF\xBB\xBF" "00000\t" + root + "/Rock/CD 1\n00000\t" +
                                                                 root + "/Rock/CD 2\n"));
        SetString(u"Paths", u"Favorites", Wide(root));
        SetString(u"Directories", u"LastDirectoryList", u"fav");
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
        SetDword(u"Settings", u"ContinuePos", 1);
    }

    LastList Case(Last kind, const std::string& station) const {
        auto folderOf = [](const std::vector<std::string>& files) { return files[0].substr(0, files[0].rfind('/')); };
        const int none = int(kNoFavorite);
        switch (kind) {
        case Last::Files:
            // Appended to the (empty) recent list as one batch; its first is selected, Next steps on.
            return {m_loose, ID_NEXT_TRACK, "", none, m_loose, m_loose[1]};
        case Last::Folder: return {{folderOf(m_jazz)}, ID_NEXT_TRACK, folderOf(m_jazz), none, m_jazz, m_jazz[1]};
        case Last::Favorite: return {{folderOf(m_cd1)}, ID_NEXT_TRACK, folderOf(m_cd1), 0, m_cd1, m_cd1[1]};
        case Last::Playlist:
            return {{m_playlist}, ID_NEXT_TRACK, m_playlist, none, {m_loose[2], m_jazz[0], m_cd1[2]}, m_jazz[0]};
        // A station is an entry of the recent list.
        case Last::Station: return {{station}, 0, "", none, {station}, station};
        }
        return {};
    }

    std::vector<std::string> m_loose, m_jazz, m_cd1, m_cd2;
    std::string m_playlist;
};

}  // namespace

TEST_P(PlayerRestartTest, EachStartModeTakesTheLastList) {
    vtest::ScopedEnv device("VELL_AUDIO", "null");  // real time: a track plays on until Exit
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    // A station that takes the connection and sends nothing: it connects
    // for as long as the run lasts.
    vtest::ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([](vtest::ScriptedHttpServer::Connection& c) { c.Hold(); }, 600000));
    const LastList last = Case(GetParam(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    const bool played = last.step != 0;

    Shown before = Run(3, 0, &last);
    ASSERT_EQ(before.rows, last.rows);
    ASSERT_EQ(before.track, last.track);
    ASSERT_EQ(before.list, last.listPath);
    if (played) {
        ASSERT_GE(before.position, 1000);
    }

    // 3 and 5 show the list, 4 and 6 play it, from where it was left; 5
    // with UseChanger enters changer mode, which leaves the list empty
    // without favorites.
    const struct {
        DWORD mode;
        DWORD useChanger;
    } starts[] = {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {5, 1}};
    for (const auto& start : starts) {
        // With changer mode a favorite goes on as the changer's list; the
        // others are tried without favorites.
        const bool changer = start.useChanger && GetParam() == Last::Favorite;
        SetString(u"Directories", u"LastDirectoryList", start.useChanger && !changer ? u"" : u"fav");
        SCOPED_TRACE("start mode " + std::to_string(start.mode) + (start.useChanger ? " with UseChanger" : ""));
        const Shown now = Run(start.mode, start.useChanger);
        if (start.useChanger && !changer) {
            EXPECT_TRUE(now.rows.empty());
            EXPECT_EQ(now.playing, 0);
            continue;
        }
        EXPECT_EQ(now.rows, last.rows);
        EXPECT_EQ(now.list, last.listPath);
        if (!last.listPath.empty()) {
            EXPECT_EQ(now.favorite, last.favorite);  // the recent playlist belongs to no favorite
        }
        EXPECT_EQ(now.changer, int(changer));
        EXPECT_EQ(now.track, last.track);
        EXPECT_EQ(now.playing, start.mode == 4 || start.mode == 6);
        if (played) {
            EXPECT_GE(now.position, before.position);
        }
        before = now;
    }

    // 7: all favorites as one list, at the last track when it is among them.
    {
        SCOPED_TRACE("start mode 7");
        SetString(u"Directories", u"LastDirectoryList", u"fav");
        const Shown now = Run(7, 0);
        std::vector<std::string> all = m_cd1;
        all.insert(all.end(), m_cd2.begin(), m_cd2.end());
        EXPECT_EQ(now.list, "*");
        EXPECT_EQ(now.rows, all);
        EXPECT_EQ(now.track, GetParam() == Last::Favorite ? last.track : all[0]);
        EXPECT_EQ(now.playing, 0);
    }
    // 0: nothing.
    {
        SCOPED_TRACE("start mode 0");
        const Shown now = Run(0, 0);
        EXPECT_TRUE(now.rows.empty());
        EXPECT_EQ(now.playing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerRestartTest,
                         ::testing::Values(Last::Files, Last::Folder, Last::Favorite, Last::Playlist, Last::Station),
                         NameOf);

// A file named in Latin-1 bytes, handed over (the recent list takes it),
// played and bookmarked, plays again after a restart, and its bookmark opens
// it, in its folder (also named in Latin-1), after the next.
TEST_F(PlayerRunsTest, ALatin1NameKeepsItsEntryAndBookmarkAcrossARestart) {
    vtest::ScopedEnv device("VELL_AUDIO", "null");  // real time: the track plays on until Exit
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    SetDword(u"Settings", u"ContinuePos", 1);
    const std::string folder = vtest::MakeTempSubdir("latin") + "/Caf\xE9", file = folder + "/caf\xE9.mp3";
    fs::create_directories(folder);
    fs::copy_file(Mp3("restart-latin.mp3", 30), file);
    auto couldNotOpen = [](const Shown& shown) {
        return std::count_if(shown.errors.begin(), shown.errors.end(),
                             [](const std::string& e) { return e.find("Couldn't open file") != std::string::npos; });
    };

    // Played, then bookmarked where it plays (the dialog answered with OK).
    const LastList handed{{file}};
    const std::string bookmarks = ProgramFile("bookmarks.data");
    unlink(bookmarks.c_str());
    Shown shown = Run(3, 0, &handed, {"ok-dialogs"}, [&](HWND frame) {
        PostMessage(frame, WM_COMMAND, ID_PLAY_PAUSE, 0);
        EXPECT_TRUE(TrackPlays()) << "the track did not play";
        PostMessage(frame, WM_COMMAND, ID_ADD_BOOKMARK, 0);
        EXPECT_TRUE(PumpUntil([&] { return access(bookmarks.c_str(), F_OK) == 0; })) << "no bookmark was saved";
    });
    ASSERT_EQ(shown.track, file);
    ASSERT_EQ(shown.playing, 1);

    // The next start plays the recent list where it was left.
    shown = Run(4, 0, nullptr, {}, [&](HWND) { EXPECT_TRUE(TrackPlays()) << "the track did not play"; });
    EXPECT_EQ(shown.rows, std::vector<std::string>{file});
    EXPECT_EQ(shown.track, file);
    EXPECT_EQ(shown.playing, 1);
    EXPECT_EQ(couldNotOpen(shown), 0) << ::testing::PrintToString(shown.errors);

    // A start with no list: the bookmark opens its folder and plays the file.
    shown = Run(0, 0, nullptr, {"open-first-bookmark"}, [&](HWND frame) {
        PostMessage(frame, WM_COMMAND, ID_OPEN, 0);
        EXPECT_TRUE(TrackPlays()) << "the bookmark did not play";
    });
    EXPECT_EQ(shown.list, folder);
    EXPECT_EQ(shown.track, file);
    EXPECT_EQ(shown.playing, 1);
    EXPECT_EQ(couldNotOpen(shown), 0) << ::testing::PrintToString(shown.errors);
}
