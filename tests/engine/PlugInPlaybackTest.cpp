// Decoder plug-ins through the whole engine: the example plug-in plays,
// seeks and tells tags; the engine's preamp skips a plug-in that applies the
// equalizer itself; a misbehaving plug-in cannot overrun the output; only an
// engine made while no other exists has plug-ins.
#include <gtest/gtest.h>

#include "DecoderPlugIn.h"
#include "EngineTestSupport.h"
#include "kernel/Module.h"
#include "PlugInTestSupport.h"
#include "kernel/Utf.h"

using namespace enginetest;

namespace {

using plugintest::Vpcm;
using plugintest::WriteTempFile;

// 16-bit stereo, never silent: frame i holds (1000 + i % 5000, -1000 - i % 5000).
std::vector<uint8_t> Pcm16(int frames) {
    std::vector<uint8_t> v;
    for (int i = 0; i < frames; ++i)
        for (int s : {1000 + i % 5000, -1000 - i % 5000}) v.push_back((uint8_t)s), v.push_back((uint8_t)((unsigned)s >> 8));
    return v;
}

class PlugInPlayback : public EngineFixture {
protected:
    // The plug-ins of the folder, given before the engine is made.
    void Start(const std::vector<std::pair<std::string, std::string>>& plugins) {
        folder_ = plugintest::MakePlugInFolder(plugins);
        EngineSetPlugInFolder(vell::FromUtf8(folder_).c_str());
        EngineFixture::SetUp();
        wavPath_ = vtest::MakeTempSubdir("wav") + "/out.wav";
        UseDevice("wav:fast:" + wavPath_);
    }
    void SetUp() override {}
    void TearDown() override {
        if (engine_) EngineFixture::TearDown();
        EngineSetPlugInFolder(u"");
    }
    WavFile PlayAll() {
        recorder_->Clear();
        EXPECT_TRUE(PlayToEnd());
        const auto states = States();
        EXPECT_TRUE(!states.empty() && states.back() == (std::pair<int, int>{0, 0}));
        WavFile w;
        EXPECT_TRUE(ReadWav(wavPath_, &w));
        return w;
    }
    std::string folder_, wavPath_;
};

}  // namespace

TEST_F(PlugInPlayback, ExamplePlugInPlaysSeeksAndTellsTags) {
    Start({{"rawpcm", "rawpcm.so"}});
    ASSERT_EQ(EngineGetPlugInCount(engine_), 1);
    const DecoderPlugInTable* table = EngineGetPlugIn(engine_, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->CountExtensions(), 1);
    EXPECT_EQ(EngineGetPlugIn(engine_, 1), nullptr);

    const std::vector<uint8_t> pcm = Pcm16(22050 * 2);
    std::u16string file = WriteTempFile("song.vpcm", Vpcm(2, 16, 22050, "TITLE=Song\nARTIST=Band\nTRACK=3\n", pcm));
    EXPECT_TRUE(EngineCanPlayFile(engine_, file.c_str()));
    TagRecord tag{};
    ASSERT_TRUE(EngineGetFileTag(engine_, file.c_str(), &tag));
    EXPECT_EQ(std::u16string(tag.title), u"Song");
    EXPECT_EQ(tag.track, 3);

    ASSERT_TRUE(EngineOpen(engine_, file.c_str()));
    EXPECT_EQ(EngineGetDuration(engine_), 2000);
    TagRecord open{};
    ASSERT_TRUE(EngineGetTag(engine_, &open));
    EXPECT_EQ(std::u16string(open.artist), u"Band");
    WavFile w = PlayAll();
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.data, pcm);

    // Played again after a seek: from the frame the plug-in reached.
    ASSERT_TRUE(EngineSeek(engine_, 1000));
    EXPECT_EQ(EngineGetPosition(engine_), 1000);
    w = PlayAll();
    EXPECT_EQ(w.data, std::vector<uint8_t>(pcm.begin() + 22050 * 4, pcm.end()));
    EXPECT_FALSE(EngineSeek(engine_, 2000));
}

// With the equalizer on and the preamp at +20 dB, the engine amplifies what a
// plain plug-in decodes; a plug-in with the Equalizer capability gets the
// settings and its PCM is left alone.
TEST_F(PlugInPlayback, PreampSkipsAPlugInThatEqualizesItself) {
    Start({{"rawpcm", "a.so"}, {"vpcm_eq", "b.so"}});
    ASSERT_EQ(EngineGetPlugInCount(engine_), 2);
    EqualizerSettings eq{};
    eq.enabled = 1;
    eq.preamp = 0;
    for (int& b : eq.band) b = 31;
    EngineSetEqualizer(engine_, &eq);
    HMODULE module = LoadLibraryW(vell::FromUtf8(folder_ + "/b.so").c_str());
    auto counter = reinterpret_cast<int (*)(int)>(GetProcAddress(module, "vpcmCounter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter(2), 1);
    EXPECT_EQ(counter(3), 0);

    const std::vector<uint8_t> pcm = Pcm16(8000);
    std::u16string file = WriteTempFile("eq.vpcm", Vpcm(2, 16, 8000, "", pcm));
    ASSERT_TRUE(EngineOpen(engine_, file.c_str()));  // a.so, the plain one, answers first
    WavFile plain = PlayAll();
    ASSERT_EQ(plain.data.size(), pcm.size());
    EXPECT_EQ(plain.Sample(0, 0), 10000);  // 1000 at +20 dB

    FreeLibrary(module);
    EngineFixture::TearDown();  // the engine and the message recorder
    engine_ = nullptr;
    Start({{"vpcm_eq", "a.so"}});
    EngineSetEqualizer(engine_, &eq);
    ASSERT_TRUE(EngineOpen(engine_, file.c_str()));
    WavFile own = PlayAll();
    EXPECT_EQ(own.data, pcm);
}

// Bytes claimed beyond the buffer are not played; a plug-in without Seek
// cannot seek; playback ends normally.
TEST_F(PlugInPlayback, MisbehavingPlugInCannotOverrunTheOutput) {
    Start({{"vpcm_hostile", "h.so"}});
    const std::vector<uint8_t> pcm = Pcm16(5000);
    std::u16string file = WriteTempFile("h.vpcm", Vpcm(2, 16, 8000, "", pcm));
    ASSERT_TRUE(EngineOpen(engine_, file.c_str()));
    EXPECT_FALSE(EngineSeek(engine_, 100));
    WavFile w = PlayAll();
    EXPECT_GE(w.data.size(), pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), w.data.begin()));
    EXPECT_EQ(w.data.size() % 4, 0u);
}

TEST_F(PlugInPlayback, OnlyAnEngineMadeAloneHasPlugIns) {
    Start({{"rawpcm", "rawpcm.so"}});
    std::u16string file = WriteTempFile("x.vpcm", Vpcm(1, 16, 8000, "", Pcm16(100)));
    CSoundEngine* second = EngineCreate();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(EngineGetPlugInCount(second), 0);
    EXPECT_FALSE(EngineOpen(second, file.c_str()));
    EXPECT_TRUE(EngineOpen(engine_, file.c_str()));
    EngineDestroy(second);
    // Made after the other went: alone again, with plug-ins.
    EngineDestroy(engine_);
    engine_ = nullptr;
    CSoundEngine* third = EngineCreate();
    EXPECT_EQ(EngineGetPlugInCount(third), 1);
    EngineDestroy(third);
}
