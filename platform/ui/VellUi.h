// VellUi.h: everything of the window system and drawing, for the system's code.
#pragma once

#include "Gdi.h"
#include "WinInput.h"
#include "WinShell.h"
#include "WinUser.h"
