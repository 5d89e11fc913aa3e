// PeerProtocol.cpp: frame encoding and incremental socket reads.
#include "user/PeerProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vell::ui::peer {

// Builds and parses byte payloads and moves whole frames over a socket. SendFrame puts a 12-byte
// header before the payload and leaves the writing to IoAll. On the receiving side FrameReader
// gathers header and payload over several calls, keeping its progress in its fields, and Reader
// takes a payload apart in the order in which the Put functions wrote it. Deadlines are absolute
// NowMs values from a steady clock, so a change of the system time does not move them.
uint64_t NowMs() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The lowest byte goes first whatever the host's byte order: 258 becomes 2, 1, 0, 0.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void Put64(Bytes& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void PutText(Bytes& b, const std::u16string& s, uint32_t maxChars) {
    uint32_t n = std::min<uint32_t>((uint32_t)s.size(), maxChars);
    Put32(b, n);
    for (uint32_t i = 0; i < n; ++i) {
        b.push_back(uint8_t(s[i]));
        b.push_back(uint8_t(s[i] >> 8));
    }
}

bool Reader::Need(size_t n) {
    // The reads keep pos within b.size(), so the subtraction cannot wrap, as pos + n could. Once
    // ok is false, later reads fail too.
    if (!ok || b.size() - pos < n) ok = false;
    return ok;
}

uint32_t Reader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[pos++]) << (8 * i);
    return v;
}

uint64_t Reader::U64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(b[pos++]) << (8 * i);
    return v;
}

std::u16string Reader::Text(uint32_t maxChars) {
    uint32_t n = U32();
    // Checked before the string is allocated, so a false count costs no memory: 3 units need 6
    // more bytes.
    if (n > maxChars || !Need(size_t(n) * 2)) {
        ok = false;
        return {};
    }
    std::u16string s(n, u'\0');
    for (uint32_t i = 0; i < n; ++i, pos += 2) s[i] = char16_t(b[pos] | (b[pos + 1] << 8));
    return s;
}

FrameReader::Status FrameReader::ReadFrom(int fd) {
    for (;;) {
        uint8_t chunk[16384];
        uint8_t* into = headHave_ < sizeof head_ ? head_ + headHave_ : chunk;
        // Asks for no more than the rest of the header, so payload bytes never land in head_:
        // after 5 bytes, 7 are wanted.
        size_t want = headHave_ < sizeof head_ ? sizeof head_ - headHave_
                                               : std::min<size_t>(sizeof chunk, length_ - payload_.size());
        ssize_t k = recv(fd, into, want, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kMore;
        if (k <= 0) return kFailed;
        if (headHave_ < sizeof head_) {
            headHave_ += size_t(k);
            if (headHave_ < sizeof head_) continue;
            Bytes hb(head_, head_ + sizeof head_);
            Reader r(hb);
            if (r.U32() != kMagic) return kFailed;
            type_ = r.U32();
            length_ = r.U32();
            if (length_ > max_) return kFailed;
        } else {
            payload_.insert(payload_.end(), chunk, chunk + k);
        }
        // A length of 0 is complete right after the header, without another recv.
        if (payload_.size() == length_) return kDone;
    }
}

bool IoAll(int fd, uint8_t* p, size_t n, bool write, uint64_t deadline, const std::function<void()>& idle) {
    while (n) {
        pollfd pf{fd, short(write ? POLLOUT : POLLIN), 0};
        int wait = idle ? 10 : 1000;
        if (deadline) {
            uint64_t now = NowMs();
            if (now >= deadline) return false;
            // Cut to the time left: 4 ms before the deadline, a wait of 10 becomes 4.
            wait = (int)std::min<uint64_t>((uint64_t)wait, deadline - now);
        }
        int pr = poll(&pf, 1, wait);
        if (pr < 0 && errno != EINTR) return false;
        if (pr <= 0) {
            if (idle) idle();
            continue;
        }
        // With MSG_NOSIGNAL a write to a closed peer fails with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        ssize_t k = write ? ::send(fd, p, n, MSG_NOSIGNAL) : ::recv(fd, p, n, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

bool SendFrame(int fd, uint32_t type, const Bytes& payload, uint64_t deadline) {
    Bytes frame;
    frame.reserve(12 + payload.size());
    Put32(frame, kMagic);
    Put32(frame, type);
    Put32(frame, (uint32_t)payload.size());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return IoAll(fd, frame.data(), frame.size(), true, deadline, nullptr);
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials, not the peer's messages; a failed lookup counts as
    // another user.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

}  // namespace vell::ui::peer
