// WideString.cpp: the wide C runtime over char16_t (see WideString.h).
#include "kernel/WideString.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// ---- case tables -----------------------------------------------------------------
// Ranges where upper and lower case alternate (upper at the even or odd code).
namespace {

// Each range has to open on an upper-case code and close on a lower-case one. ToLower adds 1 and
// ToUpper subtracts 1 after testing only the parity, so a range cut in the middle of a pair would
// map a character to a neighbour outside it.
struct PairRange {
    char16_t first, last;  // inclusive, both members of the pairs
    bool upperEven;
};

constexpr PairRange kPairs[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x0182, 0x0185, true},  {0x01A0, 0x01A5, true},  {0x01CD, 0x01DC, false},
    {0x01DE, 0x01EF, true},  {0x01F8, 0x021F, true},  {0x0222, 0x0233, true},  {0x0246, 0x024F, true},
    {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false},
    {0x04D0, 0x052F, true},  {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
};

// Ranges where lower = upper + delta.
struct ShiftRange {
    char16_t first, last;  // upper-case range
    int delta;
};

// 0x00D7 and 0x03A2 are left out on purpose: shifting them would give 0x00F7, a division sign, and
// 0x03C2, the final sigma, which ToUpper handles by itself. The deltas differ by block, for
// example 0x0400 + 0x50 = 0x0450 but 0x0410 + 0x20 = 0x0430.
constexpr ShiftRange kShifts[] = {
    {0x0041, 0x005A, 0x20},   {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0391, 0x03A1, 0x20},
    {0x03A3, 0x03AB, 0x20},   {0x0388, 0x038A, 0x25}, {0x038E, 0x038F, 0x3F}, {0x0400, 0x040F, 0x50},
    {0x0410, 0x042F, 0x20},   {0x0531, 0x0556, 0x30}, {0xFF21, 0xFF3A, 0x20},
};

// Single pairs that fit no range.
struct Single {
    char16_t upper, lower;
};

// The pair 0x0130 works in one direction: it lowers to ASCII 'i', while 'i' uppers to 'I' because
// ToUpper settles ASCII before it reaches the tables.
constexpr Single kSingles[] = {
    {0x0178, 0x00FF}, {0x01AF, 0x01B0}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x04C0, 0x04CF}, {0x0130, 0x0069},
};

// The upper-case ranges of the three tables do not overlap, so the first match decides and the
// search order does not affect the result. A new entry has to keep that property. Characters found
// in no table come back unchanged.
char16_t ToLower(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 0x20) : c;
    for (const auto& r : kShifts)
        if (c >= r.first && c <= r.last) return char16_t(c + r.delta);
    // Parity tells the two cases apart. 0x0139 is odd in a range with upperEven false, so it
    // becomes 0x013A; 0x013A is even there, counts as lower case already and is returned as it is.
    for (const auto& r : kPairs)
        if (c >= r.first && c <= r.last) return ((c & 1) == (r.upperEven ? 0 : 1)) ? char16_t(c + 1) : c;
    for (const auto& s : kSingles)
        if (c == s.upper) return s.lower;
    return c;
}

char16_t ToUpper(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? char16_t(c - 0x20) : c;
    // Both small sigmas go up to 0x03A3, which goes down to 0x03C3, so a round trip through upper
    // case does not restore 0x03C2.
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c == 0x0131) return 0x0049;  // dotless i
    // The table stores upper-case bounds, so both are moved by delta to test for the lower-case
    // range: 0x0450 lies in 0x0400 + 0x50 to 0x040F + 0x50 and maps back to 0x0400.
    for (const auto& r : kShifts)
        if (c >= r.first + r.delta && c <= r.last + r.delta) return char16_t(c - r.delta);
    for (const auto& r : kPairs)
        if (c >= r.first && c <= r.last) return ((c & 1) == (r.upperEven ? 1 : 0)) ? char16_t(c - 1) : c;
    for (const auto& s : kSingles)
        if (c == s.lower && s.upper != 0x0130) return s.upper;
    return c;
}

