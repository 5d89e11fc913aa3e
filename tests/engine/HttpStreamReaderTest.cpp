// HttpStreamReaderTest.cpp: the stream reader against a scripted loopback
// server: what it asks, how it reads the answer (headers of any case,
// metadata split across reads, redirects), what it refuses (redirect loops,
// other schemes, CR/LF in its request), and that every wait ends on a
// time-out or a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineApi.h"
#include "HttpStreamReader.h"
#include "MessageRecorder.h"
#include "ScriptedHttpServer.h"
#include "kernel/KernelObject.h"
#include "kernel/Utf.h"

namespace {

using vtest::ScriptedHttpServer;
using Clock = std::chrono::steady_clock;

// Not a real window: the tests only compare it with the hwnd of each recorded message, so a
// recognisable non-null value is enough.
const HWND kWindow = reinterpret_cast<HWND>(0x5150);

// Audio bytes with a pattern that shows any byte lost, doubled or moved.
std::string Pattern(size_t n, size_t from = 0) {
    std::string s(n, '\0');
    // With k = from + i, the byte is k * 7 + k / 251, cut to 8 bits. The factor 7 alone would
    // repeat after 256 bytes; the second term breaks that, as k = 0 gives 0 while k = 256 gives
    // 1792 + 1, cut to 1. A shift by a whole 256 bytes therefore still shows.
    for (size_t i = 0; i < n; ++i) s[i] = (char)(((from + i) * 7 + (from + i) / 251) & 0xff);
    return s;
}

// Builds one metadata block as a station sends it after each interval of audio: a length byte
// counting units of 16, then the text, padded with zeros. The 26 characters of
// "StreamTitle='Second Song';" give L = 2 and 33 bytes in all; an empty text gives the single byte
// 0. The length byte ends at 255, so a text may have at most 4080 bytes.
std::string MetaBlock(const std::string& text) {
    size_t L = (text.size() + 15) / 16;
    std::string b(1, (char)L);
    b += text;
    b.resize(1 + 16 * L, '\0');
    return b;
}

// Reads everything until the stream ends (bounded by 20 s).
std::string ReadAll(CHttpStreamReader& reader) {
    std::string all;
    // 1000 does not divide the reader's blocks of 2048 bytes, so the reads do not line up with the
    // blocks and the joins between them are exercised too.
    BYTE buf[1000];
    DWORD got = 0;
    // The limit is looked at only between two reads. A read that is already waiting ends by the
    // reader's own time-out or stop, not by this one.
    auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && reader.ReadStream(buf, sizeof buf, &got)) all.append((char*)buf, got);
    return all;
}

// The two time-outs are process-wide globals, in microseconds (600000000 is ten minutes). Each
// test may change them: the fixture notes the values before the test and puts them back
// afterwards, also when an ASSERT leaves the test early, so no later test runs with a foreign
// time-out.
class HttpStreamReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_connectTimeout = g_streamConnectTimeout.load();
        m_receiveTimeout = g_streamReceiveTimeout.load();
    }
    void TearDown() override {
        g_streamConnectTimeout = m_connectTimeout;
        g_streamReceiveTimeout = m_receiveTimeout;
    }
    int m_connectTimeout = 0, m_receiveTimeout = 0;
};

