// Ogg Vorbis files through the whole engine: small output buffers play the
// whole file, seeks report the page reached, chained files play on, and the
// comments become tags.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "EngineTestSupport.h"
#include "TagRecord.h"
#include "kernel/Utf.h"

using namespace enginetest;

namespace {

// Makes short Ogg Vorbis files from sine sweeps with external tools, plays them through the engine
// into a WAV file and checks lengths, positions and tags against values worked out from the input.
// SetUp directs the output to wavPath_, Make encodes the input, and a test that plays reads the
// WAV back once PlayToEnd has returned. The last test opens a stored fixture instead and plays
// nothing.
class OggPlayback : public EngineFixture {
protected:
    void SetUp() override {
        for (const char* tool : {"sox", "oggenc", "oggdec"})
            if (!vtest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        // GTEST_SKIP returns from SetUp, so with a tool missing neither the base set-up nor the
        // device selection runs.
        EngineFixture::SetUp();
        dir_ = vtest::MakeTempSubdir("ogg");
        wavPath_ = dir_ + "/out.wav";
        UseDevice("wav:fast:" + wavPath_);
    }
    // Checks with EXPECT, since ASSERT cannot be used in a function that returns a value; the path
    // therefore comes back even when a tool failed.
    std::string Make(const std::string& name, int rate, int channels, const char* seconds,
                     std::vector<std::string> comments = {}) {
        std::string wav = dir_ + "/" + name + ".wav", ogg = dir_ + "/" + name + ".ogg";
        EXPECT_EQ(vtest::RunTool({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
                                  wav, "synth", seconds, "sine", "200-3000", "vol", "0.7"}),
                  0);
        // Each call takes the next serial number, the first being 78. Chained streams in one Ogg
        // file need different serial numbers, so two files made here can be joined as they are.
        std::vector<std::string> cmd = {"oggenc", "-Q", "-s", std::to_string(++serial_), "-o", ogg};
        for (auto& c : comments) cmd.insert(cmd.end(), {"-c", c});
        cmd.push_back(wav);
        EXPECT_EQ(vtest::RunTool(cmd), 0);
        return ogg;
    }
    std::string dir_, wavPath_;
    int serial_ = 77;
};

}  // namespace

// Mono at 8 kHz gives output buffers below 4096 bytes: they still fill.
TEST_F(OggPlayback, LowRateMonoPlaysWhole) {
    std::string ogg = Make("mono8k", 8000, 1, "2");
    std::u16string path = vell::FromUtf8(ogg);
    EXPECT_TRUE(EngineCanPlayFile(engine_, path.c_str()));
    ASSERT_TRUE(EngineOpen(engine_, path.c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), 2000);
    recorder_->Clear();
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(States().back(), (std::pair<int, int>{0, 0}));
    WavFile w;
    ASSERT_TRUE(ReadWav(wavPath_, &w));
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.Frames(), 16000);
    std::string raw = ogg + ".raw";
    // The reference is headerless signed 16-bit little-endian PCM, the same layout as the WAV's
    // data, so the two can be compared byte for byte in size. Two decoders may round differently,
    // hence the small tolerance on the samples.
    ASSERT_EQ(vtest::RunTool({"oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", raw, ogg}), 0);
    const std::vector<uint8_t> expect = vtest::ReadBytes(raw);
    ASSERT_EQ(expect.size(), w.data.size());
    EXPECT_LE(vtest::MaxPcmDifference(w.data, expect, 16), 8);
}

TEST_F(OggPlayback, SeekReportsThePageReached) {
    std::string ogg = Make("seek", 44100, 2, "4");
    ASSERT_TRUE(EngineOpen(engine_, vell::FromUtf8(ogg).c_str()));
    ASSERT_TRUE(EngineSeek(engine_, 2500));
    // Read before playback, because the expected length depends on it: a position of 2000 ms
    // leaves 176400 - 88200 = 88200 frames. The position is in whole milliseconds of 44.1 frames
    // each, which the tolerance of 50 frames covers.
    const int position = EngineGetPosition(engine_);
    EXPECT_LE(position, 2500);
    EXPECT_GT(position, 1500);
    recorder_->Clear();
    ASSERT_TRUE(PlayToEnd());
    WavFile w;
    ASSERT_TRUE(ReadWav(wavPath_, &w));
    // What plays is the rest from the page on.
    EXPECT_NEAR((double)w.Frames(), 4 * 44100 - position * 44.1, 50);
}

TEST_F(OggPlayback, ChainedFilePlaysOnAndCommentsBecomeTags) {
    std::string a = Make("a", 22050, 2, "1", {"TITLE=First", "ARTIST=Band", "TRACKNUMBER=4", "ALBUM=Record"});
    std::string b = Make("b", 22050, 2, "1.5", {"TITLE=Second"});
    std::string chained = dir_ + "/chain.ogg";
    {
        // The block closes the stream, so all bytes are written out before the engine opens the
        // file.
        std::ofstream out(chained, std::ios::binary);
        for (const std::string& part : {a, b}) out << std::ifstream(part, std::ios::binary).rdbuf();
    }
    std::u16string path = vell::FromUtf8(chained);
    TagRecord tag{};
    ASSERT_TRUE(EngineGetFileTag(engine_, path.c_str(), &tag));
    // The tags are those of the first link; the second link's title does not replace them.
    EXPECT_EQ(std::u16string(tag.title), u"First");
    EXPECT_EQ(std::u16string(tag.artist), u"Band");
    EXPECT_EQ(std::u16string(tag.album), u"Record");
    EXPECT_EQ(tag.track, 4);

    ASSERT_TRUE(EngineOpen(engine_, path.c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), 2500);
    TagRecord open{};
    ASSERT_TRUE(EngineGetTag(engine_, &open));
    EXPECT_EQ(std::u16string(open.title), u"First");
    recorder_->Clear();
    ASSERT_TRUE(PlayToEnd());
    WavFile w;
    ASSERT_TRUE(ReadWav(wavPath_, &w));
    // 1 s and 1.5 s at 22050 Hz are 55125 frames, so no sample is lost or added at the join.
    EXPECT_EQ(w.Frames(), 22050 * 5 / 2);
}

// A damaged file (made by the Ogg fuzz target) whose pages claim that it
// lasts for years has the longest duration an int holds; its position stays
// within it.
TEST_F(OggPlayback, AClaimedLengthOfYearsIsTheLongestDuration) {
    const std::string ogg = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/ogg/claims_years.ogg";
    ASSERT_TRUE(EngineOpen(engine_, vell::FromUtf8(ogg).c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), INT_MAX);
    // The result is ignored, since a damaged file may refuse the seek; what matters is that the
    // position does not turn negative.
    EngineSeek(engine_, INT_MAX / 2);
    EXPECT_GE(EngineGetPosition(engine_), 0);
}
