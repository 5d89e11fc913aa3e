// EngineChild.h: what the engine benches share: the sinks they play into and
// playing a file or source through the engine to its end.
#pragma once

#include <string>

#include "EngineApi.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace bench {

// The headline sink: buffers come back from the device's own thread, as a
// sound card's do, and every buffer is written out by a system call, as
// soon as it comes (the real-time wav: device would make a pass of ten
// minutes of audio last ten minutes).
inline const char* const kDeviceSink = "wav:fast:/dev/null";
// The instant sink: buffers come back inside the write. What a run costs on
// it is a lower bound of what playing costs.
inline const char* const kInstantSink = "null:fast";

// Set when playing ends; the waiting thread sleeps until then.
inline HANDLE EndedEvent() {
    static HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    return e;
}

inline void OnEngineState(void*, intptr_t state) {
    if (state == EnginePlayStopped) SetEvent(EndedEvent());
}

// A new engine that tells EndedEvent when it stops.
inline CSoundEngine* CreateEngine() {
    CSoundEngine* engine = EngineCreate();
    if (!engine) return nullptr;
    EngineSetWindow(engine, (HWND)(uintptr_t)1);  // the callback needs a notify window
    EngineSetCallback(engine, OnEngineState, nullptr);
    return engine;
}

// Plays what the engine has open to its end.
inline bool PlayToEnd(CSoundEngine* engine) {
    ResetEvent(EndedEvent());
    if (!EnginePlay(engine)) return false;
    WaitForSingleObject(EndedEvent(), INFINITE);
    return true;
}

// The child process of a benchmark: plays one file through the engine to its
// end, with the given equalizer (none: the engine's default).
inline int PlayEngineFile(const std::string& path, const EqualizerSettings* eq = nullptr) {
    CSoundEngine* engine = CreateEngine();
    if (!engine) return 2;
    if (eq) EngineSetEqualizer(engine, eq);
    const std::u16string wide = vell::FromUtf8(path);
    const int rc = EngineOpen(engine, wide.c_str()) && PlayToEnd(engine) ? 0 : 1;
    EngineDestroy(engine);
    return rc;
}

}  // namespace bench
