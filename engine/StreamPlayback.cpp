// StreamPlayback.cpp: playback of a network stream on the player thread:
// connect, prebuffer, recognise the format from the first bytes, decode from
// the block ring, ride out short gaps and reconnect when the device has run
// dry; the Ogg stream title.
#include "SoundEngine.h"

#include <tremor/ivorbiscodec.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "kernel/MessageHook.h"
#include "kernel/Utf.h"
#include "MpegHeader.h"
#include "OggStreamDecoder.h"

namespace {

constexpr int kStreamBufferBytes = 4096;
// Zero bytes behind the last MPEG frame, so that the decoder can finish it.
constexpr int kGuardBytes = 8;
// StreamGapWait: go on decoding, or go on after a new connection.
constexpr int kGapGo = -1;
constexpr int kGapReconnected = -2;
// Audio a connection must have given before the engine reconnects at once
// a second time.
constexpr int kSteadyStreamSeconds = 20;

bool ContainsOggCapture(const BYTE* data, int length) {
    for (int i = 0; i + 4 <= length; ++i)
        if (data[i] == 'O' && data[i + 1] == 'g' && data[i + 2] == 'g' && data[i + 3] == 'S') return true;
    return false;
}

// The value of a comment "NAME=value" when its name matches (without case).
bool CommentValue(const char* comment, int length, const char* name, std::string* value) {
    const int n = (int)std::strlen(name);
    if (length <= n || comment[n] != '=') return false;
    for (int i = 0; i < n; ++i) {
        char c = comment[i];
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        if (c != name[i]) return false;
    }
    value->assign(comment + n + 1, (size_t)(length - n - 1));
    return true;
}

}  // namespace

// ---- body ------------------------------------------------------------------------------

void CSoundEngine::PlayStream() {
    m_streamState = EngineStreamConnecting;
    m_streamFormat = EngineStreamFormatUnknown;
    m_reconnectReady = true;
    SetPlayState(EnginePlayOpening, 0);
    // A stop is not a failure: it ends without the error flag.
    if (!m_streamReader.StartReceiving()) {
        FinishPlayback(FALSE, !m_stopFlag);
        return;
    }
    m_streamState = EngineStreamPrebuffering;
    if (!WaitForStreamPrebuffer(0)) {
        FinishPlayback(FALSE, !m_stopFlag);
        return;
    }

    // Recognition. Ogg first: its pages could pass for MPEG frames by chance.
    // The bytes read stay with the format that took them.
    std::vector<BYTE> buffer(kStreamBufferBytes + kGuardBytes);
    int held = 0;
    int format = EngineStreamFormatUnknown;
    const int attempts = m_streamReader.GetPrebufferCount();
    for (int attempt = 0; attempt < attempts && format == EngineStreamFormatUnknown;) {
        DWORD got = 0;
        if (m_stopFlag || !m_streamReader.ReadStream(buffer.data(), kStreamBufferBytes, &got) || got == 0) {
            FinishPlayback(FALSE, !m_stopFlag);
            return;
        }
        if (ContainsOggCapture(buffer.data(), (int)got) && SniffOggStream(buffer.data(), (int)got)) {
            format = EngineStreamFormatOgg;
        } else if (SniffMpegStream(buffer.data(), (int)got)) {
            format = EngineStreamFormatMpeg;
            held = (int)got;
        } else {
            ++attempt;
            PlugInMediaInfo info{};
            if (m_plugIns.OpenStream(buffer.data(), (int)got, &info)) {
                format = EngineStreamFormatPlugIn;
                held = (int)got;
                SetPlainFormat(info.channels, info.sampleRate, info.bitrateKbps);
            }
        }
    }
    if (format == EngineStreamFormatUnknown) {
        // Nothing knows these bytes: there is no format to open the output with.
        FinishPlayback(FALSE, TRUE);
        return;
    }
    m_streamFormat = format;
    if (!PrepareOutput()) {
        FinishPlayback(FALSE, !m_stopFlag);
        return;
    }
    m_streamState = EngineStreamPlaying;
    m_streamWrittenMark = m_output.GetWrittenSamples();
    SetPlayState(EnginePlayPlaying, 0);

    int result = 2;
    if (format == EngineStreamFormatOgg)
        result = DecodeOggStream(buffer.data());
    else if (format == EngineStreamFormatPlugIn)
        result = DecodePlugInStream(buffer.data(), held);
    else if (format == EngineStreamFormatMpeg)
        result = DecodeMpegStream(buffer.data(), held);
    if (result == 0) {
        if (FinishPlayback(TRUE, FALSE)) return;
        result = 1;  // a stream has no seek to resume at
    }
    FinishPlayback(FALSE, result == 2);
}

