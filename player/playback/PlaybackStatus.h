// PlaybackStatus.h: what plays, as CPlayback tells it at one moment under
// its lock: its own state and what the engine says of the track or stream.
#pragma once

#include "EngineTypes.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

struct PlaybackStatus {
    // The lock was had; FALSE after a time-out or a stop, and then all else is empty.
    BOOL taken = FALSE;
    BOOL playing = FALSE;
    BOOL paused = FALSE;
    BOOL stream = FALSE;
    CString currentFile;
    int lengthMs = 0;
    // What the engine says; all empty when there is none.
    BOOL hasEngine = FALSE;
    int positionMs = 0;
    EnginePlayState engineState = EnginePlayStopped;  // opening: the output prepares, or a stream connects
    EngineStreamState streamState = EngineStreamNone;
    // The station's name, genre and address, as far as it told them.
    BOOL station = FALSE;
    CString stationName, stationGenre, stationUrl;
    // While it buffers: the blocks filled and the blocks it waits for.
    int streamFill = 0;
    int streamPrebufferBlocks = 0;
    // While it plays: the stream's latest title.
    BOOL titled = FALSE;
    CString streamTitle;
};
