// The track labels from tags, formats and paths; lengths and positions; the
// combined track text; the selection while stopped; the next-track cache;
// the next-track label as a user changes what comes next; the cover's
// order of candidates; the published registry values; a screen with title,
// artist, album and cover filled; and a radio station's connection,
// buffering and titles.
#include <filesystem>
#include <fstream>
#include <regex>

#include "IcecastServer.h"
#include "ScriptedHttpServer.h"
#include "PlayerScreenSupport.h"
#include "TagRecord.h"
#include "playback/ErrorList.h"
#include "skin/SkinBitmap.h"
#include "skindialogs/RegistryHelpers.h"
#include "user/TestDisplay.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

const char16_t kMediaPlayerKey[] = u"System\\State\\MediaPlayer";

// A label by its skin element's name.
CColorStatic& LabelNamed(CMainFrame* frame, LPCTSTR name) {
    for (int i = 0; i < SKIN_LABEL_COUNT; ++i)
        if (CString(g_skinLabelKeys[i]) == name) return frame->Label(i);
    ADD_FAILURE() << "no label " << Narrow(name);
    return frame->Label(0);
}
std::string LabelText(CMainFrame* frame, LPCTSTR name) { return Narrow(LabelNamed(frame, name).GetText()); }

std::string Folder(const std::string& name) {
    std::string dir = FixtureFolder() + "/" + name;
    std::filesystem::create_directories(dir);
    return dir;
}

// A solid-colour picture made by ImageMagick.
std::string Picture(const std::string& path, const std::string& colour, int side = 8) {
    EXPECT_EQ(vtest::RunTool({"convert", "-size", std::to_string(side) + "x" + std::to_string(side),
                              "xc:" + colour, path}),
              0);
    return path;
}

// An MP3 made by lame with these extra arguments (tags, a cover), by default of a tenth of a second.
std::string LameMp3(const std::string& path, std::vector<std::string> extra, const std::string& source = "") {
    std::vector<std::string> argv{"lame", "--quiet", "-b", "64"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(source.empty() ? Wav("tag-source.wav", 0.1, 22050) : source);
    argv.push_back(path);
    EXPECT_EQ(vtest::RunTool(argv), 0) << path;
    return path;
}

// A WAVE of n channels.
std::string Channels(int n) {
    std::string path = Folder("channels") + "/ch" + std::to_string(n) + ".wav";
    EXPECT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", std::to_string(n), "-b", "16", path, "synth",
                              "0.1", "sine", "440"}),
              0);
    return path;
}

bool MediaPlayerHas(LPCTSTR name) {
    DWORD type = 0;
    return vell::RegReadValueAt(HKEY_CURRENT_USER, kMediaPlayerKey, name, &type, nullptr) == ERROR_SUCCESS;
}
CString MediaPlayerText(LPCTSTR name) {
    CString v;
    vell::RegReadString(HKEY_CURRENT_USER, kMediaPlayerKey, name, v);
    return v;
}

// A Today item in this process, made known to the frame: it keeps the
// texts it is sent, and runs onText (on the UI thread) as each comes.
class TodayRecorder {
public:
    explicit TodayRecorder(CMainFrame* frame) : m_frame(frame) {
        Self() = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"TrackInfoTodayItem";
        RegisterClass(&wc);
        m_wnd = CreateWindowEx(0, wc.lpszClassName, u"Today", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
        frame->TrackInfo().SetTodayItem(m_wnd, frame->TrackInfo().TodayVersion());
    }
    ~TodayRecorder() {
        m_frame->TrackInfo().SetTodayItem(nullptr, m_frame->TrackInfo().TodayVersion());
        DestroyWindow(m_wnd);
        Self() = nullptr;
    }
    bool HasStartingWith(const std::string& start) const {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    }
    std::vector<std::string> texts;
    std::function<void(const std::string&)> onText;

private:
    static TodayRecorder*& Self() {
        static TodayRecorder* self = nullptr;
        return self;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        TodayRecorder* self = Self();
        if (msg != WM_COPYDATA || !self) return DefWindowProc(h, msg, w, l);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
        std::string text = Narrow(CString(static_cast<LPCTSTR>(data->lpData)));
        self->texts.push_back(text);
        if (self->onText) self->onText(text);
        return TRUE;
    }
    CMainFrame* m_frame;
    HWND m_wnd;
};

}  // namespace

class PlayerTrackInfoTest : public PlayerTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(vell::AddFontFile(kDejaVu)); }
    void SetUp() override {
        PlayerTest::SetUp();
        RegDeleteKey(HKEY_CURRENT_USER, kMediaPlayerKey);
    }
    // Selects a row while stopped and waits for its information.
    void Select(int row) {
        Frame()->Playlist().SelectRow(row);
        Frame()->TrackInfo().ShowSelectedEntry();
        ASSERT_TRUE(TrackInfoSettled());
        Pump();
    }
};