BOOL CSoundEngine::WaitForStreamPrebuffer(int blocks) {
    if (blocks <= 0) blocks = m_streamReader.GetPrebufferCount();
    while (!m_stopFlag) {
        if (!m_streamReader.IsConnected()) return m_streamReader.EndOfStream();
        if (m_streamReader.GetFilledCount() >= blocks) return TRUE;
        WaitStopped(1);
    }
    return FALSE;
}

// ---- recognition -------------------------------------------------------------------------

BOOL CSoundEngine::SniffMpegStream(const BYTE* data, int length) {
    // A header that a second frame start follows at the distance it gives.
    for (int i = 0; i < length - 4; ++i) {
        MpegFrameInfo info{};
        if (!ParseMpegHeader(MpegHeaderAt(data + i), &info) || info.frameBytes <= 0) continue;
        const int next = i + info.frameBytes;
        if (next >= length - 4 || !MpegQuickSync(data + next)) continue;
        MpegFrameInfo format{};
        format.mpegVersion = info.mpegVersion;
        format.mpegLayer = info.mpegLayer;
        format.channels = info.channels;
        format.sampleRate = info.sampleRate;
        format.bitrateKbps = info.bitrateKbps;
        format.frameBytes = info.frameBytes;
        format.samplesPerFrame = info.samplesPerFrame;
        SetFormat(format);
        // Only what these bytes showed counts, never a record left from before.
        return format.mpegVersion && format.mpegLayer && format.sampleRate && format.channels;
    }
    return FALSE;
}

BOOL CSoundEngine::SniffOggStream(const BYTE* data, int length) {
    if (length > COggStreamDecoder::kInputSize) return FALSE;
    delete m_oggStream;
    m_oggStream = new (std::nothrow) COggStreamDecoder;
    m_oggCommentSerial = -1;
    if (!m_oggStream) return FALSE;
    m_oggStream->Feed(data, length);
    if (!m_oggStream->Start()) {
        delete m_oggStream;
        m_oggStream = nullptr;
        return FALSE;
    }
    const VorbisStreamInfo info = m_oggStream->Info();
    SetPlainFormat(info.channels, (int32_t)info.rate, (int32_t)(info.bitrateNominal / 1000));
    return info.channels != 0 && info.rate != 0;
}

// ---- the decode loops --------------------------------------------------------------------

int CSoundEngine::DecodeMpegStream(BYTE* buffer, int held) {
    // buffer has kStreamBufferBytes + kGuardBytes; held bytes (those of the
    // recognition) come first.
    for (;;) {
        if (m_stopFlag) return 1;
        const int gap = StreamGapWait();
        if (gap != kGapGo && gap != kGapReconnected) return gap;
        if (held < kStreamBufferBytes) {
            DWORD got = 0;
            if (!m_streamReader.ReadStream(buffer + held, kStreamBufferBytes - held, &got) || got == 0) {
                // The end: the guard bytes behind the last frame let it decode.
                if (held > 0 && !m_stopFlag) {
                    std::memset(buffer + held, 0, kGuardBytes);
                    DWORD used = 0;
                    DecodeMpegChunk(buffer, held + kGuardBytes, &used);
                }
                return m_stopFlag ? 1 : 0;
            }
            held += (int)got;
        }
        DWORD used = 0;
        if (DecodeMpegChunk(buffer, held, &used) == 0) return m_stopFlag ? 1 : 2;
        if (used == 0 && held == kStreamBufferBytes) used = 1;  // never stall on a full buffer
        if ((int)used > held) used = (DWORD)held;
        std::memmove(buffer, buffer + used, (size_t)(held - (int)used));
        held -= (int)used;
    }
}

