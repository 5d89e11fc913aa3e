// StartMode.h: what the player does after its start when no item was handed
// to it (Settings\StartMode; the setup wizard and the editor choose it).
#pragma once

enum StartMode : unsigned char {
    StartNothing = 0,               // an empty list (an alarm start restores the last list)
    StartAllFavoritesShuffled = 1,  // read as StartAllFavoritesPlay with ShufflePM shuffling
    StartAllFavoritesPlay = 2,      // all favorites as one list, playing
    StartLastList = 3,              // the last list, its last entry selected
    StartLastListPlay = 4,
    StartLastFavorite = 5,          // the last favorite, in changer mode when Settings\UseChanger
    StartLastFavoritePlay = 6,
    StartAllFavorites = 7,          // all favorites as one list, the last entry shown
};

// The modes that start playing at once.
constexpr bool StartsPlaying(StartMode mode) {
    return mode == StartAllFavoritesPlay || mode == StartLastListPlay || mode == StartLastFavoritePlay;
}

// The modes that take the last favorite.
constexpr bool StartsWithLastFavorite(StartMode mode) {
    return mode == StartLastFavorite || mode == StartLastFavoritePlay;
}

// The mode that starts as mode does and then plays: the next one, where the
// last (all favorites shown) wraps to all favorites playing.
constexpr StartMode WithPlayback(StartMode mode) {
    return mode == StartAllFavorites ? StartAllFavoritesPlay : StartMode(mode + 1);
}
