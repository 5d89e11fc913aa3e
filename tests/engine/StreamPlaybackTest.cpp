// StreamPlaybackTest.cpp: network streams through the engine: connect,
// prebuffer, recognition, the Ogg stream title (posted once per change and
// read back as a stable copy), the state sequence, failures, stops, and the
// reconnect after a stall, against a scripted loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "EngineTestSupport.h"
#include "MpegHeader.h"
#include "OggPages.h"
#include "ScriptedHttpServer.h"
#include "kernel/Utf.h"

namespace {

using enginetest::EngineFixture;
using vtest::ScriptedHttpServer;
using Clock = std::chrono::steady_clock;

// Ogg Vorbis fixtures: mono 22,050 Hz, a few seconds each, with comments
// (about 5.5 KB a second).
struct OggFixtures {
    std::string first, second, sameAsSecond;
    int firstFrames = 0;
};

const OggFixtures& Fixtures() {
    static OggFixtures f = [] {
        OggFixtures o;
        const std::string dir = vtest::MakeTempSubdir("streamfix");
        // Noise, so that a second of stream is several blocks (a pure tone
        // compresses to almost nothing).
        auto make = [&](const std::string& name, double seconds, const std::string& title) {
            const std::string wav = dir + "/" + name + ".wav", ogg = dir + "/" + name + ".ogg";
            vtest::RunTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", std::to_string(seconds),
                            "whitenoise", "vol", "0.3"});
            vtest::RunTool({"oggenc", "-Q", "-q", "0", "-t", title, "-a", "Generator", "-o", ogg, wav});
            return vtest::ReadWholeFile(ogg);
        };
        o.first = make("first", 3.0, "First");
        o.second = make("second", 2.0, "Second");
        o.sameAsSecond = make("third", 1.0, "Second");
        o.firstFrames = 3 * 22050;
        return o;
    }();
    return f;
}

const char* kIcyHeader = "ICY 200 OK\r\nicy-name:Loopback Radio\r\nicy-genre:Tests\r\n\r\n";

class StreamPlayback : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_receiveTimeout = g_streamReceiveTimeout.load();
        m_connectTimeout = g_streamConnectTimeout.load();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        g_streamReceiveTimeout = m_receiveTimeout;
        g_streamConnectTimeout = m_connectTimeout;
    }
    void SetBlocks(int count, int prebuffer) {
        StreamSettings s{};
        EngineGetStreamSettings(engine_, &s);
        s.blockCount = count;
        s.prebufferBlocks = prebuffer;
        ASSERT_TRUE(EngineSetStreamSettings(engine_, &s));
    }
    int TitlePosts() const {
        int n = 0;
        for (const auto& m : recorder_->Messages())
            if (m.message == WM_ENGINE_STREAMTITLE) ++n;
        return n;
    }
    std::u16string Title() {
        WCHAR t[260];
        return EngineGetStreamTitle(engine_, t) ? std::u16string(t) : u"<none>";
    }
    int m_receiveTimeout = 0, m_connectTimeout = 0;
};

TEST_F(StreamPlayback, OggStreamPlaysToItsEndWithItsTitleOnce) {
    const std::string wav = vtest::TempDir() + "/ogg_stream.wav";
    enginetest::UseDevice("wav:fast:" + wav);
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) { c.Send(kIcyHeader + f.first); }));
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/live.ogg").c_str()));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamIdle);
    ASSERT_TRUE(PlayToEnd());

    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamIdle);
    EXPECT_EQ(1, TitlePosts());
    // The callback got the states and, once, the title itself.
    int titles = 0;
    for (intptr_t v : Callbacks())
        if (v > 3) ++titles;
    EXPECT_EQ(1, titles);
    WCHAR name[260];
    ASSERT_TRUE(EngineGetStationInfo(engine_, name, nullptr, nullptr));
    EXPECT_EQ(u"Loopback Radio", std::u16string(name));

    // Every sample of the tone arrived (Vorbis may add or drop part of a block
    // at the stream's edges).
    enginetest::WavFile out;
    ASSERT_TRUE(enginetest::ReadWav(wav, &out));
    EXPECT_EQ(1, out.channels);
    EXPECT_EQ(22050, out.rate);
    EXPECT_NEAR((double)out.Frames(), (double)f.firstFrames, 2048.0);
}

