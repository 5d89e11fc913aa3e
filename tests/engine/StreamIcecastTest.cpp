// StreamIcecastTest.cpp: internet radio through the engine from a real
// Icecast server on loopback: MPEG and Ogg mounts play, title changes arrive,
// and a stalled server makes the engine reconnect with the state sequence
// opening -> playing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "EngineTestSupport.h"
#include "IcecastServer.h"
#include "kernel/Utf.h"

namespace {

using enginetest::EngineFixture;
using Clock = std::chrono::steady_clock;

struct Fixtures {
    std::string mp3;       // 44.1 kHz stereo, 128 kbps, 20 s
    std::string chainOgg;  // two songs ("One", "Two") chained, 6 s each
};

const Fixtures& Files() {
    static Fixtures f = [] {
        Fixtures o;
        const std::string dir = vtest::MakeTempSubdir("icestream");
        const std::string wav = dir + "/tone.wav";
        vtest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "20", "sine", "440"});
        vtest::RunTool({"lame", "--quiet", "-b", "128", wav, dir + "/tone.mp3"});
        o.mp3 = vtest::ReadWholeFile(dir + "/tone.mp3");
        for (const char* title : {"One", "Two"}) {
            const std::string w = dir + "/" + title + ".wav", g = dir + "/" + title + ".ogg";
            vtest::RunTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", w, "synth", "6", "whitenoise", "vol", "0.3"});
            vtest::RunTool({"oggenc", "-Q", "-q", "0", "-t", title, "-a", "Band", "-o", g, w});
            o.chainOgg += vtest::ReadWholeFile(g);
        }
        return o;
    }();
    return f;
}

class StreamIcecast : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string why;
        if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
        ASSERT_TRUE(m_server.Start()) << m_server.Log();
        m_receiveTimeout = g_streamReceiveTimeout.load();
        StreamSettings s{};
        EngineGetStreamSettings(engine_, &s);
        s.blockCount = 16;
        s.prebufferBlocks = 8;
        ASSERT_TRUE(EngineSetStreamSettings(engine_, &s));
    }
    void TearDown() override {
        if (engine_) EngineStop(engine_);
        g_streamReceiveTimeout = m_receiveTimeout;
        EngineFixture::TearDown();
    }
    std::u16string Title() {
        WCHAR t[260];
        return EngineGetStreamTitle(engine_, t) ? std::u16string(t) : u"";
    }
    // Starts source feeding mount, sets the mount's title when one is given,
    // and plays the mount until the engine says it plays.
    void PlayMount(vtest::IcecastSource& source, const std::string& mount, const std::string& type,
                   const std::string& file, int bytesPerSecond, const char* title = nullptr) {
        ASSERT_TRUE(source.Start(m_server, mount, type, file, bytesPerSecond)) << m_server.Log();
        ASSERT_TRUE(m_server.WaitForMount(mount)) << m_server.Log();
        if (title) ASSERT_TRUE(m_server.SetTitle(mount, title));
        ASSERT_TRUE(EngineOpenUrl(engine_, m_server.Url16(mount).c_str()));
        ASSERT_TRUE(EnginePlay(engine_));
        ASSERT_TRUE(WaitState(EnginePlayPlaying)) << m_server.Log();
    }
    // Waits until the title is `want` (a minute at most: a real hang).
    bool WaitTitle(const std::u16string& want) {
        auto until = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < until) {
            if (Title() == want) return true;
            Sleep(20);
        }
        return false;
    }
    // Waits until the engine's position passes ms: it moves as the output
    // hands back buffers (a minute at most for the next one: a real hang).
    bool WaitPosition(int ms) {
        for (unsigned done = vell::WaveOutDoneCount(); EngineGetPosition(engine_) <= ms; done = vell::WaveOutDoneCount())
            if (!vell::WaveOutWaitDone(done, 60000)) return false;
        return true;
    }
    int Count(int state) const {
        int n = 0;
        for (const auto& s : States()) n += s.first == state;
        return n;
    }

    vtest::IcecastServer m_server;
    int m_receiveTimeout = 0;
};