TEST_F(HttpStreamReaderTest, RequestsWithMetadataAndReadsAPlainBody) {
    const std::string body = Pattern(50000);
    ScriptedHttpServer server;
    // The handler refers to body, which is declared before the server and so is destroyed after
    // it. The first 100 bytes of audio go out together with the headers: what the reader receives
    // beyond the empty line must reach the stream as audio. The rest follows after a pause, as a
    // separate piece.
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + body.substr(0, 100));
        c.Pause(50);
        c.Send(body.substr(100));
    }));
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUserAgent(u"VellTest/1.0"));
    ASSERT_TRUE(reader.SetUrl(server.Url16("/stream.mp3?x=1").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    EXPECT_EQ(body, ReadAll(reader));
    // The server closing the connection is a regular end here, since no length was declared. A
    // stream that ends by a time-out leaves EndOfStream false, as AStalledServerTimesOut checks.
    EXPECT_TRUE(reader.EndOfStream());
    EXPECT_FALSE(reader.IsConnected());
    EXPECT_FALSE(reader.HasIcyHeaders());

    ASSERT_EQ(1u, server.Requests().size());
    // The request is compared as a whole, so the order of the headers, the missing blank after
    // "Icy-MetaData:" and any additional header all count.
    const std::string expected = "GET /stream.mp3?x=1 HTTP/1.0\r\nHost: 127.0.0.1:" +
                                 std::to_string(server.Port()) +
                                 "\r\nAccept: */*\r\nIcy-MetaData:1\r\nUser-Agent: VellTest/1.0\r\n\r\n";
    EXPECT_EQ(expected, server.Requests()[0]);
}

// A response that declares its length and delivers all of it is a clip;
// one without a length (a live stream), with one it does not reach, or with
// one that is no number, is not. What the last connection delivered is kept
// after receiving stops, until a reset.
TEST_F(HttpStreamReaderTest, ADeclaredLengthDeliveredWholeMakesAClip) {
    const std::string body = Pattern(10000);
    // Each case pairs a length header with the number of bytes sent before the server closes. Case
    // and surrounding blanks do not matter, but a trailing "x" makes the value no number. The last
    // one is a number of 19 digits, far more than the 10000 bytes that arrive.
    const struct {
        std::string head;
        size_t sent;
        bool whole;
    } cases[] = {
        {"Content-Length: 10000\r\n", 10000, true},
        {"content-length:  10000 \r\n", 10000, true},
        {"Content-Length: 10000\r\n", 6000, false},
        {"", 10000, false},
        {"Content-Length: 10000x\r\n", 10000, false},
        {"Content-Length: 1234567890123456789\r\n", 10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head + " with " + std::to_string(c.sent) + " bytes");
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& conn) {
            // A header in the table brings its own line end, so the "\r\n" added here is the empty
            // line that ends the headers. With an empty head it directly follows the status line.
            conn.Send("HTTP/1.0 200 OK\r\n" + c.head + "\r\n" + body.substr(0, c.sent));
        }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetUrl(server.Url16("/clip.mp3").c_str()));
        ASSERT_TRUE(reader.StartReceiving());
        // A body cut short is still handed out in full: the missing 4000 bytes of the third case
        // show only in DeliveredWhole, not as a failed read.
        EXPECT_EQ(body.substr(0, c.sent), ReadAll(reader));
        reader.StopReceiving();
        EXPECT_EQ(reader.DeliveredWhole(), c.whole);
        reader.Reset();
        EXPECT_FALSE(reader.DeliveredWhole());
    }
}