TEST_F(StreamPlayback, ChainedOggStreamPostsEachNewTitleOnce) {
    enginetest::UseDevice("null:fast");
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send(kIcyHeader + f.first + f.second + f.sameAsSecond);
    }));
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(PlayToEnd());
    // What each new title was when it was announced (the instant device plays
    // on at once, so reading the current title after a post could already
    // give the next one); the third song repeats the second's title.
    EXPECT_EQ(CallbackTitles(), (std::vector<std::u16string>{u"Generator - First", u"Generator - Second"}));
    // One post per title, each with a sequence number of its own.
    std::vector<WPARAM> sequence;
    for (const auto& m : recorder_->Messages())
        if (m.message == WM_ENGINE_STREAMTITLE) sequence.push_back(m.wParam);
    ASSERT_EQ(sequence.size(), 2u);
    EXPECT_LT(sequence[0], sequence[1]);
    EXPECT_EQ(States().back(), std::make_pair(0, 0));
    // After the end the title is gone with the stream.
    EXPECT_EQ(u"<none>", Title());
}

TEST_F(StreamPlayback, FailuresEndWithTheErrorFlag) {
    // Nothing recognises the bytes: after the prebuffer's count of attempts.
    std::string noise(200000, '\0');
    std::mt19937 rng(7);
    for (char& c : noise) c = (char)(rng() & 0x7f);  // no 0xFF: no MPEG sync
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send(kIcyHeader + noise);
        c.Hold();
    }));
    SetBlocks(16, 4);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(PlayToEnd(20000));
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {0, 1}}));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamIdle);

    // Nobody listens at the port.
    int port;
    {
        ScriptedHttpServer gone;
        ASSERT_TRUE(gone.Start([](ScriptedHttpServer::Connection&) {}));
        port = gone.Port();
    }
    recorder_->Clear();
    ASSERT_TRUE(EngineOpenUrl(engine_, vell::FromUtf8("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
    ASSERT_TRUE(PlayToEnd(20000));
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {0, 1}}));

    // A server that closes before the prebuffer is reached but ended normally
    // still plays what it sent.
    recorder_->Clear();
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer shortOne;
    ASSERT_TRUE(shortOne.Start([&](ScriptedHttpServer::Connection& c) { c.Send(kIcyHeader + f.first.substr(0, 12000)); }));
    SetBlocks(64, 32);
    ASSERT_TRUE(EngineOpenUrl(engine_, shortOne.Url16("/").c_str()));
    ASSERT_TRUE(PlayToEnd(20000));
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
}

// The server stalls and the time-out is ten minutes: a stop that returns
// well before that ended the connecting (the cap only catches a real hang).
TEST_F(StreamPlayback, StopWhileConnectingIsPromptAndNoError) {
    g_streamReceiveTimeout = 600000000;
    ScriptedHttpServer silent;
    ASSERT_TRUE(silent.Start([](ScriptedHttpServer::Connection& c) { c.Hold(); }));
    ASSERT_TRUE(EngineOpenUrl(engine_, silent.Url16("/").c_str()));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitState(EnginePlayOpening));
    // Connected and waiting for the server's answer.
    silent.WaitConnections(1);
    ASSERT_EQ(silent.ConnectionCount(), 1);
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamConnecting);
    auto t0 = Clock::now();
    EngineStop(engine_);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(60));
    EXPECT_EQ(States().back(), std::make_pair(0, 0));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamIdle);
}

TEST_F(StreamPlayback, PauseAndSeekDoNothingOnAStream) {
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send(kIcyHeader + f.first);
        c.Hold();
    }));
    SetBlocks(16, 4);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitState(EnginePlayPlaying));
    EXPECT_EQ(EngineGetStreamState(engine_), EngineStreamPlaying);
    EXPECT_GT(EngineGetStreamFill(engine_), 0);
    int total = 0, filled = 0;
    EngineGetBufferInfo(engine_, nullptr, nullptr, &total, &filled);
    EXPECT_EQ(16 * 2048, total);
    EngineTogglePause(engine_);
    EXPECT_EQ(EngineGetPlayState(engine_), EnginePlayPlaying);
    EXPECT_FALSE(EngineSeek(engine_, 0));
    StreamSettings s{};
    EngineGetStreamSettings(engine_, &s);
    EXPECT_FALSE(EngineSetStreamSettings(engine_, &s));  // a stream holds its blocks
    EngineStop(engine_);
    EXPECT_EQ(States().back(), std::make_pair(0, 0));
    EXPECT_TRUE(EngineSetStreamSettings(engine_, &s));
}

