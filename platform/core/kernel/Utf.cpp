// Utf.cpp: UTF-8 <-> UTF-16 conversion with replacement of invalid input.
#include "kernel/Utf.h"

namespace vell {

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

std::string ToUtf8(std::u16string_view s, bool* replaced) {
    std::string out;
    out.reserve(s.size());
    bool bad = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            c = 0xFFFD;
            bad = true;
        }
        PutUtf8(out, c);
    }
    if (replaced) *replaced = bad;
    return out;
}

std::string ToUtf8(const char16_t* s) { return s ? ToUtf8(std::u16string_view(s)) : std::string(); }

// The character of the UTF-8 sequence at s[i], and its length; false for
// bytes that begin no valid sequence (*length then covers the bytes a
// broken sequence took).
static bool DecodeUtf8At(std::string_view s, size_t i, char32_t& c, size_t& length) {
    const size_t n = s.size();
    unsigned char b = (unsigned char)s[i];
    int extra;
    if (b < 0x80) { c = b; extra = 0; }
    else if (b >= 0xC2 && b <= 0xDF) { c = b & 0x1F; extra = 1; }
    else if (b >= 0xE0 && b <= 0xEF) { c = b & 0x0F; extra = 2; }
    else if (b >= 0xF0 && b <= 0xF4) { c = b & 0x07; extra = 3; }
    else { length = 1; return false; }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= n || ((unsigned char)s[j] & 0xC0) != 0x80) { ok = false; break; }
        c = (c << 6) | ((unsigned char)s[j] & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    if (ok && ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
               (c >= 0xD800 && c <= 0xDFFF)))
        ok = false;
    length = (!ok && j == i + 1) ? 1 : j - i;
    return ok;
}

static void PutUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

std::u16string FromUtf8(std::string_view s, bool* replaced) {
    std::u16string out;
    out.reserve(s.size());
    bool bad = false;
    for (size_t i = 0, length = 0; i < s.size(); i += length) {
        char32_t c;
        if (!DecodeUtf8At(s, i, c, length)) {
            c = 0xFFFD;
            bad = true;
        }
        PutUtf16(out, c);
    }
    if (replaced) *replaced = bad;
    return out;
}

// Each byte that begins no valid sequence becomes its escape U+DC00 + byte;
// with realReplacement unset a well-formed U+FFFD does too (its three bytes).
static std::u16string DecodeKeepingBytes(std::string_view bytes, bool realReplacement) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0, length = 0; i < bytes.size(); i += length) {
        char32_t c;
        if (DecodeUtf8At(bytes, i, c, length) && (realReplacement || c != 0xFFFD)) {
            PutUtf16(out, c);
        } else {
            length = 1;  // each byte of a broken sequence on its own
            out += char16_t(0xDC00 + (unsigned char)bytes[i]);
        }
    }
    return out;
}

std::u16string FromHostName(std::string_view bytes) { return DecodeKeepingBytes(bytes, false); }

std::u16string FromUtf8KeepingNames(std::string_view bytes) { return DecodeKeepingBytes(bytes, true); }

static bool IsNameByteEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

std::string ToUtf8KeepingNames(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Up to the next escape that is no half of a surrogate pair: plain UTF-8.
        size_t end = i;
        while (end < text.size() && !IsNameByteEscape(text[end]))
            end += IsHighSurrogate(text[end]) && end + 1 < text.size() && IsLowSurrogate(text[end + 1]) ? 2 : 1;
        out += ToUtf8(text.substr(i, end - i));
        // Then the run of escapes, as its bytes where they read back as it.
        // What precedes a run ends a whole character and what follows begins
        // one (never a continuation byte), so the run reads back on its own.
        const size_t runStart = end;
        std::string run;
        for (; end < text.size() && IsNameByteEscape(text[end]); ++end) run += char(text[end] - 0xDC00);
        if (FromUtf8KeepingNames(run) == text.substr(runStart, end - runStart))
            out += run;
        else
            for (size_t k = runStart; k < end; ++k) PutUtf8(out, 0xFFFD);
        i = end;
    }
    return out;
}

bool ToHostName(std::u16string_view name, std::string& out) {
    out.clear();
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (IsHighSurrogate(c) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
            PutUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += char(c - 0xDC00);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return false;
        } else {
            PutUtf8(out, c);
        }
    }
    // Only a name that comes back as given names its file: this refuses
    // U+FFFD, and escapes whose bytes together are UTF-8 of another name.
    return FromHostName(out) == name;
}

}  // namespace vell
