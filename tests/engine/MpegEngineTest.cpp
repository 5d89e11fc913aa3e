// MPEG files through the whole engine, recorded by the wav: device: the PCM
// equals madplay's decode of the same file sample for sample (the same
// library and rounding), with and without pre-reading and with the
// equalizer at 0 dB; exact and estimated seeks; format and length reports;
// tags and the cover hand-over through the flat API.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "EngineTestSupport.h"
#include "MpegFixtures.h"
#include "TagRecord.h"

using namespace enginetest;
using namespace mpegtest;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<int16_t> Samples(const WavFile& w) {
    std::vector<int16_t> v(w.data.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = (int16_t)(w.data[2 * i] | w.data[2 * i + 1] << 8);
    return v;
}

}  // namespace

class MpegEngine : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        wavPath_ = vtest::MakeTempSubdir("mpegwav") + "/out.wav";
        UseDevice("wav:fast:" + wavPath_);
    }
    void TearDown() override {
        EngineSetPrereadOptions(32768, 0, 0, 0);
        EngineFixture::TearDown();
    }
    // Opens and plays a file to its end (after an optional seek while
    // stopped) and returns what the device recorded.
    std::vector<int16_t> Play(const std::string& path, int seekMs = -1) {
        recorder_->Clear();
        std::remove(wavPath_.c_str());
        EXPECT_TRUE(EngineOpen(engine_, Wide(path).c_str())) << path;
        if (seekMs >= 0) {
            EXPECT_TRUE(EngineSeek(engine_, seekMs));
        }
        EXPECT_TRUE(PlayToEnd());
        EXPECT_EQ(States().back(), std::make_pair((int)EnginePlayStopped, 0));
        WavFile w;
        EXPECT_TRUE(ReadWav(wavPath_, &w));
        return Samples(w);
    }
    void Reopen() {
        EngineDestroy(engine_);
        engine_ = EngineCreate();
        ASSERT_NE(engine_, nullptr);
        EngineSetWindow(engine_, kWindow);
        UseDevice("wav:fast:" + wavPath_);
    }
    std::string wavPath_;
};

TEST_F(MpegEngine, PlaysExactlyWhatMadplayDecodes) {
    const std::string files[] = {
        Lame("eng_cbr.mp3", {"-b", "128", "--tt", "Tagged"}, 2.0),  // ID3v2 and an Info frame
        Lame("eng_vbr.mp3", {"-V", "2"}, 2.0),
        Lame("eng_mono.mp3", {"-b", "32", "-m", "m"}, 2.0, 16000, 1),
        Ffmpeg("eng_layer2.mp2", {"-c:a", "mp2", "-b:a", "128k"}, 2.0),
    };
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::vector<int16_t> ref = MadplayPcm(f);
        const std::vector<int16_t> ours = Play(f);
        ASSERT_EQ(ours.size(), ref.size());
        EXPECT_TRUE(ours == ref);
    }
    // The equalizer on at 0 dB everywhere changes nothing.
    EqualizerSettings flat{};
    flat.enabled = 1;
    flat.preamp = 31;
    for (int& b : flat.band) b = 31;
    EngineSetEqualizer(engine_, &flat);
    EXPECT_TRUE(Play(files[1]) == MadplayPcm(files[1]));
    // A boost changes it, and from the frame the decoder sees next.
    flat.band[2] = 10;
    EngineSetEqualizer(engine_, &flat);
    EXPECT_FALSE(Play(files[1]) == MadplayPcm(files[1]));
}

