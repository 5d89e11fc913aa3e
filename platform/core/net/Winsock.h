// Winsock.h: the platform's socket calls (Windows Sockets 1.1 with the
// non-blocking connect and select the stream reader relies on), over POSIX
// sockets. Only TCP over IPv4 is provided.
//
// Behaviour the system relies on:
// - WSAStartup must succeed before any other call; the calls fail with
//   WSANOTINITIALISED otherwise. Start-ups are counted; each WSACleanup
//   counts one off. Versions 1.1 up to 2.2 are accepted.
// - Errors: the calls return SOCKET_ERROR (or INVALID_SOCKET) and
//   WSAGetLastError() gives the platform's WSAE... code for the calling
//   thread (it is the thread's GetLastError value).
// - A socket is made non-blocking with ioctlsocket(s, FIONBIO, &one). Then
//   connect() returns SOCKET_ERROR with WSAEWOULDBLOCK while the connection is
//   being made, and select() reports the outcome: the socket is writable once
//   connected; a refused or failed connection shows in the exception set
//   (when the caller asked for it) and is not reported writable.
//   recv() and send() return SOCKET_ERROR with WSAEWOULDBLOCK when they would
//   wait.
// - select() ignores nfds and works on the platform's fd_set: a count and an
//   array of at most FD_SETSIZE sockets (FD_ZERO, FD_SET, FD_CLR, FD_ISSET).
//   It leaves only the ready sockets in each set and returns their number,
//   0 at the time-out (NULL waits without limit, {0, 0} only tests), and
//   SOCKET_ERROR with WSAEINVAL when all three sets are empty.
// - recv() returns 0 when the peer closed the connection. send() never raises
//   a signal on a closed connection; it fails with WSAECONNRESET.
// - getaddrinfo() returns 0 or a WSA error code (WSAHOST_NOT_FOUND for an
//   unknown name) and gives IPv4 addresses only; it blocks while the name is
//   looked up, so a caller that must stay responsive runs it on a thread of
//   its own.
//
// The C library of the host defines its own select types in the standard
// headers; the platform's fd_set is a type of its own (WinsockFdSet) under the
// platform's name, and struct timeval is the host's (same fields).
#pragma once

#include <cstdlib>  // settles the host's select declarations before ours

#include "kernel/WinTypes.h"

// The host's u_char ... u_long come with the standard headers (its u_long is
// 64 bits wide), so the declarations here use sized types instead.
typedef UINT_PTR SOCKET;

#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

// ---- start-up -------------------------------------------------------------------

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
} WSADATA, *LPWSADATA;

// ---- error codes ------------------------------------------------------------------

#define WSABASEERR 10000
#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEMSGSIZE 10040L
#define WSAEPROTONOSUPPORT 10043L
#define WSAEOPNOTSUPP 10045L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAEHOSTUNREACH 10065L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_RECOVERY 11003L
#define WSANO_DATA 11004L

// ---- addresses ----------------------------------------------------------------------

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define IPPROTO_TCP 6
#define INADDR_ANY 0x00000000u
#define INADDR_NONE 0xffffffffu
#define INADDR_LOOPBACK 0x7f000001u

// An IPv4 address in network byte order.
struct in_addr {
    ULONG s_addr;
};

struct sockaddr {
    USHORT sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    USHORT sin_port;          // network byte order
    struct in_addr sin_addr;  // network byte order
    char sin_zero[8];
};
typedef struct sockaddr SOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

// getaddrinfo's results, in the platform's field order.
#define AI_PASSIVE 0x0001
#define AI_CANONNAME 0x0002
#define AI_NUMERICHOST 0x0004
typedef struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    struct sockaddr* ai_addr;
    struct addrinfo* ai_next;
} ADDRINFOA, *PADDRINFOA;

// ---- select -------------------------------------------------------------------------

#ifdef FD_SETSIZE
#undef FD_SETSIZE
#endif
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_SETSIZE 64

struct WinsockFdSet {
    UINT fd_count;
    SOCKET fd_array[FD_SETSIZE];
};
#define fd_set WinsockFdSet

#ifndef __timeval_defined
#define __timeval_defined 1
struct timeval {
    long tv_sec;
    long tv_usec;
};
#endif

// Adds a socket once; a full set ignores further sockets, as the platform does.
inline void WinsockFdAdd(SOCKET s, fd_set* set) {
    for (UINT i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s) return;
    if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = s;
}
inline void WinsockFdRemove(SOCKET s, fd_set* set) {
    for (UINT i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] == s) {
            for (UINT j = i + 1; j < set->fd_count; ++j) set->fd_array[j - 1] = set->fd_array[j];
            --set->fd_count;
            return;
        }
    }
}
VELL_API int __WSAFDIsSet(SOCKET s, fd_set* set);
#define FD_ZERO(set) (((fd_set*)(set))->fd_count = 0)
#define FD_SET(s, set) WinsockFdAdd((SOCKET)(s), (fd_set*)(set))
#define FD_CLR(s, set) WinsockFdRemove((SOCKET)(s), (fd_set*)(set))
#define FD_ISSET(s, set) __WSAFDIsSet((SOCKET)(s), (fd_set*)(set))

// ---- ioctlsocket ----------------------------------------------------------------------

#define FIONBIO ((long)0x8004667E)  // *argp nonzero: non-blocking

// ---- the calls -------------------------------------------------------------------------

VELL_API int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
VELL_API int WSACleanup();
VELL_API int WSAGetLastError();
VELL_API void WSASetLastError(int iError);

// Only AF_INET with SOCK_STREAM (protocol 0 or IPPROTO_TCP); other families
// fail with WSAEAFNOSUPPORT.
VELL_API SOCKET socket(int af, int type, int protocol);
VELL_API int closesocket(SOCKET s);
// FIONBIO only; other commands fail with WSAEINVAL.
VELL_API int ioctlsocket(SOCKET s, long cmd, ULONG* argp);
VELL_API int connect(SOCKET s, const struct sockaddr* name, int namelen);
VELL_API int send(SOCKET s, const char* buf, int len, int flags);
VELL_API int recv(SOCKET s, char* buf, int len, int flags);
VELL_API int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const struct timeval* timeout);

// A dotted IPv4 address ("a.b.c.d", also the short and hexadecimal forms)
// in network byte order; INADDR_NONE when the text is not one.
VELL_API ULONG inet_addr(const char* cp);
VELL_API USHORT htons(USHORT hostshort);
VELL_API USHORT ntohs(USHORT netshort);
VELL_API ULONG htonl(ULONG hostlong);
VELL_API ULONG ntohl(ULONG netlong);

// Looks up a host name (or a dotted address) and an optional service (a port
// number in decimal). hints may be NULL (any socket type). The list is freed
// with freeaddrinfo.
VELL_API int getaddrinfo(const char* pNodeName, const char* pServiceName, const ADDRINFOA* pHints,
                         PADDRINFOA* ppResult);
VELL_API void freeaddrinfo(PADDRINFOA pAddrInfo);
