// The wide runtime over char16_t: overloads beside libc's wchar_t functions,
// locale-free case tables, saturating number parsing, bounded copies and printf.
#include <gtest/gtest.h>

// libc's wide headers first: our char16_t overloads must live beside them.
#include <cwchar>
#include <cwctype>
#include <clocale>
#include <cerrno>
#include <cstdlib>

#include "kernel/Utf.h"
#include "kernel/WideString.h"

// char16_t and wchar_t are distinct types in C++, so the argument type alone decides whether the
// layer's overload or libc's answers. Both kinds of call stand side by side here, and an ambiguous
// overload would already stop the compile.
TEST(WideString, OverloadsResolveBesideLibc) {
    EXPECT_EQ(wcslen(u"abc"), 3u);
    EXPECT_EQ(wcslen(L"abcd"), 4u);  // libc's own still answers wchar_t
    EXPECT_EQ(_tcslen(_T("")), 0u);
    // The cast picks the char16_t overload, since a bare nullptr would convert equally well to
    // either pointer type. Null counts as an empty string here, where libc leaves it undefined.
    EXPECT_EQ(wcslen(static_cast<const char16_t*>(nullptr)), 0u);
    const char16_t* cs = u"a.b";
    TCHAR buf[8] = u"x.y";
    const char16_t* c1 = wcschr(cs, u'.');
    char16_t* c2 = _tcschr(buf, u'.');  // non-const in, non-const out
    EXPECT_EQ(c1 - cs, 1);
    EXPECT_EQ(c2 - buf, 1);
    const char16_t* dots = u"a.b.c";
    EXPECT_EQ(wcsrchr(dots, u'.') - dots, 3);
    EXPECT_EQ(wcsrchr(dots, u'x'), nullptr);
    EXPECT_EQ(wcschr(dots, u'\0') - dots, 5);  // the terminator is part of the string
    EXPECT_NE(wcsstr(u"hello", u"ll"), nullptr);
    EXPECT_EQ(wcsstr(u"hello", u"lo!"), nullptr);
    EXPECT_EQ(towupper(u'a'), u'A');
    // wint_t is a different type from char16_t, so this call reaches libc's towupper and must keep
    // working beside the overload above.
    EXPECT_EQ(towupper(static_cast<wint_t>(L'a')), static_cast<wint_t>(L'A'));
    EXPECT_TRUE(_istspace(u' '));
    EXPECT_EQ(_totlower(0x41), u'a');  // an int argument resolves to the TCHAR form
}

