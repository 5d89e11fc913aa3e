// Winsock.cpp: the platform's socket calls on top of the host's (WinsockSys.h):
// start-up counting, the thread's WSA error, the platform's fd_set and the
// exception set of a failed non-blocking connect.
#include "net/Winsock.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "net/WinsockSys.h"

namespace {

// Start-ups not yet matched by a WSACleanup. Started() tests it at the head of the socket calls,
// so at zero they fail with WSANOTINITIALISED; it is atomic because threads may start up, clean up
// and use sockets at the same time.
std::atomic<int> g_startups{0};

// Sockets whose non-blocking connect has not been reported yet: select()
// must tell a failed connect (exception set) from a finished one (writable).
std::mutex g_connectingLock;
// Reach the set through IsConnecting and SetConnecting, which hold g_connectingLock. It is
// allocated once and not freed, so a socket call made while static objects are being destroyed
// still finds it.
std::unordered_set<SOCKET>& Connecting() {
    static auto* s = new std::unordered_set<SOCKET>;
    return *s;
}

bool IsConnecting(SOCKET s) {
    std::lock_guard<std::mutex> hold(g_connectingLock);
    return Connecting().count(s) != 0;
}
// connect() marks a socket when the host answers WSAEWOULDBLOCK; select() clears the mark once the
// outcome is known, and closesocket() when the socket goes. Setting or clearing twice does no
// harm, so callers need not test first.
void SetConnecting(SOCKET s, bool on) {
    std::lock_guard<std::mutex> hold(g_connectingLock);
    if (on) Connecting().insert(s);
    else Connecting().erase(s);
}

bool Started() {
    if (g_startups.load() > 0) return true;
    WSASetLastError(WSANOTINITIALISED);
    return false;
}

// The descriptor behind a socket, or -1 (WSAENOTSOCK) for a value that
// cannot be one.
int Fd(SOCKET s) {
    // A socket value is the host descriptor itself, widened. Anything above 0x7fffffff would
    // change when cut down to int and might then name another descriptor, so it is refused before
    // the cast.
    if (s == INVALID_SOCKET || s > 0x7fffffff) {
        WSASetLastError(WSAENOTSOCK);
        return -1;
    }
    return (int)s;
}

int Error(int err) {
    WSASetLastError(err);
    return SOCKET_ERROR;
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    const int major = LOBYTE(wVersionRequested), minor = HIBYTE(wVersionRequested);
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    if (!lpWSAData) return WSAEFAULT;
    // Requests above 2.2 are granted 2.2, lower ones are echoed: 3.0 gives 2.2, 1.1 stays 1.1. The
    // major number is the low byte, so the halves are compared separately; as whole words 1.2
    // (0x0201) would exceed 2.0 (0x0002).
    WORD version = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : wVersionRequested;
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = version;
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(lpWSAData->szDescription, "Sockets over the host's TCP/IP");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = 0xffff;
    // Counted last, so a refused request leaves the count alone.
    g_startups.fetch_add(1);
    return 0;
}

int WSACleanup() {
    int n = g_startups.load();
    // Counts down without passing zero even when threads race: a failed exchange reloads n and the
    // test runs again. With one start-up and two clean-ups at once, one takes 1 to 0 and the other
    // sees 0 and fails.
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
    }
    if (n <= 0) return Error(WSANOTINITIALISED);
    return 0;
}

// The WSA error and the platform's last error are one value per thread, so another call that sets
// the last error overwrites it; read it straight after the failure.
int WSAGetLastError() { return (int)GetLastError(); }
void WSASetLastError(int iError) { SetLastError((DWORD)iError); }

