// IcecastServer.cpp: the Icecast test server and source client over the
// host's processes and sockets.
#include "IcecastServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "kernel/Utf.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp, so that the server
// runs with the test's own environment.
extern char** environ;

namespace vtest {
namespace {

using Clock = std::chrono::steady_clock;

// Turns each 3 bytes into 4 characters of 6 bits; a rest of 1 or 2 bytes is filled up with zero
// bits and marked with "==" or "=". For example "Ma" gives v = 0x4D6100, the indexes 19, 22 and 4,
// and so "TWE=".
std::string Base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Without the casts a byte from 0x80 up could be negative and set all the higher bits of
        // v.
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
    }
    return out;
}

// Keeps letters, digits and - _ . ~ and writes every other byte as % and two hex digits: "/live"
// becomes "%2Flive". It works on bytes, so a character of several UTF-8 bytes becomes several
// escapes. The loop variable is unsigned because isalnum and the table index must not get negative
// values.
std::string UrlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Returns a connected socket that the caller must close, or -1. Close-on-exec keeps it out of
// child processes started meanwhile, which would otherwise hold the connection open.
int ConnectLoopback(int port, int timeoutMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons((uint16_t)port);
    // Blocking connect on loopback: refused or accepted at once.
    if (::connect(fd, (sockaddr*)&sa, sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    // 1500 ms becomes 1 s and 500000 microseconds. The limit holds for each single send or
    // receive, not for a whole exchange; a call that runs into it fails like any other error.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return fd;
}

bool SendAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        // A send may take only a part, so the loop goes on from done. MSG_NOSIGNAL turns a
        // connection closed by the server into an error; otherwise SIGPIPE would end the test
        // program.
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// Reads until the empty line that ends a response's headers (or the end).
std::string ReadHeaders(int fd) {
    std::string got;
    char c;
    while (got.size() < 8192 && got.find("\r\n\r\n") == std::string::npos) {
        // One byte at a time, so that nothing after the empty line is taken from the socket. An
        // error, a time-out or the end of the connection returns what has come so far.
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n <= 0) break;
        got += c;
    }
    return got;
}

std::atomic<int> g_servers{0};

// Binds to port 0, which lets the system choose, and reads the choice back. The port is given up
// again before returning, so someone else may take it before the server binds it. Returns -1 on
// failure.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    int port = -1;
    if (::bind(fd, (sockaddr*)&sa, sizeof sa) == 0 && ::getsockname(fd, (sockaddr*)&sa, &len) == 0)
        port = ntohs(sa.sin_port);
    ::close(fd);
    return port;
}

// An admin request's whole answer (headers and body); "" when the server
// could not be reached.
std::string AdminGet(int port, const std::string& user, const std::string& password, const std::string& target) {
    int fd = ConnectLoopback(port, 5000);
    if (fd < 0) return "";
    // HTTP/1.0 without keep-alive: the server closes the connection after its answer, and that
    // close ends the receive loop.
    std::string req = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                      Base64(user + ":" + password) + "\r\n\r\n";
    std::string answer;
    if (SendAll(fd, req)) {
        char buf[4096];
        ssize_t n;
        while (answer.size() < (1 << 20) && (n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, (size_t)n);
    }
    ::close(fd);
    return answer;
}

}  // namespace

// ---- server --------------------------------------------------------------------------

struct IcecastServer::Impl {
    std::string dir;
    int port = -1;
    // Above 0 only while a child is running that has not been waited for. The checks before each
    // kill matter: a pid of -1 would send the signal to every process the user may signal.
    pid_t pid = -1;
    std::string sourcePassword = "sourcepw";
    std::string adminUser = "admin";
    // Unique, so that the start can tell its own server from another test's
    // server that was handed the same free port at the same moment.
    std::string adminPassword = "adminpw-" + std::to_string(::getpid()) + "-" + std::to_string(++g_servers);
};

