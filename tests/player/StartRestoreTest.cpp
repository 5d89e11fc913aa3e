// StartRestoreTest.cpp: CStartRestore on its own, over a playlist and a
// playback without a frame, the fixture its host: which list each start mode
// restores and whether it plays (an alarm start never does), the command
// line's items listed before any mode, the first start's wizard, and the
// settings an earlier version's first start leaves, taken over once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "StartHostRecorder.h"
#include "TestSupport.h"
#include "startup/StartRestore.h"
#include "volume/IVolumeListener.h"
#include "volume/VolumeControl.h"

using namespace playertest;

namespace {

class StartRestoreTest : public PlayerTest, public IVolumeListener {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        const std::string folder = vtest::MakeTempSubdir("startrestore");
        m_recent = folder + "/recent.vpl";
        m_player.list.SetOwnListPaths(Wide(m_recent), Wide(folder + "/all.vpl"));
        m_files = {Wav("start-a.wav", 0.2), Wav("start-b.wav", 0.2)};
        std::string text = "#utf-8\n";
        for (const std::string& file : m_files) text += file + "\n";
        ASSERT_TRUE(vtest::WriteWholeFile(m_recent, text));
    }
    void TearDown() override {
        g_exiting = 0;
        PlayerTest::TearDown();
    }
    Told Take() { return m_host.Take(); }

    void OnRelativeVolumeChanged() override {}
    void OnLiveEffectChanged() override {}
    void StartRampTimer() override {}
    void StopRampTimer() override {}

    StartHostRecorder m_host;
    AppPlaylist m_player;
    CPlaylist& m_list = m_player.list;
    CVolumeControl m_volume{m_player.playback, *this};
    CStartRestore m_start{theApp, theApp, m_list, m_volume, m_host};

    std::string m_recent;
    std::vector<std::string> m_files;
};

TEST_F(StartRestoreTest, EachStartModeRestoresItsListAndPlaysWhenItSays) {
    struct Case {
        StartMode mode;
        int alarm;
        Told told;
        int rows;  // of the last list restored, or none
    };
    const Case cases[] = {
        {StartNothing, 0, {}, 0},
        {StartNothing, 1, {"show"}, 2},  // an alarm start restores the last list
        {StartLastList, 0, {"show"}, 2},
        {StartLastListPlay, 0, {"play", "show"}, 2},
        {StartLastListPlay, 1, {"show"}, 2},  // the alarm plays, not the list
        {StartLastFavoritePlay, 0, {"show"}, 0},  // the changer without favorites: nothing
        {StartAllFavorites, 0, {"all favorites at the last entry"}, 0},
        {StartAllFavoritesPlay, 0, {"all favorites"}, 0},
        {StartAllFavoritesShuffled, 1, {"all favorites at the last entry"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " alarm " << c.alarm);
        m_list.Clear();
        theApp.m_startMode = c.mode;
        m_host.m_alarmPlays = c.alarm;
        m_start.SetSettings(theApp);
        m_start.Restore(StartItemNone);
        EXPECT_EQ(Take(), c.told);
        EXPECT_EQ(m_list.RowCount(), c.rows);
    }
    // An empty last list plays nothing.
    unlink(m_recent.c_str());
    m_list.Clear();
    theApp.m_startMode = StartLastListPlay;
    m_start.SetSettings(theApp);
    m_start.Restore(StartItemNone);
    EXPECT_EQ(Take(), Told{"show"});
    EXPECT_EQ(m_list.RowCount(), 0);
}

TEST_F(StartRestoreTest, TheCommandLinesItemsComeBeforeTheStartMode) {
    theApp.m_startMode = StartAllFavoritesPlay;
    m_start.SetSettings(theApp);
    for (int alarm : {0, 1}) {
        SCOPED_TRACE(alarm);
        m_list.Clear();
        m_host.m_alarmPlays = alarm;
        theApp.m_playAssociatedFiles = 1;
        m_start.SetSettings(theApp);
        // The start read the items into the entries only; the restore lists them.
        CString missing, unsupported;
        ASSERT_TRUE(m_list.Append({Wide(m_files[1]), Wide(m_files[0])}, TRUE, &missing, &unsupported));
        EXPECT_EQ(m_list.RowCount(), 0);
        m_start.Restore(StartItemStream);
        EXPECT_EQ(Take(), Told{alarm ? "show" : "play"});
        ASSERT_EQ(m_list.RowCount(), 2);
        EXPECT_EQ(m_list.EntryPathOfRow(0), Wide(m_files[1]));  // in the order they came
    }
}

TEST_F(StartRestoreTest, TheWizardComesFirstAndAgainWhenTheSessionEndsInIt) {
    theApp.m_startMode = StartLastList;
    m_start.SetSettings(theApp);
    SetDword(u"Settings", u"RunChgWiz", 1);
    m_host.m_endInWizard = TRUE;
    m_start.Restore(StartItemNone);
    EXPECT_EQ(Take(), Told{"wizard"});
    EXPECT_EQ(Dword(u"Settings", u"RunChgWiz"), 1u);
    g_exiting = 0;
    m_host.m_endInWizard = FALSE;
    m_start.Restore(StartItemNone);
    EXPECT_EQ(Take(), (Told{"wizard", "show"}));
    EXPECT_EQ(Dword(u"Settings", u"RunChgWiz"), 0u);
}

TEST_F(StartRestoreTest, AnEarlierFirstStartIsTakenOverOnce) {
    struct Case {
        DWORD firstStart, dirDefault;
        StartMode mode;
        DWORD useChanger;  // kNone: not written
        DWORD dirDefaultAfter;
        bool asked;  // the skin cache question
    };
    constexpr DWORD kNone = 0xDEADBEEF;
    const Case cases[] = {
        {1, 2, StartLastFavorite, kNone, 2, true},  // the very first start: the wizard chose
        {200, 2, StartLastFavorite, 1, 5, true},
        {200, 2, StartLastList, 0, 5, true},
        {331, 2, StartLastList, 1, 5, true},
        {331, 3, StartLastFavorite, 0, 5, true},
        {331, 4, StartLastList, kNone, 4, true},
        {332, 2, StartLastList, kNone, 2, true},
        {333, 2, StartLastList, kNone, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstStart);
        ResetRegistry();
        SetDword(u"Settings", u"FirstStart", c.firstStart);
        SetDword(u"Settings", u"DirDefault", c.dirDefault);
        theApp.m_startMode = c.mode;
        m_start.SetSettings(theApp);
        m_host.m_answer = c.firstStart % 2;
        m_start.Restore(StartItemNone);
        const Told told = Take();
        EXPECT_EQ(!told.empty() && told[0] == "skin cache?", c.asked);
        EXPECT_EQ(Dword(u"Settings", u"UseChanger"), c.useChanger);
        EXPECT_EQ(Dword(u"Settings", u"DirDefault"), c.dirDefaultAfter);
        EXPECT_EQ(Dword(u"Settings", u"CacheSkin"), c.asked ? DWORD(m_host.m_answer) : kNone);
        EXPECT_EQ(Dword(u"Settings", u"FirstStart"), 333u);
    }
}

}  // namespace
