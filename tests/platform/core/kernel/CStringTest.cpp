// CString: formatting by the platform's wide printf rules, clamped extraction,
// searching, trimming, replacing, case folding beyond ASCII and buffer access.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <unordered_map>

#include "kernel/CString.h"
#include "StringPrinting.h"

// ---- Format -------------------------------------------------------------------------
#define EXPECT_FMT(expected, ...)            \
    do {                                    \
        CString s_;                         \
        s_.Format(__VA_ARGS__);             \
        EXPECT_EQ(s_, CString(expected)) << "format " << #__VA_ARGS__; \
    } while (0)

// An h or a capital S or C makes the argument narrow; a plain s or c, or an l or w before it,
// keeps it wide. Null pointers of both kinds print "(null)" instead of being read.
TEST(CStringFormat, StringsWideAndNarrow) {
    EXPECT_FMT(u"abc", u"%s", u"abc");
    EXPECT_FMT(u"abc", u"%ls", u"abc");
    EXPECT_FMT(u"abc", u"%ws", u"abc");
    EXPECT_FMT(u"na\u00efve", u"%hs", "na\xc3\xafve");  // narrow is UTF-8
    EXPECT_FMT(u"abc", u"%S", "abc");
    // The literal is in two pieces because a hex escape takes all the hex digits that follow it:
    // the b would otherwise become part of the escape.
    EXPECT_FMT(u"a\uFFFDb", u"%hs", "a\xff" "b");       // invalid byte replaced
    EXPECT_FMT(u"(null)", u"%s", static_cast<LPCTSTR>(nullptr));
    EXPECT_FMT(u"(null)", u"%hs", static_cast<const char*>(nullptr));
    EXPECT_FMT(u"   ab|cd   |", u"%5s|%-5s|", u"ab", u"cd");
    // The 0 flag pads strings too: "ab" in width 5 gets three zeros in front.
    EXPECT_FMT(u"000ab", u"%05s", u"ab");
    EXPECT_FMT(u"ab", u"%.2s", u"abcdef");
    EXPECT_FMT(u"abc", u"%.*s", 3, u"abcdef");
    // Precision counts bytes of the narrow text: the a takes one, the next character needs two,
    // and only one is left, so it is dropped whole.
    EXPECT_FMT(u"a", u"%.2hs", "a\xc3\xa9");  // precision never splits a UTF-8 sequence
    EXPECT_FMT(u"A\u03A9bc", u"%c%lc%hc%C", u'A', u'\u03A9', 'b', 'c');
    // 0x80 alone would be a broken UTF-8 sequence, so single narrow characters go through a
    // different decoding than narrow strings.
    EXPECT_FMT(u"\u20AC", u"%hc", '\x80');     // narrow char is Windows-1252
    EXPECT_FMT(u"50%", u"%d%%", 50);
    EXPECT_FMT(u"x%yz", u"x%yz");              // unknown conversion shown as written
    EXPECT_FMT(u"", u"%");
}

// CString objects go into the argument list without a cast, by value or by const reference, and
// must print like plain wide pointers. The format itself may be a CString as well.
TEST(CStringFormat, CStringArgumentsPassStraight) {
    CString name(u"Track"), other(u"07");
    EXPECT_FMT(u"Track-07", u"%s-%s", name, other);
    const CString& ref = name;
    EXPECT_FMT(u"[Track]", u"[%s]", ref);
    TCHAR buf[8] = u"buf";
    EXPECT_FMT(u"buf", u"%s", buf);
    CString fmt(u"%d items");
    EXPECT_FMT(u"3 items", fmt, 3);
}