TEST_F(PlayerTrackInfoTest, LabelsFromTagsFormatsAndPaths) {
    const std::string dir = Folder("My_Music");
    struct Case {
        std::string file;
        const char *title, *artist, *album, *year, *number, *channels, *rate;
        bool bitrate;
    } cases[] = {
        {LameMp3(dir + "/full.mp3", {"--tt", "Song & Dance", "--ta", "Band", "--tl", "Record", "--ty", "1999", "--tn",
                                     "7"}),
         "Song && Dance", "Band", "Record", "1999", "Track #7", "Stereo", "22.1 kHz", true},
        // Artist and album without a title: the title is the file name with its extension.
        {LameMp3(dir + "/no_title.mp3", {"--ta", "Band", "--tl", "Record"}), "no title.mp3", "Band", "Record", "", "",
         "Stereo", "22.1 kHz", true},
        // No tag: the file name and the folder, "_" shown as blanks.
        {LameMp3(dir + "/plain_song.mp3", {}), "plain song", "", "My Music", "", "", "Stereo", "22.1 kHz", true},
        {Tagged(dir + "/tagged.ogg", {"Ogg Title", "Ogg Artist", "Ogg Album", 3}), "Ogg Title", "Ogg Artist",
         "Ogg Album", "", "Track #3", "Stereo", "22.1 kHz", false},
        {Channels(1), "ch1", "", "channels", "", "", "Mono", "8.0 kHz", false},
        {Channels(2), "ch2", "", "channels", "", "", "Stereo", "8.0 kHz", false},
        {Channels(4), "ch4", "", "channels", "", "", "4 ch.", "8.0 kHz", false},
        {Channels(6), "ch6", "", "channels", "", "", "5.1", "8.0 kHz", false},
        {Channels(8), "ch8", "", "channels", "", "", "6.1", "8.0 kHz", false},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) files.push_back(c.file);
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.file);
        Select(row);
        EXPECT_EQ(LabelText(frame, u"TrackFile"), std::filesystem::path(c.file).filename().string());
        EXPECT_EQ(LabelText(frame, u"TrackTitle"), c.title);
        EXPECT_EQ(LabelText(frame, u"TrackArtist"), c.artist);
        EXPECT_EQ(LabelText(frame, u"TrackAlbum"), c.album);
        EXPECT_EQ(LabelText(frame, u"TrackYear"), c.year);
        EXPECT_EQ(LabelText(frame, u"TrackNumber"), c.number);
        EXPECT_EQ(LabelText(frame, u"TrackChannels"), c.channels);
        EXPECT_EQ(LabelText(frame, u"TrackSamplingRate"), c.rate);
        // The bitrate of so short a file is an estimate: only its form is certain.
        if (c.bitrate) {
            EXPECT_TRUE(std::regex_match(LabelText(frame, u"TrackBitrate"), std::regex("[0-9]+ kbps")));
        }
        EXPECT_EQ(LabelText(frame, u"TrackPlaylistPos"), std::to_string(row + 1) + " / " + std::to_string(files.size()));
        // Nothing was played for it.
        EXPECT_EQ(frame->Playback().IsPlaying(), 0);
    }
}

TEST_F(PlayerTrackInfoTest, LengthsAndPositions) {
    const std::string longWav = FixtureFolder() + "/eighty.wav", longMp3 = FixtureFolder() + "/eighty.mp3";
    // Eighty minutes of silence: sox makes it at once, a synthesised tone takes many seconds.
    ASSERT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", longWav, "trim", "0", "4800"}), 0);
    ASSERT_EQ(vtest::RunTool({"lame", "--quiet", "-m", "m", "-b", "8", longWav, longMp3}), 0);
    std::filesystem::remove(longWav);
    CMainFrame* frame = StartWith({longMp3, Wav("three-minutes.wav", 180, 8000)});
    ASSERT_NE(frame, nullptr);
    Select(0);
    EXPECT_EQ(LabelText(frame, u"TrackLength"), "1:20:00");
    EXPECT_EQ(Narrow(String(u"Remote", u"TrackLength")), "1:20:00");
    Select(1);
    EXPECT_EQ(LabelText(frame, u"TrackLength"), "3:00");
    // The remaining time one second in; the position only changes with the second shown.
    frame->TrackInfo().SetPositionDisplay(1);
    frame->TrackInfo().ShowNextPosition();
    frame->TrackInfo().UpdatePositionDisplay(1000);
    EXPECT_EQ(Narrow(String(u"Remote", u"TrackPosition")), "-2:59");
    EXPECT_EQ(frame->PositionSlider().GetPos(), 5);
    frame->TrackInfo().UpdatePositionDisplay(1900);
    EXPECT_EQ(frame->PositionSlider().GetPos(), 5);
    frame->TrackInfo().SetPositionDisplay(0);
    frame->TrackInfo().ShowNextPosition();
    frame->TrackInfo().UpdatePositionDisplay(61000);
    EXPECT_EQ(Narrow(String(u"Remote", u"TrackPosition")), "1:01");
    // No length known.
    frame->Playback().SetTrackLength(0);
    frame->TrackInfo().UpdateLengthDisplay();
    EXPECT_EQ(LabelText(frame, u"TrackLength"), "?:??");
}

// A station restored at the start shows no position while it is stopped,
// whatever position the run before kept for it: "-", the slider at its
// start, and no length.
TEST_F(PlayerTrackInfoTest, ARestoredStationShowsNoPosition) {
    SetDword(u"Settings", u"ContinuePos", 1);
    const CString station = u"http://127.0.0.1:9/radio";
    unlink(ProgramFile("playlist.vpl").c_str());
    CMainFrame* frame = Start(Narrow(station));  // the start's list is the recent list of the next
    ASSERT_NE(frame, nullptr);
    Stop();
    SetDword(u"Restore", u"LastPos", 14000);  // as after 14 s of it
    frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(TrackInfoSettled());
    ASSERT_EQ(frame->m_list.GetCount(), 1);
    ASSERT_EQ(frame->Playlist().EntryPathOfRow(frame->m_list.GetCurSel()), station);
    ASSERT_EQ(frame->Playback().IsPlaying(), 0);
    const int output = frame->TrackInfo().PositionOutput();
    ASSERT_NE(output, 0);
    EXPECT_EQ(Narrow(output == 2 ? LabelNamed(frame, u"TrackTime").GetText() : frame->PositionSlider().GetShownCaption()),
              "-");
    EXPECT_EQ(frame->PositionSlider().GetPos(), 0);
    EXPECT_EQ(LabelText(frame, u"TrackLength"), "\u221E");
}

