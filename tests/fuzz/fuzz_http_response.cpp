// fuzz_http_response.cpp: fuzz target for the stream reader's reading of a
// server's response head (status line, headers, redirect, station texts,
// metadata interval, declared length) and of the body bytes that come with it.
//
// Input: byte 0 picks the size of the pieces (1 ... 256) the head arrives
// in; the rest is what the server sends. It is fed once whole and once in
// pieces (up to the piece that completes the head, as the socket loop
// stops): both must agree, and what comes out must keep its bounds. The body
// bytes of a complete head then go through the metadata parser as the
// reader's first block does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "HttpResponseHead.h"
#include "IcyMetadataParser.h"

namespace {

CHttpResponseHead::Progress Feed(CHttpResponseHead& head, const char* data, size_t size, size_t piece) {
    CHttpResponseHead::Progress p = CHttpResponseHead::kMore;
    for (size_t at = 0; at < size && p == CHttpResponseHead::kMore; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        // A copy of exactly the piece, so that reading past it is caught.
        std::vector<char> copy(data + at, data + at + n);
        p = head.Add(copy.data(), (int)n);
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = 1 + data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    CHttpResponseHead whole, pieces;
    const auto a = Feed(whole, bytes, length, length ? length : 1);
    const auto b = Feed(pieces, bytes, length, piece);
    if (a != b) std::abort();
    if (a != CHttpResponseHead::kComplete) return 0;
    if (whole.Status() != pieces.Status() || whole.Location() != pieces.Location() ||
        whole.StationName() != pieces.StationName() || whole.Genre() != pieces.Genre() ||
        whole.StationUrl() != pieces.StationUrl() || whole.IcyHeaders() != pieces.IcyHeaders() ||
        whole.MetaInterval() != pieces.MetaInterval() || whole.ContentLength() != pieces.ContentLength())
        std::abort();
    // Pieces stop at the one that completed the head: their body is what came with it.
    if (pieces.BodyLength() > whole.BodyLength() ||
        !std::equal(pieces.Body(), pieces.Body() + pieces.BodyLength(), whole.Body()))
        std::abort();
    for (const std::string* s : {&whole.Location(), &whole.StationName(), &whole.Genre(), &whole.StationUrl()})
        if (s->size() > (size_t)CHttpResponseHead::kValueMax) std::abort();
    if (whole.MetaInterval() < -1 || whole.MetaInterval() > CIcyMetadataParser::kMaxInterval) std::abort();
    if (whole.ContentLength() < -1) std::abort();
    if (whole.BodyLength() < 0 || whole.BodyLength() > CHttpResponseHead::kMaxBytes) std::abort();

    if (whole.MetaInterval() >= 0) {
        std::vector<BYTE> body(whole.Body(), whole.Body() + whole.BodyLength());
        CIcyMetadataParser icy;
        icy.Reset(whole.MetaInterval());
        const int left = icy.Strip(body.data(), (int)body.size());
        if (left < 0 || left > (int)body.size()) std::abort();
    }
    return 0;
}
