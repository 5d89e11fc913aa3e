// VellUi.h: everything of the window system and drawing, for the system's code.
#pragma once

#include "gdi/Gdi.h"
#include "user/WinInput.h"
#include "user/WinNotify.h"
#include "user/WinShell.h"
#include "user/TerminationRequest.h"
#include "user/WinTapi.h"
#include "user/WinUser.h"
