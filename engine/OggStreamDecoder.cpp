// OggStreamDecoder.cpp: Ogg Vorbis stream decoding over the framing layer.
#include "OggStreamDecoder.h"

#include <tremor/ivorbiscodec.h>

#include <algorithm>
#include <cstring>

// Decodes an Ogg Vorbis stream that arrives in pieces. Bytes enter by GetInputBuffer and
// SetInputLength or by Feed; Start looks for a Vorbis stream in them, and Decode then turns pages
// into packets and packets into PCM until the output is full or the input is used up. The sync
// state lives as long as the decoder, while the rest is set up and torn down for each logical
// stream of a chain. Spend charges for work, Earn pays for decoded frames, and Decode fails once
// the credit is negative.
struct COggStreamDecoder::State {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool streamInit = false;  // stream, info and comment set up
    bool dspInit = false;     // all three headers read: synthesis running
    bool eos = false;         // the end-of-stream page has been taken in
    // Header packets taken in, 0 to 3: identification, comment, setup.
    int headers = 0;
};

COggStreamDecoder::COggStreamDecoder() : m_state(std::make_unique<State>()) {
    ogg_sync_init(&m_state->sync);
}

COggStreamDecoder::~COggStreamDecoder() {
    EndLogical();
    ogg_sync_clear(&m_state->sync);
}

BYTE* COggStreamDecoder::GetInputBuffer() {
    // The same buffer is handed out until TakeInput passes it on, so a repeated call loses
    // nothing.
    if (!m_input) m_input = reinterpret_cast<BYTE*>(ogg_sync_buffer(&m_state->sync, kInputSize));
    return m_input;
}

void COggStreamDecoder::SetInputLength(int bytes) {
    if (!m_input) return;
    m_inputPlaced = std::clamp(bytes, 0, kInputSize);
}

namespace {

// Setup-header bytes for one more step (see the header).
constexpr int kSetupBytesPerStep = 128;

}  // namespace

void COggStreamDecoder::Spend(int steps) {
    m_steps += (uint64_t)steps;
    // The credit is kept in sample frames, so one step costs as much as kFramesPerStep decoded
    // frames earn.
    m_credit -= (int64_t)steps * kFramesPerStep;
}

void COggStreamDecoder::Earn(int frames) {
    m_frames += (uint64_t)frames;
    // The cap keeps a long good stretch from saving up more than kStepAllowance steps.
    m_credit = std::min(m_credit + frames, (int64_t)kStepAllowance * kFramesPerStep);
}

void COggStreamDecoder::TakeInput() {
    if (m_input && m_inputPlaced > 0) {
        ogg_sync_wrote(&m_state->sync, m_inputPlaced);
        Spend(1);
    }
    m_input = nullptr;
    m_inputPlaced = 0;
}

void COggStreamDecoder::Feed(const BYTE* data, int length) {
    // Bytes placed earlier come first in the stream, and the next ogg_sync_buffer call may move
    // the buffer they are in.
    TakeInput();
    if (length <= 0) return;
    char* buffer = ogg_sync_buffer(&m_state->sync, length);
    if (!buffer) return;
    std::memcpy(buffer, data, (size_t)length);
    ogg_sync_wrote(&m_state->sync, length);
    // Rounded up: kInputSize bytes cost one step, one byte more costs two.
    Spend((length + kInputSize - 1) / kInputSize);
}

void COggStreamDecoder::BeginLogical(int serial) {
    State& s = *m_state;
    ogg_stream_init(&s.stream, serial);
    vorbis_info_init(&s.info);
    vorbis_comment_init(&s.comment);
    s.streamInit = true;
    s.eos = false;
    s.headers = 0;
}

void COggStreamDecoder::EndLogical() {
    State& s = *m_state;
    // The block and dsp state go before the info, because the dsp state refers to it. The flags
    // make a second call do nothing, and bytes still in the sync state are kept for the next
    // stream.
    if (s.dspInit) {
        vorbis_block_clear(&s.block);
        vorbis_dsp_clear(&s.dsp);
    }
    if (s.streamInit) {
        vorbis_comment_clear(&s.comment);
        vorbis_info_clear(&s.info);
        ogg_stream_clear(&s.stream);
    }
    s.dspInit = s.streamInit = s.eos = false;
    s.headers = 0;
}

BOOL COggStreamDecoder::Start() {
    State& s = *m_state;
    TakeInput();
    EndLogical();
    m_inputWanted = kInputSize;
    ogg_page page;
    for (;;) {
        int got = ogg_sync_pageout(&s.sync, &page);
        if (got == 0) break;
        Spend(1);
        if (got < 0 || !ogg_page_bos(&page)) continue;
        BeginLogical(ogg_page_serialno(&page));
        ogg_packet packet;
        if (ogg_stream_pagein(&s.stream, &page) == 0 && ogg_stream_packetout(&s.stream, &packet) == 1 &&
            vorbis_synthesis_headerin(&s.info, &s.comment, &packet) == 0 && s.info.channels > 0 && s.info.rate > 0) {
            s.headers = 1;
            m_channels = s.info.channels;
            m_rate = s.info.rate;
            return TRUE;
        }
        // Only the first beginning-of-stream page is tried; if it does not start with a usable
        // Vorbis header, Start fails and the buffered bytes are dropped.
        break;
    }
    EndLogical();
    ogg_sync_reset(&s.sync);
    return FALSE;
}

