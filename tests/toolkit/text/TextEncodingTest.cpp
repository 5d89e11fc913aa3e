// Text encodings: the code-page matrix (fixtures made by iconv), byte-order
// marks, sniffing of the head, NUL ends and broken input.
#include <gtest/gtest.h>

#include <string>

#include "kernel/CodePages.h"
#include "text/TextEncoding.h"
#include "text/TextFile.h"
#include "TextTestSupport.h"

using ttest::W;

namespace {

struct CodePageSample {
    UINT cp;
    const char* iconvName;
    const char* utf8;  // the sample text
};

// Each code page of the encoding table with text of its script (and ASCII
// around it, where double-byte converters go wrong most easily).
const CodePageSample kSamples[] = {
    {1252, "CP1252", "Caf\xC3\xA9 \xE2\x82\xAC 5, na\xC3\xAFve \xE2\x80\x9Cquotes\xE2\x80\x9D"},
    {874, "CP874", "Thai: \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"},
    {932, "CP932", "x\\\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 1"},
    {936, "CP936", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC abc"},
    {949, "CP949", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8"},
    {950, "CP950", "\xE4\xB8\xAD\xE6\x96\x87\xE7\xB9\x81\xE9\xAB\x94 x"},
    {1250, "CP1250", "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"},
    {1251, "CP1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"},
    {1253, "CP1253", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"},
    {1254, "CP1254", "G\xC3\xBCnayd\xC4\xB1n \xC4\xB1\xC5\x9F\xC4\xB1k"},
    {1255, "CP1255", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
    {1256, "CP1256", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
    {1257, "CP1257", "\xC4\x84\xC5\xBEuolas \xC4\x97"},
    {1361, "JOHAB", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
    {65001, "UTF-8", "\xF0\x9F\x8E\xB5 \xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"},
};

void PrintTo(const CodePageSample& s, std::ostream* os) { *os << s.iconvName; }

class CodePageMatrix : public ::testing::TestWithParam<CodePageSample> {};

// Reading the tool's bytes, writing the same bytes ourselves, and reading our
// own file back all give the sample.
TEST_P(CodePageMatrix, ReadsAndWritesLikeIconv) {
    const CodePageSample& s = GetParam();
    std::string bytes = ttest::Iconv(s.utf8, s.iconvName);
    ASSERT_FALSE(bytes.empty()) << "iconv cannot make " << s.iconvName;
    std::string dir = vtest::MakeTempSubdir("cp");
    vtest::WriteWholeFile(dir + "/tool.txt", bytes);

    CString text;
    ASSERT_TRUE(ReadTextFile(W(dir + "/tool.txt"), text, s.cp));
    EXPECT_EQ(text, W(s.utf8));

    ASSERT_TRUE(WriteTextFile(W(dir + "/ours.txt"), W(s.utf8), FALSE, s.cp));
    std::string ours = vtest::ReadWholeFile(dir + "/ours.txt");
    if (s.cp == CP_UTF8) {
        EXPECT_EQ(ours, "\xEF\xBB\xBF" + bytes);  // UTF-8 is written with its mark
    } else {
        EXPECT_EQ(ours, bytes);
    }
    CString back;
    ASSERT_TRUE(ReadTextFile(W(dir + "/ours.txt"), back, s.cp));
    EXPECT_EQ(back, W(s.utf8));
}

INSTANTIATE_TEST_SUITE_P(EveryTableCodePage, CodePageMatrix, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return "cp" + std::to_string(info.param.cp); });

TEST(EncodingCodePages, EveryNameOfTheTableInAnyCase) {
    struct Row {
        const char16_t* name;
        UINT cp;
    };
    const Row rows[] = {
        {u"utf8", 65001},       {u"UTF-8", 65001},       {u"Utf-8", 65001},      {u"thai", 874},
        {u"CYRILLIC", 1251},    {u"latin2", 1250},       {u"baltic", 1257},      {u"turkish", 1254},
        {u"greek", 1253},       {u"arabic", 1256},       {u"hebrew", 1255},      {u"chinesetrad", 950},
        {u"ChineseSimp", 936},  {u"johab", 1361},        {u"wansung", 949},      {u"jis", 932},
        {u"latin1", 1252},      {u"65111", 65111},       {u"1251", 1251},        {u"1250 text", 1250},
        {u"ansi", 0},           {u"", 0},                {u"klingon", 0},        {u"utf-16", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(EncodingCodePages(r.name), r.cp) << vell::ToUtf8(r.name);
    EXPECT_EQ(EncodingCodePages(nullptr), 0u);
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    UINT cp;
    const char* utf8;  // expected text
};

TEST(DecodeTextBytes, MarksSniffingAndEnds) {
    std::string head250(250, ' ');
    const DecodeCase cases[] = {
        {"UTF-8 mark beats the code page", "\xEF\xBB\xBF" "Caf\xC3\xA9", 1252, "Caf\xC3\xA9"},
        {"UTF-8 mark beats raw UTF-16", "\xEF\xBB\xBF" "ab", CP_UTF16LE_RAW, "ab"},
        {"UTF-16 mark beats the code page", std::string("\xFF\xFE" "A\0\xE9\0", 6), 932, "A\xC3\xA9"},
        {"odd UTF-16 drops the stray byte", std::string("\xFF\xFE" "A\0B\0C", 7), 0, "AB"},
        {"raw UTF-16 without a mark", std::string("h\0i\0", 4), CP_UTF16LE_RAW, "hi"},
        {"odd raw UTF-16", std::string("h\0i\0!", 5), CP_UTF16LE_RAW, "hi"},
        {"UTF-16 ends at a NUL character", std::string("\xFF\xFE" "a\0\0\0b\0", 8), 0, "a"},
        {"bytes end at a NUL", std::string("abc\0def", 7), 1252, "abc"},
        {"a NUL first gives nothing", std::string("\0abc", 4), 0, ""},
        {"utf-8 named in the head", "# encoding: utf-8\n\xC3\xA9", CP_DETECT_ANSI, "# encoding: utf-8\n\xC3\xA9"},
        {"UTF8 in capitals", "[UTF8]\n\xC3\xA9", CP_DETECT_1252, "[UTF8]\n\xC3\xA9"},
        {"no word: ANSI", "plain \xE9", CP_DETECT_ANSI, "plain \xC3\xA9"},
        {"no word: 1252", "plain \x80", CP_DETECT_1252, "plain \xE2\x82\xAC"},
        {"the word but not valid UTF-8 stays ANSI", "; utf-8 or not\nCaf\xE9", CP_DETECT_ANSI, "; utf-8 or not\nCaf\xC3\xA9"},
        {"iso-8859-1 wins over utf-8", "utf-8? no: iso-8859-1\n\xC3\xA9", CP_DETECT_ANSI, "utf-8? no: iso-8859-1\n\xC3\x83\xC2\xA9"},
        {"the old misspelling too", "utf-8 iso-8835-1 \xC3\xA9", CP_DETECT_ANSI, "utf-8 iso-8835-1 \xC3\x83\xC2\xA9"},
        {"search stops at a NUL", std::string("\xC3\xA9\0utf-8", 8), CP_DETECT_1252, "\xC3\x83\xC2\xA9"},
        {"an unknown code page gives nothing", "abc", 4242, ""},
        {"empty", "", CP_DETECT_ANSI, ""},
        {"only a mark", "\xEF\xBB\xBF", 0, ""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(vell::ToUtf8(vell::DecodeTextBytes(c.bytes, c.cp)), std::string(c.utf8)) << c.what;
    }
    // The 255-byte window: "utf-8" ending at byte 254 is seen and the text is
    // UTF-8; one byte later it is not, and the text is Windows-1252.
    EXPECT_EQ(vell::DecodeTextBytes(head250 + "utf-8" + "\xC3\xA9", CP_DETECT_1252).back(), u'\u00E9');
    EXPECT_EQ(vell::DecodeTextBytes(head250 + " utf-8" + "\xC3\xA9", CP_DETECT_1252).back(), u'\u00A9');
    EXPECT_EQ(vell::DecodeTextBytes(head250 + " utf-8" + "\xC3\xA9", CP_DETECT_1252).size(), 258u);
}

// Text read in the ANSI code page (0, or detected as it) from a desktop is
// UTF-8 when it is valid UTF-8 with a non-ASCII byte; the device's files
// stay Windows-1252, and so does what is read as 1252 by name.
TEST(DecodeTextBytes, AnsiTextThatIsUtf8) {
    const DecodeCase cases[] = {
        {"UTF-8 without a mark", "M\xC3\xBCller Tr\xC3\xA4ume", 0, "M\xC3\xBCller Tr\xC3\xA4ume"},
        {"the same detected", "/media/\xC3\x84rger/a.mp3\n", CP_DETECT_ANSI, "/media/\xC3\x84rger/a.mp3\n"},
        {"four-byte UTF-8", "\xF0\x9F\x8E\xB5 x", 0, "\xF0\x9F\x8E\xB5 x"},
        {"Windows-1252", "M\xFCller Tr\xE4ume", CP_DETECT_ANSI, "M\xC3\xBCller Tr\xC3\xA4ume"},
        {"one byte that is not UTF-8 makes all 1252", "M\xC3\xBCller \xE9", 0, "M\xC3\x83\xC2\xBCller \xC3\xA9"},
        {"a sequence cut at the end", "ab\xC3", 0, "ab\xC3\x83"},
        {"overlong form", "\xC0\xAF", 0, "\xC3\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", 0, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"1252 by name stays 1252", "M\xC3\xBCller", 1252, "M\xC3\x83\xC2\xBCller"},
        {"detected 1252 stays 1252", "M\xC3\xBCller", CP_DETECT_1252, "M\xC3\x83\xC2\xBCller"},
        {"ASCII", "plain", 0, "plain"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(vell::ToUtf8(vell::DecodeTextBytes(c.bytes, c.cp)), std::string(c.utf8)) << c.what;
    }
}

// A path from a listing keeps a name's bytes that are no UTF-8 as the
// escapes U+DC80..U+DCFF. Written in 65001 they are those bytes again, and
// UTF-8 read back gives every byte that begins no sequence as its escape, so
// the name opens its file after the round trip. What cannot name a file (a
// U+FFFD, a surrogate that stands for no byte, escapes that would read back
// as other characters) is written and read as U+FFFD.
TEST(TextBytes, FileNamesKeepTheirBytesThroughUtf8) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string written;     // by 65001, after its mark
        std::u16string readBack;
    } cases[] = {
        {"a Latin-1 name", u"/m/caf\xDCE9.mp3", "/m/caf\xE9.mp3", u"/m/caf\xDCE9.mp3"},
        {"escapes beside UTF-8 and a pair", u"\xDCE9\u00E9\xDCFF\U0001F3B5\xDC80", "\xE9\xC3\xA9\xFF\xF0\x9F\x8E\xB5\x80",
         u"\xDCE9\u00E9\xDCFF\U0001F3B5\xDC80"},
        {"a broken sequence, byte by byte", u"\xDCC3(\xDCF0\xDC9F", "\xC3(\xF0\x9F", u"\xDCC3(\xDCF0\xDC9F"},
        {"U+FFFD stays", u"caf\uFFFD", "caf\xEF\xBF\xBD", u"caf\uFFFD"},
        {"escapes that spell a letter", u"\xDCC3\xDCA9", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD"},
        {"escapes that spell U+FFFD", u"\xDCEF\xDCBF\xDCBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogates that stand for no byte", u"\xD800.\xDC41", "\xEF\xBF\xBD.\xEF\xBF\xBD", u"\uFFFD.\uFFFD"},
        {"a high surrogate before an escape is a pair", u"\xD800\xDC80", "\xF0\x90\x82\x80", u"\xD800\xDC80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes, mark;
        ASSERT_TRUE(vell::EncodeTextBytes(c.text, CP_UTF8, bytes, mark));
        EXPECT_EQ(bytes, c.written);
        for (UINT cp : {CP_DETECT_ANSI, 1252u, CP_UTF16LE_RAW}) EXPECT_EQ(vell::DecodeTextBytes(mark + bytes, cp), c.readBack) << cp;
        EXPECT_EQ(vell::DecodeTextBytes(bytes, CP_UTF8), c.readBack);  // 65001 without the mark
    }
    // Without a mark the ANSI code page keeps its rule: bytes that are no
    // UTF-8 make the text Windows-1252, as the device wrote it.
    EXPECT_EQ(vell::DecodeTextBytes("caf\xE9", 0), u"caf\u00E9");
    // Valid UTF-8 throughout for files that others read as text.
    std::string bytes, mark;
    ASSERT_TRUE(vell::EncodeTextBytes(u"caf\xDCE9 \u00E9", CP_UTF8_STRICT, bytes, mark));
    EXPECT_EQ(mark, "\xEF\xBB\xBF");
    EXPECT_EQ(bytes, "caf\xEF\xBF\xBD \xC3\xA9");
}

TEST(EncodeTextBytes, MarksAndRefusals) {
    std::string bytes, mark;
    ASSERT_TRUE(vell::EncodeTextBytes(u"a\u00E9", CP_UTF16LE_RAW, bytes, mark));
    EXPECT_EQ(mark, "\xFF\xFE");
    EXPECT_EQ(bytes, std::string("a\0\xE9\0", 4));
    ASSERT_TRUE(vell::EncodeTextBytes(u"a\u00E9", 65001, bytes, mark));
    EXPECT_EQ(mark, "\xEF\xBB\xBF");
    EXPECT_EQ(bytes, "a\xC3\xA9");
    ASSERT_TRUE(vell::EncodeTextBytes(u"a\u00E9\u4E2D", 0, bytes, mark));
    EXPECT_EQ(mark, "");
    EXPECT_EQ(bytes, "a\xE9?");  // what 1252 lacks becomes "?"
    for (UINT cp : {CP_DETECT_ANSI, CP_DETECT_1252, 4242u}) {
        EXPECT_FALSE(vell::EncodeTextBytes(u"x", cp, bytes, mark)) << cp;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace
