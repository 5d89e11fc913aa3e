// RepeatMode.h: what the player does at the end of a track and of a list.
// The values are those kept in Settings and Restore (RepeatPM, RepeatCM).
#pragma once

enum RepeatMode : unsigned char {
    RepeatOff = 0,             // play all once; changer mode goes on with the next list up to the last
    RepeatList = 1,            // the same list again (changer mode only)
    RepeatAll = 2,             // start again; changer mode goes on with the next list, wrapping around
    RepeatTrack = 3,           // the track once more
    RepeatStopAfterList = 4,   // stop at the end of the list (changer mode only)
    RepeatStopAfterTrack = 5,  // select the next track without playing it
};

// Repeat list and stop after list keep changer mode in the list it plays;
// they exist in changer mode without shuffle all only.
constexpr bool KeepsToOneList(RepeatMode mode) { return mode == RepeatList || mode == RepeatStopAfterList; }
