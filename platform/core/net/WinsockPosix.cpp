// WinsockPosix.cpp: the host side of the socket calls: POSIX sockets, poll()
// and getaddrinfo, with errno mapped to the platform's WSA error codes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "net/WinsockSys.h"

namespace vell::sock {
namespace {

// The WSA codes (Winsock.h cannot be included here).
enum : int {
    // These values repeat Winsock.h by hand and reach the caller as plain numbers, through
    // WSASetLastError or as getaddrinfo's result. A code changed in one place must change in the
    // other.
    kWSAEINTR = 10004,
    kWSAEBADF = 10009,
    kWSAEACCES = 10013,
    kWSAEFAULT = 10014,
    kWSAEINVAL = 10022,
    kWSAEMFILE = 10024,
    kWSAEWOULDBLOCK = 10035,
    kWSAEALREADY = 10037,
    kWSAENOTSOCK = 10038,
    kWSAEMSGSIZE = 10040,
    kWSAEPROTONOSUPPORT = 10043,
    kWSAEOPNOTSUPP = 10045,
    kWSAEAFNOSUPPORT = 10047,
    kWSAEADDRINUSE = 10048,
    kWSAEADDRNOTAVAIL = 10049,
    kWSAENETDOWN = 10050,
    kWSAENETUNREACH = 10051,
    kWSAECONNABORTED = 10053,
    kWSAECONNRESET = 10054,
    kWSAENOBUFS = 10055,
    kWSAEISCONN = 10056,
    kWSAENOTCONN = 10057,
    kWSAESHUTDOWN = 10058,
    kWSAETIMEDOUT = 10060,
    kWSAECONNREFUSED = 10061,
    kWSAEHOSTUNREACH = 10065,
    kWSAHOST_NOT_FOUND = 11001,
    kWSATRY_AGAIN = 11002,
    kWSANO_RECOVERY = 11003,
    kWSANO_DATA = 11004,
};

// Several host errors share one code. EINPROGRESS joins EAGAIN as "would block", which is how
// connect() in Winsock.cpp recognises a connection under way; EPIPE counts as a reset; a closed
// descriptor (EBADF) is reported as not a socket. Unlisted errors become kWSAEINVAL.
int MapErrno(int e) {
    switch (e) {
        case EINTR: return kWSAEINTR;
        case EBADF: return kWSAENOTSOCK;
        case EACCES:
        case EPERM: return kWSAEACCES;
        case EFAULT: return kWSAEFAULT;
        case EINVAL: return kWSAEINVAL;
        case EMFILE:
        case ENFILE: return kWSAEMFILE;
        case EAGAIN:
        case EINPROGRESS: return kWSAEWOULDBLOCK;
        case EALREADY: return kWSAEALREADY;
        case ENOTSOCK: return kWSAENOTSOCK;
        case EMSGSIZE: return kWSAEMSGSIZE;
        case EPROTONOSUPPORT: return kWSAEPROTONOSUPPORT;
        case EOPNOTSUPP: return kWSAEOPNOTSUPP;
        case EAFNOSUPPORT: return kWSAEAFNOSUPPORT;
        case EADDRINUSE: return kWSAEADDRINUSE;
        case EADDRNOTAVAIL: return kWSAEADDRNOTAVAIL;
        case ENETDOWN: return kWSAENETDOWN;
        case ENETUNREACH: return kWSAENETUNREACH;
        case ECONNABORTED: return kWSAECONNABORTED;
        case ECONNRESET:
        case EPIPE: return kWSAECONNRESET;
        case ENOBUFS:
        case ENOMEM: return kWSAENOBUFS;
        case EISCONN: return kWSAEISCONN;
        case ENOTCONN: return kWSAENOTCONN;
        case ESHUTDOWN: return kWSAESHUTDOWN;
        case ETIMEDOUT: return kWSAETIMEDOUT;
        case ECONNREFUSED: return kWSAECONNREFUSED;
        case EHOSTUNREACH:
        case EHOSTDOWN: return kWSAEHOSTUNREACH;
        default: return kWSAEINVAL;
    }
}

// Call it directly after the failing system call, before anything else can overwrite errno.
int Fail(int* err) {
    *err = MapErrno(errno);
    return -1;
}

}  // namespace

int SysSocketTcp4(int* err) {
    // SOCK_CLOEXEC keeps the descriptor from passing to programs this process starts.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd < 0 ? Fail(err) : fd;
}

int SysClose(int fd, int* err) {
    // A close interrupted by a signal has still released the descriptor on
    // Linux; retrying could close a descriptor opened meanwhile by another thread.
    if (::close(fd) != 0 && errno != EINTR) return Fail(err);
    return 0;
}

int SysSetNonBlocking(int fd, bool on, int* err) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return Fail(err);
    // The flags are read first and changed by one bit, so the descriptor's other status flags
    // survive.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) != 0 ? Fail(err) : 0;
}

