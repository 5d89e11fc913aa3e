// WaveFile.h: playback state of an open RIFF WAVE file: its layout, the
// conversion of compressed formats to PCM through the platform's codecs,
// and the position in the data.
//
// PCM is copied straight from the file. Other formats go through an ACM
// stream in whole blocks: the bytes a conversion leaves over are kept for
// the next one, and converted PCM that does not fit the caller's room waits
// in a staging buffer, so no sample is dropped whatever the output buffer
// size. The file is read through the engine's reader, which the caller opens
// and closes; every call runs under the engine's decode lock.
#pragma once

#include <cstdint>
#include <vector>

#include "mm/Acm.h"
#include "PrereadFileReader.h"
#include "RiffParser.h"

// TRUE when the file is RIFF WAVE with a format that converts to PCM.
BOOL IsWaveFile(LPCWSTR path);

class CWaveFile {
public:
    // Read results.
    static constexpr int kData = 0;
    static constexpr int kEnd = 2;
    static constexpr int kError = -2;

    CWaveFile() = default;
    ~CWaveFile();
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // Parses the file open in reader and prepares the conversion; the reader
    // is left at the start of the data. On failure notice may name the
    // engine's log notice for it ("acmStreamOpen failed" ...), else null.
    BOOL Open(CPrereadFileReader* reader, const WCHAR** notice);
    // Frees both formats and closes the conversion (the reader stays open).
    void Close();
    BOOL IsOpen() const { return m_reader != nullptr; }

    // The PCM delivered (a WAVEFORMATEX with cbSize 0).
    const WAVEFORMATEX& OutputFormat() const { return m_output; }
    const WAVEFORMATEX* SourceFormat() const { return m_layout.Format(); }
    BOOL IsPcm() const { return m_stream == nullptr; }
    int64_t TotalSamples() const { return m_totalSamples; }
    int BitrateKbps() const;
    uint64_t DataStart() const { return m_layout.dataStart; }
    uint64_t DataSize() const { return m_layout.dataSize; }
    uint64_t Consumed() const { return m_consumed; }

    // Fills up to room bytes (whole output frames) with PCM. kData with got
    // > 0 (short of the room only at the end of the data), kEnd with got 0,
    // kError on a read or conversion error.
    int Read(BYTE* out, int room, int* got);
    // Moves to ms into the data: PCM to the exact frame, other formats to a
    // block boundary. samples = the position in samples per channel.
    BOOL Seek(int ms, int64_t* samples);

private:
    int ReadPcm(BYTE* out, int room, int* got);
    int ReadConverted(BYTE* out, int room, int* got);
    // Converts the carried source bytes into the staging buffer; FALSE on a
    // conversion error.
    BOOL ConvertCarried(BOOL end);

    CPrereadFileReader* m_reader = nullptr;
    WaveLayout m_layout;
    WAVEFORMATEX m_output{};
    HACMSTREAM m_stream = nullptr;
    int64_t m_totalSamples = 0;
    uint64_t m_consumed = 0;  // data bytes read from the file

    std::vector<BYTE> m_source;  // source bytes read and not yet converted
    size_t m_sourceLength = 0;
    std::vector<BYTE> m_stage;  // converted PCM not yet handed out
    size_t m_stagePos = 0;
    size_t m_stageLength = 0;
};