TEST(PlayerTrackInfoCombination, SkinFormats) {
    struct Case {
        const char16_t *format, *title, *artist, *album, *expected;
    } cases[] = {
        {u"\\n|%track%|%artist%", u"Title", u"Artist", u"", u"Title\nArtist"},
        {u"\\n|%track%|%artist%", u"Title", u"", u"", u"Title"},
        {u" \\I |%artist%|%album%|%track%", u"T", u"", u"Al", u"Al | T"},
        {u" - |%artist% (%album%)|%track%", u"T", u"Ar", u"", u"T"},
        {u" - |%artist% (%album%)|%track%", u"T", u"Ar", u"Al", u"Ar (Al) - T"},
        {u"", u"Title", u"Artist", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTrackInfoDisplay::CombineTrackTexts(c.format, c.title, c.artist, c.album), CString(c.expected))
            << Narrow(c.format);
}

TEST_F(PlayerTrackInfoTest, SelectingWhilePlayingOrStopped) {
    const std::string tagged = LameMp3(Folder("sel") + "/tagged.mp3", {"--tt", "Title", "--ta", "Artist"});
    CMainFrame* frame = StartWith({tagged, Mp3("other.mp3", 3.0)});
    ASSERT_NE(frame, nullptr);
    // Stopped: title, artist and length from the file, without playing.
    Select(0);
    EXPECT_EQ(LabelText(frame, u"TrackTitle"), "Title");
    EXPECT_EQ(LabelText(frame, u"TrackArtist"), "Artist");
    EXPECT_NE(LabelText(frame, u"TrackLength"), "?:??");
    EXPECT_EQ(frame->Playback().IsPlaying(), 0);
    EXPECT_FALSE(frame->Playback().HasEngine());
    // Selecting the playing file again does not read it again (only what comes next is looked at).
    setenv("VELL_AUDIO", "null", 1);
    Select(1);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    ASSERT_TRUE(TrackInfoSettled());
    SetString(u"Remote", u"TrackTitle", u"marker");
    frame->Playlist().SelectRow(1);
    frame->TrackInfo().ShowSelectedEntry();
    ASSERT_TRUE(TrackInfoSettled());
    EXPECT_EQ(Narrow(String(u"Remote", u"TrackTitle")), "marker");
    EXPECT_EQ(LabelText(frame, u"TrackTitle"), "other");
    Command(ID_STOP);
}

// A new selection or Play stops the worker that reads the selected entry.
// Stopped before it started, or after it took the entry and before it read
// it (it waited for the player's mutex, as while the monitor changes
// tracks), it leaves the entry unread: the entry selected again, or the
// track that plays, shows its own tags all the same.
TEST_F(PlayerTrackInfoTest, EntryWhoseReadWasStoppedShowsItsTags) {
    setenv("VELL_AUDIO", "null", 1);
    const std::string tagged =
        LameMp3(Folder("interrupted") + "/tagged.mp3", {"--tt", "Title", "--ta", "Artist"}, Wav("three.wav", 3));
    CMainFrame* frame = StartWith({Mp3("plain.mp3", 3.0), tagged});
    ASSERT_NE(frame, nullptr);

    Select(1);
    frame->Playlist().SelectRow(0);
    frame->TrackInfo().ShowSelectedEntry();
    Select(1);
    EXPECT_EQ(LabelText(frame, u"TrackTitle"), "Title");

    Select(0);
    {
        CSingleLock busy(&Frame()->Playlist().ListLock(), TRUE);
        frame->Playlist().SelectRow(1);
        frame->TrackInfo().ShowSelectedEntry();
        // The worker waits for the list's lock to take the entry; the start
        // of the track stops it there.
        Command(ID_PLAY_PAUSE);
        ASSERT_EQ(frame->Playback().IsPlaying(), 1);
        EXPECT_EQ(LabelText(frame, u"TrackTitle"), "Title");
        EXPECT_EQ(LabelText(frame, u"TrackArtist"), "Artist");
    }
    Command(ID_STOP);
}

// A stream as the next entry is named on the label by its station's name
// when its row has one, else by its host and path: never by its scheme
// alone, which is all a label shows of a URL it breaks at "/". Other
// programs (Remote\NextTrack, the Today item) are told the URL itself.
TEST_F(PlayerTrackInfoTest, NextStreamIsNamedOnTheLabelAndPublishedByItsUrl) {
    const std::string list = Folder("next-stream") + "/list.m3u";
    const std::string url = "http://127.0.0.1:9/radio/live/";
    // Stopped with no current row, the next entry is the first: the stream.
    vtest::WriteWholeFile(list, url + "\n" + Wav("after.wav", 0.5) + "\n");
    CMainFrame* frame = StartWith({list});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_list.GetCount(), 2);
    ASSERT_TRUE(TrackInfoSettled());
    TodayRecorder today(frame);
    for (const auto& [label, shown] : {std::pair<const char16_t*, std::string>{nullptr, "127.0.0.1:9/radio/live"},
                                       {u"Radio Vell & Friends", "Radio Vell && Friends"}}) {  // the label shows one "&"
        SCOPED_TRACE(shown);
        if (label) ListData(frame).m_entryLabels[frame->Playlist().EntryOfRow(0)] = label;
        today.texts.clear();
        frame->TrackInfo().UpdateNextTrackInfo();
        EXPECT_EQ(LabelText(frame, u"NextTrack"), "Next: " + shown);
        EXPECT_EQ(Narrow(String(u"Remote", u"NextTrack")), url);
        EXPECT_EQ(today.texts, std::vector<std::string>{"NextTrack|" + url});
    }
}

// The selected entry of a stopped player is read through the playback's
// engine; its labels, registry values and Today texts come after the
// engine's and the list's locks are given back: a Today item that answers
// slowly holds up neither playback nor the monitor.
TEST_F(PlayerTrackInfoTest, StoppedEntryIsShownAfterTheLocksAreFree) {
    const std::string tagged = LameMp3(Folder("free") + "/tagged.mp3", {"--tt", "Free Title"});
    CMainFrame* frame = StartWith({Mp3("first.mp3", 0.5), tagged});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(TrackInfoSettled());
    TodayRecorder today(frame);
    std::vector<std::string> held;  // the locks found taken while a track text came
    today.onText = [&](const std::string& text) {
        if (text.rfind("TrackInfo|", 0) != 0) return;
        if (!frame->Playback().Status(0).taken) held.push_back("engine: " + text);
        CSingleLock list(&Frame()->Playlist().ListLock());
        if (!list.Lock(0)) held.push_back("list: " + text);
    };
    Select(1);
    EXPECT_TRUE(today.HasStartingWith("TrackInfo|tagged.mp3|Free Title|"));
    EXPECT_EQ(LabelText(frame, u"TrackTitle"), "Free Title");
    EXPECT_EQ(held, std::vector<std::string>{});
}

