// WideFormat.cpp: the platform's wide printf (see WideFormat.h).
//
// Written out by hand instead of over vswprintf: glibc's wide printf reads %s
// as a narrow string, knows no I64 and follows the process locale.
#include "kernel/WideFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/Utf.h"

namespace vell {
namespace {

// Widths and precisions from a format (a translation file is data) are bounded.
constexpr int kMaxWidth = 100000;

// The width a size prefix selects. For integers L64 and LongDouble both read a 64-bit argument,
// while HH and H read an int and narrow it. For text only H, L32 and Wide matter, through
// NarrowArgument. Floating-point conversions ignore the size.
enum class Size { None, HH, H, L32, L64, LongDouble, Wide };

// Windows-1252 for the bytes 0x80..0x9F of a narrow %hc; the rest is Latin-1.
constexpr char16_t k1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// One parsed conversion, filled by ParseSpec and then completed by FormatV16 with any "*" values.
// Precision -1 and 0 must stay distinct: %d of 0 prints "0", but %.0d of 0 prints nothing.
struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;  // -1: none
    Size size = Size::None;
    char16_t conv = 0;
};

void AppendAscii(std::u16string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) out += char16_t(static_cast<unsigned char>(s[i]));
}

// Writes prefix (sign, 0x) and body into out, padded to the width.
void Emit(std::u16string& out, const Spec& sp, std::u16string_view prefix, std::u16string_view body,
          bool zeroPadAllowed) {
    // The pad is computed only when the width exceeds the length, since the unsigned subtraction
    // would wrap otherwise. With width 6, prefix "-" and body "42" the pad is 3: "-42   " with the
    // - flag, "-00042" with 0, "   -42" with neither. The - flag wins over 0.
    size_t len = prefix.size() + body.size();
    size_t pad = sp.width > 0 && size_t(sp.width) > len ? size_t(sp.width) - len : 0;
    if (sp.left) {
        out += prefix;
        out += body;
        out.append(pad, u' ');
    } else if (sp.zero && zeroPadAllowed) {
        out += prefix;
        // Zeros go between the prefix and the body, so a sign or 0x stays in front of them.
        out.append(pad, u'0');
        out += body;
    } else {
        out.append(pad, u' ');
        out += prefix;
        out += body;
    }
}

// Takes the value as an unsigned magnitude plus a sign, so the most negative 64-bit number needs
// no special case. The precision sets the least number of digits, and Emit then applies the width.
void FormatInteger(std::u16string& out, const Spec& sp, uint64_t magnitude, bool negative, bool isSigned) {
    int base = 10;
    bool upper = false;
    switch (sp.conv) {
    case 'x': base = 16; break;
    case 'X': base = 16; upper = true; break;
    case 'o': base = 8; break;
    default: break;
    }
    char digits[72];
    size_t n = 0;
    // Zero with an explicit precision of 0 has no digits, so n stays 0 and the body starts empty.
    if (!(sp.precision == 0 && magnitude == 0)) {
        auto res = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
        n = size_t(res.ptr - digits);
        if (upper)
            for (size_t i = 0; i < n; ++i)
                if (digits[i] >= 'a' && digits[i] <= 'f') digits[i] = char(digits[i] - 'a' + 'A');
    }
    std::u16string body;
    // The precision fills up with leading zeros and never cuts digits: %.5d of 42 gives "00042".
    if (sp.precision > 0 && size_t(sp.precision) > n) body.append(size_t(sp.precision) - n, u'0');
    AppendAscii(body, digits, n);
    // The # flag of %o makes sure of one leading zero but adds no second: %#o of 8 turns "10" into
    // "010", while %#.3o already has "010" from the precision. It also gives "0" for the empty
    // body of %#.0o with 0.
    if (base == 8 && sp.alt && (body.empty() || body[0] != u'0')) body.insert(body.begin(), u'0');

    std::u16string prefix;
    // Only the signed conversions get a sign, and + wins over space.
    if (isSigned) {
        if (negative)
            prefix = u"-";
        else if (sp.plus)
            prefix = u"+";
        else if (sp.space)
            prefix = u" ";
    }
    // Zero gets no 0x even with #, as in C.
    if (base == 16 && sp.alt && magnitude != 0) prefix += upper ? u"0X" : u"0x";
    // A given precision turns the 0 flag off: %05.3d of 7 gives "  007", not "00007".
    Emit(out, sp, prefix, body, sp.precision < 0);
}

