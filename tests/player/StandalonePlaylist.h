// StandalonePlaylist.h: a playlist and a playback composed as the frame
// composes them, with nothing listening and no list, for the tests of the
// objects that play through them without a frame (the phone watch, the
// alarm clock).
#pragma once

#include "playback/IPlaybackListener.h"
#include "playback/IPreCopyListener.h"
#include "playback/Playback.h"
#include "playback/PreCopier.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"

namespace playertest {

// Listens to a playlist and a playback and does nothing.
class QuietListener : public IPlaylistListener, public IPlaybackListener, public IPreCopyListener {
public:
    void OnRowsReset() override {}
    void OnRowsAdded(int) override {}
    void OnRowMoved(int, int) override {}
    void OnRowRemoved(int) override {}
    void OnRowRelabelled(int) override {}
    void OnSelectionChanged(int, BOOL) override {}
    void OnPlaylistChanged(PlaylistChange) override {}
    void OnPositionShown(int) override {}
    void OnTrackDisplayReleased() override {}
    void OnPlaybackStopping() override {}
    void OnEngineNeeded() override {}
    BOOL RunLongWork(const PlaylistWork&, int*) override { return FALSE; }
    BOOL AskBeforeReplacingRecentList() override { return TRUE; }
    void OnPlayAgain() override {}
    void OnTrackStarted() override {}
    void OnTrackStopped() override {}
    void OnTrackEnded() override {}
    void OnTrackFailed(const CString&) override {}
    void OnLateTrackOpened(BOOL) override {}
    void OnMonitorPass(int, BOOL) override {}
    void OnMonitorRound() override {}
    void OnPreCopyProgress(const CString&) override {}
    void OnPreCopyFailed(const CString&) override {}
    void WaitForPreCopyInWindow() override {}
};

struct StandalonePlaylist {
    QuietListener quiet;
    CRegistryProfile profile{u"StandalonePlaylist"};  // no registry key: nothing is written
    CPreCopier preCopier{&quiet};
    CPlaylist list{playback, preCopier, quiet, profile, PlaylistSettings()};
    CPlayback playback{&quiet, &list.ListLock()};
};

}  // namespace playertest
