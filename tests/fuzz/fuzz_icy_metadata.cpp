// fuzz_icy_metadata.cpp: fuzz target for the ICY metadata parser of the
// stream reader.
//
// Input: byte 0 picks the metadata interval (1 ... 256), byte 1 the size of
// the reads (1 ... 256); the rest is what a server sends. The stream is
// stripped once in one piece and once in reads of that size: both must give
// the same audio and the same titles. The raw bytes are also parsed as one
// block's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "IcyMetadataParser.h"

namespace {

struct Outcome {
    std::vector<uint8_t> audio;
    unsigned titles = 0;
    std::vector<WCHAR> title;
};

Outcome Strip(const uint8_t* data, size_t size, int interval, size_t chunk) {
    CIcyMetadataParser p;
    p.Reset(interval);
    Outcome o;
    std::vector<uint8_t> piece;
    for (size_t pos = 0; pos < size; pos += chunk) {
        size_t n = size - pos < chunk ? size - pos : chunk;
        piece.assign(data + pos, data + pos + n);
        int left = p.Strip(piece.data(), (int)n);
        if (left < 0 || (size_t)left > n) std::abort();
        o.audio.insert(o.audio.end(), piece.begin(), piece.begin() + left);
    }
    o.titles = p.TitleCount();
    const WCHAR* t = p.LastTitle();
    size_t len = 0;
    while (t[len]) ++len;
    if (len > (size_t)CIcyMetadataParser::kTitleMax) std::abort();
    o.title.assign(t, t + len);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int interval = 1 + data[0];
    const size_t chunk = 1 + data[1];
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    Outcome whole = Strip(stream, length, interval, length ? length : 1);
    Outcome pieces = Strip(stream, length, interval, chunk);
    if (whole.audio != pieces.audio || whole.titles != pieces.titles || whole.title != pieces.title) std::abort();

    // The text parser alone, on a copy of exactly the input's size so that
    // the sanitizer sees any read past it.
    std::vector<uint8_t> text(stream, stream + length);
    WCHAR out[CIcyMetadataParser::kTitleMax + 1];
    BOOL ok = CIcyMetadataParser::ParseStreamTitle(text.data(), (int)text.size(), out);
    size_t len = 0;
    while (out[len]) ++len;
    if (len > (size_t)CIcyMetadataParser::kTitleMax || (!ok && len != 0)) std::abort();
    return 0;
}
