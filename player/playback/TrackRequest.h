// TrackRequest.h: what CPlayback::Play is asked to play, and what came of it.
#pragma once

#include <functional>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

struct TrackRequest {
    // The entry: a file, or a stream when it begins "http://".
    CString path;
    // What opens: the path itself, or a copy of the file; empty opens
    // nothing (an entry cut at the name bound names no file).
    CString played;
    // Where the track starts (ms): a file only, and only below its length.
    int startMs = 0;
    // Run on the open's own thread before the open, nothing held: slow work
    // that decides what opens (a copy of the file in the fast folder takes
    // played's place). None: played opens.
    std::function<void(CString& played)> prepare;
    // Asked once the track has opened, with the coordinator's lock held
    // again, just before it starts: FALSE drops it (what asked for it has
    // moved on meanwhile). None: always wanted.
    std::function<BOOL()> stillWanted;
};

struct PlayResult {
    // Superseded: a verb came while the track opened (a stop, another
    // track): nothing of the request is left. StillOpening: the caller's
    // wait ran out; the track starts when it opens.
    enum Outcome { Started, NotOpened, NoEngine, Superseded, StillOpening };
    Outcome outcome = NoEngine;
    // The track is another file than the current one was (case ignored):
    // the track display has yet to read it.
    BOOL anotherFile = FALSE;
};
