// MpegInfo.cpp: probe, audio range, length methods, frame searches and seek
// for MPEG audio files.
#include "MpegInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "MpegHeader.h"
#include "PrereadFileReader.h"

namespace {

// Reads through the file reader in large windows, for the walks that look at
// a few bytes of every frame.
class CByteWindow {
public:
    explicit CByteWindow(CPrereadFileReader& reader) : m_reader(reader), m_data(kSize) {}

    // Copies count bytes at position; FALSE when fewer exist.
    BOOL Get(uint64_t position, BYTE* out, DWORD count) {
        // An empty window (m_size 0) fails this test for any position, so the first call reads. A
        // refill begins at the asked position, which suits walks that go forward. It also moves
        // the reader, so callers must Seek before they use the reader directly again.
        if (position < m_start || position + count > m_start + m_size) {
            if (m_reader.Seek((int64_t)position, 0) != position) return FALSE;
            DWORD got = 0;
            if (!m_reader.Read(m_data.data(), kSize, &got, FALSE)) {
                // The buffer may be partly overwritten after a failed read, so the window is
                // marked empty.
                m_size = 0;
                return FALSE;
            }
            // A short read near the end of the file still becomes the window, so a later, smaller
            // request there can succeed.
            m_start = position;
            m_size = got;
            if (count > got) return FALSE;
        }
        std::memcpy(out, m_data.data() + (position - m_start), count);
        return TRUE;
    }

private:
    static constexpr DWORD kSize = 65536;
    CPrereadFileReader& m_reader;
    std::vector<BYTE> m_data;
    uint64_t m_start = 0;
    DWORD m_size = 0;
};

uint32_t BigEndian32(const BYTE* p) { return MpegHeaderAt(p); }

// Bytes after the 4-byte header where a Xing header begins (the side information).
int SideInfoBytes(const MpegFrameInfo& f) {
    // The length depends on version and mode: in an MPEG-1 stereo frame the Xing header begins at
    // 4 + 32 = 36 bytes, in a mono one at 4 + 17 = 21.
    if (f.mpegVersion == 1) return f.channels == 1 ? 17 : 32;
    return f.channels == 1 ? 9 : 17;
}

// Whether the frame at p carries a Xing/Info or VBRI header, and its frame
// count (0 when it has none).
bool VbrHeader(CByteWindow& win, uint64_t p, const MpegFrameInfo& f, uint32_t* frames) {
    BYTE b[16];
    *frames = 0;
    if (f.mpegLayer == 3 && win.Get(p + 4 + SideInfoBytes(f), b, 4) &&
        (std::memcmp(b, "Xing", 4) == 0 || std::memcmp(b, "Info", 4) == 0)) {
        // The count is there only when the first flag says so.
        if (win.Get(p + 4 + SideInfoBytes(f), b, 12) && (BigEndian32(b + 4) & 1)) *frames = BigEndian32(b + 8);
        // True even when the count is missing: the frame still holds no audio, and the callers
        // skip it.
        return true;
    }
    // VBRI sits 32 bytes behind the frame header whatever the version and mode, with its frame
    // count 14 bytes into it.
    if (win.Get(p + 36, b, 4) && std::memcmp(b, "VBRI", 4) == 0) {
        if (win.Get(p + 36 + 14, b, 4)) *frames = BigEndian32(b);
        return true;
    }
    return false;
}

// Seven bits from each byte: 00 00 02 01 is 2 * 128 + 1 = 257.
uint32_t Synchsafe(const BYTE* p) { return (uint32_t)p[0] << 21 | (uint32_t)p[1] << 14 | (uint32_t)p[2] << 7 | p[3]; }

// Where an ID3v2 tag that claims more bytes than the file holds really ends:
// behind its frames as far as the file holds them (the padding, or the
// first bytes that are no frame header, end them). header: its first 10 bytes.
uint64_t TagEndWithinFile(CByteWindow& win, const BYTE* header, uint64_t fileSize) {
    const int version = header[3];
    const uint64_t frameHeader = version == 2 ? 6 : 10;
    uint64_t p = 10;
    BYTE b[10];
    if (header[5] & 0x40) {  // an extended header comes first
        if (version < 3 || !win.Get(p, b, 4)) return p;
        // The version 2.3 size leaves out its own four bytes, the 2.4 size includes them: a 2.3
        // size of 6 puts the first frame at 10 + 4 + 6 = 20.
        p += version == 3 ? 4 + (uint64_t)BigEndian32(b) : (uint64_t)Synchsafe(b);
    }
    while (p + frameHeader <= fileSize && win.Get(p, b, (DWORD)frameHeader)) {
        const int idLength = version == 2 ? 3 : 4;
        bool id = true;
        for (int i = 0; i < idLength; ++i) id = id && ((b[i] >= 'A' && b[i] <= 'Z') || (b[i] >= '0' && b[i] <= '9'));
        // Zero padding stops here too, as 0 is neither a letter nor a digit.
        if (!id) break;
        const uint64_t size = version == 2 ? ((uint64_t)b[3] << 16 | (uint64_t)b[4] << 8 | b[5])
                              : version == 3 ? BigEndian32(b + 4)
                                             : Synchsafe(b + 4);
        // A frame that runs past the file ends the walk in front of its header, so the search for
        // audio also covers the bytes it claims.
        if (p + frameHeader + size > fileSize) break;
        p += frameHeader + size;
    }
    // The extended header's size was added unchecked and may have put p behind the end of the
    // file.
    return std::min(p, fileSize);
}

}  // namespace