IcecastServer::IcecastServer() : m_impl(new Impl) {}
IcecastServer::~IcecastServer() { Stop(); }

bool IcecastServer::Available(std::string* why) {
    if (HaveTool("icecast2")) return true;
    if (why) *why = "icecast2 is not installed (scripts/install-deps.sh installs it); the Icecast tests are skipped";
    return false;
}

bool IcecastServer::Start() {
    Impl& m = *m_impl;
    m.dir = MakeTempSubdir("icecast");
    // The server refuses to run as root and then drops to nobody, who must be
    // able to reach and write its folders.
    for (const std::string& d : {m.dir, m.dir + "/log", m.dir + "/web", m.dir + "/admin"}) {
        ::mkdir(d.c_str(), 0777);
        ::chmod(d.c_str(), 0777);
    }
    // The test's own temporary folder (mode 0700) must let nobody through.
    struct stat st;
    // Adds the right to pass through the folder but not to list it: 0700 becomes 0711. The mask
    // removes the file type bits that st_mode also holds.
    if (::stat(TempDir().c_str(), &st) == 0) ::chmod(TempDir().c_str(), (st.st_mode & 07777) | 0711);
    // A port handed out as free may be taken by another test's server before
    // this one binds it: a few ports are tried.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (Launch()) return true;
    return false;
}

