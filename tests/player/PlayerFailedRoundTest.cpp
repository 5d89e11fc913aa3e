// Lists that cannot be played under "Repeat all": entries that cannot be
// opened (a host that does not resolve, a refused port, a server answering
// 404, a missing file, a URL the engine does not take) end playback after
// one round, each told once as what failed; a live stream that plays only
// briefly is not opened again faster than a person would, and a few of them
// in a row end playback; a clip served whole is a track like any other.
// Servers on loopback only.
#include <chrono>
#include <mutex>

#include "resources/TextIds.h"
#include "text/Translate.h"

#include "PlayerTestSupport.h"
#include "ScriptedHttpServer.h"

using namespace playertest;

namespace {

using Clock = std::chrono::steady_clock;

class PlayerFailedRoundTest : public PlayerTest {
protected:
    // Lines of the error list that name the entry.
    static int ErrorsNaming(const std::string& entry) {
        int count = 0;
        for (int i = 0; i < theApp.m_errors.GetSize(); ++i)
            count += Narrow(theApp.m_errors[i]).find(entry + ":") != std::string::npos;
        return count;
    }
    // The error list's line for an entry, as the text of that id tells it.
    static std::string Told(UINT textId, const std::string& entry) {
        CString text;
        text.Format(Translate(textId), (LPCTSTR)Wide(entry));
        return Narrow(text);
    }
    static bool ErrorListHas(const std::string& line) {
        for (int i = 0; i < theApp.m_errors.GetSize(); ++i)
            if (Narrow(theApp.m_errors[i]) == line) return true;
        return false;
    }
    // A response of a server: the sound, with its length declared (a clip)
    // or not (a live stream that ends).
    static std::string Response(const std::string& sound, bool declared) {
        return "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n" +
               (declared ? "Content-Length: " + std::to_string(sound.size()) + "\r\n" : std::string()) + "\r\n" +
               sound;
    }
    // A file that is in the list but has gone from the disk since.
    std::string Missing() {
        const std::string path = FixtureFolder() + "/missing.mp3";
        vtest::RunTool({"cp", Mp3("missing-source.mp3", 0.2), path});
        return path;
    }
    // Plays the list from its first entry with "Repeat all"; the missing file goes first.
    CMainFrame* PlayRepeatingAll(const std::vector<std::string>& entries) {
        const std::string missing = Missing();
        CMainFrame* frame = StartWith(entries);
        if (!frame) return nullptr;
        unlink(missing.c_str());
        {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            frame->Playlist().SetRepeatMode(RepeatAll);
        }
        theApp.m_errors.RemoveAll();
        Command(ID_PLAY_PAUSE);
        return frame;
    }
};

}  // namespace