bool IsLetter(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    // No lower bound is needed here, since the two returns above have dealt with every code below
    // 0x100.
    return (c <= 0x02AF) ||                                         // Latin Extended-A/B, IPA
           (c >= 0x0370 && c <= 0x03FF && c != 0x037E && c != 0x0387 && c != 0x0375) ||  // Greek
           (c >= 0x0400 && c <= 0x0481) || (c >= 0x048A && c <= 0x052F) ||  // Cyrillic
           (c >= 0x0531 && c <= 0x0556) || (c >= 0x0561 && c <= 0x0587) ||  // Armenian
           (c >= 0x05D0 && c <= 0x05EA) ||                                  // Hebrew
           (c >= 0x0620 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3) ||  // Arabic
           (c >= 0x0E01 && c <= 0x0E30) ||                                  // Thai
           (c >= 0x1E00 && c <= 0x1FFF) ||                                  // Latin and Greek extended
           (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||  // kana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK ideographs
           (c >= 0xAC00 && c <= 0xD7A3) ||                                  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||                                  // CJK compatibility
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||  // full-width Latin
           (c >= 0xFF66 && c <= 0xFF9D);                                    // half-width katakana
}

// Lets the callers run their ordinary loops on a null argument. The result points to a constant
// literal, so it may be read but not written through.
inline const char16_t* Safe(const char16_t* s) { return s ? s : u""; }

// ---- number parsing -----------------------------------------------------------------
int DigitValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above the largest radix, 36, so the single test "digit < radix" in ParseInt stops at
    // the terminator and at any other non-digit.
    return 99;
}

// Parses sign, optional prefix and digits. Returns the magnitude (saturated at
// UINT64_MAX with overflow set), the sign, and where parsing stopped (s itself
// when there were no digits).
struct ParsedInt {
    uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;
    const char16_t* end = nullptr;
};

