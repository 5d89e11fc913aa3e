// WindowSlots.h: window handles that fit in 32 bits (internal to the UI
// library), so that a handle stored in a REG_DWORD registry value names the
// same window for every program of the user.
//
// A handle is (slot << 24) | counter. The slot (1 to 255) belongs to one
// process among the user's processes with windows: it holds the file
// "slot-<n>" of the per-user run folder under an exclusive lock for its
// life (the kernel drops the lock however the process ends) and sets the
// file's size to its process id (a file without data: taking a slot needs
// no free space, so programs start on a full disk too). The counter (1 to
// 0xFFFFFF) numbers that process's windows. With all 255 slots held by live
// processes a process gets none and can make no window; when the run folder
// refuses the slot files, stderr says so once.
#pragma once

#include "kernel/WinTypes.h"

namespace vell::ui {

class WindowSlots {
public:
    // This process's slot, claimed at the first call; 0 when none was free.
    static DWORD Own();
    // The process that holds a slot now; 0 when none does.
    static DWORD ProcessOf(DWORD slot);
};

}  // namespace vell::ui
