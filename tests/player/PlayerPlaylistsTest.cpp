// Playlist files: each reader over lists written as the usual programs write
// them (tests/fixtures/playlists/, copied into a tree whose folders the
// relative entries point at), lists fetched from a web server, the writer
// read back, hostile lists, and the save flows with their questions.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "IcecastServer.h"
#include "LoopbackHttpServer.h"
#include "PlayerTestSupport.h"
#include "ScriptedHttpServer.h"
#include "DlgSelectFiles.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"
#include "playback/ErrorList.h"
#include "skincontrols/DlgMessage.h"
#include "text/Translate.h"
#include "user/TestDisplay.h"

using namespace playertest;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // path, label

std::string Fixture(const std::string& name) {
    return std::string(VELL_SOURCE_DIR) + "/tests/fixtures/playlists/" + name;
}

// Answers the player's message boxes in order, by their caption, as the
// user would: each answer is sent once that box shows.
class MessageAnswers {
public:
    explicit MessageAnswers(std::vector<std::pair<UINT, int>> answers) {
        s_answers = std::move(answers);
        m_timer = SetTimer(nullptr, 0, 10, &MessageAnswers::Look);
    }
    ~MessageAnswers() {
        KillTimer(nullptr, m_timer);
        s_answers.clear();
    }
    bool AllGiven() const { return s_answers.empty(); }

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        if (s_answers.empty()) return;
        HWND box = FindWindow(nullptr, Translate(s_answers.front().first));
        if (!box || !IsWindowVisible(box)) return;
        int answer = s_answers.front().second;
        s_answers.erase(s_answers.begin());
        PostMessage(box, WM_COMMAND, answer, 0);
    }
    static inline std::vector<std::pair<UINT, int>> s_answers;
    UINT_PTR m_timer;
};

}  // namespace

class PlayerPlaylistsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_root = vtest::MakeTempSubdir("lists");
        m_lists = m_root + "/Lists/Sub";
        fs::create_directories(m_lists + "/sub");
        fs::create_directories(m_root + "/Music");
        fs::copy_file(Mp3("a.mp3", 0.5), m_lists + "/a.mp3");
        fs::copy_file(Mp3("a.mp3", 0.5), m_lists + "/sub/b.mp3");
        fs::copy_file(Mp3("a.mp3", 0.5), m_root + "/Music/a.mp3");
    }
    // A fixture copied into the list folder; its path there.
    std::string Place(const std::string& fixture, const std::string& name = "") {
        std::string path = m_lists + "/" + (name.empty() ? fixture : name);
        fs::copy_file(Fixture(fixture), path, fs::copy_options::overwrite_existing);
        return path;
    }
    // {S} stands for the list folder, {R} for the tree's root.
    std::string Expand(std::string text) const {
        for (auto [mark, value] : {std::pair<std::string, std::string>{"{S}", m_lists}, {"{R}", m_root}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
        return text;
    }
    Entries Read(const std::string& path, int* result = nullptr) {
        CStringArray paths, labels;
        int r = Frame()->Playlist().ReadPlaylist(Wide(path), FALSE, FALSE, &paths, &labels);
        if (result) *result = r;
        Entries out;
        EXPECT_EQ(paths.GetSize(), labels.GetSize());
        for (int i = 0; i < paths.GetSize(); ++i) out.push_back({Narrow(paths[i]), Narrow(labels[i])});
        return out;
    }
    int Count(const std::string& path) {
        CStringArray paths, labels;
        int n = Frame()->Playlist().ReadPlaylist(Wide(path), TRUE, FALSE, &paths, &labels);
        EXPECT_EQ(paths.GetSize(), 0);
        return n;
    }
    // Puts entries into the frame's list as rows.
    void List(const Entries& entries) {
        CMainFrame* frame = Frame();
        frame->Playlist().ClearPlaylist();
        for (auto& [path, label] : entries) {
            ListData(frame).m_entryPaths.Add(Wide(path));
            ListData(frame).m_entryLabels.Add(Wide(label));
        }
        frame->Playlist().ListEntries(0, 0, -1, FALSE);
    }
    std::string m_root, m_lists;
};

TEST_F(PlayerPlaylistsTest, EachReaderResolvesEntriesAndLabels) {
    ASSERT_NE(Start(), nullptr);
    const std::string s = "{S}", r = "{R}";
    struct Case {
        const char* fixture;
        Entries expected;
    } cases[] = {
        {"plain.m3u", {{s + "/a.mp3", "a"}, {s + "/sub/b.mp3", "b"}, {s + "/c.ogg", "c"}}},
        {"extended_crlf.m3u", {{s + "/a.mp3", "Artist - Title"}, {s + "/sub/b.mp3", "Second Song"}}},
        // "#EXTINF" without a comma labels nothing; a comment keeps the label, an empty line clears it.
        {"quirks.m3u", {{s + "/a.mp3", "a"}, {s + "/b.mp3", "Kept Label"}, {s + "/c.ogg", "c"}}},
        {"entries.m3u",
         {{r + "/Music/a.mp3", "a"},
          {s + "/a.mp3", "a"},
          {r + "/Lists/Music/a.mp3", "a"},
          {s + "/a.mp3", "a"},  // a drive path of another system: the name beside the list
          {"/srv/music/x.mp3", "x"},
          {"/Music/y.mp3", "y"},
          {"http://127.0.0.1:8000/s", "http://127.0.0.1:8000/s"}}},
        // Only NumberOfEntries entries; a missing title labels by the path.
        {"radio.pls",
         {{"http://127.0.0.1:8000/radio", "(#1 - 12/500) Loopback Radio"},
          {"http://127.0.0.1:8000/radio2", "http://127.0.0.1:8000/radio2"}}},
        // Tags in any case; the empty href gives nothing.
        {"show.asx", {{r + "/Lists/Music/a.mp3", "a"}, {"http://127.0.0.1:8000/live", "http://127.0.0.1:8000/live"}}},
        // Entities are not decoded: the second path names a file that is not there.
        {"mix.wpl", {{r + "/Lists/Music/a.mp3", "a"}, {r + "/Lists/Music/Tom &amp; Jerry.mp3", "Tom &amp; Jerry"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string path = Place(c.fixture);
        Entries expected;
        for (auto& [p, l] : c.expected) expected.push_back({Expand(p), l});
        int result = 0;
        EXPECT_EQ(Read(path, &result), expected);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(Count(path), int(expected.size()));
    }
    // A station is the list of itself (a bookmark's list may be one), read
    // without connecting to it.
    vtest::ScriptedHttpServer station;
    ASSERT_TRUE(station.Start([](vtest::ScriptedHttpServer::Connection& c) { c.Hold(); }));
    const std::string url = "http://127.0.0.1:" + std::to_string(station.Port()) + "/";
    int result = 0;
    EXPECT_EQ(Read(url, &result), (Entries{{url, url}}));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Count(url), 1);
    EXPECT_EQ(station.ConnectionCount(), 0);
}

TEST_F(PlayerPlaylistsTest, EncodingsOfM3uLabels) {
    ASSERT_NE(Start(), nullptr);
    const std::string label = "Café Crème – Déjà vu";
    std::string cp1252, utf16;
    ASSERT_EQ(vtest::RunTool({"iconv", "-f", "UTF-8", "-t", "WINDOWS-1252", Fixture("encoding.m3u")}, &cp1252), 0);
    ASSERT_EQ(vtest::RunTool({"iconv", "-f", "UTF-8", "-t", "UTF-16LE", Fixture("encoding.m3u")}, &utf16), 0);
    const std::pair<const char*, std::string> variants[] = {
        {"cp1252.m3u", cp1252},
        {"utf8bom.m3u", "\xEF\xBB\xBF" + vtest::ReadWholeFile(Fixture("encoding.m3u"))},
        {"utf16.m3u", "\xFF\xFE" + utf16},
    };
    for (auto& [name, bytes] : variants) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vtest::WriteWholeFile(m_lists + "/" + name, bytes));
        EXPECT_EQ(Read(m_lists + "/" + name), (Entries{{m_lists + "/a.mp3", label}}));
    }
}

// Lists as desktop tools write them: UTF-8 without a mark, and the same
// converted to Windows-1252 by iconv, with folder and file names that are
// not ASCII. Every entry names the file that is there, and the list plays.
TEST_F(PlayerPlaylistsTest, DesktopListsWithNamesBeyondAscii) {
    const std::string folder = m_lists + "/\xC3\x84rger", file = folder + "/Tr\xC3\xA4ume.mp3";
    fs::create_directories(folder);
    fs::copy_file(Mp3("a.mp3", 0.5), file);
    const std::string label = "M\xC3\xBCller \xE2\x80\x93 Tr\xC3\xA4ume";
    const std::pair<const char*, std::string> lists[] = {
        {"m3u", "#EXTM3U\n#EXTINF:1," + label + "\n\xC3\x84rger/Tr\xC3\xA4ume.mp3\n#EXTINF:1," + label + "\n" +
                    file + "\n"},
        {"pls", "[playlist]\nNumberOfEntries=2\nFile1=\xC3\x84rger/Tr\xC3\xA4ume.mp3\nTitle1=" + label +
                    "\nFile2=" + file + "\nTitle2=" + label + "\n"},
    };
    SetDword(u"Settings", u"PlayAssociatedFiles", 1);
    for (auto& [type, text] : lists) {
        const std::string utf8 = m_lists + "/utf8." + type, cp1252 = m_lists + "/cp1252." + type;
        ASSERT_TRUE(vtest::WriteWholeFile(utf8, text));
        std::string converted;
        ASSERT_EQ(vtest::RunTool({"iconv", "-f", "UTF-8", "-t", "WINDOWS-1252", utf8}, &converted), 0);
        ASSERT_TRUE(vtest::WriteWholeFile(cp1252, converted));
        for (const std::string& list : {utf8, cp1252}) {
            SCOPED_TRACE(list);
            CMainFrame* frame = Start(list);
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(Narrow(ListData(frame).m_listPath.Get()), list);
            const Entries read = Read(list);
            EXPECT_EQ(read, (Entries{{file, label}, {file, label}}));
            ASSERT_TRUE(WaitPlaying(true));
            EXPECT_EQ(Narrow(frame->Playback().CurrentFile()), file);
            Stop();
        }
    }
}

TEST_F(PlayerPlaylistsTest, FoldersAndUnreadableLists) {
    ASSERT_NE(Start(), nullptr);
    int result = 0;
    Entries entries = Read(m_lists + "/sub", &result);
    EXPECT_EQ(entries, (Entries{{m_lists + "/sub/b.mp3", "b"}}));
    EXPECT_EQ(result, 1);
    fs::create_directories(m_root + "/Empty");
    EXPECT_TRUE(Read(m_root + "/Empty", &result).empty());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Count(m_lists), 1);  // a.mp3; no subfolders, no playlists

    // A stopped scan empties the pair it was filling, never the frame's, and
    // leaves the stop set for its owner.
    CMainFrame* frame = Frame();
    ListData(frame).m_entryPaths.Add(u"/kept.mp3");
    ListData(frame).m_entryLabels.Add(u"kept");
    CStringArray paths, labels;
    paths.Add(u"/earlier.mp3");
    labels.Add(u"earlier");
    // No track-information worker may take or reset the stop meanwhile.
    ASSERT_TRUE(TrackInfoSettled());
    SetEvent(g_trackInfoStopEvent);
    EXPECT_EQ(frame->Playlist().ReadPlaylist(Wide(m_lists), FALSE, TRUE, &paths, &labels), -1);
    EXPECT_EQ(paths.GetSize() + labels.GetSize(), 0);
    EXPECT_EQ(ListData(frame).m_entryPaths.GetSize(), 1);
    EXPECT_EQ(WaitForSingleObject(g_trackInfoStopEvent, 0), WAIT_OBJECT_0);
    ResetEvent(g_trackInfoStopEvent);  // as its owner does once its worker has ended

    theApp.m_errors.RemoveAll();
    EXPECT_TRUE(Read(m_lists + "/missing.m3u", &result).empty());
    EXPECT_EQ(result, 2);
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    CString expected;
    expected.Format(Translate(2004), u"missing.m3u");
    EXPECT_EQ(theApp.m_errors[0], expected);
}

