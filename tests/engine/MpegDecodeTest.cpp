// MPEG decoding with the subband equalizer: a frame walk over whole files
// equals madplay's decode (the same library, the same rounding), including
// the final frame; the equalizer at 0 dB is bit-exact; +18 dB clips instead
// of wrapping; PCM that does not fit the output is delivered over calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MadDecoder.h"
#include "Mp3Decoder.h"
#include "MpegFixtures.h"
#include "MpegHeader.h"
#include "MpegInfo.h"
#include "PrereadFileReader.h"

using namespace mpegtest;

namespace {

using Bytes = std::vector<uint8_t>;

EqualizerSettings Flat(bool enabled) {
    EqualizerSettings e{};
    e.enabled = enabled;
    e.preamp = 31;
    for (int& b : e.band) b = 31;
    return e;
}

// Walks the frames of a file as the engine's chunk feeder does (resync on the
// stream's version, layer and rate; one byte on errors), with the guard bytes
// behind the last frame, through outputs of outChunk bytes.
std::vector<int16_t> WalkFile(const std::string& path, const EqualizerSettings& eq, int outChunk,
                              int* fullResults = nullptr) {
    CPrereadFileReader r(0, 0, 0);
    EXPECT_TRUE(r.Open(Wide(path).c_str()));
    MpegFileInfo info{};
    EXPECT_TRUE(ReadMp3Info(r, &info));
    const Bytes all = ReadBytes(path);
    std::vector<uint8_t> data(all.begin() + (long)info.firstFrame, all.begin() + (long)info.audioEnd);
    data.resize(data.size() + MAD_BUFFER_GUARD, 0);
    CMp3Decoder dec;
    dec.SetEqualizer(eq);
    EXPECT_TRUE(dec.Create());
    std::vector<int16_t> pcm;
    std::vector<uint8_t> out((size_t)outChunk);
    size_t used = 0;
    bool pending = false;
    const int n = (int)data.size();
    for (;;) {
        if (!pending) {
            while (used + 4 <= (size_t)n) {
                MpegFrameInfo f;
                if (MpegQuickSync(&data[used]) && ParseMpegHeader(MpegHeaderAt(&data[used]), &f) &&
                    SameMpegStream(f, info.format))
                    break;
                ++used;
            }
            if (used + 4 > (size_t)n) break;
        }
        int produced = 0, consumed = 0;
        int rc = dec.Decode(pending ? nullptr : &data[used], pending ? 0 : n - (int)used, out.data(), outChunk,
                            &produced, &consumed, 16, FALSE);
        for (int i = 0; i + 1 < produced; i += 2) pcm.push_back((int16_t)(out[i] | out[i + 1] << 8));
        if (rc == MadDecoder::kFrameDone || rc == MadDecoder::kOutputFull) {
            used += (size_t)consumed;
            pending = rc == MadDecoder::kOutputFull;
            if (pending && fullResults) ++*fullResults;
        } else if (rc == MadDecoder::kNeedInput) {
            break;
        } else {
            if (rc == MadDecoder::kFatal) dec.Recreate();
            used += consumed > 0 ? (size_t)consumed : 1;
        }
    }
    return pcm;
}

}  // namespace

TEST(MpegDecode, WalkEqualsMadplayToTheLastFrame) {
    const std::string files[] = {
        Lame("dec_cbr.mp3", {"-b", "128"}, 2.0),
        Lame("dec_vbr.mp3", {"-V", "4"}, 2.0),
        Lame("dec_mono22.mp3", {"-b", "48", "-m", "m"}, 2.0, 22050, 1),
        Ffmpeg("dec_layer2.mp2", {"-c:a", "mp2", "-b:a", "160k"}, 2.0),
    };
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::vector<int16_t> ours = WalkFile(f, Flat(false), 16384);
        const std::vector<int16_t> ref = MadplayPcm(f);
        ASSERT_EQ(ours.size(), ref.size());
        EXPECT_TRUE(ours == ref);
    }
}

TEST(MpegDecode, EqualizerAtZeroDecibelsIsBitExact) {
    const std::string f = Lame("dec_cbr.mp3", {"-b", "128"}, 2.0);
    int32_t gains[32];
    MadDecoder::ComputeGains(Flat(true), gains);
    for (int32_t g : gains) EXPECT_EQ(g, MadDecoder::kUnity);
    EXPECT_TRUE(WalkFile(f, Flat(true), 16384) == WalkFile(f, Flat(false), 16384));
}

