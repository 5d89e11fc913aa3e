// TerminationRequest.h: a request from outside to end the program, as a
// desktop session's logout or a service manager sends it (SIGTERM), handed
// to the program as a window message so that it ends the way it normally
// does, saving what it saves.
//
// Without a call SIGTERM ends the process at once (the system's default).
// From a call on, SIGTERM posts the message to the window instead: the
// signal only wakes a thread of the layer, which posts it. Calling again
// names another window; a null window gives SIGTERM back its default.
#pragma once

#include "kernel/WinTypes.h"

VELL_API void PostOnTerminationRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
