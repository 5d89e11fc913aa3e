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
    // ---- found by the walk, in no item of issue 34 ----
    {"new: the frame's tool bar runs off the right edge at 480 and 240 wide", "player", "480x640|240x320", "*",
     "outside", "bar button 11004 *"},
    {"new: the about box keeps its portrait layout on a landscape screen", "player", "640x480", "*About / help",
     "outside|covered", "skin label 12002 *"},
    {"new: the sample skin's landscape list dialog lays its list over the Up and Down buttons' default places",
     "player", "640x480", "*the sample skin*Choose Screen*", "blank", "skin button 12102 *|skin button 12111 *"},
    {"new: the decoder plug-ins dialog's help runs off a landscape and a small screen", "setup", "640x480|240x320",
     "page Files > Decoder plug-ins", "outside", "edit 1009 *"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},  // (end)
};

}  // namespace walk