ParsedInt ParseInt(const char16_t* s, int radix) {
    ParsedInt r;
    r.end = s;
    // A null string or an unusable radix yields zero with end still at s, which looks to the
    // caller like text without digits; no error is raised.
    if (!s || radix < 0 || radix == 1 || radix > 36) return r;
    const char16_t* p = s;
    while (iswspace(*p)) ++p;
    // The increment belongs to the condition's body and runs for either sign, so '+' is consumed
    // too and leaves negative false.
    if (*p == '-' || *p == '+') r.negative = (*p++ == '-');
    // The prefix counts only when a hex digit follows. "0xg" is therefore read as the number 0,
    // with end at the 'x'. p[2] is looked at only after p[1] matched, so the test cannot run past
    // the terminator.
    if ((radix == 0 || radix == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        radix = 16;
    } else if (radix == 0) {
        // The leading 0 is not skipped; it is parsed as an octal digit, so a lone "0" still counts
        // as a number and "08" gives 0 with end at the '8'.
        radix = (p[0] == '0') ? 8 : 10;
    }
    const char16_t* digits = p;
    for (int d; (d = DigitValue(*p)) < radix; ++p) {
        // Tested before multiplying, because the product would wrap unnoticed. In radix 10 a
        // magnitude of 1844674407370955161 may take a final 5, which gives exactly UINT64_MAX, but
        // a 6 overflows. The loop goes on after an overflow so that end still lands behind the
        // last digit.
        if (r.magnitude > (UINT64_MAX - d) / radix) {
            r.overflow = true;
            r.magnitude = UINT64_MAX;
        } else if (!r.overflow) {
            r.magnitude = r.magnitude * radix + d;
        }
    }
    // When only white space or a sign was read, end stays at the very start of the text rather
    // than behind what was skipped.
    if (p != digits) r.end = p;
    return r;
}

// Expects lo to be -hi - 1, as both callers' limits are. *ranged is written on every path; setting
// errno is left to the caller.
int64_t ClampSigned(const ParsedInt& r, int64_t lo, int64_t hi, bool* ranged) {
    *ranged = false;
    if (r.negative) {
        // The negative side reaches one further than hi: with 32-bit limits "-2147483648" is in
        // range, while "2147483648" is clamped to 2147483647.
        if (r.overflow || r.magnitude > uint64_t(hi) + 1) {
            *ranged = true;
            return lo;
        }
        // The subtraction is done unsigned because negating the magnitude 2^63 as int64_t would
        // overflow; here it wraps to the bit pattern of INT64_MIN.
        return int64_t(0 - r.magnitude);
    }
    if (r.overflow || r.magnitude > uint64_t(hi)) {
        *ranged = true;
        return hi;
    }
    return int64_t(r.magnitude);
}

// hi must be all one bits, since it serves both as the limit and as the mask for the wrapped
// value. The limit applies to the magnitude: with hi 0xFFFFFFFF, "-1" gives 0xFFFFFFFF in range,
// while "-4294967296" gives the same value with *ranged set.
uint64_t ClampUnsigned(const ParsedInt& r, uint64_t hi, bool* ranged) {
    *ranged = false;
    if (r.overflow || r.magnitude > hi) {
        *ranged = true;
        return hi;
    }
    return r.negative ? (0 - r.magnitude) & hi : r.magnitude;
}

// The C signatures take const text but hand back a mutable pointer into it, hence the cast. A null
// end means the caller does not want the position.
void SetEnd(char16_t** end, const char16_t* p) {
    if (end) *end = const_cast<char16_t*>(p);
}

// Digits come out lowest first, so they are gathered in tmp and then copied in reverse. buf has no
// size here; the caller must provide room for the sign, the digits and the terminator.
template <class U>
char16_t* UnsignedToText(U value, bool negative, char16_t* buf, int radix) {
    if (!buf) return buf;
    if (radix < 2 || radix > 36) {
        buf[0] = 0;
        return buf;
    }
    // Radix 2 needs the most room, 64 digits for a 64-bit value.
    char16_t tmp[72];
    int n = 0;
    // The body runs before the test so that zero yields "0" and not an empty string.
    do {
        int d = int(value % U(radix));
        tmp[n++] = char16_t(d < 10 ? '0' + d : 'a' + d - 10);
        value /= U(radix);
    } while (value);
    int i = 0;
    if (negative) buf[i++] = '-';
    while (n) buf[i++] = tmp[--n];
    buf[i] = 0;
    return buf;
}

template <class S, class U>
char16_t* SignedToText(S value, char16_t* buf, int radix) {
    // Negating in the unsigned type also works for the lowest value: INT32_MIN becomes 2147483648.
    // In other radixes the bits are printed as they stand, so -1 as a 32-bit value in radix 16 is
    // "ffffffff".
    if (radix == 10 && value < 0) return UnsignedToText<U>(U(0) - U(value), true, buf, radix);
    return UnsignedToText<U>(U(value), false, buf, radix);
}

// Points into the string that wcstok is cutting up on this thread, so that string must outlive the
// scan. Starting another string on the same thread drops the unfinished one.
thread_local char16_t* t_tokContext = nullptr;

// The bounded copies' last step: the n characters at src and a terminator
// when they fit in cch, else an empty dst and ERANGE.
int CopyIfFits(char16_t* dst, size_t cch, const char16_t* src, size_t n) {
    // Equality already fails because the terminator needs a place: with cch 8, seven characters
    // fit and eight do not.
    if (n >= cch) {
        dst[0] = 0;
        return ERANGE;
    }
    // memmove because src may overlap dst.
    memmove(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
    return 0;
}

}  // namespace

// ---- characters -------------------------------------------------------------------------
char16_t towlower(char16_t c) { return ToLower(c); }
char16_t towupper(char16_t c) { return ToUpper(c); }

int iswspace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}
int iswdigit(char16_t c) { return c >= '0' && c <= '9'; }
int iswxdigit(char16_t c) { return DigitValue(c) < 16; }
int iswalpha(char16_t c) { return IsLetter(c); }
int iswalnum(char16_t c) { return iswdigit(c) || IsLetter(c); }
// Case is judged by the mapping tables, so letters without a case pair, such as ideographs, are
// neither upper nor lower.
int iswupper(char16_t c) { return ToLower(c) != c; }
// 0xDF is lower case but has no single-character upper form in the tables, so it has to be named.
int iswlower(char16_t c) { return ToUpper(c) != c || c == 0xDF; }
int iswpunct(char16_t c) {
    if (c < 0x80) return c > 0x20 && c < 0x7F && !iswalnum(c);
    // Starting above 0xA0 keeps out the control codes and the no-break space.
    if (c < 0x100) return c > 0xA0 && !IsLetter(c);
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x3001 && c <= 0x3003) ||
           (c >= 0x3008 && c <= 0x3011) || (c >= 0xFF01 && c <= 0xFF0F);
}
int iswcntrl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// Looks at one UTF-16 unit at a time, so each half of a surrogate pair is reported as not
// printable.
int iswprint(char16_t c) { return !iswcntrl(c) && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF; }