BOOL IsMpegAudioData(const BYTE* d, int n) {
    if (!d || n < 4) return FALSE;
    // Only the first 4096 bytes are judged, however many the caller has.
    if (n > 4096) n = 4096;
    if (std::memcmp(d, "ID3", 3) == 0) return TRUE;
    if (std::memcmp(d, "RIFF", 4) == 0) {
        if (n < 12) return FALSE;
        if (std::memcmp(d + 8, "RMP3", 4) == 0) return TRUE;
        if (std::memcmp(d + 8, "WAVE", 4) == 0 && n > 21 && std::memcmp(d + 12, "fmt ", 4) == 0) {
            int tag = d[20] | d[21] << 8;
            // The WAVE format tags of MPEG layer 3 (0x55) and MPEG audio (0x50).
            return tag == 0x55 || tag == 0x50;
        }
        // Other RIFF files are refused without the scan below, where chance sync patterns in their
        // data could match.
        return FALSE;
    }
    for (int i = 0; i + 4 <= n; ++i) {
        MpegFrameInfo a, b;
        if (!ParseMpegHeader(MpegHeaderAt(d + i), &a)) continue;
        int next = i + a.frameBytes;
        // One header is too easily found by chance, so a second of the same stream must stand
        // exactly one frame length on: a 417-byte frame at 0 needs its successor at 417, within
        // the n bytes.
        if (next + 4 <= n && ParseMpegHeader(MpegHeaderAt(d + next), &b) && SameMpegStream(a, b)) return TRUE;
    }
    return FALSE;
}

BOOL IsMpegAudioFile(LPCWSTR path) {
    CPrereadFileReader reader(0, 0, 0);
    if (!reader.Open(path)) return FALSE;
    BYTE head[4096];
    DWORD got = 0;
    if (!reader.Read(head, sizeof head, &got, FALSE)) return FALSE;
    return IsMpegAudioData(head, (int)got);
}

void FindMpegAudioRange(CPrereadFileReader& reader, uint64_t* start, uint64_t* end) {
    const uint64_t size = reader.GetFileSize();
    *start = 0;
    *end = size;
    BYTE b[10];
    DWORD got = 0;
    if (reader.Seek(0, 0) == 0 && reader.Read(b, 10, &got, FALSE) && got == 10 && std::memcmp(b, "ID3", 3) == 0 &&
        b[3] != 0xFF && b[4] != 0xFF && !((b[6] | b[7] | b[8] | b[9]) & 0x80)) {
        // The stored size leaves out the 10-byte header: a size of 257 puts the audio at 267. The
        // test above made sure that the top bit of each size byte is clear.
        uint64_t tag = 10 + (uint64_t)Synchsafe(b + 6);
        if (b[3] >= 4 && (b[5] & 0x10)) tag += 10;  // footer
        if (tag <= size) {
            *start = tag;
        } else {
            // The claimed size is not to be trusted; the probe took the file for
            // the frames behind the tag, so look for them behind what it holds.
            CByteWindow win(reader);
            *start = TagEndWithinFile(win, b, size);
        }
    }
    // The 128 bytes must lie wholly behind *start; this keeps *end from falling below it, and
    // ReadMp3Info subtracts the two unsigned.
    if (size >= *start + 128 && reader.Seek((int64_t)(size - 128), 0) == size - 128 &&
        reader.Read(b, 3, &got, FALSE) && got == 3 && std::memcmp(b, "TAG", 3) == 0)
        *end = size - 128;
    reader.Seek(0, 0);
}

