// fuzz_riff_wave.cpp: fuzz target for the RIFF WAVE parser and the codecs
// behind it.
//
// Input: the bytes of a file. In memory they go through the chunk walk (the
// format alone, as the probe reads it, and up to the data); as a file they
// are opened as the engine opens a WAVE file and decoded to the end through
// small output rooms, with a seek, so every codec sees hostile blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInputFile.h"
#include "RiffParser.h"
#include "WaveFile.h"

namespace {

class MemorySource final : public CRiffSource {
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    BOOL ReadAt(uint64_t position, void* buffer, DWORD length, DWORD* got) override {
        *got = 0;
        if (position > m_size) return TRUE;
        size_t n = std::min<uint64_t>(length, m_size - position);
        if (n) std::memcpy(buffer, m_data + position, n);
        *got = (DWORD)n;
        return TRUE;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

const fuzz::InputFile g_input("vell_fuzz_riff_", ".wav");

void DrainTo(CWaveFile& wave, size_t limit) {
    std::vector<BYTE> out(100);
    size_t total = 0;
    for (;;) {
        int got = 0;
        int r = wave.Read(out.data(), (int)out.size(), &got);
        if (r != CWaveFile::kData) break;
        if (got <= 0 || got > (int)out.size()) std::abort();
        total += (size_t)got;
        if (total > limit) std::abort();  // more PCM than the data can hold
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource memory(data, size);
    WaveLayout layout;
    CRiffParser::Parse(memory, &layout, TRUE);
    if (CRiffParser::Parse(memory, &layout, FALSE)) {
        if (layout.format.size() < sizeof(WAVEFORMATEX)) std::abort();
        if (layout.dataStart + layout.dataSize > size) std::abort();
        const WAVEFORMATEX* f = layout.Format();
        if (sizeof(WAVEFORMATEX) + f->cbSize > layout.format.size()) std::abort();
    }
    const std::u16string path = g_input.Write(data, size);
    IsWaveFile(path.c_str());
    CPrereadFileReader reader(0, 0, 0);
    if (!reader.Open(path.c_str())) return 0;
    CWaveFile wave;
    if (!wave.Open(&reader, nullptr)) return 0;
    // 4-bit ADPCM gives at most 4 output samples of 32 bits per input byte,
    // plus the header samples of a block.
    const size_t limit = (size_t)size * 16 + 65536;
    DrainTo(wave, limit);
    int64_t samples = 0;
    if (wave.Seek(10, &samples)) DrainTo(wave, limit);
    return 0;
}