SOCKET socket(int af, int type, int protocol) {
    if (!Started()) return INVALID_SOCKET;
    if (af != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP)) {
        WSASetLastError(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    int err = 0;
    // The Sys calls hand back WSA codes, already mapped from errno, so err can be stored as it is.
    int fd = vell::sock::SysSocketTcp4(&err);
    if (fd < 0) {
        WSASetLastError(err);
        return INVALID_SOCKET;
    }
    return (SOCKET)fd;
}

int closesocket(SOCKET s) {
    if (!Started()) return SOCKET_ERROR;
    int fd = Fd(s);
    if (fd < 0) return SOCKET_ERROR;
    // The mark must go before the descriptor does. Once closed, the number can be given to a new
    // socket on another thread, which would inherit the old mark or lose its own.
    SetConnecting(s, false);
    int err = 0;
    return vell::sock::SysClose(fd, &err) == 0 ? 0 : Error(err);
}

int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
    if (!Started()) return SOCKET_ERROR;
    int fd = Fd(s);
    if (fd < 0) return SOCKET_ERROR;
    if (cmd != FIONBIO) return Error(WSAEINVAL);
    if (!argp) return Error(WSAEFAULT);
    int err = 0;
    return vell::sock::SysSetNonBlocking(fd, *argp != 0, &err) == 0 ? 0 : Error(err);
}

int connect(SOCKET s, const struct sockaddr* name, int namelen) {
    if (!Started()) return SOCKET_ERROR;
    int fd = Fd(s);
    if (fd < 0) return SOCKET_ERROR;
    if (!name || namelen < (int)sizeof(sockaddr_in)) return Error(WSAEFAULT);
    // Copied rather than cast, because the caller's sockaddr may not be aligned for a sockaddr_in.
    sockaddr_in in;
    std::memcpy(&in, name, sizeof in);
    if (in.sin_family != AF_INET) return Error(WSAEAFNOSUPPORT);
    if (in.sin_addr.s_addr == INADDR_ANY || in.sin_port == 0) return Error(WSAEADDRNOTAVAIL);
    if (IsConnecting(s)) return Error(WSAEALREADY);
    int err = 0;
    if (vell::sock::SysConnect(fd, in.sin_addr.s_addr, in.sin_port, &err) == 0) return 0;
    // From here until select() reports the outcome, send() and recv() fail with WSAENOTCONN and a
    // second connect() with WSAEALREADY.
    if (err == WSAEWOULDBLOCK) SetConnecting(s, true);
    return Error(err);
}

int send(SOCKET s, const char* buf, int len, int flags) {
    if (!Started()) return SOCKET_ERROR;
    int fd = Fd(s);
    if (fd < 0) return SOCKET_ERROR;
    if (len < 0 || (!buf && len > 0)) return Error(WSAEFAULT);
    if (flags != 0) return Error(WSAEOPNOTSUPP);
    if (IsConnecting(s)) return Error(WSAENOTCONN);
    int err = 0;
    // The result may be less than len; the caller sends the rest.
    int n = vell::sock::SysSend(fd, buf, len, &err);
    return n < 0 ? Error(err) : n;
}

#define MSG_PEEK_FLAG 0x2  // the platform's MSG_PEEK

int recv(SOCKET s, char* buf, int len, int flags) {
    if (!Started()) return SOCKET_ERROR;
    int fd = Fd(s);
    if (fd < 0) return SOCKET_ERROR;
    if (len < 0 || (!buf && len > 0)) return Error(WSAEFAULT);
    if ((flags & ~MSG_PEEK_FLAG) != 0) return Error(WSAEOPNOTSUPP);
    if (IsConnecting(s)) return Error(WSAENOTCONN);
    int err = 0;
    // Peeking travels as a bool, so the platform's flag value need not equal the host's.
    int n = vell::sock::SysRecv(fd, buf, len, (flags & MSG_PEEK_FLAG) != 0, &err);
    return n < 0 ? Error(err) : n;
}

