// ScreenSetting.cpp: parsing VELL_SCREEN.
#include "gdi/ScreenSetting.h"

#include <algorithm>
#include <cstdlib>

namespace vell {

ScreenSetting ParseScreenSetting(const char* text) {
    ScreenSetting s;
    if (!text || !*text) return s;
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (!end || (*end != 'x' && *end != 'X')) return s;
    const long h = std::strtol(end + 1, &end, 10);
    long dpi = 0;
    if (end && *end == '@') dpi = std::strtol(end + 1, &end, 10);
    if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
        s.width = int(w);
        s.height = int(h);
        s.dpi = std::min(w, h) <= 320 ? 96 : 192;
    }
    // Comes after the size so that a given dpi replaces the derived one: 240x320 alone gives 96,
    // 240x320@120 gives 120. It also counts when the size was refused: 0x0@120 yields 480x640 at
    // 120.
    if (dpi > 0 && dpi <= 1000) s.dpi = int(dpi);
    return s;
}

}  // namespace vell
