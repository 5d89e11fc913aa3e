// TerminationRequest.h: a request from outside to end the program, as a
// desktop session's logout or a service manager sends it (SIGTERM), as
// Ctrl-C in the terminal sends it (SIGINT), or as the terminal sends it when
// it is closed (SIGHUP), handed to the program as a window message so that
// it ends the way it normally does, saving what it saves.
//
// Without a call the three end the process at once (the system's default).
// From a call on, each of them posts the message to the window instead: the
// signal only wakes a thread of the layer, which posts it. Calling again
// names another window; a null window gives the three their default back.
// A signal that was ignored when the first call came (a start under nohup
// ignores SIGHUP, a background job of a shell SIGINT) stays ignored.
#pragma once

#include "kernel/WinTypes.h"

VELL_API void PostOnTerminationRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