// ---- length, copy, concatenation ---------------------------------------------------------
size_t wcslen(const char16_t* s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Reads no further than maxLen and returns maxLen when it met no terminator. The _s functions rely
// on that to notice text that is too long without scanning all of it.
size_t wcsnlen(const char16_t* s, size_t maxLen) {
    if (!s) return 0;
    size_t n = 0;
    while (n < maxLen && s[n]) ++n;
    return n;
}

char16_t* wcscpy(char16_t* dst, const char16_t* src) {
    src = Safe(src);
    char16_t* d = dst;
    // The assignment is also the test, so the terminator is copied before the loop ends.
    while ((*d++ = *src++)) {
    }
    return dst;
}

char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n) {
    src = Safe(src);
    size_t i = 0;
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

char16_t* wcscat(char16_t* dst, const char16_t* src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n) {
    src = Safe(src);
    char16_t* d = dst + wcslen(dst);
    size_t i = 0;
    for (; i < n && src[i]; ++i) d[i] = src[i];
    // Written after the n characters, so dst needs room for its old text plus n + 1.
    d[i] = 0;
    return dst;
}

char16_t* _wcsdup(const char16_t* s) {
    if (!s) return nullptr;
    size_t n = wcslen(s) + 1;
    auto* p = static_cast<char16_t*>(malloc(n * sizeof(char16_t)));
    if (p) memcpy(p, s, n * sizeof(char16_t));
    return p;
}

int wcscpy_s(char16_t* dst, size_t cch, const char16_t* src) {
    if (!dst || cch == 0) return EINVAL;
    // Unlike wcscpy, which takes a null source as empty text, the bounded copy reports it and
    // leaves dst empty.
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    return CopyIfFits(dst, cch, src, wcsnlen(src, cch));
}

int wcscat_s(char16_t* dst, size_t cch, const char16_t* src) {
    if (!dst || cch == 0) return EINVAL;
    size_t have = wcsnlen(dst, cch);
    if (have >= cch) {  // unterminated destination
        dst[0] = 0;
        return EINVAL;
    }
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    // Scanning stops at the room that is left. With cch 8 and 5 characters present, "ab" ends at 7
    // and fits; "abc" reaches 8 and fails, which also discards the text that was already in dst.
    size_t n = wcsnlen(src, cch - have);
    if (have + n >= cch) {
        dst[0] = 0;
        return ERANGE;
    }
    memmove(dst + have, src, n * sizeof(char16_t));
    dst[have + n] = 0;
    return 0;
}

int wcsncpy_s(char16_t* dst, size_t cch, const char16_t* src, size_t count) {
    if (!dst || cch == 0) return EINVAL;
    if (!src) {
        dst[0] = 0;
        return count == 0 ? 0 : EINVAL;
    }
    // Truncation reserves the terminator's place first, so cutting is a normal outcome here and
    // dst keeps the part that fits.
    if (count == _TRUNCATE) {
        size_t n = wcsnlen(src, cch - 1);
        memmove(dst, src, n * sizeof(char16_t));
        dst[n] = 0;
        return src[n] ? STRUNCATE : 0;
    }
    // count limits how much is taken, which is no error by itself: 3 characters of "abcdef" fit in
    // cch 4 as "abc", but a count of 5 gives ERANGE and an empty dst.
    return CopyIfFits(dst, cch, src, wcsnlen(src, count));
}

// ---- comparison ------------------------------------------------------------------------------
int wcscmp(const char16_t* a, const char16_t* b) {
    a = Safe(a);
    b = Safe(b);
    while (*a && *a == *b) ++a, ++b;
    // The order is that of the UTF-16 units, and the result is exactly -1, 0 or 1.
    return (*a < *b) ? -1 : (*a > *b) ? 1 : 0;
}

int wcsncmp(const char16_t* a, const char16_t* b, size_t n) {
    a = Safe(a);
    b = Safe(b);
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        // Both strings end here, as the units were just found equal; going on would read past the
        // terminators.
        if (!a[i]) break;
    }
    return 0;
}

// SIZE_MAX stands for "no limit"; the terminator ends the comparison.
int _wcsicmp(const char16_t* a, const char16_t* b) { return _wcsnicmp(a, b, SIZE_MAX); }

int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    a = Safe(a);
    b = Safe(b);
    for (size_t i = 0; i < n; ++i) {
        // Folding to lower case affects the order of the characters between 'Z' and 'a': '_'
        // (0x5F) sorts before 'A', which is compared as 0x61.
        char16_t x = ToLower(a[i]), y = ToLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) break;
    }
    return 0;
}

