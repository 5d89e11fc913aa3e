// Lists that cannot be played under "Repeat all": entries that cannot be
// opened (a host that does not resolve, a refused port, a server answering
// 404, a missing file) end playback after one round, each told once; a
// stream that plays only briefly is not opened again faster than a person
// would, and a few of them in a row end playback. Servers on loopback only.
#include <chrono>
#include <mutex>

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
            CSingleLock lock(&g_playerMutex, TRUE);
            frame->SetRepeatMode(2);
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
    const std::vector<std::vector<std::string>> lists = {
        {unresolvable}, {refused}, {notFound}, {missing}, {unresolvable, notFound, missing}, {refused, missing, unresolvable},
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
        EXPECT_FALSE(frame->m_playback.HasEngine());
        EXPECT_EQ(frame->m_streamAdvanceDue.load(), 0u);
        EXPECT_EQ(Dword(u"Remote", u"StatePlaying"), 0u);
        for (const std::string& entry : list) EXPECT_EQ(ErrorsNaming(entry), 1) << entry;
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
    ASSERT_TRUE(PumpUntil([&] { return frame->m_streamAdvanceDue.load() != 0; }));
    Command(ID_STOP);
    EXPECT_EQ(frame->m_streamAdvanceDue.load(), 0u);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(station.ConnectionCount(), 1);
    Stop();

    {
        std::lock_guard<std::mutex> hold(lock);
        connected.clear();
    }
    const int before = station.ConnectionCount();
    frame = PlayRepeatingAll({url});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !Playing() && !frame->m_playback.HasEngine(); }, 60000));
    EXPECT_EQ(station.ConnectionCount() - before, 4) << "the first connection and three more";
    EXPECT_EQ(ErrorsNaming(url), 1);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(connected.size(), 4u);
    for (size_t i = 1; i < connected.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(connected[i] - connected[i - 1]);
        EXPECT_GE(gap.count(), 1000 << (i - 1)) << "pause before connection " << i;
    }
}
