// BenchSupport.h: what the engine benchmarks share: their music, the flag
// that the end of playing sets, and the child that plays one file through
// the engine (the work folder and the timing are BenchTiming.h's).
#pragma once

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchTiming.h"
#include "EngineApi.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace bench {

// Ten minutes of 44.1 kHz stereo 16-bit music (two sines and pink noise), made
// by sox unless the file is there.
inline void MakeMusic(const std::string& path) {
    if (!Exists(path))
        Run("sox -n -r 44100 -c 2 -b 16 '" + path + "' synth 600 sine 220 sine 330 pinknoise vol 0.3 2>/dev/null");
}

// Set by OnEngineState when playing ends.
inline std::atomic<bool> g_ended{false};

inline void OnEngineState(void*, intptr_t state) {
    if (state == EnginePlayStopped) g_ended = true;
}

// The child process of a benchmark: plays one file through the engine to its
// end, with the given equalizer (none: the engine's default).
inline int PlayEngineFile(const std::string& path, const EqualizerSettings* eq = nullptr) {
    CSoundEngine* engine = EngineCreate();
    if (!engine) return 2;
    EngineSetWindow(engine, (HWND)(uintptr_t)1);  // the callback needs a notify window
    EngineSetCallback(engine, OnEngineState, nullptr);
    if (eq) EngineSetEqualizer(engine, eq);
    const std::u16string wide = vell::FromUtf8(path);
    int rc = 1;
    if (EngineOpen(engine, wide.c_str()) && EnginePlay(engine)) {
        while (!g_ended) Sleep(5);
        rc = 0;
    }
    EngineDestroy(engine);
    return rc;
}

}  // namespace bench