// The "Next:" label, and what is published for it, name the track that
// plays next after every change a user makes to it: skips, the shuffle and
// repeat modes, rows moved and removed, a sort. A started player is driven
// by taps on the skin's buttons and rows and by a menu's command; where
// the play order is random, what the label names is checked against what
// plays once the track has ended.
TEST_F(PlayerTrackInfoTest, NextLabelNamesWhatPlaysNext) {
    setenv("VELL_AUDIO", "null", 1);  // real time: no track ends by itself meanwhile
    std::vector<std::string> files;
    for (int n = 1; n <= 5; ++n) files.push_back(Wav("track" + std::to_string(n) + ".wav", 60, 8000));
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(frame->m_list.GetVisibleRows(), 5);  // every row can be tapped as it is
    ASSERT_TRUE(TrackInfoSettled());
    auto settle = [&] {
        Pump();
        ASSERT_TRUE(TrackInfoSettled());
        Pump();
    };
    int taps = 0;
    auto tap = [&](POINT p) {
        // One tap and the next land apart: a second tap on the same spot would be a double tap.
        p.x += ++taps % 2 ? 10 : -10;
        vt::Tap(p.x, p.y);
        settle();
    };
    auto tapButton = [&](LPCTSTR key) { tap(ControlCentre(frame, Button(frame, key))); };
    auto tapRow = [&](int row) {
        RECT list{};
        frame->m_list.GetRect(&list);
        const int height = frame->m_list.GetRowHeight();
        POINT p{list.left + 20, list.top + (row - frame->m_list.GetTopIndex()) * height + height / 2};
        ::ClientToScreen(frame->m_hWnd, &p);
        tap(p);
        ASSERT_EQ(frame->m_list.GetCurSel(), row);
    };
    auto nameOfRow = [&](int row) {
        return std::filesystem::path(Narrow(frame->Playlist().EntryPathOfRow(row))).stem().string();
    };
    // What plays once its track has started (a track opens with the list's lock free).
    auto playing = [&] {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        if (frame->Playback().IsOpening()) return std::string("(opening)");
        return frame->Playback().IsPlaying() ? nameOfRow(ListData(frame).m_currentEntry) : std::string("(stopped)");
    };
    // The label names next; what is published says the same.
    auto nextShown = [&] {
        const std::string label = LabelText(frame, u"NextTrack");
        EXPECT_EQ(label.rfind("Next: ", 0), 0u) << label;
        const std::string next = label.substr(std::min(label.size(), size_t(6)));
        EXPECT_EQ(Narrow(String(u"Remote", u"NextTrack")), next);
        return next;
    };
    // What the label names is what plays once this track has ended (none: playback stops).
    auto endPlaysWhatIsShown = [&] {
        const std::string shown = nextShown(), before = playing();
        {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            frame->Playback().Seek(frame->Playback().TrackLength() - 300);
        }
        ASSERT_TRUE(PumpUntil([&] {
            const std::string now = playing();
            return now != before && now != "(opening)";
        }));
        settle();
        EXPECT_EQ(playing(), shown == "None (last track)" ? "(stopped)" : shown);
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* plays;  // the track that plays afterwards
        const char* next;   // what the label names, or null: what plays after this track
    };
    const Step steps[] = {
        {"Play", [&] { tapButton(u"Play"); }, "track1", "track2"},
        {"Next", [&] { tapButton(u"Next"); }, "track2", "track3"},
        {"Next again", [&] { tapButton(u"Next"); }, "track3", "track4"},
        {"Previous", [&] { tapButton(u"Prev"); }, "track2", "track3"},
        {"Previous again", [&] { tapButton(u"Prev"); }, "track1", "track2"},
        {"Shuffle playlist", [&] { tapButton(u"Shuffle"); }, "track1", nullptr},
        {"another shuffled step", [] {}, nullptr, nullptr},
        {"Don't shuffle", [&] { tapButton(u"Shuffle"); }, nullptr, nullptr},
        {"Repeat all, from the first row", [&] {
             tapButton(u"Stop");
             tapRow(0);
             tapRow(0);  // a tap on the selected row plays it
             tapButton(u"Repeat");
         },
         "track1", "track2"},
        {"Repeat track", [&] { tapButton(u"Repeat"); }, "track1", "track1.wav"},
        {"Stop after track", [&] { tapButton(u"Repeat"); }, "track1", "track2"},
        {"Play all once", [&] { tapButton(u"Repeat"); }, "track1", "track2"},
        {"the next row moved down", [&] {
             tapRow(1);
             tapButton(u"Down");
         },
         "track1", "track3"},
        {"the next row removed", [&] {
             tapRow(1);
             tapButton(u"Remove");
         },
         "track1", "track2"},
        {"sorted by path, descending", [&] {
             Command(ID_SORT_PATH_DESC);  // as the Sort menu sends it
             settle();
         },
         nullptr, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.plays) {
            EXPECT_EQ(playing(), step.plays);
        }
        if (step.next)
            EXPECT_EQ(nextShown(), step.next);
        else
            endPlaysWhatIsShown();
    }
    Command(ID_STOP);
}

TEST_F(PlayerTrackInfoTest, NextTrackCacheIsUsedExceptForWaves) {
    const std::string mp3 = Mp3("cached.mp3", 0.5), wav = Wav("cached.wav", 0.5);
    CMainFrame* frame = StartWith({mp3, wav});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(TrackInfoSettled());
    for (const auto& [path, cached] : {std::pair{mp3, true}, std::pair{wav, false}}) {
        SCOPED_TRACE(path);
        CTrackInfoDisplay::TrackTexts texts;
        texts.title = u"From the cache";
        frame->TrackInfo().SetNextInfo(Wide(path), texts);
        frame->TrackInfo().UpdateTrackInfo(Wide(path), FALSE);
        EXPECT_EQ(LabelText(frame, u"TrackTitle") == "From the cache", cached);
        EXPECT_EQ(frame->TrackInfo().NextInfoPath().IsEmpty(), cached);
    }
}

