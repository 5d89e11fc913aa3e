// IPhoneListener.h: what the phone watch (CPhoneWatch) asks of the one who
// shows the player (the frame) while a call comes and goes: the display,
// the window's timer that resumes after a call, the play command, the line
// reset posted for later, and the player in front.
#pragma once

#include "kernel/WinTypes.h"

class IPhoneListener {
public:
    // The display's state (0 on; 3 and more: the player's screen is off) and its power.
    virtual int DisplayState() const = 0;
    virtual void PowerDisplay(int mode) = 0;
    virtual BOOL IsInFront() const = 0;
    // Ends the display's wake-up timer or a waiting resume; TRUE when it was the resume.
    virtual BOOL EndWakeTimer() = 0;
    // The resume after a call, after milliseconds (TimerCallResume).
    virtual void StartResumeTimer(UINT milliseconds) = 0;
    // The play command, now.
    virtual void PlayAfterCall() = 0;
    // The lines are opened again once the callback has returned.
    virtual void ResetLinesLater() = 0;
    virtual void BringPlayerToFront() = 0;
    // A call paused playback: the controls follow.
    virtual void OnPausedForCall() = 0;

protected:
    ~IPhoneListener() = default;
};
