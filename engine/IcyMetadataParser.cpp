// IcyMetadataParser.cpp: ICY metadata removal and StreamTitle parsing.
#include "IcyMetadataParser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/CodePages.h"

// Splits a stream into audio and metadata as a state machine that keeps its place between chunks.
// Reset sets the interval and counters; Strip then closes up the audio bytes in place and gathers
// block text in m_block until BlockComplete passes it to ParseStreamTitle. A title found there
// replaces m_title and raises m_titleCount, which Reset does not clear. An interval outside 1 to
// kMaxInterval becomes 0, and Strip then leaves the data alone.
void CIcyMetadataParser::Reset(int interval) {
    m_interval = (interval > 0 && interval <= kMaxInterval) ? interval : 0;
    m_countdown = m_interval;
    m_blockLeft = 0;
    m_inBlock = false;
    m_stored = 0;
    m_title[0] = 0;
}

int CIcyMetadataParser::Strip(BYTE* data, int length) {
    if (m_interval == 0 || length <= 0) return length > 0 ? length : 0;
    int in = 0, out = 0;
    while (in < length) {
        if (m_inBlock) {
            int n = std::min(m_blockLeft, length - in);
            int keep = std::min(n, kStoredMax - m_stored);
            if (keep > 0) {
                std::memcpy(m_block + m_stored, data + in, (size_t)keep);
                m_stored += keep;
            }
            in += n;
            m_blockLeft -= n;
            if (m_blockLeft == 0) {
                m_inBlock = false;
                m_countdown = m_interval;
                BlockComplete();
            }
        } else if (m_countdown > 0) {
            int n = std::min(m_countdown, length - in);
            // The ranges may overlap, hence memmove. With interval 4, a chunk of 4 audio bytes,
            // length byte 1, 16 text bytes and 4 audio bytes moves the second run from offset 21
            // to 4 and returns 8.
            if (out != in) std::memmove(data + out, data + in, (size_t)n);
            out += n;
            in += n;
            m_countdown -= n;
        } else {
            // The length byte of the next block.
            const int L = data[in++];
            m_block[0] = (BYTE)L;
            m_stored = 1;
            m_blockLeft = 16 * L;
            // A zero length byte ends the block at once without BlockComplete, so the last title
            // stays.
            if (m_blockLeft == 0) {
                m_countdown = m_interval;
            } else {
                m_inBlock = true;
            }
        }
    }
    return out;
}

void CIcyMetadataParser::BlockComplete() {
    WCHAR title[kTitleMax + 1];
    if (ParseStreamTitle(m_block + 1, m_stored - 1, title)) {
        std::memcpy(m_title, title, (std::char_traits<WCHAR>::length(title) + 1) * sizeof(WCHAR));
        ++m_titleCount;
    }
}

namespace {

int Find(const BYTE* text, int from, int length, const char* what) {
    const int n = (int)std::strlen(what);
    for (int i = from; i + n <= length; ++i)
        if (std::memcmp(text + i, what, (size_t)n) == 0) return i;
    return -1;
}

}  // namespace

BOOL CIcyMetadataParser::ParseStreamTitle(const BYTE* text, int length, WCHAR* out) {
    out[0] = 0;
    if (!text || length <= 0) return FALSE;
    int key = Find(text, 0, length, "StreamTitle=");
    if (key < 0) return FALSE;
    int start = key + 12;
    int end;
    if (start < length && text[start] == '\'') {
        ++start;
        end = Find(text, start, length, "';");
    } else {
        end = Find(text, start, length, ";");
    }
    if (end < 0) return FALSE;
    int n = std::min(end - start, kTitleMax);
    // Servers send titles in UTF-8, older ones in Windows-1252.
    const LPCSTR title = (LPCSTR)(text + start);
    const UINT codePage = vell::AnsiTextCodePage(std::string_view(title, n > 0 ? size_t(n) : 0));
    int chars = n > 0 ? MultiByteToWideChar(codePage, 0, title, n, out, kTitleMax) : 0;
    // MultiByteToWideChar adds no terminator when given a byte count. An empty title still returns
    // TRUE and so replaces the previous one.
    out[chars > 0 ? chars : 0] = 0;
    return TRUE;
}