TEST_F(StreamIcecast, OggMountPlaysWithItsChangingTitles) {
    vtest::IcecastSource source;
    ASSERT_NO_FATAL_FAILURE(PlayMount(source, "/radio.ogg", "application/ogg", Files().chainOgg, 12000));
    AudioFormatInfo info{};
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(1, info.channels);
    EXPECT_EQ(22050, info.sampleRate);
    // The source sends song One, then Two, then One again.
    EXPECT_TRUE(WaitTitle(u"Band - One") || WaitTitle(u"Band - Two"));
    const std::u16string first = Title();
    const std::u16string next = first == u"Band - One" ? u"Band - Two" : u"Band - One";
    EXPECT_TRUE(WaitTitle(next)) << vell::ToUtf8(Title());
    // A post for each (it follows the title it announces; each has a sequence
    // number of its own).
    vell::MessageRecorder::Message firstPost{};
    EXPECT_TRUE(recorder_->WaitFor(WM_ENGINE_STREAMTITLE, 60000, &firstPost));
    EXPECT_TRUE(recorder_->WaitFor(
        [&](const vell::MessageRecorder::Message& m) {
            return m.message == WM_ENGINE_STREAMTITLE && m.wParam != firstPost.wParam;
        },
        60000));
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayPlaying);
    EngineStop(engine_);
    EXPECT_EQ(States().back(), std::make_pair(0, 0));
}

TEST_F(StreamIcecast, StalledServerMakesTheEngineReconnect) {
    g_streamReceiveTimeout = 1000000;
    vtest::IcecastSource source;
    ASSERT_NO_FATAL_FAILURE(PlayMount(source, "/radio.ogg", "application/ogg", Files().chainOgg, 12000));
    ASSERT_TRUE(WaitPosition(500));

    // The server stops moving: the reader gives up its connection after the
    // receive time-out, and once the queued audio has played the engine
    // connects again (the server is back by then).
    ASSERT_TRUE(m_server.Freeze());
    auto until = Clock::now() + std::chrono::seconds(60);
    int streamBytes = 1;
    while (streamBytes != 0 && Clock::now() < until) {
        EngineGetBufferInfo(engine_, nullptr, nullptr, &streamBytes, nullptr);
        Sleep(10);
    }
    ASSERT_TRUE(m_server.Thaw());
    ASSERT_EQ(0, streamBytes) << "the stalled connection was never given up";
    ASSERT_TRUE(WaitState(EnginePlayOpening, 60000, 2));
    ASSERT_TRUE(WaitState(EnginePlayPlaying, 60000, 2)) << m_server.Log();
    EXPECT_EQ(Count(EnginePlayStopped), 0);
    // Audio flows again.
    EXPECT_TRUE(WaitPosition(EngineGetPosition(engine_) + 300));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamPlaying);
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayPlaying);
}

TEST_F(StreamIcecast, MpegMountPlaysWithItsTitles) {
    vtest::IcecastSource source;
    ASSERT_NO_FATAL_FAILURE(PlayMount(source, "/radio.mp3", "audio/mpeg", Files().mp3, 32000, "Artist - First"));
    AudioFormatInfo info{};
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(1, info.mpegVersion);
    EXPECT_EQ(3, info.mpegLayer);
    EXPECT_EQ(44100, info.sampleRate);
    EXPECT_EQ(2, info.channels);
    WCHAR name[260];
    ASSERT_TRUE(EngineGetStationInfo(engine_, name, nullptr, nullptr));
    EXPECT_EQ(u"Test Station", std::u16string(name));

    ASSERT_TRUE(m_server.SetTitle("/radio.mp3", "Artist - Second"));
    EXPECT_TRUE(WaitTitle(u"Artist - Second")) << vell::ToUtf8(Title());
    vell::MessageRecorder::Message m;
    EXPECT_TRUE(recorder_->WaitFor(WM_ENGINE_STREAMTITLE, 0, &m));
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayPlaying);
    EngineStop(engine_);
    EXPECT_EQ(States().back(), std::make_pair(0, 0));
}

}  // namespace