int COggStreamDecoder::WritePcm(BYTE* output, int room, int* produced) {
    State& s = *m_state;
    const int channels = s.info.channels;
    const int frame = 2 * channels;
    ogg_int32_t** pcm = nullptr;
    int waiting;
    while ((waiting = vorbis_synthesis_pcmout(&s.dsp, &pcm)) > 0) {
        // Whole frames only: 10 free bytes hold 2 stereo frames of 4 bytes. Samples that do not
        // fit stay in the library for the next call.
        int fit = (room - *produced) / frame;
        if (fit <= 0) return kOutputFull;
        int n = std::min(waiting, fit);
        BYTE* out = output + *produced;
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                int v = pcm[c][i] >> 9;
                // Full scale, 1 << 24, becomes 32768 after the shift and must be clipped to 32767,
                // or the two bytes would read as -32768.
                v = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
                *out++ = (BYTE)v;
                *out++ = (BYTE)((unsigned)v >> 8);
            }
        }
        vorbis_synthesis_read(&s.dsp, n);
        *produced += n * frame;
        Earn(n);
    }
    return kInputWanted;
}

// One packet of the logical stream: 1 taken, 0 none waiting, kError.
int COggStreamDecoder::NextPacket() {
    State& s = *m_state;
    ogg_packet packet;
    int got = ogg_stream_packetout(&s.stream, &packet);
    if (got == 0) return 0;
    Spend(1);
    if (got < 0) return 1;  // a gap in the packets: go on after it
    if (s.headers < 3) {
        // Charged by size before parsing: 5120 bytes cost 40 steps more. The upper bound keeps the
        // value within an int.
        if (s.headers == 2) Spend((int)std::min<long>(packet.bytes / kSetupBytesPerStep, 1L << 24));
        if (vorbis_synthesis_headerin(&s.info, &s.comment, &packet) != 0) return kError;
        ++s.headers;
        if (s.headers == 1) {
            // The output was opened for the first stream's format.
            if (m_channels && (s.info.channels != m_channels || s.info.rate != m_rate)) return kError;
            m_channels = s.info.channels;
            m_rate = s.info.rate;
        } else if (s.headers == 2) {
            // Changes with each new comment header, which the pointer from Comments does not show:
            // it stays the same from stream to stream.
            ++m_commentSerial;
        } else {
            if (vorbis_synthesis_init(&s.dsp, &s.info) != 0) return kError;
            vorbis_block_init(&s.dsp, &s.block);
            s.dspInit = true;
        }
        return 1;
    }
    // A packet that cannot be decoded is passed over without an error.
    if (vorbis_synthesis(&s.block, &packet) == 0) vorbis_synthesis_blockin(&s.dsp, &s.block);
    return 1;
}

int COggStreamDecoder::Decode(BYTE* output, int room, int* produced) {
    State& s = *m_state;
    *produced = 0;
    TakeInput();
    for (;;) {
        // Past its allowance the stream costs more than its audio pays for.
        if (m_credit < 0) return kError;
        if (s.dspInit && WritePcm(output, room, produced) == kOutputFull) {
            m_inputWanted = 0;
            return kOutputFull;
        }
        if (s.streamInit) {
            int got = NextPacket();
            if (got == kError) return kError;
            if (got == 1) continue;
            // Looked at only when no packet is waiting, so the last page's audio is written out
            // before the stream is torn down.
            if (s.eos) {
                EndLogical();  // the next page starts the following stream
                continue;
            }
        }
        ogg_page page;
        int got = ogg_sync_pageout(&s.sync, &page);
        if (got == 0) {
            m_inputWanted = kInputSize;
            return kInputWanted;
        }
        Spend(1);
        if (got < 0) continue;  // bytes skipped to the next page
        int serial = ogg_page_serialno(&page);
        if (!s.streamInit || serial != s.stream.serialno) {
            if (!ogg_page_bos(&page)) continue;  // a page of no stream we follow
            // A beginning page with another serial number replaces the current stream, even when
            // that had no end page; its complete packets have all been taken by now.
            EndLogical();
            BeginLogical(serial);
        }
        ogg_stream_pagein(&s.stream, &page);
        if (ogg_page_eos(&page)) s.eos = true;
    }
}

VorbisStreamInfo COggStreamDecoder::Info() const {
    VorbisStreamInfo out;
    const State& s = *m_state;
    if (s.streamInit && s.headers >= 1) {
        out.version = s.info.version;
        out.channels = s.info.channels;
        out.rate = s.info.rate;
        out.bitrateUpper = s.info.bitrate_upper;
        out.bitrateNominal = s.info.bitrate_nominal;
        out.bitrateLower = s.info.bitrate_lower;
        out.bitrateWindow = s.info.bitrate_window;
    }
    return out;
}

const vorbis_comment* COggStreamDecoder::Comments() const {
    const State& s = *m_state;
    return s.streamInit && s.headers >= 2 ? &s.comment : nullptr;
}