TEST_F(PlayerPlaylistsTest, ListsFromTheWeb) {
    ASSERT_NE(Start(), nullptr);
    LoopbackHttpServer http;
    ASSERT_TRUE(http.Running());
    std::string feed = vtest::ReadWholeFile(Fixture("feed.xml"));
    for (size_t at; (at = feed.find("@BASE@")) != std::string::npos;) feed.replace(at, 6, http.Url(""));
    http.PutFile("feed.xml", feed);
    http.PutFile("ep1.mp3", vtest::ReadWholeFile(Mp3("a.mp3", 0.5)));
    http.PutFile("ep4.mp3", vtest::ReadWholeFile(Mp3("a.mp3", 0.5)));
    // Exactly audio/mpeg; the title trimmed; the URL as it stands; the attributes in either order.
    Entries expected{{http.Url("/file/ep1.mp3"), "Episode 1: Pilot"}, {http.Url("/file/ep4.mp3"), "ep4"}};
    EXPECT_EQ(Read(http.Url("/file/feed.xml")), expected);
    // The same feed stored as a file.
    ASSERT_TRUE(vtest::WriteWholeFile(m_lists + "/feed.xml", feed));
    EXPECT_EQ(Read(m_lists + "/feed.xml"), expected);

    std::string why;
    if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
    vtest::IcecastServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    vtest::IcecastSource source;
    ASSERT_TRUE(source.Start(server, "/stream", "audio/mpeg", vtest::ReadWholeFile(Mp3("a.mp3", 0.5)), 16000));
    // The server's list for a mount names the mount.
    Entries stream;
    ASSERT_TRUE(PumpUntil([&] { return !(stream = Read(server.Url("/stream.m3u"))).empty(); }));
    ASSERT_EQ(stream.size(), 1u);
    EXPECT_EQ(stream[0].first, server.Url("/stream"));
}