int64_t FindMpegFrame(CPrereadFileReader& reader, int version, int layer, uint64_t limit) {
    BYTE buf[4096];
    // The search begins at the reader's position and on success leaves the reader at the frame
    // found. Only the quick test is made, so a caller that needs a real frame must still parse the
    // header. Version 0 accepts every version and layer.
    uint64_t base = reader.GetPosition();
    if (base == CPrereadFileReader::kNoFile) return -1;
    DWORD kept = 0;
    for (;;) {
        DWORD got = 0;
        if (!reader.Read(buf + kept, sizeof buf - kept, &got, TRUE)) return -1;
        DWORD have = kept + got;
        if (have < 3) return -1;
        DWORD i = 0;
        for (; i + 3 <= have; ++i) {
            // The limit applies to the first byte of the header; the rest may lie behind it.
            if (base + i >= limit) return -1;
            const BYTE* p = buf + i;
            if (!MpegQuickSync(p)) continue;
            if (version && (MpegQuickVersion(p) != version || MpegQuickLayer(p) != layer)) continue;
            reader.Seek((int64_t)(base + i), 0);
            return (int64_t)(base + i);
        }
        if (got == 0) return -1;
        // Keep the bytes not yet tested and read more behind them.
        kept = have - i;
        std::memmove(buf, buf + i, kept);
        base += i;
    }
}

BOOL ReadMp3Info(CPrereadFileReader& reader, MpegFileInfo* info) {
    *info = MpegFileInfo{};
    if (!reader.IsOpen()) return FALSE;
    FindMpegAudioRange(reader, &info->audioStart, &info->audioEnd);
    const uint64_t audioBytes = info->audioEnd - info->audioStart;
    CByteWindow win(reader);
    reader.Seek((int64_t)info->audioStart, 0);
    int64_t p = FindMpegFrame(reader, 0, 0, info->audioEnd);
    while (p >= 0) {
        BYTE b[4];
        MpegFrameInfo first, second;
        if (win.Get((uint64_t)p, b, 4) && ParseMpegHeader(MpegHeaderAt(b), &first) &&
            (uint64_t)p + first.frameBytes + 4 <= info->audioEnd && win.Get((uint64_t)p + first.frameBytes, b, 4) &&
            ParseMpegHeader(MpegHeaderAt(b), &second) && SameMpegStream(first, second)) {
            info->format = first;
            uint32_t frames = 0;
            const bool header = VbrHeader(win, (uint64_t)p, first, &frames);
            // A frame with a VBR header holds no audio, so playback and seeking start one frame
            // later.
            info->firstFrame = (uint64_t)p + (header ? (uint64_t)first.frameBytes : 0);
            if (frames > 0) {
                info->totalSamples = (int64_t)frames * first.samplesPerFrame;
                // The average frame length, from which SeekMpegFrame estimates positions:
                // 4,180,000 bytes in 10,000 frames give 418, and at 1152 samples and 44100 Hz
                // 261.2 seconds and 128 kbps.
                info->format.frameBytes = (int32_t)(audioBytes / frames);
                const double seconds = (double)info->totalSamples / first.sampleRate;
                info->format.bitrateKbps = (int32_t)std::lround(audioBytes * 8.0 / seconds / 1000.0);
            } else {
                // Without a count every frame is taken to be as long as the first: 1,000,000 bytes
                // / 417 = 2398 whole frames, or 2,762,496 samples.
                info->totalSamples = (int64_t)(audioBytes / (uint64_t)first.frameBytes) * first.samplesPerFrame;
            }
            reader.Seek(0, 0);
            return TRUE;
        }
        // A sync without a matching successor was a false one. The window has moved the reader, so
        // the position is set again, one byte on.
        reader.Seek(p + 1, 0);
        p = FindMpegFrame(reader, 0, 0, info->audioEnd);
    }
    reader.Seek(0, 0);
    return FALSE;
}

