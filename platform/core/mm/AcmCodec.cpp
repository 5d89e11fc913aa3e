// AcmCodec.cpp: parsing of the wave format records for the ACM streams, the
// sample codecs (PCM, IEEE float, A-law, mu-law) and the PCM packer. The
// ADPCM block codecs are in AcmAdpcm.cpp.
#include "mm/AcmCodec.h"

#include <cstring>

namespace vell {

// Turns wave format records into checked AcmFormat values, source blocks into 32-bit samples, and
// those samples into PCM of the wanted width. A source format is parsed first, then
// AcmDecoder::Create picks the decoder by the resolved tag. The decoders do not check widths or
// block sizes again, so they rely on what the parser let through. Samples sit at the top of an
// int32_t whatever their source width, which lets PackPcm serve every codec with one rounding rule
// per destination width.
std::unique_ptr<AcmDecoder> CreateImaAdpcmDecoder(const AcmFormat& format);
std::unique_ptr<AcmDecoder> CreateMsAdpcmDecoder(const AcmFormat& format);

namespace {

WORD ReadWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

bool IsPcmWidth(WORD bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The common fields; the tag decides the rest.
bool ReadBase(const WAVEFORMATEX* wfx, AcmFormat* out) {
    // Refusing zeros here lets ParseAcmSource divide by the channel count and count on a block of
    // at least one byte.
    if (wfx->nChannels == 0 || wfx->nChannels > kAcmMaxChannels || wfx->nSamplesPerSec == 0 ||
        wfx->nBlockAlign == 0)
        return false;
    out->channels = wfx->nChannels;
    out->rate = wfx->nSamplesPerSec;
    out->bits = wfx->wBitsPerSample;
    out->blockBytes = wfx->nBlockAlign;
    // A reused AcmFormat must not keep the coefficients of an earlier MS ADPCM record.
    out->coefs.clear();
    return true;
}

// The plain tag an extensible record stands for; 0 when unknown.
WORD ExtensibleSubTag(const WAVEFORMATEX* wfx) {
    // WAVEFORMATEXTENSIBLE (40 bytes) adds 22 bytes to WAVEFORMATEX (18); with fewer, SubFormat
    // would lie past the record.
    if (wfx->cbSize < 22) return 0;
    const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(wfx);
    GUID sub;
    std::memcpy(&sub, &ext->SubFormat, sizeof sub);
    BYTE tail[12];
    std::memcpy(tail, &sub.Data2, 2);
    std::memcpy(tail + 2, &sub.Data3, 2);
    std::memcpy(tail + 4, sub.Data4, 8);
    // Data2..Data4 as stored in little-endian order.
    static constexpr BYTE want[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (std::memcmp(tail, want, sizeof want) != 0) return 0;
    // A larger Data1 would lose its high bits in the cast: 0x10001 would pass for tag 1, PCM.
    if (sub.Data1 > 0xFFFF) return 0;
    return (WORD)sub.Data1;
}

// Frame-based codecs: one block is one frame of whole samples.
bool CheckFrameCodec(AcmFormat* f) {
    switch (f->tag) {
    case WAVE_FORMAT_PCM:
        if (!IsPcmWidth(f->bits)) return false;
        break;
    case WAVE_FORMAT_IEEE_FLOAT:
        if (f->bits != 32 && f->bits != 64) return false;
        break;
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        if (f->bits != 8) return false;
        break;
    default:
        return false;
    }
    // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes. Padded frames are refused because the decoders
    // step through the samples without gaps.
    if (f->blockBytes != (DWORD)f->channels * f->bits / 8) return false;
    f->blockFrames = 1;
    return true;
}

// ---- sample codecs -----------------------------------------------------------------

class PcmDecoder final : public AcmDecoder {
public:
    explicit PcmDecoder(const AcmFormat& f) : m_bits(f.bits), m_samples(f.channels) {}
    bool DecodeBlocks(const BYTE* src, DWORD blocks, int32_t* out) override {
        size_t n = (size_t)blocks * m_samples;
        switch (m_bits) {
        case 8:
            // 8-bit PCM is unsigned with silence at 0x80. Flipping the top bit makes it signed:
            // 0x80 gives 0, 0xFF gives 0x7F000000 and 0x00 gives INT32_MIN.
            for (size_t i = 0; i < n; ++i) out[i] = (int32_t)((uint32_t)(src[i] ^ 0x80) << 24);
            break;
        case 16:
            for (size_t i = 0; i < n; ++i) out[i] = (int32_t)((uint32_t)ReadWord(src + 2 * i) << 16);
            break;
        case 24:
            for (size_t i = 0; i < n; ++i) {
                const BYTE* p = src + 3 * i;
                // The low byte stays 0, so the sign bit of p[2] lands in bit 31.
                out[i] = (int32_t)(((uint32_t)p[0] << 8) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 24));
            }
            break;
        default:
            std::memcpy(out, src, n * 4);
            break;
        }
        return true;
    }

private:
    WORD m_bits;
    size_t m_samples;
};

int32_t ScaleFloat(double v) {
    v *= 2147483648.0;
    // NaN fails both range tests below and would reach the bit trick, so it becomes silence first.
    if (!(v == v)) return 0;  // NaN
    // An input of 1.0 scales to 2^31, one more than int32_t holds, and clips here; 0.5 scales to
    // 1073741824 and goes on to the rounding.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    // Round to nearest: adding 1.5 * 2^52 leaves the integer in the low bits
    // of the mantissa (no library call per sample).
    const double shifted = v + 6755399441055744.0;
    int64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    // The low 32 bits hold the integer in two's complement: v = -3 leaves 0xFFFFFFFD, which casts
    // back to -3.
    return (int32_t)(uint32_t)bits;
}

class FloatDecoder final : public AcmDecoder {
public:
    explicit FloatDecoder(const AcmFormat& f) : m_double(f.bits == 64), m_samples(f.channels) {}
    bool DecodeBlocks(const BYTE* src, DWORD blocks, int32_t* out) override {
        size_t n = (size_t)blocks * m_samples;
        if (m_double) {
            for (size_t i = 0; i < n; ++i) {
                double d;
                std::memcpy(&d, src + 8 * i, 8);
                out[i] = ScaleFloat(d);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                float f;
                std::memcpy(&f, src + 4 * i, 4);
                out[i] = ScaleFloat(f);
            }
        }
        return true;
    }

private:
    bool m_double;
    size_t m_samples;
};

// Undoes the 0x55 inversion, then rebuilds the middle of the quantizing step. 0xD5 becomes 0x80,
// segment 0, and gives 8; 0xAA becomes 0xFF, segment 7, and gives (240 + 264) << 6 = 32256. A set
// top bit means positive here, the reverse of mu-law.
int16_t AlawToLinear(BYTE a) {
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else if (seg == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (seg - 1);
    return (int16_t)((a & 0x80) ? t : -t);
}

// The bias 0x84 goes in before the segment shift and comes off after it: 0xFF gives 132 - 132 = 0,
// and 0x00 gives 132 - (252 << 7) = -32124.
int16_t MulawToLinear(BYTE u) {
    u = (BYTE)~u;
    int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return (int16_t)((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

class G711Decoder final : public AcmDecoder {
public:
    // Expands each byte value once, so DecodeBlocks needs one lookup per sample. A tag other than
    // A-law is taken as mu-law, so Create must route just these two here.
    explicit G711Decoder(const AcmFormat& f) : m_samples(f.channels) {
        for (int i = 0; i < 256; ++i) {
            int16_t v = f.tag == WAVE_FORMAT_ALAW ? AlawToLinear((BYTE)i) : MulawToLinear((BYTE)i);
            m_table[i] = (int32_t)((uint32_t)(uint16_t)v << 16);
        }
    }
    bool DecodeBlocks(const BYTE* src, DWORD blocks, int32_t* out) override {
        size_t n = (size_t)blocks * m_samples;
        for (size_t i = 0; i < n; ++i) out[i] = m_table[src[i]];
        return true;
    }

private:
    size_t m_samples;
    int32_t m_table[256];
};

}  // namespace

bool ParseAcmSource(const WAVEFORMATEX* wfx, AcmFormat* out) {
    // ReadBase writes to out before the later checks run, so a false result can leave it partly
    // filled.
    if (!wfx || !ReadBase(wfx, out)) return false;
    WORD tag = wfx->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        tag = ExtensibleSubTag(wfx);
        // Only the plain sample formats travel in an extensible record here.
        if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT && tag != WAVE_FORMAT_ALAW &&
            tag != WAVE_FORMAT_MULAW)
            return false;
    }
    out->tag = tag;
    switch (tag) {
    case WAVE_FORMAT_IMA_ADPCM: {
        DWORD perChannel = 4u * out->channels;
        if (out->bits != 4 || out->blockBytes < perChannel || out->blockBytes % perChannel != 0) return false;
        // The header sample, then 8 samples for every 4 bytes of a channel.
        DWORD capacity = 1 + (out->blockBytes - perChannel) * 2 / out->channels;
        DWORD declared = wfx->cbSize >= 2 ? ReadWord(reinterpret_cast<const BYTE*>(wfx + 1)) : 0;
        // A declared count above the capacity would read past the block. A mono block of 256 bytes
        // holds 1 + 252 * 2 = 505 frames, so a declared 600 is replaced by 505.
        out->blockFrames = (declared >= 1 && declared <= capacity) ? declared : capacity;
        return true;
    }
    case WAVE_FORMAT_ADPCM: {
        DWORD header = 7u * out->channels;
        if (out->bits != 4 || out->blockBytes < header || wfx->cbSize < 4) return false;
        const BYTE* ext = reinterpret_cast<const BYTE*>(wfx + 1);
        DWORD declared = ReadWord(ext);
        DWORD numCoef = ReadWord(ext + 2);
        // Each coefficient pair takes 4 bytes after the two leading words, so 7 pairs need a
        // cbSize of at least 32.
        if (numCoef == 0 || wfx->cbSize < 4 + 4 * numCoef) return false;
        out->coefs.resize(2 * numCoef);
        for (DWORD i = 0; i < 2 * numCoef; ++i) out->coefs[i] = (int16_t)ReadWord(ext + 4 + 2 * i);
        // Two header samples, then one nibble per sample.
        DWORD capacity = 2 + (out->blockBytes - header) * 2 / out->channels;
        // The two header samples make 2 the least count; a mono block of 256 bytes holds 2 + 249 *
        // 2 = 500 frames.
        out->blockFrames = (declared >= 2 && declared <= capacity) ? declared : capacity;
        return true;
    }
    default:
        return CheckFrameCodec(out);
    }
}

bool ParseAcmPcmDestination(const WAVEFORMATEX* wfx, AcmFormat* out) {
    if (!wfx || !ReadBase(wfx, out)) return false;
    WORD tag = wfx->wFormatTag;
    // An unknown sub-format comes back as 0, which the next test refuses.
    if (tag == WAVE_FORMAT_EXTENSIBLE) tag = ExtensibleSubTag(wfx);
    if (tag != WAVE_FORMAT_PCM) return false;
    out->tag = tag;
    return CheckFrameCodec(out);
}

// Expects a tag already resolved by ParseAcmSource; WAVE_FORMAT_EXTENSIBLE itself yields nullptr.
std::unique_ptr<AcmDecoder> AcmDecoder::Create(const AcmFormat& format) {
    switch (format.tag) {
    case WAVE_FORMAT_PCM: return std::make_unique<PcmDecoder>(format);
    case WAVE_FORMAT_IEEE_FLOAT: return std::make_unique<FloatDecoder>(format);
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW: return std::make_unique<G711Decoder>(format);
    case WAVE_FORMAT_IMA_ADPCM: return CreateImaAdpcmDecoder(format);
    case WAVE_FORMAT_ADPCM: return CreateMsAdpcmDecoder(format);
    default: return nullptr;
    }
}

void PackPcm(const int32_t* in, size_t count, WORD bits, BYTE* out) {
    switch (bits) {
    case 8:
        for (size_t i = 0; i < count; ++i) {
            // Half a step is added before the shift to round to nearest, in 64 bits so the sum
            // cannot overflow. INT32_MAX rounds up to 128 and must be clipped; INT32_MIN gives
            // -128, so no lower clip is needed.
            int64_t v = ((int64_t)in[i] + 0x800000) >> 24;
            if (v > 127) v = 127;
            out[i] = (BYTE)(v + 128);
        }
        break;
    case 16:
        for (size_t i = 0; i < count; ++i) {
            int64_t v = ((int64_t)in[i] + 0x8000) >> 16;
            if (v > 32767) v = 32767;
            uint16_t u = (uint16_t)(int16_t)v;
            out[2 * i] = (BYTE)u;
            out[2 * i + 1] = (BYTE)(u >> 8);
        }
        break;
    case 24:
        for (size_t i = 0; i < count; ++i) {
            int64_t v = ((int64_t)in[i] + 0x80) >> 8;
            if (v > 0x7FFFFF) v = 0x7FFFFF;
            uint32_t u = (uint32_t)(int32_t)v;
            out[3 * i] = (BYTE)u;
            out[3 * i + 1] = (BYTE)(u >> 8);
            out[3 * i + 2] = (BYTE)(u >> 16);
        }
        break;
    default:
        // 32-bit output already has the full scale, so there is nothing to round or clip.
        std::memcpy(out, in, count * 4);
        break;
    }
}

}  // namespace vell
