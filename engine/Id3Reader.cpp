// Id3Reader.cpp: ID3v2 and ID3v1 parsing.
#include "Id3Reader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngineApi.h"
#include "Genres.h"
#include "PrereadFileReader.h"
#include "TagText.h"
#include "kernel/WideString.h"

namespace {

// The bytes of a tag, read in order; Consumed counts the stored bytes.
class CId3Source {
public:
    // Reads ID3 tags from memory or a file into a TagRecord and, through PictureOut, a picture
    // buffer. ReadId3Tags looks for an ID3v2 header at the start of the file and turns to the last
    // 128 bytes, as ID3v1, only when there is none. For ID3v2, a source object supplies the bytes
    // after the 10-byte header to CId3v2Parser, which walks the frames forward, undoes their
    // format flags and stores the ones it knows. The loop ends by comparing the source's Consumed
    // count with the declared tag size.
    virtual ~CId3Source() = default;
    // Up to n bytes; fewer only at the end.
    virtual uint32_t ReadSome(BYTE* out, uint32_t n) = 0;
    virtual uint64_t Consumed() const = 0;
    // Skips by reading, so that in CUnsyncSource n counts bytes after the inserted zeros are
    // dropped. The memory and file sources override this with a plain change of position.
    virtual bool Skip(uint64_t n) {
        BYTE scratch[4096];
        while (n > 0) {
            uint32_t step = n < sizeof scratch ? (uint32_t)n : (uint32_t)sizeof scratch;
            if (ReadSome(scratch, step) != step) return false;
            n -= step;
        }
        return true;
    }
    bool Read(BYTE* out, uint32_t n) { return ReadSome(out, n) == n; }
};

class CMemorySource : public CId3Source {
public:
    CMemorySource(const BYTE* data, uint64_t size) : m_data(data), m_size(size) {}
    uint32_t ReadSome(BYTE* out, uint32_t n) override {
        uint64_t left = m_size - m_pos;
        if (n > left) n = (uint32_t)left;
        if (n) std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return n;
    }
    bool Skip(uint64_t n) override {
        // Compared by subtraction because m_pos + n could overflow; m_pos never exceeds m_size. A
        // refused skip leaves the position unchanged.
        if (n > m_size - m_pos) return false;
        m_pos += n;
        return true;
    }
    uint64_t Consumed() const override { return m_pos; }

private:
    const BYTE* m_data;
    uint64_t m_size;
    uint64_t m_pos = 0;
};

// The tag's bytes in a file: from the reader's position, at most limit bytes.
class CReaderSource : public CId3Source {
public:
    CReaderSource(CPrereadFileReader& reader, uint64_t limit) : m_reader(reader), m_limit(limit) {}
    uint32_t ReadSome(BYTE* out, uint32_t n) override {
        if (n > m_limit - m_pos) n = (uint32_t)(m_limit - m_pos);
        DWORD got = 0;
        // A failed read counts as no bytes, which callers see as the end of the source.
        if (n && !m_reader.Read(out, n, &got, FALSE)) got = 0;
        m_pos += got;
        return got;
    }
    bool Skip(uint64_t n) override {
        if (n > m_limit - m_pos) return false;
        m_reader.Seek((int64_t)n, 1);
        m_pos += n;
        return true;
    }
    uint64_t Consumed() const override { return m_pos; }

private:
    CPrereadFileReader& m_reader;
    uint64_t m_limit;
    uint64_t m_pos = 0;
};

// Undoes the unsynchronisation of a whole tag (versions 2.2 and 2.3): a zero
// byte after 0xFF was inserted by the writer and is dropped.
class CUnsyncSource : public CId3Source {
public:
    explicit CUnsyncSource(CId3Source& raw) : m_raw(raw) {}
    uint32_t ReadSome(BYTE* out, uint32_t n) override {
        uint32_t done = 0;
        while (done < n) {
            if (m_at == m_have) {
                m_at = 0;
                // Reads ahead up to 4096 bytes, so the raw source's position can be past what the
                // parser has used. That is why this class keeps its own consumed count.
                m_have = m_raw.ReadSome(m_buf, sizeof m_buf);
                if (m_have == 0) break;
            }
            const BYTE b = m_buf[m_at++];
            // Dropped zeros are counted too, because the tag size in the header measures stored
            // bytes. Stored FF 00 E0 gives FF E0 and a count of 3.
            ++m_consumed;
            const bool dropped = m_afterFF && b == 0;
            // Kept as a member so that a 0xFF at the end of one buffer still drops a zero at the
            // start of the next. A dropped zero clears it, so FF 00 00 becomes FF 00.
            m_afterFF = b == 0xFF;
            if (!dropped) out[done++] = b;
        }
        return done;
    }
    uint64_t Consumed() const override { return m_consumed; }

private:
    CId3Source& m_raw;
    BYTE m_buf[4096];
    uint32_t m_at = 0, m_have = 0;
    uint64_t m_consumed = 0;
    bool m_afterFF = false;
};

uint32_t Synchsafe(const BYTE* p) {
    // Each byte carries 7 bits and its top bit is ignored: 00 00 02 01 is 2 * 128 + 1 = 257.
    return (uint32_t)(p[0] & 0x7F) << 21 | (uint32_t)(p[1] & 0x7F) << 14 | (uint32_t)(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}
uint32_t Big32(const BYTE* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Works in place, since out never passes i. It follows the same rule as CUnsyncSource: one zero is
// dropped after each 0xFF, and a 0xFF at the very end stays.
void UndoUnsync(std::vector<BYTE>& data) {
    size_t out = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        data[out++] = data[i];
        if (data[i] == 0xFF && i + 1 < data.size() && data[i + 1] == 0) ++i;
    }
    data.resize(out);
}

// Where a zero-terminated text that starts at `from` ends (the index of its
// terminator), within [from, size); -1 when it has none. UTF-16 texts end at
// a two-byte zero aligned to their start.
long FindTerminator(const BYTE* p, size_t size, size_t from, int encoding) {
    if (encoding == 1 || encoding == 2) {
        // Steps by whole characters, so the two middle zeros of 41 00 00 42 are not taken for a
        // terminator.
        for (size_t i = from; i + 1 < size; i += 2)
            if (p[i] == 0 && p[i + 1] == 0) return (long)i;
        return -1;
    }
    for (size_t i = from; i < size; ++i)
        if (p[i] == 0) return (long)i;
    return -1;
}

// Only the letters of p are raised to upper case, so s must already be upper case. Both need at
// least 3 readable bytes.
bool EqualNoCase3(const BYTE* p, const char* s) {
    for (int i = 0; i < 3; ++i) {
        BYTE c = p[i];
        if (c >= 'a' && c <= 'z') c = (BYTE)(c - 32);
        if (c != (BYTE)s[i]) return false;
    }
    return true;
}

// Where a picture goes; each of the three pointers may be null. If data is set, *data must be null
// or a malloc block, because Take frees it before storing the new one, which the caller then owns.
struct PictureOut {
    void** data;
    int* size;
    int* format;
    bool takenFromThisTag = false;

    void Take(const BYTE* bytes, size_t count, int code) {
        if (count == 0 || count > (size_t)kId3MaxFrameBytes) return;
        void* copy = std::malloc(count);
        if (!copy) return;  // the earlier picture, if any, stays as it was
        std::memcpy(copy, bytes, count);
        if (data) {
            std::free(*data);
            *data = copy;
        } else {
            // Without a data pointer the copy is not kept, but size and format are still reported.
            std::free(copy);
        }
        if (size) *size = (int)count;
        if (format) *format = code;
        takenFromThisTag = true;
    }
};

class CId3v2Parser {
public:
    CId3v2Parser(TagRecord* tag, PictureOut& picture, UINT codePage)
        : m_tag(tag), m_picture(picture), m_codePage(codePage) {}

    // header: the 10 header bytes; src: the bytes after them.
    void Parse(const BYTE* header, CId3Source& raw) {
        m_version = header[3];
        const BYTE flags = header[5];
        // The declared size leaves out the 10 header bytes. The source starts right after them, so
        // Consumed can be compared with it directly.
        const uint64_t tagSize = Synchsafe(header + 6);
        if (m_version == 2 && (flags & 0x40)) return;  // compressed 2.2 tag: no scheme exists
        m_tagUnsync = (flags & 0x80) != 0;
        CUnsyncSource unsync(raw);
        // In versions 2.2 and 2.3 unsynchronisation covers the whole tag, frame headers included,
        // so everything is read through the filter. Version 2.4 applies it frame by frame, which
        // Unwrap handles.
        CId3Source& src = m_tagUnsync && m_version < 4 ? (CId3Source&)unsync : raw;

        if ((flags & 0x40) && m_version >= 3) {
            BYTE b[4];
            if (!src.Read(b, 4)) return;
            uint64_t ext = m_version == 3 ? Big32(b) : Synchsafe(b);
            // A 2.4 extended header counts its own 4 size bytes, which are already read, while a
            // 2.3 one does not. A 2.4 size of 6 therefore leaves 2 bytes to skip.
            if (m_version == 4) ext = ext >= 4 ? ext - 4 : 0;
            if (ext > tagSize || !src.Skip(ext)) return;
        }
        // A 2.2 frame header is a 3-byte id and a 3-byte size without flags; later versions have a
        // 4-byte id, a 4-byte size and 2 flag bytes.
        const int headerBytes = m_version == 2 ? 6 : 10;
        while (src.Consumed() < tagSize) {
            BYTE fh[10];
            if (!src.Read(fh, (uint32_t)headerBytes)) return;
            if (fh[0] == 0) return;  // padding
            uint64_t size;
            if (m_version == 2) size = (uint32_t)fh[3] << 16 | (uint32_t)fh[4] << 8 | fh[5];
            else if (m_version == 3) size = Big32(fh + 4);
            else size = Synchsafe(fh + 4);
            // A frame that begins inside the tag is read whole, also past the
            // declared size: the source ends only at the end of the file.
            if (!Wanted(fh) || size > (uint64_t)kId3MaxFrameBytes) {
                // Unwanted and oversized frames are passed over without allocating a buffer. If
                // the skip fails, parsing ends and the fields stored so far remain.
                if (!src.Skip(size)) return;
                continue;
            }
            std::vector<BYTE> body((size_t)size);
            // A frame cut off by the end of the file keeps what is there.
            body.resize(size ? src.ReadSome(body.data(), (uint32_t)size) : 0);
            if (!Unwrap(fh, body)) continue;
            body.push_back(0);  // a terminator behind the frame
            // The length leaves out the added zero, so the searches in Interpret stay within the
            // frame's own bytes.
            Interpret(fh, body.data(), body.size() - 1);
        }
    }

private:
    // Lets through each frame whose id starts with T; Interpret ignores those it has no field for.
    bool Wanted(const BYTE* id) const {
        if (id[0] == 'T') return true;
        if (m_version == 2) return std::memcmp(id, "PIC", 3) == 0 || std::memcmp(id, "COM", 3) == 0;
        return std::memcmp(id, "APIC", 4) == 0 || std::memcmp(id, "COMM", 4) == 0;
    }

    // Applies the frame's format flags; false for a frame that cannot be read.
    bool Unwrap(const BYTE* fh, std::vector<BYTE>& body) const {
        if (m_version == 3) {
            const BYTE f = fh[9];
            if (f & 0xC0) return false;  // compressed or encrypted
            if (f & 0x20) {
                if (body.empty()) return false;
                // The group byte stands before the frame's content and would otherwise be taken
                // for the encoding byte.
                body.erase(body.begin());
            }
            return true;
        }
        if (m_version == 4) {
            const BYTE f = fh[9];
            if (f & 0x0C) return false;  // compressed or encrypted
            // A group byte (0x40) and a 4-byte data length (0x01) may precede the content; with
            // both flags set, 5 bytes are removed.
            size_t skip = (f & 0x40 ? 1 : 0) + (f & 0x01 ? 4 : 0);
            if (skip > body.size()) return false;
            body.erase(body.begin(), body.begin() + (long)skip);
            // The tag's flag applies even when the frame's own bit is clear.
            if ((f & 0x02) || m_tagUnsync) UndoUnsync(body);
        }
        // Version 2.2 arrives here without looking at fh[9], which its 6-byte header never filled.
        return true;
    }

    bool Is(const BYTE* id, const char* v22, const char* v23) const {
        return m_version == 2 ? std::memcmp(id, v22, 3) == 0 : std::memcmp(id, v23, 4) == 0;
    }

    void Interpret(const BYTE* id, const BYTE* b, size_t n) {
        if (n == 0) return;
        const int enc = b[0];
        WCHAR text[kTagFieldChars];
        if (Is(id, "TT2", "TIT2")) {
            Id3v2TextToWide(b + 1, (int)(n - 1), enc, m_tag->title, m_codePage);
        } else if (Is(id, "TP1", "TPE1")) {
            Id3v2TextToWide(b + 1, (int)(n - 1), enc, m_tag->artist, m_codePage);
        } else if (Is(id, "TAL", "TALB")) {
            Id3v2TextToWide(b + 1, (int)(n - 1), enc, m_tag->album, m_codePage);
        } else if (Is(id, "COM", "COMM")) {
            // The text begins after the encoding byte and a 3-byte language code. A frame with
            // nothing beyond these leaves the comment as it was.
            if (n > 4) Id3v2TextToWide(b + 4, (int)(n - 4), enc, m_tag->comment, m_codePage, true);
        } else if (Is(id, "TYE", "TYER")) {
            if (n <= 1) return;
            if (m_version == 2) {
                m_tag->year = TagNumber8(b + 1, (int)(n - 1));
            } else {
                Id3v2TextToWide(b + 1, (int)(n - 1), enc, text, m_codePage);
                m_tag->year = TagNumber(text);
            }
        } else if (Is(id, "TRK", "TRCK")) {
            if (n <= 1) return;
            if (m_version == 2) {
                size_t i = 1;
                while (i < n && b[i] == 0) ++i;
                // Zeros before the number are passed over: for 00 00 37, i becomes 2 and one byte
                // is parsed. If only zeros follow, the length passed is 0.
                m_tag->track = TagNumber8(b + i, (int)(n - i));
            } else {
                Id3v2TextToWide(b + 1, (int)(n - 1), enc, text, m_codePage);
                m_tag->track = TagNumber(text);
            }
        } else if (m_version == 2 && std::memcmp(id, "PIC", 3) == 0) {
            if (n < 5) return;
            const BYTE* format = b + 1;
            const int type = b[4];
            const long end = FindTerminator(b, n, 5, enc);
            if (end < 0) return;
            // The image follows the description's terminator, which is two bytes wide in UTF-16.
            // With encoding 0 and the description "a" at index 5, the terminator is at 6 and the
            // image starts at 7.
            const size_t data = (size_t)end + (enc == 1 || enc == 2 ? 2 : 1);
            if (data >= n) return;
            const bool known = EqualNoCase3(format, "PNG") || EqualNoCase3(format, "JPG") || EqualNoCase3(format, "BMP");
            // Type 3, the front cover, replaces whatever was taken before. Type 0 is only a
            // fallback, used while this tag has given no picture, so the order of the frames does
            // not matter between the two.
            if (type == 3 || (type == 0 && !m_picture.takenFromThisTag && known)) {
                const int code = EqualNoCase3(format, "PNG") ? 1 : EqualNoCase3(format, "BMP") ? 3
                                 : EqualNoCase3(format, "GIF")   ? 4
                                                                 : 2;
                m_picture.Take(b + data, n - data, code);
            }
        } else if (m_version >= 3 && std::memcmp(id, "APIC", 4) == 0) {
            // The MIME type is single-byte text whatever the frame's encoding, hence the 0. The
            // check after it makes sure that the picture type byte exists.
            const long mimeEnd = FindTerminator(b, n, 1, 0);
            if (mimeEnd < 0 || (size_t)mimeEnd + 1 >= n) return;
            // Index 0 is the encoding byte, so "image/png" has its terminator at 10 and a length
            // of 9. The type byte is then at 11 and the description starts at 12.
            const size_t mimeLen = (size_t)mimeEnd - 1;
            const char* mime = (const char*)b + 1;
            int code = 0;
            if (mimeLen <= 29) {
                static const struct { const char* name; int code; } kTypes[] = {
                    {"image/png", 1}, {"image/jpeg", 2}, {"image/jpg", 2}, {"image/bmp", 3}, {"image/gif", 4}};
                for (const auto& t : kTypes)
                    if (std::strlen(t.name) == mimeLen && std::memcmp(t.name, mime, mimeLen) == 0) code = t.code;
            }
            const int type = b[mimeEnd + 1];
            const long end = FindTerminator(b, n, (size_t)mimeEnd + 2, enc);
            if (end < 0) return;
            const size_t data = (size_t)end + (enc == 1 || enc == 2 ? 2 : 1);
            // A MIME type that is not in the table leaves code at 0, and the picture is passed
            // over even when it is a front cover.
            if (data >= n || code == 0) return;
            if (type == 3 || (type == 0 && !m_picture.takenFromThisTag)) m_picture.Take(b + data, n - data, code);
        }
    }

    TagRecord* m_tag;
    PictureOut& m_picture;
    UINT m_codePage;
    int m_version = 3;
    bool m_tagUnsync = false;
};

// The size test comes first, so a short read is never compared beyond the bytes it delivered.
bool IsId3v2Header(const BYTE* h, size_t size) {
    return size >= 10 && std::memcmp(h, "ID3", 3) == 0 && h[3] >= 2 && h[3] <= 4;
}

}  // namespace

// Fields sit at fixed offsets in the 128-byte block. Nothing in tag is written unless the size and
// the "TAG" mark are right.
BOOL ParseId3v1Tag(const BYTE* t, size_t size, TagRecord* tag, UINT codePage) {
    if (!t || size < 128 || std::memcmp(t, "TAG", 3) != 0) return FALSE;
    Tag8BitToWide(t + 3, 30, tag->title, codePage);
    Tag8BitToWide(t + 33, 30, tag->artist, codePage);
    Tag8BitToWide(t + 63, 30, tag->album, codePage);
    tag->year = TagNumber8(t + 93, 4);
    // A zero at offset 125 marks the ID3v1.1 layout: the comment shrinks to 28 bytes and offset
    // 126 holds the track. With 00 05 there, the track is 5.
    if (t[125] == 0) {
        Tag8BitToWide(t + 97, 28, tag->comment, codePage);
        tag->track = t[126];
    } else {
        Tag8BitToWide(t + 97, 30, tag->comment, codePage);
        tag->track = 0;
    }
    // Cleared first, so a genre number without a name leaves an empty text.
    tag->genre[0] = 0;
    if (const WCHAR* genre = GetId3GenreName(t[127])) wcsncpy_s(tag->genre, genre, _TRUNCATE);
    return TRUE;
}

// TRUE means that a header was recognised, not that a frame was stored. The record is not cleared
// here, so fields without a frame keep the caller's values.
BOOL ParseId3v2Tag(const BYTE* data, size_t size, TagRecord* tag, void** picture, int* pictureSize,
                   int* pictureFormat, UINT codePage) {
    if (!data || !IsId3v2Header(data, size)) return FALSE;
    PictureOut out{picture, pictureSize, pictureFormat};
    CMemorySource src(data + 10, size - 10);
    CId3v2Parser(tag, out, codePage).Parse(data, src);
    return TRUE;
}

BOOL ReadId3Tags(LPCWSTR path, TagRecord* tag, void** picture, int* pictureSize, int* pictureFormat) {
    CPrereadFileReader reader(0, 0, 0);
    if (!tag || !reader.Open(path)) return FALSE;
    // Cleared only once the file is open; a failure before this leaves the caller's record
    // untouched, a later one leaves it zeroed.
    std::memset(tag, 0, sizeof *tag);
    const UINT codePage = g_tagCodePage.load();
    BYTE header[10];
    DWORD got = 0;
    if (reader.Read(header, 10, &got, FALSE) && IsId3v2Header(header, got)) {
        PictureOut out{picture, pictureSize, pictureFormat};
        CReaderSource src(reader, reader.GetFileSize() - 10);
        CId3v2Parser(tag, out, codePage).Parse(header, src);
        // An ID3v2 header settles the result: ID3v1 is not consulted, even for fields that are
        // still empty.
        return TRUE;
    }
    const uint64_t size = reader.GetFileSize();
    BYTE v1[128];
    // The size test must stay first, because size - 128 would wrap around for a shorter file.
    if (size < 128 || reader.Seek((int64_t)(size - 128), 0) != size - 128 || !reader.Read(v1, 128, &got, FALSE) ||
        got != 128)
        return FALSE;
    return ParseId3v1Tag(v1, 128, tag, codePage);
}