// Formats the magnitude with std::to_chars, which ignores the locale, and puts the sign in the
// prefix. The sign comes from signbit, so -0.0 keeps its minus.
void FormatFloat(std::u16string& out, const Spec& sp, double v) {
    char16_t c = sp.conv;
    bool upper = (c == 'F' || c == 'E' || c == 'G' || c == 'A');
    char lower = char(upper ? c - 'A' + 'a' : c);
    bool negative = std::signbit(v);
    double mag = negative ? -v : v;
    std::string text;
    bool finite = std::isfinite(v);
    if (!finite) {
        text = std::isnan(v) ? "nan" : "inf";
        if (std::isnan(v)) negative = false;
    } else {
        // Six decimals is C's default. The cap of 1000 bounds the buffer, so %.2000f prints 1000
        // decimals.
        int prec = sp.precision < 0 ? 6 : std::min(sp.precision, 1000);
        // The largest double has 309 digits before the point in fixed form, so 400 plus the
        // precision leaves room for the point, exponent and all decimals.
        text.resize(size_t(400 + prec));
        char* b = text.data();
        char* e = b + text.size();
        std::to_chars_result res{};
        switch (lower) {
        case 'f': res = std::to_chars(b, e, mag, std::chars_format::fixed, prec); break;
        case 'e': res = std::to_chars(b, e, mag, std::chars_format::scientific, prec); break;
        // %g counts significant digits, and a precision of 0 means 1.
        case 'g': res = std::to_chars(b, e, mag, std::chars_format::general, prec == 0 ? 1 : prec); break;
        default:
            // Without a precision %a gives the shortest exact hex form, so the default of 6 must
            // not be used here.
            res = sp.precision < 0 ? std::to_chars(b, e, mag, std::chars_format::hex)
                                   : std::to_chars(b, e, mag, std::chars_format::hex, prec);
            break;
        }
        text.resize(size_t(res.ptr - b));
        // With # a number that has no point gets one, placed before the exponent if there is one:
        // %#.0f of 3 gives "3." and %#.0e of 1 gives "1.e+00".
        if (sp.alt && text.find('.') == std::string::npos && lower != 'a') {
            size_t at = std::min(text.find_first_of("ep"), text.size());
            std::string withPoint(text, 0, at);
            withPoint += '.';
            withPoint.append(text, at, std::string::npos);
            text.swap(withPoint);
        }
    }
    if (upper)
        for (char& ch : text)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    std::u16string body;
    AppendAscii(body, text.data(), text.size());
    std::u16string prefix = negative ? u"-" : sp.plus ? u"+" : sp.space ? u" " : u"";
    if (lower == 'a' && finite) prefix += upper ? u"0X" : u"0x";  // ahead of any zero padding
    // Infinity and NaN are padded with spaces even under the 0 flag: %06f of infinity gives "
    // inf".
    Emit(out, sp, prefix, body, finite);
}

// Bytes of a narrow string to take for a precision, never cutting a UTF-8 sequence.
size_t NarrowLength(const char* s, int precision) {
    if (precision < 0) return strlen(s);
    // Looks at no more than precision bytes, so a string given with a precision needs no
    // terminator within them.
    size_t n = strnlen(s, size_t(precision));
    if (n == size_t(precision) && n > 0) {
        // Steps back over at most three continuation bytes, the most a UTF-8 sequence has, to just
        // past its lead byte.
        size_t lead = n;
        while (lead > 0 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80 && n - lead < 3) --lead;
        if (lead > 0) {
            unsigned char b = static_cast<unsigned char>(s[lead - 1]);
            size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            // Drops the last sequence when the cut left it incomplete. For the bytes 61 C3 A9 a
            // precision of 2 ends on C3, which needs 2 bytes and has 1, so n becomes 1; a
            // precision of 3 keeps all three.
            if (b >= 0xC0 && n - (lead - 1) < need) n = lead - 1;
        }
    }
    return n;
}

