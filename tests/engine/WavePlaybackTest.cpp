// RIFF WAVE files through the whole engine, as the wav: device records
// them: PCM and converted formats come out as sox decodes them, seeks land
// on block boundaries, and files the engine cannot play are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "kernel/Utf.h"

using namespace enginetest;

namespace {

// Checks the engine end to end by comparing what it sends to a recording device with sox's own
// decode of the same file. The fixture points the output at a WAVE file in a temporary directory;
// Make synthesizes an input there and SoxDecode yields the reference samples. The playing tests
// open the input, run it to the end and only then read the recording, whose path stays the same
// for the whole test. The last test feeds hand-built bytes that must be turned away.
class WavePlayback : public EngineFixture {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so the base set-up and the device choice below are
        // not reached.
        if (!vtest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
        EngineFixture::SetUp();
        dir_ = vtest::MakeTempSubdir("wave");
        wavPath_ = dir_ + "/out.wav";
        UseDevice("wav:fast:" + wavPath_);
    }
    std::string Make(const std::string& name, const std::vector<std::string>& format, int rate, int channels,
                     const char* seconds) {
        std::string path = dir_ + "/" + name + ".wav";
        std::vector<std::string> cmd = {"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels)};
        cmd.insert(cmd.end(), format.begin(), format.end());
        cmd.insert(cmd.end(), {path, "synth", seconds, "sine", "200-4000", "vol", "0.8"});
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(vtest::RunTool(cmd), 0);
        return path;
    }
    std::vector<uint8_t> SoxDecode(const std::string& path, int bits) {
        std::string raw = path + ".raw";
        // -D turns off sox's dither, whose noise would defeat the exact comparisons. Raw output
        // has no header, and 8-bit samples are unsigned as in WAVE.
        EXPECT_EQ(vtest::RunTool({"sox", "-D", path, "-t", "raw", "-e", bits == 8 ? "unsigned" : "signed", "-b",
                                  std::to_string(bits), raw}),
                  0);
        return vtest::ReadBytes(raw);
    }
    std::string dir_, wavPath_;
};

}  // namespace

TEST_F(WavePlayback, FormatsPlayAsSoxDecodesThem) {
    struct {
        const char* name;
        std::vector<std::string> format;
        // bits is the depth the engine delivers, not the one stored: the ADPCM and mu-law cases
        // come out as 16.
        int rate, channels, bits;
    } cases[] = {
        {"pcm8", {"-e", "unsigned", "-b", "8"}, 11025, 1, 8},
        {"pcm16", {"-b", "16"}, 44100, 2, 16},
        {"ima", {"-e", "ima-adpcm"}, 22050, 2, 16},
        // Mono at 8 kHz: output buffers smaller than a block's samples.
        {"msadpcm", {"-e", "ms-adpcm"}, 8000, 1, 16},
        {"mulaw", {"-e", "u-law"}, 8000, 1, 16},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Make(c.name, c.format, c.rate, c.channels, "1.5");
        std::u16string wide = vell::FromUtf8(path);
        EXPECT_TRUE(EngineCanPlayFile(engine_, wide.c_str()));
        ASSERT_TRUE(EngineOpen(engine_, wide.c_str()));
        EXPECT_EQ(EngineGetDuration(engine_), 1500);
        AudioFormatInfo info{};
        EngineGetFormatInfo(engine_, &info);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.mpegVersion, 0);
        recorder_->Clear();
        ASSERT_TRUE(PlayToEnd());
        EXPECT_EQ(States().back(), (std::pair<int, int>{0, 0}));
        WavFile w;
        ASSERT_TRUE(ReadWav(wavPath_, &w));
        EXPECT_EQ(w.bits, c.bits);
        std::vector<uint8_t> expect = SoxDecode(path, c.bits);
        // Equal sizes rule out added silence or a lost tail: pcm16 gives 1.5 * 44100 * 4 = 264600
        // bytes.
        ASSERT_EQ(w.data.size(), expect.size());
        if (c.bits == 8)
            EXPECT_EQ(w.data, expect);
        else
            EXPECT_EQ(vtest::MaxPcmDifference(w.data, expect, 16), 0);
        EXPECT_EQ(EngineGetPosition(engine_), 0);  // rewound
    }
}

TEST_F(WavePlayback, SeekLandsOnABlockAndPlaysOnFromThere) {
    std::string path = Make("seek", {"-e", "ima-adpcm"}, 22050, 1, "3");
    ASSERT_TRUE(EngineOpen(engine_, vell::FromUtf8(path).c_str()));
    ASSERT_TRUE(EngineSeek(engine_, 1000));
    // The position is the time asked for, although the audio may start earlier, at the block
    // boundary.
    EXPECT_EQ(EngineGetPosition(engine_), 1000);
    EXPECT_FALSE(EngineSeek(engine_, 3000));  // at the duration
    recorder_->Clear();
    ASSERT_TRUE(PlayToEnd());
    WavFile w;
    ASSERT_TRUE(ReadWav(wavPath_, &w));
    std::vector<uint8_t> expect = SoxDecode(path, 16);
    // The data offset is the byte rate's second, lowered to a block: the
    // output is sox's samples from the start of that block on.
    ASSERT_LT(w.data.size(), expect.size());
    // Both streams finish at the same sample, so the recording is matched against the end of the
    // reference.
    std::vector<uint8_t> tail(expect.end() - (long)w.data.size(), expect.end());
    EXPECT_EQ(vtest::MaxPcmDifference(w.data, tail, 16), 0);
    const size_t skipped = (expect.size() - w.data.size()) / 2;
    // Mono 16-bit makes two bytes a sample. The bounds admit 20010 to 22050 skipped samples: never
    // later than one second, and at most 2040 samples early.
    EXPECT_LE(skipped, 22050u);
    EXPECT_GT(skipped, 22050u - 2041);
}

TEST_F(WavePlayback, FilesThatCannotPlayAreRefused) {
    struct {
        const char* name;
        // The first two hold no format chunk; the third has one, with a channel count of 0.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.wav", {}},
        {"riff-only.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"channels0.wav", {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                           1, 0, 0, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_ + "/" + c.name;
        vtest::WriteBytes(path, c.bytes);
        std::u16string wide = vell::FromUtf8(path);
        EXPECT_FALSE(EngineCanPlayFile(engine_, wide.c_str()));
        EXPECT_FALSE(EngineOpen(engine_, wide.c_str()));
        // The engine is shared by the cases, so a refused open must leave no duration and nothing
        // to play.
        EXPECT_EQ(EngineGetDuration(engine_), 0);
        EXPECT_FALSE(EnginePlay(engine_));
    }
}
