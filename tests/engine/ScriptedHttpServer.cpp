// ScriptedHttpServer.cpp: the scripted test server over the host's sockets.
#include "ScriptedHttpServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kernel/Utf.h"

namespace vtest {

// State shared by the owner's thread, the acceptor and one worker per connection. `lock` guards
// workers, requests and count; listenFd and port are set before the acceptor starts.
struct ScriptedHttpServer::Impl {
    int listenFd = -1;
    int port = -1;
    // Set before stopFd is written, so a thread that stopFd wakes from poll already finds it true.
    std::atomic<bool> stop{false};
    // Readable once Stop was called: every wait of the server watches it.
    int stopFd = ::eventfd(0, EFD_CLOEXEC);
    std::thread acceptor;
    mutable std::mutex lock;
    std::condition_variable connected;
    std::vector<std::thread> workers;
    std::vector<std::string> requests;
    int count = 0;

    ~Impl() { ::close(stopFd); }
};

namespace {

// Lives on its worker's stack and owns the socket, so the client sees the connection close when
// the script returns. It refers to Impl's stop flag, which is why Stop joins the workers before
// Impl goes.
class FdConnection : public ScriptedHttpServer::Connection {
public:
    FdConnection(int fd, int index, const std::atomic<bool>& stop, int stopFd)
        : m_fd(fd), m_index(index), m_stop(stop), m_stopFd(stopFd) {}
    ~FdConnection() override { ::close(m_fd); }

    // Reads up to the empty line that ends the request headers (10 s at most).
    bool ReadRequest() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buf[1024];
        // Searches the whole text after each read, since the empty line may arrive split over two
        // reads. The size is checked before a read, so up to 16384 + 1024 bytes can be held.
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (m_stop || left.count() <= 0 || m_request.size() > 16384) return false;
            pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            // A time-out, a signal or a stop goes back to the checks above; a hang-up goes on to
            // recv, which reports it.
            if (::poll(p, 2, (int)left.count()) <= 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            m_request.append(buf, (size_t)n);
        }
        return true;
    }

    const std::string& Request() const override { return m_request; }

    // True means the kernel took all the bytes, not that the client has read them.
    bool Send(const std::string& bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            if (m_stop) return false;
            pollfd p[2] = {{m_fd, POLLOUT, 0}, {m_stopFd, POLLIN, 0}};
            if (::poll(p, 2, -1) <= 0 || !(p[0].revents & (POLLOUT | POLLHUP | POLLERR))) continue;
            // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would
            // end the test process. MSG_DONTWAIT allows a partial send, so a full socket buffer
            // leads back to poll, where a stop is noticed.
            ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            done += (size_t)n;
        }
        return true;
    }

    bool Pause(int ms) override {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return !m_stop;
            if (StopOrClientGone((int)left.count())) return false;
        }
    }

    void Hold() override { StopOrClientGone(-1); }

    bool Stopping() const override { return m_stop; }
    int Index() const override { return m_index; }

private:
    // Waits up to ms (-1: without end) for the server to stop or the client to
    // close its side; true when either happened.
    bool StopOrClientGone(int ms) {
        // POLLRDHUP rather than POLLIN: unread bytes from the client must not end the wait, only
        // the closing of its side.
        pollfd p[2] = {{m_fd, POLLRDHUP, 0}, {m_stopFd, POLLIN, 0}};
        int n;
        do n = ::poll(p, 2, ms);
        while (n < 0 && errno == EINTR);
        return n != 0 || m_stop;
    }

    int m_fd;
    int m_index;
    const std::atomic<bool>& m_stop;
    int m_stopFd;
    std::string m_request;
};

}  // namespace

ScriptedHttpServer::ScriptedHttpServer() : m_impl(new Impl) {}

ScriptedHttpServer::~ScriptedHttpServer() { Stop(); }

// The socket already listens when this returns true, so a client may connect at once. stop is
// never cleared, so an object serves for one Start.
bool ScriptedHttpServer::Start(Script script, int lifetimeMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, which lets the kernel pick a free one; getsockname reads it back below.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, (sockaddr*)&sa, sizeof sa) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof sa;
    ::getsockname(fd, (sockaddr*)&sa, &len);
    m_impl->listenFd = fd;
    m_impl->port = ntohs(sa.sin_port);
    Impl* impl = m_impl.get();
    m_impl->acceptor = std::thread([impl, script, lifetimeMs]() {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
        while (!impl->stop && std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p[2] = {{impl->listenFd, POLLIN, 0}, {impl->stopFd, POLLIN, 0}};
            // The lifetime ends only the accepting; scripts already running go on until they
            // return or Stop ends them.
            if (::poll(p, 2, std::max<int>(0, (int)left.count())) <= 0 || !(p[0].revents & POLLIN)) continue;
            int cfd = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (cfd < 0) continue;
            std::lock_guard<std::mutex> hold(impl->lock);
            // The first connection gets index 0 and leaves count at 1.
            int index = impl->count++;
            impl->connected.notify_all();
            impl->workers.emplace_back([impl, script, cfd, index]() {
                FdConnection conn(cfd, index, impl->stop, impl->stopFd);
                bool ok = conn.ReadRequest();
                {
                    std::lock_guard<std::mutex> hold2(impl->lock);
                    // Recorded even when the headers were cut short, and in the order reading
                    // finished, which can differ from Index.
                    impl->requests.push_back(conn.Request());
                }
                // Runs without the lock, so a script that holds its connection does not block
                // ConnectionCount or Requests.
                if (ok) script(conn);
            });
        }
    });
    return true;
}

int ScriptedHttpServer::Port() const { return m_impl->port; }

std::u16string ScriptedHttpServer::Url16(const std::string& path) const {
    return vell::FromUtf8("http://127.0.0.1:" + std::to_string(m_impl->port) + path);
}

int ScriptedHttpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    return m_impl->count;
}

bool ScriptedHttpServer::WaitConnections(int count, int capMs) const {
    std::unique_lock<std::mutex> hold(m_impl->lock);
    return m_impl->connected.wait_for(hold, std::chrono::milliseconds(capMs),
                                      [&] { return m_impl->count >= count; });
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    return m_impl->requests;
}

// Must not be called from a script, as it joins the script's own thread. A second call, such as
// the destructor's, finds nothing left to join or close.
void ScriptedHttpServer::Stop() {
    m_impl->stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_impl->stopFd, &one, sizeof one);
    // The acceptor ends first, so no worker can be added after the list is taken.
    if (m_impl->acceptor.joinable()) m_impl->acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(m_impl->lock);
        workers.swap(m_impl->workers);
    }
    // Joined without the lock, because a worker needs it to record its request and would otherwise
    // never finish.
    for (auto& w : workers) w.join();
    if (m_impl->listenFd >= 0) ::close(m_impl->listenFd);
    m_impl->listenFd = -1;
}

}  // namespace vtest
