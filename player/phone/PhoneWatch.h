// PhoneWatch.h: CPhoneWatch, the player's watch over the phone lines: it
// opens every line, and a ringing or connected voice call pauses playback;
// the call's end resumes what the call paused, at once or after
// Settings\CallContinueDelay seconds (the listener's timer, which the
// frame forwards to the playback's play command).
//
// It keeps its settings (PhoneSettings) as a copy of its own, handed over at
// each load, and writes the Remote pause state through the profile.
//
// The telephony callback runs on the UI thread, from its message loop, and
// reaches the one watch that has its lines open. The line reset after a
// call is posted (IPhoneListener::ResetLinesLater), so the lines are never
// shut down inside their own callback.
#pragma once

#include "kernel/WinTypes.h"
#include "phone/PhoneSettings.h"
#include "user/WinTapi.h"

class CPlayback;
class CPlaylist;
class CRegistryProfile;
class IPhoneListener;

class CPhoneWatch {
public:
    CPhoneWatch(const PhoneSettings& settings, CRegistryProfile& profile, CPlayback& playback, CPlaylist& playlist,
                IPhoneListener& listener);
    ~CPhoneWatch();
    CPhoneWatch(const CPhoneWatch&) = delete;
    CPhoneWatch& operator=(const CPhoneWatch&) = delete;

    void SetSettings(const PhoneSettings& settings) { m_settings = settings; }

    void OpenLines();
    void CloseLines();
    void ResetLines();
    // A call's new state (LINE_CALLSTATE).
    void OnCallState(HCALL call, DWORD state);

    DWORD LineCount() const { return m_lineDeviceCount; }
    // The first line that opened (its signal shows on the Signal slider); 0 none.
    HLINE PhoneLine() const { return m_phoneLine; }
    BOOL DisplayWasOff() const { return m_displayWasOff; }

private:
    static void CALLBACK LineCallback(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1,
                                      DWORD dwParam2, DWORD dwParam3);
    void PauseForCall();

    PhoneSettings m_settings;
    CRegistryProfile& m_profile;
    CPlayback& m_playback;
    CPlaylist& m_playlist;
    IPhoneListener& m_listener;

    HLINEAPP m_lineApp = 0;
    DWORD m_lineDeviceCount = 0;
    HLINE* m_lines = nullptr;
    HLINE m_phoneLine = 0;
    BOOL m_displayWasOff = FALSE;  // the display was off when the call came in
    BOOL m_wasForeground = FALSE;  // the player was in front when the call paused it
};
