// RIFF WAVE files: every format sox writes decodes to the samples sox gives
// for it, through output rooms of any size; chunk layouts (LIST before and
// after the format, odd sizes, a "data" inside another chunk, data past the
// end); crafted headers refused; seeks to frames and block boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrereadFileReader.h"
#include "RiffParser.h"
#include "TestSupport.h"
#include "kernel/Utf.h"
#include "WaveFile.h"

namespace {

using vtest::ReadBytes;
using vtest::WriteBytes;

void Put32(std::vector<BYTE>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((BYTE)(x >> (8 * i)));
}

// A chunk with its id, size (or a forced size) and pad byte.
std::vector<BYTE> Chunk(const char* id, const std::vector<BYTE>& body, int64_t forcedSize = -1) {
    std::vector<BYTE> c(id, id + 4);
    Put32(c, forcedSize >= 0 ? (uint32_t)forcedSize : (uint32_t)body.size());
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() & 1) c.push_back(0);
    return c;
}

std::vector<BYTE> Riff(const std::vector<std::vector<BYTE>>& chunks) {
    std::vector<BYTE> body = {'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<BYTE> file = {'R', 'I', 'F', 'F'};
    Put32(file, (uint32_t)body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<BYTE> Fmt(WORD tag, WORD channels, DWORD rate, WORD bits, WORD align = 0, DWORD avg = 0) {
    WAVEFORMATEX f{};
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = align ? align : (WORD)(channels * bits / 8);
    f.nAvgBytesPerSec = avg ? avg : rate * f.nBlockAlign;
    const BYTE* p = reinterpret_cast<const BYTE*>(&f);
    return std::vector<BYTE>(p, p + 16);
}

// 16-bit stereo PCM frames counting up: frame i holds (i, -i).
std::vector<BYTE> Ramp(int frames) {
    std::vector<BYTE> d;
    for (int i = 0; i < frames; ++i)
        for (int16_t v : {(int16_t)i, (int16_t)-i}) d.push_back((BYTE)v), d.push_back((BYTE)((uint16_t)v >> 8));
    return d;
}

// An open WAVE file over its own reader.
struct OpenWave {
    CPrereadFileReader reader{0, 0, 0};
    CWaveFile wave;
    const WCHAR* notice = nullptr;
    BOOL Open(const std::string& path) {
        return reader.Open(vell::FromUtf8(path).c_str()) && wave.Open(&reader, &notice);
    }
    // Everything that is left, read through rooms of `room` bytes.
    std::vector<BYTE> ReadAll(int room) {
        std::vector<BYTE> out, buffer(room);
        for (;;) {
            int got = 0;
            int r = wave.Read(buffer.data(), room, &got);
            EXPECT_NE(r, CWaveFile::kError);
            if (r != CWaveFile::kData) break;
            EXPECT_GT(got, 0);
            EXPECT_EQ(got % wave.OutputFormat().nBlockAlign, 0);
            out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        }
        return out;
    }
};

class WaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = vtest::MakeTempSubdir("wave"); }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        std::string path = dir + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    std::string dir;
};

// ---- formats against sox --------------------------------------------------------------

struct SoxFormat {
    const char* name;
    std::vector<std::string> args;
    int channels;
    int expectBits;  // of the PCM delivered
    int tolerance;
};

TEST_F(WaveFileTest, EveryFormatDecodesLikeSox) {
    if (!vtest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const SoxFormat formats[] = {
        {"pcm8-mono", {"-e", "unsigned", "-b", "8"}, 1, 8, 0},
        {"pcm16-stereo", {"-e", "signed", "-b", "16"}, 2, 16, 0},
        {"pcm24-stereo", {"-e", "signed", "-b", "24"}, 2, 24, 0},
        {"pcm32-mono", {"-e", "signed", "-b", "32"}, 1, 32, 0},
        {"float-stereo", {"-e", "floating-point", "-b", "32"}, 2, 16, 1},
        {"alaw-mono", {"-e", "a-law"}, 1, 16, 0},
        {"mulaw-stereo", {"-e", "u-law"}, 2, 16, 0},
        {"ima-mono", {"-e", "ima-adpcm"}, 1, 16, 0},
        {"ima-stereo", {"-e", "ima-adpcm"}, 2, 16, 0},
        {"ms-mono", {"-e", "ms-adpcm"}, 1, 16, 0},
        {"ms-stereo", {"-e", "ms-adpcm"}, 2, 16, 0},
    };
    for (const SoxFormat& f : formats) {
        SCOPED_TRACE(f.name);
        std::string path = dir + "/" + f.name + ".wav";
        std::vector<std::string> cmd = {"sox", "-n", "-r", "16000", "-c", std::to_string(f.channels)};
        cmd.insert(cmd.end(), f.args.begin(), f.args.end());
        cmd.insert(cmd.end(), {path, "synth", "1.3", "sine", "100-5000", "vol", "0.8"});
        ASSERT_EQ(vtest::RunTool(cmd), 0);
        std::string ref = path + ".raw";
        ASSERT_EQ(vtest::RunTool({"sox", "-D", path, "-t", "raw", "-e", f.expectBits == 8 ? "unsigned" : "signed",
                                  "-b", std::to_string(f.expectBits), ref}),
                  0);
        std::vector<BYTE> expect = ReadBytes(ref);
        // Rooms smaller than one ADPCM block's output, and large ones.
        for (int room : {96, 4608, 65532}) {
            OpenWave w;
            ASSERT_TRUE(w.Open(path));
            EXPECT_TRUE(IsWaveFile(vell::FromUtf8(path).c_str()));
            EXPECT_EQ(w.wave.OutputFormat().wBitsPerSample, f.expectBits);
            EXPECT_EQ(w.wave.OutputFormat().nChannels, f.channels);
            EXPECT_EQ(w.wave.TotalSamples(), 16000 * 13 / 10);
            std::vector<BYTE> got = w.ReadAll(room);
            ASSERT_EQ(got.size(), expect.size()) << "room " << room;
            if (f.expectBits == 8)
                EXPECT_EQ(got, expect);
            else
                EXPECT_LE(vtest::MaxPcmDifference(got, expect, f.expectBits), f.tolerance) << "room " << room;
        }
    }
}

// ---- chunk layouts ---------------------------------------------------------------------

TEST_F(WaveFileTest, ChunksAreWalkedBySizeWithPadBytes) {
    const auto fmt = Chunk("fmt ", Fmt(WAVE_FORMAT_PCM, 2, 8000, 16));
    const auto data = Chunk("data", Ramp(100));
    // A LIST whose text contains "data" and has an odd size: a byte scan
    // would start the audio inside it, a walk ignoring the pad would lose
    // the next chunk.
    const std::vector<BYTE> text = {'I', 'N', 'F', 'O', 'd', 'a', 't', 'a', 9, 0, 0, 0, 'x'};
    struct {
        const char* name;
        std::vector<BYTE> file;
    } cases[] = {
        {"LIST before fmt", Riff({Chunk("LIST", text), fmt, data})},
        {"LIST between fmt and data", Riff({fmt, Chunk("LIST", text), data})},
        {"LIST after data", Riff({fmt, data, Chunk("LIST", text)})},
        {"empty data chunk first", Riff({fmt, Chunk("data", {}), Chunk("junk", {1, 2, 3}), data})},
        {"fact and a long format", Riff({Chunk("fmt ", [] { auto f = Fmt(WAVE_FORMAT_PCM, 2, 8000, 16);
                                                               f.insert(f.end(), {0x16, 0, 1, 2}); return f; }()),
                                         Chunk("fact", {100, 0, 0, 0}), data})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("layout.wav", c.file);
        OpenWave w;
        ASSERT_TRUE(w.Open(path));
        // The probe walks to the format too: a file that plays is recognised.
        EXPECT_TRUE(IsWaveFile(vell::FromUtf8(path).c_str()));
        EXPECT_EQ(w.wave.TotalSamples(), 100);
        EXPECT_EQ(w.ReadAll(64), Ramp(100));
    }
}

// A data chunk that claims more than the file holds plays to the end of the
// file; a file that ends inside a frame loses only that frame.
TEST_F(WaveFileTest, DataPastTheEndStopsAtTheEndOfTheFile) {
    auto file = Riff({Chunk("fmt ", Fmt(WAVE_FORMAT_PCM, 2, 8000, 16)), Chunk("data", Ramp(50), 1000000)});
    file.push_back(0x11);  // half a sample of frame 50
    OpenWave w;
    ASSERT_TRUE(w.Open(Write("long.wav", file)));
    EXPECT_EQ(w.wave.TotalSamples(), 50);
    EXPECT_EQ(w.ReadAll(4096), Ramp(50));
    int got = 0;
    std::vector<BYTE> buf(64);
    EXPECT_EQ(w.wave.Read(buf.data(), 64, &got), CWaveFile::kEnd);
}

TEST_F(WaveFileTest, CompressedFilesAndTheirLength) {
    if (!vtest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    std::string path = dir + "/ima.wav";
    ASSERT_EQ(vtest::RunTool({"sox", "-n", "-r", "8000", "-c", "1", "-e", "ima-adpcm", path, "synth", "2.5", "sine",
                              "440"}),
              0);
    auto bytes = ReadBytes(path);
    OpenWave w;
    ASSERT_TRUE(w.Open(path));
    EXPECT_EQ(w.wave.TotalSamples(), 20000);  // from "fact"
    EXPECT_FALSE(w.wave.IsPcm());
    EXPECT_EQ(w.wave.BitrateKbps(), (int)(w.wave.SourceFormat()->nAvgBytesPerSec * 8 / 1000));

    // Without "fact" the length is whole seconds of the byte rate.
    for (size_t i = 12; i + 8 < bytes.size(); ++i)
        if (!std::memcmp(&bytes[i], "fact", 4)) std::memcpy(&bytes[i], "xact", 4);
    OpenWave noFact;
    ASSERT_TRUE(noFact.Open(Write("nofact.wav", bytes)));
    EXPECT_EQ(noFact.wave.TotalSamples(), 16000);
}

// ---- crafted headers --------------------------------------------------------------------

TEST_F(WaveFileTest, CraftedHeadersAreRefused) {
    const auto data = Chunk("data", Ramp(10));
    auto pcm = Fmt(WAVE_FORMAT_PCM, 2, 8000, 16);
    auto with = [&](size_t offset, std::vector<BYTE> bytes) {
        auto f = pcm;
        std::copy(bytes.begin(), bytes.end(), f.begin() + offset);
        return f;
    };
    // MS ADPCM whose cbSize claims coefficients that the chunk does not hold.
    auto msShort = Fmt(WAVE_FORMAT_ADPCM, 1, 8000, 4, 256, 4096);
    msShort.insert(msShort.end(), {32, 0, 0xF4, 1, 7, 0});
    struct {
        const char* name;
        std::vector<BYTE> file;
    } cases[] = {
        {"channels 0", Riff({Chunk("fmt ", with(2, {0, 0})), data})},
        {"rate 0", Riff({Chunk("fmt ", with(4, {0, 0, 0, 0})), data})},
        {"block align 0", Riff({Chunk("fmt ", with(12, {0, 0})), data})},
        {"block align not a frame", Riff({Chunk("fmt ", with(12, {3, 0})), data})},
        {"bits 0", Riff({Chunk("fmt ", with(14, {0, 0})), data})},
        {"block align above 4096", Riff({Chunk("fmt ", Fmt(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4, 8192, 4000)), data})},
        {"byte rate 0 for ADPCM", Riff({Chunk("fmt ", [] { auto f = Fmt(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4, 256, 4055);
                                                            std::fill(f.begin() + 8, f.begin() + 12, 0); return f; }()),
                                           data})},
        {"ADPCM coefficients missing", Riff({Chunk("fmt ", msShort), data})},
        {"format size 4 GB", Riff({Chunk("fmt ", pcm, 0xFFFFFFF0), data})},
        {"format size 12", Riff({Chunk("fmt ", std::vector<BYTE>(pcm.begin(), pcm.begin() + 12)), data})},
        {"format cut by the end of the file", Riff({Chunk("fmt ", pcm, 40)})},
        {"no data chunk", Riff({Chunk("fmt ", pcm)})},
        {"data before the format only", Riff({data, Chunk("fmt ", pcm)})},
        {"unknown codec", Riff({Chunk("fmt ", Fmt(0x55, 2, 44100, 0, 1, 16000)), data})},
        {"not WAVE", [] { auto f = Riff({}); f[8] = 'A'; return f; }()},
        {"empty", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("bad.wav", c.file);
        OpenWave w;
        EXPECT_FALSE(w.Open(path));
        EXPECT_FALSE(w.wave.IsOpen());
    }
    // The probe refuses what has no usable format.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(IsWaveFile(vell::FromUtf8(Write("probe.wav", cases[i].file)).c_str()));
    }
    OpenWave unknown;
    EXPECT_FALSE(unknown.Open(Write("mp3.wav", cases[13].file)));
    EXPECT_NE(unknown.notice, nullptr);
}

// ---- seeking ----------------------------------------------------------------------------

TEST_F(WaveFileTest, SeekLandsOnFramesAndBlocks) {
    if (!vtest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    std::string pcm = dir + "/seek16.wav";
    ASSERT_EQ(vtest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", pcm, "synth", "3", "sine", "300"}), 0);
    OpenWave w;
    ASSERT_TRUE(w.Open(pcm));
    int64_t samples = -1;
    ASSERT_TRUE(w.wave.Seek(1000, &samples));
    EXPECT_EQ(samples, 44100);
    EXPECT_EQ(w.wave.Consumed(), 176400u);
    std::vector<BYTE> after = w.ReadAll(4096);
    auto raw = ReadBytes(pcm);
    EXPECT_EQ(after.size(), raw.size() - w.wave.DataStart() - 176400);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), raw.begin() + (long)w.wave.DataStart() + 176400));

    std::string ima = dir + "/seekima.wav";
    ASSERT_EQ(vtest::RunTool({"sox", pcm, "-e", "ima-adpcm", ima}), 0);
    std::string ref = ima + ".raw";
    ASSERT_EQ(vtest::RunTool({"sox", ima, "-t", "raw", "-e", "signed", "-b", "16", ref}), 0);
    auto expect = ReadBytes(ref);
    OpenWave a;
    ASSERT_TRUE(a.Open(ima));
    a.ReadAll(1000);  // leftovers and staged output must not survive the seek
    ASSERT_TRUE(a.wave.Seek(1000, &samples));
    const WAVEFORMATEX* src = a.wave.SourceFormat();
    uint64_t offset = (uint64_t)src->nAvgBytesPerSec;
    offset -= offset % src->nBlockAlign;
    EXPECT_EQ(a.wave.Consumed(), offset);
    EXPECT_EQ(a.wave.Consumed() % src->nBlockAlign, 0u);
    // Decoding resumes at the block: compare with sox's samples of that block.
    WORD blockFrames = 0;
    std::memcpy(&blockFrames, src + 1, 2);  // samples per block, from the extension
    ASSERT_GT(blockFrames, 1);
    size_t at = (size_t)(offset / src->nBlockAlign * blockFrames * 4);
    std::vector<BYTE> resumed = a.ReadAll(700);
    ASSERT_EQ(resumed.size(), expect.size() - at);
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(), expect.begin() + (long)at));
    // Beyond the data: nothing more to read.
    ASSERT_TRUE(a.wave.Seek(100000, &samples));
    EXPECT_TRUE(a.ReadAll(4096).empty());
}

}  // namespace