TEST_F(HttpStreamReaderTest, CapitalisedHeadersMetadataSplitAcrossReadsAndTitles) {
    // Audio in intervals of 100 bytes; the blocks arrive cut into small
    // pieces, some of length 0, one title changing the next; or all at once,
    // several titles in one read.
    const int interval = 100;
    const std::string audio = Pattern(interval * 12);
    // Twelve intervals run through these four texts three times. Interval 10 carries the last
    // "Second Song" and interval 11 an empty block, which must leave the title as it is; so
    // "Second Song" is what the reader holds at the end.
    const std::vector<std::string> texts = {"StreamTitle='First Song';StreamUrl='';", "",
                                            "StreamTitle='Second Song';", ""};
    std::string framed;
    for (int i = 0; i < 12; ++i) {
        framed += audio.substr((size_t)(i * interval), interval);
        framed += MetaBlock(texts[(size_t)i % texts.size()]);
    }
    // One round of four intervals takes 400 bytes of audio and blocks of 49, 1, 33 and 1 bytes, so
    // framed has 3 * 484 = 1452 bytes. Pieces of 37 make 40 sends, whose cuts fall inside audio
    // and blocks alike; the second pass sends everything at once.
    for (size_t piece : {size_t(37), framed.size()}) {
        SCOPED_TRACE(piece);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
            // The status line starts with "ICY" instead of an HTTP version, and the names mix
            // upper and lower case and the icy and ice prefixes. The URL holds a colon itself, so
            // only the first colon of a line may end the header's name.
            c.Send("ICY 200 OK\r\nICY-NAME:  Test Station\r\nIcy-Genre:Jazz\r\nICE-URL: http://example.test/\r\n"
                   "ICY-METAINT: 100\r\n\r\n");
            for (size_t pos = 0; pos < framed.size(); pos += piece) {
                if (!c.Send(framed.substr(pos, piece)) || !c.Pause(2)) return;
            }
        }));
        // Created before the reader and destroyed after it, so that no title can be posted while
        // nothing records it.
        vell::MessageRecorder recorder;
        CHttpStreamReader reader;
        reader.SetWindow(kWindow);
        ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
        ASSERT_TRUE(reader.StartReceiving());
        // The interval and the station's texts can be asked for at once: StartReceiving returns
        // only when the headers have been read.
        EXPECT_EQ(100, reader.GetMetaInterval());
        EXPECT_TRUE(reader.HasIcyHeaders());
        WCHAR name[260], genre[260], url[260];
        ASSERT_TRUE(reader.GetStationInfo(name, genre, url));
        EXPECT_EQ(u"Test Station", std::u16string(name));
        EXPECT_EQ(u"Jazz", std::u16string(genre));
        EXPECT_EQ(u"http://example.test/", std::u16string(url));

        EXPECT_EQ(audio, ReadAll(reader));
        // The first title is posted as it arrives; the ones after it replace
        // it unannounced while it is unread. The text is read back through
        // the reader.
        int posts = 0;
        for (const auto& m : recorder.Messages()) {
            EXPECT_EQ(kWindow, m.hwnd);
            if (m.message == WM_ENGINE_STREAMTITLE) ++posts;
        }
        EXPECT_EQ(1, posts);
        WCHAR title[260];
        ASSERT_TRUE(reader.GetStreamTitle(title));
        EXPECT_EQ(u"Second Song", std::u16string(title));
    }
}

