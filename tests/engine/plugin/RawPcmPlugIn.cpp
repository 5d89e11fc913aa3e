// RawPcmPlugIn.cpp: an example decoder plug-in for the tests. It plays
// "VPCM" files and streams, a raw PCM container:
//   0  "VPCM"
//   4  channels (16-bit), 6 bits per sample (16-bit), 8 sample rate (32-bit)
//   12 tag bytes T (32-bit), 16 T bytes of "NAME=value\n" lines (UTF-8:
//      TITLE, ARTIST, ALBUM, COMMENT, GENRE, YEAR, TRACK), then the PCM.
// Built once as the real plug-in (file, stream, seek and tag capabilities)
// and as variants that each break the interface in one way (VPCM_<variant>).
// An exported counter function lets the tests see what the host called.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DecoderPlugIn.h"

// Fills a table of callbacks that a host fetches through one exported function and then drives.
// File playback keeps the open FILE, its header and a byte position in globals, from OpenMedia
// through DecodeMedia and SeekMedia to CloseMedia. Stream playback reads no file: the host hands
// in blocks, and only the header and a count of header bytes still to drop are kept between calls.
// Both paths share ParseHeader and hand out the PCM unchanged in whole frames. As the state is
// global, one file and one stream can be open at a time.
#define VPCM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int vpcmStartups = 0;
int vpcmShutdowns = 0;
int vpcmEqualizerCalls = 0;
// Stays -1 until the first ApplyEqualizer call.
int vpcmLastPreamp = -1;
int vpcmEndDecodings = 0;
}  // namespace

// What the host called: 0 Startup, 1 Shutdown, 2 ApplyEqualizer calls, 3 the
// last preamp received, 4 EndDecoding calls.
VPCM_EXPORT int vpcmCounter(int which) {
    const int values[] = {vpcmStartups, vpcmShutdowns, vpcmEqualizerCalls, vpcmLastPreamp, vpcmEndDecodings};
    return which >= 0 && which < 5 ? values[which] : -1;
}

