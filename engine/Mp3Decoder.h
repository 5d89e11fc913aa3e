// Mp3Decoder.h: the engine's MPEG decoder front: it holds the equalizer
// settings and the decoder state of the playback in progress. The equalizer
// may change from any thread while the player thread decodes; the change
// reaches the decoder at its next frame.
#pragma once

#include <atomic>
#include <memory>

#include "EffectTypes.h"
#include "MadDecoder.h"
#include "kernel/Sync.h"

class CMp3Decoder {
public:
    CMp3Decoder();
    ~CMp3Decoder();
    CMp3Decoder(const CMp3Decoder&) = delete;
    CMp3Decoder& operator=(const CMp3Decoder&) = delete;

    // Makes a fresh decoder state with the held equalizer (player thread),
    // delivering PCM of the output's channels (0: as each frame has them).
    BOOL Create(int outputChannels = 0);
    // The same after a seek or an error the library cannot recover from.
    BOOL Recreate() { return Create(m_outputChannels); }
    void Free();
    BOOL HasDecoder() const { return m_mad != nullptr; }

    // From any thread: takes effect from the next frame.
    void SetEqualizer(const EqualizerSettings& eq);
    void GetEqualizer(EqualizerSettings* eq) const;

    // MadDecoder::Decode on the current state; 0 with nothing done without one.
    int Decode(const BYTE* input, int inputLength, BYTE* output, int outputBytes, int* produced, int* consumed,
               int bits, BOOL halfRate);
    MadDecoder* Current() { return m_mad.get(); }

private:
    void TakeGains();

    std::unique_ptr<MadDecoder> m_mad;
    mutable CRITICAL_SECTION m_lock;  // guards the settings and gains below
    EqualizerSettings m_eq;
    int32_t m_gains[32];
    std::atomic<unsigned> m_version{1};  // raised by every SetEqualizer
    unsigned m_takenVersion = 0;         // what m_mad has
    int m_outputChannels = 0;
};