// A station that sends a new title in every metadata block, one audio byte
// apart: the window hears of a title once until it reads it, however many
// come meanwhile, and then of the next one, again with a new sequence number.
TEST_F(HttpStreamReaderTest, ATitleIsToldOnceUntilItIsRead) {
    const int kBlocks = CHttpStreamReader::kBlockBytes;  // one block of audio a batch
    // Each audio byte is followed by a block with its own title, numbered from first. The first
    // batch holds Song 1 to kBlocks and the second goes on from kBlocks + 1, so a title's number
    // tells how far the stream has been taken in.
    auto batch = [&](char audio, int first) {
        std::string s;
        for (int i = 0; i < kBlocks; ++i) s += audio + MetaBlock("StreamTitle='Song " + std::to_string(first + i) + "';");
        return s;
    };
    // Manual-reset and unset at first: it holds back the second batch until the test has read a
    // title of the first one.
    HANDLE more = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("ICY 200 OK\r\nicy-metaint:1\r\n\r\n" + batch('a', 1));
        // Waits in steps of 100 ms and looks at Stopping between them, so that the handler can
        // also end when the test is left early and the event is never set.
        while (WaitForSingleObject(more, 100) != WAIT_OBJECT_0)
            if (c.Stopping()) return;
        c.Send(batch('b', kBlocks + 1));
    }));
    vell::MessageRecorder recorder;
    CHttpStreamReader reader;
    reader.SetWindow(kWindow);
    ASSERT_TRUE(reader.SetUrl(server.Url16("/fast").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    auto posts = [&] {
        std::vector<WPARAM> sequences;
        for (const auto& m : recorder.Messages())
            if (m.message == WM_ENGINE_STREAMTITLE) sequences.push_back(m.wParam);
        return sequences;
    };
    std::vector<BYTE> audio(size_t(kBlocks), 0);
    DWORD got = 0;
    ASSERT_TRUE(reader.ReadStream(audio.data(), kBlocks, &got));
    EXPECT_EQ(std::string(audio.begin(), audio.end()), std::string(size_t(kBlocks), 'a'));
    EXPECT_EQ(posts().size(), 1u);
    WCHAR title[260];
    ASSERT_TRUE(reader.GetStreamTitle(title));
    // Only the start of the text is compared. How many of the batch's titles have been taken in by
    // now depends on the receive thread, so the number may be any of them.
    EXPECT_EQ(std::u16string(title).rfind(u"Song ", 0), 0u);

    SetEvent(more);
    EXPECT_EQ(ReadAll(reader), std::string(size_t(kBlocks), 'b'));
    const std::vector<WPARAM> sequences = posts();
    // Reading the title above allows exactly one more message. Whether a leftover title of the
    // first batch or one of the second sets it off, no one reads the title again before this
    // check, so all the later ones stay silent.
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_GT(sequences[1], sequences[0]);
    ASSERT_TRUE(reader.GetStreamTitle(title));
    EXPECT_EQ(std::u16string(title), u"Song " + vell::FromUtf8(std::to_string(2 * kBlocks)));
    CloseHandle(more);
}

TEST_F(HttpStreamReaderTest, StationTextsPreferIceOverIcyAndNeedAnOutput) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        // "x-icy-url" contains "icy-url" but is a different header: a search that did not start at
        // the beginning of a line would take it for the station's URL.
        c.Send("HTTP/1.0 200 OK\r\nice-name:Ice Name\r\nicy-name:Icy Name\r\nicy-genre:Rock\r\n"
               "x-icy-url:not this\r\n\r\n");
        c.Pause(3000);
    }));
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    // The old contents show that an output is written even if the station did not send that text:
    // url must come back empty, while the name alone makes the call succeed.
    WCHAR name[260] = u"old", url[260] = u"old";
    EXPECT_TRUE(reader.GetStationInfo(name, nullptr, url));
    EXPECT_EQ(u"Ice Name", std::u16string(name));
    EXPECT_EQ(u"", std::u16string(url));
    WCHAR onlyUrl[260] = u"kept";
    // The result covers only the outputs that were passed. The station has a name, but only the
    // URL is asked for, so the call fails and still empties the buffer.
    EXPECT_FALSE(reader.GetStationInfo(nullptr, nullptr, onlyUrl));
    EXPECT_EQ(u"", std::u16string(onlyUrl));
    reader.Reset();
    // After a reset there is no station at all, and then the buffers must stay as they are, unlike
    // the case above, where a connected station merely lacks the text.
    WCHAR untouched[260] = u"kept";
    EXPECT_FALSE(reader.GetStationInfo(untouched, untouched, untouched));
    EXPECT_EQ(u"kept", std::u16string(untouched));
}

// Servers send station names and titles in UTF-8, older ones in
// Windows-1252: both read right.
TEST_F(HttpStreamReaderTest, Utf8AndWindows1252TextsOfTheServer) {
    // In the first case C3 BC and C3 A4 are the UTF-8 forms of ü and ä. The second is no valid
    // UTF-8, as FC stands alone, so it has to be read as Windows-1252, where 80 is the euro sign.
    // When adding cases, mind that a \x escape swallows every hex digit after it; here "l" and "u"
    // end it.
    const struct {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"M\xC3\xBCller Tr\xC3\xA4ume", u"M\u00FCller Tr\u00E4ume"},
        {"M\xFCller Tr\xE4ume \x80", u"M\u00FCller Tr\u00E4ume \u20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string audio = Pattern(200);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c2) {
            // The same bytes go out as a header and as a title, since the reader must decode both
            // in the same way.
            c2.Send(std::string("ICY 200 OK\r\nicy-name:") + c.bytes + "\r\nicy-metaint:100\r\n\r\n" +
                    audio.substr(0, 100) + MetaBlock(std::string("StreamTitle='") + c.bytes + "';") +
                    audio.substr(100));
        }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
        ASSERT_TRUE(reader.StartReceiving());
        WCHAR name[260] = {}, title[260] = {};
        ASSERT_TRUE(reader.GetStationInfo(name, nullptr, nullptr));
        EXPECT_EQ(c.text, std::u16string(name));
        EXPECT_EQ(audio, ReadAll(reader));
        ASSERT_TRUE(reader.GetStreamTitle(title));
        EXPECT_EQ(c.text, std::u16string(title));
    }
}

