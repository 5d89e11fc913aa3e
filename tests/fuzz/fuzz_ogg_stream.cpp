// fuzz_ogg_stream.cpp: fuzz target for Ogg Vorbis streams: the stream
// decoder fed by hand in pieces, and the engine's stream playback (sniffing,
// decode loop, stream titles) over a loopback server.
//
// Input: byte 0 picks the size of the pieces the bytes arrive in (1 to
// 4,096), byte 1 the output room in sample frames (1 to 256); the rest is
// what the server sends after its head. The decoder alone takes the first
// 4,096 bytes as the engine does to recognise the stream, then the rest a
// piece at a time, decoding into that room: what it gives must be whole
// frames within the room, and it must never stand still with input left.
// The engine then plays the same bytes as a radio stream to their end.
#include <tremor/ivorbiscodec.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "FuzzEngine.h"
#include "OggStreamDecoder.h"
#include "ScriptedHttpServer.h"

namespace {

// Output enough for any honest input of the driver's sizes.
constexpr size_t kMaxPcmBytes = 8u << 20;

void CheckComments(const COggStreamDecoder& d) {
    if (const vorbis_comment* c = d.Comments())
        for (int i = 0; i < c->comments; ++i)
            if (c->comment_lengths[i] < 0) std::abort();
}

void DecodeAlone(const uint8_t* data, size_t size, size_t piece, int roomFrames) {
    COggStreamDecoder d;
    size_t at = std::min<size_t>(size, COggStreamDecoder::kInputSize);
    d.Feed(data, int(at));
    if (!d.Start()) return;
    const VorbisStreamInfo info = d.Info();
    if (info.channels <= 0 || info.rate <= 0) std::abort();
    const int frame = 2 * info.channels, room = frame * roomFrames;
    std::vector<BYTE> out(static_cast<size_t>(room));
    size_t total = 0;
    for (;;) {
        int placed = 0;
        if (const int wanted = d.GetInputLength(); wanted > 0) {
            placed = int(std::min({size_t(wanted), piece, size - at}));
            if (placed == 0) break;  // the stream has ended
            std::memcpy(d.GetInputBuffer(), data + at, size_t(placed));
            d.SetInputLength(placed);
            at += size_t(placed);
        }
        int produced = 0;
        const int result = d.Decode(out.data(), room, &produced);
        if (produced < 0 || produced > room || produced % frame != 0) std::abort();
        CheckComments(d);
        if (result == COggStreamDecoder::kError) break;
        if (result == COggStreamDecoder::kOutputFull && produced == 0 && placed == 0) std::abort();  // stands still
        total += size_t(produced);
        if (total > kMaxPcmBytes) break;
    }
}

// Plays the bytes as a radio station on the loopback sends them: a head,
// then the bytes a piece at a time, and the end of the connection. The
// station is made for each input and gone with it (a server keeps every
// connection's thread until it stops).
void PlayAsStream(const uint8_t* data, size_t size, size_t piece) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    vtest::ScriptedHttpServer station;
    const bool started = station.Start([&](vtest::ScriptedHttpServer::Connection& c) {
        if (!c.Send("ICY 200 OK\r\nicy-name:Fuzz Radio\r\ncontent-type:application/ogg\r\n\r\n")) return;
        for (size_t at = 0; at < body.size(); at += piece)
            if (!c.Send(body.substr(at, piece))) return;
    });
    if (!started) std::abort();
    CSoundEngine* engine = fuzz::Engine();
    StreamSettings settings{};
    EngineGetStreamSettings(engine, &settings);
    settings.blockCount = 4;
    settings.prebufferBlocks = 1;
    EngineSetStreamSettings(engine, &settings);
    if (!EngineOpenUrl(engine, station.Url16("/live.ogg").c_str())) std::abort();
    fuzz::PlayToEnd(engine);
    WCHAR title[MAX_PATH];
    if (EngineGetStreamTitle(engine, title) && std::char_traits<WCHAR>::find(title, MAX_PATH, 0) == nullptr) std::abort();
    EngineClose(engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t piece = 1 + size_t(data[0]) * 16;
    const int roomFrames = 1 + data[1];
    DecodeAlone(data + 2, size - 2, piece, roomFrames);
    PlayAsStream(data + 2, size - 2, piece);
    return 0;
}
