// PlayerView.cpp: the player's state as the enable rules and the menus read it.
#include "menus/PlayerView.h"

#include "playback/Playback.h"
#include "playlist/Playlist.h"

PlayerView PlayerView::Of(const CPlaylist& playlist, const CPlayback& playback) {
    PlayerView view;
    view.rows = playlist.RowCount();
    view.sel = playlist.SelectedRow();
    view.favs = playlist.FavoriteCount() > 0;
    view.stream = view.sel != -1 && playlist.EntryPathOfRow(view.sel).Left(7).CompareNoCase(u"http://") == 0;
    view.playing = playback.IsPlaying() != 0;
    view.paused = playback.IsPaused() != 0;
    view.changer = playlist.InChangerMode();
    return view;
}
