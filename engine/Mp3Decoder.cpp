// Mp3Decoder.cpp: the MPEG decoder front.
#include "Mp3Decoder.h"

CMp3Decoder::CMp3Decoder() {
    InitializeCriticalSection(&m_lock);
    m_eq.enabled = 0;
    // Step 31 is exactly 0 dB in ComputeGains, so every gain starts as kUnity and the decoder
    // leaves the frames untouched.
    m_eq.preamp = 31;
    for (int& b : m_eq.band) b = 31;
    MadDecoder::ComputeGains(m_eq, m_gains);
}

CMp3Decoder::~CMp3Decoder() {
    Free();
    DeleteCriticalSection(&m_lock);
}

BOOL CMp3Decoder::Create(int outputChannels) {
    // The old state goes first, undelivered PCM with it; if the allocation then fails, Decode does
    // nothing until a later Create succeeds.
    m_mad.reset();
    m_mad.reset(new (std::nothrow) MadDecoder);
    if (!m_mad) return FALSE;
    m_outputChannels = outputChannels;
    m_mad->SetOutputChannels(outputChannels);
    // m_version starts at 1, so 0 here makes TakeGains hand the held gains to the new decoder.
    m_takenVersion = 0;
    TakeGains();
    return TRUE;
}

void CMp3Decoder::Free() { m_mad.reset(); }

void CMp3Decoder::SetEqualizer(const EqualizerSettings& eq) {
    EnterCriticalSection(&m_lock);
    m_eq = eq;
    MadDecoder::ComputeGains(eq, m_gains);
    ++m_version;
    LeaveCriticalSection(&m_lock);
}

void CMp3Decoder::GetEqualizer(EqualizerSettings* eq) const {
    EnterCriticalSection(&m_lock);
    *eq = m_eq;
    LeaveCriticalSection(&m_lock);
}

void CMp3Decoder::TakeGains() {
    const unsigned version = m_version.load();
    if (version == m_takenVersion || !m_mad) return;
    EnterCriticalSection(&m_lock);
    m_mad->SetGains(m_gains, m_eq.enabled);
    // Read again under the lock: a SetEqualizer that ran since the first load already has its
    // gains copied above, so its version counts as taken.
    m_takenVersion = m_version.load();
    LeaveCriticalSection(&m_lock);
}

int CMp3Decoder::Decode(const BYTE* input, int inputLength, BYTE* output, int outputBytes, int* produced,
                        int* consumed, int bits, BOOL halfRate) {
    if (!m_mad) {
        *produced = *consumed = 0;
        return MadDecoder::kFrameDone;
    }
    TakeGains();
    return m_mad->Decode(input, inputLength, output, outputBytes, produced, consumed, bits, halfRate);
}