int SysConnect(int fd, uint32_t addr, uint16_t port, int* err) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Address and port arrive in network byte order and are stored unswapped.
    sa.sin_port = port;
    sa.sin_addr.s_addr = addr;
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return 0;
        // An interrupted connect goes on in the background, as a non-blocking one.
        if (errno == EINTR) {
            *err = kWSAEWOULDBLOCK;
            return -1;
        }
        return Fail(err);
    }
}

int SysSend(int fd, const char* buf, int len, int* err) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE, which
        // by default ends the process. EINTR means nothing was sent yet, so trying again cannot
        // send bytes twice.
        ssize_t n = ::send(fd, buf, (size_t)len, MSG_NOSIGNAL);
        if (n >= 0) return (int)n;
        if (errno == EINTR) continue;
        return Fail(err);
    }
}

int SysRecv(int fd, char* buf, int len, bool peek, int* err) {
    for (;;) {
        // Zero is passed on as a result, not an error: for a nonzero len it means the peer has
        // closed its side.
        ssize_t n = ::recv(fd, buf, (size_t)len, peek ? MSG_PEEK : 0);
        if (n >= 0) return (int)n;
        if (errno == EINTR) continue;
        return Fail(err);
    }
}

// Waits until at least one entry has something to report and returns the number of such entries, 0
// at the time-out or -1 with err set. A negative timeoutMs waits without limit. The answers are
// left in the entries, whose output fields are cleared first.
int SysPoll(PollEntry* entries, int count, int timeoutMs, int* err) {
    std::vector<pollfd> fds((size_t)count);
    for (int i = 0; i < count; ++i) {
        PollEntry& e = entries[i];
        e.readable = e.writable = e.exception = e.connectDone = false;
        e.connectError = 0;
        short ev = 0;
        if (e.wantRead) ev |= POLLIN;
        // The end of a connect shows as POLLOUT, so it is watched even when the caller asked just
        // for the exception set.
        if (e.wantWrite || (e.connecting && e.wantExcept)) ev |= POLLOUT;
        if (e.wantExcept) ev |= POLLPRI;
        fds[(size_t)i] = pollfd{e.fd, ev, 0};
    }
    using Clock = std::chrono::steady_clock;
    // A fixed end point keeps interrupted or fruitless polls from stretching the wait: after 30 ms
    // of a 100 ms limit, the next round waits about 70.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int left = -1;
        if (timeoutMs >= 0) {
            // Rounding up makes 0.4 ms left a wait of 1 instead of a busy loop of zero waits. A
            // deadline already passed is raised to 0, because poll takes a negative value as no
            // limit.
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = ms < 0 ? 0 : (int)ms;
        }
        int n = ::poll(fds.data(), (nfds_t)count, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(err);
        }
        if (n == 0) return 0;
        int ready = 0;
        for (int i = 0; i < count; ++i) {
            PollEntry& e = entries[i];
            pollfd& f = fds[(size_t)i];
            const short re = f.revents;
            if (re == 0) continue;
            // The descriptor is not open. One such entry fails the whole call, whatever the others
            // have to report.
            if (re & POLLNVAL) {
                *err = kWSAENOTSOCK;
                return -1;
            }
            // A connect's outcome is reported by itself; data that has already arrived is left for
            // a later call.
            if (e.connecting && !e.connectDone && (re & (POLLOUT | POLLERR | POLLHUP))) {
                int soErr = 0;
                socklen_t sl = sizeof soErr;
                // Writability alone does not tell success from failure; SO_ERROR does, with 0 for
                // connected. Reading it also clears it, so the result is kept in the entry.
                if (::getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &soErr, &sl) != 0) soErr = errno;
                e.connectDone = true;
                e.connectError = soErr ? MapErrno(soErr) : 0;
                // A failed connection shows in the exception set; when nobody
                // watches that, as writable, so that the next call reports the
                // error instead of a wait that never ends.
                if (soErr != 0 && e.wantExcept) e.exception = true;
                else if (e.wantWrite) e.writable = true;
            } else {
                // Hang-ups and errors count as readable, so that the caller's recv() returns at
                // once with the end of the stream or the error. The next line does the same for
                // send().
                if (e.wantRead && (re & (POLLIN | POLLHUP | POLLERR))) e.readable = true;
                if (e.wantWrite && (re & (POLLOUT | POLLERR | POLLHUP))) e.writable = true;
                if (e.wantExcept && (re & POLLPRI)) e.exception = true;
            }
            if (e.readable || e.writable || e.exception) ++ready;
            else f.fd = -1;  // nothing it could still report: stop watching it
        }
        // Otherwise the wake-up brought nothing the caller asked for, and the loop waits out the
        // remaining time.
        if (ready > 0) return ready;
    }
}