TEST(WideString, CaseTablesIgnoreLocale) {
    // In the "C" locale libc is not expected to map letters beyond ASCII, so the pairs below hold
    // only if the layer carries its own tables. The setting is process-wide.
    std::setlocale(LC_ALL, "C");
    struct Pair {
        // The distance between the cases varies by block: 32 for 0x0410/0x0430, 80 for
        // 0x0401/0x0451, 48 for 0x0531/0x0561. In 0x0100/0x0101 the even code is the capital, in
        // 0x0139/0x013A the odd one, and 0x0178 has its small letter below it.
        char16_t upper, lower;
    } pairs[] = {
        {u'A', u'a'},           {u'Z', u'z'},           {0x00C0, 0x00E0}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},
        {0x0100, 0x0101},       {0x0139, 0x013A},       {0x0141, 0x0142}, {0x0152, 0x0153}, {0x017D, 0x017E},
        {0x0391, 0x03B1},       {0x03A3, 0x03C3},       {0x0386, 0x03AC}, {0x038F, 0x03CE}, {0x0401, 0x0451},
        {0x0410, 0x0430},       {0x042F, 0x044F},       {0x0490, 0x0491}, {0x04C1, 0x04C2}, {0x1EA0, 0x1EA1},
        {0x0531, 0x0561},       {0xFF21, 0xFF41},       {0x01AF, 0x01B0},
    };
    // Both directions are checked, so a pair belongs in the table only if it maps back to itself.
    for (const auto& p : pairs) {
        EXPECT_EQ(towlower(p.upper), p.lower) << std::hex << int(p.upper);
        EXPECT_EQ(towupper(p.lower), p.upper) << std::hex << int(p.lower);
        EXPECT_TRUE(iswupper(p.upper) && iswlower(p.lower) && iswalpha(p.upper) && iswalpha(p.lower));
    }
    // Caseless characters map to themselves.
    for (char16_t c : {u'1', u'_', char16_t(0x00D7), char16_t(0x00F7), char16_t(0x00DF), char16_t(0x4E00), char16_t(0x0138)}) {
        // 0x00D7 and 0x00F7 lie 32 apart among the Latin-1 letters, so a plain range rule would
        // turn one into the other. 0x0138 sits where the even/odd order of the pairs flips.
        EXPECT_EQ(towlower(c), c);
        EXPECT_EQ(towupper(c), c);
    }
    // Two small sigmas share one capital, and 0x03A3 lowers to 0x03C3, so this one cannot stand in
    // the round-trip table.
    EXPECT_EQ(towupper(char16_t(0x03C2)), char16_t(0x03A3));  // final sigma
    // The three calls below work in place on the same array, so each expected text depends on the
    // call before it.
    char16_t s[] = u"\u00C4b\u0416\u03A9";
    EXPECT_EQ(std::u16string(_wcslwr(s)), u"\u00E4b\u0436\u03C9");
    EXPECT_EQ(std::u16string(_wcsupr(s)), u"\u00C4B\u0416\u03A9");
    EXPECT_EQ(std::u16string(_wcsrev(s)), u"\u03A9\u0416B\u00C4");
    EXPECT_EQ(_wcsicmp(u"\u00C5SA", u"\u00E5sa"), 0);
    EXPECT_LT(_wcsicmp(u"ABC", u"abd"), 0);
    // The count is in characters: the first three match with case ignored, and the fourth, X
    // against y, decides the next line.
    EXPECT_EQ(_wcsnicmp(u"\u0416abX", u"\u0436ABy", 3), 0);
    EXPECT_NE(_wcsnicmp(u"\u0416abX", u"\u0436ABy", 4), 0);
    EXPECT_EQ(wcsncmp(u"abc", u"abd", 2), 0);
    EXPECT_GT(wcscmp(u"b", u"a"), 0);
    // Read as a signed 16-bit number 0xFF21 would be negative and sort first.
    EXPECT_LT(wcscmp(u"\u00E9", u"\uFF21"), 0);  // unsigned order of units
}

TEST(WideString, CharacterClasses) {
    for (char16_t c : {u' ', u'\t', u'\n', u'\r', char16_t(0x00A0), char16_t(0x3000), char16_t(0x2003)}) EXPECT_TRUE(iswspace(c)) << int(c);
    for (char16_t c : {u'a', u'0', char16_t(0x200B), char16_t(0xFEFF)}) EXPECT_FALSE(iswspace(c)) << int(c);
    EXPECT_TRUE(iswdigit(u'7'));
    // The full-width seven is no digit here, so code that subtracts u'0' from a digit gets 0 to 9.
    EXPECT_FALSE(iswdigit(char16_t(0xFF17)));
    EXPECT_TRUE(iswxdigit(u'f') && iswxdigit(u'F') && !iswxdigit(u'g'));
    // Letters of scripts without case, such as 0x3042 and 0xAC00, are alphabetic too, so
    // alphabetic does not imply upper or lower.
    EXPECT_TRUE(iswalpha(char16_t(0x00E9)) && iswalpha(char16_t(0x3042)) && iswalpha(char16_t(0xAC00)));
    EXPECT_FALSE(iswalpha(u'1') || iswalpha(u'-') || iswalpha(char16_t(0x00D7)));
    EXPECT_TRUE(iswpunct(u'!') && iswpunct(char16_t(0x00BF)) && !iswpunct(u'a'));
    EXPECT_TRUE(iswcntrl(u'\x1f') && !iswprint(u'\x1f') && iswprint(u'~'));
}

