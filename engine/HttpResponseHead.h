// HttpResponseHead.h: the head of a stream server's response (the status
// line and the header lines up to the empty line) gathered as it arrives,
// and what the stream reader takes from it: the status, a redirect's
// location, the station texts, the metadata interval and the body's
// length. It sees only bytes, so the socket loop and the fuzz target feed
// it alike.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/WinTypes.h"

// Whether s begins with prefix, ASCII letters compared without case.
bool StartsWithNoCaseA(const char* s, const char* prefix);

class CHttpResponseHead {
public:
    // The head with the body bytes that came with it; a longer head is refused.
    static constexpr int kMaxBytes = 2048;
    // Bytes of a header value that are kept.
    static constexpr int kValueMax = 256;

    enum Progress { kMore, kComplete, kRefused };

    // Adds bytes as received (at most Room() of them are taken). kComplete
    // once the empty line has arrived (what follows it is the body's);
    // kRefused for a zero byte in the head (not an HTTP server) or a head
    // that does not fit. After either, adding does nothing.
    Progress Add(const char* data, int length);
    int Room() const { return kMaxBytes - m_have; }

    // What the complete head says. Status: the number after the protocol of
    // "HTTP/1.x 200 OK" or "ICY 200 OK" (0 when there is none).
    int Status() const { return m_status; }
    // The first Location header's value (names compared without case).
    const std::string& Location() const { return m_location; }
    // The station texts of the icy- or ice- headers (an ice- value wins) as sent.
    const std::string& StationName() const { return m_text[0]; }
    const std::string& Genre() const { return m_text[1]; }
    const std::string& StationUrl() const { return m_text[2]; }
    // Any icy- or ice- name, genre or url header.
    bool IcyHeaders() const { return m_icyHeaders; }
    // icy-metaint: 0 without, -1 for one that cannot be followed (not a
    // number, or above the metadata parser's largest interval).
    int MetaInterval() const { return m_metaInterval; }
    // The body's declared length (Content-Length); -1 without one, or for
    // one that is no number of at most 18 digits.
    int64_t ContentLength() const { return m_contentLength; }
    // The body bytes that came with the head.
    const BYTE* Body() const { return reinterpret_cast<const BYTE*>(m_bytes) + m_headLength; }
    int BodyLength() const { return m_have - m_headLength; }

private:
    void Parse();

    char m_bytes[kMaxBytes + 1] = {};  // NUL behind what arrived
    int m_have = 0;
    int m_headLength = 0;  // with the empty line
    Progress m_progress = kMore;
    int m_status = 0;
    std::string m_location;
    std::string m_text[3];
    bool m_icyHeaders = false;
    int m_metaInterval = 0;
    int64_t m_contentLength = -1;
};