TEST(CStringFormat, Integers) {
    EXPECT_FMT(u"-0042", u"%05d", -42);
    // Two blanks stand before the second 5: one is written in the format, the other comes from the
    // space flag, which takes the place of a plus sign.
    EXPECT_FMT(u"+5  5", u"%+d % d", 5, 5);
    // The # flag prefixes nonzero values only, so the final 0 stays bare.
    EXPECT_FMT(u"ff FF 0xff 0XFF 10 010 0", u"%x %X %#x %#X %o %#o %#x", 255, 255, 255, 255, 8, 8, 0);
    // Precision sets the digits first (007), then width pads the result: 6 - 3 = 3 blanks.
    EXPECT_FMT(u"007|   007|", u"%.3d|%6.3d|", 7, 7);
    // A zero with precision 0 has no digits at all.
    EXPECT_FMT(u"[]", u"[%.0d]", 0);
    EXPECT_FMT(u"   7|8  |", u"%*d|%-*d|", 4, 7, 3, 8);
    // A negative width taken from the arguments means left alignment in its absolute value, here
    // 3.
    EXPECT_FMT(u"8  |", u"%*d|", -3, 8);
    EXPECT_FMT(u"4294967295", u"%u", -1);
    // Each value is cut to the size its prefix names: 70000 - 65536 = 4464, the low byte of 255 is
    // -1 when signed, and that of -1 is 255 when unsigned.
    EXPECT_FMT(u"4464 -1 255", u"%hd %hhd %hhu", 70000, 255, -1);
    // l is 32 bits on the device; I64 and ll are 64 bits.
    EXPECT_FMT(u"-1 4294967295", u"%ld %lu", static_cast<LONG>(-1), static_cast<DWORD>(0xFFFFFFFF));
    EXPECT_FMT(u"-5000000000", u"%I64d", static_cast<__int64>(-5000000000LL));
    EXPECT_FMT(u"18446744073709551615", u"%I64u", ~0ULL);
    EXPECT_FMT(u"123456789012", u"%lld", 123456789012LL);
    EXPECT_FMT(u"FFFFFFFFFF", u"%llX", 0xFFFFFFFFFFULL);
    // The DWORD must widen without a sign: 3000000000 is above INT_MAX, and sign extension would
    // print -1294967296.
    EXPECT_FMT(u"7 3000000000", u"%Id %I64d", static_cast<size_t>(7), static_cast<DWORD>(3000000000u));
    // The magnitude 2147483648 does not fit in an int, so simply negating the value would
    // overflow.
    EXPECT_FMT(u"-2147483648", u"%d", INT_MIN);
    EXPECT_FMT(u"0000000000001234", u"%p", reinterpret_cast<void*>(0x1234));
}

TEST(CStringFormat, Floats) {
    EXPECT_FMT(u"3.1", u"%.1f", 3.14159);
    // Rounding carries into a new digit: 9.96 to one decimal is 10.0.
    EXPECT_FMT(u"10.0", u"%0.1f", 9.96);
    EXPECT_FMT(u"2.500000", u"%f", 2.5f);
    // Zero padding goes between the sign and the digits: -1.50 is five characters, so three zeros
    // fill width 8.
    EXPECT_FMT(u"  -1.500|-0001.50|+2", u"%8.3f|%08.2f|%+.0f", -1.5, -1.5, 2.0);
    EXPECT_FMT(u"1.234568e+04 1.2E-05", u"%e %.1E", 12345.678, 0.0000123);
    // %g keeps fixed notation down to an exponent of -4, so 0.0001 stays as it is while 1e-10
    // turns to an exponent; trailing zeros are dropped.
    EXPECT_FMT(u"0.0001 1e+20 1E-10 100", u"%g %g %G %g", 0.0001, 1e20, 1e-10, 100.0);
    // Three blanks come before nan: one from the format and two from padding it to width 5.
    EXPECT_FMT(u"inf -inf   nan", u"%f %f %5f", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0);
    EXPECT_FMT(u"3.", u"%#.0f", 3.0);
    // 3.0 is 1.5 x 2^1, and 1.5 in hexadecimal is 1.8.
    EXPECT_FMT(u"0x1.8p+1 -0X1P+0", u"%a %A", 3.0, -1.0);
}

// A width is capped rather than obeyed, so a bad format string cannot demand a gigabyte of blanks;
// the number still ends the padded text.
TEST(CStringFormat, HostileWidthIsBoundedAndPercentNIgnored) {
    CString s;
    s.Format(u"%999999999d", 1);
    EXPECT_LE(s.GetLength(), 100000);
    EXPECT_EQ(s.Right(1), CString(u"1"));
    // The usual printf would store 1 here, the characters written so far. The conversion must
    // vanish from the output and leave the variable alone.
    int target = 77;
    s.Format(u"a%nb", &target);
    EXPECT_EQ(s, u"ab");
    EXPECT_EQ(target, 77);
}