TEST_F(StreamPlayback, StreamSettingsRefuseControlCharacters) {
    StreamSettings s{};
    EngineGetStreamSettings(engine_, &s);
    StreamSettings bad = s;
    std::u16string agent = u"Agent\r\nX-Injected: 1";
    std::copy(agent.begin(), agent.end(), bad.userAgent);
    bad.userAgent[agent.size()] = 0;
    EXPECT_FALSE(EngineSetStreamSettings(engine_, &bad));
    bad = s;
    for (WCHAR& c : bad.proxy) c = u'a';  // no terminator: only the first 259 count
    EXPECT_TRUE(EngineSetStreamSettings(engine_, &bad));
    EngineGetStreamSettings(engine_, &bad);
    EXPECT_EQ(std::u16string(259, u'a'), std::u16string(bad.proxy));
}

// A stall longer than the queued audio: an ICY server is asked again and
// playback goes on; a plain web server is not.
TEST_F(StreamPlayback, StallReconnectsOnlyToIcyServers) {
    g_streamReceiveTimeout = 1000000;
    const OggFixtures& f = Fixtures();
    for (bool icy : {true, false}) {
        SCOPED_TRACE(icy ? "ICY server" : "plain server");
        recorder_->Clear();
        const std::string header = icy ? kIcyHeader : "HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n";
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
            if (c.Index() == 0) {
                c.Send(header + f.first.substr(0, 9000));  // about a second, then nothing
                c.Hold();
            } else {
                c.Send(header + f.second);
            }
        }));
        SetBlocks(16, 2);
        ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
        ASSERT_TRUE(PlayToEnd(30000));
        if (icy) {
            EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {3, 0}, {1, 0}, {0, 0}}));
            EXPECT_EQ(2, server.ConnectionCount());
            // The second song's comments came with the new connection.
            EXPECT_EQ(2, TitlePosts()) << vell::ToUtf8(Title());
        } else {
            EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
            EXPECT_EQ(1, server.ConnectionCount());
        }
    }
}

// A station that breaks off every listener after a moment of audio: the
// engine connects again at once, which rides out a break in the network,
// but when the station breaks off again before it has played steadily,
// playback ends as a lost connection's does, and opening it again is left
// to the player, which paces its attempts. Prints the connections made.
TEST_F(StreamPlayback, AStationThatKeepsBreakingOffIsReconnectedOnlyOnce) {
    g_streamReceiveTimeout = 1000000;  // a silent connection is lost after a second
    enginetest::UseDevice("null:fast");
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        if (c.Send(kIcyHeader + f.first.substr(0, 9000))) c.Hold();  // about a second, then nothing
    }));
    SetBlocks(16, 2);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/live.ogg").c_str()));
    ASSERT_TRUE(PlayToEnd());
    std::printf("[ budget ] a station that breaks off after a second of audio: %d connections\n",
                server.ConnectionCount());
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {3, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(2, server.ConnectionCount());
}

// A station that sends a song's headers again and again, each time as a new
// song, and never a sample: it costs what its allowance of work allows and
// then ends with the error flag; the station sees its listener go.
TEST_F(StreamPlayback, AStationOfHeadersAloneEndsWithAnError) {
    const OggFixtures& f = Fixtures();
    std::atomic<int> linksSent{0};
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        if (!c.Send(kIcyHeader)) return;
        for (uint32_t serial = 1000; !c.Stopping(); serial += 100) {
            if (!c.Send(oggtest::HeaderOnlyLinks(f.first, 100, serial))) return;
            linksSent += 100;
        }
    }));
    SetBlocks(16, 2);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/live.ogg").c_str()));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(1, server.ConnectionCount());
    std::printf("[ budget ] a station of headers alone: ended after %d links sent\n", linksSent.load());
}

// A title longer than the 260 characters of EngineGetStreamTitle: a buffer
// that holds it gets it whole, as the callback does; a WCHAR[260] gets its
// start and "…".
TEST_F(StreamPlayback, ALongOggTitleIsKeptWhole) {
    const std::string dir = vtest::MakeTempSubdir("longtitle");
    const std::string wav = dir + "/t.wav", ogg = dir + "/t.ogg";
    vtest::RunTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "1", "whitenoise", "vol", "0.3"});
    const std::string title(300, 'T');
    vtest::RunTool({"oggenc", "-Q", "-q", "0", "-t", title, "-o", ogg, wav});
    const std::string data = vtest::ReadWholeFile(ogg);
    ASSERT_FALSE(data.empty());
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        if (c.Send(kIcyHeader + data)) c.Hold();
    }));
    SetBlocks(16, 2);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(recorder_->WaitFor(WM_ENGINE_STREAMTITLE, 20000));
    std::vector<WCHAR> whole(kEngineStreamTitleChars);
    ASSERT_TRUE(EngineCopyStreamTitle(engine_, whole.data(), kEngineStreamTitleChars));
    EXPECT_EQ(vell::FromUtf8(title), std::u16string(whole.data()));
    EXPECT_EQ(std::u16string(258, u'T') + u"\u2026", Title());
    EXPECT_EQ(CallbackTitles(), std::vector<std::u16string>{vell::FromUtf8(title)});
    EngineStop(engine_);
}

