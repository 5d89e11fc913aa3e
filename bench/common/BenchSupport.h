// BenchSupport.h: what the engine benchmarks share: the work folder and its
// music, timing a peer program under /usr/bin/time, the flag that the end of
// playing sets, and the child that plays one file through the engine.
#pragma once

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "EngineApi.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace bench {

inline int Run(const std::string& command) { return std::system(command.c_str()); }

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The work folder: the first argument, or `fallback`; made when missing.
inline std::string WorkFolder(int argc, char** argv, const std::string& fallback) {
    const std::string work = argc >= 2 ? argv[1] : fallback;
    Run("mkdir -p '" + work + "'");
    return work;
}

// Ten minutes of 44.1 kHz stereo 16-bit music (two sines and pink noise), made
// by sox unless the file is there.
inline void MakeMusic(const std::string& path) {
    if (!Exists(path))
        Run("sox -n -r 44100 -c 2 -b 16 '" + path + "' synth 600 sine 220 sine 330 pinknoise vol 0.3 2>/dev/null");
}

struct Usage {
    double cpu = 0;  // user + system seconds
    double system = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Runs a command under /usr/bin/time and reads what it measured. A shared
// machine makes one run's CPU time wander by a tenth or more, so the command
// runs a few times and the run that cost least is kept.
inline Usage Timed(const std::string& work, const std::string& command, int runs = 3) {
    const std::string out = work + "/time.txt";
    Usage best;
    for (int i = 0; i < runs; ++i) {
        if (Run("/usr/bin/time -f '%U %S %M' -o '" + out + "' " + command + " > /dev/null 2>&1") != 0) return Usage{};
        std::ifstream in(out);
        double user = 0, sys = 0;
        Usage u;
        if (!(in >> user >> sys >> u.maxRssKb)) return Usage{};
        u.cpu = user + sys;
        u.system = sys;
        u.ok = true;
        if (!best.ok || u.cpu < best.cpu) best = u;
    }
    return best;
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