namespace {

struct Header {
    int channels = 0, bits = 0, rate = 0;
    uint32_t tagBytes = 0;
    std::string tags;
    // Offset of the first PCM byte, counted from the start of the file or stream.
    long dataStart = 0;
};

// Reads n little-endian bytes, at most 4, from the highest down: 44 AC 00 00 gives 0xAC44, which
// is 44100.
uint32_t Le(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Parses a header from memory; the tag text only when all of it is there.
bool ParseHeader(const unsigned char* p, size_t n, Header* h) {
    if (n < 16 || std::memcmp(p, "VPCM", 4) != 0) return false;
    h->channels = (int)Le(p + 4, 2);
    h->bits = (int)Le(p + 6, 2);
    h->rate = (int)Le(p + 8, 4);
    h->tagBytes = Le(p + 12, 4);
    // This cap also bounds the buffer that ReadFileHeader allocates from the field.
    if (h->tagBytes > 65536) return false;
    h->dataStart = 16 + (long)h->tagBytes;
    // A block that ends inside the tag text still succeeds, with empty tags and a correct
    // dataStart; OpenStreamData relies on this for a short first block.
    if (n >= 16 + h->tagBytes) h->tags.assign(reinterpret_cast<const char*>(p + 16), h->tagBytes);
    return true;
}

std::string ToUtf8(const WCHAR* s) {
    std::string out;
    for (; s && *s; ++s) {
        uint32_t c = *s;
        // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. Looking at s[1] stays inside the string, since at worst it is the
        // terminator. A lone half falls through to the three-byte form.
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++s - 0xDC00);
        if (c < 0x80) out += (char)c;
        else if (c < 0x800) out += (char)(0xC0 | c >> 6), out += (char)(0x80 | (c & 0x3F));
        else if (c < 0x10000) out += (char)(0xE0 | c >> 12), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
        else out += (char)(0xF0 | c >> 18), out += (char)(0x80 | ((c >> 12) & 0x3F)), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

// Parses twice: the 16 fixed bytes give the tag length, then the whole header is parsed for its
// text. Unlike ParseHeader alone, it refuses a file that ends inside its tags. On success the file
// stands at the first PCM byte.
bool ReadFileHeader(FILE* f, Header* h) {
    unsigned char fixed[16];
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(fixed, 1, 16, f) != 16 || !ParseHeader(fixed, 16, h)) return false;
    std::vector<unsigned char> all(16 + h->tagBytes);
    std::memcpy(all.data(), fixed, 16);
    if (std::fread(all.data() + 16, 1, h->tagBytes, f) != h->tagBytes) return false;
    return ParseHeader(all.data(), all.size(), h);
}

// ASCII and Latin text of the tag lines into a UTF-16 field.
void PutText(WCHAR* field, size_t size, const std::string& value) {
#if VPCM_HOSTILE
    (void)value;
    for (size_t i = 0; i < size; ++i) field[i] = u'A';  // no terminator at all
#else
    size_t i = 0;
    // Keeps one unit for the terminator, so a size of 255 takes 254 characters. The cast stops a
    // byte such as 0xE9 from being sign-extended to 0xFFE9.
    for (; i + 1 < size && i < value.size(); ++i) field[i] = (unsigned char)value[i];
    field[i] = 0;
#endif
}

// Fields without a tag line keep what the caller had in them, and a repeated name overwrites the
// earlier value.
void FillTag(const Header& h, TagRecord* tag) {
    size_t pos = 0;
    while (pos < h.tags.size()) {
        size_t end = h.tags.find('\n', pos);
        if (end == std::string::npos) end = h.tags.size();
        std::string line = h.tags.substr(pos, end - pos);
        // Also ends the loop after a last line without a newline, as pos then passes the size.
        pos = end + 1;
        // Splits at the first equals sign, so "TITLE=a=b" gives the value "a=b".
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "TITLE") PutText(tag->title, 255, value);
        else if (name == "ARTIST") PutText(tag->artist, 255, value);
        else if (name == "ALBUM") PutText(tag->album, 255, value);
        else if (name == "COMMENT") PutText(tag->comment, 255, value);
        else if (name == "GENRE") PutText(tag->genre, 256, value);
        else if (name == "YEAR") tag->year = std::atoi(value.c_str());
        else if (name == "TRACK") tag->track = std::atoi(value.c_str());
    }
}

int FrameBytes(const Header& h) { return h.channels * h.bits / 8; }

// ---- the open file -------------------------------------------------------------

FILE* g_file = nullptr;
Header g_header;
long g_dataBytes = 0;
long g_position = 0;  // data bytes delivered

void Startup() { ++vpcmStartups; }
void Shutdown() { ++vpcmShutdowns; }

DWORD QueryCapabilities() {
#if VPCM_EQUALIZER
    return PlugInCapFile | PlugInCapSeek | PlugInCapTag | PlugInCapEqualizer;
#elif VPCM_HOSTILE
    return PlugInCapFile | PlugInCapStream | PlugInCapTag;
#else
    return PlugInCapFile | PlugInCapStream | PlugInCapSeek | PlugInCapTag;
#endif
}

// The copied size includes the terminator, so the caller's buffer needs room for 8 units.
void QueryName(WCHAR* buffer) { std::memcpy(buffer, u"Raw PCM", sizeof(u"Raw PCM")); }
void ApplyEqualizer(const EqualizerSettings* settings) {
    ++vpcmEqualizerCalls;
    vpcmLastPreamp = settings->preamp;
}
void ShowSettings(HWND) {}
int CountExtensions() { return 1; }
void DescribeExtension(int index, WCHAR* extension, WCHAR* description) {
    if (index != 0) return;
    std::memcpy(extension, u".vpcm", sizeof(u".vpcm"));
    std::memcpy(description, u"Raw PCM files", sizeof(u"Raw PCM files"));
}

// Uses its own handle and header, so a probe leaves the open file's state and position alone.
BOOL ProbeFile(const WCHAR* path) {
    FILE* f = std::fopen(ToUtf8(path).c_str(), "rb");
    if (!f) return FALSE;
    Header h;
    bool ok = ReadFileHeader(f, &h);
    std::fclose(f);
    return ok;
}

void CloseMedia() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_header = Header{};
}