// Right after the start (or a reconnect) the device has not been fed yet and
// a few blocks may be all there is: that is no gap to reconnect for.
TEST_F(StreamPlayback, AStartWithFewBlocksWaitsInsteadOfReconnecting) {
    const OggFixtures& f = Fixtures();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send(kIcyHeader + f.first.substr(0, 5000));
        if (c.Pause(300)) c.Send(f.first.substr(5000));
    }));
    SetBlocks(16, 2);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(PlayToEnd(30000));
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(1, server.ConnectionCount());
}

// An Ogg stream whose comment header happens to hold two MPEG frame headers
// one frame apart: it is still an Ogg stream, and the bytes of recognition
// are not lost to it.
TEST_F(StreamPlayback, OggIsRecognisedBeforeFrameLikeBytes) {
    const std::string dir = vtest::MakeTempSubdir("oggmpeg");
    const std::string wav = dir + "/n.wav", ogg = dir + "/n.ogg";
    vtest::RunTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "2", "whitenoise", "vol", "0.3"});
    const std::string placeholder(500, 'Q');
    vtest::RunTool({"oggenc", "-Q", "-q", "0", "-t", "Trap", "-c", "X=" + placeholder, "-o", ogg, wav});
    std::string data = vtest::ReadWholeFile(ogg);
    size_t at = data.find(placeholder);
    ASSERT_NE(std::string::npos, at);
    // MPEG-1 layer III, 128 kbps, 44.1 kHz: 417-byte frames.
    const std::string header("\xFF\xFB\x90\x00", 4);
    data.replace(at + 10, 4, header);
    data.replace(at + 10 + 417, 4, header);
    // Mend the CRC of the page that holds the comment header.
    size_t page = data.rfind("OggS", at);
    ASSERT_NE(std::string::npos, page);
    oggtest::MendCrc(data, page);

    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) { c.Send(kIcyHeader + data); }));
    SetBlocks(16, 2);
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(EnginePlay(engine_));
    ASSERT_TRUE(WaitState(EnginePlayPlaying));
    AudioFormatInfo info{};
    EngineGetFormatInfo(engine_, &info);
    EXPECT_EQ(0, info.mpegLayer);
    EXPECT_EQ(22050, info.sampleRate);
    ASSERT_TRUE(WaitState(EnginePlayStopped));
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(1, TitlePosts());  // the comment header was decoded, not dropped
}

// Every frame of an MPEG stream is played, the first ones too (they were
// read to recognise the format).
TEST_F(StreamPlayback, MpegStreamPlaysEveryFrame) {
    const std::string dir = vtest::MakeTempSubdir("mpegstream");
    const std::string wavIn = dir + "/t.wav", mp3 = dir + "/t.mp3", wavOut = dir + "/out.wav";
    vtest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wavIn, "synth", "4", "sine", "440"});
    vtest::RunTool({"lame", "--quiet", "-b", "128", wavIn, mp3});
    const std::string data = vtest::ReadWholeFile(mp3);
    // Count the frames by walking their headers.
    int frames = 0;
    for (size_t at = 0; at + 4 <= data.size();) {
        MpegFrameInfo fi{};
        if (!ParseMpegHeader(MpegHeaderAt((const BYTE*)data.data() + at), &fi) || fi.frameBytes <= 0) {
            ++at;
            continue;
        }
        ++frames;
        at += (size_t)fi.frameBytes;
    }
    ASSERT_GT(frames, 100);

    enginetest::UseDevice("wav:fast:" + wavOut);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) { c.Send(kIcyHeader + data); }));
    ASSERT_TRUE(EngineOpenUrl(engine_, server.Url16("/").c_str()));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(States(), (std::vector<std::pair<int, int>>{{3, 0}, {1, 0}, {0, 0}}));
    enginetest::WavFile out;
    ASSERT_TRUE(enginetest::ReadWav(wavOut, &out));
    EXPECT_EQ(2, out.channels);
    EXPECT_EQ(44100, out.rate);
    EXPECT_NEAR((double)out.Frames(), frames * 1152.0, 1152.0);
}

}  // namespace
