// PcmSource.h: a source of ready PCM that the engine plays as a file through
// the common decode loop; used for generated sound (tests, benchmarks).
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

class CPcmSource {
public:
    virtual ~CPcmSource() = default;

    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    virtual int BitsPerSample() const = 0;  // 8 (unsigned) or 16 (signed, little-endian)
    // Length in frames; 0 when the source does not tell.
    virtual int64_t TotalFrames() const = 0;
    // Fills up to `bytes` bytes (whole frames) from the current position:
    // the count, 0 at the end, -1 on an error.
    virtual int Read(BYTE* data, int bytes) = 0;
    // Moves to a frame; FALSE when it cannot.
    virtual BOOL Seek(int64_t frame) = 0;
};
