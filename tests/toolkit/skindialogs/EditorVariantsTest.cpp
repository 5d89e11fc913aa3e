// The settings editor's behaviour of the shared controls: its two word-wrap
// styles (button and label) against the player's, and a label on a host
// that, like the editor's frame, has no popup menu of its own.
#include <string>
#include <vector>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

// A label that wraps in a memory DC with a pinned font, in a given style.
class WrapLabel : public CColorStatic {
public:
    explicit WrapLabel(SkinWrapStyle style) {
        SetWrapStyle(style);
        font_.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
        m_memDC = new CDC;
        m_memDC->Attach(CreateCompatibleDC(nullptr));
        m_memDC->SelectObject(&font_);
    }
    ~WrapLabel() override { FreeBuffers(); }
    std::vector<std::u16string> Wrap(const char16_t* text, const char16_t* widthOf, int extra) {
        CStringArray lines;
        WrapText(lines, text, m_memDC->GetTextExtent(widthOf).cx + extra);
        std::vector<std::u16string> out;
        for (int i = 0; i < lines.GetSize(); ++i) out.push_back(lines[i].Str());
        return out;
    }

private:
    CFont font_;
};

class EditorVariants : public SkinTest {};

TEST_F(EditorVariants, WrapStyles) {
    struct Case {
        const char16_t* text;
        const char16_t* widthOf;  // the width is this text's extent (+ extra)
        int extra;
        std::vector<std::u16string> player, button, label;  // the first lines of each style
    } cases[] = {
        // The editor breaks only at blanks: "-" is no break.
        // (The player marks a word it cuts without a break with an ellipsis.)
        {u"CD-Player", u"CD-P", 0, {u"CD\u2026"}, {u"CD-P"}, {u"CD-P"}},
        {u"Best-Player", u"Best-Pl", 0, {u"Best-"}, {u"Best-Pl"}, {u"Best-Pl"}},
        // "_" is a blank on the button, kept on the label.
        {u"a_b c", u"a_b", 0, {u"a b", u"c"}, {u"a b", u"c"}, {u"a_b", u"c"}},
        // A blank before index 3 breaks in the editor, not in the player.
        {u"ab cdefgh", u"ab cd", 0, {u"ab "}, {u"ab"}, {u"ab"}},
        // A word longer than the width: cut to two characters a line in every style.
        {u"WWWW", u"W", 1, {u"WW", u"WW"}, {u"WW", u"WW"}, {u"WW", u"WW"}},
        {u"My_Song", u"My_Song", 0, {u"My Song"}, {u"My Song"}, {u"My_Song"}},
    };
    WrapLabel player(SkinWrapPlayer), button(SkinWrapEditorButton), label(SkinWrapEditorLabel);
    for (const Case& c : cases) {
        SCOPED_TRACE(vell::ToUtf8(c.text));
        auto first = [](std::vector<std::u16string> lines, size_t n) {
            lines.resize(std::min(lines.size(), n));
            return lines;
        };
        EXPECT_EQ(first(player.Wrap(c.text, c.widthOf, c.extra), c.player.size()), c.player);
        EXPECT_EQ(first(button.Wrap(c.text, c.widthOf, c.extra), c.button.size()), c.button);
        EXPECT_EQ(first(label.Wrap(c.text, c.widthOf, c.extra), c.label.size()), c.label);
    }
}

// The editor's frame: a skin host that leaves the popup menu of the
// player's frame out (ShowFrameMenu does nothing) and records commands.
class EditorFrame : public CSkinHostWnd {
public:
    std::vector<int> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back((int)LOWORD(wParam));
        return CSkinHostWnd::OnCommand(wParam, lParam);
    }
    void PostNcDestroy() override {}
    void OnLButtonDown(UINT flags, CPoint point) { DispatchPenDown(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) { DispatchPenUp(flags, point); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditorFrame, CSkinHostWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST_F(EditorVariants, AHoldOnALabelOfTheEditorsFrameDoesNothingATapPostsItsCommand) {
    EditorFrame frame;
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_TRUE(frame.Create(nullptr, u"editor", WS_POPUP | WS_VISIBLE, work));
    RECT client{0, 0, work.right - work.left, work.bottom - work.top}, labelRect{10, 10, 200, 60};
    frame.CreateBackBuffer(client);
    CColorStatic background, label;
    background.SetHost(&frame);
    background.Setup(0, RGB(0xEE, 0xEE, 0xEE), (COLORREF)-1, nullptr, nullptr, &client, TRUE);
    label.SetHost(&frame);
    label.SetWrapStyle(SkinWrapEditorLabel);
    label.Setup(0, (COLORREF)-1, (COLORREF)-1, nullptr, &background, &labelRect, TRUE);
    label.SetText(u"Instructions", TRUE);
    label.SetCommand(32795);
    frame.SetBackgroundLabel(&background);
    frame.m_drawables.Add(&label);
    frame.m_drawables.Add(&background);
    vt::RunUntilIdle();

    POINT p{50, 30};
    ::ClientToScreen(frame.m_hWnd, &p);
    vt::PenDown(p.x, p.y);
    vt::RunUntilIdle();  // held: the fake clock jumps past the hold time
    vt::PenUp(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_TRUE(frame.commands.empty()) << "a hold posted " << frame.commands.front();

    Pause();
    vt::Tap(p.x, p.y);
    vt::RunUntilIdle();
    EXPECT_EQ(frame.commands, std::vector<int>{32795});
    frame.m_drawables.RemoveAll();
    frame.DestroyWindow();
}

}  // namespace
