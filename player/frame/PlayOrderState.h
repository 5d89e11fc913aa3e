// PlayOrderState.h: the play orders and modes of the frame (a base of
// CMainFrame): the random orders of tracks and of favorites lists, the
// favorites range changer mode walks, the next list read ahead, and the
// shuffle, repeat, changer and skip modes. Its code is in FramePlayOrders.cpp.
#pragma once

#include <climits>
#include <vector>

#include "kernel/Collections.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"
#include "SkipMode.h"

enum WaitJob : DWORD;

// The modes each mode kind had last (Restore\ShufflePM, RepeatPM, ShuffleCM, RepeatCM).
struct SavedModes {
    ShuffleMode shufflePM = ShuffleOff;
    RepeatMode repeatPM = RepeatAll;
    ShuffleMode shuffleCM = ShuffleLists;
    RepeatMode repeatCM = RepeatAll;

    ShuffleMode& Shuffle(BOOL changer) { return changer ? shuffleCM : shufflePM; }
    RepeatMode& Repeat(BOOL changer) { return changer ? repeatCM : repeatPM; }
};

struct PlayOrderState {
    // Positions, ranges and counts are 32-bit: a list may hold more than 65535 entries.
    CDWordArray m_playOrder;  // entry indices; with shuffle all favorite x 65536 + entry
    int m_orderPos = 0;
    CDWordArray m_listOrder;  // favorite indices
    int m_listOrderPos = 0;
    int m_favRangeFirst = 0;  // the favorites lists changer mode walks
    int m_favRangeLast = -1;
    // The next list of changer mode, read ahead for the next track's information.
    CStringArray m_nextPaths;
    CStringArray m_nextLabels;
    CDWordArray m_nextOrder;
    int m_nextFavorite = 0xFFFF;  // 0xFFFF none
    BOOL m_changerMode = FALSE;  // else playlist mode
    ShuffleMode m_shuffleMode = ShuffleOff;
    RepeatMode m_repeatMode = RepeatAll;
    SavedModes m_savedModes;
    SkipMode m_skipMode = SkipTracks;
    DWORD m_randomSeed = 0;
    int m_listChoiceTimer = -1;

    void EmptyPlayOrders();

protected:
    BOOL ShuffleOn() const;
    BOOL UsesListOrder() const;
    // The favorites range, clamped to the lists there are.
    void FavoriteRange(int* first, int* last) const;
    // The random draw of every builder: pool into order, up to limit entries.
    void DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit = INT_MAX);
    // The wait jobs that build the orders of the modes.
    std::vector<WaitJob> OrderJobs() const;
    int RandomPlaceInNextList();
    int PlaceInNextOrder(int entry) const;
    void EmptyNextList();
    BOOL m_peekIntoNextList = FALSE;  // the peeked next track lies in the list read ahead
    BOOL m_preReadTaken = FALSE;      // the last walk read its list ahead
};
