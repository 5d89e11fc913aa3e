// DefaultSkin.h: the built-in skin, loaded under the name "-" (without
// package) whenever no skin can be read: two screens, each for 240 x 320,
// 240 x 240 and 320 x 240, and the selection screen, drawn without images.
#pragma once

#include "kernel/WinTypes.h"

extern const TCHAR DefaultSkinText[];

// The built-in skin's name.
#define DEFAULT_SKIN_NAME u"-"