// A title is kept whole, up to the longest a metadata block holds: a buffer
// as large as kEngineStreamTitleChars takes it as it came; a WCHAR[260]
// takes its start and "…", never half of a character.
TEST_F(HttpStreamReaderTest, ALongTitleIsKeptWholeAndCutWithTheMarkWhereItDoesNotFit) {
    const std::string pair = "\xF0\x9F\x8E\xB5";  // U+1F3B5, two UTF-16 units
    // A WCHAR[260] holds 259 units and the terminator. Longer titles keep 258 units and the mark.
    // With 257 letters before the pair, unit 258 would be the first half of the character, so the
    // cut moves back to 257. The full block has 16 * 255 - 15 = 4065 letters, which with the 15
    // characters of "StreamTitle='" and "';" fill the 4080 bytes.
    const struct {
        const char* what;
        std::string title;
        std::u16string cut;  // what a WCHAR[260] gets
    } cases[] = {
        {"300 characters", std::string(300, 't'), std::u16string(258, u't') + u"\u2026"},
        {"a pair across the cut", std::string(257, 'p') + pair + "tail", std::u16string(257, u'p') + u"\u2026"},
        {"a full block", std::string(16 * 255 - 15, 'f'), std::u16string(258, u'f') + u"\u2026"},
        {"259 characters fit", std::string(259, 'e'), std::u16string(259, u'e')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string audio = Pattern(200);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& conn) {
            conn.Send("ICY 200 OK\r\nicy-metaint:100\r\n\r\n" + audio.substr(0, 100) +
                      MetaBlock("StreamTitle='" + c.title + "';") + audio.substr(100));
        }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
        ASSERT_TRUE(reader.StartReceiving());
        EXPECT_EQ(audio, ReadAll(reader));
        std::vector<WCHAR> whole(kEngineStreamTitleChars);
        // Reading a title does not use it up: the same title is fetched again below into the
        // smaller buffer.
        ASSERT_TRUE(reader.GetStreamTitle(whole.data(), kEngineStreamTitleChars));
        EXPECT_EQ(vell::FromUtf8(c.title), std::u16string(whole.data()));
        WCHAR title[260];
        ASSERT_TRUE(reader.GetStreamTitle(title));
        EXPECT_EQ(c.cut, std::u16string(title));
    }
}

