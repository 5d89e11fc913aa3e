// MadDecoder.cpp: decoding, subband gains and PCM conversion.
#include "MadDecoder.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Subband (0 lowest) to equalizer band.
const int kBandOfSubband[32] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8,
                                8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

double StepDb(int value) { return value == 31 ? 0.0 : 20.0 - value * 40.0 / 63.0; }

}  // namespace

MadDecoder::MadDecoder() {
    mad_stream_init(&m_stream);
    mad_frame_init(&m_frame);
    mad_synth_init(&m_synth);
    for (int32_t& g : m_gains) g = kUnity;
}

MadDecoder::~MadDecoder() {
    mad_synth_finish(&m_synth);
    mad_frame_finish(&m_frame);
    mad_stream_finish(&m_stream);
}

void MadDecoder::ComputeGains(const EqualizerSettings& eq, int32_t gains[32]) {
    const double preamp = StepDb(eq.preamp);
    for (int s = 0; s < 32; ++s) {
        double t = StepDb(eq.band[kBandOfSubband[s]]) + preamp;
        if (t > 18.0) t = 18.0;
        double g = std::trunc(std::pow(10.0, t * 0.05) * 268435456.0 + 0.5);
        gains[s] = g >= (double)INT32_MAX ? INT32_MAX : g < 0 ? 0 : (int32_t)g;
    }
}

void MadDecoder::SetGains(const int32_t gains[32], BOOL enabled) {
    // With every subband at exactly 0 dB the frame is not touched at all.
    m_allUnity = true;
    for (int s = 0; s < 32; ++s) {
        m_gains[s] = gains[s];
        if (gains[s] != kUnity) m_allUnity = false;
    }
    m_enabled = enabled != 0;
}

// The x86-64 build also carries an AVX2 copy, picked at load time, which
// does the 64-bit products eight subbands at a time. Not in the thread
// sanitizer's build: the picker runs as the program loads, before the
// sanitizer's runtime is up, and its instrumented code crashes there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void MadDecoder::ApplyGains() {
    const int channels = MAD_NCHANNELS(&m_frame.header);
    const int slots = MAD_NSBSAMPLES(&m_frame.header);
    // Every subband is scaled: a unity gain gives back each sample exactly,
    // and a loop without gaps vectorises.
    const int32_t* gains = m_gains;
    for (int ch = 0; ch < channels; ++ch)
        for (int slot = 0; slot < slots; ++slot) {
            mad_fixed_t* x = m_frame.sbsample[ch][slot];
            for (int s = 0; s < 32; ++s) {
                // Q28 times Q28 in 64 bits, rounded back to Q28 and held in
                // range: a boost never wraps around.
                const int64_t v = ((int64_t)x[s] * gains[s] + (1 << 27)) >> 28;
                x[s] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (mad_fixed_t)v;
            }
        }
}

namespace {

// One sample rounded to w bits and clipped, as a signed value.
inline int32_t Quantize(mad_fixed_t sample, int w) {
    int64_t x = (int64_t)sample + ((int64_t)1 << (MAD_F_FRACBITS - w));
    if (x >= MAD_F_ONE) x = MAD_F_ONE - 1;
    else if (x < -MAD_F_ONE) x = -MAD_F_ONE;
    return (int32_t)(x >> (MAD_F_FRACBITS + 1 - w));
}

// The same for 16 bits: floor((s + 2^12) / 2^13) is computed as
// ((s >> 1) + 2^11) >> 12, which cannot overflow, then saturated.
inline int16_t Quantize16(mad_fixed_t sample) {
    const int32_t v = ((sample >> 1) + 2048) >> 12;
    return (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

#if defined(__SSE2__)
inline __m128i Quantize16x4(const mad_fixed_t* p) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(s, 1), _mm_set1_epi32(2048)), 12);
}
#endif

// Interleaves two channels into 16-bit stereo frames.
void Stereo16(const mad_fixed_t* left, const mad_fixed_t* right, int count, BYTE* out) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        // The packs saturate to 16 bits.
        const __m128i l = _mm_packs_epi32(Quantize16x4(left + i), Quantize16x4(left + i + 4));
        const __m128i r = _mm_packs_epi32(Quantize16x4(right + i), Quantize16x4(right + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_unpackhi_epi16(l, r));
    }
