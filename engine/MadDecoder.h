// MadDecoder.h: one MPEG audio decoder state over the low-level stream,
// frame and synthesis interface of the MPEG decoding library. Between frame
// decoding and synthesis it scales the 32 subband signals by the equalizer's
// gains, so MPEG audio gets its equalizer with one multiply per subband
// sample; the synthesised fixed-point PCM is rounded, clipped and stored at
// 8, 16, 24 or 32 bits. PCM of a frame that does not fit the output waits
// for the next call.
#pragma once

#include <cstdint>

#include <mad.h>

#include "EffectTypes.h"
#include "kernel/WinTypes.h"

class MadDecoder {
public:
    static constexpr int32_t kUnity = 1 << 28;  // gain 1.0 in Q28

    // Decode results.
    enum {
        kFrameDone = 0,
        kNeedInput = 1,
        kOutputFull = 2,  // PCM pending
        kRecoverable = -1,
        kFatal = -2,
    };

    MadDecoder();
    ~MadDecoder();
    MadDecoder(const MadDecoder&) = delete;
    MadDecoder& operator=(const MadDecoder&) = delete;

    // The 32 gains of the ten bands and the preamp; +18 dB at most.
    static void ComputeGains(const EqualizerSettings& eq, int32_t gains[32]);
    void SetGains(const int32_t gains[32], BOOL enabled);
    const int32_t* Gains() const { return m_gains; }

    // Decodes the frame at input (or first delivers pending PCM): results as
    // above. produced: output bytes written; consumed: input bytes up to the
    // next frame. A recoverable error in a frame whose header was sound
    // (damaged data, a bit reservoir lost by a seek) consumes the frame, so
    // the search for the next one does not start inside its data.
    int Decode(const BYTE* input, int inputLength, BYTE* output, int outputBytes, int* produced, int* consumed,
               int bits, BOOL halfRate);
    int PendingSamples() const { return m_pending; }
    // Channels and rate of the last synthesised frame.
    int Channels() const { return m_synth.pcm.channels; }
    int SampleRate() const { return (int)m_synth.pcm.samplerate; }

    // The channels the output holds (1 or 2; 0: as each frame has them).
    void SetOutputChannels(int channels) { m_outChannels = channels == 1 || channels == 2 ? channels : 0; }

    // Rounds, clips and stores count samples of the PCM from `from` on, as
    // outChannels channels (0: the PCM's own).
    static void ConvertPcm(const mad_pcm& pcm, int from, int count, int bits, BYTE* out, int outChannels = 0);

private:
    void ApplyGains();
    int OutChannels() const { return m_outChannels ? m_outChannels : m_synth.pcm.channels; }

    mad_stream m_stream;
    mad_frame m_frame;
    mad_synth m_synth;
    int32_t m_gains[32];
    bool m_enabled = false;
    bool m_allUnity = true;
    int m_pending = 0;      // samples per channel of m_synth.pcm not yet delivered
    int m_pendingFrom = 0;  // the first of them
    int m_pendingBits = 16;
    int m_outChannels = 0;
};