TEST(CStringFormat, AppendFormatAndFromStringId) {
    CString s(u"x=");
    s.AppendFormat(u"%d;", 1);
    s.AppendFormat(u"%s", CString(u"y"));
    EXPECT_EQ(s, u"x=1;y");
    // The hook is shared by all CStrings, not owned by one, so it outlasts this string until it is
    // replaced.
    CString::SetLoadStringHook([](UINT id, CString& out) -> BOOL {
        if (id != 7) return FALSE;
        out = u"%d of %d";
        return TRUE;
    });
    // An unsigned first argument is a string id: the hook supplies the format, then the remaining
    // arguments fill it.
    s.Format(7u, 2, 5);
    EXPECT_EQ(s, u"2 of 5");
    // The hook refuses id 8, and the string ends up empty instead of keeping "2 of 5".
    s.Format(8u, 2, 5);
    EXPECT_TRUE(s.IsEmpty());
    // Without this reset the hook would reach later tests; LoadStringThroughHook starts by
    // expecting that none is set.
    CString::SetLoadStringHook(nullptr);
}

// ---- construction and conversion -----------------------------------------------------------
TEST(CString, ConstructionAndUtf8) {
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(u'-', 3), u"---");
    EXPECT_TRUE(CString(u'-', -2).IsEmpty());
    EXPECT_EQ(CString(u"abcdef", 3), u"abc");
    EXPECT_EQ(CString(u"ab", 10), u"ab");  // stops at the terminator
    EXPECT_EQ(CString("\xe2\x82\xac 5"), u"\u20AC 5");
    EXPECT_EQ(CString("\xf0\x9f\x8e\xb5"), u"\U0001F3B5");  // surrogate pair
    EXPECT_EQ(CString("a\xc3"), u"a\uFFFD");               // cut sequence
    // The count is in bytes: four of them end in the middle of the last character, and the cut
    // half becomes one U+FFFD.
    EXPECT_EQ(CString("abc\xc3\xa9", 4), u"abc\uFFFD");
    CString s;
    s = "caf\xc3\xa9";
    // Length counts UTF-16 units, not the five bytes given, so the terminator is at index 4.
    EXPECT_EQ(s.GetLength(), 4);
    LPCTSTR p = s;
    EXPECT_EQ(p[3], u'\u00e9');
    EXPECT_EQ(p[4], 0);
}

TEST(CString, LoadStringThroughHook) {
    CString s(u"old");
    EXPECT_FALSE(s.LoadString(100));  // no hook
    EXPECT_TRUE(s.IsEmpty());
    CString::SetLoadStringHook([](UINT id, CString& out) -> BOOL {
        if (id != 100) return FALSE;
        out = u"Hundred";
        return TRUE;
    });
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, u"Hundred");
    // A failed load clears the earlier text, so callers cannot mistake "Hundred" for the string
    // they asked for.
    EXPECT_FALSE(s.LoadString(101));
    EXPECT_TRUE(s.IsEmpty());
    // A string id given as a pointer loads the string, as MAKEINTRESOURCE does.
    CString byId(reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(100)));
    EXPECT_EQ(byId, u"Hundred");
    CString::SetLoadStringHook(nullptr);
}

