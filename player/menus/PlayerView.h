// PlayerView.h: PlayerView, what the enable rules and the menus read of the
// player at one moment: the rows and the selection, whether the selected row
// names a stream, what plays, changer mode and whether there are favorites.
#pragma once

#include "kernel/WinTypes.h"

class CPlayback;
class CPlaylist;

struct PlayerView {
    int rows = 0, sel = -1;
    BOOL favs = FALSE, stream = FALSE, playing = FALSE, paused = FALSE, changer = FALSE;

    static PlayerView Of(const CPlaylist& playlist, const CPlayback& playback);
};