int __WSAFDIsSet(SOCKET s, fd_set* set) {
    if (!set) return 0;
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == s) return 1;
    return 0;
}

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const struct timeval* timeout) {
    if (!Started()) return SOCKET_ERROR;
    // One entry per distinct socket, with what each set asks of it.
    std::vector<vell::sock::PollEntry> entries;
    // Runs parallel to entries: sockets[k] and entries[k] describe the same socket, so the two
    // must grow together.
    std::vector<SOCKET> sockets;
    auto add = [&](fd_set* set, int which) -> bool {
        if (!set) return true;
        if (set->fd_count > FD_SETSIZE) return false;
        for (UINT i = 0; i < set->fd_count; ++i) {
            SOCKET s = set->fd_array[i];
            int fd = Fd(s);
            if (fd < 0) return false;
            size_t k = 0;
            while (k < sockets.size() && sockets[k] != s) ++k;
            if (k == sockets.size()) {
                sockets.push_back(s);
                // The connecting mark is read once, here, and tells SysPoll to treat writability
                // as the end of a connect.
                entries.push_back(vell::sock::PollEntry{fd, false, false, false, IsConnecting(s)});
            }
            if (which == 0) entries[k].wantRead = true;
            if (which == 1) entries[k].wantWrite = true;
            if (which == 2) entries[k].wantExcept = true;
        }
        return true;
    };
    if (!add(readfds, 0) || !add(writefds, 1) || !add(exceptfds, 2)) return Error(WSAENOTSOCK);
    if (entries.empty()) return Error(WSAEINVAL);
    int timeoutMs = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Error(WSAEINVAL);
        // Microseconds are rounded up, so a tiny wait does not turn into a mere test: {0, 1} gives
        // 1 ms, {1, 500} gives 1001 ms and {0, 0} stays 0. The sum is 64 bits wide and capped
        // below to fit an int.
        long long ms = (long long)timeout->tv_sec * 1000 + ((long long)timeout->tv_usec + 999) / 1000;
        timeoutMs = ms > 0x7fffffff ? 0x7fffffff : (int)ms;
    }
    int err = 0;
    int n = vell::sock::SysPoll(entries.data(), (int)entries.size(), timeoutMs, &err);
    if (n < 0) return Error(err);
    // This runs after a time-out too, because a connect may have finished without there being
    // anything to report in the sets asked for.
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].connectDone) SetConnecting(sockets[k], false);
    // Keep only the ready sockets; a socket counts once per set it is ready in.
    int count = 0;
    // Rebuilds a set in its old order from the flags SysPoll left. After a time-out no flag is
    // set, so each set comes back empty.
    auto keep = [&](fd_set* set, int which) {
        if (!set) return;
        fd_set out;
        out.fd_count = 0;
        for (UINT i = 0; i < set->fd_count; ++i) {
            // The search needs no bound: add() has recorded each socket of these sets.
            size_t k = 0;
            while (sockets[k] != set->fd_array[i]) ++k;
            const auto& e = entries[k];
            bool ready = which == 0 ? e.readable : which == 1 ? e.writable : e.exception;
            if (ready) out.fd_array[out.fd_count++] = set->fd_array[i];
        }
        // SysPoll's result counts sockets, so the total is made afresh here: one socket both
        // readable and writable counts 2.
        count += (int)out.fd_count;
        *set = out;
    };
    keep(readfds, 0);
    keep(writefds, 1);
    keep(exceptfds, 2);
    if (count > 0) WSASetLastError(0);
    return count;
}

ULONG inet_addr(const char* cp) {
    if (!cp) return INADDR_NONE;
    // The host accepts trailing blanks after the address; the platform does not.
    for (const char* p = cp; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F') || *p == '.' ||
              *p == 'x' || *p == 'X'))
            return INADDR_NONE;
    return vell::sock::SysInetAddr(cp);
}

// Swaps the bytes for a little-endian host: port 80 (0x0050) becomes 0x5000. The cast drops the
// bits that the left shift pushes above 16.
USHORT htons(USHORT v) { return (USHORT)((v >> 8) | (v << 8)); }
USHORT ntohs(USHORT v) { return htons(v); }
ULONG htonl(ULONG v) { return __builtin_bswap32(v); }
ULONG ntohl(ULONG v) { return __builtin_bswap32(v); }

