// ACM streams: every codec decodes files written by sox to the samples sox
// itself decodes them to, fed in uneven pieces as a player feeds them;
// sizes, partial blocks, narrowing, refused formats and misuse of handles.
#include <gtest/gtest.h>

#include "mm/Acm.h"
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using vtest::ReadBytes;

// Works byte by byte, so p needs no alignment. The top byte is widened to DWORD first, because
// shifting a value of 0x80 or more by 24 as an int would run into the sign bit.
DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

// The fmt record (with its extension) and the data of a RIFF WAVE file.
struct WaveParts {
    // Kept as raw bytes because the length varies: the codec's extension follows the fixed fields
    // directly.
    std::vector<BYTE> fmt;
    std::vector<BYTE> data;
    // Points into fmt, so it is good only until fmt is resized or replaced. It relies on SplitWave
    // having made fmt at least one WAVEFORMATEX long.
    const WAVEFORMATEX* Format() const { return reinterpret_cast<const WAVEFORMATEX*>(fmt.data()); }
};

// Walks the chunks by their size fields and keeps two kinds, passing over the others. If a kind
// comes twice, the later one wins.
WaveParts SplitWave(const std::vector<BYTE>& file) {
    WaveParts parts;
    // Skips RIFF, the file size and WAVE, 4 bytes each.
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        DWORD size = Le32(&file[pos + 4]);
        // A chunk that claims more than the file holds is cut at the end of the file.
        size_t end = std::min(file.size(), pos + 8 + (size_t)size);
        std::vector<BYTE> body(file.begin() + pos + 8, file.begin() + end);
        if (!std::memcmp(&file[pos], "fmt ", 4)) parts.fmt = body;
        if (!std::memcmp(&file[pos], "data", 4)) parts.data = body;
        // Chunks start at even offsets, and the padding byte is not part of the size: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    // A plain PCM record can be 16 bytes long, without cbSize. The added zeros keep the cast in
    // Format() inside the vector and make cbSize read as 0.
    if (parts.fmt.size() < sizeof(WAVEFORMATEX)) parts.fmt.resize(sizeof(WAVEFORMATEX));
    return parts;
}

// A conversion header over a source and a destination buffer.
ACMSTREAMHEADER Header(BYTE* src, DWORD srcLength, BYTE* dst, DWORD dstLength) {
    // Zeroed, so the status flags start clear and the header counts as unprepared. It holds just
    // the pointers; the caller's buffers must outlive its use.
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = src;
    h.cbSrcLength = srcLength;
    h.pbDst = dst;
    h.cbDstLength = dstLength;
    return h;
}

