// TextDrawTest.cpp: fonts, metrics, extents, ExtTextOut and DrawText's line
// breaking, alignment, prefixes, tabs, ellipsis and clipping, against the
// DejaVu Sans file pinned by path.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GdiTestSupport.h"

using gditest::Canvas;

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

class TextDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(vell::AddFontFile(kDejaVu)); }

    // A canvas with a DejaVu Sans font of the given height selected, black text
    // on a transparent background.
    HFONT MakeFont(int height, int weight = FW_NORMAL, bool italic = false, const char16_t* face = u"DejaVu Sans") {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
        HFONT f = CreateFontIndirect(&lf);
        fonts_.push_back(f);
        return f;
    }
    void Use(Canvas& c, HFONT f) {
        SelectObject(c.dc(), f);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), kBlack);
    }
    SIZE Extent(HDC dc, const std::u16string& s) {
        SIZE sz{};
        GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz);
        return sz;
    }
    // DT_CALCRECT of a text in a rectangle of the given width.
    RECT Calc(HDC dc, const std::u16string& s, int width, UINT format) {
        RECT r{0, 0, width, 1000};
        DrawText(dc, s.c_str(), int(s.size()), &r, format | DT_CALCRECT);
        return r;
    }
    void TearDown() override {
        for (HFONT f : fonts_) DeleteObject(f);
    }
    std::vector<HFONT> fonts_;
};

TEST_F(TextDraw, HeightsFollowThePlatformsMeaning) {
    Canvas c(10, 10);
    Use(c, MakeFont(20));
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20);  // a positive height is the cell height
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    WCHAR face[LF_FACESIZE];
    GetTextFace(c.dc(), LF_FACESIZE, face);
    EXPECT_EQ(std::u16string(face), u"DejaVu Sans");

    Use(c, MakeFont(-20));  // a negative height is the em height: the cell is taller
    GetTextMetrics(c.dc(), &tm);
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);

    // A face the machine lacks still gives a usable sans face.
    Use(c, MakeFont(11, FW_NORMAL, false, u"Tahoma"));
    GetTextMetrics(c.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 11);
    EXPECT_GT(GetTextFace(c.dc(), LF_FACESIZE, face), 0);
}

TEST_F(TextDraw, BoldIsWiderAndItalicDraws) {
    Canvas c(200, 40, kWhite);
    Use(c, MakeFont(20));
    SIZE regular = Extent(c.dc(), u"Wonderful");
    Use(c, MakeFont(20, FW_BOLD));
    SIZE bold = Extent(c.dc(), u"Wonderful");
    EXPECT_GT(bold.cx, regular.cx);
    EXPECT_EQ(bold.cy, regular.cy);
    Use(c, MakeFont(20, FW_NORMAL, true));
    TextOut(c.dc(), 2, 2, u"Slanted", 7);
    EXPECT_GT(c.Count(kBlack), 10);
}

TEST_F(TextDraw, ExtentsAddUp) {
    Canvas c(10, 10);
    Use(c, MakeFont(16));
    SIZE ab = Extent(c.dc(), u"ab"), a = Extent(c.dc(), u"a"), b = Extent(c.dc(), u"b");
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    int widths[2] = {0, 0};
    ASSERT_TRUE(GetCharWidth32(c.dc(), 'a', 'b', widths));
    EXPECT_EQ(widths[0], a.cx);
    EXPECT_EQ(widths[1], b.cx);
    EXPECT_EQ(Extent(c.dc(), u"").cx, 0);
    EXPECT_EQ(Extent(c.dc(), u"").cy, 16);
    std::u16string s = u"Hello world";
    int dx[16];
    int fit = -1;
    SIZE all;
    ASSERT_TRUE(GetTextExtentExPoint(c.dc(), s.c_str(), int(s.size()), Extent(c.dc(), u"Hello").cx, &fit, dx, &all));
    EXPECT_EQ(fit, 5);
    EXPECT_EQ(dx[4], Extent(c.dc(), u"Hello").cx);
    EXPECT_EQ(dx[10], all.cx);
}

