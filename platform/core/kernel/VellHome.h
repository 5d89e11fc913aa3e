// VellHome.h: where the per-user state of the system lives.
//
// VELL_HOME (default $XDG_DATA_HOME/vell, else ~/.local/share/vell) holds the
// registry database, the "Windows" folder and the notifications. Its run/
// sub-folder (mode 0700) holds the lock files of named objects and the
// sockets through which programs of the same user reach each other's windows.
#pragma once

#include <string>

#include "kernel/WinTypes.h"

namespace vell {

// The per-user folder, created (mode 0700) on first use. UTF-8, no trailing "/".
VELL_API std::string HomeDir();
// HomeDir()/run, created with mode 0700.
VELL_API std::string RuntimeDir();

}  // namespace vell
