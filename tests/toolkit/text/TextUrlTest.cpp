// Reading texts from the web against a loopback HTTP server: status codes,
// the 256 KB cap (declared and chunked bodies), redirects, time-outs, the
// user agent and the proxy setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/IniMap.h"
#include "LoopbackHttpServer.h"
#include "registry/Registry.h"
#include "text/TextFile.h"
#include "TextTestSupport.h"
#include "text/TextUrl.h"
#include "net/UrlReader.h"

using ttest::W;

namespace {

// Fetches texts over HTTP from a loopback server and checks the result at each level: ReadUrl for
// raw bytes, status and error code, ReadTextURL for decoded text, and ReadText and CIniMap::Load,
// which take a URL as their source too. The fixture clears the proxy variables before each test
// and empties the Proxy value in this registry key afterwards. The failure cases matter as much as
// the good ones: ReadUrl must leave an empty body, while ReadTextURL and CIniMap must leave what
// the caller already had.
const char16_t kSettings[] = u"Software\\Vell\\VellPlayer\\Settings";

class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Proxies of the environment must not reach the loopback server.
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        unsetenv("all_proxy");
        unsetenv("ALL_PROXY");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that is not there. TearDown still runs.
        ASSERT_TRUE(m_server.Running()) << "the loopback server did not start";
    }
    // The registry value outlives the test that wrote it. Emptying it here works even when a
    // failed ASSERT left the proxy test early.
    void TearDown() override { vell::RegWriteString(HKEY_CURRENT_USER, kSettings, u"Proxy", u""); }
    // gtest builds a new fixture object for each test, so files put on one test's server are not
    // there for the next.
    LoopbackHttpServer m_server;
};

TEST_F(UrlTest, ReadUrlStatusSizesAndRedirects) {
    // Status and size are compared only for calls that succeed, the error only for calls that
    // fail. The zeros in the other columns are fillers.
    struct Row {
        const char* path;
        BOOL ok;
        long status;
        size_t size;
        DWORD error;
    };
    const Row rows[] = {
        {"/bytes/10", TRUE, 200, 10, 0},
        {"/bytes/0", TRUE, 200, 0, 0},
        {"/status/404", TRUE, 404, 16, 0},  // the error page is a body like any other
        {"/bytes/262144", TRUE, 200, 262144, 0},
        {"/bytes/262145", FALSE, 0, 0, ERROR_INSUFFICIENT_BUFFER},
        {"/chunked/262144", TRUE, 200, 262144, 0},
        {"/chunked/262145", FALSE, 0, 0, ERROR_INSUFFICIENT_BUFFER},  // no length: cut while reading
        {"/chunked/5000000", FALSE, 0, 0, ERROR_INSUFFICIENT_BUFFER},
        {"/redirect/7", TRUE, 200, 7, 0},
        {"/redirect-file", FALSE, 0, 0, ERROR_INTERNET_UNRECOGNIZED_SCHEME},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Both outputs start with values no row expects, so a call that leaves them untouched is
        // noticed: a refused read has to empty the body.
        std::string body = "stale";
        long status = -1;
        // The cap 0x40000 is 4 * 65536 = 262144 bytes. The rows sit on both sides of it: exactly
        // 262144 passes, 262145 is refused.
        BOOL ok = vell::ReadUrl(m_server.Url(r.path), "", "test", 0x40000, body, status, 10000, 30000);
        EXPECT_EQ(ok, r.ok);
        // Branches on what really happened, not on what the row expects, so after a mismatch the
        // checks still fit the outcome.
        if (ok) {
            EXPECT_EQ(status, r.status);
            EXPECT_EQ(body.size(), r.size);
        } else {
            EXPECT_EQ(GetLastError(), r.error);
            EXPECT_TRUE(body.empty());
        }
    }
}

TEST_F(UrlTest, ReadUrlRefusesOtherSchemesAndDeadPorts) {
    std::string body;
    long status = 0;
    // "httpx" begins with "http", so comparing only the first letters would let it through. The
    // empty string and the bare path have no scheme at all.
    for (const char* url : {"file:///etc/hostname", "gopher://127.0.0.1/", "", "/etc/hostname", "httpx://a"}) {
        EXPECT_FALSE(vell::ReadUrl(url, "", "test", 1000, body, status, 1000, 1000)) << url;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME)) << url;
    }
    // Relies on nothing listening on loopback port 1. The scheme is fine here, so the error must
    // differ from the one in the loop.
    EXPECT_FALSE(vell::ReadUrl("http://127.0.0.1:1/", "", "test", 1000, body, status, 5000, 5000));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    // The scheme is recognised in any case.
    EXPECT_TRUE(vell::ReadUrl("HTTP://127.0.0.1:" + std::to_string(m_server.Port()) + "/bytes/3", "", "t", 10, body,
                              status, 5000, 5000));
}

// A server that sends the head and then nothing is given up on when the total
// time-out passes (here a short one; the text reader uses 30 s).
TEST_F(UrlTest, StalledServerHitsTheTimeOut) {
    std::string body;
    long status = 0;
    // The 1500 ms is the limit that must strike.
    EXPECT_FALSE(vell::ReadUrl(m_server.Url("/stall"), "", "test", 0x40000, body, status, 5000, 1500));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));
    // A head without a body must not pass as an empty success, nor leave a partial result.
    EXPECT_TRUE(body.empty());
}

