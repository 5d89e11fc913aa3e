// WaveFile.cpp: RIFF WAVE playback state: layout, conversion and position.
#include "WaveFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The engine's reader as the parser's random-access source.
class CReaderSource final : public CRiffSource {
public:
    explicit CReaderSource(CPrereadFileReader& reader) : m_reader(reader) {}
    uint64_t Size() const override { return m_reader.GetFileSize(); }
    BOOL ReadAt(uint64_t position, void* buffer, DWORD length, DWORD* got) override {
        *got = 0;
        if (m_reader.Seek((int64_t)position, 0) != position) return FALSE;
        return m_reader.Read(buffer, length, got, FALSE);
    }

private:
    CPrereadFileReader& m_reader;
};

// Source bytes read for one conversion: whole blocks, about 8 KB.
constexpr DWORD kSourceStep = 8192;

BOOL SuggestPcm(const WAVEFORMATEX* source, WAVEFORMATEX* pcm) {
    *pcm = WAVEFORMATEX{};
    pcm->wFormatTag = WAVE_FORMAT_PCM;
    // Only the format tag is prescribed; the codec chooses rate, channels and sample width, so the
    // output may differ from the source in these.
    return acmFormatSuggest(nullptr, const_cast<LPWAVEFORMATEX>(source), pcm, sizeof *pcm,
                            ACM_FORMATSUGGESTF_WFORMATTAG) == MMSYSERR_NOERROR;
}

}  // namespace

BOOL IsWaveFile(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    CPrereadFileReader reader(0, 0, 0);
    if (!reader.Open(path)) return FALSE;
    CReaderSource source(reader);
    WaveLayout layout;
    WAVEFORMATEX pcm;
    // This only asks for a suggestion and opens no conversion stream, so a file accepted here can
    // still fail in CWaveFile::Open.
    return CRiffParser::Parse(source, &layout, TRUE) && SuggestPcm(layout.Format(), &pcm);
}

CWaveFile::~CWaveFile() { Close(); }