TEST_F(PlayerPlaylistsTest, WrittenListsReadBack) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Entries entries{{m_lists + "/a.mp3", "Artist - Title"},
                    {m_root + "/Music/a.mp3", ""},
                    {"http://127.0.0.1:8000/s", "Radio"},
                    {m_lists + "/sub/b.mp3", "Injected\n/etc/passwd.mp3\r\nline"}};
    List(entries);
    std::string path = m_root + "/out.vpl";
    ASSERT_TRUE(frame->WritePlaylist(Wide(path)));
    std::string bytes = vtest::ReadWholeFile(path);
    EXPECT_EQ(bytes.substr(0, 21), "\xEF\xBB\xBF#utf-8\n#EXTINF:-1,");
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
    entries[1].second = "a";  // written without a label, read with a file-name label
    entries[3].second = "Injected /etc/passwd.mp3  line";
    EXPECT_EQ(Read(path), entries);

    // A name no line format can hold is left out, with a line in the error list.
    theApp.m_errors.RemoveAll();
    List({{m_root + "/bad\nname.mp3", "x"}, {m_lists + "/a.mp3", ""}});
    ASSERT_TRUE(frame->WritePlaylist(Wide(path)));
    EXPECT_EQ(Read(path), (Entries{{m_lists + "/a.mp3", "a"}}));
    EXPECT_EQ(theApp.m_errors.GetSize(), 1);
}

TEST_F(PlayerPlaylistsTest, HostileListsEndWithoutHarm) {
    ASSERT_NE(Start(), nullptr);
    std::string random(10 << 20, '\0');
    uint32_t state = 12345;
    for (char& c : random) c = char((state = state * 1103515245u + 12345u) >> 24);
    std::string longLine(1 << 20, 'x');
    const std::pair<const char*, std::string> cases[] = {
        {"random.m3u", random},
        {"random.asx", random},
        {"random.xml", random},
        {"random.pls", random},
        {"long.m3u", longLine + ".mp3\n"},
        {"long.wpl", "<media src=\"" + longLine},
        {"open.asx", "<asx><entry><ref href=\""},
        {"items.xml", "<rss><item><title>a<enclosure type=\"audio/mpeg\" url=\"http://x/a.mp3\"><item><item>"},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vtest::WriteWholeFile(m_lists + "/" + name, bytes));
        Entries entries = Read(m_lists + "/" + name);
        EXPECT_EQ(Count(m_lists + "/" + name), int(entries.size()));
    }
    EXPECT_EQ(Read(m_lists + "/long.m3u").size(), 1u);
    EXPECT_TRUE(Read(m_lists + "/open.asx").empty());
    EXPECT_TRUE(Read(m_lists + "/items.xml").empty());
}

