// PhoneSettings.h: the settings the phone watch reads (CPhoneWatch takes a
// copy at each load): whether the end of a call resumes what it paused, and
// after how many seconds. A part of the player's settings record
// (PlayerSettings), whose loader fills it.
#pragma once

#include "kernel/WinTypes.h"

struct PhoneSettings {
    int m_callContinue = 1;
    BYTE m_callContinueDelay = 5;
};