int CSoundEngine::DecodeOggStream(BYTE* buffer) {
    const int frameBytes = m_outputChannels * m_outputBits / 8;
    if (frameBytes <= 0 || !m_oggStream) return 2;
    for (;;) {
        if (m_stopFlag) return 1;
        UpdateOggStreamTitle();
        const int gap = StreamGapWait();
        if (gap == kGapReconnected) {
            // The new connection starts a new logical stream with its headers.
            DWORD got = 0;
            if (!m_streamReader.ReadStream(buffer, kStreamBufferBytes, &got) || got == 0) return 0;
            const int channels = m_format.channels, rate = m_format.sampleRate;
            if (!SniffOggStream(buffer, (int)got)) return 0;
            // The output is open for the old format.
            if (m_format.channels != channels || m_format.sampleRate != rate) return 2;
            continue;
        }
        if (gap != kGapGo) return gap;

        const int wanted = m_oggStream->GetInputLength();
        if (wanted > 0) {
            DWORD got = 0;
            if (!m_streamReader.ReadStream(m_oggStream->GetInputBuffer(), wanted, &got) || got == 0) return 0;
            m_oggStream->SetInputLength((int)got);
        }
        if (!TakeOutputBuffer()) return m_stopFlag ? 1 : 2;
        BYTE* at = (BYTE*)m_pending->lpData + (m_bufferSize - m_bytesLeft);
        int produced = 0;
        int result;
        {
            CEngineLockHold decode(m_decodeLock);
            result = m_oggStream->Decode(at, m_bytesLeft - m_bytesLeft % frameBytes, &produced);
        }
        if (produced > 0) {
            ApplyPreamp(at, produced);
            m_bytesLeft -= produced;
        }
        if (result == COggStreamDecoder::kOutputFull || m_bytesLeft < frameBytes) {
            WritePending(m_bufferSize - m_bytesLeft);
        } else if (result < 0) {
            return 2;
        }
    }
}

int CSoundEngine::DecodePlugInStream(BYTE* buffer, int held) {
    const int frameBytes = m_outputChannels * m_outputBits / 8;
    if (frameBytes <= 0) return 2;
    const BOOL ownEqualizer = m_plugIns.StreamHasEqualizer();
    for (;;) {
        if (m_stopFlag) return 1;
        const int gap = StreamGapWait();
        if (gap != kGapGo && gap != kGapReconnected) return gap;
        if (held < kStreamBufferBytes) {
            DWORD got = 0;
            if (!m_streamReader.ReadStream(buffer + held, kStreamBufferBytes - held, &got) || got == 0)
                return m_stopFlag ? 1 : 0;
            held += (int)got;
        }
        if (!TakeOutputBuffer()) return m_stopFlag ? 1 : 2;
        // The plug-in writes a whole buffer of its own each time; what it
        // produced goes out at once.
        DWORD used = 0;
        m_pending->dwBytesRecorded = 0;
        int result;
        {
            CEngineLockHold decode(m_decodeLock);
            result = m_plugIns.DecodeStream(buffer, held, &used, m_pending, (DWORD)m_bufferSize);
        }
        if (result < 0) return 2;
        const int produced = (int)m_pending->dwBytesRecorded;
        if (produced > 0) {
            if (!ownEqualizer) ApplyPreamp((BYTE*)m_pending->lpData, produced);
            WritePending(produced);
        }
        if (result == 1) return 0;
        if ((int)used > held) used = (DWORD)held;
        if (used == 0 && produced == 0 && held == kStreamBufferBytes) return 2;  // a plug-in that takes nothing
        std::memmove(buffer, buffer + used, (size_t)(held - (int)used));
        held -= (int)used;
    }
}

// ---- gaps and reconnection -------------------------------------------------------------------

int CSoundEngine::StreamGapWait() {
    for (;;) {
        if (m_stopFlag) return 1;
        if (m_streamReader.GetFilledCount() >= 2) return kGapGo;
        if (!m_streamReader.IsConnected()) {
            // The server ended the stream: play what is left; the read that
            // finds nothing more ends playback.
            if (m_streamReader.EndOfStream()) return kGapGo;
            // The connection is lost: what is queued must still play out, also
            // while the device waits for its prebuffer share.
            CEngineLockHold hold(m_pauseLock);
            if (m_pausedForPrebuffer && m_playState == EnginePlayPlaying) {
                m_output.Pause(FALSE);
                m_pausedForPrebuffer = false;
            }
        }
        // The device has run dry when it played all it was given since the
        // connection was made; one that was never fed has not (right after a
        // start or a reconnect a few blocks may be all there is), unless the
        // connection is gone and nothing more can come.
        const bool fed = m_output.GetWrittenSamples() > m_streamWrittenMark;
        if (m_output.GetQueuedSamples() <= 0 && (fed || !m_streamReader.IsConnected())) {
            // The listener hears a gap now: reconnect.
            const int result = ReconnectStream();
            if (result != kGapGo) return result;
            m_streamWrittenMark = m_output.GetWrittenSamples();
            CEngineLockHold hold(m_pauseLock);
            m_output.HoldForPrebuffer();
            m_pausedForPrebuffer = true;
            return kGapReconnected;
        }
        WaitStopped(1);
    }
}

