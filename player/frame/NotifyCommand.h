// NotifyCommand.h: a Notify command as another program hands it to the
// player ("NotifyPlay", "NotifySetPos 500"): which command, and its number.
// The frame does what it says.
#pragma once

#include "kernel/CString.h"

struct NotifyCommand {
    enum Kind { None, WakeUp, Alert, Today, SetPos, SetPreamp, Open, Play, Stop };
    Kind kind = None;
    int value = 0;  // SetPos, SetPreamp: the number after the name and one separator

    // None for a text that is no Notify command, and for SetPos or
    // SetPreamp without digits (nothing is done then).
    static NotifyCommand Parse(const CString& text);
};
