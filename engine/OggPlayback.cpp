// OggPlayback.cpp: the engine's Ogg Vorbis files: open, decode loop, seek,
// rewind and their comments as tags.
#include "SoundEngine.h"

#include <tremor/ivorbiscodec.h>

#include <cstring>

#include "VorbisComment.h"

namespace {

BOOL CommentsToTag(const vorbis_comment* comments, TagRecord* tag) {
    if (!comments) return FALSE;
    VorbisCommentRecord record{};
    for (int i = 0; i < comments->comments; ++i)
        if (comments->user_comments[i] && comments->comment_lengths[i] > 0)
            AddVorbisComment(&record, comments->user_comments[i], comments->comment_lengths[i]);
    std::memset(tag, 0, sizeof *tag);
    VorbisCommentsToTag(record, tag);
    return TRUE;
}

}  // namespace

BOOL CSoundEngine::OpenOggFile(LPCWSTR path) {
    std::unique_ptr<COggFileDecoder> decoder = COggFileDecoder::Open(path);
    if (!decoder) return FALSE;
    const int64_t total = decoder->Total();
    const VorbisStreamInfo info = decoder->Info();
    if (total <= 0 || info.channels <= 0 || info.rate <= 0) return FALSE;
    m_oggFile = std::move(decoder);
    int i = 0;
    for (; i < MAX_PATH - 1 && path[i]; ++i) m_openPath[i] = path[i];
    m_openPath[i] = 0;
    m_format = MpegFrameInfo{};
    m_format.channels = info.channels;
    m_format.sampleRate = (int)info.rate;
    m_format.bitrateKbps = (int)(info.bitrateNominal / 1000);
    m_totalSamples = total;
    m_sourceType = EngineSourceOggFile;
    return TRUE;
}

int CSoundEngine::DecodeOggFile() {
    const int frameBytes = m_outputChannels * 2;
    if (frameBytes <= 0 || !m_oggFile) return 2;
    for (;;) {
        if (m_stopFlag) return 1;
        if (!m_pending) {
            if (m_trailingSilence) return 0;
            WAVEHDR* buffer = m_output.GetFreeBuffer();
            if (!buffer) return m_stopFlag ? 1 : 2;
            m_pending = buffer;
            m_bytesLeft = m_bufferSize;
        }
        BYTE* at = nullptr;
        int got = 0, result;
        {
            CEngineLockHold decode(m_decodeLock);
            if (m_seekFlag) {
                FlushAfterSeek();
                m_seekFlag = false;
                m_pending = nullptr;
                continue;
            }
            // Whatever room is left, down to one frame: small output buffers
            // (mono at low rates) fill as well as large ones.
            at = (BYTE*)m_pending->lpData + (m_bufferSize - m_bytesLeft);
            result = m_oggFile->Read(at, m_bytesLeft - m_bytesLeft % frameBytes, &got);
        }
        if (result == COggFileDecoder::kError) return 2;
        if (result == COggFileDecoder::kEnd) return 0;
        ApplyPreamp(at, got);
        m_bytesLeft -= got;
        if (m_bytesLeft < frameBytes) {
            WriteOutput(m_pending, m_bufferSize - m_bytesLeft);
            m_pending = nullptr;
            m_bytesLeft = 0;
        }
    }
}

BOOL CSoundEngine::SeekOgg(int ms) {
    if (!m_oggFile) return FALSE;
    const int64_t sample = (int64_t)ms * m_format.sampleRate / 1000;
    if (!m_oggFile->Seek(sample)) return FALSE;
    m_seekFlag = true;
    m_samplesAtSeek = m_oggFile->Tell();  // the page reached, not the sample asked for
    m_output.Reset();
    return TRUE;
}

void CSoundEngine::RewindOgg() {
    if (m_oggFile) m_oggFile->Seek(0);
}

BOOL CSoundEngine::GetOggTag(TagRecord* tag) {
    CEngineLockHold decode(m_decodeLock);
    return m_oggFile && CommentsToTag(m_oggFile->Comments(), tag);
}

BOOL CSoundEngine::GetOggFileTag(LPCWSTR path, TagRecord* tag) {
    if (!IsOggFile(path)) return FALSE;
    std::unique_ptr<COggFileDecoder> decoder = COggFileDecoder::Open(path);
    return decoder && CommentsToTag(decoder->Comments(), tag);
}
