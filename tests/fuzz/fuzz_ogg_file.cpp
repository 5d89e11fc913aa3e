// fuzz_ogg_file.cpp: fuzz target for Ogg Vorbis files through the integer
// decoder's file layer and the engine's callbacks, over the bytes in memory.
//
// Input: the bytes of a file. Opened (every link looked at), its comments
// read, decoded to the end through a small output room, then seeked into the
// middle and past the end.
#include <tremor/ivorbiscodec.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "OggFileDecoder.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
