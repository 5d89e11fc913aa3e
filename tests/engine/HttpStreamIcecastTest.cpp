// HttpStreamIcecastTest.cpp: the stream reader against a real Icecast server
// on loopback, fed by our own source client: MPEG and Ogg mounts, metadata
// removed exactly, titles set through the server's admin interface, a
// stalled server and a server that ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "EngineApi.h"
#include "HttpStreamReader.h"
#include "IcecastServer.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
// Stands for no real window: the value only has to come back unchanged in the recorded message.
const HWND kWindow = reinterpret_cast<HWND>(0x1ce);

// The encoded files are made once for the suite, while each test gets its own server, because a
// new fixture object is built per test. Sources and readers are locals of the test body, so they
// are destroyed before the server they talk to.
class HttpStreamIcecastTest : public ::testing::Test {
protected:
    // Both encodings come from one 20-second tone. At 128 kbit/s the MPEG file is about 128000 / 8
    // * 20 = 320000 bytes, well over the 100000 its test demands; that size check is also what
    // catches a tool that produced nothing.
    static void SetUpTestSuite() {
        const std::string dir = vtest::MakeTempSubdir("icefix");
        s_mp3Path = dir + "/tone.mp3";
        s_oggPath = dir + "/tone.ogg";
        const std::string wav = dir + "/tone.wav";
        vtest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "20", "sine", "440"});
        vtest::RunTool({"lame", "--quiet", "-b", "128", wav, s_mp3Path});
        vtest::RunTool({"oggenc", "-Q", "-q", "2", "-t", "Tone", "-a", "Generator", "-o", s_oggPath, wav});
    }

    void SetUp() override {
        std::string why;
        if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
        ASSERT_TRUE(m_server.Start()) << m_server.Log();
        m_receiveTimeout = g_streamReceiveTimeout.load();
    }
    void TearDown() override { g_streamReceiveTimeout = m_receiveTimeout; }

    // Reads bytes until pred is true or the time is up; returns what came.
    static std::string ReadWhile(CHttpStreamReader& reader, size_t atLeast, int seconds,
                                 const std::function<bool()>& done = nullptr) {
        std::string all;
        BYTE buf[4096];
        DWORD got = 0;
        auto until = Clock::now() + std::chrono::seconds(seconds);
        // Both conditions must be met to finish early: enough bytes and, if given, a true
        // predicate. With atLeast 0 the predicate alone decides; with SIZE_MAX only a failed read
        // or the deadline ends the loop. The deadline is looked at between reads, so a blocking
        // read can overrun it.
        while (Clock::now() < until && (all.size() < atLeast || (done && !done()))) {
            if (!reader.ReadStream(buf, sizeof buf, &got)) break;
            // Whole reads are kept, so the result may exceed atLeast: asking for 8000 can return
            // up to 7999 + 4096 bytes.
            all.append((char*)buf, got);
        }
        return all;
    }

    vtest::IcecastServer m_server;
    int m_receiveTimeout = 0;
    static std::string s_mp3Path, s_oggPath;
};
std::string HttpStreamIcecastTest::s_mp3Path;
std::string HttpStreamIcecastTest::s_oggPath;

