// ScriptedHttpServer.h: a small HTTP server on 127.0.0.1 for the stream
// tests. Each accepted connection reads the request headers and hands them
// to a script that answers in any way a real server would not: split
// metadata, odd headers, redirects, stalls. Everything is bounded in time:
// the server stops accepting after its lifetime and its destructor ends
// every script (Stopping() turns true, waits end).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class ScriptedHttpServer {
public:
    class Connection {
    public:
        virtual ~Connection() = default;
        // The request line and headers as received, up to the empty line.
        virtual const std::string& Request() const = 0;
        // FALSE once the client has gone or the server stops.
        virtual bool Send(const std::string& bytes) = 0;
        // Stays silent up to ms; returns false early when the server stops or the
        // client closed its side.
        virtual bool Pause(int ms) = 0;
        // Stays silent until the server stops or the client closes its side:
        // a stall that lasts as long as the test needs it to, however slowly
        // the machine runs.
        virtual void Hold() = 0;
        virtual bool Stopping() const = 0;
        // Index of this connection on its server (0 for the first).
        virtual int Index() const = 0;
    };
    using Script = std::function<void(Connection&)>;

    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // Listens on a free port of 127.0.0.1 and serves each connection with the
    // script on a thread of its own, for at most lifetimeMs.
    bool Start(Script script, int lifetimeMs = 30000);
    int Port() const;
    // "http://127.0.0.1:PORT" + path as UTF-16, as the engine and the stream
    // reader take it.
    std::u16string Url16(const std::string& path) const;
    // Connections accepted so far and the requests they sent.
    int ConnectionCount() const;
    // Waits until count connections were accepted; false after capMs (a hang).
    bool WaitConnections(int count, int capMs = 60000) const;
    std::vector<std::string> Requests() const;
    // Ends every script and stops listening.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vtest