TEST_F(HttpStreamReaderTest, FollowsARedirectToAnotherPortWithTheSameRequest) {
    // Started before the redirecting server, whose answer has to name this one's port.
    ScriptedHttpServer target;
    ASSERT_TRUE(target.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\nicy-name:Moved\r\n\r\nAUDIO");
    }));
    ScriptedHttpServer first;
    ASSERT_TRUE(first.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 302 Found\r\nlocation:  http://127.0.0.1:" + std::to_string(target.Port()) +
               "/other/path\r\n\r\n");
    }));
    CHttpStreamReader reader;
    reader.SetUserAgent(u"Agent");
    ASSERT_TRUE(reader.SetUrl(first.Url16("/live").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    EXPECT_EQ("AUDIO", ReadAll(reader));
    ASSERT_EQ(1u, target.Requests().size());
    const std::string req = target.Requests()[0];
    // The Host header must name the new port and the path must be the new one, while the metadata
    // request and the user agent are carried over unchanged.
    EXPECT_EQ(0u, req.find("GET /other/path HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(target.Port()) + "\r\n"));
    EXPECT_NE(std::string::npos, req.find("\r\nIcy-MetaData:1\r\nUser-Agent: Agent\r\n"));
}

TEST_F(HttpStreamReaderTest, RefusesRedirectLoopsAndOtherSchemes) {
    struct Case {
        const char* what;
        std::string location;  // "" means: back to the server itself
        // How often the server must have been contacted. A location that is refused ends the start
        // after the first request, so the count is 1.
        int connections;
    } cases[] = {
        {"a loop", "", 6},  // the first request and 5 redirects
        {"another scheme", "ftp://127.0.0.1/x", 1},
        {"a relative location", "/elsewhere", 1},
        {"no location at all", "-", 1},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& conn) {
            // The loop's address needs the server's port, which is known only once it has started,
            // so it is put together when a request arrives. A location of "-" stands for an answer
            // without the header.
            std::string loc = c.location.empty() ? "http://127.0.0.1:" + std::to_string(server.Port()) + "/again"
                                                 : c.location;
            conn.Send(c.location == "-" ? "HTTP/1.0 302 Found\r\n\r\n"
                                        : "HTTP/1.0 302 Found\r\nLocation: " + loc + "\r\n\r\n");
        }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
        EXPECT_FALSE(reader.StartReceiving()) << c.what;
        // A failed start must leave no buffer blocks behind.
        EXPECT_FALSE(reader.HoldsBlocks()) << c.what;
        EXPECT_EQ(c.connections, server.ConnectionCount()) << c.what;
    }
}

TEST_F(HttpStreamReaderTest, RefusesBadAnswers) {
    // These are an error status, an interval that is too large, one with letters after the digits,
    // a negative one, an answer without a status line and headers that break off. Each must make
    // the start fail, not fall back to a stream without metadata.
    const char* answers[] = {
        "HTTP/1.0 404 Not Found\r\n\r\n",
        "HTTP/1.0 200 OK\r\nicy-metaint:100000\r\n\r\n",
        "HTTP/1.0 200 OK\r\nicy-metaint:12abc\r\n\r\n",
        "HTTP/1.0 200 OK\r\nicy-metaint:-16\r\n\r\n",
        "garbage without a status\r\n\r\n",
        "HTTP/1.0 200 OK\r\n",  // closed before the headers end
    };
    for (const char* answer : answers) {
        ScriptedHttpServer server;
        ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) { c.Send(answer); }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
        EXPECT_FALSE(reader.StartReceiving()) << answer;
    }
    // Headers that never end within 2047 bytes.
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\n");
        for (int i = 0; i < 100 && c.Send("x-filler: " + std::string(40, 'f') + "\r\n"); ++i) {
        }
        // Keeps the connection open for a while, so that the start does not fail merely because
        // the server closed it.
        c.Pause(3000);
    }));
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
    EXPECT_FALSE(reader.StartReceiving());
}

TEST_F(HttpStreamReaderTest, RefusesControlCharactersInWhatGoesIntoTheRequest) {
    CHttpStreamReader reader;
    const char16_t* badUrls[] = {u"http://127.0.0.1/a\r\nX-Injected: 1", u"http://127.0.0.1/a\nb",
                                 u"http://127.0.0.1/a b", u"http://127.0.0.1/\x7f", u"https://127.0.0.1/",
                                 u"HTTP://127.0.0.1/", u"ftp://127.0.0.1/", u""};
    int index = 0;
    for (const char16_t* url : badUrls) EXPECT_FALSE(reader.SetUrl(url)) << "bad URL " << index++;
    // Too long: 9 characters before the 260 letters make 269.
    EXPECT_FALSE(reader.SetUrl((u"http://h/" + std::u16string(260, u'a')).c_str()));
    EXPECT_FALSE(reader.SetUserAgent(u"Agent\r\nX-Injected: 1"));
    EXPECT_FALSE(reader.SetProxy(TRUE, u"127.0.0.1:80\r\n"));
    // A refused value changes nothing, so the default agent is still in place. Blanks are accepted
    // in the agent, unlike in a URL, because a header's value runs to the end of its line.
    EXPECT_EQ(u"Unknown", std::u16string(reader.GetUserAgent()));
    EXPECT_TRUE(reader.SetUserAgent(u"Agent with blanks"));
    EXPECT_TRUE(reader.SetUrl(u"http://127.0.0.1:8000/live"));
}