TEST(CString, OperatorsAndComparison) {
    CString a(u"abc");
    EXPECT_TRUE(a == u"abc" && u"abc" == a && a == CString(u"abc"));
    EXPECT_TRUE(a != u"abd" && u"abd" != a);
    EXPECT_TRUE(a < u"abd" && u"abb" < a && a > u"ab" && u"b" > a);
    EXPECT_TRUE(a <= u"abc" && a >= u"abc" && u"abc" <= a && u"abc" >= a);
    EXPECT_TRUE(CString() == static_cast<LPCTSTR>(nullptr));
    EXPECT_EQ(a + u"d", u"abcd");
    EXPECT_EQ(u"0" + a, u"0abc");
    EXPECT_EQ(a + u'!', u"abc!");
    EXPECT_EQ(u'>' + a, u">abc");
    EXPECT_EQ(a + a, u"abcabc");
    EXPECT_EQ(CString(u"x") + a + u'.' + u"y", u"xabc.y");
    CString s(u"ab");
    s += s;
    EXPECT_EQ(s, u"abab");
    // The source points into the buffer that has to grow. The text is "abab", so the pointer sees
    // "ab"; freeing or moving the buffer before copying would read dead memory.
    s += static_cast<LPCTSTR>(s) + 2;  // a pointer into the string itself
    EXPECT_EQ(s, u"ababab");
    // Assigning a string's own tail overlaps source and target in the same way: offset 4 of
    // "ababab" leaves "ab".
    s = static_cast<LPCTSTR>(s) + 4;
    EXPECT_EQ(s, u"ab");
    s += u'c';
    s += "d";
    EXPECT_EQ(s, u"abcd");
    EXPECT_EQ(s[0], u'a');
    EXPECT_EQ(s[size_t(3)], u'd');
    EXPECT_EQ(s.GetAt(4), 0);   // out of range reads as 0
    s.SetAt(9, u'z');           // and writes nothing
    s.SetAt(1, u'B');
    EXPECT_EQ(s, u"aBcd");
}

TEST(CString, CaseInsensitiveBeyondAscii) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"ABC", u"abc", 0},
        {u"\u00C4rger \u00D6l", u"\u00E4RGER \u00F6L", 0},             // Latin-1
        {u"\u0141\u00F3d\u017A", u"\u0142\u00D3D\u0179", 0},           // Latin Extended-A
        {u"\u039A\u03B1\u03BB\u03B7", u"\u03BA\u0391\u039B\u0397", 0}, // Greek
        {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u043F\u0420\u0418\u0412\u0415\u0422", 0},  // Cyrillic
        {u"\u0401\u0436", u"\u0451\u0416", 0},
        {u"a", u"B", -1},
        {u"_", u"a", -1},  // folds to lower case: '_' sorts before letters
        {u"abc", u"ab", 1},
    };
    for (const auto& c : cases) {
        int r = CString(c.a).CompareNoCase(c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << vell::ToUtf8(c.a) << " vs " << vell::ToUtf8(c.b);
        EXPECT_EQ(CString(c.a).CollateNoCase(c.b) == 0, c.sign == 0);
    }
    EXPECT_NE(CString(u"ABC").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"\u00C9t\u00E9 \u03A3\u03C2 \u0416").MakeLower(), u"\u00E9t\u00E9 \u03C3\u03C2 \u0436");
    // Both forms of small sigma rise to the same capital, so lowering the result would not restore
    // the text. U+00FF rises to U+0178, outside Latin-1.
    EXPECT_EQ(CString(u"\u00FF\u0101 \u03C3\u03C2 \u0436").MakeUpper(), u"\u0178\u0100 \u03A3\u03A3 \u0416");
    EXPECT_EQ(CString(u"abc").MakeReverse(), u"cba");
}

