// LoopbackPeer.cpp: the test peer over the host's sockets (it checks our
// socket layer against the host's own).
#include "LoopbackPeer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace vtest {
namespace {

// Runs a one-connection TCP server for a test, on the host's own sockets. Start binds a loopback
// listener, records the port the kernel chose and hands the descriptor to a thread, which accepts
// one connection, wraps it in an FdConnection and passes it to the script. Impl keeps the
// listening descriptor open until the destructor has joined that thread, while the accepted one is
// the thread's to close.
class FdConnection : public LoopbackPeer::Connection {
public:
    explicit FdConnection(int fd) : m_fd(fd) {}
    bool Send(const std::string& bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            // send may take only part of the bytes, so the loop resumes at done. MSG_NOSIGNAL
            // makes a broken connection an error return instead of a SIGPIPE that would end the
            // test process.
            ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += (size_t)n;
        }
        return true;
    }
    std::string Receive(size_t max, int timeoutMs) override {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return {};
        std::string out(max, '\0');
        ssize_t n = ::recv(m_fd, out.data(), max, 0);
        out.resize(n > 0 ? (size_t)n : 0);
        return out;
    }
    void Reset() override {
        // Linger on with zero seconds makes close send a reset instead of the usual orderly end.
        linger l{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(m_fd);
        m_fd = -1;
    }
    // Hands over the descriptor for closing; after Reset it gives -1, so the thread does not close
    // the same number twice.
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

int ListenOn(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons((uint16_t)port);
    if (::bind(fd, (sockaddr*)&sa, sizeof sa) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, (sockaddr*)&sa, &len) != 0) return -1;
    return ntohs(sa.sin_port);
}

}  // namespace

struct LoopbackPeer::Impl {
    int listenFd = -1;
    int port = -1;
    std::thread thread;
};

LoopbackPeer::LoopbackPeer() : m_impl(new Impl) {}

LoopbackPeer::~LoopbackPeer() {
    // The thread polls and accepts on its own copy of listenFd, so it must have ended before that
    // descriptor is closed.
    Join();
    if (m_impl->listenFd >= 0) ::close(m_impl->listenFd);
}

bool LoopbackPeer::Start(Script script) {
    m_impl->listenFd = ListenOn(0);
    if (m_impl->listenFd < 0) return false;
    m_impl->port = PortOf(m_impl->listenFd);
    int lfd = m_impl->listenFd;
    m_impl->thread = std::thread([lfd, script]() {
        pollfd p{lfd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return;
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        FdConnection conn(fd);
        script(conn);
        int left = conn.Release();
        if (left >= 0) ::close(left);
    });
    return true;
}

int LoopbackPeer::Port() const { return m_impl->port; }

void LoopbackPeer::Join() {
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

int LoopbackPeer::UnusedPort() {
    int fd = ListenOn(0);
    if (fd < 0) return -1;
    int port = PortOf(fd);
    ::close(fd);
    return port;
}

}  // namespace vtest