TEST_F(HttpStreamReaderTest, ProxyGetsTheWholeUrl) {
    for (std::string prefix : {"", "http://"}) {
        ScriptedHttpServer proxy;
        ASSERT_TRUE(proxy.Start([&](ScriptedHttpServer::Connection& c) { c.Send("HTTP/1.0 200 OK\r\n\r\nvia proxy"); }));
        CHttpStreamReader reader;
        ASSERT_TRUE(reader.SetProxy(TRUE, vell::FromUtf8(prefix + "127.0.0.1:" + std::to_string(proxy.Port())).c_str()));
        // Names under .invalid never resolve, so the start can only succeed if the reader leaves
        // the lookup to the proxy and connects to the proxy's address alone.
        ASSERT_TRUE(reader.SetUrl(u"http://radio.invalid:8000/live.mp3"));
        ASSERT_TRUE(reader.StartReceiving()) << prefix;
        EXPECT_EQ("via proxy", ReadAll(reader));
        ASSERT_EQ(1u, proxy.Requests().size());
        EXPECT_EQ(0u, proxy.Requests()[0].find(
                          "GET http://radio.invalid:8000/live.mp3 HTTP/1.0\r\nHost: radio.invalid:8000\r\n"))
            << proxy.Requests()[0];
    }
}

TEST_F(HttpStreamReaderTest, LooksUpHostNames) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) { c.Send("HTTP/1.0 200 OK\r\n\r\nnamed"); }));
    CHttpStreamReader reader;
    // The other tests give the address in digits; this name needs the system's lookup. The Host
    // header must keep the name and not show the address found for it.
    ASSERT_TRUE(reader.SetUrl(vell::FromUtf8("http://localhost:" + std::to_string(server.Port()) + "/").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    EXPECT_EQ("named", ReadAll(reader));
    EXPECT_EQ(0u, server.Requests()[0].find("GET / HTTP/1.0\r\nHost: localhost:"));
}

// The servers stall until the test is over, so only the reader's time-out
// can end its waits: that it gives up at all is the check (and not before
// its time-out).
TEST_F(HttpStreamReaderTest, AStalledServerTimesOut) {
    // 600000 microseconds are 0.6 s. The check below asks for at least 500 ms, which leaves some
    // room for coarse timers.
    g_streamReceiveTimeout = 600000;
    // Silent before the headers: the start fails.
    ScriptedHttpServer silent;
    ASSERT_TRUE(silent.Start([](ScriptedHttpServer::Connection& c) { c.Hold(); }));
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(silent.Url16("/live").c_str()));
    auto t0 = Clock::now();
    EXPECT_FALSE(reader.StartReceiving());
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(500));

    // Silent after some audio: the reader gets the audio, then the end.
    ScriptedHttpServer stalls;
    ASSERT_TRUE(stalls.Start([](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\nicy-name:x\r\n\r\n" + Pattern(3000));
        c.Hold();
    }));
    // The same reader is used again after its failed start: a new URL and a new start are enough.
    ASSERT_TRUE(reader.SetUrl(stalls.Url16("/live").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    EXPECT_EQ(Pattern(3000), ReadAll(reader));
    EXPECT_FALSE(reader.IsConnected());
    // A time-out breaks the connection off, so it does not count as a regular end of the stream,
    // although ReadAll finished in the same way.
    EXPECT_FALSE(reader.EndOfStream());
}

// With a connect time-out of ten minutes, a failure well before that is
// the refusal (the cap only catches a real hang).
TEST_F(HttpStreamReaderTest, RefusedConnectionFailsAtOnce) {
    g_streamConnectTimeout = 600000000;
    // Starting a server and destroying it again yields a port that was just given up, so a
    // connection to it is refused.
    int port;
    {
        ScriptedHttpServer gone;
        ASSERT_TRUE(gone.Start([](ScriptedHttpServer::Connection&) {}));
        port = gone.Port();
    }
    CHttpStreamReader reader;
    ASSERT_TRUE(reader.SetUrl(vell::FromUtf8("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
    auto t0 = Clock::now();
    EXPECT_FALSE(reader.StartReceiving());
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(60));
}

// The server stalls and the time-out is ten minutes: a wait that ends well
// before that was ended by the stop (the cap only catches a real hang).
TEST_F(HttpStreamReaderTest, StopEndsEveryWaitPromptly) {
    g_streamReceiveTimeout = 600000000;
    const auto hang = std::chrono::seconds(60);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\n\r\n");
        c.Hold();
    }));
    // The reader is only given the flag's address, so the flag is declared first and outlives it.
    std::atomic<bool> ownerStop{false};
    CHttpStreamReader reader;
    reader.SetOwnerStopFlag(&ownerStop);
    ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    std::thread stopper([&] {
        // Gives the read below time to start waiting, so that the stop meets a wait in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ownerStop = true;
    });
    BYTE buf[100];
    // Starts at 1 so that the check for 0 proves that the failed read has set it.
    DWORD got = 1;
    auto t0 = Clock::now();
    EXPECT_FALSE(reader.ReadStream(buf, sizeof buf, &got));
    EXPECT_EQ(0u, got);
    EXPECT_LT(Clock::now() - t0, hang);
    stopper.join();
    t0 = Clock::now();
    reader.StopReceiving();
    EXPECT_LT(Clock::now() - t0, hang);
    EXPECT_FALSE(reader.HoldsBlocks());

    // A stop while connecting ends the start too.
    ScriptedHttpServer silent;
    ASSERT_TRUE(silent.Start([](ScriptedHttpServer::Connection& c) { c.Hold(); }));
    // Cleared before the next start, which would otherwise meet a stop that is already set and
    // never get to wait.
    ownerStop = false;
    ASSERT_TRUE(reader.SetUrl(silent.Url16("/live").c_str()));
    std::thread stopper2([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ownerStop = true;
    });
    t0 = Clock::now();
    EXPECT_FALSE(reader.StartReceiving());
    EXPECT_LT(Clock::now() - t0, hang);
    stopper2.join();
}

