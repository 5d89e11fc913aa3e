// HttpResponseHead.cpp: gathering and reading a stream server's response head.
#include "HttpResponseHead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "IcyMetadataParser.h"

namespace {

// The decimal number that is a header's whole value (blanks around it),
// of at most maxDigits digits; -1 when it is none.
int64_t HeaderNumber(const char* v, const char* eol, int maxDigits) {
    while (*v == ' ' || *v == '\t') ++v;
    int64_t n = 0;
    int digits = 0;
    for (; *v >= '0' && *v <= '9' && digits < maxDigits; ++v, ++digits) n = n * 10 + (*v - '0');
    while (*v == ' ' || *v == '\t') ++v;
    return digits > 0 && v == eol ? n : -1;
}

}  // namespace

bool StartsWithNoCaseA(const char* s, const char* prefix) {
    for (; *prefix; ++s, ++prefix) {
        char a = *s, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

CHttpResponseHead::Progress CHttpResponseHead::Add(const char* data, int length) {
    if (m_progress != kMore || length <= 0) return m_progress;
    const int before = m_have;
    const int take = std::min(length, Room());
    std::memcpy(m_bytes + m_have, data, (size_t)take);
    m_have += take;
    m_bytes[m_have] = 0;
    // The empty line may straddle what came before and what came now; the
    // search stops at a zero byte, which before the end of the head means
    // this is no HTTP server (one in the body is the body's business).
    const char* end = std::strstr(m_bytes + std::max(0, before - 3), "\r\n\r\n");
    if (!end) {
        if (std::memchr(m_bytes + before, 0, (size_t)take) || m_have >= kMaxBytes) return m_progress = kRefused;
        return m_progress = kMore;
    }
    m_headLength = (int)(end - m_bytes) + 4;
    Parse();
    return m_progress = kComplete;
}

void CHttpResponseHead::Parse() {
    // The head alone, as a string, so that nothing reads into the body.
    const std::string head(m_bytes, (size_t)m_headLength);
    if (std::sscanf(head.c_str(), "%*s %d", &m_status) != 1) m_status = 0;

    // Per line, names compared without case; an ice- value wins over the
    // icy- value of the same field.
    struct Field {
        const char* icy;
        const char* ice;
    };
    const Field fields[3] = {{"icy-name:", "ice-name:"}, {"icy-genre:", "ice-genre:"}, {"icy-url:", "ice-url:"}};
    bool fromIce[3] = {false, false, false};
    auto value = [](const char* v, const char* eol) {
        while (*v == ' ' || *v == '\t') ++v;
        return std::string(v, std::min((size_t)(eol - v), (size_t)kValueMax));
    };
    bool haveLocation = false;
    const char* line = std::strstr(head.c_str(), "\r\n");  // behind the status line
    while (line && line[2] && !(line[2] == '\r' && line[3] == '\n')) {
        line += 2;
        const char* eol = std::strstr(line, "\r\n");
        if (!eol) break;
        for (int i = 0; i < 3; ++i) {
            const bool isIce = StartsWithNoCaseA(line, fields[i].ice);
            if (!isIce && !StartsWithNoCaseA(line, fields[i].icy)) continue;
            m_icyHeaders = true;
            if (!isIce && fromIce[i]) continue;
            m_text[i] = value(line + std::strlen(isIce ? fields[i].ice : fields[i].icy), eol);
            fromIce[i] = isIce;
        }
        if (!haveLocation && StartsWithNoCaseA(line, "location:")) {
            m_location = value(line + 9, eol);
            haveLocation = true;
        }
        if (StartsWithNoCaseA(line, "content-length:")) m_contentLength = HeaderNumber(line + 15, eol, 18);
        if (StartsWithNoCaseA(line, "icy-metaint:")) {
            const int64_t n = HeaderNumber(line + 12, eol, 7);
            m_metaInterval = n >= 0 && n <= CIcyMetadataParser::kMaxInterval ? (int)n : -1;
        }
        line = eol;
    }
}
