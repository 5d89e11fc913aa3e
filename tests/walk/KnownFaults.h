// KnownFaults.h: what the walk finds today that is known and being mended
// elsewhere, each entry naming its item of the issue that tracks it.
// TEMPORARY: strike an entry once its mend has landed; the walk fails for
// an entry that no longer matches anything, so a stale one shows.
//
// Fields are glob patterns (fnmatch): the program ("player", "setup"), the
// screen sizes it shows at ("*" all, "240x320", "240x320|320x240" either),
// the screen, the check and the control as the walk reports them.
#pragma once

namespace walk {

struct KnownFault {
    const char* item;  // the item, e.g. "issue 34 item 1"
    const char* program;
    const char* sizes;
    const char* screen;
    const char* check;
    const char* control;
};

// Not faults: what a check takes for one but the product means so. These stay.
inline const KnownFault kIntended[] = {
    // The alarm's wake-up indicator is a plain colour by design (red, green, bright green by the wake-up type).
    {"intended", "player", "*", "Sleep timer / Alarm clock*", "blank", "skin button 15031 *"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},  // (end)
};

inline const KnownFault kKnownFaults[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},  // (end)
};

}  // namespace walk
