// fuzz_mpeg_decode.cpp: fuzz target for the engine's MPEG decode loop.
//
// Input: byte 0 holds options (bit 0: exact length, bit 1: the equalizer
// on, bit 2: a seek to the middle first); the rest is the audio of a file,
// put behind an empty ID3v2 tag so that the probe takes every input and the
// open looks for frames in all of it. Whatever the open accepts is played to
// its end on the instant output device; the engine's callback tells the
// end. Inputs are cut at 64 KB: a few hundred frames at the most.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "EngineApi.h"
#include "FuzzInputFile.h"
#include "kernel/Sync.h"

namespace {

constexpr size_t kMaxAudioBytes = 64 * 1024;

const fuzz::InputFile g_input("vell_fuzz_mpeg_decode_", ".mp3");

// Set by the engine's callback when playback has stopped.
HANDLE g_stopped = CreateEvent(nullptr, FALSE, FALSE, nullptr);

void OnState(void*, intptr_t value) {
    if (value == EnginePlayStopped) SetEvent(g_stopped);
}

CSoundEngine* Engine() {
    static CSoundEngine* engine = [] {
        setenv("VELL_AUDIO", "null:fast", 1);
        CSoundEngine* e = EngineCreate();
        if (e) {
            // The engine calls back only while it has a notify window; nobody
            // receives what it posts to this one.
            EngineSetWindow(e, (HWND)(uintptr_t)0x5150);
            EngineSetCallback(e, OnState, nullptr);
        }
        return e;
    }();
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    const size_t audio = size - 1 < kMaxAudioBytes ? size - 1 : kMaxAudioBytes;
    std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), data + 1, data + 1 + audio);
    const std::u16string path = g_input.Write(file.data(), file.size());

    CSoundEngine* engine = Engine();
    if (!engine) std::abort();
    OutputOptions o{};
    EngineGetOutputOptions(engine, &o);
    o.exactMp3Length = options & 1;
    EngineSetOutputOptions(engine, &o);
    EqualizerSettings eq{};
    EngineGetEqualizer(engine, &eq);
    eq.enabled = (options >> 1) & 1;
    for (int i = 0; i < 10; ++i) eq.band[i] = (i * 7) % 64;
    EngineSetEqualizer(engine, &eq);

    if (!EngineOpen(engine, path.c_str())) return 0;
    if (options & 4) EngineSeek(engine, EngineGetDuration(engine) / 2);
    ResetEvent(g_stopped);
    // A minute is a cap for a hung decode loop, which is a finding.
    if (EnginePlay(engine) && WaitForSingleObject(g_stopped, 60000) != WAIT_OBJECT_0) std::abort();
    EngineClose(engine);
    return 0;
}