int CSoundEngine::ReconnectStream() {
    // A server that ended the stream, or a plain web server, is not asked again.
    if (m_streamReader.EndOfStream() || !m_streamReader.HasIcyHeaders()) return 0;
    // One reconnect at once rides out a break in the network. A station that
    // breaks off again before it has played steadily since is failing: its
    // playback ends as a lost connection's does, and the player, which paces
    // its attempts, decides when to open it again.
    const int64_t played = (int64_t)(m_output.GetWrittenSamples() - m_streamWrittenMark);
    if (!m_reconnectReady && played < (int64_t)kSteadyStreamSeconds * m_format.sampleRate) return 0;
    m_reconnectReady = false;
    const int remembered = m_playState;
    m_streamState = EngineStreamConnecting;
    SetPlayState(EnginePlayOpening, 0);
    m_streamReader.StopReceiving();
    if (!m_streamReader.StartReceiving()) return m_stopFlag ? 1 : 2;
    m_streamState = EngineStreamPrebuffering;
    if (!WaitForStreamPrebuffer(0)) return m_stopFlag ? 1 : 2;
    m_streamState = EngineStreamPlaying;
    const int now = m_playState;
    SetPlayState((EnginePlayState)(now != EnginePlayOpening ? now : remembered), 0);
    return kGapGo;
}

// ---- titles and state ------------------------------------------------------------------------

void CSoundEngine::UpdateOggStreamTitle() {
    if (!m_oggStream || m_oggStream->CommentSerial() == m_oggCommentSerial) return;
    const vorbis_comment* comments = m_oggStream->Comments();
    if (!comments) return;
    m_oggCommentSerial = m_oggStream->CommentSerial();
    std::string title, artist, value;
    for (int i = 0; i < comments->comments; ++i) {
        const char* c = comments->user_comments[i];
        const int length = comments->comment_lengths[i];
        if (!c || length <= 0) continue;
        if (CommentValue(c, length, "TITLE", &value)) title = value;
        if (CommentValue(c, length, "ARTIST", &value)) artist = value;
    }
    if (title.empty()) return;
    std::string text = artist.empty() ? title : artist + " - " + title;
    // A comment may be megabytes long: what a title can hold is converted,
    // and a longer one keeps its start with the mark.
    text.resize(std::min(text.size(), (size_t)kEngineStreamTitleChars * 4));
    WCHAR wide[kEngineStreamTitleChars];
    CHttpStreamReader::CopyTitle(vell::FromUtf8(text).c_str(), wide, kEngineStreamTitleChars);
    {
        // The same title again (a new song's comments repeating it, or a
        // reconnect) is no news for the listener.
        CEngineLockHold hold(m_streamTitleLock);
        if (m_hasOggStreamTitle && std::u16string_view(wide) == std::u16string_view(m_oggStreamTitle)) return;
        std::memcpy(m_oggStreamTitle, wide, (std::u16string_view(wide).size() + 1) * sizeof(WCHAR));
        m_hasOggStreamTitle = true;
    }
    HWND window = m_window;
    if (!window) return;
    // The callback reads the title while the player thread waits for it; the
    // window gets a sequence number and reads the title with
    // EngineGetStreamTitle, since the next title replaces this one.
    CallCallback((intptr_t)m_oggStreamTitle);
    PostMessage(window, WM_ENGINE_STREAMTITLE, (WPARAM)CHttpStreamReader::NextTitleSequence(), 0);
}

BOOL CSoundEngine::GetStreamTitle(LPWSTR out, int chars) {
    {
        CEngineLockHold hold(m_streamTitleLock);
        if (m_hasOggStreamTitle) {
            CHttpStreamReader::CopyTitle(m_oggStreamTitle, out, chars);
            return TRUE;
        }
    }
    return m_streamReader.GetStreamTitle(out, chars);
}

int CSoundEngine::GetStreamFill() {
    if (m_streamState < EngineStreamConnecting) return 0;
    return m_streamReader.GetFilledCount();
}

void CSoundEngine::EndStream() {
    m_streamReader.StopReceiving();
    m_streamState = EngineStreamIdle;
    delete m_oggStream;
    m_oggStream = nullptr;
    m_oggCommentSerial = -1;
    m_plugIns.CloseStream();
    CEngineLockHold hold(m_streamTitleLock);
    m_oggStreamTitle[0] = 0;
    m_hasOggStreamTitle = false;
}

void CSoundEngine::CloseStreamSource() {
    EndStream();
    m_streamReader.Reset();
    m_streamFormat = EngineStreamFormatUnknown;
    m_streamState = EngineStreamNone;
}
