// SkipMode.h: what the two pairs of skip buttons skip. The outer pair (the
// skin's previous and next) and the inner pair (previous and next list)
// change places when the user switches the skip mode.
#pragma once

enum SkipMode : unsigned char {
    SkipTracks = 0,  // the outer pair skips tracks, the inner pair lists (a hold: tracks)
    SkipLists = 1,   // the pairs swapped: the outer pair skips lists
};
