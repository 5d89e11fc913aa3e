// RiffParser.h: finds the format and the audio data of a RIFF WAVE file.
//
// Chunks are walked by their sizes (with the pad byte after odd sizes), so a
// "data" inside another chunk is never taken for the real one. Everything
// read from the file is bounded before use: the format chunk may be at most
// a full WAVEFORMATEX with the largest extension, its extension size is cut
// to the bytes really present, and the data size to the end of the file.
#pragma once

#include <cstdint>
#include <vector>

#include "mm/MMSystem.h"

// Random access to the bytes of a file.
class CRiffSource {
public:
    virtual ~CRiffSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to length bytes at position; got is short only at the end.
    // FALSE on a read error.
    virtual BOOL ReadAt(uint64_t position, void* buffer, DWORD length, DWORD* got) = 0;
};

struct WaveLayout {
    // The "fmt " record, at least 18 bytes (zero-filled); cbSize counts the
    // extension bytes that really follow it.
    std::vector<BYTE> format;
    uint64_t dataStart = 0;
    uint64_t dataSize = 0;  // at most the bytes left in the file
    BOOL hasFact = FALSE;
    DWORD factSamples = 0;  // samples per channel, from "fact"

    const WAVEFORMATEX* Format() const { return reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
};

class CRiffParser {
public:
    // The largest format chunk: WAVEFORMATEX with a 65535-byte extension.
    static constexpr DWORD kMaxFormatBytes = sizeof(WAVEFORMATEX) + 0xFFFF;
    // Block aligns above this are refused (the decoders read in 4 KB steps).
    static constexpr DWORD kMaxBlockAlign = 4096;

    // Reads the RIFF header and the chunks up to the first "data" chunk with
    // a nonzero size. With formatOnly it stops after the format chunk. FALSE
    // when the file is not RIFF WAVE, a chunk is cut short, or the format
    // contradicts itself (no channels, rate or block align, PCM widths that
    // do not match the block align, ...).
    static BOOL Parse(CRiffSource& source, WaveLayout* layout, BOOL formatOnly);

    // The checks every format must pass before a codec is asked.
    static BOOL IsSaneFormat(const WAVEFORMATEX& format);
};