TEST_F(HttpStreamIcecastTest, MpegMountGivesTheSourceBytesAndTitles) {
    const std::string mp3 = vtest::ReadWholeFile(s_mp3Path);
    ASSERT_GT(mp3.size(), 100000u);
    vtest::IcecastSource source;
    ASSERT_TRUE(source.Start(m_server, "/live.mp3", "audio/mpeg", mp3, 64000)) << m_server.Log();
    ASSERT_TRUE(m_server.WaitForMount("/live.mp3")) << m_server.Log();

    // Declared before the reader so that it is already recording when the first title is posted,
    // and outlives the reader.
    vell::MessageRecorder recorder;
    CHttpStreamReader reader;
    reader.SetWindow(kWindow);
    ASSERT_TRUE(reader.SetUrl(m_server.Url16("/live.mp3").c_str()));
    ASSERT_TRUE(reader.StartReceiving()) << m_server.Log();
    EXPECT_TRUE(reader.HasIcyHeaders());
    EXPECT_GT(reader.GetMetaInterval(), 0);
    WCHAR name[260];
    ASSERT_TRUE(reader.GetStationInfo(name, nullptr, nullptr));
    EXPECT_EQ(u"Test Station", std::u16string(name));

    // With the metadata removed, the audio is the source's bytes (looped)
    // from some point on, without a byte lost or added.
    const std::string got = ReadWhile(reader, 3 * (size_t)reader.GetMetaInterval() + 1000, 60);
    ASSERT_GT(got.size(), 3 * (size_t)reader.GetMetaInterval());
    // The reader joins at an arbitrary place in the loop, so the run may cross from the file's end
    // to its start; the extra copies keep such a run contiguous.
    const std::string looped = mp3 + mp3 + mp3;
    size_t at = looped.find(got.substr(0, 64));
    ASSERT_NE(std::string::npos, at);
    EXPECT_TRUE(got.size() < looped.size() - at && looped.compare(at, got.size(), got) == 0);

    for (const std::string title : {"First Title", "Zweiter Titel - caf\xE9"}) {
        ASSERT_TRUE(m_server.SetTitle("/live.mp3", title)) << m_server.Log();
        // Widening byte by byte is right only for ASCII. The comparisons below stop at 10
        // characters ("Zweiter Ti"), before the accented one at index 19.
        const std::u16string want = u"" + std::u16string(title.begin(), title.end());
        std::u16string seen;
        // Titles arrive inside the stream, so audio has to be read on for a new one to show up.
        // Five characters ("First", "Zweit") are enough to keep the previous title from ending the
        // wait.
        ReadWhile(reader, 0, 60, [&] {
            WCHAR t[260];
            seen = reader.GetStreamTitle(t) ? t : u"";
            return seen.find(want.substr(0, 5)) != std::u16string::npos;
        });
        // The server sends titles as UTF-8; the reader reads the ANSI code page.
        EXPECT_EQ(0u, seen.find(want.substr(0, 10))) << title;
    }
    vell::MessageRecorder::Message m;
    EXPECT_TRUE(recorder.WaitFor(WM_ENGINE_STREAMTITLE, 60000, &m));  // posted behind the title
    EXPECT_EQ(kWindow, m.hwnd);
    reader.StopReceiving();
}

TEST_F(HttpStreamIcecastTest, OggMountStartsWithTheStreamHeaders) {
    const std::string ogg = vtest::ReadWholeFile(s_oggPath);
    ASSERT_GT(ogg.size(), 10000u);
    vtest::IcecastSource source;
    ASSERT_TRUE(source.Start(m_server, "/live.ogg", "application/ogg", ogg, 32000)) << m_server.Log();
    ASSERT_TRUE(m_server.WaitForMount("/live.ogg")) << m_server.Log();
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(m_server.Url16("/live.ogg").c_str()));
    ASSERT_TRUE(reader.StartReceiving()) << m_server.Log();
    const std::string got = ReadWhile(reader, 8000, 60);
    ASSERT_GE(got.size(), 8000u);
    EXPECT_EQ(0u, got.find("OggS"));
    // Byte 5 of an Ogg page header holds the flags; bit 2 marks the beginning of a stream.
    EXPECT_EQ(2, got[5] & 2) << "first page begins a logical stream";
    // The packet starts at 28: a 27-byte page header plus a segment table of one byte.
    EXPECT_EQ(std::string("\x01vorbis"), got.substr(28, 7));
    EXPECT_NE(std::string::npos, got.find("\x03vorbis"));  // the comment header follows
}

TEST_F(HttpStreamIcecastTest, StalledServerLosesTheConnectionAndEndedServerEndsTheStream) {
    // Process-wide, so TearDown puts back the value saved in SetUp.
    g_streamReceiveTimeout = 1000000;
    const std::string mp3 = vtest::ReadWholeFile(s_mp3Path);
    vtest::IcecastSource source;
    ASSERT_TRUE(source.Start(m_server, "/live.mp3", "audio/mpeg", mp3, 32000)) << m_server.Log();
    ASSERT_TRUE(m_server.WaitForMount("/live.mp3")) << m_server.Log();
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(m_server.Url16("/live.mp3").c_str()));
    ASSERT_TRUE(reader.StartReceiving()) << m_server.Log();
    ReadWhile(reader, 20000, 60);

    ASSERT_TRUE(m_server.Freeze());
    ReadWhile(reader, SIZE_MAX, 60);  // until the reader gives up
    EXPECT_FALSE(reader.IsConnected());
    // Both endings leave the reader disconnected; EndOfStream is what tells a lost connection from
    // a finished stream.
    EXPECT_FALSE(reader.EndOfStream());
    ASSERT_TRUE(m_server.Thaw());

    // Back again: a new connection, and a server that ends closes it normally.
    ASSERT_TRUE(reader.StartReceiving()) << m_server.Log();
    ReadWhile(reader, 10000, 60);
    m_server.Stop();
    ReadWhile(reader, SIZE_MAX, 60);
    EXPECT_FALSE(reader.IsConnected());
    EXPECT_TRUE(reader.EndOfStream());
}

}  // namespace
