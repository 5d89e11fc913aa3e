// ScreenSetting.h: the simulated screen that VELL_SCREEN names (WxH[@dpi]),
// read by the display at start and by the drawing calls until the display
// tells them its own.
#pragma once

#include "kernel/WinTypes.h"

namespace vell {

struct ScreenSetting {
    int width = 480, height = 640, dpi = 192;
};

// The screen a VELL_SCREEN text names: WxH[@dpi] ("x" or "X"). A screen given
// without its dpi gets the device's own: 96 when a side is 320 pixels or
// less, else 192. A null or malformed text, or a side outside 1..8192, keeps
// the default size; a dpi outside 1..1000 is ignored.
VELL_API ScreenSetting ParseScreenSetting(const char* text);

}  // namespace vell
