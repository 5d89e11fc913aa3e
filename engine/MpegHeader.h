// MpegHeader.h: MPEG audio frame headers: the validity rules, the decoded
// header (version, layer, channels, rate, bit rate, frame length) and the
// quick three-byte sync test used while scanning byte by byte.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

// The decoded header of a frame.
struct MpegFrameInfo {
    int32_t mpegVersion;      // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    int32_t mpegLayer;        // 1-3
    int32_t channels;         // 1 for single-channel mode, else 2
    int32_t sampleRate;       // Hz
    int32_t bitrateKbps;
    int32_t frameBytes;       // padding included (in a file's format record: the average)
    int32_t samplesPerFrame;  // 384, 576 or 1152
};

// The 32-bit header at p, first byte most significant.
inline uint32_t MpegHeaderAt(const BYTE* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Sync bits set; version not reserved; layer not 0; bit-rate index neither 0
// (free format) nor 15; sample-rate index not 3.
BOOL IsValidMpegHeader(uint32_t header);
// Decodes a valid header; FALSE for an invalid one.
BOOL ParseMpegHeader(uint32_t header, MpegFrameInfo* info);
// Two headers of the same stream: the same version, layer and sample rate.
BOOL SameMpegStream(const MpegFrameInfo& a, const MpegFrameInfo& b);
// The quick test of three bytes: sync, a layer, a usable bit-rate index and
// rate index (the version bits are not tested).
inline BOOL MpegQuickSync(const BYTE* p) {
    return p[0] == 0xFF && p[1] >= 0xE0 && (p[1] & 6) != 0 && p[2] < 0xF0 && p[2] > 15 && (p[2] & 0x0C) != 0x0C;
}
// Version (1, 2, 3 for MPEG-2.5) and layer of the bytes that passed the quick test.
inline int MpegQuickVersion(const BYTE* p) { return (p[1] & 0x10) == 0 ? 3 : (p[1] & 0x08) ? 1 : 2; }
inline int MpegQuickLayer(const BYTE* p) { return 4 - ((p[1] >> 1) & 3); }
