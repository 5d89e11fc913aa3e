// LoopbackPeer.h: the far end of a TCP connection on 127.0.0.1 for the socket
// tests: it listens on a free port, accepts one connection and runs a script
// on its own thread. Everything it does is bounded in time.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vtest {

class LoopbackPeer {
public:
    // What the script can do with the accepted connection.
    class Connection {
    public:
        virtual ~Connection() = default;
        virtual bool Send(const std::string& bytes) = 0;
        // Up to max bytes, waiting at most timeoutMs; "" at the end or time-out.
        virtual std::string Receive(size_t max, int timeoutMs) = 0;
        // Closes at once with a reset (unsent data is thrown away).
        virtual void Reset() = 0;
    };
    using Script = std::function<void(Connection&)>;

    LoopbackPeer();
    ~LoopbackPeer();  // waits for the script and closes everything
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Listens and starts the thread that accepts one connection (within
    // 10 s) and runs the script; the connection closes when it returns.
    bool Start(Script script);
    int Port() const;
    // Waits for the script to end.
    void Join();

    // A port on 127.0.0.1 where nothing listens (it was free a moment ago).
    static int UnusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vtest