// Converts everything as a player does: reads in uneven pieces, keeps what a
// conversion left over, and ends with ACM_STREAMCONVERTF_END.
std::vector<BYTE> ConvertAll(HACMSTREAM has, const std::vector<BYTE>& data, size_t piece) {
    // carry holds what has been read but not yet used. With 256-byte blocks and pieces of 777, the
    // first conversion uses 768 bytes and 9 stay for the next.
    std::vector<BYTE> out, carry;
    size_t pos = 0;
    bool first = true;
    for (;;) {
        size_t n = std::min(piece, data.size() - pos);
        carry.insert(carry.end(), data.begin() + pos, data.begin() + pos + n);
        pos += n;
        // Known before converting, so the last piece itself carries the END flag. Empty data still
        // makes one pass.
        bool end = pos == data.size();
        DWORD room = 0;
        // Asked anew on each pass, since the leftover bytes change the length of the source.
        EXPECT_EQ(acmStreamSize(has, (DWORD)carry.size(), &room, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
        // The extra byte keeps dst.data() a real pointer when room is 0; the stream is told of
        // room bytes only.
        std::vector<BYTE> dst(room + 1);
        ACMSTREAMHEADER h = Header(carry.data(), (DWORD)carry.size(), dst.data(), room);
        // A header is prepared for particular buffers. dst is new on each pass and carry may move
        // as it grows, so the header is prepared and released inside the loop.
        EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        // A short file that fits in one piece gets both flags at once.
        DWORD flags = (first ? ACM_STREAMCONVERTF_START : 0) | (end ? ACM_STREAMCONVERTF_END : 0);
        EXPECT_EQ(acmStreamConvert(has, &h, flags), MMSYSERR_NOERROR);
        EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
        EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        // room is an upper bound; the header tells how much was really written.
        out.insert(out.end(), dst.begin(), dst.begin() + h.cbDstLengthUsed);
        // Drops just the bytes the codec used, so an unfinished block heads the next source.
        carry.erase(carry.begin(), carry.begin() + h.cbSrcLengthUsed);
        first = false;
        if (end) break;
    }
    return out;
}

// The PCM format the suggestion chose and the samples in that format; pcm stays empty if the
// stream could not be opened.
struct Decoded {
    WAVEFORMATEX dst{};
    std::vector<BYTE> pcm;
};

// Runs the sequence a player uses: ask for a PCM format, open a stream to it, convert, close. The
// piece size should not change the result.
Decoded DecodeWithAcm(const WaveParts& parts, size_t piece) {
    Decoded d;
    d.dst.wFormatTag = WAVE_FORMAT_PCM;
    // The ACM calls take non-const pointers, so the const of Format() has to be cast away.
    auto* src = const_cast<LPWAVEFORMATEX>(parts.Format());
    // The flag fixes the tag alone, so channels, rate and sample size are the codec's answer.
    EXPECT_EQ(acmFormatSuggest(nullptr, src, &d.dst, sizeof d.dst, ACM_FORMATSUGGESTF_WFORMATTAG), MMSYSERR_NOERROR);
    HACMSTREAM has = nullptr;
    EXPECT_EQ(acmStreamOpen(&has, nullptr, src, &d.dst, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
              MMSYSERR_NOERROR);
    // EXPECT records a failed open but goes on, so the null handle has to be stopped here.
    if (!has) return d;
    d.pcm = ConvertAll(has, parts.data, piece);
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
    return d;
}

// Makes the test files with sox in a fresh folder for each test. A skip in SetUp also keeps the
// test body from running where sox is missing.
class AcmSox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vtest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
        dir = vtest::MakeTempSubdir("acm");
    }
    // A source with a sweep on one channel and noise on the other: ADPCM
    // steps move across their whole range.
    std::string MakeSource(int channels, int rate) {
        // Channels and rate are part of the name, so sources of different shape do not overwrite
        // each other.
        std::string path = dir + "/src" + std::to_string(channels) + "_" + std::to_string(rate) + ".wav";
        // sox takes the options before a file name as belonging to that file, and what follows the
        // output name as effects.
        std::vector<std::string> cmd = {"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels),
                                        "-b", "16", path, "synth", "0.7", "sine", "200-6000"};
        if (channels > 1) cmd.insert(cmd.end(), {"pinknoise"});
        cmd.insert(cmd.end(), {"vol", "0.9"});
        EXPECT_EQ(vtest::RunTool(cmd), 0);
        return path;
    }
    std::string dir;
};

struct SoxCase {
    const char* name;
    // Options for the output file, given to sox just before its name.
    std::vector<std::string> encoding;
    int channels;
    WORD expectTag;  // as sox writes it
    // Largest difference allowed, in steps of the output sample. Float sources are rounded to 16
    // bits, where two decoders may differ by one step; the others must match exactly.
    int tolerance;
};

// The same encoded file goes through ACM and through sox, so the loss of the encoding itself drops
// out of the comparison.
TEST_F(AcmSox, EveryCodecDecodesLikeSox) {
    const SoxCase cases[] = {
        {"ima-mono", {"-e", "ima-adpcm"}, 1, WAVE_FORMAT_IMA_ADPCM, 0},
        {"ima-stereo", {"-e", "ima-adpcm"}, 2, WAVE_FORMAT_IMA_ADPCM, 0},
        {"ms-mono", {"-e", "ms-adpcm"}, 1, WAVE_FORMAT_ADPCM, 0},
        {"ms-stereo", {"-e", "ms-adpcm"}, 2, WAVE_FORMAT_ADPCM, 0},
        {"alaw", {"-e", "a-law"}, 2, WAVE_FORMAT_ALAW, 0},
        {"mulaw", {"-e", "u-law"}, 1, WAVE_FORMAT_MULAW, 0},
        {"float32", {"-e", "floating-point", "-b", "32"}, 2, WAVE_FORMAT_IEEE_FLOAT, 1},
        {"float64", {"-e", "floating-point", "-b", "64"}, 1, WAVE_FORMAT_IEEE_FLOAT, 1},
        {"pcm24-extensible", {"-e", "signed", "-b", "24"}, 2, WAVE_FORMAT_EXTENSIBLE, 0},
        {"pcm32-extensible", {"-e", "signed", "-b", "32"}, 1, WAVE_FORMAT_EXTENSIBLE, 0},
        {"pcm8", {"-e", "unsigned", "-b", "8"}, 2, WAVE_FORMAT_PCM, 0},
        {"pcm16-6ch-extensible", {"-e", "signed", "-b", "16"}, 6, WAVE_FORMAT_EXTENSIBLE, 0},
    };
    for (const SoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The six-channel file starts from a mono source, and the remix below copies that channel
        // six times.
        std::string src = MakeSource(c.channels == 6 ? 1 : c.channels, 22050);
        std::string encoded = dir + "/" + c.name + ".wav";
        std::vector<std::string> cmd = {"sox", src};
        cmd.insert(cmd.end(), c.encoding.begin(), c.encoding.end());
        cmd.push_back(encoded);
        // remix is an effect, so it has to come after the output name.
        if (c.channels == 6) cmd.insert(cmd.end(), {"remix", "1", "1", "1", "1", "1", "1"});
        ASSERT_EQ(vtest::RunTool(cmd), 0);
        WaveParts parts = SplitWave(ReadBytes(encoded));
        // Guards the case itself: with another tag in the file, a different decoder would be
        // tested than the one named.
        ASSERT_EQ(parts.Format()->wFormatTag, c.expectTag);

        // 777 is odd, so pieces end inside blocks and inside samples, and the carry has to join
        // them. Both sizes must give the same bytes.
        for (size_t piece : {size_t(777), size_t(4096)}) {
            Decoded ours = DecodeWithAcm(parts, piece);
            int bits = ours.dst.wBitsPerSample;
            // PCM and extensible sources keep their sample size, so 24 bits stay 24. The
            // compressed and float formats come out as 16 bits.
            EXPECT_EQ(bits, c.expectTag == WAVE_FORMAT_EXTENSIBLE || c.expectTag == WAVE_FORMAT_PCM
                                ? parts.Format()->wBitsPerSample
                                : 16);
            std::string ref = encoded + ".raw";
            // -D turns dithering off, which would add noise and spoil an exact comparison. WAVE
            // PCM is unsigned at 8 bits and signed above that.
            ASSERT_EQ(vtest::RunTool({"sox", "-D", encoded, "-t", "raw", "-e", bits == 8 ? "unsigned" : "signed",
                                      "-b", std::to_string(bits), ref}),
                      0);
            std::vector<BYTE> expect = ReadBytes(ref);
            // A wrong length stops here, before samples are compared pair by pair.
            ASSERT_EQ(ours.pcm.size(), expect.size()) << "piece " << piece;
            EXPECT_LE(vtest::MaxPcmDifference(ours.pcm, expect, bits), c.tolerance) << "piece " << piece;
        }
    }
}

// A file cut in the middle of an ADPCM block: the end of the data still
// decodes as far as it goes, to the samples sox gives for the whole block.
TEST_F(AcmSox, PartialLastBlockDecodesAtTheEnd) {
    std::string src = MakeSource(2, 11025);
    for (const char* enc : {"ima-adpcm", "ms-adpcm"}) {
        SCOPED_TRACE(enc);
        std::string encoded = dir + "/cut-" + enc + ".wav";
        ASSERT_EQ(vtest::RunTool({"sox", src, "-e", enc, encoded}), 0);
        WaveParts parts = SplitWave(ReadBytes(encoded));
        std::string ref = encoded + ".raw";
        ASSERT_EQ(vtest::RunTool({"sox", "-D", encoded, "-t", "raw", "-e", "signed", "-b", "16", ref}), 0);
        std::vector<BYTE> expect = ReadBytes(ref);

        const WORD align = parts.Format()->nBlockAlign;
        size_t blocks = parts.data.size() / align;
        // Two blocks are cut away below, so three leave at least one whole block in front of the
        // partial one and keep the unsigned blocks - 2 above zero.
        ASSERT_GE(blocks, 3u);
        // With ten blocks of 512 bytes this keeps 8 * 512 + 256 + 3 = 4355 bytes.
        parts.data.resize((blocks - 2) * align + align / 2 + 3);  // half a block and an odd byte

        Decoded ours = DecodeWithAcm(parts, 1000);
        // The output the remaining whole blocks account for, taken from sox's bytes per block.
        // More than that must come from the partial block.
        size_t wholeBytes = (blocks - 2) * (expect.size() / blocks);
        EXPECT_GT(ours.pcm.size(), wholeBytes) << "the partial block produced nothing";
        ASSERT_LE(ours.pcm.size(), expect.size());
        // How far a partial block decodes is the codec's choice, so the reference is cut to that
        // length and the samples up to there must agree.
        expect.resize(ours.pcm.size());
        EXPECT_EQ(vtest::MaxPcmDifference(ours.pcm, expect, 16), 0);
    }
}

// ---- formats made by hand -----------------------------------------------------------

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // Bytes of one frame, which the next line needs: 2 channels of 16 bits give 4, and at 44100
    // frames a second 176400 bytes.
    f.nBlockAlign = (WORD)(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// An IMA ADPCM record as sox writes it for mono, 256-byte blocks.
struct ImaFormat {
    // 4055 is 8000 * 256 / 505 rounded down. cbSize 2 covers samplesPerBlock, which must follow
    // directly because the codec finds it behind the fixed fields.
    WAVEFORMATEX wfx{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, 2};
    // The 4-byte block header holds one sample and the other 252 bytes two each: 1 + 504 = 505.
    WORD samplesPerBlock = 505;
};

// An MS ADPCM record for mono with its coefficient table. The fields after wfx are the extension,
// so their order and types are the layout: 2 + 2 + 14 * 2 = 32 bytes, the cbSize given. A block
// has a 7-byte header with two samples, then two samples a byte: 2 + 249 * 2 = 500.
struct MsFormat {
    WAVEFORMATEX wfx{WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, 32};
    WORD samplesPerBlock = 500;
    WORD numCoef = 7;
    // Seven pairs, as numCoef says; the first byte of a mono block picks the pair by index.
    int16_t coefs[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
};

// One block of 256 bytes gives 505 samples, 1010 bytes. Source sizes round up to whole blocks and
// destination sizes round down: 4096 bytes hold four blocks, 4040 bytes, so 1024 bytes of source.
TEST(Acm, StreamSizesAreWholeBlocks) {
    ImaFormat ima;
    WAVEFORMATEX dst = Pcm(1, 8000, 16);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &ima.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    struct {
        DWORD flags, input, expect;
        MMRESULT result;
    } cases[] = {
        {ACM_STREAMSIZEF_SOURCE, 256, 1010, MMSYSERR_NOERROR},
        {ACM_STREAMSIZEF_SOURCE, 257, 2020, MMSYSERR_NOERROR},  // a started block counts whole
        {ACM_STREAMSIZEF_SOURCE, 0, 0, MMSYSERR_NOERROR},
        {ACM_STREAMSIZEF_DESTINATION, 1010, 256, MMSYSERR_NOERROR},
        {ACM_STREAMSIZEF_DESTINATION, 4096, 1024, MMSYSERR_NOERROR},
        {ACM_STREAMSIZEF_DESTINATION, 1009, 0, ACMERR_NOTPOSSIBLE},  // not one block fits
        {0x10, 256, 0, MMSYSERR_INVALFLAG},
    };
    for (auto& c : cases) {
        // A value no case expects, so the cases that fail also show that the result is set to 0.
        DWORD out = 12345;
        EXPECT_EQ(acmStreamSize(has, c.input, &out, c.flags), c.result) << c.flags << " " << c.input;
        EXPECT_EQ(out, c.expect) << c.flags << " " << c.input;
    }
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
}

// A destination too small for the whole source: whole blocks as far as they
// fit, the rest left for the next call.
TEST(Acm, ConvertStopsAtTheRoomAndReportsWhatItUsed) {
    ImaFormat ima;
    WAVEFORMATEX dst = Pcm(1, 8000, 16);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &ima.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    // Three blocks would need 3030 bytes; 2500 have room for two, 2020, and the remaining 480 stay
    // unused.
    std::vector<BYTE> src(256 * 3, 0x17), out(2500);
    for (int b = 0; b < 3; ++b) src[b * 256 + 2] = 10;  // step index of each block header
    ACMSTREAMHEADER h = Header(src.data(), (DWORD)src.size(), out.data(), (DWORD)out.size());
    ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(acmStreamConvert(has, &h, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
    // END does not squeeze part of the third block into the leftover room; its 256 bytes are
    // reported as unused.
    EXPECT_EQ(h.cbSrcLengthUsed, 512u);
    EXPECT_EQ(h.cbDstLengthUsed, 2020u);
    // Lengths beyond those prepared are refused; a shorter source is fine.
    h.cbSrcLength = 1000;
    // The header was prepared with 768 bytes of source.
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_INVALPARAM);
    h.cbSrcLength = 100;  // less than a block, not the end: nothing used
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(h.cbSrcLengthUsed, 0u);
    // BLOCKALIGN restricts the call to whole blocks even at the end, so the 100 bytes stay unused;
    // without it the next call decodes them.
    EXPECT_EQ(acmStreamConvert(has, &h, ACM_STREAMCONVERTF_END | ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
    EXPECT_EQ(h.cbSrcLengthUsed, 0u);
    EXPECT_EQ(acmStreamConvert(has, &h, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
    EXPECT_EQ(h.cbSrcLengthUsed, 100u);
    // One sample from the header, then 96 bytes in 4-byte words of 8 samples each: 193 samples,
    // 386 bytes.
    EXPECT_EQ(h.cbDstLengthUsed, (1 + (100 - 4) / 4 * 8) * 2u);
    EXPECT_EQ(acmStreamReset(has, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(has, &h, 0), ACMERR_UNPREPARED);
    EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), ACMERR_UNPREPARED);
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
    // A closed handle is refused, not followed.
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(acmStreamReset(has, 0), MMSYSERR_INVALHANDLE);
}

TEST(Acm, PcmToPcmCopiesOrNarrowsWithRounding) {
    struct {
        WORD srcBits, dstBits;
        // Samples are little-endian. From 16 to 8 bits, 0x7FFF clips to 0xFF and 0x0080, half a
        // step, rounds up to 0x81. Widening puts the old sample in the high bytes, so 8-bit 0xFF
        // becomes 0x7F00.
        std::vector<BYTE> in, out;
    } cases[] = {
        {16, 16, {0x34, 0x12, 0x00, 0x80}, {0x34, 0x12, 0x00, 0x80}},
        // 0x123480 rounds up, 0x7FFFFF would round past the top and clips.
        {24, 16, {0x80, 0x34, 0x12, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, {0x35, 0x12, 0xFF, 0x7F, 0x00, 0x80}},
        {16, 8, {0x00, 0x80, 0xFF, 0x7F, 0x80, 0x00}, {0x00, 0xFF, 0x81}},
        {8, 16, {0x00, 0x80, 0xFF}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x7F}},
        {16, 32, {0x01, 0x80}, {0x00, 0x00, 0x01, 0x80}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcBits) + " to " + std::to_string(c.dstBits));
        WAVEFORMATEX src = Pcm(1, 44100, c.srcBits), dst = Pcm(1, 44100, c.dstBits);
        HACMSTREAM has = nullptr;
        ASSERT_EQ(acmStreamOpen(&has, nullptr, &src, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
        // The 8 spare bytes let a conversion that writes too much show up in cbDstLengthUsed
        // instead of being stopped by the end of the buffer.
        std::vector<BYTE> in = c.in, out(c.out.size() + 8, 0xEE);
        ACMSTREAMHEADER h = Header(in.data(), (DWORD)in.size(), out.data(), (DWORD)out.size());
        ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(h.cbSrcLengthUsed, in.size());
        out.resize(h.cbDstLengthUsed);
        EXPECT_EQ(out, c.out);
        acmStreamUnprepareHeader(has, &h, 0);
        acmStreamClose(has, 0);
    }
}

// Records that contradict themselves or ask for what no codec does are
// refused by both the suggestion and the open; none is read past its end.
TEST(Acm, InconsistentOrUnsupportedFormatsAreRefused) {
    struct Case {
        const char* name;
        // Raw bytes, so records with extensions of different length fit in one table.
        std::vector<BYTE> record;
    };
    // Copies the whole object, extension included.
    auto bytes = [](const auto& rec) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&rec);
        return std::vector<BYTE>(p, p + sizeof rec);
    };
    std::vector<Case> cases;
    // A valid record that the cases copy and spoil in one respect. Related fields are adjusted
    // with it: nine channels get block align 18, so the channel count alone is at fault.
    auto pcm = Pcm(2, 44100, 16);
    auto add = [&](const char* name, auto rec) { cases.push_back({name, bytes(rec)}); };
    { auto f = pcm; f.nChannels = 0; add("channels 0", f); }
    { auto f = pcm; f.nChannels = 9; f.nBlockAlign = 18; add("channels 9", f); }
    { auto f = pcm; f.nBlockAlign = 0; add("block align 0", f); }
    { auto f = pcm; f.nBlockAlign = 3; add("block align not a frame", f); }
    { auto f = pcm; f.nSamplesPerSec = 0; add("rate 0", f); }
    { auto f = pcm; f.wBitsPerSample = 12; f.nBlockAlign = 3; add("12-bit PCM", f); }
    { auto f = pcm; f.wFormatTag = WAVE_FORMAT_MPEGLAYER3; add("MPEG layer 3", f); }
    { auto f = pcm; f.wFormatTag = WAVE_FORMAT_ALAW; add("A-law with 16 bits", f); }
    { ImaFormat f; f.wfx.nBlockAlign = 255; add("IMA block not whole words", f); }
    { ImaFormat f; f.wfx.wBitsPerSample = 3; add("IMA 3-bit", f); }
    { MsFormat f; f.wfx.cbSize = 2; add("MS ADPCM without coefficients", f); }
    { MsFormat f; f.wfx.cbSize = 20; add("MS ADPCM with fewer coefficients than counted", f); }
    { MsFormat f; f.numCoef = 0; add("MS ADPCM with no coefficient", f); }
    { MsFormat f; f.wfx.nBlockAlign = 6; add("MS ADPCM block shorter than its header", f); }
    {
        WAVEFORMATEXTENSIBLE f{};
        f.Format = Pcm(2, 44100, 16);
        f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        // The full extension: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
        f.Format.cbSize = 22;
        f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        // Changes one bit in the last byte, so a check of just the leading format tag inside the
        // GUID would let it through.
        f.SubFormat.Data4[7] ^= 1;
        add("extensible with an unknown GUID", f);
        // The GUID is put right again, which leaves the short extension as the only reason for
        // refusal.
        f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        f.Format.cbSize = 10;
        add("extensible with a short extension", f);
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* src = reinterpret_cast<LPWAVEFORMATEX>(c.record.data());
        WAVEFORMATEX dst{};
        dst.wFormatTag = WAVE_FORMAT_PCM;
        EXPECT_EQ(acmFormatSuggest(nullptr, src, &dst, sizeof dst, ACM_FORMATSUGGESTF_WFORMATTAG), ACMERR_NOTPOSSIBLE);
        // Takes channels and rate from the source, so the refusal is not due to a mismatch between
        // the two; a channel count of 0 becomes 1 here.
        WAVEFORMATEX pcmDst = Pcm(src->nChannels ? src->nChannels : 1, src->nSamplesPerSec, 16);
        // Starts as a non-null value to show that a failed open sets the handle to null itself.
        HACMSTREAM has = reinterpret_cast<HACMSTREAM>(1);
        EXPECT_EQ(acmStreamOpen(&has, nullptr, src, &pcmDst, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
        EXPECT_EQ(has, nullptr);
    }
}

TEST(Acm, SuggestionAndOpenKeepChannelsAndRate) {
    ImaFormat ima;
    WAVEFORMATEX dst{};
    dst.wFormatTag = WAVE_FORMAT_PCM;
    // The flag fixes the tag; the other fields start at zero and are filled in from the source.
    ASSERT_EQ(acmFormatSuggest(nullptr, &ima.wfx, &dst, sizeof dst, ACM_FORMATSUGGESTF_WFORMATTAG), MMSYSERR_NOERROR);
    EXPECT_EQ(dst.nChannels, 1);
    EXPECT_EQ(dst.nSamplesPerSec, 8000u);
    EXPECT_EQ(dst.wBitsPerSample, 16);
    EXPECT_EQ(dst.nBlockAlign, 2);
    EXPECT_EQ(dst.nAvgBytesPerSec, 16000u);
    EXPECT_EQ(dst.cbSize, 0);

    // Fixed fields the codec cannot meet.
    dst.nChannels = 2;
    // The flags name the fields of dst the caller insists on. The source is mono and no remix is
    // offered, so 2 channels cannot be met.
    EXPECT_EQ(acmFormatSuggest(nullptr, &ima.wfx, &dst, sizeof dst, ACM_FORMATSUGGESTF_NCHANNELS), ACMERR_NOTPOSSIBLE);
    dst.wFormatTag = WAVE_FORMAT_ALAW;
    EXPECT_EQ(acmFormatSuggest(nullptr, &ima.wfx, &dst, sizeof dst, ACM_FORMATSUGGESTF_WFORMATTAG), ACMERR_NOTPOSSIBLE);
    dst.wBitsPerSample = 24;
    // Only the sample size is fixed now, so the A-law tag and the 2 channels left in dst do not
    // count. Block align 3 is one channel of 24 bits.
    EXPECT_EQ(acmFormatSuggest(nullptr, &ima.wfx, &dst, sizeof dst, ACM_FORMATSUGGESTF_WBITSPERSAMPLE), MMSYSERR_NOERROR);
    EXPECT_EQ(dst.nBlockAlign, 3);
    // 10 bytes cannot hold a WAVEFORMATEX.
    EXPECT_EQ(acmFormatSuggest(nullptr, &ima.wfx, &dst, 10, 0), MMSYSERR_INVALPARAM);

    // The stream converts, never resamples or remixes.
    HACMSTREAM has = nullptr;
    WAVEFORMATEX stereo = Pcm(2, 8000, 16), faster = Pcm(1, 16000, 16), mono = Pcm(1, 8000, 16);
    EXPECT_EQ(acmStreamOpen(&has, nullptr, &ima.wfx, &stereo, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(acmStreamOpen(&has, nullptr, &ima.wfx, &faster, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
    // A query just asks whether the conversion exists, so it needs no place for a handle and
    // leaves nothing to close.
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &ima.wfx, &mono, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
    // The formats match here, so it is the flag that is refused.
    EXPECT_EQ(acmStreamOpen(&has, nullptr, &ima.wfx, &mono, nullptr, 0, 0, ACM_STREAMOPENF_ASYNC), MMSYSERR_INVALFLAG);
}

// MS ADPCM blocks name their predictor; one outside the file's table is an
// error of the conversion, not a read past the table.
TEST(Acm, MsAdpcmPredictorOutsideTheTableFails) {
    MsFormat ms;
    WAVEFORMATEX dst = Pcm(1, 8000, 16);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &ms.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<BYTE> block(256, 0x77), out(2000);
    // The table has seven entries, 0 to 6, so 7 is the first index outside it.
    block[0] = 7;
    ACMSTREAMHEADER h = Header(block.data(), 256, out.data(), (DWORD)out.size());
    ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_ERROR);
    block[0] = 6;  // the last entry: fine, and the steps saturate instead of overflowing
    // Bytes 1 and 2 are the starting step size, low byte first: 0x7FFF, the largest signed 16-bit
    // value.
    block[1] = 0xFF;
    block[2] = 0x7F;
    // The same stream and the same prepared header are used again: the failed conversion spoils
    // neither.
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_NOERROR);
    // 500 samples of 2 bytes, one full block.
    EXPECT_EQ(h.cbDstLengthUsed, 1000u);
    acmStreamUnprepareHeader(has, &h, 0);
    acmStreamClose(has, 0);
}

}  // namespace
