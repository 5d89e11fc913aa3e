// MPEG parsing: the header table, the probe, the format and length of files
// made by the encoders users have (lame, ffmpeg), Xing/Info and VBRI
// headers, tags before and after the audio, and the frame seek.
#include <gtest/gtest.h>

#include <cstring>

#include "MpegFixtures.h"
#include "MpegHeader.h"
#include "MpegInfo.h"
#include "PrereadFileReader.h"

using namespace mpegtest;

namespace {

uint32_t Header(int versionBits, int layerBits, int bitrateIndex, int rateIndex, int padding = 0, int mode = 0) {
    return 0xFFE00000u | (uint32_t)versionBits << 19 | (uint32_t)layerBits << 17 | 1u << 16 |
           (uint32_t)bitrateIndex << 12 | (uint32_t)rateIndex << 10 | (uint32_t)padding << 9 | (uint32_t)mode << 6;
}

void PutHeader(std::vector<uint8_t>& v, size_t at, uint32_t h) {
    v[at] = (uint8_t)(h >> 24);
    v[at + 1] = (uint8_t)(h >> 16);
    v[at + 2] = (uint8_t)(h >> 8);
    v[at + 3] = (uint8_t)h;
}

bool Info(const std::string& path, bool exact, MpegFileInfo* info) {
    CPrereadFileReader r(0, 0, 0);
    if (!r.Open(Wide(path).c_str())) return false;
    return exact ? ScanMp3Frames(r, info) : ReadMp3Info(r, info);
}

int64_t MadplayFrames(const std::string& path, int channels) {
    return (int64_t)MadplayPcm(path).size() / channels;
}

}  // namespace

TEST(MpegHeaderTable, ValidityAndFrameLengths) {
    struct Case {
        uint32_t header;
        bool valid;
        int version, layer, channels, rate, kbps, bytes, samples;
    } cases[] = {
        {Header(1, 1, 9, 0), false},                    // reserved version
        {Header(3, 0, 9, 0), false},                    // reserved layer
        {Header(3, 1, 0, 0), false},                    // free format
        {Header(3, 1, 15, 0), false},                   // bad bit rate
        {Header(3, 1, 9, 3), false},                    // reserved rate
        {0x7FE00000u | (Header(3, 1, 9, 0) & 0x001FFFFFu), false},  // sync broken
        {Header(3, 1, 9, 0), true, 1, 3, 2, 44100, 128, 417, 1152},
        {Header(3, 1, 9, 0, 1, 3), true, 1, 3, 1, 44100, 128, 418, 1152},
        {Header(2, 2, 8, 1), true, 2, 2, 2, 24000, 64, 384, 1152},  // MPEG-2 layer II
        {Header(2, 2, 8, 1, 1), true, 2, 2, 2, 24000, 64, 385, 1152},
        {Header(2, 1, 8, 0), true, 2, 3, 2, 22050, 64, 208, 576},  // MPEG-2 layer III
        {Header(0, 1, 1, 2), true, 3, 3, 2, 8000, 8, 72, 576},     // MPEG-2.5
        {Header(3, 3, 1, 0), true, 1, 1, 2, 44100, 32, 32, 384},   // layer I
        {Header(3, 2, 14, 1), true, 1, 2, 2, 48000, 384, 1152, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.header);
        MpegFrameInfo f{};
        ASSERT_EQ(ParseMpegHeader(c.header, &f) != 0, c.valid);
        EXPECT_EQ(IsValidMpegHeader(c.header) != 0, c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(f.mpegVersion, c.version);
        EXPECT_EQ(f.mpegLayer, c.layer);
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.bitrateKbps, c.kbps);
        EXPECT_EQ(f.frameBytes, c.bytes);
        EXPECT_EQ(f.samplesPerFrame, c.samples);
        BYTE b[4] = {(BYTE)(c.header >> 24), (BYTE)(c.header >> 16), (BYTE)(c.header >> 8), (BYTE)c.header};
        EXPECT_TRUE(MpegQuickSync(b));
        EXPECT_EQ(MpegQuickVersion(b), c.version);
        EXPECT_EQ(MpegQuickLayer(b), c.layer);
    }
}