TEST_F(HttpStreamReaderTest, ASmallRingFillsAndDrainsWithoutLosingBytes) {
    const std::string body = Pattern(300000);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedHttpServer::Connection& c) {
        c.Send("HTTP/1.0 200 OK\r\nicy-metaint:1000\r\n\r\n");
        std::string framed;
        // A block follows every 1000 bytes; those at positions divisible by 3000 carry a title and
        // the others are empty, so the ring's blocks fill from audio that is interrupted at
        // shifting places.
        for (size_t pos = 0; pos < body.size(); pos += 1000)
            framed += body.substr(pos, 1000) + MetaBlock(pos % 3000 ? "" : "StreamTitle='t';");
        c.Send(framed);
    }));
    CHttpStreamReader reader;
    // Four blocks of 2048 bytes hold 8192 bytes, so the 300000 bytes of audio must pass through
    // the ring more than 36 times over.
    ASSERT_TRUE(reader.SetBlockCount(4));
    ASSERT_TRUE(reader.SetUrl(server.Url16("/live").c_str()));
    ASSERT_TRUE(reader.StartReceiving());
    // The receive thread stops when all four blocks are filled.
    auto until = Clock::now() + std::chrono::seconds(10);
    while (reader.GetFilledCount() < 4 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(4, reader.GetFilledCount());
    int total = 0, filled = 0;
    reader.GetBufferInfo(&total, &filled);
    EXPECT_EQ(4 * 2048, total);
    EXPECT_EQ(4 * 2048, filled);
    EXPECT_EQ(body, ReadAll(reader));
    reader.GetBufferInfo(&total, &filled);
    // Once the stream has been read to its end, the ring is no longer counted as a buffer.
    EXPECT_EQ(0, total);
}

TEST_F(HttpStreamReaderTest, SettingsAreChecked) {
    CHttpStreamReader reader;
    EXPECT_FALSE(reader.SetBlockCount(1));
    EXPECT_FALSE(reader.SetBlockCount(CHttpStreamReader::kMaxBlocks + 1));
    EXPECT_TRUE(reader.SetBlockCount(8));
    // A prebuffer above the number of blocks is accepted but limited to it, so 100 becomes 8; a
    // count of 1 is refused, as it is for the blocks.
    EXPECT_TRUE(reader.SetPrebufferCount(100));
    EXPECT_EQ(8, reader.GetPrebufferCount());
    EXPECT_FALSE(reader.SetPrebufferCount(1));
    BYTE b;
    DWORD got = 5;
    EXPECT_FALSE(reader.ReadStream(&b, 1, &got));  // nothing open
    EXPECT_EQ(0u, got);
    // A read of no bytes succeeds even with no stream open.
    EXPECT_TRUE(reader.ReadStream(&b, 0, &got));
}

}  // namespace