TEST_F(PlayerFailedRoundTest, ARoundOfEntriesThatCannotBeOpenedEndsPlayback) {
    vtest::ScriptedHttpServer offAir;
    ASSERT_TRUE(offAir.Start([](vtest::ScriptedHttpServer::Connection& c) { c.Send("HTTP/1.0 404 Not Found\r\n\r\n"); }));
    const std::string unresolvable = "http://no-such-host.invalid:8000/live.mp3";
    const std::string refused = "http://127.0.0.1:9/live.mp3";  // the discard port: nothing listens on loopback
    const std::string notFound = "http://127.0.0.1:" + std::to_string(offAir.Port()) + "/live.mp3";
    const std::string missing = Missing();
    // A URL the engine does not take (longer than it reads): nothing connects.
    const std::string notTaken = "http://127.0.0.1:" + std::to_string(offAir.Port()) + "/" + std::string(300, 'a') + ".mp3";
    const std::map<std::string, UINT> told = {{unresolvable, IDS_STREAM_CONNECTION_ERROR},
                                              {refused, IDS_STREAM_CONNECTION_ERROR},
                                              {notFound, IDS_STREAM_CONNECTION_ERROR},
                                              {missing, IDS_FILE_ERROR},
                                              {notTaken, IDS_FILE_ERROR}};
    const std::vector<std::vector<std::string>> lists = {
        {unresolvable}, {refused},  {notFound}, {missing}, {notTaken}, {unresolvable, notFound, missing},
        {refused, missing, unresolvable}, {notTaken, refused},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size() == 1 ? list[0] : "three entries from " + list[0]);
        const int requestsBefore = offAir.ConnectionCount();
        CMainFrame* frame = PlayRepeatingAll(list);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitPlaying(false)) << "playback did not end after a round";
        Settle();
        // Ended as at the end of the list: no entry, no engine, nothing due later.
        EXPECT_EQ(frame->m_list.GetCurSel(), -1);
        EXPECT_FALSE(frame->Playback().HasEngine());
        EXPECT_EQ(ListData(frame).m_streamAdvanceDue.load(), 0u);
        EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 0u);
        for (const std::string& entry : list) {
            EXPECT_EQ(ErrorsNaming(entry), 1) << entry;
            EXPECT_TRUE(ErrorListHas(Told(told.at(entry), entry))) << entry;
        }
        int asked = 0;
        for (const std::string& entry : list) asked += entry == notFound;
        EXPECT_EQ(offAir.ConnectionCount() - requestsBefore, asked) << "requests to the server that answers 404";
        Stop();
    }
}

// A station that drops every listener after a moment: the list goes on
// after 1, 2 and 4 s, then playback ends with the station told once. A stop
// during such a pause ends it at once.
TEST_F(PlayerFailedRoundTest, BriefStreamsAreOpenedAgainAfterGrowingPausesThenEnd) {
    const std::string sound = vtest::ReadWholeFile(Mp3("brief.mp3", 0.5));
    std::mutex lock;
    std::vector<Clock::time_point> connected;
    vtest::ScriptedHttpServer station;
    ASSERT_TRUE(station.Start([&](vtest::ScriptedHttpServer::Connection& c) {
        {
            std::lock_guard<std::mutex> hold(lock);
            connected.push_back(Clock::now());
        }
        c.Send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + sound);
    }, 120000));
    const std::string url = "http://127.0.0.1:" + std::to_string(station.Port()) + "/live.mp3";

    // Stopped in the first pause.
    CMainFrame* frame = PlayRepeatingAll({url});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ListData(frame).m_streamAdvanceDue.load() != 0; }));
    Command(ID_STOP);
    EXPECT_EQ(ListData(frame).m_streamAdvanceDue.load(), 0u);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(station.ConnectionCount(), 1);
    Stop();

    // Whatever its address looks like: with an audio file's extension, or none.
    for (const std::string& station_url : {url, "http://127.0.0.1:" + std::to_string(station.Port()) + "/"}) {
        SCOPED_TRACE(station_url);
        {
            std::lock_guard<std::mutex> hold(lock);
            connected.clear();
        }
        const int before = station.ConnectionCount();
        frame = PlayRepeatingAll({station_url});
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !Playing() && !frame->Playback().HasEngine(); }, 60000));
        EXPECT_EQ(station.ConnectionCount() - before, 4) << "the first connection and three more";
        EXPECT_EQ(ErrorsNaming(station_url), 1);
        {
            std::lock_guard<std::mutex> hold(lock);
            ASSERT_EQ(connected.size(), 4u);
            for (size_t i = 1; i < connected.size(); ++i) {
                const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(connected[i] - connected[i - 1]);
                EXPECT_GE(gap.count(), 1000 << (i - 1)) << "pause before connection " << i;
            }
        }
        Stop();
    }
}

