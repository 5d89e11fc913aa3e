// TagText.cpp: text conversions of the tag readers.
#include "TagText.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "kernel/CodePages.h"

namespace {

// Turns tag bytes in an 8-bit code page, UTF-16 or UTF-8 into zero-terminated wide text in the
// caller's buffer, and reads decimal numbers from tag text. Id3v2TextToWide chooses the route by
// the encoding value: 8-bit and UTF-8 text goes through Tag8BitToWide, UTF-16 through Utf16ToWide.
// Text that is too long is cut, not refused.
void Utf16ToWide(const BYTE* p, int count, bool bigEndian, WCHAR* field) {
    int n = 0;
    for (int i = 0; i + 1 < count && n < kTagFieldChars - 1; i += 2) {
        WCHAR c = bigEndian ? (WCHAR)(p[i] << 8 | p[i + 1]) : (WCHAR)(p[i] | p[i + 1] << 8);
        if (c == 0) break;
        field[n++] = c;
    }
    // A high surrogate cut off from its partner is dropped.
    if (n > 0 && field[n - 1] >= 0xD800 && field[n - 1] < 0xDC00) --n;
    field[n] = 0;
}

}  // namespace

// Skips leading zero bytes, stops at the next zero and trims trailing spaces, so 0, 0, "Ab", two
// spaces, 0, "x" gives "Ab". Leading spaces stay.
void Tag8BitToWide(const BYTE* text, int count, WCHAR field[kTagFieldChars], UINT codePage) {
    field[0] = 0;
    if (!text || count <= 0) return;
    if (count > 254) count = 254;
    int start = 0;
    while (start < count && text[start] == 0) ++start;
    int end = start;
    while (end < count && text[end] != 0) ++end;
    while (end > start && text[end - 1] == ' ') --end;
    if (end == start) return;
    const LPCSTR src = (LPCSTR)(text + start);
    // Desktop taggers write UTF-8 where the tag says Latin-1: read it as such when it is valid UTF-8.
    if (codePage == CP_ACP) codePage = vell::AnsiTextCodePage(std::string_view(src, size_t(end - start)));
    // The explicit source length means the conversion adds no terminator, so one slot is held back
    // for the zero written below.
    int n = MultiByteToWideChar(codePage, 0, src, end - start, field, kTagFieldChars - 1);
    // If the requested code page yields nothing, the system code page is tried before the field is
    // left empty.
    if (n <= 0 && codePage != CP_ACP) n = MultiByteToWideChar(CP_ACP, 0, src, end - start, field, kTagFieldChars - 1);
    field[n > 0 ? n : 0] = 0;
}

void Id3v2TextToWide(const BYTE* text, int count, int encoding, WCHAR field[kTagFieldChars], UINT codePage,
                     bool skipEmptyLead) {
    field[0] = 0;
    if (!text || count <= 0) return;
    // The limit counts the byte-order mark: 255 bytes with a mark leave 253, which is 126 units
    // and an odd byte that is ignored.
    if (count > 255) count = 255;
    switch (encoding) {
        case 0: Tag8BitToWide(text, count, field, codePage); break;
        case 3: Tag8BitToWide(text, count, field, CP_UTF8); break;
        case 1:
        case 2: {
            bool bigEndian = encoding == 2;
            if (encoding == 1) {
                // A mark alone carries no text. Longer text without a mark is read as
                // little-endian.
                if (count < 3) return;
                if (text[0] == 0xFE && text[1] == 0xFF) {
                    bigEndian = true;
                    text += 2;
                    count -= 2;
                } else if (text[0] == 0xFF && text[1] == 0xFE) {
                    text += 2;
                    count -= 2;
                }
            }
            // A leading zero unit would end Utf16ToWide at once and hide the text behind it.
            if (skipEmptyLead && count >= 2 && text[0] == 0 && text[1] == 0) {
                text += 2;
                count -= 2;
                // The text behind has its own byte-order mark.
                if (encoding == 1 && count >= 2 && text[0] == 0xFE && text[1] == 0xFF) {
                    bigEndian = true;
                    text += 2;
                    count -= 2;
                } else if (encoding == 1 && count >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
                    bigEndian = false;
                    text += 2;
                    count -= 2;
                }
            }
            Utf16ToWide(text, count, bigEndian, field);
            break;
        }
        default: break;
    }
}

// Returns the units written without the terminator. Malformed input ends the text but keeps what
// was decoded before it; null text gives an empty string.
int Utf8ToWide(const char* text, int count, WCHAR* out, int capacity) {
    if (!out || capacity <= 0) return 0;
    int n = 0;
    const unsigned char* p = (const unsigned char*)text;
    int i = 0;
    while (p && i < count && p[i] != 0) {
        const unsigned c = p[i];
        int extra;
        uint32_t cp;
        if (c < 0x80) { extra = 0; cp = c; }
        else if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else break;  // a continuation byte or an invalid lead ends the text
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= count || (p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
        if (!ok || (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            break;
        const int units = cp >= 0x10000 ? 2 : 1;
        // A surrogate pair is written whole or not at all, with one slot kept for the terminator.
        if (n + units > capacity - 1) break;
        if (units == 2) {
            // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D, DE00.
            out[n++] = (WCHAR)(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = (WCHAR)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = (WCHAR)cp;
        }
        i += extra + 1;
    }
    out[n] = 0;
    return n;
}

// Reads the leading number only: "7/12" gives 7, and text without a leading digit gives 0.
int TagNumber(const WCHAR* text) {
    if (!text) return 0;
    while (*text == ' ') ++text;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        // Checking after each digit stops a long run of digits before the 64-bit value can
        // overflow.
        if (v > INT_MAX) return INT_MAX;
    }
    return (int)v;
}

// Works like TagNumber but is bounded by count, so the bytes need no terminator.
int TagNumber8(const BYTE* text, int count) {
    int i = 0;
    while (i < count && text[i] == ' ') ++i;
    int64_t v = 0;
    for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return (int)v;
}
