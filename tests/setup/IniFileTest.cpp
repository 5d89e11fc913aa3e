// The editor's INI object: sections and keys with and without case, colours,
// fonts, and its whole-file reader and writer.
#include <gtest/gtest.h>

#include "IniFile.h"
#include "SetupTestSupport.h"

namespace {

TEST(SetupIniFile, FoldsOrKeepsCaseAndListsSectionsAsTheyCame) {
    const CString text = u"lead=1\r\n[Setup]\r\nTitle=  \"Quoted\"  \r\n[Design]\nA=1\n[Design]\nB=2\n";
    CIniFile folded;
    folded.Parse(text);
    EXPECT_EQ(folded.GetString(u"SETUP", u"title", u"-"), u"Quoted");
    EXPECT_EQ(folded.GetString(u"", u"LEAD", u"-"), u"1");
    // A repeated header replaces the keys of the first one and is listed twice.
    EXPECT_EQ(folded.GetString(u"design", u"a", u"-"), u"-");
    EXPECT_EQ(folded.GetInt(u"design", u"b", 0), 2);
    ASSERT_EQ(folded.m_sectionList.GetSize(), 4);
    EXPECT_EQ(folded.m_sectionList[0], u"");
    EXPECT_EQ(folded.m_sectionList[3], u"design");

    CIniFile kept;
    kept.m_keepCase = TRUE;
    kept.Parse(text);
    EXPECT_EQ(kept.GetString(u"SETUP", u"title", u"-"), u"-");
    EXPECT_EQ(kept.GetString(u"Setup", u"Title", u"-"), u"Quoted");

    CIniFile headerFirst;
    headerFirst.Parse(u"[A]\nx=1\n");
    ASSERT_EQ(headerFirst.m_sectionList.GetSize(), 1);
    EXPECT_EQ(headerFirst.FindSection(u""), nullptr);
}

TEST(SetupIniFile, ParsesColours) {
    struct Case {
        const char16_t* text;
        COLORREF color;
    } cases[] = {
        {u"10,20,30", RGB(10, 20, 30)}, {u"FF0000", RGB(255, 0, 0)}, {u"0000ff", RGB(0, 0, 255)},
        {u"1,2", 0},                    {u"266,0,-1", RGB(10, 0, 255)}, {u"Transparent", 0xFFFFFFFF},
        {u"today", 0},  // no Today screen here
    };
    for (const Case& c : cases) EXPECT_EQ(CIniFile::ParseColor(c.text), c.color) << Utf8(c.text);
}

TEST(SetupIniFile, ReadsTheFontForms) {
    CIniFile ini;
    ini.Parse(u"[D]\nsize=12\nfull=Serif,12,1,1\nthree=14,1,0\none=12,1\n");
    HDC dc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    struct Case {
        const char16_t* key;
        const char16_t* face;  // default face
        const char16_t* wantFace;
        int points, weight, italic;
    } cases[] = {
        {u"size", u"Sans", u"Sans", 12, 400, 0},  {u"full", u"Sans", u"Serif", 12, 700, 1},
        {u"three", u"Sans", u"Sans", 14, 700, 0}, {u"one", u"Sans", u"Sans", 9, 400, 0},
        {u"size", u"", u"", 9, 400, 0},  // without a default face only the full form counts
        {u"full", u"", u"Serif", 12, 700, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.key));
        CFont* font = ini.GetFont(u"D", c.key, dc, c.face, FALSE, FALSE, 9, 72);
        ASSERT_NE(font, nullptr);
        LOGFONT lf{};
        font->GetLogFont(&lf);
        EXPECT_EQ(CString(lf.lfFaceName), CString(c.wantFace));
        EXPECT_EQ(lf.lfHeight, c.points * dpi / 72);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        delete font;
    }
    ::ReleaseDC(nullptr, dc);
}

// A size that no font could have (a description's slip or a hostile one)
// gives the largest font, as the player's skin fonts do, with its sign.
TEST(SetupIniFile, AnAbsurdFontSizeGivesTheLargestFont) {
    CIniFile ini;
    ini.Parse(u"[D]\nbig=2147483647\nsmall=-2147483648\nwide=Serif,99999999999,0,0\n");
    HDC dc = ::GetDC(nullptr);
    for (const auto& [key, height] : {std::pair{u"big", 1000}, {u"small", -1000}, {u"wide", 1000}}) {
        CFont* font = ini.GetFont(u"D", key, dc, u"Sans", FALSE, FALSE, 9, 72);
        LOGFONT lf{};
        font->GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, height) << Utf8(key);
        delete font;
    }
    ::ReleaseDC(nullptr, dc);
}

TEST(SetupIniFile, ReadsByMarkOrCodePageAndWritesUtf8WithMark) {
    const std::string dir = vtest::MakeTempSubdir("ini");
    struct Case {
        std::string bytes;
        UINT codePage;
        const char16_t* text;
    } cases[] = {
        {"\xEF\xBB\xBFK=\xC3\xA4", 1252, u"K=\u00e4"},
        {"K=\xE4", 1252, u"K=\u00e4"},
        {std::string("\xFF\xFEK\0=\0x\0y", 8), 1252, u"K=x"},  // an odd byte at the end is dropped
        {std::string("ab\0cd", 5), 0, u"ab"},                   // the text ends at a NUL
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/f.txt";
        ASSERT_TRUE(vtest::WriteWholeFile(path, c.bytes));
        CString text;
        ASSERT_TRUE(CIniFile::ReadTextFile(CString(path.c_str()), text, c.codePage));
        EXPECT_EQ(text, CString(c.text));
    }
    CString out;
    EXPECT_FALSE(CIniFile::ReadTextFile(CString((dir + "/missing").c_str()), out, 0));

    const CString path((dir + "/w.ini").c_str());
    ASSERT_TRUE(CIniFile::WriteTextFile(path, u"[S]\r\nK=\u00e4\r\n", 0));
    EXPECT_EQ(vtest::ReadWholeFile(dir + "/w.ini"), "\xEF\xBB\xBF[S]\r\nK=\xC3\xA4\r\n");
    ASSERT_TRUE(CIniFile::WriteTextFile(path, u"x", 65111));
    EXPECT_EQ(vtest::ReadWholeFile(dir + "/w.ini"), std::string("\xFF\xFEx\0", 4));
}

}  // namespace
