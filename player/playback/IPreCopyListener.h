// IPreCopyListener.h: what the pre-copier tells the one who owns it (the
// frame): how far a copy the user waits for has gone, a copy that failed,
// and that the user must wait for the copy of the file about to play.
#pragma once

#include "kernel/CString.h"

class IPreCopyListener {
public:
    // "%d%% - Copying %s" after each block, on the copy thread (or at once on
    // the waiting thread for a copy that has gone some way); any wait window
    // over the copy shows it.
    virtual void OnPreCopyProgress(const CString& text) = 0;
    // A copy failed for want of memory, or reading or writing; on the copy thread.
    virtual void OnPreCopyFailed(const CString& text) = 0;
    // The file about to play is still being copied: the user waits for it
    // (the wait window's job lets a held copy go on, then waits for it).
    // Returns once the copy has ended; on the UI thread.
    virtual void WaitForPreCopyInWindow() = 0;

protected:
    ~IPreCopyListener() = default;
};