// A list line of a megabyte (a path, and a label) is listed as an entry
// whose path and label are cut to the bound and say so; its row paints, and
// playing it fails like any file that cannot be opened. A megabyte of "../"
// resolves at once.
TEST_F(PlayerPlaylistsTest, AHugeLineIsListedCutAndCannotBePlayed) {
    SetDword(u"Settings", u"AutoPlay", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string huge(1 << 20, 'x'), list = m_lists + "/huge.m3u";
    std::string up;
    for (int i = 0; i < (1 << 20) / 3; ++i) up += "../";
    ASSERT_TRUE(vtest::WriteWholeFile(
        list, "#EXTINF:-1," + huge + "\n" + huge + ".mp3\n" + huge + ".mp3\na.mp3\n" + up + "a.mp3\n"));
    Entries entries = Read(list);
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& [path, label] = entries[size_t(i)];
        ASSERT_EQ(Wide(path).GetLength(), kMaxEntryName);
        EXPECT_EQ(path.substr(0, m_lists.size() + 4), m_lists + "/xxx");
        EXPECT_EQ(path.substr(path.size() - 4), "x...");
        EXPECT_EQ(Wide(label).GetLength(), kMaxEntryName);
        EXPECT_EQ(label.substr(0, 3) + label.substr(label.size() - 4), "xxxx...");
    }
    EXPECT_EQ(entries[2], (std::pair<std::string, std::string>{m_lists + "/a.mp3", "a"}));
    EXPECT_EQ(entries[3], (std::pair<std::string, std::string>{"/a.mp3", "a"}));

    Open(list);
    ASSERT_TRUE(PumpUntil([&] { return frame->m_list.GetCount() == 4; }));
    // A list handed over plays, and goes round it (its third entry plays):
    // it stops before anything here is counted.
    Command(ID_STOP);
    ASSERT_TRUE(WaitPlaying(false));
    Settle();
    Pump();
    CString row;
    frame->m_list.GetText(0, row);
    EXPECT_EQ(row.GetLength(), kMaxEntryName);
    // The first row shows its name on the screen.
    RECT r;
    frame->m_list.GetRect(&r);
    POINT at{r.left, r.top};
    ClientToScreen(frame->m_hWnd, &at);
    const std::string shot = vtest::TempDir() + "/huge-row.png";
    ASSERT_TRUE(vell::test::SaveScreen(shot));
    auto screen = vell::LoadSurfacePng(shot.c_str());
    ASSERT_TRUE(screen);
    std::set<uint32_t> colours;
    for (int y = at.y + 1; y < at.y + frame->m_list.GetRowHeight() - 1; ++y)
        for (int x = at.x + 4; x < at.x + (r.right - r.left) / 2; ++x) colours.insert(screen->GetPixel(x, y));
    EXPECT_GT(colours.size(), 2u);

    ClearErrors();
    frame->Playlist().PlayEntry(0);
    EXPECT_FALSE(Playing());
    ASSERT_EQ(theApp.m_errors.GetSize(), 1);
    EXPECT_LT(theApp.m_errors[0].GetLength(), kMaxEntryName + 100);
}

// A list line that names no file as it reads (a U+FFFD in a UTF-8 list; a
// cp1252 byte in one, which stands for that byte of a name that is not
// there; a lone surrogate in a UTF-16 list) is listed as it shows, but
// opens and deletes nothing, not the file that is really named with U+FFFD
// beside it. A folder lists each name the file system gives,
// one in Latin-1 bytes too, and plays it.
TEST_F(PlayerPlaylistsTest, AnUndecodableEntryReachesNoOtherFileAndAFolderListsEveryName) {
    SetDword(u"Settings", u"AutoPlay", 0);
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto listOnly = [&](const CStringArray& paths, const CStringArray& labels) {
        frame->Playlist().ClearPlaylist();
        ListData(frame).m_entryPaths.Append(paths);
        ListData(frame).m_entryLabels.Append(labels);
        frame->Playlist().ListEntries(0, 0, -1, FALSE);
        EXPECT_EQ(frame->m_list.GetCount(), paths.GetSize());
    };
    const std::string replacement = m_lists + "/\xEF\xBF\xBD.mp3";
    fs::copy_file(Mp3("a.mp3", 0.5), replacement);
    std::u16string utf16 = u"\xFEFF\xD800.mp3\n";
    const std::pair<std::string, std::string> lists[] = {
        {"utf8.m3u", "\xEF\xBB\xBF\xE9.mp3\n"},
        {"fffd.m3u", "\xEF\xBB\xBF\xEF\xBF\xBD.mp3\n"},
        {"utf16.m3u", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2)},
    };
    for (const auto& [name, bytes] : lists) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vtest::WriteWholeFile(m_lists + "/" + name, bytes));
        CStringArray paths, labels;
        ASSERT_EQ(frame->Playlist().ReadPlaylist(Wide(m_lists + "/" + name), FALSE, FALSE, &paths, &labels), 2);
        ASSERT_EQ(paths.GetSize(), 1);
        listOnly(paths, labels);
        ClearErrors();
        frame->Playlist().PlayEntry(0);
        EXPECT_FALSE(Playing());
        ASSERT_EQ(theApp.m_errors.GetSize(), 1);
        EXPECT_NE(theApp.m_errors[0].Find(u"Couldn't open file"), -1);
        frame->Playlist().SelectRow(0);
        AnswerDialog(IDYES);
        Command(ID_DELETE_FILE);
        EXPECT_TRUE(fs::exists(replacement));
    }

    const std::string latin = m_root + "/Latin";
    fs::create_directories(latin);
    for (const char* file : {"a.mp3", "b.mp3", "c.mp3", "caf\xE9.mp3"})
        fs::copy_file(Mp3("a.mp3", 0.5), latin + "/" + file);
    CStringArray paths, labels;
    ASSERT_EQ(frame->Playlist().ReadPlaylist(Wide(latin), FALSE, FALSE, &paths, &labels), 1);
    ASSERT_EQ(paths.GetSize(), 4);
    listOnly(paths, labels);
    int cafe = -1;
    for (int i = 0; i < paths.GetSize(); ++i)
        if (paths[i] == Wide(latin) + u"/caf\xDCE9.mp3") cafe = i;
    ASSERT_NE(cafe, -1);
    frame->Playlist().PlayEntry(cafe);
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_EQ(frame->Playback().CurrentFile(), paths[cafe]);
}

