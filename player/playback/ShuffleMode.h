// ShuffleMode.h: which random orders the player plays by. Playlist mode
// knows off and the list's tracks; changer mode off and the four below.
// The values are those kept in Settings and Restore (ShufflePM, ShuffleCM).
#pragma once

enum ShuffleMode : unsigned char {
    ShuffleOff = 0,
    ShuffleTracks = 1,         // playlist mode: the list's tracks in a random order
    ShuffleLists = 1,          // changer mode: the lists in a random order, each list's tracks in order
    ShuffleFiles = 2,          // changer mode: each list's tracks in a random order, the lists in order
    ShuffleFilesAndLists = 3,  // changer mode: both
    ShuffleAll = 4,            // changer mode: tracks drawn over all favorites lists
    ShuffleAudiobook = 255,    // an audiobook list's start: off, and the next step stays off
};

constexpr bool IsShuffling(ShuffleMode mode) { return mode != ShuffleOff && mode != ShuffleAudiobook; }

// Changer mode's shuffle lists: only the lists are drawn, the tracks play in order.
constexpr bool ShufflesListsOnly(ShuffleMode mode, bool changer) { return changer && mode == ShuffleLists; }

// The modes that draw an order of the favorites lists (shuffle lists and files/lists).
constexpr bool DrawsListOrder(ShuffleMode mode, bool changer) {
    return changer && (mode == ShuffleLists || mode == ShuffleFilesAndLists);
}

// The modes that draw the tracks of each list: playlist mode's, and changer mode's files and files/lists.
constexpr bool DrawsFileOrder(ShuffleMode mode, bool changer) {
    return !changer || mode == ShuffleFiles || mode == ShuffleFilesAndLists;
}
