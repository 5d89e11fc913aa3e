// AcmAdpcm.cpp: the two 4-bit ADPCM block codecs of the ACM streams (IMA and
// MS ADPCM). Every block starts with the state of each channel, so blocks
// decode independently and a seek needs only to land on a block boundary.
#include "mm/AcmCodec.h"

namespace vell {

namespace {

int16_t ReadInt16(const BYTE* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }
int32_t Scale16(int v) { return (int32_t)((uint32_t)(uint16_t)(int16_t)v << 16); }
int Clip16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// What both block codecs share: whole blocks one after the other, and a
// trailing partial block decoded as far as its frames go.
class AdpcmDecoder : public AcmDecoder {
public:
    explicit AdpcmDecoder(const AcmFormat& f)
        : m_channels(f.channels), m_blockBytes(f.blockBytes), m_frames(f.blockFrames) {}

    bool DecodeBlocks(const BYTE* src, DWORD blocks, int32_t* out) override {
        for (DWORD b = 0; b < blocks; ++b) {
            if (!DecodeBlock(src, m_frames, out)) return false;
            src += m_blockBytes;
            out += (size_t)m_frames * m_channels;
        }
        return true;
    }
    bool DecodePartial(const BYTE* src, DWORD bytes, int32_t* out) override {
        return DecodeBlock(src, PartialFrames(bytes), out);
    }

protected:
    // Decodes the first `frames` frames of the block at src; false when the
    // block is damaged beyond decoding.
    virtual bool DecodeBlock(const BYTE* src, DWORD frames, int32_t* out) = 0;

    int m_channels;
    DWORD m_blockBytes;
    DWORD m_frames;
};

// ---- IMA ADPCM ----------------------------------------------------------------------

constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexShift[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

class ImaAdpcmDecoder final : public AdpcmDecoder {
public:
    using AdpcmDecoder::AdpcmDecoder;

    DWORD PartialFrames(DWORD bytes) const override {
        DWORD perChannel = 4u * m_channels;
        if (bytes < perChannel) return 0;
        DWORD frames = 1 + (bytes - perChannel) / perChannel * 8;
        return frames < m_frames ? frames : m_frames;
    }

private:
    // The header of each channel (its first sample and step index), then
    // words of 4 bytes per channel in turn, 8 samples each, low nibble first.
    bool DecodeBlock(const BYTE* src, DWORD frames, int32_t* out) override {
        const int ch = m_channels;
        int pred[kAcmMaxChannels];
        int index[kAcmMaxChannels];
        for (int c = 0; c < ch; ++c) {
            pred[c] = ReadInt16(src + 4 * c);
            int i = src[4 * c + 2];
            index[c] = i > 88 ? 88 : i;
            out[c] = Scale16(pred[c]);
        }
        const BYTE* data = src + 4 * ch;
        for (DWORD first = 1; first < frames; first += 8) {
            for (int c = 0; c < ch; ++c) {
                const BYTE* word = data + 4 * c;
                for (DWORD k = 0; k < 8 && first + k < frames; ++k) {
                    int nibble = (word[k / 2] >> ((k & 1) * 4)) & 0x0F;
                    int step = kImaSteps[index[c]];
                    int diff = step >> 3;
                    if (nibble & 1) diff += step >> 2;
                    if (nibble & 2) diff += step >> 1;
                    if (nibble & 4) diff += step;
                    pred[c] = Clip16((nibble & 8) ? pred[c] - diff : pred[c] + diff);
                    int next = index[c] + kImaIndexShift[nibble];
                    index[c] = next < 0 ? 0 : (next > 88 ? 88 : next);
                    out[(size_t)(first + k) * ch + c] = Scale16(pred[c]);
                }
            }
            data += 4 * ch;
        }
        return true;
    }
};

// ---- MS ADPCM ------------------------------------------------------------------------

constexpr int kMsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// Real data keeps the step far below this; hostile data would overflow.
constexpr int kMsMaxDelta = 1 << 20;

class MsAdpcmDecoder final : public AdpcmDecoder {
public:
    explicit MsAdpcmDecoder(const AcmFormat& f) : AdpcmDecoder(f), m_coefs(f.coefs) {}

    DWORD PartialFrames(DWORD bytes) const override {
        DWORD header = 7u * m_channels;
        if (bytes < header) return 0;
        DWORD frames = 2 + (bytes - header) * 2 / m_channels;
        return frames < m_frames ? frames : m_frames;
    }

private:
    // Header: predictor index of each channel, then the step of each, then
    // the second and the first sample of each; the first sample is played
    // first. Then one nibble per sample, high nibble first, channels in turn.
    bool DecodeBlock(const BYTE* src, DWORD frames, int32_t* out) override {
        const int ch = m_channels;
        int c1[kAcmMaxChannels], c2[kAcmMaxChannels], delta[kAcmMaxChannels];
        int s1[kAcmMaxChannels], s2[kAcmMaxChannels];
        const size_t pairs = m_coefs.size() / 2;
        for (int c = 0; c < ch; ++c) {
            size_t p = src[c];
            if (p >= pairs) return false;
            c1[c] = m_coefs[2 * p];
            c2[c] = m_coefs[2 * p + 1];
            delta[c] = ReadInt16(src + ch + 2 * c);
            s1[c] = ReadInt16(src + 3 * ch + 2 * c);
            s2[c] = ReadInt16(src + 5 * ch + 2 * c);
            out[c] = Scale16(s2[c]);
            if (frames > 1) out[ch + c] = Scale16(s1[c]);
        }
        const BYTE* data = src + 7 * ch;
        size_t n = 0;
        for (DWORD f = 2; f < frames; ++f) {
            for (int c = 0; c < ch; ++c, ++n) {
                int nibble = (n & 1) ? (data[n / 2] & 0x0F) : (data[n / 2] >> 4);
                int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
                int predicted = (int)(((int64_t)s1[c] * c1[c] + (int64_t)s2[c] * c2[c]) >> 8);
                int sample = Clip16(predicted + signedNibble * delta[c]);
                s2[c] = s1[c];
                s1[c] = sample;
                int next = (kMsAdapt[nibble] * delta[c]) >> 8;
                delta[c] = next < 16 ? 16 : (next > kMsMaxDelta ? kMsMaxDelta : next);
                out[(size_t)f * ch + c] = Scale16(sample);
            }
        }
        return true;
    }

    std::vector<int16_t> m_coefs;
};

}  // namespace

std::unique_ptr<AcmDecoder> CreateImaAdpcmDecoder(const AcmFormat& format) {
    return std::make_unique<ImaAdpcmDecoder>(format);
}

std::unique_ptr<AcmDecoder> CreateMsAdpcmDecoder(const AcmFormat& format) {
    return std::make_unique<MsAdpcmDecoder>(format);
}

}  // namespace vell