// One attempt: picks a port, writes a configuration for it, starts the server and waits until it
// answers. Whenever it returns false, no child is left and pid is -1, so Start can simply call it
// again.
bool IcecastServer::Launch() {
    Impl& m = *m_impl;
    m.port = FreePort();
    if (m.port <= 0) return false;
    const bool root = ::geteuid() == 0;
    std::ofstream cfg(m.dir + "/icecast.xml");
    cfg << "<icecast>\n"
        << "  <location>loopback</location><admin>test@localhost</admin>\n"
        << "  <limits><clients>20</clients><sources>4</sources><queue-size>1048576</queue-size>"
        << "<client-timeout>30</client-timeout><header-timeout>5</header-timeout>"
        << "<source-timeout>10</source-timeout><burst-on-connect>1</burst-on-connect>"
        << "<burst-size>65535</burst-size></limits>\n"
        << "  <authentication><source-password>" << m.sourcePassword << "</source-password>"
        << "<relay-password>relaypw</relay-password>"
        << "<admin-user>" << m.adminUser << "</admin-user><admin-password>" << m.adminPassword
        << "</admin-password></authentication>\n"
        << "  <hostname>127.0.0.1</hostname>\n"
        << "  <listen-socket><port>" << m.port << "</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
        << "  <fileserve>0</fileserve>\n"
        << "  <paths><basedir>" << m.dir << "</basedir><logdir>" << m.dir << "/log</logdir>"
        << "<webroot>" << m.dir << "/web</webroot><adminroot>" << m.dir << "/admin</adminroot></paths>\n"
        << "  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
        << "<loglevel>3</loglevel></logging>\n"
        << "  <security><chroot>0</chroot>"
        << (root ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" : "")
        << "</security>\n"
        << "</icecast>\n";
    // Closed before the server starts, so that the whole configuration is in the file when the
    // server reads it.
    cfg.close();

    const std::string cfgPath = m.dir + "/icecast.xml";
    const std::string outPath = m.dir + "/stdout.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The order matters: descriptor 1 is opened on the file first and then copied to 2, so that
    // both outputs land in stdout.txt, which Log reads.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // argv only points into these strings, so args must stay unchanged until the spawn is done.
    std::vector<std::string> args = {"icecast2", "-c", cfgPath};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Returns an error number directly, 0 for success, and does not use errno.
    int rc = posix_spawnp(&m.pid, "icecast2", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        m.pid = -1;
        return false;
    }
    auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        int status = 0;
        // This call also reaps the child, after which the system may give its pid to another
        // process; pid is cleared so that Stop does not signal that one.
        if (::waitpid(m.pid, &status, WNOHANG) == m.pid) {
            m.pid = -1;  // it ended: a bad configuration, or its port was taken
            return false;
        }
        // Ready once it answers its own admin password; another server on the
        // port answers with a refusal, and this one is started again elsewhere.
        const std::string answer = AdminGet(m.port, m.adminUser, m.adminPassword, "/admin/stats");
        // An empty answer gives an empty status line, which means that nothing is listening yet,
        // and the loop goes on. Any other status than 200 ends the attempt.
        const std::string statusLine = answer.substr(0, answer.find("\r\n"));
        if (statusLine.find(" 200 ") != std::string::npos) return true;
        if (!statusLine.empty()) {
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    return false;
}

// Wakes the server before asking it to end, because a process halted by Freeze would not act on
// SIGTERM until it continues. After 5 s it is killed, and the second wait reaps it. Calling this
// without a running server does nothing.
void IcecastServer::Stop() {
    Impl& m = *m_impl;
    if (m.pid <= 0) return;
    ::kill(m.pid, SIGCONT);
    ::kill(m.pid, SIGTERM);
    if (WaitChildFor(m.pid, 5000) == -2) {  // it did not end: a hung server
        ::kill(m.pid, SIGKILL);
        WaitChild(m.pid);
    }
    m.pid = -1;
}

// SIGSTOP halts the process but leaves its connections open, so clients see a server that has gone
// silent, not one that has closed.
bool IcecastServer::Freeze() { return m_impl->pid > 0 && ::kill(m_impl->pid, SIGSTOP) == 0; }
bool IcecastServer::Thaw() { return m_impl->pid > 0 && ::kill(m_impl->pid, SIGCONT) == 0; }

int IcecastServer::Port() const { return m_impl->port; }

std::string IcecastServer::Url(const std::string& mount) const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + mount;
}

std::u16string IcecastServer::Url16(const std::string& mount) const { return vell::FromUtf8(Url(mount)); }

const std::string& IcecastServer::SourcePassword() const { return m_impl->sourcePassword; }

// Mount and title are both encoded, since a "&" or a blank in a title would otherwise break the
// query. Only the status line is searched for 200, so a number in the body cannot pass for
// success.
bool IcecastServer::SetTitle(const std::string& mount, const std::string& title) {
    const std::string answer = AdminGet(m_impl->port, m_impl->adminUser, m_impl->adminPassword,
                                        "/admin/metadata?mount=" + UrlEncode(mount) + "&mode=updinfo&song=" +
                                            UrlEncode(title));
    return answer.substr(0, answer.find("\r\n")).find(" 200 ") != std::string::npos;
}

// The server tells no one when a mount comes up: each turn asks it and waits
// for its answer; the minute is a cap for a hung server.
bool IcecastServer::WaitForMount(const std::string& mount) {
    auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        const std::string list =
            AdminGet(m_impl->port, m_impl->adminUser, m_impl->adminPassword, "/admin/listmounts");
        // The quotes belong to the match: without the closing one, "/live" would also be found in
        // a mount named "/live2".
        if (list.find("mount=\"" + mount + "\"") != std::string::npos) return true;
    }
    return false;
}

std::string IcecastServer::Log() const {
    return "icecast output:\n" + ReadWholeFile(m_impl->dir + "/stdout.txt") + "\nerror log:\n" +
           ReadWholeFile(m_impl->dir + "/log/error.log") + "\naccess log:\n" +
           ReadWholeFile(m_impl->dir + "/log/access.log");
}

// ---- source --------------------------------------------------------------------------

struct IcecastSource::Impl {
    // Opened by Start, used by the sending thread and closed only by Stop. When the thread has
    // sent everything, the connection therefore stays open until then.
    int fd = -1;
    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0};
    std::thread thread;
};

IcecastSource::IcecastSource() : m_impl(new Impl) {}
IcecastSource::~IcecastSource() { Stop(); }

