// Utf.cpp: UTF-8 <-> UTF-16 conversion with replacement of invalid input.
#include "Utf.h"

namespace vell {

size_t StrLen16(const char16_t* s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Picks the sequence length from the size of c and fills it six bits at a time from the top:
// U+20AC becomes E2 82 AC. Surrogates are not checked here; ToUtf8 has to replace them before
// calling.
static void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The low half is then skipped so that it isn't read again as a lone surrogate.
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        PutUtf8(out, c);
    }
    return out;
}

std::string ToUtf8(const char16_t* s) {
    return s ? ToUtf8(std::u16string_view(s, StrLen16(s))) : std::string();
}

std::u16string FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char b = (unsigned char)s[i];
        char32_t c;
        int extra;
        // C0 and C1 could only start overlong two-byte forms, so refusing them here leaves no
        // two-byte case for the later range check.
        if (b < 0x80) { c = b; extra = 0; }
        else if (b >= 0xC2 && b <= 0xDF) { c = b & 0x1F; extra = 1; }
        else if (b >= 0xE0 && b <= 0xEF) { c = b & 0x0F; extra = 2; }
        else if (b >= 0xF0 && b <= 0xF4) { c = b & 0x07; extra = 3; }
        else { out += char16_t(0xFFFD); ++i; continue; }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // On a break, j stays on the offending byte, which may itself begin a valid character.
            if (j >= n || ((unsigned char)s[j] & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | ((unsigned char)s[j] & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (ok && ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += char16_t(0xFFFD);
            // Resumes after the bytes already accepted: E2 82 41 gives one U+FFFD and then "A". A
            // complete but rejected sequence such as ED A0 80 is skipped whole, also for one
            // U+FFFD.
            i = (j > i + 1) ? j : i + 1;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i = j;
    }
    return out;
}

}  // namespace vell