TEST_F(PlayerTrackInfoTest, PublishedValuesFollowTheTrack) {
    setenv("VELL_AUDIO", "null", 1);
    const std::string tagged = LameMp3(Folder("pub") + "/pub.mp3", {"--tt", "Title", "--ta", "Artist", "--tn", "4"},
                                         Wav("pub-source.wav", 20, 22050));
    for (DWORD write : {1u, 0u}) {
        SCOPED_TRACE(write);
        ResetRegistry();
        RegDeleteKey(HKEY_CURRENT_USER, kMediaPlayerKey);
        SetDword(u"Remote", u"WriteTrackInfos", write);
        CMainFrame* frame = StartWith({tagged});
        ASSERT_NE(frame, nullptr);
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        ASSERT_TRUE(TrackInfoSettled());
        EXPECT_EQ(Dword(u"Remote", u"StatePlaying", 0), 1u);
        EXPECT_EQ(String(u"Remote", u"TrackTitle"), CString(write ? u"Title" : u""));
        EXPECT_EQ(String(u"Remote", u"TrackArtist"), CString(write ? u"Artist" : u""));
        EXPECT_EQ(MediaPlayerText(u"Title"), CString(write ? u"Title" : u""));
        EXPECT_EQ(MediaPlayerText(u"WM/TrackNumber"), CString(write ? u"4" : u""));
        EXPECT_EQ(MediaPlayerHas(u"TotalDuration"), write == 1);
        Command(ID_STOP);
        EXPECT_EQ(Dword(u"Remote", u"StatePlaying", 0), 0u);
        EXPECT_EQ(MediaPlayerHas(u"Title"), write == 1);
        // No row selected: the nine values go.
        frame->Playlist().SelectRow(-1);
        frame->TrackInfo().ShowSelectedEntry();
        ASSERT_TRUE(TrackInfoSettled());
        for (LPCTSTR name : {u"Bitrate", u"Elapsed", u"Title", u"TotalDuration", u"WM/AlbumArtist", u"WM/AlbumTitle",
                             u"WM/Genre", u"WM/OriginalArtist", u"WM/TrackNumber"})
            EXPECT_FALSE(MediaPlayerHas(name)) << Narrow(name);
        EXPECT_EQ(String(u"Remote", u"TrackPosition"), CString(write ? u"0:00" : u""));
        EXPECT_EQ(String(u"Remote", u"TrackFile"), write ? Translate(1134) : CString());
        // Back to the track, then the end of the program empties what it published.
        Select(0);
        EXPECT_EQ(MediaPlayerHas(u"Title"), write == 1);
        Stop();
        EXPECT_EQ(String(u"Remote", u"TrackTitle"), CString());
        EXPECT_EQ(Dword(u"Remote", u"StateRunning", 1), 0u);
        EXPECT_FALSE(MediaPlayerHas(u"Title"));
    }
}

// ---- streams -----------------------------------------------------------------------------------