TEST(WideString, NumberParsing) {
    struct Case {
        const char16_t* text;
        // Shared by _wtoi and _ttol: the long form also saturates at 32 bits, even where the
        // compiler's long is wider.
        int toi;
        long long toi64;
    } cases[] = {
        {u"42", 42, 42},
        {u"  -17xyz", -17, -17},
        {u"+8", 8, 8},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"2147483648", INT32_MAX, 2147483648LL},   // saturates at 32 bits
        {u"-2147483649", INT32_MIN, -2147483649LL},
        {u"99999999999999999999", INT32_MAX, INT64_MAX},
        {u"-99999999999999999999", INT32_MIN, INT64_MIN},
        {u"0x10", 0, 0},
        {u"\u3000 5", 5, 5},
    };
    for (const auto& c : cases) {
        // The text is read as decimal, so 0x10 stops at the x and gives 0, while 0x3000 is skipped
        // like a blank.
        EXPECT_EQ(_wtoi(c.text), c.toi) << vell::ToUtf8(c.text);
        EXPECT_EQ(_ttol(c.text), c.toi);
        EXPECT_EQ(_wtoi64(c.text), c.toi64);
    }
    EXPECT_EQ(_wtoi(nullptr), 0);

    struct Radix {
        const char16_t* text;
        int radix;
        long value;
        // Units up to the end pointer, sign and prefix included: -ff takes 3. In "0x" no hex digit
        // follows, so just the 0 is read and 1 is consumed. A radix of 1 or 37 is refused with
        // nothing consumed.
        int consumed;
    } radixes[] = {
        {u"0x1F!", 16, 31, 4}, {u"0x1F", 0, 31, 4}, {u"017", 0, 15, 3}, {u"17", 8, 15, 2},
        {u"zz", 36, 1295, 2},  {u"0x", 16, 0, 1},   {u"-ff", 16, -255, 3}, {u"q", 10, 0, 0},
        {u"12", 1, 0, 0},      {u"12", 37, 0, 0},
    };
    for (const auto& r : radixes) {
        // Null again on each pass, so a call that failed to set it could not pass on the value of
        // the previous one.
        char16_t* end = nullptr;
        EXPECT_EQ(wcstol(r.text, &end, r.radix), r.value) << vell::ToUtf8(r.text);
        EXPECT_EQ(end - r.text, r.consumed) << vell::ToUtf8(r.text);
    }
    // A successful conversion need not clear errno, so it is zeroed before a call whose ERANGE is
    // checked.
    errno = 0;
    EXPECT_EQ(wcstol(u"3000000000", nullptr, 10), 2147483647L);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295UL);
    // A minus sign wraps modulo 2^32 instead of failing. The overflow below returns the same
    // number, so errno is what tells the two apart.
    EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295UL);
    errno = 0;
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295UL);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(_tcstoul(u"ffffffff", nullptr, 16), 0xFFFFFFFFUL);
    EXPECT_EQ(_wcstoui64(u"18446744073709551615", nullptr, 10), ~0ULL);

    char16_t* end = nullptr;
    const char16_t* d = u" -2.5e3km";
    EXPECT_DOUBLE_EQ(wcstod(d, &end), -2500.0);
    // One blank and the six characters of -2.5e3 make 7; the k ends the number.
    EXPECT_EQ(end - d, 7);
    EXPECT_DOUBLE_EQ(_wtof(u"0.125"), 0.125);
    EXPECT_DOUBLE_EQ(_wtof(u".5"), 0.5);
    EXPECT_DOUBLE_EQ(_wtof(u"x"), 0.0);
    EXPECT_DOUBLE_EQ(_wtof(u"+-1"), 0.0);
    d = u"abc";
    wcstod(d, &end);
    EXPECT_EQ(end, d);
}

TEST(WideString, NumberToText) {
    // Room for the 64 binary digits of a 64-bit value, a sign and the terminator.
    char16_t buf[72];
    EXPECT_EQ(std::u16string(_itow(-123, buf, 10)), u"-123");
    // Radix 10 writes a minus sign; radix 16 shows the 32-bit pattern of the negative number.
    EXPECT_EQ(std::u16string(_itow(-1, buf, 16)), u"ffffffff");
    EXPECT_EQ(std::u16string(_itot(INT32_MIN, buf, 10)), u"-2147483648");
    EXPECT_EQ(std::u16string(_itow(5, buf, 2)), u"101");
    EXPECT_EQ(std::u16string(_ultow(4294967295UL, buf, 10)), u"4294967295");
    EXPECT_EQ(std::u16string(_i64tow(INT64_MIN, buf, 10)), u"-9223372036854775808");
    EXPECT_EQ(std::u16string(_ui64tow(~0ULL, buf, 16)), u"ffffffffffffffff");
    // The size counts the terminator: 12345 fills 6 units exactly, 123456 would need 7 and leaves
    // an empty string, not a cut one.
    EXPECT_EQ(_itow_s(12345, buf, 6, 10), 0);
    EXPECT_EQ(std::u16string(buf), u"12345");
    EXPECT_EQ(_itow_s(123456, buf, 6, 10), ERANGE);
    EXPECT_EQ(buf[0], 0);
}

