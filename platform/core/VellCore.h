// VellCore.h: everything of the platform core, for the system's code.
#pragma once

#include "WinTypes.h"
#include "KernelObject.h"
