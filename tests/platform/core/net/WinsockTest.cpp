// WinsockTest.cpp: the socket calls as the stream reader uses them:
// non-blocking connect reported through select, receive and send on a
// non-blocking socket, the platform's fd_set, addresses and look-ups.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "LoopbackPeer.h"
#include "net/Winsock.h"

namespace {

// Checks the Winsock-style calls against a real peer on loopback. The fixture brackets its tests
// with WSAStartup and WSACleanup, while the start-up test stays outside it because it has to
// control the count itself. Connection tests share one path: start the peer, call StartConnect
// with its port, learn the outcome from WaitConnected, then exchange bytes. Error codes are read
// straight after the failing call, before another call can change them.
class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
        EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    }
    void TearDown() override { EXPECT_EQ(0, WSACleanup()); }

    static sockaddr_in Loopback(int port) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons((USHORT)port);
        sa.sin_addr.s_addr = inet_addr("127.0.0.1");
        return sa;
    }

    // A non-blocking socket whose connect to the port has been started.
    static SOCKET StartConnect(int port) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(INVALID_SOCKET, s);
        ULONG one = 1;
        EXPECT_EQ(0, ioctlsocket(s, FIONBIO, &one));
        sockaddr_in sa = Loopback(port);
        int rc = connect(s, (sockaddr*)&sa, sizeof sa);
        // A loopback connect may finish at once or still be pending, and both are fine here; only
        // an error other than would-block fails the test.
        if (rc == SOCKET_ERROR) {
            EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
        }
        return s;
    }

    // select for writing and exceptions as the stream reader does; returns
    // 'w' (connected), 'x' (failed) or 't' (time-out).
    static char WaitConnected(SOCKET s, int ms) {
        fd_set w, x;
        FD_ZERO(&w);
        FD_ZERO(&x);
        FD_SET(s, &w);
        FD_SET(s, &x);
        // The parts are seconds and microseconds: 5000 ms gives {5, 0} and 200 ms gives {0,
        // 200000}.
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        int n = select(0, nullptr, &w, &x, &tv);
        if (n == 0) return 't';
        EXPECT_EQ(1, n);
        if (FD_ISSET(s, &x)) {
            EXPECT_FALSE(FD_ISSET(s, &w));
            return 'x';
        }
        EXPECT_TRUE(FD_ISSET(s, &w));
        return 'w';
    }

    static bool Readable(SOCKET s, int ms) {
        fd_set r;
        FD_ZERO(&r);
        FD_SET(s, &r);
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        // Also true once the peer has closed, because recv can then return 0 without waiting;
        // callers tell data from the end by what recv returns.
        return select(0, &r, nullptr, nullptr, &tv) == 1 && FD_ISSET(s, &r);
    }
};

TEST(WinsockStartup, CallsNeedStartupAndStartupsAreCounted) {
    // This needs a start-up count of zero, so a test that left its own start-up open in the same
    // process would make it fail.
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());

    WSADATA data;
    EXPECT_EQ(WSAVERNOTSUPPORTED, WSAStartup(MAKEWORD(1, 0), &data));
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    // Asking for 3.0 succeeds but is answered with 2.2, and it raises the count to two. The
    // refused 1.0 request above must not have counted.
    ASSERT_EQ(0, WSAStartup(MAKEWORD(3, 0), &data));
    EXPECT_EQ(MAKEWORD(2, 2), data.wVersion);
    EXPECT_EQ(0, WSACleanup());
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);  // one start-up is still counted
    EXPECT_NE(INVALID_SOCKET, s);
    EXPECT_EQ(0, closesocket(s));
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, 0));
}

TEST_F(WinsockTest, OnlyTcpOverIpv4) {
    EXPECT_EQ(INVALID_SOCKET, socket(23 /* AF_INET6 */, SOCK_STREAM, 0));
    EXPECT_EQ(WSAEAFNOSUPPORT, WSAGetLastError());
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, 2 /* SOCK_DGRAM */, 0));
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(INVALID_SOCKET, s);
    ULONG one = 1;
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(s, 0x4004667F /* FIONREAD */, &one));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    closesocket(s);
    EXPECT_EQ(SOCKET_ERROR, closesocket(INVALID_SOCKET));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST_F(WinsockTest, NonBlockingConnectBecomesWritable) {
    vtest::LoopbackPeer peer;
    ASSERT_TRUE(peer.Start([](vtest::LoopbackPeer::Connection& c) { c.Receive(100, 5000); }));
    SOCKET s = StartConnect(peer.Port());
    EXPECT_EQ('w', WaitConnected(s, 5000));
    EXPECT_EQ(5, send(s, "hello", 5, 0));
    closesocket(s);
}

