// PeerListener.h: the socket through which the other programs of the user
// reach this process's windows (internal to the UI library).
//
// One thread accepts connections and reads their requests as they arrive
// (poll); nothing is allocated for a request beyond what its peer has sent,
// and a request is answered only once it is complete. Requests that need only
// the window table (find, query, post) are answered on that thread at once,
// so a program whose window thread is busy or hung is still found. Requests
// that wait for a window's thread (send, show, bring to the front) go to a
// few worker threads. The limits, and why:
// - kMaxConnections (64) connections at once, read, queued or served. A
//   program of this system has a handful of peers, each with one short
//   request at a time, so 64 is far past honest use and bounds the memory of
//   pending requests to 64 x kMaxRequest. When all are taken, a new
//   connection displaces the oldest one still sending its request; when none
//   is still sending, the new one is closed at once.
// - kWorkers (4) threads wait for window threads. The requests they serve
//   are handled one at a time by the window's own thread anyway; four let a
//   second start, the settings editor and a plug-in each wait at once.
//   Thread creation that fails leaves fewer workers, never an exception.
// - kRequestTimeoutMs (2 s) for a peer to send its whole request: an honest
//   peer sends it right after connecting, so only a stopped or hostile one
//   takes that long.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "kernel/WinTypes.h"
#include "user/PeerProtocol.h"

namespace vell::ui {

class PeerListener {
public:
    static constexpr int kMaxConnections = 64;
    static constexpr int kWorkers = 4;
    static constexpr int kRequestTimeoutMs = 2000;

    // Answers a request (type, payload) with the payload of the reply.
    using Answer = std::function<peer::Bytes(uint32_t type, const peer::Bytes& request)>;
    // Does a request of this type wait for a window's thread?
    using WaitsForWindow = std::function<bool(uint32_t type)>;

    PeerListener(Answer answer, WaitsForWindow waits, uint32_t maxRequest)
        : answer_(std::move(answer)), waits_(std::move(waits)), maxRequest_(maxRequest) {}

    // Listens on path (a Unix socket, mode 0600) and starts the accepting
    // thread. NO_ERROR, or the error that stopped it (the last error is set).
    DWORD Start(const std::string& path);

private:
    struct Job {
        int fd;
        uint32_t type;
        peer::Bytes request;
    };

    void AcceptLoop(int listenFd);
    // Answers a complete request and closes its connection.
    void Serve(Job job);
    void Queue(Job job);
    void WorkerLoop();
    void CloseConnection(int fd);

    Answer answer_;
    WaitsForWindow waits_;
    uint32_t maxRequest_;
    std::atomic<int> open_{0};  // connections accepted and not yet closed
    std::mutex jobsMu_;
    std::condition_variable jobsCv_;
    std::deque<Job> jobs_;
    int workers_ = 0;
    int idleWorkers_ = 0;
};

}  // namespace vell::ui