TEST(WideString, BoundedCopies) {
    char16_t buf[6];
    EXPECT_EQ(wcscpy_s(buf, u"hello"), 0);
    EXPECT_EQ(std::u16string(buf), u"hello");
    // The size comes from the array type. Seven letters do not fit in 6 units, and the failure
    // empties the buffer.
    EXPECT_EQ(wcscpy_s(buf, u"toolong"), ERANGE);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(wcscpy_s(buf, u"ab"), 0);
    // 2 + 3 letters and the terminator fill the 6 units exactly, so one more letter fails below.
    EXPECT_EQ(wcscat_s(buf, u"cde"), 0);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    EXPECT_EQ(wcscat_s(buf, u"f"), ERANGE);
    EXPECT_EQ(buf[0], 0);
    // _TRUNCATE asks for as much as fits and reports the cut as STRUNCATE, whereas an explicit
    // count of 3 is an ordinary success.
    EXPECT_EQ(wcsncpy_s(buf, u"abcdefgh", _TRUNCATE), STRUNCATE);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    EXPECT_EQ(wcsncpy_s(buf, u"abcdefgh", 3), 0);
    EXPECT_EQ(std::u16string(buf), u"abc");

    char16_t pad[6] = u"xxxxx";
    wcsncpy(pad, u"ab", 4);  // pads with NULs up to n, leaves the rest
    EXPECT_EQ(pad[1], u'b');
    EXPECT_EQ(pad[2], 0);
    EXPECT_EQ(pad[3], 0);
    EXPECT_EQ(pad[4], u'x');
    char16_t cat[8] = u"ab";
    // The count limits the units appended; the terminator comes on top, so 2 + 3 + 1 units are
    // used.
    wcsncat(cat, u"cdefgh", 3);
    EXPECT_EQ(std::u16string(cat), u"abcde");
    char16_t* dup = _tcsdup(u"copy");
    EXPECT_EQ(std::u16string(dup), u"copy");
    // The duplicate belongs to the caller and is released with free.
    free(dup);
    EXPECT_EQ(wcsspn(u"aabxa", u"ab"), 3u);
    EXPECT_EQ(wcscspn(u"abc;d", u";,"), 3u);
    EXPECT_EQ(*wcspbrk(u"name=value", u"=:"), u'=');
}

TEST(WideString, Tokenizers) {
    // A writable array, because the tokenizer puts terminators over the separators.
    char16_t text[] = u",a,,bc;d,";
    std::vector<std::u16string> got;
    // The first call names the text, later ones pass null to go on from the remembered place. Runs
    // of separators count as one, so no empty tokens appear.
    for (char16_t* t = _tcstok(text, u",;"); t; t = _tcstok(nullptr, u",;")) got.push_back(t);
    EXPECT_EQ(got, (std::vector<std::u16string>{u"a", u"bc", u"d"}));
    char16_t text2[] = u"x y";
    // Here the caller holds the position instead of the runtime.
    char16_t* ctx = nullptr;
    EXPECT_EQ(std::u16string(wcstok_s(text2, u" ", &ctx)), u"x");
    EXPECT_EQ(std::u16string(wcstok_s(nullptr, u" ", &ctx)), u"y");
    EXPECT_EQ(wcstok_s(nullptr, u" ", &ctx), nullptr);
}

TEST(WideString, PrintfFamilyIsBounded) {
    char16_t buf[8];
    EXPECT_EQ(_stprintf_s(buf, 8, u"%d-%s", 12, u"ab"), 5);
    EXPECT_EQ(std::u16string(buf), u"12-ab");
    EXPECT_EQ(_stprintf_s(buf, u"%s", u"0123456789"), -1);  // cut, still terminated
    EXPECT_EQ(std::u16string(buf), u"0123456");
    // The limit of 4 applies although the buffer has 8 units: three letters and a terminator.
    EXPECT_EQ(_sntprintf(buf, 4, u"%hs", "abcdef"), -1);
    EXPECT_EQ(std::u16string(buf), u"abc");
    char16_t big[2000];
    EXPECT_EQ(wsprintf(big, u"%1500d", 1), 1500);  // an array bounds by its size
    char16_t* p = big;
    EXPECT_EQ(wsprintf(p, u"%1500d", 1), -1);      // a pointer by 1024, as on the device
    // p points at big, so this measures the cut text: 1023 units and the terminator make 1024.
    EXPECT_EQ(wcslen(big), 1023u);
    EXPECT_EQ(_stprintf(buf, u"%c%c", u'o', u'k'), 2);
    EXPECT_EQ(std::u16string(buf), u"ok");
    EXPECT_EQ(vell::Format16(u"%s=%I64d", u"n", 5), u"n=5");
}