// A clip served whole (its declared length delivered) is a track: under
// "Repeat all" it plays again and again without a pause, and between live
// streams that break off, a local file that plays starts their count again.
TEST_F(PlayerFailedRoundTest, ClipsServedWholeAndPlayedFilesAreTracks) {
    const std::string sound = vtest::ReadWholeFile(Mp3("clip.mp3", 0.5));
    vtest::ScriptedHttpServer clips;
    ASSERT_TRUE(clips.Start([&](vtest::ScriptedHttpServer::Connection& c) { c.Send(Response(sound, true)); }, 120000));
    const std::string clip = "http://127.0.0.1:" + std::to_string(clips.Port()) + "/clip.mp3";
    CMainFrame* frame = PlayRepeatingAll({clip});
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return clips.ConnectionCount() >= 6 || !Playing(); }));
    EXPECT_GE(clips.ConnectionCount(), 6) << "the clip stopped playing";
    EXPECT_EQ(theApp.m_errors.GetSize(), 0);
    Command(ID_STOP);
    Stop();

    // Four live streams that break off, each followed by a file: played once
    // through, every entry starts (the log names each), none is told as failed.
    vtest::ScriptedHttpServer station;
    ASSERT_TRUE(station.Start([&](vtest::ScriptedHttpServer::Connection& c) { c.Send(Response(sound, false)); },
                              120000));
    const std::string live = "http://127.0.0.1:" + std::to_string(station.Port()) + "/live.mp3";
    const std::string log = vtest::MakeTempSubdir("played") + "/played.log";
    SetDword(u"Log", u"Active", 1);
    SetDword(u"Log", u"Mode", 0);
    SetDword(u"Log", u"DelStop", 0);
    SetString(u"Log", u"Filename", Wide(log));
    SetString(u"Log", u"Contents", u"%file%");
    std::vector<std::string> list;
    for (int i = 0; i < 4; ++i) list.insert(list.end(), {live, Wav("between" + std::to_string(i) + ".wav", 0.2)});
    frame = StartWith(list);
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(PumpUntil([&] { return !Playing() && !frame->Playback().HasEngine(); }, 60000));
    std::string expected = "\xEF\xBB\xBF";  // the log is UTF-8
    for (const std::string& entry : list) expected += entry + "\r\n";
    EXPECT_EQ(vtest::ReadWholeFile(log), expected);
    EXPECT_EQ(ErrorsNaming(live), 0);
}

// The user starting a track again (a double tap on it, or a restart of the
// current track) starts the count of brief streams again: the pause after
// it is the first one's.
TEST_F(PlayerFailedRoundTest, AStartOfTheUsersStartsTheCountAgain) {
    const std::string sound = vtest::ReadWholeFile(Mp3("brief.mp3", 0.5));
    vtest::ScriptedHttpServer station;
    ASSERT_TRUE(station.Start([&](vtest::ScriptedHttpServer::Connection& c) { c.Send(Response(sound, false)); },
                              120000));
    const std::string url = "http://127.0.0.1:" + std::to_string(station.Port()) + "/live.mp3";
    const struct {
        const char* name;
        std::function<void(CMainFrame*)> start;
    } starts[] = {
        {"double tap", [this](CMainFrame*) { Command(ID_LIST_DOUBLE_TAP); }},
        {"restart", [](CMainFrame* frame) { frame->RestartCurrentTrack(FALSE); }},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const int before = station.ConnectionCount();
        CMainFrame* frame = PlayRepeatingAll({url});
        ASSERT_NE(frame, nullptr);
        // The pause after the second brief play (2 s) is under way.
        ASSERT_TRUE(PumpUntil([&] { return station.ConnectionCount() - before == 2 && ListData(frame).m_streamAdvanceDue != 0; }));
        s.start(frame);
        DWORD due = 0;
        ASSERT_TRUE(PumpUntil([&] {
            due = ListData(frame).m_streamAdvanceDue;
            return station.ConnectionCount() - before == 3 && due != 0;
        }));
        // The first pause (1 s), not the next (2 s); the tick read here may lag the one the pause was set from.
        EXPECT_LT(LONG(due - GetTickCount()), 1500) << "the pause after the user's start";
        Stop();
    }
}