BOOL ScanMp3Frames(CPrereadFileReader& reader, MpegFileInfo* info) {
    *info = MpegFileInfo{};
    if (!reader.IsOpen()) return FALSE;
    FindMpegAudioRange(reader, &info->audioStart, &info->audioEnd);
    const uint64_t end = info->audioEnd;
    CByteWindow win(reader);
    reader.Seek((int64_t)info->audioStart, 0);
    int64_t q = FindMpegFrame(reader, 0, 0, end);
    if (q >= 0) {
        // A first frame with a VBR header is no audio: the walk starts behind it.
        BYTE b[4];
        MpegFrameInfo f;
        // Only the presence of the header matters here; its count is not used, as the walk makes
        // its own.
        uint32_t frames = 0;
        if (win.Get((uint64_t)q, b, 4) && ParseMpegHeader(MpegHeaderAt(b), &f) && VbrHeader(win, (uint64_t)q, f, &frames))
            q += f.frameBytes;
    }
    int64_t count = 0;
    uint64_t byteSum = 0, kbpsSum = 0;
    MpegFrameInfo last{};
    uint64_t lastPos = 0;
    // The last frame counts as soon as its header fits, even if its data is cut off by the end.
    while (q >= 0 && (uint64_t)q + 4 <= end) {
        BYTE b[4];
        if (!win.Get((uint64_t)q, b, 4)) break;
        MpegFrameInfo f;
        if (ParseMpegHeader(MpegHeaderAt(b), &f) && (count == 0 || SameMpegStream(info->format, f))) {
            // The count can fall back to 0 when the first frame is withdrawn below; the next one
            // accepted then sets the format and start anew.
            if (count == 0) {
                info->format = f;
                info->firstFrame = (uint64_t)q;
            }
            ++count;
            byteSum += (uint64_t)f.frameBytes;
            kbpsSum += (uint64_t)f.bitrateKbps;
            last = f;
            lastPos = (uint64_t)q;
            q += f.frameBytes;
            continue;
        }
        // No frame where the last one said the next begins: that one was a
        // false sync. Search again one byte behind it.
        uint64_t from = (uint64_t)q + 1;
        if (count > 0) {
            --count;
            byteSum -= (uint64_t)last.frameBytes;
            kbpsSum -= (uint64_t)last.bitrateKbps;
            from = lastPos + 1;
            last.frameBytes = 0;
            last.bitrateKbps = 0;
        }
        reader.Seek((int64_t)from, 0);
        q = FindMpegFrame(reader, 0, 0, end);
    }
    reader.Seek(0, 0);
    if (count == 0) {
        *info = MpegFileInfo{};
        return FALSE;
    }
    // The average length is truncated (417 and 418 give 417), the bit rate below rounded to the
    // nearest.
    info->format.frameBytes = (int32_t)(byteSum / (uint64_t)count);
    info->format.bitrateKbps = (int32_t)((double)kbpsSum / (double)count + 0.5);
    info->totalSamples = count * info->format.samplesPerFrame;
    return TRUE;
}

BOOL SeekMpegFrame(CPrereadFileReader& reader, const MpegFileInfo& info, int ms, BOOL exact, int64_t* sample) {
    const MpegFrameInfo& f = info.format;
    if (!reader.IsOpen() || f.sampleRate <= 0 || f.samplesPerFrame <= 0) return FALSE;
    if (ms < 0) ms = 0;
    // The target sample per channel, computed in double so that rate times ms cannot overflow an
    // int. 10,000 ms at 44100 Hz is sample 441,000, in frame 441,000 / 1152 = 382, which begins at
    // sample 440,064.
    const int64_t g = (int64_t)((double)f.sampleRate * ms * 0.001);
    const int64_t n = g / f.samplesPerFrame;
    // The exact way walks the headers from the first frame and so reads through the file up to the
    // target; the other computes a position from the average length and takes the next sync there.
    if (exact) {
        CByteWindow win(reader);
        reader.Seek((int64_t)info.firstFrame, 0);
        int64_t q = FindMpegFrame(reader, f.mpegVersion, f.mpegLayer, info.audioEnd);
        int64_t index = 0;
        while (q >= 0) {
            BYTE b[4];
            if (!win.Get((uint64_t)q, b, 4)) return FALSE;
            MpegFrameInfo h;
            // The search does not compare sample rates, so the full header is checked before the
            // frame is counted.
            if (ParseMpegHeader(MpegHeaderAt(b), &h) && SameMpegStream(f, h)) {
                if (index == n) {
                    // The reader is left at the start of the frame, while *sample is the target
                    // itself, which may lie inside it.
                    reader.Seek(q, 0);
                    *sample = g;
                    return TRUE;
                }
                ++index;
                q += h.frameBytes;
                // The audio ended before frame n: the time asked for is past the end.
                if ((uint64_t)q >= info.audioEnd) return FALSE;
                continue;
            }
            reader.Seek(q + 1, 0);
            q = FindMpegFrame(reader, f.mpegVersion, f.mpegLayer, info.audioEnd);
        }
        return FALSE;
    }
    // With 417-byte frames, frame 382 is looked for 159,294 bytes behind the first. A frame length
    // of 0 or less starts the search at the first frame.
    reader.Seek((int64_t)(info.firstFrame + (uint64_t)n * (uint64_t)(f.frameBytes > 0 ? f.frameBytes : 0)), 0);
    if (FindMpegFrame(reader, f.mpegVersion, f.mpegLayer, info.audioEnd) < 0) return FALSE;
    *sample = g;
    return TRUE;
}