// Reads a conversion's flags, width, precision and size from p (just past
// its "%") up to its conversion letter, which p is left on (sp.conv; 0 at
// the end of the format). A "*" width or precision is flagged: the caller
// takes it from the arguments, in that order, before the value.
void ParseSpec(const char16_t*& p, Spec& sp, bool* starWidth, bool* starPrecision) {
    // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08d" has
    // zero set and width 8.
    for (;; ++p) {
        if (*p == u'-') sp.left = true;
        else if (*p == u'+') sp.plus = true;
        else if (*p == u' ') sp.space = true;
        else if (*p == u'0') sp.zero = true;
        else if (*p == u'#') sp.alt = true;
        else break;
    }
    if (*p == u'*') {
        *starWidth = true;
        ++p;
    } else {
        while (*p >= u'0' && *p <= u'9') sp.width = std::min(sp.width * 10 + (*p++ - u'0'), kMaxWidth);
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            *starPrecision = true;
            ++p;
        } else {
            // A point with no digits after it means precision 0, not none.
            sp.precision = 0;
            while (*p >= u'0' && *p <= u'9') sp.precision = std::min(sp.precision * 10 + (*p++ - u'0'), kMaxWidth);
        }
    }
    // Size prefixes; l is 32 bits as on the device; hh and ll are the next sizes.
    if (*p == u'h' || *p == u'l') {
        // Reading p[1] stays inside the format, since *p is not the terminator.
        const bool h = *p == u'h', twice = p[1] == *p;
        p += twice ? 2 : 1;
        sp.size = h ? (twice ? Size::HH : Size::H) : (twice ? Size::L64 : Size::L32);
    } else if (*p == u'I') {
        if (p[1] == u'6' && p[2] == u'4') {
            p += 3;
            sp.size = Size::L64;
        } else if (p[1] == u'3' && p[2] == u'2') {
            p += 3;
            sp.size = Size::L32;
        } else {
            ++p;
            sp.size = Size::L64;  // pointer-sized
        }
    } else if (*p == u'z' || *p == u't' || *p == u'j' || *p == u'q') {
        ++p;
        sp.size = Size::L64;
    } else if (*p == u'L') {
        ++p;
        sp.size = Size::LongDouble;
    } else if (*p == u'w') {
        ++p;
        sp.size = Size::Wide;
    }
    sp.conv = *p;
}

// %hs, %S and %hS (and the same for characters) take narrow text.
bool NarrowArgument(const Spec& sp) {
    bool upper = sp.conv == u'S' || sp.conv == u'C';
    // An l or w turns the capital letters back to wide text: %S is narrow, %lS is wide. FormatV16
    // and ArgumentKind both ask here, so the reported kind matches the argument read.
    return sp.size == Size::H || (upper && sp.size != Size::L32 && sp.size != Size::Wide);
}

// The kind of argument a conversion reads (FormatArgumentKinds), 0 for none.
char16_t ArgumentKind(const Spec& sp) {
    // Must stay in step with the switch in FormatV16: a conversion that reads an argument there
    // but gives 0 here would let a mismatched format pass as equal.
    switch (sp.conv) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o': return u'i';
    case u'c':
    case u'C': return u'c';
    case u's':
    case u'S': {
        return NarrowArgument(sp) ? u'S' : u's';
    }
    // %n prints nothing but still consumes a pointer, so it counts as one.
    case u'p':
    case u'n': return u'p';
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': return u'f';
    default: return 0;
    }
}

}  // namespace