TEST(MpegDecode, GainMapAndCap) {
    EqualizerSettings e = Flat(true);
    e.preamp = 0;    // +20 dB
    e.band[0] = 0;   // +20 dB: 40 requested, 18 applied
    e.band[9] = 63;  // -20 dB
    int32_t g[32];
    MadDecoder::ComputeGains(e, g);
    const int32_t cap = (int32_t)std::trunc(std::pow(10.0, 0.9) * 268435456.0 + 0.5);
    EXPECT_EQ(g[0], cap);
    for (int s = 1; s < 20; ++s) EXPECT_EQ(g[s], cap) << s;  // preamp alone: +20, capped
    const double t = (20 - 63 * 40.0 / 63) + 20;  // band 9 and preamp
    for (int s = 20; s < 32; ++s) EXPECT_EQ(g[s], (int32_t)std::trunc(std::pow(10.0, t * 0.05) * 268435456.0 + 0.5));
    // The band map: subbands 8-11 follow band 7 alone.
    e = Flat(true);
    e.band[7] = 10;
    MadDecoder::ComputeGains(e, g);
    for (int s = 0; s < 32; ++s) EXPECT_EQ(g[s] != MadDecoder::kUnity, s >= 8 && s <= 11) << s;
}

// +18 dB on a loud file: samples clip at full scale, none wraps around to
// the other sign.
TEST(MpegDecode, BoostClipsWithoutWrapping) {
    const std::string f = Lame("dec_cbr.mp3", {"-b", "128"}, 2.0);
    EqualizerSettings boost = Flat(true);
    boost.preamp = 0;
    for (int& b : boost.band) b = 0;
    const std::vector<int16_t> flat = WalkFile(f, Flat(false), 16384);
    const std::vector<int16_t> loud = WalkFile(f, boost, 16384);
    ASSERT_EQ(flat.size(), loud.size());
    int clipped = 0, flipped = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        if (loud[i] == 32767 || loud[i] == -32768) ++clipped;
        if ((flat[i] > 4000 && loud[i] < 0) || (flat[i] < -4000 && loud[i] > 0)) ++flipped;
    }
    EXPECT_GT(clipped, 1000);
    EXPECT_EQ(flipped, 0);
}

// An output smaller than one frame's PCM: the frame arrives over several
// calls (output full, then done) and the PCM is the same.
TEST(MpegDecode, SmallOutputDeliversOverCalls) {
    const std::string f = Lame("dec_cbr.mp3", {"-b", "128"}, 2.0);
    int full = 0;
    const std::vector<int16_t> small = WalkFile(f, Flat(false), 1000, &full);
    EXPECT_GT(full, 100);
    EXPECT_TRUE(small == WalkFile(f, Flat(false), 16384));
}

TEST(MpegDecode, PcmConversionWidths) {
    mad_pcm pcm{};
    pcm.channels = 1;
    pcm.length = 4;
    pcm.samples[0][0] = MAD_F_ONE;  // clips
    pcm.samples[0][1] = -MAD_F_ONE - 5000;
    pcm.samples[0][2] = 0;
    pcm.samples[0][3] = MAD_F_ONE / 2;
    uint8_t out[16];
    MadDecoder::ConvertPcm(pcm, 0, 4, 8, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{255, 0, 128, 192}));
    MadDecoder::ConvertPcm(pcm, 0, 4, 16, out);
    EXPECT_EQ((int16_t)(out[0] | out[1] << 8), 32767);
    EXPECT_EQ((int16_t)(out[2] | out[3] << 8), -32768);
    EXPECT_EQ((int16_t)(out[6] | out[7] << 8), 16384);
    MadDecoder::ConvertPcm(pcm, 3, 1, 24, out);
    EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16, 0x400000);
    MadDecoder::ConvertPcm(pcm, 3, 1, 32, out);
    EXPECT_EQ((uint32_t)(out[0] | out[1] << 8 | out[2] << 16 | (uint32_t)out[3] << 24), 0x40000000u);
}
