// IPlaybackListener.h: what the playback tells the one who coordinates it
// (the frame): a track started, stopped, ended by itself or could not be
// opened (also one whose open outlasted its caller), each pass of the
// monitor thread and each round of eight.
//
// No lock of the playback is held while a listener runs, so a listener may
// call every verb of the playback.
#pragma once

#include "kernel/CString.h"

class IPlaybackListener {
public:
    // Start played a track (or readied it, paused); on the caller's thread.
    virtual void OnTrackStarted() = 0;
    // Stop ended what played (also when nothing played); on the caller's thread.
    virtual void OnTrackStopped() = 0;
    // The track ended by itself and no stop has overtaken that end: on the
    // monitor thread, with the coordinator's lock held (see CPlayback). The
    // listener goes on (opens and starts the next track) or stops.
    virtual void OnTrackEnded() = 0;
    // Open could not open path (a file or a stream, as the caller named it):
    // on the caller's thread, the coordinator's lock held again when the
    // caller held it.
    virtual void OnTrackFailed(const CString& path) = 0;
    // An open that outlasted its caller's wait (PlayResult::StillOpening)
    // has ended: the track plays (started), or could not be opened and
    // OnTrackFailed was told just before. On the open's own thread, with the
    // coordinator's lock held. Not told for an open that a verb overtook.
    virtual void OnLateTrackOpened(BOOL started) = 0;
    // One pass of the monitor thread, about every 199 ms and at once when
    // woken: pass goes round 1 to 8 (0 the very first), starting again at 1
    // after a new track (RestartMonitorCount), when newTrack is TRUE. Nothing
    // is held; work that needs the coordinator's lock takes it through
    // CPlayback::TakeCoordinator.
    virtual void OnMonitorPass(int pass, BOOL newTrack) = 0;
    // After the eighth pass, unless that pass found a new track (which
    // starts the count again instead): the monitor's slower work. On the
    // monitor thread; nothing is held.
    virtual void OnMonitorRound() = 0;

protected:
    ~IPlaybackListener() = default;
};