TEST_F(WinsockTest, RefusedConnectShowsInTheExceptionSetOnly) {
    // Host sockets mark a refused connect as writable, whereas Winsock marks it in the exception
    // set alone. WaitConnected therefore also checks that the write set is clear before it returns
    // 'x'.
    SOCKET s = StartConnect(vtest::LoopbackPeer::UnusedPort());
    EXPECT_EQ('x', WaitConnected(s, 5000));
    closesocket(s);
}

TEST_F(WinsockTest, ConnectArgumentsAreChecked) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = Loopback(0);
    EXPECT_EQ(SOCKET_ERROR, connect(s, (sockaddr*)&sa, sizeof sa));
    EXPECT_EQ(WSAEADDRNOTAVAIL, WSAGetLastError());
    // A sockaddr_in takes 16 bytes, so 8 is too short. The port is still 0, yet the expected error
    // is now WSAEFAULT, which means the length is judged before the port.
    EXPECT_EQ(SOCKET_ERROR, connect(s, (sockaddr*)&sa, 8));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    closesocket(s);
}

TEST_F(WinsockTest, ReceiveWouldBlockThenDataThenEnd) {
    vtest::LoopbackPeer peer;
    // The peer stays silent until "go" arrives, or for 5 s at most, so the would-block check below
    // does not race with the response.
    ASSERT_TRUE(peer.Start([](vtest::LoopbackPeer::Connection& c) {
        c.Receive(10, 5000);  // "go"
        c.Send("response bytes");
    }));
    SOCKET s = StartConnect(peer.Port());
    ASSERT_EQ('w', WaitConnected(s, 5000));
    char buf[64];
    EXPECT_EQ(SOCKET_ERROR, recv(s, buf, sizeof buf, 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    EXPECT_FALSE(Readable(s, 50));
    ASSERT_EQ(2, send(s, "go", 2, 0));

    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        // A quiet 200 ms only means another round; the 10 s limit ends the loop if the peer never
        // closes. The 14 bytes may come in several pieces, so they are collected until recv
        // returns 0.
        if (!Readable(s, 200)) continue;
        int n = recv(s, buf, sizeof buf, 0);
        ASSERT_NE(SOCKET_ERROR, n) << WSAGetLastError();
        if (n == 0) break;  // the peer closed
        got.append(buf, (size_t)n);
    }
    EXPECT_EQ("response bytes", got);
    closesocket(s);
}

TEST_F(WinsockTest, SendToAResetConnectionFailsWithoutASignal) {
    vtest::LoopbackPeer peer;
    // The peer resets only after our first byte, so the connect itself is
    // always seen complete before the reset arrives.
    ASSERT_TRUE(peer.Start([](vtest::LoopbackPeer::Connection& c) {
        c.Receive(1, 5000);
        c.Reset();
    }));
    SOCKET s = StartConnect(peer.Port());
    ASSERT_EQ('w', WaitConnected(s, 5000));
    ASSERT_EQ(1, send(s, "!", 1, 0));
    // After Join the script has already called Reset, so the sends below start on a connection the
    // peer has dropped.
    peer.Join();
    // The first sends may still be accepted by the local stack; a reset
    // connection then refuses further ones.
    std::string block(4096, 'x');
    int rc = 0;
    // After each accepted send, Readable gives the reset up to 10 ms to arrive, so 200 rounds wait
    // about 2 s at worst.
    for (int i = 0; i < 200 && rc != SOCKET_ERROR; ++i) {
        rc = send(s, block.data(), (int)block.size(), 0);
        if (rc != SOCKET_ERROR) Readable(s, 10);
    }
    ASSERT_EQ(SOCKET_ERROR, rc);
    EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
    closesocket(s);
}

TEST_F(WinsockTest, SelectTimesOutAndRefusesEmptySets) {
    vtest::LoopbackPeer peer;
    ASSERT_TRUE(peer.Start([](vtest::LoopbackPeer::Connection& c) { c.Receive(10, 3000); }));
    SOCKET s = StartConnect(peer.Port());
    ASSERT_EQ('w', WaitConnected(s, 5000));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(Readable(s, 200));
    // The bound is 150 ms and not 200, so a wait that ends slightly early still passes, while a
    // select that returns at once does not.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));

    fd_set empty;
    FD_ZERO(&empty);
    timeval tv{0, 0};
    EXPECT_EQ(SOCKET_ERROR, select(0, &empty, nullptr, nullptr, &tv));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    // This byte ends the script's Receive, so the peer's destructor need not sit out the rest of
    // its 3 s.
    send(s, "x", 1, 0);
    closesocket(s);
}

TEST(WinsockFdSet, MacrosKeepACountedArray) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(5, &set);
    FD_SET(7, &set);
    // Adding 5 again must leave the count at 2, since the set is a list of distinct sockets and
    // not a bit mask.
    FD_SET(5, &set);
    EXPECT_EQ(2u, set.fd_count);
    EXPECT_TRUE(FD_ISSET(7, &set));
    FD_CLR(5, &set);
    EXPECT_FALSE(FD_ISSET(5, &set));
    EXPECT_TRUE(FD_ISSET(7, &set));
    // Socket 7 is still in the set, so this makes 101 candidates; the count must stop at
    // FD_SETSIZE and the surplus be dropped.
    for (int i = 0; i < 100; ++i) FD_SET(100 + i, &set);
    EXPECT_EQ((UINT)FD_SETSIZE, set.fd_count);
}

