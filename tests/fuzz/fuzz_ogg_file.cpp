// fuzz_ogg_file.cpp: fuzz target for Ogg Vorbis files: through the integer
// decoder's file layer and the engine's callbacks over the bytes in memory,
// and as a file through the engine's Ogg path.
//
// Input: the bytes of a file. In memory: opened (every link looked at), its
// comments read, decoded to the end through a small output room, then
// seeked into the middle and past the end. As a file: its comments as the
// tag of a file, then opened by the engine, its tag read, played to the end
// from the middle on the instant output device.
#include <tremor/ivorbiscodec.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "FuzzEngine.h"
#include "FuzzInputFile.h"
#include "OggFileDecoder.h"
#include "TagRecord.h"

namespace {

const fuzz::InputFile g_input("vell_fuzz_ogg_", ".ogg");

// Output enough for any honest input of the driver's sizes; a decoder that
// goes on beyond it is cut off there (what it gave so far is checked).
constexpr size_t kMaxPcmBytes = 8u << 20;

void Drain(COggFileDecoder& d, int channels) {
    std::vector<BYTE> out(1000);
    size_t total = 0;
    for (;;) {
        int got = 0;
        const int r = d.Read(out.data(), (int)out.size(), &got);
        if (r != COggFileDecoder::kData) break;
        if (got <= 0 || got > (int)out.size() || got % (2 * channels) != 0) std::abort();
        total += (size_t)got;
        if (total > kMaxPcmBytes) break;
    }
}

// Every text of a tag ends within its field.
void CheckTag(const TagRecord& tag) {
    for (const WCHAR* field : {tag.title, tag.artist, tag.album, tag.comment})
        if (std::char_traits<WCHAR>::find(field, 255, 0) == nullptr) std::abort();
    if (std::char_traits<WCHAR>::find(tag.genre, 256, 0) == nullptr) std::abort();
}

void ThroughTheEngine(const uint8_t* data, size_t size) {
    const std::u16string path = g_input.Write(data, size);
    CSoundEngine* engine = fuzz::Engine();
    TagRecord tag{};
    if (EngineGetFileTag(engine, path.c_str(), &tag)) CheckTag(tag);
    if (!EngineOpen(engine, path.c_str())) return;
    if (EngineGetTag(engine, &tag)) CheckTag(tag);
    EngineSeek(engine, EngineGetDuration(engine) / 2);
    fuzz::PlayToEnd(engine);
    EngineClose(engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ThroughTheEngine(data, size);
    auto d = COggFileDecoder::OpenMemory(data, size);
    if (!d) return 0;
    const VorbisStreamInfo info = d->Info();
    if (info.channels <= 0 || info.rate <= 0) std::abort();
    if (const vorbis_comment* c = d->Comments())
        for (int i = 0; i < c->comments; ++i)
            if (c->comment_lengths[i] < 0) std::abort();
    Drain(*d, info.channels);
    const int64_t total = d->Total();
    if (total < 0) std::abort();
    if (d->Seek(total / 2)) {
        if (d->Tell() > total) std::abort();
        Drain(*d, info.channels);
    }
    if (d->Seek(total + 1)) std::abort();
    return 0;
}