namespace {

// A station on a local Icecast server, announcing a title. 8 kbps audio fed
// at 8 kB a second: beyond the server's burst (64 kB at most) and what the
// source sends while the server is frozen, the 160 kB the player buffers
// first take seconds to arrive; once it plays it never runs dry.
struct Station {
    vtest::IcecastServer server;
    vtest::IcecastSource source;
    ::testing::AssertionResult Start(const std::string& title) {
        const std::string mp3 = FixtureFolder() + "/radio.mp3";
        if (vtest::RunTool({"lame", "--quiet", "-m", "m", "-b", "8", Wav("radio.wav", 5, 8000), mp3}) != 0)
            return ::testing::AssertionFailure() << "lame failed";
        if (!server.Start() || !source.Start(server, "/radio", "audio/mpeg", vtest::ReadWholeFile(mp3), 8000) ||
            !server.WaitForMount("/radio") || !server.SetTitle("/radio", title))
            return ::testing::AssertionFailure() << server.Log();
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

// The station from a real server: "Connecting..." while the server does not
// answer, "Buffering... n%" rising while the first blocks arrive, then the
// title the server announces, and each title the server's admin sets after it.
TEST_F(PlayerTrackInfoTest, IcecastStreamShowsConnectionBufferingAndTitles) {
    std::string why;
    if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
    Station station;
    ASSERT_TRUE(station.Start("Artist - First"));
    vtest::IcecastServer& server = station.server;
    setenv("VELL_AUDIO", "null", 1);
    // The connection waits for the frozen server's answer for as long as the test needs.
    SetDword(u"Settings", u"ReceiveTimeout", 120000000);
    CMainFrame* frame = StartWith({server.Url("/radio")});
    ASSERT_NE(frame, nullptr);
    // The monitor thread writes the labels under the player's mutex.
    auto shown = [&](LPCTSTR name) {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        return LabelText(frame, name);
    };
    auto waitTitle = [&](const std::function<bool(const std::string&)>& want) {
        return PumpUntil([&] { return want(shown(u"TrackTitle")); }, 120000);
    };
    auto is = [](std::string text) { return [text](const std::string& title) { return title == text; }; };

    ASSERT_TRUE(server.Freeze());
    Command(ID_PLAY_PAUSE);
    const bool connecting = waitTitle(is("Connecting..."));
    ASSERT_TRUE(server.Thaw());
    ASSERT_TRUE(connecting) << shown(u"TrackTitle");
    EXPECT_EQ(shown(u"TrackLength"), "\u221E");

    // The share buffered goes up while the blocks arrive, also on the first
    // stream after the start, before anything has played.
    auto bufferedShare = [](const std::string& title) {
        std::smatch fill;
        static const std::regex buffering("Buffering\\.\\.\\. ([0-9]+)%");
        return std::regex_match(title, fill, buffering) ? std::stoi(fill[1]) : -1;
    };
    int first = -1;
    ASSERT_TRUE(waitTitle([&](const std::string& t) { return (first = bufferedShare(t)) >= 0; }))
        << shown(u"TrackTitle");
    int later = -1;
    ASSERT_TRUE(waitTitle([&](const std::string& t) { return (later = bufferedShare(t)) != first; }));
    EXPECT_GT(later, first) << shown(u"TrackTitle");
    EXPECT_LE(later, 100);

    ASSERT_TRUE(waitTitle(is("Artist - First"))) << shown(u"TrackTitle") << "\n" << server.Log();
    EXPECT_EQ(frame->Playback().IsPlaying(), 1);
    EXPECT_EQ(shown(u"TrackAlbum"), "Test Station");
    EXPECT_EQ(shown(u"TrackArtist"), "");
    EXPECT_EQ(shown(u"PlaylistName"), "Artist - First");
    EXPECT_EQ(shown(u"TrackLength"), "\u221E");
    // The store follows within a second.
    EXPECT_TRUE(PumpUntil([] { return Narrow(String(u"Remote", u"TrackTitle")) == "Artist - First"; }, 120000))
        << Narrow(String(u"Remote", u"TrackTitle"));

    ASSERT_TRUE(server.SetTitle("/radio", "Band & Co - Second")) << server.Log();
    ASSERT_TRUE(waitTitle(is("Band && Co - Second"))) << shown(u"TrackTitle");
    EXPECT_EQ(shown(u"PlaylistName"), "Band && Co - Second");
    EXPECT_EQ(shown(u"TrackLength"), "\u221E");
    Command(ID_STOP);
}

namespace {

// Bytes this process has handed to write calls so far (the settings store's
// among them).
uint64_t BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

}  // namespace

// A station that sends a new title in every metadata block, an audio byte
// apart, a thousand a second for two seconds: the labels show the latest,
// the settings store keeps it too, and the store is written a few times, not
// once per title (megabytes in all).
TEST_F(PlayerTrackInfoTest, AStationOfRapidTitlesShowsTheLatestAndWritesLittle) {
    const std::string mp3 = FixtureFolder() + "/rapid.mp3";
    ASSERT_EQ(vtest::RunTool({"lame", "--quiet", "-m", "m", "-b", "8", Wav("rapid.wav", 5, 8000), mp3}), 0);
    const std::string audio = vtest::ReadWholeFile(mp3);
    ASSERT_FALSE(audio.empty());
    // Audio bytes from the file over and over, each followed by a metadata block.
    size_t next = 0;
    auto bytes = [&](size_t count, const std::function<std::string()>& text) {
        std::string out;
        for (size_t i = 0; i < count; ++i, ++next) {
            out += audio[next % audio.size()];
            std::string block = text();
            block.resize((block.size() + 15) / 16 * 16, '\0');
            out += char(block.size() / 16) + block;
        }
        return out;
    };
    const int kTitles = 2000;
    int title = 0;
    auto titled = [&] { return "StreamTitle='Song " + std::to_string(++title) + "';"; };
    auto untitled = [] { return std::string(); };
    vtest::ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](vtest::ScriptedHttpServer::Connection& c) {
        // 20 s of audio to play from, then the titles as a live station sends
        // them, then audio again.
        if (!c.Send("ICY 200 OK\r\nicy-name:Rapid\r\nicy-metaint:1\r\n\r\n" + bytes(20000, untitled))) return;
        while (title < kTitles)
            if (!c.Send(bytes(10, titled)) || !c.Pause(10)) return;
        c.Send(bytes(50000, untitled));
        c.Hold();
    }, 600000));
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Settings", u"PreBufferStr", 8);  // 16 kB
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/rapid";
    CMainFrame* frame = StartWith({url});
    ASSERT_NE(frame, nullptr);
    const std::string last = "Song " + std::to_string(kTitles);
    const uint64_t before = BytesWritten();
    Command(ID_PLAY_PAUSE);
    auto shown = [&] {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        return LabelText(frame, u"TrackTitle");
    };
    EXPECT_TRUE(PumpUntil([&] { return shown() == last; }, 120000)) << shown();
    EXPECT_TRUE(PumpUntil([&] { return Narrow(String(u"Remote", u"TrackTitle")) == last; }, 120000))
        << Narrow(String(u"Remote", u"TrackTitle"));
    EXPECT_LT(BytesWritten() - before, 500000u);
    Command(ID_STOP);
}

// A station title of 300 characters: the labels show it whole, paging
// through it as through any long text, and the Remote values hold as much of
// it as other programs read there (REGISTRY_STRING_MAX - 1 characters).
TEST_F(PlayerTrackInfoTest, AStationTitleOfThreeHundredCharactersShowsAndIsPublishedCut) {
    const std::string mp3 = FixtureFolder() + "/long-title.mp3";
    ASSERT_EQ(vtest::RunTool({"lame", "--quiet", "-m", "m", "-b", "8", Wav("long-title.wav", 30, 8000), mp3}), 0);
    const std::string audio = vtest::ReadWholeFile(mp3);
    ASSERT_FALSE(audio.empty());
    std::string title;
    for (int part = 1; title.size() < 300; ++part) title += "Part " + std::to_string(part) + " of a long title, ";
    title.resize(300);
    std::string block = "StreamTitle='" + title + "';";
    block.resize((block.size() + 15) / 16 * 16, '\0');
    block.insert(block.begin(), char(block.size() / 16));
    // The title after every 1,000 bytes of audio.
    std::string body;
    for (size_t at = 0; at + 1000 <= audio.size(); at += 1000) body += audio.substr(at, 1000) + block;
    vtest::ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](vtest::ScriptedHttpServer::Connection& c) {
        if (c.Send("ICY 200 OK\r\nicy-name:Long Titles\r\nicy-metaint:1000\r\n\r\n" + body)) c.Hold();
    }, 600000));
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Settings", u"PreBufferStr", 8);  // 16 kB
    CMainFrame* frame = StartWith({"http://127.0.0.1:" + std::to_string(server.Port()) + "/long"});
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    auto shown = [&](LPCTSTR name) {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        return LabelText(frame, name);
    };
    EXPECT_TRUE(PumpUntil([&] { return shown(u"TrackTitle") == title; }, 120000)) << shown(u"TrackTitle");
    EXPECT_EQ(shown(u"PlaylistName"), title);
    const std::string published = title.substr(0, REGISTRY_STRING_MAX - 1);
    EXPECT_TRUE(PumpUntil([&] { return Narrow(String(u"Remote", u"TrackTitle")) == published; }, 120000))
        << Narrow(String(u"Remote", u"TrackTitle"));
    EXPECT_EQ(Narrow(String(u"Remote", u"Playlist")), published);
    Command(ID_STOP);
}

