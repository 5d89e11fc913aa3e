// IHeldMessagesHost.h: what the held messages (CHeldMessages) ask of the
// window they wait for (the frame): whether a wait window works, a message
// posted to the window, and a handed-over text run now.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class IHeldMessagesHost {
public:
    // A wait window other than the lock runs the window's jobs: commands and texts wait.
    virtual BOOL WaitWindowWorks() const = 0;
    virtual void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A whole hand-over text: Notify commands and paths to open (CPlayerCommandLine::ItemsOf).
    virtual void RunText(const CString& text) = 0;

protected:
    ~IHeldMessagesHost() = default;
};
