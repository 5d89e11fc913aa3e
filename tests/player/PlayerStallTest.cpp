// The player program with a file that never answers: a track of a stalled
// network share, for which a FIFO that nobody writes stands in. The thread
// that opens or copies it stands in the kernel for good; nothing else waits
// for it: other programs' commands and files are taken as always, and
// SIGTERM ends the player with its state saved.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "PlayerProgramSupport.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

class PlayerStallTest : public PlayerProgramFixture {
protected:
    void SetUp() override {
        PlayerProgramFixture::SetUp();
        LinkProgramFolder();
        m_fifo = FixtureFolder() + "/stalled.mp3";
        std::filesystem::remove(m_fifo);
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
    }
    void TearDown() override {
        PlayerProgramFixture::TearDown();
        std::filesystem::remove(m_fifo);
    }
    // The threads of the process that stand in the open of a FIFO (the
    // kernel's wait for a writer that never comes).
    static int StandingInAFifoOpen(int pid) {
        int standing = 0;
        std::error_code error;
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            // A /proc file tells no size: read as a stream.
            std::ifstream wchan(task.path() / "wchan");
            std::string where;
            std::getline(wchan, where);
            standing += where == "wait_for_partner" ? 1 : 0;
        }
        return standing;
    }
    // The first track has played and stopped, and a thread stands in the
    // FIFO: the monitor went on to it (it holds the list's lock from the
    // stop to its open, so whatever comes next comes after it stands there).
    bool PlaybackStandsInTheFifo(int pid) const {
        return vtest::ReadWholeFile(m_log).find("before.wav") != std::string::npos &&
               Dword(u"Remote", u"StatePlaying", 1) == 0 && StandingInAFifoOpen(pid) > 0;
    }
    // A second start of the program with text: its exit status, 0 when the
    // running player took it within the hand-over's bound.
    int HandOver(const std::string& text) {
        const int start = vtest::StartProgram({Program(), text});
        return EndOf(start, std::chrono::steady_clock::now() + std::chrono::seconds(60));
    }
    // The player with the list [a short track, the FIFO, a short track],
    // playing from its first (the played-tracks log names each track that
    // starts): the monitor goes on to the FIFO.
    int StartList() {
        SetDword(u"Log", u"Active", 1);
        SetDword(u"Log", u"Mode", 0);
        SetString(u"Log", u"Filename", Wide(m_log));
        SetString(u"Log", u"Contents", u"%file%");
        const int player = StartPlayer({Wav("before.wav", 0.3, 8000), m_fifo, Wav("after.wav", 0.3, 8000)});
        if (player <= 0 || !PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; })) return -1;
        return HandOver("NotifyPlay") == 0 ? player : -1;
    }
    bool Listed(const std::string& file) const {
        const std::vector<std::string> entries = RecentList();
        return std::find(entries.begin(), entries.end(), file) != entries.end();
    }
    // The other programs' commands and a file are taken while the thread
    // stands in the FIFO, and SIGTERM ends the player.
    void TakesEverythingAndEnds(int player) {
        const std::string handed = Wav("handed.wav", 0.3, 8000);
        for (const char* command : {"NotifyStop", "NotifyAlert", "NotifyPing"})
            EXPECT_EQ(HandOver(command), 0) << command;
        EXPECT_EQ(HandOver(handed), 0);
        EXPECT_TRUE(PumpUntil([&] { return Listed(handed); }));
        // A track plays meanwhile, though the engine stays with the open that stands.
        EXPECT_EQ(HandOver("NotifyPlay"), 0);
        EXPECT_TRUE(PumpUntil([&] {
            const std::string log = vtest::ReadWholeFile(m_log);
            return log.find("handed.wav") != std::string::npos || log.find("after.wav") != std::string::npos;
        })) << vtest::ReadWholeFile(m_log);
        EXPECT_GT(StandingInAFifoOpen(player), 0);
        ASSERT_TRUE(vtest::SignalChild(player, SIGTERM));
        EXPECT_EQ(EndOf(player, std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
    }

    std::string m_fifo;
    const std::string m_log = vtest::MakeTempSubdir("stall") + "/played.log";
};

}  // namespace

// The list's second entry stalls: the monitor stands in its open. A hand-over
// waits at most VELL_HANDOVER_TIMEOUT for the player to take it.
TEST_F(PlayerStallTest, AnOpenThatNeverReturnsHoldsUpNothing) {
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv audio("VELL_AUDIO", "null");
    vtest::ScopedEnv handOver("VELL_HANDOVER_TIMEOUT", "3");
    const int player = StartList();
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([&] { return PlaybackStandsInTheFifo(player); }, 120000));  // a start and a track under load
    TakesEverythingAndEnds(player);
}

// The same entry copied to the fast folder before it plays: the copy stands
// in the FIFO's open while the monitor waits for it.
TEST_F(PlayerStallTest, ACopyThatNeverEndsHoldsUpNothing) {
    vtest::ScopedEnv headless("VELL_DISPLAY", "headless");
    vtest::ScopedEnv audio("VELL_AUDIO", "null");
    vtest::ScopedEnv handOver("VELL_HANDOVER_TIMEOUT", "3");
    SetDword(u"Settings", u"PreCopy", 1);
    SetDword(u"Settings", u"PreCopyBG", 0);
    SetString(u"Settings", u"PreCopyPath", Wide(vtest::MakeTempSubdir("fast")));
    const int player = StartList();
    ASSERT_GT(player, 0);
    ASSERT_TRUE(PumpUntil([&] { return PlaybackStandsInTheFifo(player); }, 120000));  // a start and a track under load
    TakesEverythingAndEnds(player);
}