// ---- extraction -------------------------------------------------------------------------------
TEST(CString, MidLeftRightClamp) {
    const CString s(u"abcdef");
    struct Case {
        int first, count;
        const char16_t* mid;
    } mids[] = {
        {0, 3, u"abc"}, {2, 2, u"cd"}, {4, 10, u"ef"}, {6, 1, u""}, {9, 2, u""},
        {-3, 2, u"ab"}, {1, -1, u""}, {0, INT_MAX, u"abcdef"}, {5, INT_MAX, u"f"},
    };
    // A negative start moves to 0 and the count stays whole: (-3, 2) gives "ab", not an empty
    // string. With (5, INT_MAX) adding start and count would overflow, so the count has to be held
    // against what remains.
    for (const auto& c : mids) EXPECT_EQ(s.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
    EXPECT_EQ(s.Mid(3), u"def");
    EXPECT_EQ(s.Mid(-1), u"abcdef");
    EXPECT_EQ(s.Mid(7), u"");
    struct Edge {
        int n;
        const char16_t* left;
        const char16_t* right;
    } edges[] = {{0, u"", u""}, {2, u"ab", u"ef"}, {6, u"abcdef", u"abcdef"}, {50, u"abcdef", u"abcdef"}, {-4, u"", u""}};
    for (const auto& e : edges) {
        EXPECT_EQ(s.Left(e.n), e.left) << e.n;
        EXPECT_EQ(s.Right(e.n), e.right) << e.n;
    }
    EXPECT_EQ(CString().Mid(0, 5), u"");
}

TEST(CString, Searching) {
    const CString s(u"a.b.c\\d");
    EXPECT_EQ(s.Find(u'.'), 1);
    EXPECT_EQ(s.Find(u'.', 2), 3);
    EXPECT_EQ(s.Find(u'.', 4), -1);
    // Unlike Mid, Find does not clamp its start: a negative one, or one past the end, finds
    // nothing.
    EXPECT_EQ(s.Find(u'.', -1), -1);
    EXPECT_EQ(s.Find(u'.', 100), -1);
    EXPECT_EQ(s.Find(u"b.c"), 2);
    EXPECT_EQ(s.Find(u"b.c", 3), -1);
    EXPECT_EQ(s.Find(u""), 0);
    // The end itself, index 7 of 7 characters, is still a valid start, and an empty text is found
    // there.
    EXPECT_EQ(s.Find(u"", 7), 7);
    EXPECT_EQ(s.Find(static_cast<LPCTSTR>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind(u'.'), 3);
    EXPECT_EQ(s.ReverseFind(u'\\'), 5);
    EXPECT_EQ(s.ReverseFind(u'x'), -1);
    // The argument is a set, and the place in the text decides: c at 4 comes before the backslash
    // at 5, though it is listed second.
    EXPECT_EQ(s.FindOneOf(u"\\c"), 4);
    EXPECT_EQ(s.FindOneOf(u"xyz"), -1);
    EXPECT_EQ(s.SpanIncluding(u"a."), u"a.");
    EXPECT_EQ(s.SpanExcluding(u"\\"), u"a.b.c");
    EXPECT_EQ(s.SpanExcluding(u"z"), s);
}

TEST(CString, Trimming) {
    struct Case {
        const char16_t* in;
        const char16_t* both;
        const char16_t* left;
        const char16_t* right;
    } cases[] = {
        {u"  a b \t\r\n", u"a b", u"a b \t\r\n", u"  a b"},
        {u"\u00A0x\u3000", u"x", u"x\u3000", u"\u00A0x"},  // no-break and ideographic spaces
        {u" \t ", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.in).Trim(), c.both);
        EXPECT_EQ(CString(c.in).TrimLeft(), c.left);
        EXPECT_EQ(CString(c.in).TrimRight(), c.right);
    }
    EXPECT_EQ(CString(u"xxaxbxx").Trim(u'x'), u"axb");
    EXPECT_EQ(CString(u"xxaxbxx").TrimLeft(u'x'), u"axbxx");
    // The characters form a set, so both layers of quotes go, whatever their order.
    EXPECT_EQ(CString(u"\"'name'\"").Trim(u"\"'"), u"name");
    EXPECT_EQ(CString(u"0012300").TrimRight(u"0"), u"00123");
    CString s(u"  keep  ");
    s.TrimLeft(static_cast<LPCTSTR>(nullptr));  // empty set removes nothing
    EXPECT_EQ(s, u"  keep  ");
}

TEST(CString, ReplaceRemoveInsertDelete) {
    CString s(u"a\\b\\c");
    EXPECT_EQ(s.Replace(u'\\', u'/'), 2);
    EXPECT_EQ(s, u"a/b/c");
    EXPECT_EQ(s.Replace(u"/", u"::"), 2);
    EXPECT_EQ(s, u"a::b::c");
    EXPECT_EQ(s.Replace(u"::", u""), 2);
    EXPECT_EQ(s, u"abc");
    // Empty old text counts no matches; a search that accepted it would never advance.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Replace(u"zz", u"x"), 0);
    EXPECT_EQ(s, u"abc");
    CString aa(u"aaaa");
    EXPECT_EQ(aa.Replace(u"aa", u"a"), 2);  // no rescanning of replaced text
    EXPECT_EQ(aa, u"aa");
    CString self(u"ab");
    // The old text is the buffer being rewritten, and the new text is longer and contains it
    // again. The search must neither lose the old text nor match inside the replacement.
    EXPECT_EQ(self.Replace(self, u"<ab>"), 1);  // old text taken from the string itself
    EXPECT_EQ(self, u"<ab>");
    CString r(u"a-b--c");
    EXPECT_EQ(r.Remove(u'-'), 3);
    EXPECT_EQ(r, u"abc");
    // Insert and Delete return the new length, and Insert moves a position outside the text to the
    // nearer end.
    EXPECT_EQ(r.Insert(1, u'+'), 4);
    EXPECT_EQ(r.Insert(100, u"!"), 5);
    EXPECT_EQ(r.Insert(-5, u"<"), 6);
    EXPECT_EQ(r, u"<a+bc!");
    EXPECT_EQ(r.Delete(2), 5);
    EXPECT_EQ(r.Delete(3, 100), 3);
    // A start past the end or a negative count deletes nothing and returns the unchanged length.
    EXPECT_EQ(r.Delete(10, 2), 3);
    EXPECT_EQ(r.Delete(1, -1), 3);
    EXPECT_EQ(r, u"<ab");
}

TEST(CString, Tokenize) {
    struct Case {
        const char16_t* text;
        const char16_t* delims;
        std::vector<std::u16string> tokens;
    } cases[] = {
        {u"a,b;;c", u",;", {u"a", u"b", u"c"}},
        {u";;lead and trail;;", u";", {u"lead and trail"}},
        {u"single", u",", {u"single"}},
        {u",,,", u",", {}},
        {u"", u",", {}},
        {u"a b", u"", {u"a b"}},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        std::vector<std::u16string> got;
        int pos = 0;
        // A position of -1 marks the end, not an empty token: the last token still comes back with
        // another value, and only the call after it gives -1. Runs of delimiters count as one, so
        // no empty tokens appear.
        for (CString t = s.Tokenize(c.delims, pos); pos != -1; t = s.Tokenize(c.delims, pos)) got.push_back(t.Str());
        EXPECT_EQ(got, c.tokens) << vell::ToUtf8(c.text);
    }
    int pos = 99;
    EXPECT_TRUE(CString(u"ab").Tokenize(u",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CString, GetBufferAndRelease) {
    CString s(u"abc");
    LPTSTR p = s.GetBuffer(10);
    EXPECT_EQ(p[0], u'a');
    EXPECT_EQ(p[3], 0);
    wcscpy(p, u"0123456789");  // all 10 characters plus the terminator fit
    // Without a length, the text ends at the first terminator found in the buffer, so the writer
    // must have left one.
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"0123456789");
    p = s.GetBuffer(2);  // smaller request keeps the text
    // Index 4 is beyond the 2 characters asked for, but lies within the ten-character text the
    // buffer still holds.
    p[4] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"0123");
    p = s.GetBuffer(8);
    p[0] = u'x';
    // An explicit length ignores terminators: "x123" is cut to its first two characters.
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, u"x1");
    s.GetBuffer(4);
    s.ReleaseBuffer(100);  // clamped to the buffer
    EXPECT_EQ(s.GetLength(), 4);
    // The length is already 3 at this point, so the caller has to fill all three characters.
    p = s.GetBufferSetLength(3);
    p[0] = u'a', p[1] = u'b', p[2] = u'c';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, u"abc");
    CString e;
    // Even an empty string asked for no room gives a real pointer to a terminator, not null.
    p = e.GetBuffer(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());
}

// The ordered map needs operator<, the hashed one a hash that agrees with ==. Both see case, so K
// and k are different keys.
TEST(CString, UsableAsKey) {
    std::map<CString, int> ordered;
    ordered[CString(u"b")] = 2;
    ordered[CString(u"a")] = 1;
    EXPECT_EQ(ordered.begin()->first, u"a");
    std::unordered_map<CString, int> hashed;
    hashed[CString(u"K")] = 5;
    EXPECT_EQ(hashed.count(CString(u"K")), 1u);
    EXPECT_EQ(hashed.count(CString(u"k")), 0u);
}
