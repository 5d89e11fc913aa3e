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
#include "FuzzEngine.h"
#include "FuzzInputFile.h"

namespace {

constexpr size_t kMaxAudioBytes = 64 * 1024;

const fuzz::InputFile g_input("vell_fuzz_mpeg_decode_", ".mp3");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    const size_t audio = size - 1 < kMaxAudioBytes ? size - 1 : kMaxAudioBytes;
    std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), data + 1, data + 1 + audio);
    const std::u16string path = g_input.Write(file.data(), file.size());

    CSoundEngine* engine = fuzz::Engine();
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
    fuzz::PlayToEnd(engine);
    EngineClose(engine);
    return 0;
}