// The recent list and the question before it is overwritten.
TEST_F(PlayerPlaylistsTest, EditOfAFolderListAsksBeforeOverwritingTheRecentList) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    theApp.m_overwriteMode = 0;
    HandOutSettings();
    const std::string recent = ProgramFile("playlist.vpl");
    ASSERT_EQ(Narrow(ListData(frame).m_defaultPlaylistPath), ProgramPath("playlist.vpl"));
    const std::string earlier = "\xEF\xBB\xBF#utf-8\n/x/earlier.mp3\n";
    SetString(u"MRU", u"PlaylistPath", Wide(m_root));
    const std::string saved = m_root + "/kept.vpl";
    const std::string a = m_lists + "/a.mp3", b = m_lists + "/sub/b.mp3";
    struct Case {
        int answer;
        bool edited;
        bool copied;
    } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove(saved);
        ASSERT_TRUE(vtest::WriteWholeFile(recent, earlier));
        List({{a, ""}, {b, ""}});
        ListData(frame).m_listPath = Wide(m_lists);  // a list read from a folder
        frame->Playlist().SelectRow(1);
        std::vector<std::pair<UINT, int>> answers{{93, c.answer}};
        if (c.answer == IDYES) {
            DialogAnswers::Queue<CDlgSelectFiles>(IDOK, [&](CDlgSelectFiles& d) {
                EXPECT_TRUE(d.m_saveMode);
                EXPECT_EQ(d.m_startFolder, Wide(m_root));
                d.m_folder = Wide(m_root);
                d.m_fileName = u"kept";
            });
            answers.push_back({1246, IDOK});
        }
        MessageAnswers answer(answers);
        Command(ID_MOVE_TO_TOP);
        EXPECT_TRUE(answer.AllGiven());
        EXPECT_EQ(Narrow(frame->Playlist().EntryPathOfRow(0)), c.edited ? b : a);
        // The edited list is the recent list now: closed, and written over the earlier one.
        EXPECT_EQ(ListData(frame).m_listPath.Get().IsEmpty(), c.edited);
        if (c.edited)
            EXPECT_EQ(Read(ProgramPath("playlist.vpl")), (Entries{{b, "b"}, {a, "a"}}));  // as the player reads it
        else
            EXPECT_EQ(vtest::ReadWholeFile(recent), earlier);
        EXPECT_EQ(fs::exists(saved), c.copied);
        if (c.copied) {
            EXPECT_EQ(vtest::ReadWholeFile(saved), earlier);
        }
    }
    // OverwriteMode 1 never asks; nor is there a question without a recent list.
    theApp.m_overwriteMode = 1;
    HandOutSettings();
    ListData(frame).m_listPath = Wide(m_lists);
    EXPECT_TRUE(frame->Playlist().ConfirmChange());
    theApp.m_overwriteMode = 0;
    HandOutSettings();
    fs::remove(recent);
    ListData(frame).m_listPath = Wide(m_lists);
    EXPECT_TRUE(frame->Playlist().ConfirmChange());
    EXPECT_EQ(DialogAnswers::Runs<CDlgSelectFiles>(), 1);
}

