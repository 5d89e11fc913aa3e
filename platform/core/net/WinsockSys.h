// WinsockSys.h: the host's socket calls behind Winsock.cpp, with plain types,
// so that the platform's socket declarations and the host's never meet in one
// source file. Errors come back as the platform's WSAE... codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vell::sock {

// Each returns -1 on failure and stores the WSA error code in *err.
int SysSocketTcp4(int* err);
int SysClose(int fd, int* err);
int SysSetNonBlocking(int fd, bool on, int* err);
// Address and port in network byte order. A connect that is under way on a
// non-blocking socket gives -1 with WSAEWOULDBLOCK.
int SysConnect(int fd, uint32_t addr, uint16_t port, int* err);
int SysSend(int fd, const char* buf, int len, int* err);
int SysRecv(int fd, char* buf, int len, bool peek, int* err);

struct PollEntry {
    int fd;
    bool wantRead, wantWrite, wantExcept;
    bool connecting;  // a non-blocking connect is under way
    // Results.
    bool readable, writable, exception;
    bool connectDone;  // the connect finished (with connectError 0 or a WSA code)
    int connectError;
};
// Waits until an entry is ready or timeoutMs passes (-1: no limit). Returns
// the number of entries with a result, 0 at the time-out, -1 on failure.
int SysPoll(PollEntry* entries, int count, int timeoutMs, int* err);

uint32_t SysInetAddr(const char* text);  // INADDR_NONE (all ones) when not an address

// IPv4 addresses (network byte order) of a host; port of the service in
// network byte order (0 without one). Returns 0 or a WSA error code.
int SysResolve4(const char* node, const char* service, bool numericHost, std::vector<uint32_t>* addrs,
                uint16_t* port, std::string* canonName);

}  // namespace vell::sock
