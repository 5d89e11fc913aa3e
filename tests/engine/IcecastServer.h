// IcecastServer.h: a real Icecast server on 127.0.0.1 for the stream tests,
// started with a generated configuration in a temporary folder, and a small
// source client of our own that feeds a mount.
//
// Use:
//   std::string why;
//   if (!vtest::IcecastServer::Available(&why)) GTEST_SKIP() << why;
//   vtest::IcecastServer server;
//   ASSERT_TRUE(server.Start()) << server.Log();
//   vtest::IcecastSource source;
//   ASSERT_TRUE(source.Start(server, "/live.mp3", "audio/mpeg", bytes, 16000));
//   ASSERT_TRUE(server.WaitForMount("/live.mp3"));
//   EngineOpenUrl(engine, server.Url16("/live.mp3").c_str());
//
// The server is stopped by its process id (never by name) in Stop() and the
// destructor; the source stops feeding after its time limit at the latest.
#pragma once

#include <memory>
#include <string>

namespace vtest {

class IcecastServer {
public:
    IcecastServer();
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    // Is the icecast2 program installed? When not, why contains a message
    // for a skipped test.
    static bool Available(std::string* why);

    // Writes the configuration into a fresh folder under the test's temporary
    // folder, starts the server and waits (a minute at most) until it accepts.
    bool Start();
    // Stops the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
    void Stop();
    // Freezes and thaws the server process (SIGSTOP / SIGCONT): connections
    // stay open but nothing moves, as with a stalled server.
    bool Freeze();
    bool Thaw();

    int Port() const;
    std::string Url(const std::string& mount) const;
    // The same as UTF-16, as the engine and the stream reader take it.
    std::u16string Url16(const std::string& mount) const;
    const std::string& SourcePassword() const;
    // Sets the StreamTitle that listeners of an MPEG mount receive.
    bool SetTitle(const std::string& mount, const std::string& title);
    // Waits until the server lists the mount (its admin listing), that is
    // until listeners may connect to it; false after a minute (a real hang).
    bool WaitForMount(const std::string& mount);
    // What the server printed and its error and access logs, for failure messages.
    std::string Log() const;

private:
    // Starts the server on a fresh port and waits until it answers as itself.
    bool Launch();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class IcecastSource {
public:
    IcecastSource();
    ~IcecastSource();
    IcecastSource(const IcecastSource&) = delete;
    IcecastSource& operator=(const IcecastSource&) = delete;

    // Connects to the mount (PUT with "Expect: 100-continue") and, once the
    // server agreed, sends the bytes on a thread of its own at about
    // bytesPerSecond, over and over (loop) or once, for at most maxSeconds.
    bool Start(const IcecastServer& server, const std::string& mount, const std::string& contentType,
               const std::string& bytes, int bytesPerSecond, bool loop = true, int maxSeconds = 60,
               const std::string& name = "Test Station");
    // Ends the feed and closes the connection.
    void Stop();
    // Bytes sent so far.
    long long Sent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vtest
