// Word wrap of the skin controls: where lines break, measured with the
// control's font. Widths come from the measured extents of the expected
// lines, so any font gives the same lines.
#include "SkinTestSupport.h"

using namespace skintest;

namespace {

// A control whose memory DC holds a pinned font, to wrap with.
class WrapProbe : public CVPStatic {
public:
    WrapProbe() {
        m_memDC = new CDC;
        m_memDC->Attach(CreateCompatibleDC(nullptr));
        MakeTestFont(font_);
        m_memDC->SelectObject(&font_);
    }
    ~WrapProbe() override { FreeBuffers(); }
    void Render() override {}
    int Width(const CString& s) const { return m_memDC->GetTextExtent(s).cx; }
    using CVPStatic::WrapLines;

private:
    CFont font_;
};

std::vector<std::u16string> Lines(const CStringArray& a) {
    std::vector<std::u16string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].Str());
    return out;
}

}  // namespace

class SkinControlWrap : public SkinTest {};

TEST_F(SkinControlWrap, BreaksWhereTheRulesSay) {
    WrapProbe probe;
    struct Case {
        const char16_t* text;
        const char16_t* widthOf;  // the width is this text's extent (+ extra)
        int extra;
        std::vector<std::u16string> lines;
        bool firstLinesOnly = false;  // the rest depends on the font's widths
    } cases[] = {
        // a blank is dropped, the rest wraps on
        {u"Hello wonderful world", u"Hello wonderful", 0, {u"Hello wonderful", u"world"}},
        {u"aaa bbb ccc", u"aaa bb", 0, {u"aaa", u"bbb", u"ccc"}},
        // "-" and "/" stay at the end of the line
        {u"CD-Player", u"CD-", 0, {u"CD-"}, true},
        {u"abc/def", u"abc/d", 0, {u"abc/", u"def"}},
        // no break: down to two characters a line
        {u"WWWW", u"W", 1, {u"WW", u"WW"}},
        // a width not above that of "W" leaves every line whole
        {u"Hello world\nagain", u"W", 0, {u"Hello world", u"again"}},
        // line feeds split, each line trimmed; "_" shows as a blank
        {u"  one \n two  \nMy_Song", u"My_Song", 0, {u"one", u"two", u"My Song"}},
        {u"", u"W", 5, {u""}},
    };
    for (const Case& c : cases) {
        CStringArray lines;
        probe.WrapText(lines, c.text, probe.Width(c.widthOf) + c.extra);
        auto got = Lines(lines);
        if (c.firstLinesOnly && got.size() > c.lines.size()) got.resize(c.lines.size());
        EXPECT_EQ(got, c.lines) << vell::ToUtf8(c.text);
    }
    // A break before index 3 is not used: the line is cut character by
    // character, not after "a" (too narrow for an ellipsis beside "a ").
    CStringArray lines;
    probe.WrapText(lines, u"a b-longword", probe.Width(u"a b"));
    ASSERT_GE(lines.GetSize(), 2);
    EXPECT_EQ(lines[0], CString(u"a b"));
    EXPECT_EQ(lines[1][0], u'-');
    // A long word is cut where the most of it fits beside the ellipsis; the rest follows.
    probe.WrapText(lines, u"Next: Trackname_with_no_breaks", probe.Width(u"Trackname_wi") + probe.Width(u"\u2026"));
    EXPECT_EQ(Lines(lines), (std::vector<std::u16string>{u"Next:", u"Trackname wi\u2026", u"th no breaks"}));
}

// The button's wrap keeps a word that no break helps whole (it fits it in a
// smaller size of its font): "Wechsler-Modus" breaks at its hyphen even where
// "Wechsler-" is wider than the line.
TEST_F(SkinControlWrap, WholeWordsBreakOnlyAtBreaks) {
    WrapProbe probe;
    CStringArray lines;
    probe.WrapLines(lines, u"Wechsler-Modus \u00bb", probe.Width(u"Wechs"), true);
    EXPECT_EQ(Lines(lines), (std::vector<std::u16string>{u"Wechsler-", u"Modus", u"\u00bb"}));
    probe.WrapLines(lines, u"Liste überspringen", probe.Width(u"Liste übe"), true);
    EXPECT_EQ(Lines(lines), (std::vector<std::u16string>{u"Liste", u"überspringen"}));
}
