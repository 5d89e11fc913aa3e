// PlayerPhoneTest.cpp: pausing for phone calls, on a line the test adds:
// which calls pause playback, what their end resumes (at once or after the
// delay), what happens to a dark display, and the line reset after a call.
#include "PlayerTestSupport.h"
#include "user/WinShell.h"
#include "user/WinTapi.h"

using namespace playertest;

namespace {

// The tests use this one call handle throughout, so a later call in the same test arrives under
// the handle of the one before.
constexpr HCALL kCall = 7;
constexpr DWORD kVoice = LINEMEDIAMODE_INTERACTIVEVOICE;
constexpr DWORD kData = LINEMEDIAMODE_DATAMODEM;

// Asks the platform's screen, not the frame. The display test checks it next to the frame's own
// DisplayState, so the two cannot drift apart unnoticed.
bool DisplayOn() { return vell::ScreenInfo().powerOn; }

}  // namespace

class PlayerPhoneTest : public PlayerTest {
protected:
    // Lines left over are removed first, so that m_device is the only line there. It has to exist
    // before StartPlaying creates the player, which is expected to have a line open right after
    // its start.
    void SetUp() override {
        PlayerTest::SetUp();
        setenv("VELL_AUDIO", "null", 1);
        vell::test::RemovePhoneLines();
        m_device = vell::test::AddPhoneLine();
    }
    void TearDown() override {
        PlayerTest::TearDown();
        vell::test::RemovePhoneLines();
    }
    // A playing player with its phone line open.
    CMainFrame* StartPlaying(DWORD delay) {
        // Written before StartWith, so the setting is already there when the player starts. The
        // value is in seconds: the tests advance the clock by 1000 ms for each unit.
        SetDword(u"Settings", u"CallContinueDelay", delay);
        CMainFrame* frame = StartWith({Wav("long.wav", 60)});
        if (!frame) return nullptr;
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a pointer does not allow.
        EXPECT_NE(frame->Phone().PhoneLine(), 0u);
        Command(ID_PLAY_PAUSE);
        EXPECT_TRUE(WaitPlaying(true));
        return frame;
    }
    // The call goes to state; its callback has run when this returns.
    void Call(DWORD state, DWORD media) {
        vell::test::SetCallState(m_device, kCall, state, media);
        Pump();
    }
    DWORD m_device = 0;
};

// One row of the table: the call's media mode and states, and what playback must do. DISCONNECTED
// and IDLE are not listed in ringing, since the loop sends them after every row.
struct PhoneCase {
    const char* name;
    DWORD media;
    std::vector<DWORD> ringing;  // the states up to the call's end
    bool userPaused;
    DWORD delay;
    bool pausedDuringCall;  // the call paused playback
    bool resumed;           // playback goes on after the call (after the delay)
};

