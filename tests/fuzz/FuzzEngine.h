// FuzzEngine.h: the sound engine of a target's whole run, on the instant
// output device, and playing what it opened to its end.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "EngineApi.h"
#include "kernel/Sync.h"

namespace fuzz {

namespace engine_detail {

// Set by the engine's callback when playback has stopped.
inline HANDLE Stopped() {
    static HANDLE stopped = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    return stopped;
}

inline void OnState(void*, intptr_t value) {
    if (value == EnginePlayStopped) SetEvent(Stopped());
}

}  // namespace engine_detail

inline CSoundEngine* Engine() {
    static CSoundEngine* engine = [] {
        setenv("VELL_AUDIO", "null:fast", 1);
        CSoundEngine* e = EngineCreate();
        if (!e) std::abort();
        // The engine calls back only while it has a notify window; nobody
        // receives what it posts to this one.
        EngineSetWindow(e, (HWND)(uintptr_t)0x5150);
        EngineSetCallback(e, engine_detail::OnState, nullptr);
        return e;
    }();
    return engine;
}

// Plays what the engine opened to its end (nothing when it will not play).
// A minute is a cap for a hung decode loop, which is a finding.
inline void PlayToEnd(CSoundEngine* engine) {
    ResetEvent(engine_detail::Stopped());
    if (EnginePlay(engine) && WaitForSingleObject(engine_detail::Stopped(), 60000) != WAIT_OBJECT_0) std::abort();
}

}  // namespace fuzz
