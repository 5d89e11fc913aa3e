// CIniMap: parse rules, the lookup order with DEFAULT and alternative keys,
// the typed getters and their parsers, and loading in several encodings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "afx/GdiObjects.h"
#include "text/IniMap.h"
#include "text/TextFile.h"
#include "TextTestSupport.h"

using ttest::W;

namespace {

// All parse cases share this one text, so the order of its lines matters. "Orphan" has to stand
// before the first header, and "[Broken = bracket" and "  [Indented]" open no section, so the
// Inner and Mixed lines after them still belong to Screen1. The last line ends without a line feed
// to show that the end of the text closes a line too.
const char16_t kSkin[] =
    u"; comment = not a key\r\n"
    u"# another comment = not a key\r\n"
    u"Orphan = before any header\r\n"
    u"[Default]\r\n"
    u"Color = FF0000\r\n"
    u"Shared=from default\r\n"
    u"AltOnly=default alt\r\n"
    u"\r\n"
    u"[Screen1]\r\n"
    u"  Name  =  \"  Main screen  \"  \r\n"
    u"Quote=\"\r\n"
    u"Empty=\r\n"
    u"Dup=first\r\n"
    u"dup=second\r\n"
    u"Shared=\r\n"
    u"NoEquals line\r\n"
    u"[Broken = bracket\r\n"
    u"  [Indented]\r\n"
    u"Inner=a=b\r\n"
    u"Mixed=\"only left\r\n"
    u"[screen1]\n"
    u"Late=unix line end\n"
    u"Last=no line feed";

// The rows spell sections and keys in other cases than the text does, so each hit also shows that
// lookup ignores case.
TEST(CIniMap, ParseRules) {
    CIniMap ini;
    ini.Parse(CString(kSkin));
    struct Row {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;  // null: absent
    };
    const Row rows[] = {
        {u"", u"orphan", u"before any header"},           // keys before a header: section ""
        {u"Screen1", u"NAME", u"  Main screen  "},        // trimmed, then one pair of quotes off
        {u"screen1", u"Quote", u""},                      // a lone quote is the empty text
        {u"SCREEN1", u"dup", u"second"},                  // the last duplicate wins
        {u"Screen1", u"[Broken", u"bracket"},             // no closing bracket: a key line
        {u"Screen1", u"Inner", u"a=b"},                   // cut at the first "="
        {u"Screen1", u"Mixed", u"\"only left"},
        {u"Screen1", u"Late", u"unix line end"},          // the repeated header continues the section
        {u"Screen1", u"Last", u"no line feed"},
        {u"Screen1", u"NoEquals line", nullptr},
        {u"", u"; comment", nullptr},                     // comment lines define no key,
        {u"", u"# another comment", nullptr},             // although they hold "="
        {u"Indented", u"Inner", nullptr},                 // "  [Indented]" is no header
    };
    for (const Row& r : rows) {
        // The marker tells a missing key from an empty value: Quote is present and gives "", while
        // "NoEquals line" gives the marker. GetString also falls back to DEFAULT, so the rows that
        // expect null hold only because [Default] has none of those keys.
        CString v = ini.GetString(r.section, r.key, u"<absent>");
        EXPECT_EQ(v, CString(r.value ? r.value : u"<absent>")) << vell::ToUtf8(r.section) << "\\" << vell::ToUtf8(r.key);
    }
    // The list holds one upper-cased name per header line, in file order. The keys before the
    // first header live in section "" but add no name here.
    const CStringArray& sections = ini.GetSections();
    ASSERT_EQ(sections.GetSize(), 3);
    EXPECT_EQ(sections[0], CString(u"DEFAULT"));
    EXPECT_EQ(sections[1], CString(u"SCREEN1"));
    EXPECT_EQ(sections[2], CString(u"SCREEN1"));  // listed twice
}

TEST(CIniMap, LookupOrderWithDefaultAndAlternativeKeys) {
    CIniMap ini;
    // Each section lacks something different: S has only the alternative key, T only the main key,
    // and U has the main key with an empty value. DEFAULT holds both keys, so a wrong order of
    // steps would show up as "dk" or "da".
    ini.Parse(CString(u"[Default]\nKey=dk\nAlt=da\nOnlyAlt=x\n[S]\nAlt=sa\n[T]\nKey=tk\n[U]\nKey=\n"));
    struct Row {
        const char16_t* section;
        const char16_t* key;
        const char16_t* alt;
        const char16_t* want;
    };
    const Row rows[] = {
        {u"T", u"Key", u"Alt", u"tk"},       // 1. SECTION\KEY
        {u"S", u"Key", u"Alt", u"sa"},       // 2. SECTION\ALTKEY beats DEFAULT\KEY
        {u"S", u"Key", nullptr, u"dk"},      // 3. DEFAULT\KEY
        {u"S", u"Missing", u"OnlyAlt", u"x"},  // 4. DEFAULT\ALTKEY
        {u"S", u"Missing", u"", u"def"},     // an empty alternative is none
        {u"S", u"Missing", u"Nope", u"def"},  // 5. the default
        {u"U", u"Key", u"Alt", u""},         // an empty value hides DEFAULT's
        {u"nosuch", u"key", nullptr, u"dk"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ini.GetString(r.section, r.key, u"def", r.alt), CString(r.want))
            << vell::ToUtf8(r.section) << "\\" << vell::ToUtf8(r.key);
    // The typed getters take their own default for an empty value.
    EXPECT_EQ(ini.GetInt(u"U", u"Key", 7), 7);
    // ParseColor gives 0 for empty text, so getting 0x123456 back shows that the getter tests for
    // an empty value before it parses.
    EXPECT_EQ(ini.GetColor(u"U", u"Key", 0x123456), COLORREF(0x123456));
    // The same holds here: ParseMode would turn a text it does not know into 0, but an empty value
    // gives the caller's 3.
    EXPECT_EQ(ini.GetMode(u"U", u"Key", 3), 3);
}

// Parse starts the entries afresh but keeps adding to the section list. After the second call A is
// still listed although its key is gone, so a listed section need not have entries.
TEST(CIniMap, SecondParseReplacesEntriesAndAppendsSections) {
    CIniMap ini;
    ini.Parse(CString(u"[A]\nx=1\n"));
    ini.Parse(CString(u"[B]\ny=2\n"));
    EXPECT_EQ(ini.GetString(u"A", u"x", u"gone"), CString(u"gone"));
    EXPECT_EQ(ini.GetInt(u"B", u"y", 0), 2);
    EXPECT_EQ(ini.GetSections().GetSize(), 2);
}

// Reading stops at the first character that is no digit, after an optional sign: "-7px" gives -7.
// Only a missing or empty value brings in the default; text without digits counts as 0.
TEST(CIniMap, Integers) {
    CIniMap ini;
    ini.Parse(CString(u"[N]\na=42\nb=-7px\nc= +3\nd=x1\ne=99999999999\nf=-99999999999\ng=0x10\n"));
    EXPECT_EQ(ini.GetInt(u"N", u"a", 0), 42);
    EXPECT_EQ(ini.GetInt(u"N", u"b", 0), -7);
    EXPECT_EQ(ini.GetInt(u"N", u"c", 0), 3);
    EXPECT_EQ(ini.GetInt(u"N", u"d", 5), 0);  // present but no digits: 0, not the default
    EXPECT_EQ(ini.GetInt(u"N", u"e", 0), INT32_MAX);  // clamped, never garbage
    EXPECT_EQ(ini.GetInt(u"N", u"f", 0), INT32_MIN);
    // The "0" is read and the "x" ends the number, so the result is neither 16 nor the default 5.
    EXPECT_EQ(ini.GetIniInt(u"N", u"g", 5), 0);
    // Two limits apply in turn: 99999999999 becomes INT32_MAX, which the range then cuts to 64. In
    // the next line -7 is raised to 0.
    EXPECT_EQ(ini.GetIntInRange(u"N", u"e", 1, 0, 64), 64);
    EXPECT_EQ(ini.GetIntInRange(u"N", u"b", 1, 0, 64), 0);
    EXPECT_EQ(ini.GetIntInRange(u"N", u"missing", 1, 0, 64), 1);
}

// Text is either RRGGBB in hex or three decimal parts. RGB() puts red in the low byte, so "FF0000"
// becomes 0x000000FF and not 0x00FF0000.
TEST(CIniMap, ParseColor) {
    struct Row {
        const char16_t* text;
        COLORREF want;
    };
    // Decimal parts keep only their low byte: 256 gives 0, 257 gives 1 and -1 gives 255. Two parts
    // are too few and give 0, while a fourth is ignored. The results for "transparent" and "image"
    // have a non-zero top byte, which RGB() never produces, so they cannot be confused with a real
    // colour such as white, 0x00FFFFFF.
    const Row rows[] = {
        {u"FF0000", RGB(255, 0, 0)},  {u"00ff00", RGB(0, 255, 0)},    {u"0000FF", RGB(0, 0, 255)},
        {u"123456", RGB(0x12, 0x34, 0x56)}, {u"0, 0, 255", RGB(0, 0, 255)}, {u"255,128,0", RGB(255, 128, 0)},
        {u"256,257,-1", RGB(0, 1, 255)}, {u"10,20", 0},                {u"1,2,3,4", RGB(1, 2, 3)},
        {u"transparent", 0xFFFFFFFF}, {u"Transparent", 0xFFFFFFFF},   {u"iMaGe", 0xFF000000},
        {u"zz", 0},                   {u"", 0},                        {u"FFFFFFFFFFFF", RGB(0xFF, 0xFF, 0xFF)},
    };
    for (const Row& r : rows) EXPECT_EQ(CIniMap::ParseColor(r.text), r.want) << vell::ToUtf8(r.text);
    EXPECT_EQ(CIniMap::ParseColor(nullptr), 0u);
}

// The text holds left, top, width and height, while RECT holds edges, so right and bottom are
// sums.
TEST(CIniMap, ParseRectAndGetRect) {
    struct Row {
        const char16_t* text;
        RECT want;
    };
    // "10, 20, 30, 40" gives right 10 + 30 = 40 and bottom 20 + 40 = 60. Fewer than four numbers
    // give the empty rectangle, and further ones are ignored. In the last row 2147483647 + 10
    // would overflow, so the right edge stays at INT32_MAX.
    const Row rows[] = {
        {u"10, 20, 30, 40", {10, 20, 40, 60}}, {u"10,20,30", {0, 0, 0, 0}},     {u"1,2,3,4,5,6", {1, 2, 4, 6}},
        {u"-5,-5,10,10", {-5, -5, 5, 5}},      {u"a,b,c,d", {0, 0, 0, 0}},       {u"", {0, 0, 0, 0}},
        {u"2147483647,0,10,2147483647", {INT32_MAX, 0, INT32_MAX, INT32_MAX}},  // clamped, no overflow
    };
    for (const Row& r : rows) {
        RECT got = CIniMap::ParseRect(r.text);
        EXPECT_EQ(got.left, r.want.left) << vell::ToUtf8(r.text);
        EXPECT_EQ(got.top, r.want.top) << vell::ToUtf8(r.text);
        EXPECT_EQ(got.right, r.want.right) << vell::ToUtf8(r.text);
        EXPECT_EQ(got.bottom, r.want.bottom) << vell::ToUtf8(r.text);
    }
    CIniMap ini;
    ini.Parse(CString(u"[S]\nPos=1,2,3,4\nBad=1,2\n"));
    RECT def{5, 6, 7, 8};
    // Right is 1 + 3 = 4; the default's right edge is 7, so the two cannot be mixed up.
    EXPECT_EQ(ini.GetRect(u"S", u"Pos", &def).right, 4);
    EXPECT_EQ(ini.GetRect(u"S", u"Missing", &def).left, 5);     // default kept
    EXPECT_EQ(ini.GetRect(u"S", u"Bad", &def).left, 0);         // present: parsed even when empty
    EXPECT_EQ(ini.GetRect(u"S", u"Missing").right, 0);           // no default: the empty one
}

// The whole text is compared, not read as a number, which is why "01" is 0 and not 1. The words
// match in either case, but "x/y" only in lower case.
TEST(CIniMap, Modes) {
    struct Row {
        const char16_t* text;
        int want;
    };
    const Row rows[] = {
        {u"1", 1}, {u"TRUE", 1}, {u"true", 1}, {u"On", 1}, {u"2", 2}, {u"%%", 2}, {u"3", 3}, {u"x/y", 3},
        {u"X/Y", 0}, {u"01", 0}, {u"yes", 0}, {u"0", 0}, {u"4", 0}, {u"%", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(CIniMap::ParseMode(r.text), r.want) << vell::ToUtf8(r.text);
    CIniMap ini;
    ini.Parse(CString(u"[S]\nFullscreen=true\nLabel=%%\nOther=word\n"));
    EXPECT_EQ(ini.GetMode(u"S", u"Fullscreen", 0), 1);
    EXPECT_EQ(ini.GetMode(u"S", u"Label", 0), 2);
    // A value that is present but unknown gives 0; the default 3 is for a missing or empty one.
    EXPECT_EQ(ini.GetMode(u"S", u"Other", 3), 0);
    EXPECT_EQ(ini.GetMode(u"S", u"Missing", 3), 3);
}

TEST(CIniMap, Fonts) {
    // The scale is static and so shared by every CIniMap. Heights below are size times 2: 12.5
    // gives 25, 9 gives 18, and the default size 11 gives 22.
    CIniMap::SetFontScale(2.0);
    CIniMap ini;
    // The full form is face, size, bold, italic, with anything after that ignored. Three parts
    // leave out the face, so "10,1,0" is size 10, bold, not italic. One part is the size alone,
    // and two parts match no form.
    ini.Parse(CString(u"[Fonts]\nFull= Arial Narrow ,12.5,1,1,ignored\nSize=9\nThree=10,1,0\n"
                      u"Two=8,1\nNaN=x,nan,0,0\nHuge=x,1e30,0,0\nNegative=Arial,-12.7,0,0\nHugeNegative=x,-1e30,0,0\n"
                      u"Long=An extremely long font face name over 31,10,0,0\n"));
    struct Row {
        const char16_t* key;
        const char16_t* defFace;
        const char16_t* face;
        LONG height;
        LONG weight;
        BYTE italic;
    };
    // Sizes are made positive and limited after parsing: -12.7 times 2 gives a height of 25, and
    // both 1e30 and -1e30 end at 1000. The "nan" row gets height 0 but keeps its own face, so the
    // entry is not dropped for the default.
    const Row rows[] = {
        {u"Full", u"Tahoma", u"Arial Narrow", 25, 700, 1},
        {u"Full", nullptr, u"Arial Narrow", 25, 700, 1},
        {u"Size", u"Tahoma", u"Tahoma", 18, 400, 0},      // size alone keeps the default face
        {u"Size", nullptr, u"", 22, 400, 0},              // ... only with a default face
        {u"Three", u"Tahoma", u"Tahoma", 20, 700, 0},
        {u"Two", u"Tahoma", u"Tahoma", 22, 400, 0},       // one comma: all defaults
        {u"Missing", u"Tahoma", u"Tahoma", 22, 400, 0},
        {u"NaN", u"Tahoma", u"x", 0, 400, 0},             // no number: no height, no crash
        {u"Huge", u"Tahoma", u"x", 1000, 400, 0},
        {u"Negative", u"Tahoma", u"Arial", 25, 400, 0},   // a cell height, never a negative one
        {u"HugeNegative", u"Tahoma", u"x", 1000, 400, 0},
    };
    for (const Row& r : rows) {
        LOGFONT lf = ini.GetFontDesc(u"Fonts", r.key, r.defFace, FALSE, FALSE, 11.0);
        EXPECT_EQ(std::u16string(lf.lfFaceName), std::u16string(r.face)) << vell::ToUtf8(r.key);
        EXPECT_EQ(lf.lfHeight, r.height) << vell::ToUtf8(r.key);
        EXPECT_EQ(lf.lfWeight, r.weight) << vell::ToUtf8(r.key);
        EXPECT_EQ(lf.lfItalic, r.italic) << vell::ToUtf8(r.key);
        EXPECT_EQ(lf.lfCharSet, 255);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfUnderline, 0);
    }
    LOGFONT lf = ini.GetFontDesc(u"Fonts", u"Long", u"Tahoma", FALSE, FALSE, 11.0);
    // The name is cut to leave room for the closing NUL in the fixed lfFaceName array.
    EXPECT_EQ(std::u16string(lf.lfFaceName).size(), size_t(LF_FACESIZE - 1));

    // GetFont creates that font for its caller.
    std::unique_ptr<CFont> font(ini.GetFont(u"Fonts", u"Full", u"Tahoma", FALSE, FALSE, 11.0));
    ASSERT_TRUE(font);
    ASSERT_NE(font->GetSafeHandle(), nullptr);
    LOGFONT made{};
    ASSERT_EQ(font->GetLogFont(&made), int(sizeof made));
    // The height still includes the factor 2, so the scale may be reset only after GetFont has
    // run.
    EXPECT_EQ(made.lfHeight, 25);
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_EQ(std::u16string(made.lfFaceName), u"Arial Narrow");
    // Without this reset, later tests in the same process would get doubled font heights.
    CIniMap::SetFontScale(1.0);
}

// A failed Load must leave the object as it was, while a successful one replaces the entries just
// as Parse does.
TEST(CIniMap, LoadInEncodingsAndKeepOnFailure) {
    std::string dir = vtest::MakeTempSubdir("iniload");
    CIniMap ini;
    ini.Parse(CString(u"[Keep]\nx=1\n"));
    EXPECT_FALSE(ini.Load(W(dir + "/missing.ini"), 0));
    EXPECT_EQ(ini.GetInt(u"Keep", u"x", 0), 1);  // the old entries stay

    const char* utf8 = "[Translations]\nok=\xD0\x9E\xD0\x9A\n";
    // Code page 65001 writes a byte-order mark, which is what lets the Load below succeed with
    // code page 0.
    ASSERT_TRUE(WriteTextFile(W(dir + "/a.ini"), W(utf8), FALSE, 65001));
    ASSERT_TRUE(ini.Load(W(dir + "/a.ini"), 0));  // the mark beats the code page
    EXPECT_EQ(ini.GetString(u"translations", u"OK"), W("\xD0\x9E\xD0\x9A"));
    EXPECT_EQ(ini.GetString(u"Keep", u"x", u"gone"), CString(u"gone"));
    // These bytes carry no mark, so here the code page passed to Load decides how they are read.
    vtest::WriteWholeFile(dir + "/b.ini", ttest::Iconv(utf8, "CP1251"));
    ASSERT_TRUE(ini.Load(W(dir + "/b.ini"), 1251));
    EXPECT_EQ(ini.GetString(u"translations", u"OK"), W("\xD0\x9E\xD0\x9A"));
}

TEST(CIniMap, LargePlaylistIsParsed) {
    std::u16string text = u"[playlist]\r\nNumberOfEntries=10000\r\n";
    // Numbering starts at 1 as the keys do, so the last pair is File10000 and Title10000.
    for (int i = 1; i <= 10000; ++i) {
        std::u16string n = vell::FromUtf8(std::to_string(i));
        text += u"File" + n + u"=/music/t" + n + u".mp3\r\nTitle" + n + u"=Track " + n + u"\r\n";
    }
    CIniMap ini;
    ini.Parse(CString(text));
    // One NumberOfEntries line plus 10000 File and 10000 Title lines make 20001; the header is not
    // counted as an entry.
    EXPECT_EQ(ini.GetEntryCount(), 20001);
    EXPECT_EQ(ini.GetString(u"playlist", u"File9999"), CString(u"/music/t9999.mp3"));
    EXPECT_EQ(ini.GetString(u"PLAYLIST", u"title10000"), CString(u"Track 10000"));
}

}  // namespace