TEST_F(PlayerPhoneTest, CallsPauseAndTheirEndResumes) {
    vell::test::UseFakeClock();
    using S = std::vector<DWORD>;
    const S all = {LINECALLSTATE_OFFERING, LINECALLSTATE_ACCEPTED, LINECALLSTATE_CONNECTED};
    const PhoneCase cases[] = {
        {"a voice call", kVoice, all, false, 0, true, true},
        {"a voice call the user had paused before", kVoice, all, true, 0, false, false},
        {"a voice call with a delay", kVoice, all, false, 5, true, true},
        {"a data call rings", kData, all, false, 0, true, true},
        {"a data call accepted without ringing", kData, S{LINECALLSTATE_ACCEPTED, LINECALLSTATE_CONNECTED}, false, 0,
         false, false},
        {"an undetermined call connects", LINEMEDIAMODE_UNKNOWN, S{LINECALLSTATE_CONNECTED}, false, 5, true, true},
    };
    for (const PhoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame* frame = StartPlaying(c.delay);
        ASSERT_NE(frame, nullptr);
        if (c.userPaused) Command(ID_PLAY_PAUSE);
        ASSERT_EQ(frame->Playback().IsPaused() != 0, c.userPaused);
        for (DWORD state : c.ringing) Call(state, c.media);
        EXPECT_EQ(frame->Playback().IsPaused() != 0, c.pausedDuringCall || c.userPaused);
        EXPECT_EQ(frame->Playback().IsPausedByCall() != 0, c.pausedDuringCall);
        // Kept from before the call ends, to tell a reopened line from one that merely stayed
        // open: the handle afterwards must differ and must not be 0.
        HLINE line = frame->Phone().PhoneLine();
        Call(LINECALLSTATE_DISCONNECTED, c.media);
        Call(LINECALLSTATE_IDLE, c.media);
        // The lines are opened again after every call.
        EXPECT_NE(frame->Phone().PhoneLine(), line);
        EXPECT_NE(frame->Phone().PhoneLine(), 0u);
        if (c.delay && c.resumed) {
            EXPECT_EQ(Probe(frame).WakeTimer(), int(TimerCallResume));
            EXPECT_TRUE(frame->Playback().IsPaused());
            // Checks the delay to the millisecond: with 5 seconds playback is still paused after
            // 4999 ms and goes on with the next one.
            vell::test::AdvanceClock(c.delay * 1000 - 1);
            Pump();
            EXPECT_TRUE(frame->Playback().IsPaused());
            vell::test::AdvanceClock(1);
            Pump();
        }
        EXPECT_TRUE(Playing());
        // Playback runs if the call's end resumed it or if nothing had paused it. The data call
        // accepted without ringing gives false || !(false || false), so it runs; the user's own
        // pause gives false || !(false || true), so it stays paused.
        EXPECT_EQ(frame->Playback().IsPaused() == 0, c.resumed || !(c.pausedDuringCall || c.userPaused));
        EXPECT_EQ(frame->Playback().IsPausedByCall(), 0);
        Stop();
    }
}

TEST_F(PlayerPhoneTest, ASecondCallCancelsThePendingResume) {
    vell::test::UseFakeClock();
    CMainFrame* frame = StartPlaying(5);
    ASSERT_NE(frame, nullptr);
    Call(LINECALLSTATE_OFFERING, kVoice);
    Call(LINECALLSTATE_IDLE, kVoice);
    ASSERT_EQ(Probe(frame).WakeTimer(), int(TimerCallResume));
    vell::test::AdvanceClock(3000);
    Pump();
    Call(LINECALLSTATE_OFFERING, kVoice);
    EXPECT_EQ(Probe(frame).WakeTimer(), -1);
    // Now 8 seconds after the first call's end, well past the 5 at which its resume was due.
    vell::test::AdvanceClock(5000);
    Pump();
    EXPECT_TRUE(frame->Playback().IsPaused());
    // The pause is still the calls': the second call's end resumes it.
    Call(LINECALLSTATE_IDLE, kVoice);
    vell::test::AdvanceClock(5000);
    Pump();
    EXPECT_FALSE(frame->Playback().IsPaused());
    EXPECT_TRUE(Playing());
}

TEST_F(PlayerPhoneTest, ADarkDisplayComesOnWhileItRingsOnly) {
    CMainFrame* frame = StartPlaying(0);
    ASSERT_NE(frame, nullptr);
    frame->SetDisplayPower(1);
    // State 1 is the dark display and 0 the lit one.
    ASSERT_EQ(Probe(frame).DisplayState(), 1);
    Call(LINECALLSTATE_OFFERING, kVoice);
    EXPECT_EQ(Probe(frame).DisplayState(), 0);
    EXPECT_TRUE(DisplayOn());
    Call(LINECALLSTATE_ACCEPTED, kVoice);
    EXPECT_EQ(Probe(frame).DisplayState(), 1);
    EXPECT_FALSE(DisplayOn());
    Call(LINECALLSTATE_CONNECTED, kVoice);
    Call(LINECALLSTATE_IDLE, kVoice);
    EXPECT_FALSE(DisplayOn());
    EXPECT_FALSE(frame->Phone().DisplayWasOff());
}

TEST_F(PlayerPhoneTest, WithoutLinesNothingIsOpened) {
    // Takes away the line SetUp added, before the player starts and looks for lines.
    vell::test::RemovePhoneLines();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Phone().LineCount(), 0u);
    EXPECT_EQ(frame->Phone().PhoneLine(), 0u);
}