namespace {

// One result of getaddrinfo with its address, freed as one block.
struct AddrInfoBlock {
    // info must stay the first member, since freeaddrinfo casts an ADDRINFOA pointer back to its
    // block. ai_addr points into the same block and is gone once the list is freed.
    ADDRINFOA info;
    sockaddr_in addr;
};

bool AllDigits(const char* s) {
    if (!s || !*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

}  // namespace

int getaddrinfo(const char* pNodeName, const char* pServiceName, const ADDRINFOA* pHints, PADDRINFOA* ppResult) {
    if (!ppResult) return WSAEFAULT;
    *ppResult = nullptr;
    if (!Started()) return WSANOTINITIALISED;
    if (!pNodeName && !pServiceName) return WSAHOST_NOT_FOUND;
    int flags = pHints ? pHints->ai_flags : 0;
    if (pHints) {
        if (pHints->ai_family != AF_UNSPEC && pHints->ai_family != AF_INET) return WSAEAFNOSUPPORT;
        if (pHints->ai_socktype != 0 && pHints->ai_socktype != SOCK_STREAM) return WSAEINVAL;
    }
    // Services are port numbers only: there is no services database here.
    if (pServiceName && !AllDigits(pServiceName)) return WSAEINVAL;
    // With digits alone there is no sign to consider, and an overlong number saturates in strtol,
    // so it is still refused here.
    if (pServiceName && std::strtol(pServiceName, nullptr, 10) > 65535) return WSAEINVAL;
    std::vector<uint32_t> addrs;
    uint16_t port = 0;
    std::string canon;
    int rc = vell::sock::SysResolve4(pNodeName, pServiceName, (flags & AI_NUMERICHOST) != 0, &addrs, &port, &canon);
    if (rc != 0) return rc;
    ADDRINFOA* head = nullptr;
    ADDRINFOA** tail = &head;
    for (uint32_t a : addrs) {
        // The braces zero the block: a null ai_next ends the list, and a null ai_canonname can be
        // deleted without a test.
        auto* b = new (std::nothrow) AddrInfoBlock{};
        if (!b) {
            // Frees the entries linked so far; *ppResult is still null, so the caller has nothing
            // to release.
            freeaddrinfo(head);
            return WSAENOBUFS;
        }
        b->addr.sin_family = AF_INET;
        b->addr.sin_port = port;
        b->addr.sin_addr.s_addr = a;
        b->info.ai_family = AF_INET;
        b->info.ai_socktype = SOCK_STREAM;
        b->info.ai_protocol = IPPROTO_TCP;
        b->info.ai_addrlen = sizeof(sockaddr_in);
        b->info.ai_addr = reinterpret_cast<sockaddr*>(&b->addr);
        // head is null only until the first entry is linked below, so the name goes on that entry
        // alone. If its allocation fails, the lookup still succeeds without a name.
        if (head == nullptr && (flags & AI_CANONNAME) && !canon.empty()) {
            b->info.ai_canonname = new (std::nothrow) char[canon.size() + 1];
            if (b->info.ai_canonname) std::memcpy(b->info.ai_canonname, canon.c_str(), canon.size() + 1);
        }
        *tail = &b->info;
        // tail points at the link to fill next, which appends each entry without a walk and keeps
        // the resolver's order.
        tail = &b->info.ai_next;
    }
    *ppResult = head;
    return 0;
}

void freeaddrinfo(PADDRINFOA pAddrInfo) {
    while (pAddrInfo) {
        // Read the link before the block that holds it is deleted.
        PADDRINFOA next = pAddrInfo->ai_next;
        auto* b = reinterpret_cast<AddrInfoBlock*>(pAddrInfo);
        delete[] b->info.ai_canonname;
        delete b;
        pAddrInfo = next;
    }
}