uint32_t SysInetAddr(const char* text) {
    in_addr a{};
    // inet_aton also takes short and hexadecimal forms: "127.1" gives 127.0.0.1. The value
    // returned for bad text equals INADDR_NONE.
    if (!text || ::inet_aton(text, &a) == 0) return 0xffffffffu;
    return a.s_addr;
}

int SysResolve4(const char* node, const char* service, bool numericHost, std::vector<uint32_t>* addrs,
                uint16_t* port, std::string* canonName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver would list an address once for each type it supports.
    hints.ai_socktype = SOCK_STREAM;
    // The canonical name is requested on each lookup; getaddrinfo in Winsock.cpp copies it only if
    // its caller set AI_CANONNAME. AI_NUMERICHOST makes a host name fail instead of being looked
    // up.
    hints.ai_flags = AI_CANONNAME | (numericHost ? AI_NUMERICHOST : 0) | (node ? 0 : AI_PASSIVE);
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(node, service, &hints, &res);
    if (rc != 0) {
        // These are the resolver's own codes, not errno values, so MapErrno cannot translate them.
        switch (rc) {
            case EAI_AGAIN: return kWSATRY_AGAIN;
            case EAI_NONAME:
#ifdef EAI_NODATA
            case EAI_NODATA:
#endif
                return kWSAHOST_NOT_FOUND;
            case EAI_SERVICE: return kWSAEINVAL;
            case EAI_FAMILY:
#ifdef EAI_ADDRFAMILY
            case EAI_ADDRFAMILY:
#endif
                return kWSANO_DATA;
            case EAI_MEMORY: return kWSAENOBUFS;
            default: return kWSANO_RECOVERY;
        }
    }
    *port = 0;
    for (addrinfo* p = res; p; p = p->ai_next) {
        if (p->ai_family != AF_INET || !p->ai_addr) continue;
        auto* sa = reinterpret_cast<sockaddr_in*>(p->ai_addr);
        bool dup = false;
        // Keeps the first of equal addresses and the resolver's order. The search starts from what
        // addrs already holds, so callers pass an empty vector.
        for (uint32_t a : *addrs) dup = dup || a == sa->sin_addr.s_addr;
        if (!dup) addrs->push_back(sa->sin_addr.s_addr);
        *port = sa->sin_port;
        if (p->ai_canonname && canonName->empty()) *canonName = p->ai_canonname;
    }
    ::freeaddrinfo(res);
    // A lookup that succeeds without a usable IPv4 address still fails here, so a result of 0
    // promises at least one address.
    return addrs->empty() ? kWSANO_DATA : 0;
}

}  // namespace vell::sock