BOOL OpenMedia(const WCHAR* path, PlugInMediaInfo* info) {
    // Releases a file still open from an earlier call, so a failed open leaves none open.
    CloseMedia();
    g_file = std::fopen(ToUtf8(path).c_str(), "rb");
    if (!g_file) return FALSE;
    if (!ReadFileHeader(g_file, &g_header)) {
        CloseMedia();
        return FALSE;
    }
    std::fseek(g_file, 0, SEEK_END);
    g_dataBytes = std::ftell(g_file) - g_header.dataStart;
    // Drops an incomplete last frame: 10 bytes of 4-byte frames count as 8.
    if (FrameBytes(g_header) > 0) g_dataBytes -= g_dataBytes % FrameBytes(g_header);
    g_position = 0;
    std::fseek(g_file, g_header.dataStart, SEEK_SET);
    info->channels = g_header.channels;
    info->sampleRate = g_header.rate;
    info->bitsPerSample = g_header.bits;
    info->bitrateKbps = g_header.rate * FrameBytes(g_header) * 8 / 1000;
    int frame = FrameBytes(g_header);
    // The product needs 64 bits: at 44100 Hz, frames * 1000 passes the int range after about 48
    // seconds.
    info->durationMs = frame > 0 && g_header.rate > 0 ? (int)((int64_t)(g_dataBytes / frame) * 1000 / g_header.rate) : 0;
    return TRUE;
}

// Returns the time of the frame it landed on, rounded down, which can be before the one asked for:
// 1 ms at 44100 Hz is frame 44, reported as 0. A target at or past the end returns -1 and leaves
// the position as it was.
int SeekMedia(int ms) {
    if (!g_file) return -1;
    int frame = FrameBytes(g_header);
    long frames = (long)((int64_t)ms * g_header.rate / 1000);
    if ((int64_t)frames * frame >= g_dataBytes) return -1;
    g_position = frames * frame;
    std::fseek(g_file, g_header.dataStart + g_position, SEEK_SET);
    return (int)((int64_t)frames * 1000 / g_header.rate);
}

BOOL BeginDecoding() { return g_file != nullptr; }

int DecodeMedia(WAVEHDR* buffer) {
    if (!g_file) return -1;
    int frame = FrameBytes(g_header);
    long room = (long)buffer->dwBufferLength;
    room -= room % frame;
    long want = std::min(room, g_dataBytes - g_position);
    size_t got = want > 0 ? std::fread(buffer->lpData, 1, (size_t)want, g_file) : 0;
    g_position += (long)got;
    buffer->dwBytesRecorded = (DWORD)got;
#if VPCM_HOSTILE
    buffer->dwBytesRecorded = buffer->dwBufferLength + 1001;  // claims more than it may write
#endif
    // The call that delivers the last bytes already returns 1, so its buffer still holds sound to
    // play.
    return g_position >= g_dataBytes ? 1 : 0;
}

// Rewinds to the first PCM byte, because BeginDecoding only checks that a file is open.
void EndDecoding() {
    ++vpcmEndDecodings;
    g_position = 0;
    if (g_file) std::fseek(g_file, g_header.dataStart, SEEK_SET);
}

BOOL ReadOpenTag(TagRecord* tag) {
    if (!g_file) return FALSE;
    FillTag(g_header, tag);
    return TRUE;
}

BOOL ReadPathTag(const WCHAR* path, TagRecord* tag) {
    FILE* f = std::fopen(ToUtf8(path).c_str(), "rb");
    if (!f) return FALSE;
    Header h;
    bool ok = ReadFileHeader(f, &h);
    std::fclose(f);
    if (ok) FillTag(h, tag);
    return ok;
}