// Mono frames inside a stereo stream are doubled into both channels, as
// madplay does when it is told to give stereo.
TEST_F(MpegEngine, FramesOfTheOtherModeKeepTheOutputLayout) {
    const std::string stereo = Lame("mix_stereo.mp3", {"-b", "128", "-t"}, 1.0);
    const std::string mono = Lame("mix_mono.mp3", {"-b", "128", "-t", "-m", "m"}, 1.0, 44100, 1);
    Bytes mixed = ReadBytes(stereo);
    const Bytes tail = ReadBytes(mono);
    mixed.insert(mixed.end(), tail.begin(), tail.end());
    const std::string path = FixtureDir() + "/mix.mp3";
    WriteBytes(path, mixed);
    const std::vector<int16_t> ref = MadplayPcm(path, {"-S"});
    const std::vector<int16_t> ours = Play(path);
    ASSERT_EQ(ours.size(), ref.size());
    EXPECT_TRUE(ours == ref);
}

TEST_F(MpegEngine, PreReadingPlaysTheSame) {
    EngineSetPrereadOptions(8192, 0, 2, 6);
    Reopen();
    const std::string f = Lame("eng_vbr.mp3", {"-V", "2"}, 2.0);
    const std::vector<int16_t> ref = MadplayPcm(f);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass after the rewind
        std::vector<int16_t> ours = Play(f);
        ASSERT_EQ(ours.size(), ref.size());
        EXPECT_TRUE(ours == ref);
    }
}

TEST_F(MpegEngine, FormatLengthAndOpenFailures) {
    const std::string f = Lame("eng_vbr.mp3", {"-V", "2"}, 2.0);
    ASSERT_TRUE(EngineOpen(engine_, Wide(f).c_str()));
    AudioFormatInfo info{};
    EngineGetFormatInfo(engine_, &info);
    const int64_t frames = (int64_t)MadplayPcm(f).size() / 2;
    EXPECT_EQ(info.mpegVersion, 1);
    EXPECT_EQ(info.mpegLayer, 3);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_GT(info.bitrateKbps, 32);
    EXPECT_EQ(info.durationMs, (int)(frames * 1000.0 / 44100));
    EXPECT_EQ(EngineGetDuration(engine_), info.durationMs);
    EXPECT_TRUE(EngineCanPlayFile(engine_, Wide(f).c_str()));

    // A Xing header that declares 2^32 - 1 frames: a length of years, cut to
    // what the millisecond count holds.
    Bytes huge = ReadBytes(f);
    const auto xing = std::search(huge.begin(), huge.end(), std::begin("Xing"), std::end("Xing") - 1);
    ASSERT_NE(xing, huge.end());
    ASSERT_TRUE(xing[7] & 1);  // the frame count is present
    std::fill(xing + 8, xing + 12, 0xFF);
    const std::string long_ = FixtureDir() + "/eng_huge_xing.mp3";
    WriteBytes(long_, huge);
    ASSERT_TRUE(EngineOpen(engine_, Wide(long_).c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), INT_MAX);
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(info.durationMs, INT_MAX);

    // "ID3" before garbage passes the probe but no frame pairs up.
    std::vector<uint8_t> garbage(3000, 0x33);
    std::memcpy(garbage.data(), "ID3\x03\0\0\0\0\0\x10", 10);
    const std::string bad = FixtureDir() + "/eng_garbage.mp3";
    WriteBytes(bad, garbage);
    EXPECT_FALSE(EngineOpen(engine_, Wide(bad).c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), 0);
    EXPECT_FALSE(EnginePlay(engine_));
}

