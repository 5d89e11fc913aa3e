// PhoneWatchTest.cpp: CPhoneWatch on its own, told a call's states directly,
// over a playlist with nothing to play and a listener that records what it
// is asked: what a call's end resumes (at once, after the delay, or nothing),
// a second call that takes over a resume still waiting, and a dark display.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StandalonePlaylist.h"
#include "phone/IPhoneListener.h"
#include "phone/PhoneWatch.h"

namespace {

using Told = std::vector<std::string>;
// A call whose information cannot be read: not a voice call.
constexpr HCALL kCall = 0x7777;

class PhoneWatchTest : public ::testing::Test, public IPhoneListener {
protected:
    // The watch's settings: a call's end resumes, after delay seconds.
    void Resume(int callContinue, BYTE delay) {
        PhoneSettings settings;
        settings.m_callContinue = callContinue;
        settings.m_callContinueDelay = delay;
        m_phone.SetSettings(settings);
    }

    int DisplayState() const override { return displayState; }
    void PowerDisplay(int mode) override {
        m_told.push_back("display " + std::to_string(mode));
        displayState = mode;
    }
    BOOL IsInFront() const override { return TRUE; }
    BOOL EndWakeTimer() override {
        m_told.push_back("wake timer ended");
        BOOL wasResume = resumeWaiting;
        resumeWaiting = FALSE;
        return wasResume;
    }
    void StartResumeTimer(UINT milliseconds) override {
        m_told.push_back("resume in " + std::to_string(milliseconds));
        resumeWaiting = TRUE;
    }
    void PlayAfterCall() override { m_told.push_back("play"); }
    void ResetLinesLater() override { m_told.push_back("reset lines"); }
    void BringPlayerToFront() override { m_told.push_back("front"); }
    void OnPausedForCall() override { m_told.push_back("paused"); }

    // What the calls' states asked, from the last look on.
    Told Take() { return std::exchange(m_told, {}); }

    int displayState = 0;
    BOOL resumeWaiting = FALSE;
    playertest::StandalonePlaylist m_player;
    CPlayback& m_playback = m_player.playback;
    CPhoneWatch m_phone{PhoneSettings(), m_player.profile, m_player.playback, m_player.list, *this};

private:
    Told m_told;
};

TEST_F(PhoneWatchTest, TheEndOfACallResumesWhatItPausedOnly) {
    struct Case {
        const char* name;
        int callContinue;
        BYTE delay;
        BOOL pausedByCall;
        Told atTheEnd;
    };
    const Case cases[] = {
        {"at once", 1, 0, TRUE, {"play", "reset lines"}},
        {"after the delay", 1, 5, TRUE, {"resume in 5000", "reset lines"}},
        {"not the call's pause", 1, 0, FALSE, {"reset lines"}},
        {"resuming is off", 0, 0, TRUE, {"reset lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resume(c.callContinue, c.delay);
        m_playback.SetPausedByCall(c.pausedByCall);
        m_phone.OnCallState(kCall, LINECALLSTATE_DISCONNECTED);
        EXPECT_EQ(Take(), c.atTheEnd);
        EXPECT_FALSE(m_playback.IsPausedByCall());
    }
}

TEST_F(PhoneWatchTest, ASecondCallTakesOverTheResumeStillWaiting) {
    Resume(1, 5);
    m_playback.SetPausedByCall(TRUE);
    m_phone.OnCallState(kCall, LINECALLSTATE_IDLE);
    ASSERT_TRUE(resumeWaiting);
    Take();
    // The resume waits no more, and the pause is the new call's to end.
    m_phone.OnCallState(kCall, LINECALLSTATE_OFFERING);
    EXPECT_FALSE(resumeWaiting);
    EXPECT_TRUE(m_playback.IsPausedByCall());
    m_phone.OnCallState(kCall, LINECALLSTATE_IDLE);
    EXPECT_TRUE(resumeWaiting);
    EXPECT_EQ(Take(), (Told{"wake timer ended", "display 0", "resume in 5000", "reset lines"}));
}

TEST_F(PhoneWatchTest, ADarkDisplayIsLitWhileItRingsAndDarkAgainAfter) {
    displayState = 1;
    m_phone.OnCallState(kCall, LINECALLSTATE_OFFERING);
    EXPECT_TRUE(m_phone.DisplayWasOff());
    m_phone.OnCallState(kCall, LINECALLSTATE_ACCEPTED);
    m_phone.OnCallState(kCall, LINECALLSTATE_IDLE);
    EXPECT_FALSE(m_phone.DisplayWasOff());
    EXPECT_EQ(Take(), (Told{"wake timer ended", "display 0", "display 1", "display 1", "reset lines"}));
    // A player whose screen was off comes to the front after the call.
    displayState = 3;
    m_phone.OnCallState(kCall, LINECALLSTATE_IDLE);
    EXPECT_EQ(Take(), (Told{"reset lines", "front"}));
}

}  // namespace
