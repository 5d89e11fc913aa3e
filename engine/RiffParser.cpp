// RiffParser.cpp: the chunk walk of RIFF WAVE files.
#include "RiffParser.h"

#include <algorithm>
#include <cstring>

namespace {

// The top byte is cast before its shift because a byte of 0x80 or more moved up 24 bits would not
// fit a signed int. The bytes 10 01 00 00 (hex) give 0x0110, or 272.
DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

// A read that succeeds but comes up short at the end of the file counts as a failure here, so
// callers may use the whole buffer after TRUE.
BOOL ReadExact(CRiffSource& source, uint64_t position, void* buffer, DWORD length) {
    DWORD got = 0;
    return source.ReadAt(position, buffer, length, &got) && got == length;
}

}  // namespace

BOOL CRiffParser::IsSaneFormat(const WAVEFORMATEX& f) {
    if (f.nChannels == 0 || f.nChannels > 8 || f.nSamplesPerSec == 0 || f.nBlockAlign == 0 ||
        f.nBlockAlign > kMaxBlockAlign)
        return FALSE;
    if (f.wFormatTag == WAVE_FORMAT_PCM) {
        const WORD bits = f.wBitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
        // 2 channels of 16 bits need a block align of 2 * 16 / 8 = 4; any other value is refused.
        return f.nBlockAlign == f.nChannels * bits / 8;
    }
    // Compressed durations and seeks are computed from the byte rate.
    return f.nAvgBytesPerSec != 0;
}

BOOL CRiffParser::Parse(CRiffSource& source, WaveLayout* layout, BOOL formatOnly) {
    *layout = WaveLayout{};
    const uint64_t size = source.Size();
    BYTE header[12];
    if (size < sizeof header || !ReadExact(source, 0, header, sizeof header)) return FALSE;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return FALSE;

    BOOL haveFormat = FALSE;
    uint64_t pos = 12;
    // A tail too short for a chunk header ends the walk. The position is 64-bit, so a chunk size
    // near 4 GB cannot wrap it back into the file.
    while (pos + 8 <= size) {
        BYTE chunk[8];
        if (!ReadExact(source, pos, chunk, sizeof chunk)) return FALSE;
        const DWORD chunkSize = Le32(chunk + 4);
        const uint64_t body = pos + 8;

        if (!std::memcmp(chunk, "fmt ", 4) && !haveFormat) {
            // A format chunk running past the end of the file is refused, while a data chunk is
            // only cut.
            if (chunkSize < sizeof(PCMWAVEFORMAT) || chunkSize > kMaxFormatBytes || body + chunkSize > size)
                return FALSE;
            // A 16-byte PCM record still gets 18 zeroed bytes, so reading cbSize below stays
            // inside the buffer and finds 0.
            layout->format.assign(std::max<DWORD>(chunkSize, sizeof(WAVEFORMATEX)), 0);
            if (!ReadExact(source, body, layout->format.data(), chunkSize)) return FALSE;
            // The extension is what the chunk really holds, whatever cbSize claims.
            auto* wfx = reinterpret_cast<WAVEFORMATEX*>(layout->format.data());
            // A 40-byte chunk leaves 40 - 18 = 22 extension bytes, so a claimed cbSize of 100
            // becomes 22.
            const DWORD present = chunkSize > sizeof(WAVEFORMATEX) ? chunkSize - sizeof(WAVEFORMATEX) : 0;
            wfx->cbSize = wfx->wFormatTag == WAVE_FORMAT_PCM ? 0 : (WORD)std::min<DWORD>(wfx->cbSize, present);
            if (!IsSaneFormat(*wfx)) return FALSE;
            haveFormat = TRUE;
            if (formatOnly) return TRUE;
        } else if (!std::memcmp(chunk, "fact", 4) && haveFormat && chunkSize >= 4) {
            BYTE count[4];
            if (!ReadExact(source, body, count, 4)) return FALSE;
            layout->hasFact = TRUE;
            layout->factSamples = Le32(count);
        } else if (!std::memcmp(chunk, "data", 4) && haveFormat && chunkSize > 0) {
            // A data header that ends exactly at the end of the file has no audio behind it.
            if (body >= size) return FALSE;
            layout->dataStart = body;
            // With the body at 44 in a 1044-byte file, a claimed size of 0xFFFFFFFF becomes 1000.
            layout->dataSize = std::min<uint64_t>(chunkSize, size - body);
            return TRUE;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26.
        // Second format chunks, empty data chunks and chunks seen before the format are skipped
        // here too.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return FALSE;
}