std::u16string FormatV16(const char16_t* fmt, va_list args) {
    std::u16string out;
    if (!fmt) return out;
    // Works on a copy, so the caller's list is not advanced. Every way out of the loop below must
    // reach va_end.
    va_list ap;
    va_copy(ap, args);
    const char16_t* p = fmt;
    while (*p) {
        if (*p != u'%') {
            const char16_t* run = p;
            while (*p && *p != u'%') ++p;
            out.append(run, size_t(p - run));
            continue;
        }
        // Keeps the position of the "%", so an unknown conversion can be copied out whole.
        const char16_t* specStart = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        Spec sp;
        bool starWidth = false, starPrecision = false;
        ParseSpec(p, sp, &starWidth, &starPrecision);
        // The order is fixed by C: the width first, then the precision, then the value. Reading
        // them otherwise would shift every later argument.
        if (starWidth) {
            int w = va_arg(ap, int);
            // A negative width means left-aligned: -5 with 42 gives "42   ". INT32_MIN has no
            // positive counterpart in an int, so it goes straight to the limit.
            if (w < 0) {
                sp.left = true;
                w = w == INT32_MIN ? kMaxWidth : -w;
            }
            sp.width = std::min(w, kMaxWidth);
        }
        if (starPrecision) {
            int pr = va_arg(ap, int);
            sp.precision = pr < 0 ? -1 : std::min(pr, kMaxWidth);
        }
        // The format ended inside a conversion: the unfinished piece is dropped, so "abc%5" gives
        // "abc".
        if (!sp.conv) break;
        ++p;

        switch (sp.conv) {
        case u'd':
        case u'i': {
            int64_t v;
            if (sp.size == Size::L64 || sp.size == Size::LongDouble)
                v = va_arg(ap, long long);
            else {
                int x = va_arg(ap, int);
                // Small types arrive promoted to int, so the value is cut back to its size here:
                // %hd of 65535 gives -1.
                v = sp.size == Size::H ? int64_t(short(x)) : sp.size == Size::HH ? int64_t((signed char)x) : x;
            }
            // Negating in unsigned arithmetic is defined for INT64_MIN too and gives 2^63.
            uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
            FormatInteger(out, sp, mag, v < 0, true);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            uint64_t v;
            if (sp.size == Size::L64 || sp.size == Size::LongDouble)
                v = va_arg(ap, unsigned long long);
            else {
                unsigned x = va_arg(ap, unsigned);
                // Cutting to the size drops the sign bits of a promoted negative value: %hhx of -1
                // gives "ff", not "ffffffff".
                v = sp.size == Size::H ? uint64_t((unsigned short)x) : sp.size == Size::HH ? uint64_t((unsigned char)x) : x;
            }
            FormatInteger(out, sp, v, false, false);
            break;
        }
        case u'c':
        case u'C': {
            int x = va_arg(ap, int);
            bool narrow = NarrowArgument(sp);
            char16_t ch;
            if (narrow) {
                unsigned char b = (unsigned char)x;
                ch = (b >= 0x80 && b < 0xA0) ? k1252High[b - 0x80] : char16_t(b);
            } else {
                ch = char16_t(x);
            }
            // The view has an explicit length of 1, so a zero character is written out as well.
            Emit(out, sp, u"", std::u16string_view(&ch, 1), true);
            break;
        }
        case u's':
        case u'S': {
            bool narrow = NarrowArgument(sp);
            std::u16string text;
            if (narrow) {
                const char* s = va_arg(ap, const char*);
                // Replaced before the length is taken, so a precision cuts this text too: %.3hs of
                // null gives "(nu".
                if (!s) s = "(null)";
                // The precision counts UTF-8 bytes here, but UTF-16 units in the wide branch
                // below.
                text = FromUtf8(std::string_view(s, NarrowLength(s, sp.precision)));
            } else {
                const char16_t* s = va_arg(ap, const char16_t*);
                if (!s) s = u"(null)";
                size_t n = 0;
                // s[n] is read only while n is below the limit, so a wide string with a precision
                // needs no terminator within it.
                size_t limit = sp.precision < 0 ? SIZE_MAX : size_t(sp.precision);
                while (n < limit && s[n]) ++n;
                if (n == limit && n > 0 && IsHighSurrogate(s[n - 1])) --n;  // keep pairs whole
                text.assign(s, n);
            }
            Emit(out, sp, u"", text, true);
            break;
        }
        case u'p': {
            const void* v = va_arg(ap, const void*);
            char digits[17];
            // Null prints as 16 zeros. The precision and the 0 flag have no effect, and a width
            // above 16 pads with spaces.
            snprintf(digits, sizeof(digits), "%016llX", (unsigned long long)(uintptr_t)v);
            std::u16string body;
            AppendAscii(body, digits, strlen(digits));
            Emit(out, sp, u"", body, false);
            break;
        }
        case u'n':
            (void)va_arg(ap, void*);  // writing through a format is never wanted
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // Reads a double even for %Lf, so callers of the raw form must not pass a long double;
            // FormatArg converts it.
            FormatFloat(out, sp, va_arg(ap, double));
            break;
        default:
            // Unknown conversion: shown as written, no argument consumed.
            out.append(specStart, size_t(p - specStart));
            break;
        }
    }
    va_end(ap);
    return out;
}

std::u16string Format16Raw(const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::u16string s = FormatV16(fmt, args);
    va_end(args);
    return s;
}

// Walks the format with the same ParseSpec as FormatV16 but reads no arguments: "%-*.*f %s%%"
// gives "iifs". A null format gives an empty string.
std::u16string FormatArgumentKinds(const char16_t* fmt) {
    std::u16string kinds;
    for (const char16_t* p = fmt; p && *p;) {
        if (*p++ != u'%') continue;
        if (*p == u'%') {
            ++p;
            continue;
        }
        Spec sp;
        bool starWidth = false, starPrecision = false;
        ParseSpec(p, sp, &starWidth, &starPrecision);
        if (starWidth) kinds += u'i';
        if (starPrecision) kinds += u'i';
        // Stops where FormatV16 stops; the "*" arguments before the end are already counted, as it
        // reads those.
        if (!sp.conv) break;
        ++p;
        if (char16_t kind = ArgumentKind(sp)) kinds += kind;
    }
    return kinds;
}

int CopyFormatted16(char16_t* buf, size_t cch, const std::u16string& text) {
    if (!buf || cch == 0) return -1;
    // Strictly less, to leave room for the terminator: 4 characters into a buffer of 4 are cut to
    // 3 and return -1.
    if (text.size() < cch) {
        memcpy(buf, text.data(), text.size() * sizeof(char16_t));
        buf[text.size()] = 0;
        return int(text.size());
    }
    memcpy(buf, text.data(), (cch - 1) * sizeof(char16_t));
    buf[cch - 1] = 0;
    return -1;
}

}  // namespace vell
