// IAlarmListener.h: what the alarm clock (CAlarmClock) asks of the one who
// shows it (the frame): its timers, the screen and labels that follow it,
// and the steps of an alarm that are the window's (the track worker, the
// engine's making, playing the list, the player in front, switching off).
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// The alarm clock's timers; the frame maps each to a window timer.
enum class AlarmTimer { Start, Sleep };

class IAlarmListener {
public:
    virtual void StartAlarmTimer(AlarmTimer timer, UINT milliseconds) = 0;
    virtual void StopAlarmTimer(AlarmTimer timer) = 0;
    // The sleep label follows the alarm and the sleep timer.
    virtual void OnSleepStateChanged() = 0;
    // The alarm starts: the track-information worker stops first.
    virtual void OnAlarmStarting() = 0;
    virtual void ShowAlarmScreen() = 0;
    // The playback's engine, made when there is none.
    virtual void MakeEngine() = 0;
    // The alarm's file plays: the track display and controls follow it.
    virtual void OnAlarmFilePlaying(const CString& file) = 0;
    // The list plays (the play command).
    virtual void PlayList() = 0;
    virtual void BringPlayerToFront() = 0;
    // The sleep timer has run out: the player switches off now.
    virtual void SwitchOffNow() = 0;

protected:
    ~IAlarmListener() = default;
};
