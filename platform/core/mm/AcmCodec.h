// AcmCodec.h: the codecs behind the ACM streams (internal to platform/core).
//
// A wave format record is parsed once into AcmFormat (checked for
// consistency, WAVE_FORMAT_EXTENSIBLE resolved to its sub-format); a decoder
// turns whole source blocks into interleaved samples scaled to 32 bits, and
// PackPcm writes those as PCM of the destination width.
#pragma once

#include "mm/MMSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vell {

struct AcmFormat {
    WORD tag = 0;  // the plain tag (the sub-format of an extensible record)
    WORD channels = 0;
    DWORD rate = 0;
    WORD bits = 0;         // container bits per sample (4 for the ADPCM codecs)
    DWORD blockBytes = 0;  // nBlockAlign: one ADPCM block, or one sample frame
    DWORD blockFrames = 0; // sample frames one whole block decodes to
    std::vector<int16_t> coefs;  // MS ADPCM: coefficient pairs
};

// Reads a source record; false when the codec is not supported or the record
// contradicts itself (channels, bits, block align, extension).
bool ParseAcmSource(const WAVEFORMATEX* wfx, AcmFormat* out);
// Reads a destination record: PCM (plain or extensible) at 8, 16, 24 or 32 bits.
bool ParseAcmPcmDestination(const WAVEFORMATEX* wfx, AcmFormat* out);
inline constexpr WORD kAcmMaxChannels = 8;

class AcmDecoder {
public:
    static std::unique_ptr<AcmDecoder> Create(const AcmFormat& format);
    virtual ~AcmDecoder() = default;
    // Decodes `blocks` whole blocks into blocks * blockFrames * channels
    // samples; false when the data is damaged beyond decoding.
    virtual bool DecodeBlocks(const BYTE* src, DWORD blocks, int32_t* out) = 0;
    // A trailing partial block of `bytes` bytes (less than a block): the
    // frames it holds (0: nothing decodable) and their decoding.
    virtual DWORD PartialFrames(DWORD bytes) const { (void)bytes; return 0; }
    virtual bool DecodePartial(const BYTE* src, DWORD bytes, int32_t* out) {
        (void)src; (void)bytes; (void)out; return false;
    }
};

// Writes `count` 32-bit scaled samples as PCM of `bits` (8 unsigned, 16, 24,
// 32 signed, little-endian), rounding to nearest and clipping.
void PackPcm(const int32_t* in, size_t count, WORD bits, BYTE* out);

}  // namespace vell