TEST_F(UrlTest, ReadTextUrlNeeds200AndKeepsTheTextOnFailure) {
    // The same letter stored in two ways: C3 A9 as UTF-8 below a line that names utf-8, and the
    // single byte E9. Both reads must end in the same character.
    m_server.PutFile("list.m3u", "#EXTM3U utf-8\n/music/Caf\xC3\xA9.mp3\n");
    m_server.PutFile("ansi.m3u", "/music/Caf\xE9.mp3\n");
    CString text;
    ASSERT_TRUE(ReadTextURL(m_server.Url16("/file/list.m3u").c_str(), text, CP_DETECT_ANSI));
    EXPECT_EQ(text, W("#EXTM3U utf-8\n/music/Caf\xC3\xA9.mp3\n"));
    ASSERT_TRUE(ReadTextURL(m_server.Url16("/file/ansi.m3u").c_str(), text, CP_DETECT_ANSI));
    EXPECT_EQ(text, W("/music/Caf\xC3\xA9.mp3\n"));
    ASSERT_TRUE(ReadTextURL(m_server.Url16("/bytes/262144").c_str(), text, 0));
    EXPECT_EQ(text.GetLength(), 262144);

    CString keep(u"keep");
    // The first three fail by their status, 204 among them although it means success in HTTP. The
    // last two fail by the size cap. The variable is not refilled between rounds, so each failure
    // has to leave it alone.
    for (const char* path : {"/status/404", "/status/500", "/status/204", "/bytes/262145", "/chunked/262145"}) {
        EXPECT_FALSE(ReadTextURL(m_server.Url16(path).c_str(), keep, 0)) << path;
        EXPECT_EQ(keep, CString(u"keep")) << path;
    }
    EXPECT_FALSE(ReadTextURL(u"", keep, 0));
    EXPECT_FALSE(ReadTextURL(nullptr, keep, 0));
}

TEST_F(UrlTest, UserAgentAndNoCache) {
    CString text;
    ASSERT_TRUE(ReadTextURL(m_server.Url16("/ua").c_str(), text, 0));
    EXPECT_EQ(text, CString(u"VellPlayer"));
    ASSERT_TRUE(ReadTextURL(m_server.Url16("/headers").c_str(), text, 0));
    // Find gives the position or -1, so 0 or more means the word is somewhere in the headers.
    EXPECT_GE(text.Find(u"no-cache"), 0) << vell::ToUtf8(text.Str());
}

TEST_F(UrlTest, ProxySettingIsUsedAndTheEnvironmentIsNot) {
    std::string proxy = "127.0.0.1:" + std::to_string(m_server.Port());
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, kSettings, u"Proxy", vell::FromUtf8(proxy).c_str()));
    CString text;
    // The host does not exist: only the proxy can answer.
    ASSERT_TRUE(ReadTextURL(u"http://radio.invalid/list.pls", text, 0));
    // The answer repeats the whole address, which shows that the request reached the server as a
    // proxy request with the host still in it.
    EXPECT_EQ(text, CString(u"proxied http://radio.invalid/list.pls"));
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, kSettings, u"Proxy", vell::FromUtf8("http://" + proxy).c_str()));
    ASSERT_TRUE(ReadTextURL(u"http://radio.invalid/a", text, 0));
    EXPECT_EQ(text, CString(u"proxied http://radio.invalid/a"));

    // Without the setting the connection is direct, whatever the environment says.
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, kSettings, u"Proxy", u""));
    // Points at a dead port, so a reader that followed the variable would fail to connect instead
    // of getting the 4 bytes.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    EXPECT_TRUE(ReadTextURL(m_server.Url16("/bytes/4").c_str(), text, 0));
    EXPECT_EQ(text.GetLength(), 4);
    unsetenv("http_proxy");
}

TEST_F(UrlTest, IniMapAndReadTextFetchUrls) {
    m_server.PutFile("radio.pls", "[playlist]\r\nNumberOfEntries=1\r\nFile1=http://radio.example/stream\r\n");
    CIniMap ini;
    ASSERT_TRUE(ini.Load(m_server.Url16("/file/radio.pls").c_str(), 0));
    EXPECT_EQ(ini.GetInt(u"playlist", u"NumberOfEntries", 0), 1);
    EXPECT_EQ(ini.GetString(u"playlist", u"File1"), CString(u"http://radio.example/stream"));
    CString text;
    ASSERT_TRUE(ReadText(m_server.Url16("/bytes/5").c_str(), text, CP_DETECT_ANSI));
    EXPECT_EQ(text.GetLength(), 5);
    // The same map is loaded again on purpose: a failed load must not clear the entries of the
    // earlier one.
    EXPECT_FALSE(ini.Load(m_server.Url16("/file/missing.pls").c_str(), 0));
    EXPECT_EQ(ini.GetInt(u"playlist", u"NumberOfEntries", 0), 1);  // kept
}

}  // namespace