// ---- searching -----------------------------------------------------------------------------------
const char16_t* wcschr(const char16_t* s, char16_t c) {
    if (!s) return nullptr;
    for (;; ++s) {
        // The match is tested before the end, so searching for 0 returns the terminator's
        // position.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}

const char16_t* wcsrchr(const char16_t* s, char16_t c) {
    if (!s) return nullptr;
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}

const char16_t* wcsstr(const char16_t* s, const char16_t* sub) {
    if (!s) return nullptr;
    // An empty or null pattern matches at the start, even when s itself is empty.
    if (!sub || !*sub) return s;
    size_t n = wcslen(sub);
    for (; *s; ++s)
        if (*s == *sub && wcsncmp(s, sub, n) == 0) return s;
    return nullptr;
}

const char16_t* wcspbrk(const char16_t* s, const char16_t* set) {
    if (!s || !set) return nullptr;
    for (; *s; ++s)
        for (const char16_t* t = set; *t; ++t)
            if (*s == *t) return s;
    return nullptr;
}

size_t wcsspn(const char16_t* s, const char16_t* set) {
    s = Safe(s);
    set = Safe(set);
    // s[n] has to be tested before wcschr, which would find the terminator of set and let the loop
    // run past the end of s.
    size_t n = 0;
    while (s[n] && wcschr(set, s[n]) && s[n]) ++n;
    return n;
}

size_t wcscspn(const char16_t* s, const char16_t* set) {
    s = Safe(s);
    set = Safe(set);
    size_t n = 0;
    while (s[n] && !wcschr(set, s[n])) ++n;
    return n;
}

// Pass the string on the first call and null afterwards; the scan then resumes at *context. The
// string is changed in place, and the tokens are pointers into it.
char16_t* wcstok_s(char16_t* s, const char16_t* delims, char16_t** context) {
    if (!context) return nullptr;
    char16_t* p = s ? s : *context;
    if (!p) return nullptr;
    // Skipping leading delimiters means that empty fields produce no tokens: "a,,b" gives "a",
    // then "b", then null.
    p += wcsspn(p, delims);
    if (!*p) {
        *context = p;
        return nullptr;
    }
    char16_t* token = p;
    p += wcscspn(p, delims);
    // Steps on only when a delimiter was overwritten. At the end of the string the context stays
    // on the terminator, so the next call returns null instead of reading beyond it.
    if (*p) *p++ = 0;
    *context = p;
    return token;
}

char16_t* wcstok(char16_t* s, const char16_t* delims) { return wcstok_s(s, delims, &t_tokContext); }

// ---- in-place case and order ----------------------------------------------------------------------
char16_t* _wcslwr(char16_t* s) {
    if (s)
        for (char16_t* p = s; *p; ++p) *p = ToLower(*p);
    return s;
}

char16_t* _wcsupr(char16_t* s) {
    if (s)
        for (char16_t* p = s; *p; ++p) *p = ToUpper(*p);
    return s;
}

char16_t* _wcsrev(char16_t* s) {
    if (!s) return s;
    size_t n = wcslen(s);
    // Stopping at n / 2 leaves the middle character of an odd length alone and keeps the pairs
    // from being swapped back.
    for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
    return s;
}

// ---- numbers ----------------------------------------------------------------------------------------
long wcstol(const char16_t* s, char16_t** end, int radix) {
    ParsedInt r = ParseInt(s, radix);
    SetEnd(end, r.end);
    bool ranged;
    // The limits are the 32-bit ones whatever the width of long in the build. errno is set on
    // clamping but not cleared otherwise, so a caller that checks it must zero it first.
    long v = long(ClampSigned(r, INT32_MIN, INT32_MAX, &ranged));
    if (ranged) errno = ERANGE;
    return v;
}

unsigned long wcstoul(const char16_t* s, char16_t** end, int radix) {
    ParsedInt r = ParseInt(s, radix);
    SetEnd(end, r.end);
    bool ranged;
    unsigned long v = (unsigned long)ClampUnsigned(r, UINT32_MAX, &ranged);
    if (ranged) errno = ERANGE;
    return v;
}

__int64 _wcstoi64(const char16_t* s, char16_t** end, int radix) {
    ParsedInt r = ParseInt(s, radix);
    SetEnd(end, r.end);
    bool ranged;
    __int64 v = ClampSigned(r, INT64_MIN, INT64_MAX, &ranged);
    if (ranged) errno = ERANGE;
    return v;
}

ULONGLONG _wcstoui64(const char16_t* s, char16_t** end, int radix) {
    ParsedInt r = ParseInt(s, radix);
    SetEnd(end, r.end);
    bool ranged;
    // With this limit no magnitude can exceed hi, so only the overflow flag from ParseInt leads to
    // clamping.
    uint64_t v = ClampUnsigned(r, UINT64_MAX, &ranged);
    if (ranged) errno = ERANGE;
    return v;
}

int _wtoi(const char16_t* s) {
    bool ranged;
    // Clamps like wcstol, but the ranged flag is dropped and errno is left alone.
    return int(ClampSigned(ParseInt(s, 10), INT32_MIN, INT32_MAX, &ranged));
}

long _wtol(const char16_t* s) { return _wtoi(s); }

__int64 _wtoi64(const char16_t* s) {
    bool ranged;
    return ClampSigned(ParseInt(s, 10), INT64_MIN, INT64_MAX, &ranged);
}

double wcstod(const char16_t* s, char16_t** end) {
    // Set first so that each early return below reports the start of the text, meaning that no
    // number was found.
    SetEnd(end, s);
    if (!s) return 0.0;
    const char16_t* p = s;
    while (iswspace(*p)) ++p;
    // Copy the plausible number characters to ASCII; from_chars does the rest.
    std::string text;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'.
    if (*p == '-' || *p == '+') negative = (*p++ == '-');
    const char16_t* start = p;
    // The ASCII test comes before the narrowing to char. Letters are let in for the exponent, and
    // from_chars stops by itself at what does not belong: "0x10" gives 0 with end at the 'x'.
    while (text.size() < 400 && *p && *p < 0x80 &&
           (iswalnum(*p) || *p == '.' || *p == '+' || *p == '-'))
        text += char(*p++);
    // One sign is already consumed; without this test from_chars would accept the second minus of
    // "--5".
    if (text.empty() || text[0] == '-' || text[0] == '+') return 0.0;
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument) return 0.0;
    if (res.ec == std::errc::result_out_of_range) errno = ERANGE;
    // Every copied unit became one char, so an offset in text is also an offset from start. For
    // "-1.5e3x" the offset is 5, end points to the 'x' and the result is -1500.
    SetEnd(end, start + (res.ptr - text.data()));
    return negative ? -v : v;
}

double _wtof(const char16_t* s) { return wcstod(s, nullptr); }

char16_t* _itow(int value, char16_t* buf, int radix) { return SignedToText<int32_t, uint32_t>(value, buf, radix); }
char16_t* _ltow(long value, char16_t* buf, int radix) {
    // Narrowed first, so that a wider long prints its low 32 bits.
    return SignedToText<int32_t, uint32_t>(int32_t(value), buf, radix);
}
char16_t* _ultow(unsigned long value, char16_t* buf, int radix) {
    return UnsignedToText<uint32_t>(uint32_t(value), false, buf, radix);
}
char16_t* _i64tow(__int64 value, char16_t* buf, int radix) {
    return SignedToText<int64_t, uint64_t>(value, buf, radix);
}
char16_t* _ui64tow(ULONGLONG value, char16_t* buf, int radix) {
    return UnsignedToText<uint64_t>(value, false, buf, radix);
}

int _itow_s(int value, char16_t* buf, size_t cch, int radix) {
    if (!buf || cch == 0) return EINVAL;
    if (radix < 2 || radix > 36) {
        buf[0] = 0;
        return EINVAL;
    }
    // Radix 2 takes the most space, 32 digits and a terminator. The number is formatted here first
    // because _itow knows no buffer size; the length check then decides whether it is copied, so
    // "-12" needs cch 4.
    char16_t tmp[40];
    _itow(value, tmp, radix);
    if (wcslen(tmp) >= cch) {
        buf[0] = 0;
        return ERANGE;
    }
    wcscpy(buf, tmp);
    return 0;
}

// ---- printf family ------------------------------------------------------------------------------------
int _vsnwprintf(char16_t* buf, size_t cch, const char16_t* fmt, va_list args) {
    // The text is formatted without regard to the buffer; cch matters only in the copy that
    // follows.
    return vell::CopyFormatted16(buf, cch, vell::FormatV16(fmt, args));
}

int vswprintf(char16_t* buf, size_t cch, const char16_t* fmt, va_list args) {
    return _vsnwprintf(buf, cch, fmt, args);
}

// The header's printf templates all end here, after passing each argument through vell::FormatArg.
// A direct call skips that conversion.
int _vsnwprintf_raw(char16_t* buf, size_t cch, const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = _vsnwprintf(buf, cch, fmt, args);
    va_end(args);
    return n;
}