// Seeks while stopped, then play: the exact seek starts the sound at the
// frame that holds the target (frame n = target sample / 1152); after the
// frames the decoder needs to settle, the PCM is madplay's from there on.
// The estimate of a constant bit rate lands within one frame of it.
TEST_F(MpegEngine, ExactAndEstimatedSeek) {
    const std::string f = Lame("eng_seek.mp3", {"-b", "128", "--tt", "Seek"}, 3.0);
    const std::vector<int16_t> full = MadplayPcm(f);
    const int64_t totalFrames = (int64_t)full.size() / 2 / 1152;
    for (int exact : {1, 0}) {
        OutputOptions o{2, 500, 50, exact, 0, 0, 0};
        ASSERT_TRUE(EngineSetOutputOptions(engine_, &o));
        for (int ms : {400, 1000, 2345}) {
            SCOPED_TRACE(testing::Message() << (exact ? "exact " : "estimated ") << ms);
            const int64_t n = (int64_t)(44100 * ms * 0.001) / 1152;
            const std::vector<int16_t> ours = Play(f, ms);
            ASSERT_EQ(ours.size() % 2304, 0u);
            const int64_t frames = (int64_t)ours.size() / 2304;
            // The first frames after the jump may lack their bit reservoir
            // and are dropped by the decoder: at most two of them.
            const int64_t expect = totalFrames - n;
            if (exact)
                EXPECT_TRUE(frames <= expect && frames >= expect - 2) << frames << " of " << expect;
            else
                EXPECT_TRUE(frames <= expect + 1 && frames >= expect - 3) << frames << " of " << expect;
            // From the third frame on the decoder has settled: madplay's PCM.
            const size_t tail = (size_t)(frames - 2) * 2304;
            EXPECT_TRUE(std::equal(ours.end() - (long)tail, ours.end(), full.end() - (long)tail));
        }
    }
}

TEST_F(MpegEngine, PositionAfterSeek) {
    const std::string f = Lame("eng_seek.mp3", {"-b", "128", "--tt", "Seek"}, 3.0);
    ASSERT_TRUE(EngineOpen(engine_, Wide(f).c_str()));
    ASSERT_TRUE(EngineSeek(engine_, 1500));
    EXPECT_EQ(EngineGetPosition(engine_), 1500);
    EXPECT_FALSE(EngineSeek(engine_, EngineGetDuration(engine_)));
    EXPECT_TRUE(EngineSeek(engine_, -5));
    EXPECT_EQ(EngineGetPosition(engine_), 0);
}

TEST_F(MpegEngine, TagsAndPictureThroughTheApi) {
    const std::string f = CommittedFixture("id3v23_unsync.mp3");
    TagRecord tag{};
    ASSERT_TRUE(EngineGetFileTag(engine_, Wide(f).c_str(), &tag));
    EXPECT_EQ(std::u16string(tag.title), u"Unsynced title");
    void* data = nullptr;
    int size = 0, format = 0;
    EngineTakePicture(engine_, &data, &size, &format);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format, 2);
    EXPECT_GT(size, 0);
    std::free(data);
    EngineTakePicture(engine_, &data, &size, &format);
    EXPECT_EQ(data, nullptr);  // handed over once

    ASSERT_TRUE(EngineOpen(engine_, Wide(CommittedFixture("id3v22.mp3")).c_str()));
    std::memset(&tag, 0x7F, sizeof tag);
    ASSERT_TRUE(EngineGetTag(engine_, &tag));
    EXPECT_EQ(std::u16string(tag.artist), u"Artist \u03a9");
    EXPECT_EQ(tag.track, 5);
    EngineTakePicture(engine_, &data, &size, &format);
    EXPECT_EQ(format, 1);
    std::free(data);

    ASSERT_TRUE(EngineOpen(engine_, Wide(Lame("eng_untagged.mp3", {"-b", "64", "-t"}, 1.0)).c_str()));
    std::memset(&tag, 0x7F, sizeof tag);
    EXPECT_FALSE(EngineGetTag(engine_, &tag));
    EXPECT_EQ(tag.title[0], 0);
    EXPECT_EQ(tag.year, 0);

    WCHAR name[64] = u"unchanged";
    EngineGetGenreName(engine_, 148, name);
    EXPECT_EQ(std::u16string(name), u"unchanged");
    EngineGetGenreName(engine_, -1, name);
    EXPECT_EQ(std::u16string(name), u"unchanged");
    EngineGetGenreName(engine_, 147, name);
    EXPECT_EQ(std::u16string(name), u"Synthpop");
}
