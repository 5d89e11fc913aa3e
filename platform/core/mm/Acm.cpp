// Acm.cpp: the ACM calls: format suggestion and conversion streams over the
// codecs of AcmCodec.h. A stream is an object of the handle table, so a
// closed or unknown HACMSTREAM is refused rather than followed.
#include "mm/Acm.h"

#include "mm/AcmCodec.h"
#include "kernel/KernelObject.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using vell::AcmDecoder;
using vell::AcmFormat;

// Samples decoded per step before packing: bounds the scratch memory.
constexpr size_t kScratchSamples = 16384;

// The state behind one HACMSTREAM. acmStreamOpen fills it completely before the handle exists;
// afterwards the formats and derived sizes stay fixed, and conversions write only to the scratch
// buffer and through the decoder.
struct AcmStreamObject final : vell::KernelObject {
    AcmStreamObject() : KernelObject(vell::ObjectKind::Other) {}
    // Held by acmStreamConvert for the whole conversion, since scratch is shared by all calls on
    // the stream. acmStreamSize goes without it because it reads only fields fixed at open.
    std::mutex lock;
    AcmFormat src;
    AcmFormat dst;
    // Null for an identity stream, so it must be tested before use outside the block loop.
    std::unique_ptr<AcmDecoder> decoder;
    bool identity = false;  // the same PCM on both sides: copied as is
    DWORD dstFrameBytes = 0;
    DWORD blocksPerStep = 1;
    // Holds blocksPerStep whole blocks of interleaved samples; the ADPCM decoders put their 16-bit
    // samples in the upper half of each element. Stays empty for an identity stream.
    std::vector<int32_t> scratch;
};

// Gives null for a handle of another object type as well as for an unknown one. The returned
// pointer keeps the stream alive while the caller holds it, even if the handle is closed
// meanwhile.
std::shared_ptr<AcmStreamObject> LookupStream(HACMSTREAM has) {
    return std::dynamic_pointer_cast<AcmStreamObject>(vell::LookupHandle(reinterpret_cast<HANDLE>(has)));
}

bool IsPcmSource(const AcmFormat& f) { return f.tag == WAVE_FORMAT_PCM; }

// For example, a block of 505 mono frames written at 16 bits yields 1010 bytes.
DWORD BlockOutputBytes(const AcmStreamObject& s) { return s.src.blockFrames * s.dstFrameBytes; }

// Decodes whole blocks in steps through the scratch buffer.
bool ConvertBlocks(AcmStreamObject& s, const BYTE* src, DWORD blocks, BYTE* dst) {
    if (s.identity) {
        std::memcpy(dst, src, (size_t)blocks * s.src.blockBytes);
        return true;
    }
    const size_t samplesPerBlock = (size_t)s.src.blockFrames * s.src.channels;
    const size_t outPerBlock = BlockOutputBytes(s);
    while (blocks > 0) {
        // The step never exceeds what scratch was sized for; the last one may be smaller.
        DWORD step = std::min(blocks, s.blocksPerStep);
        // A failure here, such as an MS ADPCM predictor index beyond the coefficient table, leaves
        // the output of earlier steps in dst.
        if (!s.decoder->DecodeBlocks(src, step, s.scratch.data())) return false;
        vell::PackPcm(s.scratch.data(), step * samplesPerBlock, s.dst.bits, dst);
        src += (size_t)step * s.src.blockBytes;
        dst += step * outPerBlock;
        blocks -= step;
    }
    return true;
}

}  // namespace

MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
    if (had) return MMSYSERR_INVALHANDLE;
    if (!pwfxSrc || !pwfxDst || cbwfxDst < sizeof(PCMWAVEFORMAT)) return MMSYSERR_INVALPARAM;
    if (fdwSuggest & ~ACM_FORMATSUGGESTF_TYPEMASK) return MMSYSERR_INVALFLAG;
    AcmFormat src;
    if (!vell::ParseAcmSource(pwfxSrc, &src)) return ACMERR_NOTPOSSIBLE;

    WORD bits = IsPcmSource(src) ? src.bits : 16;
    // Flagged fields of pwfxDst are input. They have to be checked before the record is
    // overwritten at the end.
    if (fdwSuggest & ACM_FORMATSUGGESTF_WFORMATTAG) {
        if (pwfxDst->wFormatTag != WAVE_FORMAT_PCM) return ACMERR_NOTPOSSIBLE;
    }
    if ((fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS) && pwfxDst->nChannels != src.channels)
        return ACMERR_NOTPOSSIBLE;
    if ((fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && pwfxDst->nSamplesPerSec != src.rate)
        return ACMERR_NOTPOSSIBLE;
    if (fdwSuggest & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) {
        bits = pwfxDst->wBitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return ACMERR_NOTPOSSIBLE;
    }
    WAVEFORMATEX out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = src.channels;
    out.nSamplesPerSec = src.rate;
    // Stereo at 16 bits gives 4 bytes per frame, and at 44100 Hz the average becomes 176400 bytes
    // per second.
    out.nBlockAlign = (WORD)(src.channels * bits / 8);
    out.nAvgBytesPerSec = src.rate * out.nBlockAlign;
    out.wBitsPerSample = bits;
    out.cbSize = 0;
    // Cuts the copy to the caller's buffer: a 16-byte record receives everything but cbSize.
    std::memcpy(pwfxDst, &out, std::min<DWORD>(cbwfxDst, sizeof out));
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                       LPWAVEFILTER pwfltr, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen) {
    (void)dwCallback;
    (void)dwInstance;
    // Cleared before any check, so every failure leaves the caller with a null handle.
    if (phas) *phas = nullptr;
    if (had) return MMSYSERR_INVALHANDLE;
    if (fdwOpen & ~(DWORD)(ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_NONREALTIME)) return MMSYSERR_INVALFLAG;
    if (!pwfxSrc || !pwfxDst || pwfltr) return MMSYSERR_INVALPARAM;
    bool query = (fdwOpen & ACM_STREAMOPENF_QUERY) != 0;
    if (!query && !phas) return MMSYSERR_INVALPARAM;

    auto s = std::make_shared<AcmStreamObject>();
    if (!vell::ParseAcmSource(pwfxSrc, &s->src) || !vell::ParseAcmPcmDestination(pwfxDst, &s->dst))
        return ACMERR_NOTPOSSIBLE;
    // Streams neither resample nor mix channels; only the coding and the sample depth may differ.
    if (s->src.channels != s->dst.channels || s->src.rate != s->dst.rate) return ACMERR_NOTPOSSIBLE;
    if (query) return MMSYSERR_NOERROR;

    // A change of depth alone, such as 24-bit to 16-bit PCM, still goes through a decoder and
    // PackPcm.
    s->identity = IsPcmSource(s->src) && s->src.bits == s->dst.bits;
    s->dstFrameBytes = s->dst.blockBytes;
    if (!s->identity) {
        s->decoder = AcmDecoder::Create(s->src);
        if (!s->decoder) return ACMERR_NOTPOSSIBLE;
        size_t perBlock = (size_t)s->src.blockFrames * s->src.channels;
        // A stereo block of 505 frames holds 1010 samples, so 16 blocks fit and scratch gets 16160
        // elements. A block larger than the limit gives 0, which is raised to 1 so that the loop
        // in ConvertBlocks advances.
        s->blocksPerStep = (DWORD)std::max<size_t>(1, kScratchSamples / perBlock);
        s->scratch.resize(s->blocksPerStep * perBlock);
    }
    // Comes last because other threads can look the stream up once it has a handle.
    HANDLE h = vell::AddHandle(s);
    if (!h) return MMSYSERR_NOMEM;
    *phas = reinterpret_cast<HACMSTREAM>(h);
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose) {
    if (fdwClose) return MMSYSERR_INVALFLAG;
    // Checked first so that a valid handle of another object type is refused instead of being
    // removed from the table.
    if (!LookupStream(has)) return MMSYSERR_INVALHANDLE;
    vell::RemoveHandle(reinterpret_cast<HANDLE>(has));
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
    auto s = LookupStream(has);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!pdwOutputBytes) return MMSYSERR_INVALPARAM;
    *pdwOutputBytes = 0;
    // 64-bit operands keep the rounding sum and the product below from wrapping for large inputs.
    const uint64_t blockIn = s->src.blockBytes;
    const uint64_t blockOut = BlockOutputBytes(*s);
    if (fdwSize & ~ACM_STREAMSIZEF_QUERYMASK) return MMSYSERR_INVALFLAG;
    uint64_t result;
    switch (fdwSize & ACM_STREAMSIZEF_QUERYMASK) {
    case ACM_STREAMSIZEF_SOURCE:
        // Rounds up. With 256-byte blocks that give 1010 bytes each, 600 input bytes count as 3
        // blocks and need 3030 bytes.
        result = (cbInput + blockIn - 1) / blockIn * blockOut;
        break;
    case ACM_STREAMSIZEF_DESTINATION:
        // Rounds down. With the same blocks, 2500 bytes of room hold 2 blocks, so the answer is
        // 512 source bytes.
        result = cbInput / blockOut * blockIn;
        if (result == 0) return ACMERR_NOTPOSSIBLE;
        break;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (result > 0xFFFFFFFFull) return ACMERR_NOTPOSSIBLE;
    *pdwOutputBytes = (DWORD)result;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamReset(HACMSTREAM has, DWORD fdwReset) {
    if (fdwReset) return MMSYSERR_INVALFLAG;
    // The codecs keep no state between blocks: nothing is pending.
    return LookupStream(has) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare) {
    if (!LookupStream(has)) return MMSYSERR_INVALHANDLE;
    if (fdwPrepare) return MMSYSERR_INVALFLAG;
    if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if ((pash->cbSrcLength && !pash->pbSrc) || (pash->cbDstLength && !pash->pbDst)) return MMSYSERR_INVALPARAM;
    // Assigned, not or-ed, so a DONE bit from earlier use is dropped too.
    pash->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
    pash->cbSrcLengthUsed = 0;
    pash->cbDstLengthUsed = 0;
    // Only the lengths are recorded, not the buffer pointers; acmStreamConvert compares against
    // these two slots.
    pash->dwReservedDriver[0] = pash->cbSrcLength;
    pash->dwReservedDriver[1] = pash->cbDstLength;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare) {
    if (!LookupStream(has)) return MMSYSERR_INVALHANDLE;
    if (fdwUnprepare) return MMSYSERR_INVALFLAG;
    if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    pash->fdwStatus &= ~(DWORD)ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
    auto s = LookupStream(has);
    if (!s) return MMSYSERR_INVALHANDLE;
    constexpr DWORD kFlags = ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
    if (fdwConvert & ~kFlags) return MMSYSERR_INVALFLAG;
    if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    if (pash->cbSrcLength > pash->dwReservedDriver[0] || pash->cbDstLength > pash->dwReservedDriver[1])
        return MMSYSERR_INVALPARAM;
    // Checked again because the caller may have changed the pointers since preparing the header.
    if ((pash->cbSrcLength && !pash->pbSrc) || (pash->cbDstLength && !pash->pbDst)) return MMSYSERR_INVALPARAM;

    std::lock_guard<std::mutex> guard(s->lock);
    // Reset before any decoding, so a failed conversion shows no DONE bit and zero counts.
    pash->fdwStatus &= ~(DWORD)ACMSTREAMHEADER_STATUSF_DONE;
    pash->cbSrcLengthUsed = 0;
    pash->cbDstLengthUsed = 0;

    const DWORD blockIn = s->src.blockBytes;
    const DWORD blockOut = BlockOutputBytes(*s);
    const DWORD whole = pash->cbSrcLength / blockIn;
    // With room for less than one block this is 0, and the call can still succeed with nothing
    // used; callers that loop must check cbSrcLengthUsed.
    const DWORD blocks = std::min(whole, pash->cbDstLength / blockOut);
    if (!ConvertBlocks(*s, pash->pbSrc, blocks, pash->pbDst)) return MMSYSERR_ERROR;
    DWORD used = blocks * blockIn;
    DWORD produced = blocks * blockOut;

    // The end of the data in the middle of a block: what it holds.
    DWORD rest = pash->cbSrcLength - used;
    // If the destination ran out first, rest still contains whole blocks, so blocks == whole is
    // needed before treating it as a partial one.
    if (rest && blocks == whole && (fdwConvert & ACM_STREAMCONVERTF_END) &&
        !(fdwConvert & ACM_STREAMCONVERTF_BLOCKALIGN) && s->decoder) {
        // An IMA mono source of 600 bytes in 256-byte blocks leaves 88, which is 169 frames. A
        // tail too short for the block header gives 0 and stays unused.
        DWORD frames = s->decoder->PartialFrames(rest);
        // The subtraction cannot wrap, as blocks was limited by this same length. A tail that does
        // not fit is left unreported as used, with no error.
        if (frames && (uint64_t)frames * s->dstFrameBytes <= pash->cbDstLength - produced) {
            if (!s->decoder->DecodePartial(pash->pbSrc + used, rest, s->scratch.data()))
                return MMSYSERR_ERROR;
            vell::PackPcm(s->scratch.data(), (size_t)frames * s->src.channels, s->dst.bits,
                          pash->pbDst + produced);
            // The whole tail counts as consumed, including odd bytes that complete no frame.
            used += rest;
            produced += frames * s->dstFrameBytes;
        }
    }
    // Stored only now, so an error in the tail reports zero for both counts even though whole
    // blocks were already written.
    pash->cbSrcLengthUsed = used;
    pash->cbDstLengthUsed = produced;
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}