TEST(WinsockAddresses, DottedAddressesAndByteOrder) {
    struct Case {
        const char* text;
        ULONG hostOrder;
    } cases[] = {
        {"127.0.0.1", 0x7f000001u}, {"10.1.2.3", 0x0a010203u}, {"255.255.255.254", 0xfffffffeu},
        {"127.1", 0x7f000001u},     {"0x7f.1", 0x7f000001u},   {"1.2.3.256", INADDR_NONE},
        {"host.example", INADDR_NONE}, {"", INADDR_NONE},      {"1.2.3.4 ", INADDR_NONE},
    };
    // In the short forms the last part fills the remaining three bytes, so "127.1" and "0x7f.1"
    // both give 0x7f000001. Bad text, such as a part above 255 or a trailing space, must give
    // INADDR_NONE.
    for (const Case& c : cases) {
        ULONG a = inet_addr(c.text);
        EXPECT_EQ(c.hostOrder, a == INADDR_NONE ? a : ntohl(a)) << c.text;
    }
    // These values hold on a little-endian host, where the conversion swaps the bytes.
    EXPECT_EQ(0x3412, htons(0x1234));
    EXPECT_EQ(0x78563412u, htonl(0x12345678u));
}

TEST_F(WinsockTest, LookUpGivesIpv4Addresses) {
    ADDRINFOA hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        PADDRINFOA res = nullptr;
        ASSERT_EQ(0, getaddrinfo(host, "8000", &hints, &res)) << host;
        ASSERT_NE(nullptr, res);
        // One loopback entry is enough, but the whole list is walked because each entry must be
        // IPv4 and carry port 8000.
        bool loopback = false;
        for (PADDRINFOA p = res; p; p = p->ai_next) {
            ASSERT_EQ(AF_INET, p->ai_family);
            auto* sa = (sockaddr_in*)p->ai_addr;
            EXPECT_EQ(8000, ntohs(sa->sin_port));
            loopback = loopback || ntohl(sa->sin_addr.s_addr) == 0x7f000001u;
        }
        EXPECT_TRUE(loopback) << host;
        freeaddrinfo(res);
    }
    PADDRINFOA res = nullptr;
    // With AI_NUMERICHOST only address text is accepted, so a name fails and res must stay null.
    hints.ai_flags = AI_NUMERICHOST;
    EXPECT_EQ(WSAHOST_NOT_FOUND, getaddrinfo("not-a-number", nullptr, &hints, &res));
    EXPECT_EQ(nullptr, res);
    // The host is valid and there are no hints, so the error comes from the service: it has to be
    // a number here, not a name.
    EXPECT_EQ(WSAEINVAL, getaddrinfo("127.0.0.1", "http", nullptr, &res));
}

}  // namespace