// ---- the cover ---------------------------------------------------------------------------------

namespace {

// A skin with the track labels and a cover.
const char kTrackSkin[] =
    "TrackTitlePos=2,204,236,18\nTrackArtistPos=2,224,236,18\nTrackAlbumPos=2,244,236,18\n"
    "CoverPos=180,32,44,44\n";

// The colour in the middle of a cover picture.
COLORREF CentreColour(CSkinBitmap* picture) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture->m_hBitmap);
    COLORREF colour = GetPixel(dc, picture->m_width / 2, picture->m_height / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}
bool Near(COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

}  // namespace

// A stream that cannot connect ends, whatever the reason: a refused port, a
// host that does not resolve, a server that takes the connection and then
// says nothing (given up after the receive time-out). The error list names
// it as a failed connection (not as a file that cannot be opened), and no label is left saying
// "Connecting...". While it connects, Stop is offered and stops it, with no
// error.
TEST_F(PlayerTrackInfoTest, StreamThatCannotConnectEndsWithAnError) {
    setenv("VELL_AUDIO", "null", 1);
    auto url = [](const vtest::ScriptedHttpServer& server) {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/radio";
    };
    vtest::ScriptedHttpServer gone, silent;
    ASSERT_TRUE(gone.Start([](vtest::ScriptedHttpServer::Connection&) {}));
    const std::string refused = url(gone);
    gone.Stop();
    ASSERT_TRUE(silent.Start([](vtest::ScriptedHttpServer::Connection& c) { c.Hold(); }, 600000));
    auto noConnecting = [&](CMainFrame* frame) {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        for (LPCTSTR label : {u"TrackTitle", u"TrackCombination", u"PlaylistName"})
            EXPECT_NE(LabelText(frame, label), "Connecting...") << Narrow(label);
        EXPECT_NE(Narrow(String(u"Remote", u"TrackTitle")), "Connecting...");
    };
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"a refused port", refused},
        {"a host that does not resolve", "http://no-such-host.invalid:8000/radio"},
        {"a silent server", url(silent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRegistry();
        SetDword(u"Settings", u"ConnectTimeout", 3000000);  // a look-up gives up after 3 s
        SetDword(u"Settings", u"ReceiveTimeout", 1000000);  // a silent server after 1 s
        CMainFrame* frame = StartWith({c.url});
        ClearErrors();
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(false));
        // The engine's message of the failure comes after the monitor has stopped.
        ASSERT_TRUE(PumpUntil([] { return theApp.m_errors.GetSize() > 0; }));
        ASSERT_EQ(theApp.m_errors.GetSize(), 1);
        EXPECT_EQ(Narrow(theApp.m_errors[0]), c.url + ": Couldn't connect to the stream");
        noConnecting(frame);
        Stop();
    }

    ResetRegistry();
    SetDword(u"Settings", u"ReceiveTimeout", 600000000);
    CMainFrame* frame = StartWith({url(silent)});
    ClearErrors();
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(silent.WaitConnections(2));  // the second: this player's, which waits for an answer
    EXPECT_TRUE(frame->m_buttons[SkinBtnStop].IsEnabled());
    Command(ID_STOP);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(theApp.m_errors.GetSize(), 0);
    noConnecting(frame);
}

TEST_F(PlayerTrackInfoTest, CoverCandidatesInOrder) {
    WriteSkin(m_programDir, "Track", SkinText(1, kTrackSkin));
    SetString(u"Skin", u"Skin", u"Track");
    const std::string dir = Folder("Album_Dir");
    // Each candidate has a colour of its own (red, green, blue components as 0x40 steps).
    struct Candidate {
        std::string path;  // empty: the tag's picture
        COLORREF colour;
    };
    auto rgb = [](int r, int g, int b) { return COLORREF(r | g << 8 | b << 16); };
    std::vector<Candidate> order = {
        {dir + "/song.jpg", rgb(255, 0, 0)},       {dir + "/song.png", rgb(0, 255, 0)},
        {"", rgb(0, 0, 255)},                      {dir + "/cover.jpg", rgb(255, 255, 0)},
        {dir + "/cover.png", rgb(255, 0, 255)},    {dir + "/folder.jpg", rgb(0, 255, 255)},
        {dir + "/folder.png", rgb(128, 0, 0)},     {dir + "/Album_Dir.jpg", rgb(0, 128, 0)},
        {dir + "/Album_Dir.png", rgb(0, 0, 128)},  {FixtureFolder() + "/list.jpg", rgb(128, 128, 0)},
        {FixtureFolder() + "/list.png", rgb(128, 0, 128)},
    };
    auto hex = [](COLORREF c) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return std::string(text);
    };
    const std::string embedded = Picture(FixtureFolder() + "/embedded.png", hex(order[2].colour));
    const std::string song = LameMp3(dir + "/song.mp3", {"--tt", "Song", "--ti", embedded});
    for (const Candidate& c : order)
        if (!c.path.empty()) Picture(c.path, hex(c.colour));
    CMainFrame* frame = StartWith({song});
    ASSERT_NE(frame, nullptr);
    Select(0);
    ListData(frame).m_listPath = Wide(FixtureFolder() + "/list.vpl");
    for (const Candidate& c : order) {
        SCOPED_TRACE(c.path.empty() ? "the tag's picture" : c.path);
        frame->TrackInfo().FindCover(Wide(song));
        ASSERT_NE(frame->TrackInfo().Cover(), nullptr);
        EXPECT_TRUE(Near(CentreColour(frame->TrackInfo().Cover()), c.colour))
            << std::hex << CentreColour(frame->TrackInfo().Cover());
        EXPECT_EQ(LabelText(frame, u"Cover"), "");
        if (c.path.empty())
            frame->TrackInfo().ForgetTagCover();
        else
            std::filesystem::remove(c.path);
    }
    // None left: the default cover with its text.
    frame->TrackInfo().FindCover(Wide(song));
    EXPECT_EQ(frame->TrackInfo().Cover(), nullptr);
    EXPECT_EQ(LabelNamed(frame, u"Cover").GetText(), Translate(1003));
}