#endif
    for (; i < count; ++i) {
        const int16_t pair[2] = {Quantize16(left[i]), Quantize16(right[i])};
        std::memcpy(out + 4 * i, pair, 4);
    }
}

}  // namespace

void MadDecoder::ConvertPcm(const mad_pcm& pcm, int from, int count, int bits, BYTE* out, int outChannels) {
    const int channels = outChannels > 0 ? outChannels : pcm.channels;
    // A frame of the other mode than the output (a mono frame in a stereo
    // stream, or the reverse): mono is doubled, stereo gives its left channel.
    const int last = pcm.channels - 1;
    if (bits == 16 && std::endian::native == std::endian::little) {
        // The common case, kept free of the width switch.
        const mad_fixed_t* left = pcm.samples[0] + from;
        const mad_fixed_t* right = pcm.samples[last] + from;
        if (channels == 1) {
            for (int i = 0; i < count; ++i) {
                const int16_t v = Quantize16(left[i]);
                std::memcpy(out + 2 * i, &v, 2);
            }
            return;
        }
        if (channels == 2) {
            Stereo16(left, right, count, out);
            return;
        }
    }
    const int w = bits < 24 ? bits : 24;
    for (int i = from; i < from + count; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            const int32_t v = Quantize(pcm.samples[ch < last ? ch : last][i], w);
            switch (bits) {
                case 8: *out++ = (BYTE)(v + 128); break;
                case 16:
                    *out++ = (BYTE)v;
                    *out++ = (BYTE)(v >> 8);
                    break;
                case 24:
                    *out++ = (BYTE)v;
                    *out++ = (BYTE)(v >> 8);
                    *out++ = (BYTE)(v >> 16);
                    break;
                default: {
                    const uint32_t u = (uint32_t)v << 8;
                    *out++ = (BYTE)u;
                    *out++ = (BYTE)(u >> 8);
                    *out++ = (BYTE)(u >> 16);
                    *out++ = (BYTE)(u >> 24);
                }
            }
        }
}

int MadDecoder::Decode(const BYTE* input, int inputLength, BYTE* output, int outputBytes, int* produced, int* consumed,
                       int bits, BOOL halfRate) {
    *produced = 0;
    *consumed = 0;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) bits = 16;
    if (outputBytes < 0) outputBytes = 0;
    if (m_pending > 0) {
        const int frameOut = OutChannels() * m_pendingBits / 8;
        int n = outputBytes / frameOut;
        if (n > m_pending) n = m_pending;
        ConvertPcm(m_synth.pcm, m_pendingFrom, n, m_pendingBits, output, OutChannels());
        *produced = n * frameOut;
        m_pending -= n;
        m_pendingFrom += n;
        if (m_pending > 0) return kOutputFull;
        if (!input || inputLength <= 0) return kFrameDone;
        output += *produced;
        outputBytes -= *produced;
    }
    if (!input || inputLength <= 0) return kFrameDone;

    mad_stream_buffer(&m_stream, input, (unsigned long)inputLength);
    mad_stream_options(&m_stream, halfRate ? MAD_OPTION_HALFSAMPLERATE : 0);
    if (mad_frame_decode(&m_frame, &m_stream) == -1) {
        if (m_stream.error == MAD_ERROR_BUFLEN) return kNeedInput;
        if (!MAD_RECOVERABLE(m_stream.error)) return kFatal;
        if (m_stream.next_frame > input && m_stream.next_frame <= input + inputLength)
            *consumed = (int)(m_stream.next_frame - input);
        return kRecoverable;
    }
    if (m_enabled && !m_allUnity) ApplyGains();
    mad_synth_frame(&m_synth, &m_frame);

    const int length = m_synth.pcm.length;
    const int frameOut = OutChannels() * bits / 8;
    int n = outputBytes / frameOut;
    if (n > length) n = length;
    ConvertPcm(m_synth.pcm, 0, n, bits, output, OutChannels());
    *produced += n * frameOut;
    *consumed = (int)(m_stream.next_frame - input);
    if (n < length) {
        m_pending = length - n;
        m_pendingFrom = n;
        m_pendingBits = bits;
        return kOutputFull;
    }
    return kFrameDone;
}
