// OggPlayback.cpp: the engine's Ogg Vorbis files: open, decode loop, seek,
// rewind and their comments as tags.
#include "SoundEngine.h"

#include <tremor/ivorbiscodec.h>

#include <cstring>

#include "VorbisComment.h"
#include "kernel/WideString.h"

namespace {

// Plays an Ogg Vorbis file through COggFileDecoder and turns its comments into a TagRecord.
// OpenOggFile must succeed before the decode loop, seek and rewind have a decoder to work on. Tags
// come either from the decoder the engine holds or, for a path, from another one opened just for
// that call.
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
    // Engine members change only from here on, so a rejected file leaves them as they were, and
    // its decoder closes the file on return.
    m_oggFile = std::move(decoder);
    wcsncpy_s(m_openPath, path, _TRUNCATE);
    SetPlainFormat(info.channels, (int)info.rate, (int)(info.bitrateNominal / 1000));
    m_totalSamples = total;
    m_sourceType = EngineSourceOggFile;
    return TRUE;
}

int CSoundEngine::DecodeOggFile() {
    // kNoRoom never comes: DecodePcm offers one frame or more.
    static_assert(COggFileDecoder::kData == kReadData && COggFileDecoder::kEnd == kReadEnd &&
                  COggFileDecoder::kError == kReadError);
    if (!m_oggFile) return 2;
    return DecodePcm([this](BYTE* at, int room, int* got) { return m_oggFile->Read(at, room, got); });
}

BOOL CSoundEngine::SeekOgg(int ms, int64_t* sample) {
    // Multiplies in 64 bits: 60000 ms at 44100 Hz is 2,646,000,000 before the division, too much
    // for an int, and 2,646,000 samples after it.
    if (!m_oggFile || !m_oggFile->Seek((int64_t)ms * m_format.sampleRate / 1000)) return FALSE;
    *sample = m_oggFile->Tell();  // the page reached, not the sample asked for
    return TRUE;
}

void CSoundEngine::RewindOgg() {
    if (m_oggFile) m_oggFile->Seek(0);
}

BOOL CSoundEngine::GetOggTag(TagRecord* tag) {
    // Comments points into the decoder, and a read or seek may change what it points to.
    CEngineLockHold decode(m_decodeLock);
    return m_oggFile && CommentsToTag(m_oggFile->Comments(), tag);
}

BOOL CSoundEngine::GetOggFileTag(LPCWSTR path, TagRecord* tag) {
    if (!IsOggFile(path)) return FALSE;
    std::unique_ptr<COggFileDecoder> decoder = COggFileDecoder::Open(path);
    return decoder && CommentsToTag(decoder->Comments(), tag);
}
