// VellHome.h: where the per-user state of the system lives.
//
// VELL_HOME (default $XDG_DATA_HOME/vell, else $HOME/.local/share/vell) holds
// the registry database, the "Windows" folder and the notifications. Its run/
// sub-folder holds the lock files of named objects and the sockets through
// which programs of the same user reach each other's windows.
//
// Folders the layer creates get mode 0700. A folder that already exists is
// used as it is, and only when it is a folder owned by the user and not
// writable by group or others (its mode is never changed): another user who
// made it first could otherwise read and replace the settings, or pose as a
// running program. Anything else is refused: the call returns an empty
// string, sets the last error (ERROR_ACCESS_DENIED; ERROR_PATH_NOT_FOUND when
// none of the three variables names a folder) and says why once on stderr.
// There is no shared fallback such as a folder under /tmp.
#pragma once

#include <string>

#include "kernel/WinTypes.h"

namespace vell {

// The per-user folder, created on first use. UTF-8, no trailing "/"; empty when refused.
VELL_API std::string HomeDir();
// The folder the environment names for HomeDir, as HomeDir would give it,
// without looking at it; empty when none is named. For a caller that holds
// something it opened in a folder HomeDir gave: that folder is still the
// user's as long as the environment names the same one.
VELL_API std::string NamedHomeDir();
// HomeDir()/run, under the same rules; empty when refused.
VELL_API std::string RuntimeDir();
// Creates each missing folder of path with mode 0700; 0 or an errno value.
VELL_API int CreateMissingFolders(const std::string& path);

}  // namespace vell