// Covers that cost far more than their files suggest are passed over for the
// next candidate, the folder's picture: a PNG of 64 x 64 pixels whose data
// inflates to 200 MB, and a GIF of 35 bytes that declares 8192 x 8192 pixels,
// beside the track or as its tag's picture.
TEST_F(PlayerTrackInfoTest, HostileCoversGiveWayToTheNextCandidate) {
    WriteSkin(m_programDir, "Track", SkinText(1, kTrackSkin));
    SetString(u"Skin", u"Skin", u"Track");
    const std::string make = "python3 '" + std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ui/hostile_pictures.py' ";
    struct Case {
        const char* name;
        std::string hostile;  // hostile_pictures.py's kind and arguments; %s: the picture
        const char* beside;   // the picture's name beside the track; null: the tag's picture
    } cases[] = {
        {"bomb", "bomb %s 64 200000000", "cover.png"},
        {"declared", "declared %s gif 8192", "song.jpg"},
        {"tagged", "declared %s gif 8192", nullptr},
    };
    std::vector<std::string> songs;
    for (const Case& c : cases) {
        const std::string dir = Folder(std::string("hostile-") + c.name);
        const std::string picture = dir + "/" + (c.beside ? c.beside : "tag.gif");
        std::string hostile = c.hostile;
        hostile.replace(hostile.find("%s"), 2, "'" + picture + "'");
        ASSERT_EQ(vtest::RunTool({"sh", "-c", make + hostile}), 0);
        Picture(dir + "/folder.png", "#00FF00");
        songs.push_back(LameMp3(dir + "/song.mp3", c.beside ? std::vector<std::string>{"--tt", c.name}
                                                            : std::vector<std::string>{"--tt", c.name, "--ti", picture}));
        if (!c.beside) std::filesystem::remove(picture);
    }
    CMainFrame* frame = StartWith(songs);
    ASSERT_NE(frame, nullptr);
    for (size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Select(int(i));
        if (!cases[i].beside) {
            ASSERT_NE(frame->TrackInfo().TagCover().data, nullptr);
        }
        frame->TrackInfo().FindCover(Wide(songs[i]));
        ASSERT_NE(frame->TrackInfo().Cover(), nullptr);
        EXPECT_TRUE(Near(CentreColour(frame->TrackInfo().Cover()), RGB(0, 255, 0)))
            << std::hex << CentreColour(frame->TrackInfo().Cover());
    }
}

TEST_F(PlayerTrackInfoTest, ScreenShowsTitleArtistAlbumAndCover) {
    WriteSkin(m_programDir, "Track", SkinText(1, kTrackSkin));
    SetString(u"Skin", u"Skin", u"Track");
    const std::string cover = Picture(FixtureFolder() + "/shot-cover.png", "#E08020");
    const std::string song = LameMp3(Folder("shot") + "/tagged.mp3",
                                      {"--tt", "Shot Title", "--ta", "Shot Artist", "--tl", "Shot Album", "--ti", cover});
    CMainFrame* frame = StartWith({song});
    ASSERT_NE(frame, nullptr);
    Select(0);
    ASSERT_NE(frame->TrackInfo().Cover(), nullptr);
    frame->Invalidate(FALSE);
    frame->UpdateWindow();
    Pump();
    ExpectScreenLike("trackinfo-480x640.png");
}

// A station title longer than its label (the built-in skin shows it in the
// list name's label, one line at 240 x 320): the label pages through its
// lines while the station plays, as the track labels do, so the title's end
// shows too. With label scrolling off nothing steps it: its one page ends
// with "..." instead of cutting the title unseen.
TEST_F(PlayerTrackInfoTest, ALongStationTitleShowsItsEnd) {
    std::string why;
    if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(vt::SetScreen(240, 320, 96));
    const std::string title =
        "M\xC3\xBCller Tr\xC3\xA4ume \xE2\x80\x93 \xC3\x84rger \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";
    Station station;
    ASSERT_TRUE(station.Start(title));
    setenv("VELL_AUDIO", "null", 1);
    SetDword(u"Settings", u"PreBufferStr", 8);  // 16 kB: two seconds of the source, not twenty
    // The label's pixels on the screen as they are now.
    auto shownPixels = [](CMainFrame* frame, CColorStatic& label) {
        frame->UpdateWindow();
        Pump();
        RECT r;
        label.GetRect(&r);
        ::MapWindowPoints(frame->m_hWnd, nullptr, (POINT*)&r, 2);
        return ScreenPixelsOf(r);
    };
    std::basic_string<uint32_t> firstPage;
    for (DWORD scrolling : {1u, 0u}) {
        SCOPED_TRACE(scrolling);
        SetDword(u"Settings", u"Scrolling", scrolling);
        CMainFrame* frame = StartWith({station.server.Url("/radio")});
        ASSERT_NE(frame, nullptr);
        CColorStatic& label = LabelNamed(frame, u"PlaylistName");
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(PumpUntil([&] {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            return Narrow(label.GetText()) == title;
        }, 120000));
        ASSERT_TRUE(PumpUntil([&] { return label.IsScrolling() != FALSE; }));  // it does not fit
        const std::basic_string<uint32_t> shown = shownPixels(frame, label);
        if (scrolling) {
            // The next page comes with the monitor's steps, and it shows.
            firstPage = shown;
            ASSERT_TRUE(PumpUntil([&] { return label.GetFirstLine() != 0; }, 30000)) << "the label never pages";
            EXPECT_NE(shownPixels(frame, label), firstPage);
        } else {
            EXPECT_NE(shown, firstPage) << "the same page as the paged label's, without the ellipsis";
            EXPECT_EQ(label.GetFirstLine(), 0);
        }
        Command(ID_STOP);
        Stop();
    }
    vt::SetScreen(480, 640, 192);
}
