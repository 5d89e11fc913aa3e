// MpegPlayback.cpp: MPEG audio files in the engine: opening (probe, format
// and length), the decode loop of the player thread, the frame feeder that
// files and streams share, the seek and the rewind.
//
// Sound begins at the first frame of audio: a first frame that only carries
// a Xing, Info or VBRI header is not played, and the decoder never sees the
// bytes of a tag. At the end of the file the last frame gets the guard bytes
// the decoding library needs behind it, so it is played too.
#include <cstdlib>
#include <cstring>

#include "MpegHeader.h"
#include "SoundEngine.h"
#include "kernel/WideString.h"

namespace {

// Input buffer of the file loop, and the smaller one when memory is short.
constexpr int kInputBytes = 16384;
constexpr int kSmallInputBytes = 2048;
// How long the player thread lets the pre-read thread fill ahead at the start.
constexpr DWORD kFirstBlockWaitMs = 1000;

}  // namespace

BOOL CSoundEngine::OpenMpegFile(LPCWSTR path) {
    if (!IsMpegAudioFile(path) || !m_reader.Open(path)) return FALSE;
    MpegFileInfo info{};
    const BOOL ok = m_options.exactMp3Length ? ScanMp3Frames(m_reader, &info) : ReadMp3Info(m_reader, &info);
    if (!ok || info.format.sampleRate <= 0) {
        m_reader.Close();
        return FALSE;
    }
    CEngineLockHold decode(m_decodeLock);
    m_mpegInfo = info;
    SetFormat(info.format);
    m_totalSamples = info.totalSamples;
    wcsncpy_s(m_openPath, path, _TRUNCATE);
    m_reader.Seek((int64_t)info.firstFrame, 0);
    m_sourceType = EngineSourceMpegFile;
    return TRUE;
}

void CSoundEngine::StartPreread() {
    const int type = m_sourceType;
    if ((type == EngineSourceMpegFile || type == EngineSourceWaveFile) && !m_reader.IsPrereading())
        m_reader.StartPreread(0);  // the player thread waits for the first block, not the caller
}

BOOL CSoundEngine::SeekMpeg(int ms, int64_t* sample) {
    return SeekMpegFrame(m_reader, m_mpegInfo, ms, m_options.exactMp3Length, sample);
}

void CSoundEngine::RewindMpeg() { m_reader.Seek((int64_t)m_mpegInfo.firstFrame, 0); }

int CSoundEngine::DecodeMpegChunk(BYTE* data, int length, DWORD* used) {
    *used = 0;
    bool pendingPcm = false;
    while (!m_stopFlag) {
        if (m_pending && m_bytesLeft <= 0) {
            WritePending(m_bufferSize);
            if (m_trailingSilence) return 0;
        }
        if (!m_pending && (!TakeOutputBuffer() || m_seekFlag || m_stopFlag)) return 0;
        const BYTE* input = nullptr;
        int inputLength = 0;
        if (!pendingPcm) {
            // Skip what is not a frame of this stream (garbage, a damaged frame).
            DWORD at = *used;
            for (; (int)at + 4 <= length; ++at) {
                MpegFrameInfo f;
                if (MpegQuickSync(data + at) && ParseMpegHeader(MpegHeaderAt(data + at), &f) &&
                    f.mpegVersion == m_format.mpegVersion && f.mpegLayer == m_format.mpegLayer &&
                    f.sampleRate == m_format.sampleRate)
                    break;
            }
            *used = at;
            if ((int)at + 4 > length) return 1;
            input = data + at;
            inputLength = length - (int)at;
        }
        int produced = 0, consumed = 0;
        BYTE* out = (BYTE*)m_pending->lpData + (m_bufferSize - m_bytesLeft);
        const int rc = m_mp3.Decode(input, inputLength, out, m_bytesLeft, &produced, &consumed, 16, FALSE);
        switch (rc) {
            case MadDecoder::kFrameDone:
            case MadDecoder::kOutputFull:
                *used += (DWORD)consumed;
                m_bytesLeft -= produced;
                pendingPcm = rc == MadDecoder::kOutputFull;
                break;
            case MadDecoder::kFatal:
                m_mp3.Recreate();
                *used += 1;
                break;
            case MadDecoder::kRecoverable:
                // Past the damaged frame when its header was sound, else one byte.
                *used += consumed > 0 ? (DWORD)consumed : 1;
                break;
            default:  // more input needed
                if (!pendingPcm) return 1;
                break;
        }
    }
    return 0;
}

int CSoundEngine::DecodeMpegFile() {
    int capacity = kInputBytes;
    BYTE* buffer = (BYTE*)std::malloc((size_t)capacity + MAD_BUFFER_GUARD);
    if (!buffer) {
        capacity = kSmallInputBytes;
        buffer = (BYTE*)std::malloc((size_t)capacity + MAD_BUFFER_GUARD);
    }
    if (!buffer) return 2;
    struct FreeAtEnd {
        BYTE* p;
        ~FreeAtEnd() { std::free(p); }
    } freeAtEnd{buffer};

    m_reader.WaitForFirstBlock(kFirstBlockWaitMs, m_stopEvent);
    int held = 0;
    while (!m_stopFlag) {
        bool end = false;
        {
            CEngineLockHold decode(m_decodeLock);
            if (TakeSeek()) {
                m_mp3.Recreate();
                held = 0;
                continue;
            }
            const uint64_t position = m_reader.GetPosition();
            const uint64_t audioEnd = m_mpegInfo.audioEnd;
            DWORD want = (DWORD)(capacity - held);
            if (position >= audioEnd) want = 0;
            else if (audioEnd - position < want) want = (DWORD)(audioEnd - position);
            DWORD got = 0;
            if (want > 0 && !m_reader.Read(buffer + held, want, &got, TRUE)) return 2;
            end = got == 0;
            held += (int)got;
        }
        DWORD used = 0;
        if (end) {
            // The last frame: the guard bytes behind it let the library decode it.
            if (held > 0) {
                std::memset(buffer + held, 0, MAD_BUFFER_GUARD);
                DecodeMpegChunk(buffer, held + MAD_BUFFER_GUARD, &used);
                held = 0;
                if (m_seekFlag && !m_stopFlag) continue;
            }
            return m_stopFlag ? 1 : 0;
        }
        DecodeMpegChunk(buffer, held, &used);
        if (m_trailingSilence) return 0;
        if (used == 0 && held == capacity) used = 1;  // never stall on a full buffer
        if ((int)used > held) used = (DWORD)held;
        std::memmove(buffer, buffer + used, (size_t)(held - (int)used));
        held -= (int)used;
    }
    return 1;
}