bool IcecastSource::Start(const IcecastServer& server, const std::string& mount, const std::string& contentType,
                          const std::string& bytes, int bytesPerSecond, bool loop, int maxSeconds,
                          const std::string& name) {
    // Ends an earlier run first: assigning a new thread over one that has not been joined would
    // terminate the program.
    Stop();
    Impl& m = *m_impl;
    m.stop = false;
    m.sent = 0;
    m.fd = ConnectLoopback(server.Port(), 5000);
    if (m.fd < 0) {
        std::fprintf(stderr, "source: no connection to port %d: %s\n", server.Port(), std::strerror(errno));
        return false;
    }
    std::string req = "PUT " + mount + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                      "\r\nAuthorization: Basic " + Base64("source:" + server.SourcePassword()) +
                      "\r\nContent-Type: " + contentType + "\r\nIce-Name: " + name +
                      "\r\nIce-Genre: Testing\r\nIce-Public: 0\r\nExpect: 100-continue\r\n\r\n";
    // With "Expect: 100-continue" the server gives its verdict before any audio is sent. Anything
    // but 100, such as a refused password or a mount in use, makes the start fail here and not in
    // the middle of the stream.
    const std::string answer = SendAll(m.fd, req) ? ReadHeaders(m.fd) : "(not sent)";
    if (answer.find(" 100 ") == std::string::npos) {
        std::fprintf(stderr, "source: the server answered \"%s\" (%s)\n", answer.c_str(), std::strerror(errno));
        ::close(m.fd);
        m.fd = -1;
        return false;
    }
    Impl* impl = m_impl.get();
    // The thread gets its own copy of the audio, so the caller's string may go. It uses the Impl
    // through a plain pointer, which stays valid because the destructor joins the thread before
    // the Impl is freed.
    m.thread = std::thread([impl, bytes, bytesPerSecond, loop, maxSeconds]() {
        const auto start = Clock::now();
        const auto until = start + std::chrono::seconds(maxSeconds);
        // A twentieth of a second of audio, but at least 256 bytes: 16000 bytes per second give
        // pieces of 800, while 2000 would give 100 and are raised to 256. The rate must be above
        // 0, as the due time is divided by it.
        const size_t piece = std::max<size_t>(256, (size_t)bytesPerSecond / 20);
        size_t pos = 0;
        while (!impl->stop && Clock::now() < until) {
            if (pos >= bytes.size()) {
                if (!loop) break;
                pos = 0;
            }
            // Keep to the rate: each piece goes when the bytes before it are due.
            const auto due = start + std::chrono::microseconds(impl->sent.load() * 1000000 / bytesPerSecond);
            // At 16000 bytes per second, 32000 bytes sent make the next piece due 2 s after the
            // start. The sleep is cut to 50 ms at a time so that a stop is noticed soon, and the
            // loop then checks again.
            if (due > Clock::now()) {
                std::this_thread::sleep_until(std::min(due, Clock::now() + std::chrono::milliseconds(50)));
                continue;
            }
            size_t n = std::min(piece, bytes.size() - pos);
            // Fails when the server has closed the connection or has taken nothing for the
            // socket's 5 s; the thread then ends quietly, and Sent keeps the count of the pieces
            // sent whole.
            if (!SendAll(impl->fd, bytes.substr(pos, n))) break;
            pos += n;
            impl->sent += (long long)n;
        }
    });
    return true;
}

// The socket is closed only after the thread has been joined. Closed earlier, its number could be
// given to another file while the thread is still sending to it.
void IcecastSource::Stop() {
    Impl& m = *m_impl;
    m.stop = true;
    if (m.thread.joinable()) m.thread.join();
    if (m.fd >= 0) ::close(m.fd);
    m.fd = -1;
}

long long IcecastSource::Sent() const { return m_impl->sent.load(); }

}  // namespace vtest
