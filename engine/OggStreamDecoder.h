// OggStreamDecoder.h: Ogg Vorbis from a network stream, driven by hand over
// the framing layer and the decoder's synthesis calls, fed with whatever
// bytes arrive.
//
// Use: put the first stream bytes into the input buffer (or Feed them) and
// Start; then, in a loop, give it input whenever GetInputLength() is not 0
// and Decode into the free part of an output buffer. A chained stream (a new
// logical stream after an end-of-stream page, as radio servers send at each
// new song) restarts the decoder with the new headers; CommentSerial()
// changes when new comments have been read.
//
// Output: 16-bit little-endian interleaved PCM. Decoded samples that do not
// fit the room wait for the next call and are delivered in pieces, so any
// output buffer size works.
//
// Work: the decoder counts what it does in decode steps (each input buffer
// taken in, each page or run of skipped bytes, each packet, and for a setup
// header one more per 128 of its bytes: building its codebooks is the
// dearest work a stream can ask for). The audio it gives pays for them: every
// kFramesPerStep sample frames earn a step, and at most kStepAllowance steps
// may be spent ahead of the audio (the headers before the first sound, a new
// song's headers). A stream that asks for more, header after header or
// bytes that hold no audio, is refused with kError: its cost per second of
// sound stays bounded, however fast the bytes come.
#pragma once

#include <cstdint>
#include <memory>

#include "OggFileDecoder.h"
#include "kernel/WinTypes.h"

class COggStreamDecoder {
public:
    static constexpr int kInputSize = 4096;
    static constexpr int kFramesPerStep = 64;
    static constexpr int kStepAllowance = 2048;
    // Decode results.
    static constexpr int kInputWanted = 0;
    static constexpr int kOutputFull = 1;
    static constexpr int kError = -2;

    COggStreamDecoder();
    ~COggStreamDecoder();
    COggStreamDecoder(const COggStreamDecoder&) = delete;
    COggStreamDecoder& operator=(const COggStreamDecoder&) = delete;

    // Where the next input bytes go, and how many the decoder wants there:
    // kInputSize, or 0 while it still has output to give (decode first).
    BYTE* GetInputBuffer();
    int GetInputLength() const { return m_inputWanted; }
    // The bytes the caller really put into the input buffer (a short read
    // gives fewer than asked; 0 puts nothing).
    void SetInputLength(int bytes);
    // Copies any number of bytes into the decoder's input.
    void Feed(const BYTE* data, int length);

    // After the first bytes: TRUE when they hold the start of a Vorbis
    // stream (its identification header; the other headers may come with
    // later input). On FALSE the bytes are dropped and it may be started again.
    BOOL Start();
    // Decodes into output (room bytes): kOutputFull when less than a frame
    // of room is left, kInputWanted when all input is used (produced may be
    // above 0 then too), kError for a damaged header, a stream that is not
    // Vorbis, a chained stream with other channels or another rate, or one
    // that has spent its steps (from then on).
    int Decode(BYTE* output, int room, int* produced);

    // Decode steps done, and sample frames given, since construction.
    uint64_t Steps() const { return m_steps; }
    uint64_t Frames() const { return m_frames; }

    VorbisStreamInfo Info() const;
    // The comments of the current logical stream; null before its comment
    // header. Valid until the next Decode.
    const vorbis_comment* Comments() const;
    int CommentSerial() const { return m_commentSerial; }

private:
    struct State;
    void TakeInput();
    // Sets up a logical stream from its first page.
    void BeginLogical(int serial);
    void EndLogical();
    int NextPacket();
    int WritePcm(BYTE* output, int room, int* produced);
    void Spend(int steps);
    void Earn(int frames);

    std::unique_ptr<State> m_state;
    int m_inputWanted = kInputSize;
    int m_inputPlaced = 0;
    BYTE* m_input = nullptr;
    int m_commentSerial = 0;
    int m_channels = 0;  // of the first logical stream
    long m_rate = 0;
    uint64_t m_steps = 0;
    uint64_t m_frames = 0;
    // Steps that may still be spent, in sample frames (kFramesPerStep a step).
    int64_t m_credit = (int64_t)kStepAllowance * kFramesPerStep;
};
