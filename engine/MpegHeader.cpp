// MpegHeader.cpp: frame-header validity and decoding.
#include "MpegHeader.h"

namespace {

// kbps by [version row][layer - 1][index]; row 0 MPEG-1, row 1 MPEG-2 and 2.5.
const int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Hz by [version - 1][index].
const int kRates[3][4] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};

}  // namespace

BOOL IsValidMpegHeader(uint32_t h) {
    return (h & 0xFFE00000u) == 0xFFE00000u && ((h >> 19) & 3) != 1 && ((h >> 17) & 3) != 0 &&
           ((h >> 12) & 15) != 0 && ((h >> 12) & 15) != 15 && ((h >> 10) & 3) != 3;
}

BOOL ParseMpegHeader(uint32_t h, MpegFrameInfo* info) {
    // On FALSE *info is not written, so a caller may use it only after TRUE.
    if (!IsValidMpegHeader(h)) return FALSE;
    const int versionBits = (h >> 19) & 3;
    const int version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
    // The layer bits count backwards: 3 is layer 1 and 1 is layer 3. The validity test has
    // excluded 0, which would give 4 and index past the table.
    const int layer = 4 - ((h >> 17) & 3);
    const int kbps = kBitrates[version == 1 ? 0 : 1][layer - 1][(h >> 12) & 15];
    const int rate = kRates[version - 1][(h >> 10) & 3];
    if (kbps == 0 || rate == 0) return FALSE;
    const int padding = (h >> 9) & 1;
    MpegFrameInfo f{};
    f.mpegVersion = version;
    f.mpegLayer = layer;
    f.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
    f.sampleRate = rate;
    f.bitrateKbps = kbps;
    if (layer == 1) {
        // Layer 1 is measured in slots of 4 bytes, so the division must truncate before the
        // multiplication: 384 kbps at 44100 Hz gives 104 slots, 416 bytes, or 420 with padding.
        f.frameBytes = (12000 * kbps / rate + padding) * 4;
        f.samplesPerFrame = 384;
    } else if (layer == 3 && version != 1) {
        f.frameBytes = 72000 * kbps / rate + padding;
        f.samplesPerFrame = 576;
    } else {
        // 144000 is 1152 samples / 8 bits * 1000: 128 kbps at 44100 Hz gives 417 bytes, 418 with
        // padding. The 576-sample frames above use half of it.
        f.frameBytes = 144000 * kbps / rate + padding;
        f.samplesPerFrame = 1152;
    }
    *info = f;
    return TRUE;
}

BOOL SameMpegStream(const MpegFrameInfo& a, const MpegFrameInfo& b) {
    // Bit rate and frame length are left out because they change between the frames of a
    // variable-rate stream.
    return a.mpegVersion == b.mpegVersion && a.mpegLayer == b.mpegLayer && a.sampleRate == b.sampleRate;
}