TEST_F(PlayerPlaylistsTest, SaveAndSaveAs) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string recent = ProgramFile("playlist.vpl");
    List({{m_lists + "/a.mp3", "One"}});
    ListData(frame).m_listPath.Empty();
    ListData(frame).m_listReplaced = 0;
    frame->Playlist().SaveRecentPlaylist();
    frame->Playlist().Saver().Flush();  // written by the saver's thread otherwise
    ASSERT_TRUE(fs::exists(recent));
    EXPECT_EQ(String(u"Restore", u"RecentPlaylistName"), CString());

    // A folder list has no name to save to: Save asks for one, ".vpl" appended.
    ListData(frame).m_listPath = Wide(m_lists);
    ListData(frame).m_recentPlaylistName.Empty();
    DialogAnswers::Queue<CDlgSelectFiles>(IDOK, [&](CDlgSelectFiles& d) {
        EXPECT_TRUE(d.m_saveMode);
        d.m_folder = Wide(m_root);
        d.m_fileName = u"mine";
    });
    {
        MessageAnswers answer({{1246, IDOK}});
        Command(11011);
        EXPECT_TRUE(answer.AllGiven());
    }
    std::string named = m_root + "/mine.vpl";
    EXPECT_EQ(Read(named), (Entries{{m_lists + "/a.mp3", "One"}}));
    EXPECT_EQ(ListData(frame).m_listPath.Get(), Wide(named));
    EXPECT_EQ(String(u"MRU", u"PlaylistPath"), Wide(m_root));
    EXPECT_FALSE(fs::exists(recent));  // the named file holds the list now

    // Save writes the named list again without asking for a name.
    List({{m_lists + "/a.mp3", "One"}, {m_lists + "/sub/b.mp3", "Two"}});
    {
        MessageAnswers answer({{1246, IDOK}});
        Command(11011);
        EXPECT_TRUE(answer.AllGiven());
    }
    EXPECT_EQ(Read(named).size(), 2u);
    EXPECT_EQ(DialogAnswers::Runs<CDlgSelectFiles>(), 1);

    // Save as starts at the named list; a name that ends in ".vpl" is kept.
    DialogAnswers::Queue<CDlgSelectFiles>(IDOK, [&](CDlgSelectFiles& d) {
        EXPECT_EQ(d.m_startFolder, Wide(named));
        d.m_folder = Wide(m_lists);
        d.m_fileName = u"Other.VPL";
    });
    {
        MessageAnswers answer({{1246, IDOK}});
        Command(16039);
        EXPECT_TRUE(answer.AllGiven());
    }
    EXPECT_EQ(Read(m_lists + "/Other.VPL").size(), 2u);
    EXPECT_EQ(String(u"MRU", u"PlaylistPath"), Wide(m_lists));

    // The all-favorites list goes to templist.vpl.
    ListData(frame).m_listPath = u"*";
    frame->Playlist().SaveRecentPlaylist();
    frame->Playlist().Saver().Flush();  // written by the saver's thread otherwise
    EXPECT_EQ(Read(ProgramFile("templist.vpl")).size(), 2u);
    EXPECT_EQ(String(u"Restore", u"RecentPlaylistName"), CString(u"*"));
}

// Loose files given on the command line or handed over by a second start
// are the recent list of the next start (StartMode 3, the default).
// Files handed over one after another: the saver writes the recent list
// behind the hand-overs (they never wait for it), and the list on disk
// holds every file once the saves pause, and when the player ends right
// after a hand-over.
TEST_F(PlayerPlaylistsTest, HandedOverFilesReachTheRecentListWithoutTheHandOversWriting) {
    const std::string recent = ProgramFile("playlist.vpl");
    const std::string a = m_lists + "/a.mp3", b = m_lists + "/sub/b.mp3", c = m_root + "/Music/a.mp3";
    // The paths the file on disk lists, read past the player.
    auto onDisk = [&] {
        std::vector<std::string> paths;
        std::istringstream lines(vtest::ReadWholeFile(recent));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#' && line[0] != '\xEF') paths.push_back(line);
        return paths;
    };
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    Open(a);
    Open(b);
    EXPECT_TRUE(vtest::WaitInFolder(UserFolder(), [&] { return onDisk() == std::vector<std::string>{a, b}; }));
    Open(c);
    Stop();
    EXPECT_EQ(onDisk(), (std::vector<std::string>{a, b, c}));
}

