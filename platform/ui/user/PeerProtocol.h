// PeerProtocol.h: the frames that the programs of a user exchange over their
// window sockets, and the socket I/O beneath them (internal to the UI library).
//
// Frame: magic, type, payload length (three little-endian 32-bit words), then
// the payload. One request and one answer per connection. A frame is read as
// it arrives: the memory it holds grows with what the peer has sent, never
// with the length it declares.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vell::ui::peer {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMagic = 0x4E495756;  // "VWIN"
constexpr uint32_t kReplyType = 100;      // the type of every answer

uint64_t NowMs();

void Put32(Bytes& b, uint32_t v);
void Put64(Bytes& b, uint64_t v);
// At most maxChars UTF-16 units, as a count and the units.
void PutText(Bytes& b, const std::u16string& s, uint32_t maxChars);

// Reads a payload front to back; any read past the end clears ok.
struct Reader {
    const Bytes& b;
    size_t pos = 0;
    bool ok = true;
    explicit Reader(const Bytes& bytes) : b(bytes) {}
    bool Need(size_t n);
    uint32_t U32();
    uint64_t U64();
    std::u16string Text(uint32_t maxChars);
};

// One frame read from a non-blocking socket, a piece at a time.
class FrameReader {
public:
    enum Status { kMore, kDone, kFailed };
    explicit FrameReader(uint32_t maxPayload) : max_(maxPayload) {}
    // Reads what the socket has now: kMore until the frame is complete;
    // kFailed on a closed socket, an error, a bad magic or a length past the limit.
    Status ReadFrom(int fd);
    uint32_t Type() const { return type_; }
    Bytes& Payload() { return payload_; }

private:
    uint32_t max_;
    uint8_t head_[12] = {};
    size_t headHave_ = 0;
    uint32_t type_ = 0;
    uint32_t length_ = 0;
    Bytes payload_;
};

// Writes (or reads) n bytes by deadline (0: none), waiting with poll; idle,
// when given, runs between waits of at most 10 ms.
bool IoAll(int fd, uint8_t* p, size_t n, bool write, uint64_t deadline, const std::function<void()>& idle);
bool SendFrame(int fd, uint32_t type, const Bytes& payload, uint64_t deadline);
// Is the peer of a connected Unix socket this user?
bool SameUser(int fd);

}  // namespace vell::ui::peer
