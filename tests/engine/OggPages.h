// OggPages.h: Ogg streams of the tests taken apart into pages and put
// together again: a page's CRC mended after a change, a page given another
// serial number, and the headers of a stream sent again and again as links
// without any audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oggtest {

// The Ogg CRC of a page (polynomial 0x04C11DB7, no reflection), computed with
// the page's own CRC field as zero.
inline uint32_t OggCrc(const std::string& page) {
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        uint8_t b = (i >= 22 && i < 26) ? 0 : (uint8_t)page[i];
        crc ^= (uint32_t)b << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The length of the page that starts at `at` (its header and its segments).
inline size_t PageLength(const std::string& bytes, size_t at) {
    const size_t segments = (uint8_t)bytes[at + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += (uint8_t)bytes[at + 27 + i];
    return length;
}

// The page of `bytes` that starts at `at`, with its CRC made right again.
inline void MendCrc(std::string& bytes, size_t at) {
    const uint32_t crc = OggCrc(bytes.substr(at, PageLength(bytes, at)));
    for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = (char)(crc >> (8 * i));
}

// The whole pages of an Ogg file, in order.
inline std::vector<std::string> Pages(const std::string& bytes) {
    std::vector<std::string> pages;
    for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
        const size_t length = PageLength(bytes, at);
        if (at + length > bytes.size()) break;
        pages.push_back(bytes.substr(at, length));
        at += length;
    }
    return pages;
}

// The page as a page of the logical stream `serial`.
inline std::string WithSerial(std::string page, uint32_t serial) {
    for (int i = 0; i < 4; ++i) page[14 + i] = (char)(serial >> (8 * i));
    MendCrc(page, 0);
    return page;
}

// The header pages of an Ogg Vorbis file (those before the first page with
// a sample position) sent `links` times, each time as a new logical
// stream from serial `firstSerial` on: a chain of songs without a sample.
inline std::string HeaderOnlyLinks(const std::string& ogg, int links, uint32_t firstSerial) {
    std::vector<std::string> headers;
    for (const std::string& page : Pages(ogg)) {
        int64_t granule = 0;
        for (int i = 0; i < 8; ++i) granule |= (int64_t)(uint8_t)page[6 + i] << (8 * i);
        if (granule > 0) break;
        headers.push_back(page);
    }
    std::string out;
    for (int i = 0; i < links; ++i)
        for (const std::string& page : headers) out += WithSerial(page, firstSerial + (uint32_t)i);
    return out;
}

}  // namespace oggtest