TEST(MpegProbe, FirstBytes) {
    std::vector<uint8_t> pair(2000, 0);
    PutHeader(pair, 100, Header(3, 1, 9, 0));
    PutHeader(pair, 517, Header(3, 1, 9, 0));
    std::vector<uint8_t> mismatch = pair;
    PutHeader(mismatch, 517, Header(3, 1, 9, 1));  // another rate: not one stream
    std::vector<uint8_t> lone(2000, 0);
    PutHeader(lone, 100, Header(3, 1, 9, 0));
    auto riff = [](const char* form, int tag) {
        std::vector<uint8_t> v(64, 0);
        std::memcpy(v.data(), "RIFF", 4);
        std::memcpy(v.data() + 8, form, 4);
        std::memcpy(v.data() + 12, "fmt ", 4);
        v[20] = (uint8_t)tag;
        return v;
    };
    std::vector<uint8_t> id3 = {'I', 'D', '3', 'g', 'a', 'r', 'b', 'a', 'g', 'e'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool mpeg;
    } cases[] = {
        {"frame pair", pair, true},        {"pair of two rates", mismatch, false}, {"lone frame", lone, false},
        {"ID3 then garbage", id3, true},   {"WAVE 0x55", riff("WAVE", 0x55), true}, {"WAVE 0x50", riff("WAVE", 0x50), true},
        {"WAVE PCM", riff("WAVE", 1), false}, {"RMP3", riff("RMP3", 0), true},     {"three bytes", {0xFF, 0xFB, 0x90}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsMpegAudioData(c.bytes.data(), (int)c.bytes.size()) != 0, c.mpeg) << c.name;
}

// Files of lame and ffmpeg: the format from the first frames, the length from
// the Xing/Info header, by estimate, or by walking every frame, against the
// samples that madplay decodes from the same file.
TEST(MpegFileInfoTest, EncodedFilesFormatAndLength) {
    struct Case {
        std::string path;
        int version, layer, channels, rate;
        bool lengthFromHeader;  // Xing/Info: exact without walking
    } cases[] = {
        {Lame("cbr128.mp3", {"-b", "128"}), 1, 3, 2, 44100, true},
        {Lame("vbr.mp3", {"-V", "2"}), 1, 3, 2, 44100, true},
        {Lame("mono.mp3", {"-b", "96", "-m", "m"}, 3.0, 44100, 1), 1, 3, 1, 44100, true},
        {Lame("mpeg2_22.mp3", {"-b", "64"}, 3.0, 22050, 2), 2, 3, 2, 22050, true},
        {Lame("mpeg2_16.mp3", {"-b", "32"}, 3.0, 16000, 1), 2, 3, 1, 16000, true},
        {Lame("mpeg25_8.mp3", {"-b", "16"}, 3.0, 8000, 1), 3, 3, 1, 8000, true},
        {Ffmpeg("layer2.mp2", {"-c:a", "mp2", "-b:a", "192k"}), 1, 2, 2, 44100, false},
        {Ffmpeg("layer2_24k.mp2", {"-c:a", "mp2", "-b:a", "64k"}, 3.0, 24000, 2), 2, 2, 2, 24000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int64_t decoded = MadplayFrames(c.path, c.channels);
        ASSERT_GT(decoded, 0);
        MpegFileInfo quick{}, exact{};
        ASSERT_TRUE(Info(c.path, false, &quick));
        ASSERT_TRUE(Info(c.path, true, &exact));
        for (const MpegFileInfo* i : {&quick, &exact}) {
            EXPECT_EQ(i->format.mpegVersion, c.version);
            EXPECT_EQ(i->format.mpegLayer, c.layer);
            EXPECT_EQ(i->format.channels, c.channels);
            EXPECT_EQ(i->format.sampleRate, c.rate);
            EXPECT_GT(i->format.bitrateKbps, 0);
            EXPECT_GT(i->format.frameBytes, 0);
        }
        EXPECT_EQ(exact.totalSamples, decoded);
        if (c.lengthFromHeader)
            EXPECT_EQ(quick.totalSamples, decoded);
        else
            EXPECT_NEAR((double)quick.totalSamples, (double)decoded, quick.format.samplesPerFrame);
    }
}

// The tags around the audio: a large cover whose bytes look like frames of
// another rate, and an ID3v1 tag at the end. Neither counts as audio.
TEST(MpegFileInfoTest, TagsAroundTheAudio) {
    // A "JPEG" full of frame pairs at 48 kHz: a search that starts inside the
    // tag takes them for the stream.
    std::vector<uint8_t> cover(120000, 0);
    cover[0] = 0xFF, cover[1] = 0xD8, cover[2] = 0xFF, cover[3] = 0xE0;
    for (size_t at = 64; at + 4 < cover.size(); at += 384) PutHeader(cover, at, Header(3, 1, 9, 1));
    const std::string coverPath = FixtureDir() + "/fake_cover.jpg";
    WriteBytes(coverPath, cover);
    const std::string plain = Lame("plain.mp3", {"-b", "128", "-t", "--id3v2-only"});
    const std::string withCover = Lame("cover.mp3", {"-b", "128", "-t", "--ti", coverPath, "--tt", "T"});
    const std::string withV1 = Lame("v1.mp3", {"-b", "128", "-t", "--id3v1-only", "--tt", "T"});
    // The cover's tag claiming twice the file: the probe takes the file, so
    // the audio must be found behind the frames the file does hold.
    std::vector<uint8_t> oversized = ReadBytes(withCover);
    const uint32_t claim = (uint32_t)oversized.size() * 2;
    for (int i = 0; i < 4; ++i) oversized[6 + i] = (uint8_t)((claim >> (21 - 7 * i)) & 0x7F);
    const std::string overclaimed = FixtureDir() + "/overclaimed_tag.mp3";
    WriteBytes(overclaimed, oversized);
    EXPECT_TRUE(IsMpegAudioFile(Wide(overclaimed).c_str()));
    MpegFileInfo base{};
    ASSERT_TRUE(Info(plain, true, &base));
    for (const std::string& path : {withCover, withV1, overclaimed}) {
        SCOPED_TRACE(path);
        MpegFileInfo quick{}, exact{};
        ASSERT_TRUE(Info(path, false, &quick));
        ASSERT_TRUE(Info(path, true, &exact));
        EXPECT_EQ(quick.format.sampleRate, 44100);
        EXPECT_EQ(exact.format.sampleRate, 44100);
        EXPECT_EQ(exact.totalSamples, base.totalSamples);
        // Without an Info header the estimate comes from the audio bytes alone.
        EXPECT_NEAR((double)quick.totalSamples, (double)base.totalSamples, 1152);
        EXPECT_EQ(quick.format.bitrateKbps, 128);
    }
    MpegFileInfo v1{};
    ASSERT_TRUE(Info(withV1, false, &v1));
    EXPECT_EQ(v1.audioEnd, ReadBytes(withV1).size() - 128);
    for (const std::string& path : {withCover, overclaimed}) {
        MpegFileInfo cov{};
        ASSERT_TRUE(Info(path, false, &cov)) << path;
        EXPECT_GT(cov.audioStart, cover.size()) << path;
        EXPECT_LT(cov.audioStart, cover.size() + 2048) << path;
    }
}

// Xing and VBRI frame counts; a Xing header without its frames field, or
// with a count of 0, falls back to the estimate instead of dividing by it.
TEST(MpegFileInfoTest, XingAndVbriHeaders) {
    MpegFileInfo v{};
    ASSERT_TRUE(Info(CommittedFixture("vbri.mp3"), false, &v));
    EXPECT_EQ(v.totalSamples, 1152000);
    EXPECT_EQ(v.format.sampleRate, 44100);
    EXPECT_EQ(v.format.channels, 1);
    EXPECT_EQ((int)(v.totalSamples * 1000.0 / v.format.sampleRate), 26122);

    // The same audio behind a Xing frame (mono MPEG-1: the header sits after
    // 4 + 17 bytes).
    const std::vector<uint8_t> vbri = ReadBytes(CommittedFixture("vbri.mp3"));
    ASSERT_GT(vbri.size(), 208u);
    struct Case {
        uint32_t flags, frames;
        int64_t expect;  // 0: the estimate
    } cases[] = {{1, 1000, 1152000}, {0x0F, 1000, 1152000}, {0, 1000, 0}, {1, 0, 0}, {2, 1000, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file(vbri.begin(), vbri.end());
        std::fill(file.begin() + 4, file.begin() + 208, 0);
        std::memcpy(&file[21], "Xing", 4);
        for (int i = 0; i < 4; ++i) {
            file[25 + i] = (uint8_t)(c.flags >> (24 - 8 * i));
            file[29 + i] = (uint8_t)(c.frames >> (24 - 8 * i));
        }
        const std::string path = FixtureDir() + "/xing.mp3";
        WriteBytes(path, file);
        MpegFileInfo x{};
        ASSERT_TRUE(Info(path, false, &x)) << c.flags;
        const int64_t estimate = (int64_t)(file.size() / 208) * 1152;
        EXPECT_EQ(x.totalSamples, c.expect ? c.expect : estimate) << c.flags << " " << c.frames;
        EXPECT_GT(x.format.bitrateKbps, 0);
    }
}

TEST(MpegFileInfoTest, NotOpenable) {
    // "ID3" before garbage passes the probe, but no frames pair up.
    std::vector<uint8_t> garbage(5000, 0x11);
    std::memcpy(garbage.data(), "ID3\x03\0\0\0\0\0\x10", 10);
    const std::string path = FixtureDir() + "/id3garbage.mp3";
    WriteBytes(path, garbage);
    EXPECT_TRUE(IsMpegAudioFile(Wide(path).c_str()));
    MpegFileInfo i{};
    EXPECT_FALSE(Info(path, false, &i));
    EXPECT_FALSE(Info(path, true, &i));
    EXPECT_FALSE(IsMpegAudioFile(Wide(FixtureDir() + "/none.mp3").c_str()));
}

// MPEG audio inside a RIFF WAVE file (format tag 0x55), as ffmpeg writes it.
TEST(MpegFileInfoTest, WaveWrappedMpeg) {
    const std::string mp3 = Lame("for_wav.mp3", {"-b", "128", "-t"});
    const std::string wav = FixtureDir() + "/wrapped.wav";
    ASSERT_EQ(vtest::RunTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", mp3, "-c:a", "copy", wav}), 0);
    EXPECT_TRUE(IsMpegAudioFile(Wide(wav).c_str()));
    MpegFileInfo i{};
    ASSERT_TRUE(Info(wav, true, &i));
    EXPECT_EQ(i.format.sampleRate, 44100);
    EXPECT_EQ(i.totalSamples, MadplayFrames(mp3, 2));
}

// Seeking: the estimate lands within one frame of the exact frame for a
// constant bit rate; the exact seek of 0 lands on the first audio frame.
TEST(MpegSeekTest, EstimatedAgainstExact) {
    const std::string path = Lame("seek_cbr.mp3", {"-b", "128", "--tt", "Seek"});  // ID3v2 and an Info frame
    CPrereadFileReader r(0, 0, 0);
    ASSERT_TRUE(r.Open(Wide(path).c_str()));
    MpegFileInfo info{};
    ASSERT_TRUE(ReadMp3Info(r, &info));
    // The Info frame is passed over: sound begins one frame behind the tag.
    EXPECT_GT(info.audioStart, 0u);
    EXPECT_EQ(info.firstFrame, info.audioStart + 417);
    // Where every frame of sound begins.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<uint64_t> starts;
    for (uint64_t at = info.firstFrame; at + 4 <= info.audioEnd;) {
        MpegFrameInfo f;
        ASSERT_TRUE(ParseMpegHeader(MpegHeaderAt(&bytes[at]), &f));
        starts.push_back(at);
        at += (uint64_t)f.frameBytes;
    }
    for (int ms : {0, 100, 1000, 1733, 2500}) {
        int64_t sample = -1;
        ASSERT_TRUE(SeekMpegFrame(r, info, ms, TRUE, &sample));
        const uint64_t exact = r.GetPosition();
        EXPECT_EQ(exact, starts[(size_t)(sample / 1152)]) << ms;
        EXPECT_EQ(sample, (int64_t)(44100 * ms * 0.001));
        ASSERT_TRUE(SeekMpegFrame(r, info, ms, FALSE, &sample));
        const uint64_t estimated = r.GetPosition();
        EXPECT_LE(estimated > exact ? estimated - exact : exact - estimated, 418u) << ms;
        if (ms == 0) {
            EXPECT_EQ(exact, info.firstFrame);
        }
    }
    int64_t sample = 0;
    EXPECT_FALSE(SeekMpegFrame(r, info, 60000, TRUE, &sample));
}
