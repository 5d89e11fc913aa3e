// TrackFileInfo.h: what an engine tells of the file it has open: its tag,
// its format and the tag's cover picture, which the record owns. CPlayback
// reads it through its engine; the track display takes it over.
#pragma once

#include "EngineTypes.h"
#include "TagRecord.h"
#include "kernel/WinTypes.h"

class CSoundEngine;

struct TrackFileInfo {
    // An embedded cover picture as the engine hands it over (freed with free).
    struct Cover {
        Cover() = default;
        Cover(const Cover&) = delete;
        Cover& operator=(const Cover&) = delete;
        ~Cover() { Release(); }
        void Release();
        // Takes other's picture over; other is left empty.
        void TakeFrom(Cover& other);
        void* data = nullptr;
        int size = 0;
        int format = 0;
    };

    TagRecord tag{};
    AudioFormatInfo format{};
    BOOL tagged = FALSE;
    Cover cover;

    // Reads the tag, format and picture of the file open in engine.
    void ReadFrom(CSoundEngine* engine);
    // Takes other's over (its picture with it; other keeps none).
    void TakeFrom(TrackFileInfo& other);
};