// ---- the open stream --------------------------------------------------------------

Header g_stream;
long g_streamSkip = 0;  // header bytes still to pass over

BOOL OpenStreamData(const BYTE* data, int length, PlugInMediaInfo* info) {
    Header h;
    if (length < 16 || !ParseHeader(data, (size_t)length, &h)) return FALSE;
    g_stream = h;
    // Nothing is consumed here: the count starts at the header's first byte, so DecodeStreamData
    // must be given the stream from its start again.
    g_streamSkip = h.dataStart;
    info->channels = h.channels;
    info->sampleRate = h.rate;
    info->bitsPerSample = h.bits;
    info->bitrateKbps = h.rate * FrameBytes(h) * 8 / 1000;
    return TRUE;
}

// Passes over the header across as many blocks as it takes: with 30 header bytes and blocks of 20,
// the first call uses 20 and yields no sound, the second skips 10. Bytes beyond the last whole
// frame, or beyond the buffer, are left out of *used, so the host must offer them again.
int DecodeStreamData(const BYTE* data, int length, DWORD* used, WAVEHDR* buffer) {
    long skip = std::min<long>(g_streamSkip, length);
    g_streamSkip -= skip;
    int frame = FrameBytes(g_stream);
    long take = std::min<long>(length - skip, (long)buffer->dwBufferLength);
    take -= take % frame;
    std::memcpy(buffer->lpData, data + skip, (size_t)take);
    buffer->dwBytesRecorded = (DWORD)take;
    *used = (DWORD)(skip + take);
#if VPCM_HOSTILE
    *used = (DWORD)length + 500;
    buffer->dwBytesRecorded = buffer->dwBufferLength * 2;
#endif
    return 0;
}

void CloseStreamData() { g_stream = Header{}; }

// The variants patch the table after it is filled, so each differs from the real one only in its
// own entry.
DecoderPlugInTable MakeTable() {
    DecoderPlugInTable t{};
    t.Version = kDecoderPlugInVersion;
    t.CharSize = kDecoderPlugInCharSize;
    t.Startup = Startup;
    t.Shutdown = Shutdown;
    t.QueryCapabilities = QueryCapabilities;
    t.QueryName = QueryName;
    t.ApplyEqualizer = ApplyEqualizer;
    t.ShowSettings = ShowSettings;
    t.CountExtensions = CountExtensions;
    t.DescribeExtension = DescribeExtension;
    t.ProbeFile = ProbeFile;
    t.OpenMedia = OpenMedia;
    t.SeekMedia = SeekMedia;
    t.BeginDecoding = BeginDecoding;
    t.DecodeMedia = DecodeMedia;
    t.EndDecoding = EndDecoding;
    t.CloseMedia = CloseMedia;
    t.ReadOpenTag = ReadOpenTag;
    t.ReadPathTag = ReadPathTag;
    t.OpenStreamData = OpenStreamData;
    t.DecodeStreamData = DecodeStreamData;
    t.CloseStreamData = CloseStreamData;
#if VPCM_VERSION100
    t.Version = 0x100;
#endif
#if VPCM_CHARSIZE1
    t.CharSize = 1;
#endif
#if VPCM_MISSING_SLOT
    t.DecodeMedia = nullptr;
#endif
#if VPCM_NULL_QUERY
    t.QueryCapabilities = nullptr;
#endif
    return t;
}

// Built when the library loads and owned by it, so the host's pointer is valid only while it stays
// loaded.
const DecoderPlugInTable g_table = MakeTable();

}  // namespace

#if !VPCM_NO_EXPORT
VELL_DECODER_PLUGIN_EXPORT const DecoderPlugInTable* mapGetDecoder() { return &g_table; }
#else
// Exported under another name, so looking up mapGetDecoder finds nothing.
VPCM_EXPORT const DecoderPlugInTable* mapGetDecoderNot() { return &g_table; }
#endif
