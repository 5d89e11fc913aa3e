// SubmenuPlacement.h: where a popup menu's submenu opens when it finds no
// room beside its parent, so that the parent's labels stay readable; internal
// to the UI library (PopupMenu.cpp).
//
// The rule: the submenu covers none of the starts of the parent's labels
// (each row's first quarter: its check-mark column and first letters) nor
// the item that opened it. Beside the parent wins when it is free; else over
// the parent's other side, above or below it, shifted along the screen, at
// its full height where it can, else as tall as it can (it scrolls, as a
// menu taller than the screen does). Among free places one that leaves its
// own widest submenu the room to do the same wins, then the one that covers
// the least of the parent's whole labels, then of the lower levels' starts,
// then the nearest to the place beside. Only where no place leaves the
// starts and the opener free does it cover some: the opener last, then the
// least of the starts.
#pragma once

#include <vector>

#include "kernel/WinTypes.h"

namespace vell::ctl {

// What the place is chosen from; every rectangle in screen coordinates.
struct SubmenuRoom {
    SIZE screen{};
    SIZE size{};                    // the submenu at its full height (at most the screen's)
    int minHeight = 0;              // the least height at which it still shows an item, scrolling
    int ownStart = 0;               // the width of the starts of its own labels
    int childWidth = 0;             // the width of its widest submenu (0: it has none)
    POINT beside{};                 // where it goes beside its parent (kept on the screen)
    RECT parent{};                  // the parent level's window
    RECT opener{};                  // the parent's item that opens it
    std::vector<RECT> starts;       // the starts of the parent's labels
    std::vector<RECT> labels;       // the parent's labels whole
    std::vector<RECT> lowerStarts;  // the starts of the labels of the levels below the parent
};

// The submenu's window rectangle; shorter than room.size.cy where it must
// scroll to leave the parent's label starts and the opener free.
RECT PlaceSubmenu(const SubmenuRoom& room);

}  // namespace vell::ctl