namespace {

// The text a message box shows.
struct MessageText : CDlgMessage {
    static CString Of(CDlgMessage& box) { return box.*(&MessageText::m_text); }
};

// A player as the tests start it, in a child process whose copy of the
// program folder lies on a small file system of its own (root, in a private
// mount namespace that ends with the child): the home is full.
struct FullHomePlayer : PlayerTest {
    void TestBody() override {}
    // 0 when 30 hand-overs taken while the home is full are told once, and
    // all are in the list after space returns and a close; 77 when no file
    // system can be mounted here.
    int Run() {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        SetUp();
        const std::string store = UserFolder();
        fs::create_directories(store);
        if (mount("tmpfs", store.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) return 77;
        std::vector<std::string> files;
        for (int i = 0; i < 5; ++i) files.push_back(Wav("full-" + std::to_string(i) + ".wav", 0.1));
        std::vector<CString> told;
        for (int i = 0; i < 100; ++i)
            DialogAnswers::Queue<CDlgMessage>(IDOK, [&told](CDlgMessage& box) { told.push_back(MessageText::Of(box)); });
        CMainFrame* frame = StartWith({});
        if (!frame) return 10;
        const std::string filler = store + "/filler";
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
        // Each hand-over is a try to write the list, as the saver's thread makes them.
        for (int i = 0; i < 30; ++i) {
            Open(files[size_t(i % 5)]);
            frame->Playlist().Saver().Flush();
            Pump();
        }
        unlink(filler.c_str());  // space returns
        Stop();
        int kept = 0;
        std::istringstream lines(vtest::ReadWholeFile(store + "/playlist.vpl"));
        for (std::string line; std::getline(lines, line);) kept += line.find("/full-") != std::string::npos;
        std::fprintf(stderr, "30 hand-overs on a full home: %zu message boxes, %d entries kept after a close\n",
                     told.size(), kept);
        for (const CString& text : told) std::fprintf(stderr, "  told: %s\n", Narrow(text).c_str());
        if (kept != 30) return 11;
        if (told.size() != 1) return 12;
        if (told[0].Find(Wide(store + "/playlist.vpl")) < 0 || told[0].Find(u"the disk is full") < 0) return 13;
        // The next start has them.
        frame = Start();
        if (!frame || frame->m_list.GetCount() != 30) return 14;
        Stop();
        return 0;
    }
};

}  // namespace

VELL_TEST_CHILD(handovers_on_a_full_home) {
    setenv("VELL_HOME", args.at(0).c_str(), 1);
    FullHomePlayer player;
    return player.Run();
}

// Files handed over while the home is full are kept, told once as a full
// disk naming the user's copy of the list, and written once space returns.
TEST(PlayerFullHome, HandedOverFilesAreKeptUntilTheListCanBeWritten) {
    const int status = vtest::RunChild("handovers_on_a_full_home", {vtest::MakeTempSubdir("fullhome")});
    if (status == 77) GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(status, 0);
}

TEST_F(PlayerPlaylistsTest, FilesHandedToThePlayerComeBackAtTheNextStart) {
    SetDword(u"Settings", u"PlayAssociatedFiles", 0);
    const std::string a = m_lists + "/a.mp3", b = m_lists + "/sub/b.mp3";
    for (bool commandLine : {true, false}) {
        SCOPED_TRACE(commandLine ? "command line" : "second start");
        std::filesystem::remove(ProgramFile("playlist.vpl"));
        CMainFrame* frame = Start(commandLine ? a : "");
        ASSERT_NE(frame, nullptr);
        Open(b);
        Stop();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->m_list.GetCount(), commandLine ? 2 : 1);
        EXPECT_EQ(Narrow(frame->Playlist().EntryPathOfRow(frame->m_list.GetCount() - 1)), b);
        if (commandLine) {
            EXPECT_EQ(Narrow(frame->Playlist().EntryPathOfRow(0)), a);
        }
        Stop();
    }
}