TEST_F(TextDraw, WordBreakAtBlanks) {
    Canvas c(10, 10);
    Use(c, MakeFont(16));
    const int h = 16;
    const std::u16string text = u"Hello wonderful world";
    int twoWords = Extent(c.dc(), u"Hello wonderful").cx;
    struct Case {
        const char* name;
        int width;
        int lines;
    } cases[] = {
        {"everything fits", Extent(c.dc(), text).cx, 1},
        {"two words fit", twoWords + 2, 2},
        {"exactly two words", twoWords, 2},
        {"one word per line", Extent(c.dc(), u"wonderful").cx, 3},
        {"narrower than a word", 5, 3},  // words stay whole
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RECT r = Calc(c.dc(), text, k.width, DT_WORDBREAK);
        EXPECT_EQ(r.bottom, k.lines * h);
        EXPECT_EQ(DrawText(c.dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT), k.lines * h);
    }
    // The calculated width is the widest line, not the rectangle.
    RECT r = Calc(c.dc(), text, twoWords + 20, DT_WORDBREAK);
    EXPECT_EQ(r.right, twoWords);
    // A word wider than the rectangle widens it; DT_EDITCONTROL cuts it instead.
    r = Calc(c.dc(), u"Supercalifragilistic", 20, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, h);
    EXPECT_EQ(r.right, Extent(c.dc(), u"Supercalifragilistic").cx);
    r = Calc(c.dc(), u"Supercalifragilistic", 40, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_GT(r.bottom, 2 * h);
    EXPECT_LE(r.right, 40);
}

TEST_F(TextDraw, HardLineBreaks) {
    Canvas c(10, 10);
    Use(c, MakeFont(16));
    struct Case {
        const char16_t* text;
        UINT format;
        int lines;
    } cases[] = {
        {u"one\ntwo", 0, 2},
        {u"one\r\ntwo", 0, 2},
        {u"one\rtwo\nthree", 0, 3},
        {u"one\n\nthree", 0, 3},
        {u"one\ntwo", DT_SINGLELINE, 1},
        {u"one two\nthree", DT_WORDBREAK, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(i);
        RECT r = Calc(c.dc(), k.text, 1000, k.format);
        EXPECT_EQ(r.bottom, k.lines * 16);
    }
    // The single line drops the breaks rather than measuring them.
    RECT r = Calc(c.dc(), u"ab\ncd", 1000, DT_SINGLELINE);
    EXPECT_EQ(r.right, Extent(c.dc(), u"abcd").cx);
}

TEST_F(TextDraw, PrefixesTabsAndEllipsis) {
    Canvas c(10, 10);
    Use(c, MakeFont(16));
    EXPECT_EQ(Calc(c.dc(), u"&File", 1000, 0).right, Extent(c.dc(), u"File").cx);
    EXPECT_EQ(Calc(c.dc(), u"&File", 1000, DT_NOPREFIX).right, Extent(c.dc(), u"&File").cx);
    EXPECT_EQ(Calc(c.dc(), u"A && B", 1000, 0).right, Extent(c.dc(), u"A & B").cx);

    TEXTMETRICW tm;
    GetTextMetrics(c.dc(), &tm);
    EXPECT_EQ(Calc(c.dc(), u"a\tb", 1000, DT_EXPANDTABS).right, 8 * tm.tmAveCharWidth + Extent(c.dc(), u"b").cx);

    std::u16string longText = u"A rather long title that cannot fit";
    int width = Extent(c.dc(), u"A rather long").cx;
    RECT r = Calc(c.dc(), longText, width, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.right, width);
    EXPECT_GT(r.right, width / 2);
}

// A line far wider than its rectangle (a 1 MB playlist row) draws exactly
// as its start that fits: plain, with a mnemonic, with an ellipsis, and
// measured for the ellipsis.
TEST_F(TextDraw, AHugeLineDrawsAsTheStartThatFits) {
    const std::u16string huge = u"&Title " + std::u16string(1 << 20, u'W'), start = huge.substr(0, 40);
    const UINT formats[] = {DT_SINGLELINE | DT_VCENTER, DT_SINGLELINE | DT_END_ELLIPSIS, DT_END_ELLIPSIS, 0};
    for (UINT format : formats) {
        SCOPED_TRACE(format);
        Canvas whole(160, 30, kWhite), part(160, 30, kWhite);
        HFONT font = MakeFont(16);
        Use(whole, font);
        Use(part, font);
        RECT a{5, 2, 150, 28}, b = a;
        EXPECT_EQ(DrawText(whole.dc(), huge.c_str(), int(huge.size()), &a, format),
                  DrawText(part.dc(), start.c_str(), int(start.size()), &b, format));
        EXPECT_GT(whole.Count(kBlack), 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x) ASSERT_EQ(whole.At(x, y), part.At(x, y)) << x << "," << y;
        if (format & DT_END_ELLIPSIS) {
            EXPECT_EQ(Calc(whole.dc(), huge, 145, format).right, Calc(part.dc(), start, 145, format).right);
        }
    }
}

TEST_F(TextDraw, AlignmentAndCentring) {
    Canvas c(120, 60, kWhite);
    Use(c, MakeFont(20));
    RECT area{10, 5, 110, 55};
    DrawText(c.dc(), u"X", 1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT ink = c.InkBox(kWhite);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4.0);

    c.Fill(kWhite);
    int h = DrawText(c.dc(), u"X", 1, &area, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    EXPECT_EQ(h, area.bottom - area.top);  // offset to the bottom of the text
    ink = c.InkBox(kWhite);
    EXPECT_NEAR(ink.right, 110, 2.0);
    EXPECT_GT(ink.top, 30);

    // Each line of a wrapped block is centred on its own.
    c.Fill(kWhite);
    RECT box{0, 0, 120, 60};
    EXPECT_EQ(DrawText(c.dc(), u"i\nWWW", -1, &box, DT_CENTER), 40);
    RECT top = RECT{0, 0, 120, 20}, bottom = RECT{0, 20, 120, 40};
    auto inkIn = [&](const RECT& r) {
        RECT b{1000, 0, -1, 0};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (c.At(x, y) != kWhite) {
                    b.left = std::min<LONG>(b.left, x);
                    b.right = std::max<LONG>(b.right, x + 1);
                }
        return b;
    };
    RECT i = inkIn(top), w = inkIn(bottom);
    EXPECT_NEAR((i.left + i.right) / 2.0, 60, 2.0);
    EXPECT_NEAR((w.left + w.right) / 2.0, 60, 2.0);
    EXPECT_LT(w.left, i.left);
}

TEST_F(TextDraw, ClippedToTheRectangle) {
    Canvas c(100, 40, kWhite);
    Use(c, MakeFont(24));
    RECT r{10, 10, 30, 20};
    DrawText(c.dc(), u"WWWWWW", -1, &r, DT_SINGLELINE);
    RECT ink = c.InkBox(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);
    EXPECT_GT(c.Count(kBlack), 0);
    // DT_NOCLIP lets it out.
    DrawText(c.dc(), u"WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(c.InkBox(kWhite).right, 30);
}

TEST_F(TextDraw, OpaqueBackgroundsAndExtTextOut) {
    Canvas c(100, 40, kWhite);
    Use(c, MakeFont(16));
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    SetTextColor(c.dc(), RGB(255, 255, 0));
    TextOut(c.dc(), 0, 0, u"Hi", 2);
    SIZE sz = Extent(c.dc(), u"Hi");
    RECT ink = c.InkBox(kWhite);
    EXPECT_EQ(ink.right, sz.cx);  // the cell is filled, no more
    EXPECT_EQ(ink.bottom, 16);
    EXPECT_EQ(c.At(sz.cx - 1, 15), RGB(0, 0, 255));

    // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the text inside it.
    c.Fill(kWhite);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{20, 10, 30, 30};
    ExtTextOut(c.dc(), 20, 10, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr);
    ink = c.InkBox(kWhite);
    EXPECT_TRUE(ink.left == 20 && ink.top == 10 && ink.right == 30 && ink.bottom == 30);
    EXPECT_GT(c.Count(RGB(255, 255, 0)), 0);  // fully covered pixels take the text colour exactly

    // TA_RIGHT | TA_BOTTOM anchor the text at its bottom-right corner.
    c.Fill(kWhite);
    SetTextAlign(c.dc(), TA_RIGHT | TA_BOTTOM);
    TextOut(c.dc(), 90, 30, u"W", 1);
    ink = c.InkBox(kWhite);
    EXPECT_LE(ink.right, 90);
    EXPECT_GE(ink.right, 85);
    EXPECT_LE(ink.bottom, 30);
}

TEST_F(TextDraw, UnderlinedPrefixCharacter) {
    Canvas c(60, 30, kWhite);
    Use(c, MakeFont(20));
    TEXTMETRICW tm;
    GetTextMetrics(c.dc(), &tm);
    RECT r{0, 0, 60, 30};
    DrawText(c.dc(), u"&o", -1, &r, DT_SINGLELINE);
    // Below the baseline an "o" has no ink of its own: only the underline.
    int under = 0;
    for (int y = tm.tmAscent + 1; y < tm.tmHeight; ++y)
        for (int x = 0; x < 60; ++x) under += c.At(x, y) != kWhite;
    EXPECT_GT(under, 0);
    c.Fill(kWhite);
    DrawText(c.dc(), u"&o", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    under = 0;
    for (int y = tm.tmAscent + 1; y < tm.tmHeight; ++y)
        for (int x = 0; x < 60; ++x) under += c.At(x, y) != kWhite;
    EXPECT_EQ(under, 0);
}

TEST_F(TextDraw, SymbolsRender) {
    Canvas c(60, 40, kWhite);
    Use(c, MakeFont(30));
    RECT r{0, 0, 60, 40};
    DrawText(c.dc(), u"\u221E", -1, &r, DT_SINGLELINE);  // infinity
    RECT ink = c.InkBox(kWhite);
    EXPECT_GT(ink.right - ink.left, 10);
    EXPECT_GT(Extent(c.dc(), u"\u221E").cx, 0);
    // A character outside the basic plane is measured as one glyph.
    EXPECT_GT(Extent(c.dc(), u"\U0001D11E").cx, 0);
}

// A character the face lacks comes from another installed face that has it.
TEST_F(TextDraw, MissingGlyphsFallBackToAnotherFace) {
    const char* math = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    if (FILE* f = std::fopen(math, "rb")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "no second face with U+1D49C";
    }
    ASSERT_TRUE(vell::AddFontFile(math));
    HFONT font = MakeFont(30);
    auto draw = [&](const char16_t* s) {
        Canvas c(40, 40, kWhite);
        Use(c, font);
        RECT r{0, 0, 40, 40};
        DrawText(c.dc(), s, -1, &r, DT_SINGLELINE);
        std::vector<COLORREF> px;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) px.push_back(c.At(x, y));
        return px;
    };
    // U+1D49C (script capital A) is not in DejaVu Sans; U+E000 is in no face
    // and shows the face's missing-glyph box.
    std::vector<COLORREF> fallback = draw(u"\U0001D49C"), missing = draw(u"\uE000");
    EXPECT_FALSE(fallback == missing);
    EXPECT_FALSE(fallback == draw(u" "));
}

// Threads draw into their own bitmaps with one shared font: each gets the
// same pixels as a single-threaded draw.
TEST_F(TextDraw, ThreadsShareFonts) {
    HFONT f = MakeFont(-15);
    const std::u16string text = u"The quick brown fox \u221E jumps over 0123456789";
    auto draw = [&](std::vector<COLORREF>* out) {
        Canvas c(300, 24, kWhite);
        SelectObject(c.dc(), f);
        SetBkMode(c.dc(), TRANSPARENT);
        for (int round = 0; round < 20; ++round) {
            c.Fill(kWhite);
            RECT r{0, 0, 300, 24};
            DrawText(c.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
        }
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 300; ++x) out->push_back(c.At(x, y));
    };
    std::vector<COLORREF> single;
    draw(&single);
    std::vector<std::vector<COLORREF>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back(draw, &r);
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_TRUE(r == single);
}

}  // namespace
