// Code page conversions: known bytes per code page, invalid input, the
// platform's buffer rules and raw UTF-16.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "kernel/CodePages.h"
#include "TestSupport.h"

using namespace std::literals;

namespace {

struct KnownText {
    UINT cp;
    const char* bytes;
    const char16_t* text;
};

// Bytes as the platform's code pages store them. Several hold a double-byte
// character whose second byte is in the ASCII range (0x5C in 932, 0x65 in
// Johab), and text mixed with ASCII, where a converter easily goes wrong.
const KnownText kKnown[] = {
    {0, "a\x80\x93\xE9", u"a\u20AC\u201C\u00E9"},
    {CP_OEMCP, "\x80", u"\u20AC"},
    {1252, "\x81\x8D\x8F\x90\x9D\x9F", u"\u0081\u008D\u008F\u0090\u009D\u0178"},
    {1250, "\x8A\xE8", u"\u0160\u010D"},
    {1251, "\xCF\xF0\xE8\xE2\xE5\xF2 1", u"\u041F\u0440\u0438\u0432\u0435\u0442 1"},
    {1253, "\xE1\xE2\xE3", u"\u03B1\u03B2\u03B3"},
    {1254, "\xF0\xFD\xFE", u"\u011F\u0131\u015F"},
    {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
    {1256, "\xE3\xD1\xCD\xC8\xC7", u"\u0645\u0631\u062D\u0628\u0627"},
    {1257, "\xE0\xF0", u"\u0105\u0161"},
    {874, "\xCA\xC7\xD1\xCA\xB4\xD5", u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},
    {932, "x\\\x93\xFA\x96\x7B\x83\x5C\xB1", u"x\\\u65E5\u672C\u30BD\uFF71"},
    {936, "\xC4\xE3\xBA\xC3!", u"\u4F60\u597D!"},
    {949, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
    {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {1361, "a\\b\xD0\x65\x8A\x82", u"a\\b\uD55C\uAD6D"},
    {CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", u"\u00E9\u20AC\U0001F3B5"},
};

std::u16string Decode(UINT cp, std::string_view bytes, DWORD flags = 0) {
    int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string out(size_t(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out.data(), n), n);
    }
    return out;
}

std::string Encode(UINT cp, std::u16string_view text, LPCSTR def = nullptr, BOOL* used = nullptr) {
    int n = WideCharToMultiByte(cp, 0, text.data(), int(text.size()), nullptr, 0, def, used);
    std::string out(size_t(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), int(text.size()), out.data(), n, def, used), n);
    }
    return out;
}

}  // namespace

TEST(CodePages, KnownBytesBothWays) {
    for (const KnownText& k : kKnown) {
        SCOPED_TRACE("code page " + std::to_string(k.cp));
        EXPECT_TRUE(IsValidCodePage(k.cp));
        EXPECT_EQ(Decode(k.cp, k.bytes), k.text);
        BOOL used = TRUE;
        EXPECT_EQ(Encode(k.cp, k.text, nullptr, k.cp == CP_UTF8 ? nullptr : &used), k.bytes);
        if (k.cp != CP_UTF8) {
            EXPECT_FALSE(used);
        }
    }
}

// Longer text through the iconv tool, so that our converters agree with the
// reference conversion beyond the few hand-checked bytes.
TEST(CodePages, AgreesWithIconvTool) {
    if (!vtest::HaveTool("iconv")) GTEST_SKIP() << "iconv not installed";
    struct Sample {
        UINT cp;
        const char* tool;
        const char* utf8;
    };
    const Sample samples[] = {
        {1252, "CP1252", "Caf\xC3\xA9 \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D \xE2\x80\x94 \xC5\x92uvre \xE2\x82\xAC" "5"},
        {1251, "CP1251", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE2\x80\x94 \xD1\x81\xD1\x82\xD0\xBE\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0\r\n"},
        {932, "CP932", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/\xE8\xA1\xA8\xE7\xA4\xBA\xE8\x83\xBD\xE5\x8A\x9B.mp3"},
        {936, "CP936", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C\xE6\x9B\xB2 - \xE6\xB5\x8B\xE8\xAF\x95"},
        {949, "CP949", "\xEB\x85\xB8\xEB\x9E\x98 \xEC\xA0\x9C\xEB\xAA\xA9 (\xEB\xB0\x94\xEB\x98\xA0)"},
        {950, "CP950", "\xE5\x8A\x9F\xE8\x83\xBD \xE8\xA8\xB1\xE5\x8F\xAF"},
        {1361, "JOHAB", "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4 abc \xED\x9E\xA3"},
        {874, "CP874", "\xE0\xB8\x97\xE0\xB8\x94\xE0\xB8\xAA\xE0\xB8\xAD\xE0\xB8\x9A 123"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.tool);
        std::string src = vtest::TempDir() + "/sample.txt";
        std::ofstream(src, std::ios::binary) << s.utf8;
        std::string bytes;
        ASSERT_EQ(vtest::RunTool({"iconv", "-f", "UTF-8", "-t", s.tool, src}, &bytes), 0);
        std::u16string text = vell::MultiByteToUtf16(CP_UTF8, s.utf8);
        EXPECT_EQ(vell::MultiByteToUtf16(s.cp, bytes), text);
        EXPECT_EQ(vell::Utf16ToMultiByte(s.cp, text), bytes);
    }
}

TEST(CodePages, InvalidInputIsReplacedAndConversionGoesOn) {
    struct Case {
        UINT cp;
        std::string_view bytes;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {CP_UTF8, "a\xFF" "b", u"a\uFFFDb"},
        {CP_UTF8, "a\xE2\x82", u"a\uFFFD"},                // cut off at the end
        {CP_UTF8, "\xE2\x82" "A", u"\uFFFDA"},             // cut off by an ASCII byte
        {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {CP_UTF8, "\xED\xA0\x80x", u"\uFFFDx"},            // encoded surrogate
        {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD"},          // past U+10FFFF
        {932, "a\x81", u"a\uFFFD"},                        // lead byte at the end
        {932, "\x81 b", u"\uFFFD b"},                      // lead byte without its second byte
        {932, "\xA0\x93\xFA", u"\uFFFD\u65E5"},            // unassigned byte, then a good character
        {949, "\xFF\xC7\xD1", u"\uFFFD\uD55C"},
        {1253, "\xAA\xE1", u"\uFFFD\u03B1"},              // 0xAA is unassigned in 1253
        {1252, "\0a"sv, u"\0a"sv},                        // a NUL inside an explicit length is text
        {936, "\0\xC4\xE3"sv, u"\0\u4F60"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code page " + std::to_string(c.cp));
        EXPECT_EQ(Decode(c.cp, c.bytes), c.expected);
    }
    // Asked to, the platform fails instead of replacing.
    char bad[] = "a\xFF";
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "ok", -1, nullptr, 0), 3);
}

TEST(CodePages, UnmappableCharactersBecomeTheDefaultCharacter) {
    BOOL used = FALSE;
    EXPECT_EQ(Encode(1252, u"a\u20AC\u4E2Db", nullptr, &used), "a\x80?b");
    EXPECT_TRUE(used);
    EXPECT_EQ(Encode(1252, u"\u4E2D", "*", &used), "*");
    EXPECT_EQ(Encode(1251, u"\u0416\u00E9", nullptr, &used), "\xC6?");
    EXPECT_TRUE(used);
    // A character outside the BMP is one character, a lone surrogate is one too.
    EXPECT_EQ(Encode(932, u"\U0001F3B5x", nullptr, &used), "?x");
    EXPECT_EQ(Encode(1252, std::u16string_view(u"\xD800z", 2), nullptr, &used), "?z");
    EXPECT_EQ(Encode(949, std::u16string_view(u"\xDC00\xD800", 2), nullptr, &used), "??");
    // UTF-8 writes a lone surrogate as U+FFFD and reports no default character.
    used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD800", 1, nullptr, 0, nullptr, &used), 3);
    EXPECT_FALSE(used);
    EXPECT_EQ(vell::Utf16ToMultiByte(CP_UTF8, std::u16string_view(u"a\xDC00", 2)), "a\xEF\xBF\xBD");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePages, BufferRules) {
    // -1: the terminator is converted and counted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    WCHAR w[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 8), 4);
    EXPECT_EQ(std::u16string(w), u"abc");
    // An explicit length converts exactly that many bytes, without terminator.
    w[2] = u'#';
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 2, w, 8), 2);
    EXPECT_EQ(w[2], u'#');
    // Too small: 0 and ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, w, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    char b[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 7);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u65E5\u672C", -1, b, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u65E5\u672C", -1, b, 7, nullptr, nullptr), 7);
    EXPECT_STREQ(b, "\xE6\x97\xA5\xE6\x9C\xAC");

    // Bad arguments and unknown code pages.
    struct Bad {
        UINT cp;
        LPCSTR src;
        int len;
    };
    const Bad bad[] = {{CP_ACP, nullptr, -1}, {CP_ACP, "x", 0}, {CP_ACP, "x", -2}, {12345, "x", -1}, {1200, "x", -1}};
    for (const Bad& c : bad) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.cp, 0, c.src, c.len, w, 8), 0);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(WideCharToMultiByte(12345, 0, u"x", -1, b, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_FALSE(IsValidCodePage(65111));  // the system's raw UTF-16 is not a code page of the platform
    EXPECT_TRUE(IsValidCodePage(CP_ACP));
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CodePages, RawUtf16DropsOddTrailingByte) {
    const char le[] = {'A', 0, 0x3C, (char)0xD8, 0x35, (char)0xDF, 'Z'};  // "A", U+1F335, half a unit
    EXPECT_EQ(vell::Utf16FromBytesLE(le, sizeof le), u"A\U0001F335");
    const char be[] = {0, 'A', 0x4E, 0x2D, 0};
    EXPECT_EQ(vell::Utf16FromBytesBE(be, sizeof be), u"A\u4E2D");
    EXPECT_EQ(vell::Utf16FromBytesLE(le, 1), u"");
    EXPECT_EQ(vell::Utf16ToBytesLE(u"A\u4E2D"), std::string("A\0\x2D\x4E", 4));
}

// Descriptors are shared between threads through the pool; conversions in
// parallel must not disturb each other's state.
TEST(CodePages, ParallelConversions) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures, t] {
            const KnownText& k = kKnown[11 + t % 5];  // 932, 936, 949, 950, 1361
            for (int i = 0; i < 500; ++i) {
                if (vell::MultiByteToUtf16(k.cp, k.bytes) != k.text) ++failures;
                if (vell::Utf16ToMultiByte(k.cp, k.text) != k.bytes) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}