BOOL CWaveFile::Open(CPrereadFileReader* reader, const WCHAR** notice) {
    Close();
    if (notice) *notice = nullptr;
    CReaderSource source(*reader);
    if (!CRiffParser::Parse(source, &m_layout, FALSE)) return FALSE;
    const WAVEFORMATEX* src = m_layout.Format();
    if (src->wFormatTag == WAVE_FORMAT_PCM) {
        // PCMWAVEFORMAT ends before cbSize, which is why that field is set separately.
        std::memcpy(&m_output, src, sizeof(PCMWAVEFORMAT));
        m_output.cbSize = 0;
        // A partial frame at the end of the data cannot be played.
        m_layout.dataSize -= m_layout.dataSize % src->nBlockAlign;
        // With 4-byte frames, 1003 data bytes are cut to 1000, which makes 250 frames.
        m_totalSamples = (int64_t)(m_layout.dataSize / src->nBlockAlign);
    } else {
        if (!SuggestPcm(src, &m_output)) {
            if (notice) *notice = u"Windows fucked up getting the format...";
            m_layout = WaveLayout{};
            return FALSE;
        }
        if (acmStreamOpen(&m_stream, nullptr, const_cast<LPWAVEFORMATEX>(src), &m_output, nullptr, 0, 0,
                          ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
            if (notice) *notice = u"acmStreamOpen failed";
            // IsPcm and Close both go by this handle, so it must be null when no stream is open.
            m_stream = nullptr;
            m_layout = WaveLayout{};
            return FALSE;
        }
        // Without "fact" the length is known in whole seconds only.
        m_totalSamples = m_layout.hasFact
                             ? (int64_t)m_layout.factSamples
                             : (int64_t)(m_layout.dataSize / src->nAvgBytesPerSec) * src->nSamplesPerSec;
        // Whole blocks only: a block of 2000 bytes gives 4 blocks or 8000 bytes, and a block of
        // 10000 bytes, larger than the step, still gives one.
        DWORD step = std::max<DWORD>(1, kSourceStep / src->nBlockAlign) * src->nBlockAlign;
        DWORD stage = 0;
        // The codec names the room that the PCM of one full source buffer needs, so each
        // conversion has a large enough staging buffer.
        if (acmStreamSize(m_stream, step, &stage, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR || stage == 0) {
            Close();
            return FALSE;
        }
        m_source.assign(step, 0);
        m_stage.assign(stage, 0);
    }
    // Set only once the conversion is ready: IsOpen, Read and Seek go by this pointer, so the
    // failures above leave the object closed.
    m_reader = reader;
    m_consumed = 0;
    if (m_reader->Seek((int64_t)m_layout.dataStart, 0) != m_layout.dataStart) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CWaveFile::Close() {
    if (m_stream) acmStreamClose(m_stream, 0);
    m_stream = nullptr;
    m_reader = nullptr;
    m_layout = WaveLayout{};
    m_output = WAVEFORMATEX{};
    m_totalSamples = 0;
    m_consumed = 0;
    m_source.clear();
    m_stage.clear();
    m_sourceLength = m_stagePos = m_stageLength = 0;
}

int CWaveFile::BitrateKbps() const {
    // Widened to 64 bits before the multiplication; 176400 bytes per second give 1411.
    return m_reader ? (int)((uint64_t)m_layout.Format()->nAvgBytesPerSec * 8 / 1000) : 0;
}

int CWaveFile::Read(BYTE* out, int room, int* got) {
    *got = 0;
    if (!m_reader) return kError;
    const int frame = m_output.nBlockAlign;
    // Room for 4099 bytes with 4-byte frames becomes 4096. Room for less than one frame returns
    // kData with got 0, which does not mean the end.
    room -= room % frame;
    if (room <= 0) return kData;
    return IsPcm() ? ReadPcm(out, room, got) : ReadConverted(out, room, got);
}

int CWaveFile::ReadPcm(BYTE* out, int room, int* got) {
    // Both values are whole frames, because Open trims the data size and Seek and the reads below
    // move by frames.
    const uint64_t left = m_layout.dataSize - m_consumed;
    DWORD want = (DWORD)std::min<uint64_t>(left, (uint64_t)room);
    if (want == 0) return kEnd;
    DWORD read = 0;
    if (!m_reader->Read(out, want, &read, TRUE)) return kError;
    read -= read % m_output.nBlockAlign;  // the file ended inside a frame
    if (read == 0) return kEnd;
    m_consumed += read;
    *got = (int)read;
    return kData;
}

// Runs the codec over the first m_sourceLength bytes of m_source. The result overwrites m_stage
// from its start, so ReadConverted calls this only after handing out everything staged before.
BOOL CWaveFile::ConvertCarried(BOOL end) {
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = m_source.data();
    h.cbSrcLength = (DWORD)m_sourceLength;
    h.pbDst = m_stage.data();
    h.cbDstLength = (DWORD)m_stage.size();
    if (acmStreamPrepareHeader(m_stream, &h, 0) != MMSYSERR_NOERROR) return FALSE;
    MMRESULT converted = acmStreamConvert(m_stream, &h, end ? ACM_STREAMCONVERTF_END : 0);
    // The unprepare stands first in the condition so that it also runs after a failed conversion.
    if (acmStreamUnprepareHeader(m_stream, &h, 0) != MMSYSERR_NOERROR || converted != MMSYSERR_NOERROR)
        return FALSE;
    m_sourceLength -= h.cbSrcLengthUsed;
    // Unused bytes move to the front, where the next read appends to them. If the codec takes 8000
    // of 8192 bytes, 192 stay and the next read asks for up to 8000.
    std::memmove(m_source.data(), m_source.data() + h.cbSrcLengthUsed, m_sourceLength);
    m_stagePos = 0;
    m_stageLength = h.cbDstLengthUsed;
    // What is left at the end of the data is less than anything decodable.
    if (end && h.cbSrcLengthUsed == 0) m_sourceLength = 0;
    return TRUE;
}

// Each pass either hands out staged PCM or reads and converts more. got is set only at the end, so
// an error reports no bytes even if some were already copied to out.
int CWaveFile::ReadConverted(BYTE* out, int room, int* got) {
    int filled = 0;
    while (filled < room) {
        if (m_stagePos < m_stageLength) {
            size_t n = std::min<size_t>(m_stageLength - m_stagePos, (size_t)(room - filled));
            std::memcpy(out + filled, m_stage.data() + m_stagePos, n);
            m_stagePos += n;
            filled += (int)n;
            continue;
        }
        const uint64_t left = m_layout.dataSize - m_consumed;
        // Both must be used up: after the last file read, carried bytes may still yield PCM.
        if (left == 0 && m_sourceLength == 0) break;
        DWORD want = (DWORD)std::min<uint64_t>(left, m_source.size() - m_sourceLength);
        if (want) {
            DWORD read = 0;
            if (!m_reader->Read(m_source.data() + m_sourceLength, want, &read, TRUE)) return kError;
            m_consumed += read;
            m_sourceLength += read;
            // A file shorter than its data chunk ends where the file ends.
            if (read < want) m_layout.dataSize = m_consumed;
        }
        // Computed after the read, since a short read lowers dataSize and thereby makes this the
        // last stretch.
        const BOOL end = m_consumed >= m_layout.dataSize;
        if (!ConvertCarried(end)) return kError;
        // With the source buffer already full, a conversion that yields no PCM would only repeat.
        // At the end of the data the loop may go on, as the carried bytes run out there.
        if (m_stageLength == 0 && !end && want == 0) return kError;  // no progress possible
    }
    *got = filled;
    // Data delivered just before the end counts as kData; the following call then returns kEnd.
    return filled ? kData : kEnd;
}

BOOL CWaveFile::Seek(int ms, int64_t* samples) {
    if (!m_reader) return FALSE;
    if (ms < 0) ms = 0;
    const WAVEFORMATEX* src = m_layout.Format();
    // 1500 ms at 44100 Hz is sample 66150, at byte 264600 with 4-byte frames. The caller gets this
    // requested position, not one recomputed from the offset after rounding or clamping.
    const int64_t sample = (int64_t)((double)ms * src->nSamplesPerSec * 0.001);
    uint64_t offset;
    if (IsPcm())
        offset = (uint64_t)sample * src->nBlockAlign;
    else {
        offset = (uint64_t)((double)src->nAvgBytesPerSec * ms * 0.001);
        // A codec must start on a block: at 22050 bytes per second with 1024-byte blocks, 1000 ms
        // leads to byte 21504.
        offset -= offset % src->nBlockAlign;
    }
    // A position past the data lands on its end, so the next Read returns kEnd.
    offset = std::min(offset, m_layout.dataSize);
    if (m_reader->Seek((int64_t)(m_layout.dataStart + offset), 0) != m_layout.dataStart + offset) return FALSE;
    m_consumed = offset;
    // Carried bytes and staged PCM belong to the old position and would otherwise be played before
    // the new one.
    m_sourceLength = m_stagePos = m_stageLength = 0;
    if (m_stream) acmStreamReset(m_stream, 0);
    *samples = sample;
    return TRUE;
}
