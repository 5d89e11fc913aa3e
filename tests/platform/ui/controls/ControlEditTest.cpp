// Edit: text, selection, replacing, typing filters and limits, the
// clipboard commands, multi-line lines and notifications.
#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

// Drives edit controls with window messages, posted characters, keys and pen input, then checks
// the text, the selection, the clipboard and the notification codes sent to the parent. A test
// makes its main edit with Edit, moves the focus where typing is needed, feeds it through Type and
// reads the result through Sel and Text. Recorded codes pile up until Clear, so a test that counts
// them clears just before the action it measures. Steps within a test build on each other's text
// and clipboard contents, so their order matters.
class ControlEditTest : public ControlTest {
protected:
    // Each edit made here has id 200 and the same rectangle, so tests that need a second edit call
    // Make with another id and place.
    HWND Edit(DWORD style, const char16_t* text = u"") {
        return InDialogFont(Make(u"EDIT", style, RECT{10, 10, 300, 50}, 200, text));
    }
    // EM_GETSEL reports the range twice, through the pointers and packed into the result. The
    // packed halves hold 16 bits, so the comparison suits only positions below 65536.
    static std::pair<DWORD, DWORD> Sel(HWND e) {
        DWORD a = 0, b = 0;
        LRESULT r = SendMessage(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
        EXPECT_EQ(LOWORD(r), a);
        EXPECT_EQ(HIWORD(r), b);
        return {a, b};
    }
    // The target is whatever window has the focus at the call, so SetFocus must come first. The
    // characters are queued together and handled in order by RunUntilIdle.
    static void Type(const char16_t* s) {
        for (; *s; ++s) {
            // Characters go straight to the focus as WM_CHAR, as TranslateMessage would make them.
            PostMessage(GetFocus(), WM_CHAR, *s, 1);
        }
        vt::RunUntilIdle();
    }
};

TEST_F(ControlEditTest, SelectionAndReplaceFollowThePlatform) {
    HWND e = Edit(ES_AUTOHSCROLL, u"Hello world");
    // The text has 11 characters: -1 as end means 11, 99 is cut back to 11, and the reversed pair
    // 8, 3 comes back as 3, 8.
    struct Case {
        int start, end;
        DWORD lo, hi;
    } cases[] = {
        {0, 5, 0, 5}, {6, -1, 6, 11}, {8, 3, 3, 8}, {0, 99, 0, 11}, {4, 4, 4, 4},
    };
    for (auto& c : cases) {
        SendMessage(e, EM_SETSEL, (WPARAM)c.start, (LPARAM)c.end);
        auto s = Sel(e);
        EXPECT_EQ(s.first, c.lo) << c.start << "," << c.end;
        EXPECT_EQ(s.second, c.hi) << c.start << "," << c.end;
    }
    // -1 as start removes the selection and keeps the caret.
    SendMessage(e, EM_SETSEL, 2, 7);
    SendMessage(e, EM_SETSEL, (WPARAM)-1, 0);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(7), DWORD(7)));

    Clear();
    SendMessage(e, EM_SETSEL, 0, 5);
    // Five characters give way to seven, so the caret lands behind the new text at 7.
    SendMessage(e, EM_REPLACESEL, FALSE, (LPARAM)u"Goodbye");
    EXPECT_EQ(Text(e), u"Goodbye world");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(7), DWORD(7)));
    EXPECT_EQ(Codes(200), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    // WM_SETTEXT also reports the change and clears the modified flag.
    Clear();
    SetWindowText(e, u"abc");
    EXPECT_EQ(CountCode(200, EN_CHANGE), 1);
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(GetWindowTextLength(e), 3);
}

TEST_F(ControlEditTest, TypingHonoursNumberReadOnlyCaseAndLimit) {
    HWND num = Edit(ES_NUMBER);
    SetFocus(num);
    Type(u"1a2-3");
    EXPECT_EQ(Text(num), u"123");

    HWND ro = Make(u"EDIT", ES_READONLY, RECT{10, 60, 300, 100}, 201, u"fixed");
    SetFocus(ro);
    Type(u"xy");
    SendMessage(ro, WM_PASTE, 0, 0);
    SendMessage(ro, WM_CUT, 0, 0);
    EXPECT_EQ(Text(ro), u"fixed");
    SetWindowText(ro, u"program");  // the program may still set it
    EXPECT_EQ(Text(ro), u"program");

    HWND up = Make(u"EDIT", ES_UPPERCASE, RECT{10, 110, 300, 150}, 202);
    SetFocus(up);
    Type(u"MiXed");
    EXPECT_EQ(Text(up), u"MIXED");

    HWND lim = Make(u"EDIT", ES_AUTOHSCROLL, RECT{10, 160, 300, 200}, 203);
    SendMessage(lim, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(lim, EM_GETLIMITTEXT, 0, 0), 4);
    SetFocus(lim);
    Clear();
    // The limit of 4 lets "abcd" in and refuses e and f. One EN_MAXTEXT or one per refused
    // character both pass.
    Type(u"abcdef");
    EXPECT_EQ(Text(lim), u"abcd");
    EXPECT_GE(CountCode(203, EN_MAXTEXT), 1);
    // Backspace and Delete.
    Type(u"\b");
    EXPECT_EQ(Text(lim), u"abc");
    SendMessage(lim, EM_SETSEL, 0, 0);
    // Delete produces no WM_CHAR, so it needs a real key press instead of Type.
    vt::KeyPress(VK_DELETE);
    vt::RunUntilIdle();
    EXPECT_EQ(Text(lim), u"bc");
}

TEST_F(ControlEditTest, ClipboardCommandsWorkOnTheSelection) {
    HWND e = Edit(ES_AUTOHSCROLL, u"one two three");
    vell::SetClipboardText(u"");
    SendMessage(e, EM_SETSEL, 4, 7);
    SendMessage(e, WM_COPY, 0, 0);
    EXPECT_EQ(vell::GetClipboardText(), u"two");
    EXPECT_EQ(Text(e), u"one two three");
    SendMessage(e, EM_SETSEL, 0, 4);
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(Text(e), u"two three");
    EXPECT_EQ(vell::GetClipboardText(), u"one ");
    // After the cut the text is 9 characters long, so 9 is its end; pasting the four of "one "
    // moves the caret to 13.
    SendMessage(e, EM_SETSEL, 9, 9);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), u"two threeone ");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(13), DWORD(13)));
    // An empty selection copies nothing.
    SendMessage(e, EM_SETSEL, 2, 2);
    SendMessage(e, WM_COPY, 0, 0);
    EXPECT_EQ(vell::GetClipboardText(), u"one ");
    // Undo brings back the text before the paste.
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    SendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), u"two three");
    // Select all and clear.
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(e), u"");
    // Ctrl+A, Ctrl+C typed.
    SetWindowText(e, u"keys");
    SetFocus(e);
    // These are the characters Ctrl+A and Ctrl+C produce. The selection must come first, as a copy
    // without one leaves the clipboard alone.
    Type(u"\x01\x03");
    EXPECT_EQ(vell::GetClipboardText(), u"keys");
    // A password edit never gives its text away.
    HWND pw = Make(u"EDIT", ES_PASSWORD, RECT{10, 60, 300, 100}, 204, u"secret");
    // Everything is selected so that there is something to copy; the clipboard still holding
    // "keys" shows that the copy was refused.
    SendMessage(pw, EM_SETSEL, 0, -1);
    SendMessage(pw, WM_COPY, 0, 0);
    EXPECT_EQ(vell::GetClipboardText(), u"keys");
    EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), u'*');
}

TEST_F(ControlEditTest, SingleLineDropsLineBreaksMultiLineKeepsThem) {
    HWND single = Edit(ES_AUTOHSCROLL);
    SendMessage(single, EM_REPLACESEL, 0, (LPARAM)u"first\r\nsecond");
    EXPECT_EQ(Text(single), u"first");
    SetFocus(single);
    Type(u"\r");
    EXPECT_EQ(Text(single), u"first");

    HWND multi = Make(u"EDIT", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, RECT{10, 60, 300, 200}, 205);
    SetWindowText(multi, u"line one\r\nline two\r\nthree");
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 3);
    // "line one" takes 8 characters and its break 2, so the second line starts at 10 and the third
    // at 20. EM_LINELENGTH takes a character position, not a line number.
    EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 1, 0), 10);
    EXPECT_EQ(SendMessage(multi, EM_LINELENGTH, 10, 0), 8);
    EXPECT_EQ(SendMessage(multi, EM_LINEFROMCHAR, 21, 0), 2);
    EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 5, 0), -1);
    // EM_GETLINE reads the buffer's capacity from its first word, which must be set before the
    // call. It adds no terminator, hence the explicit length of 8 below.
    WCHAR buf[32] = {};
    *reinterpret_cast<WORD*>(buf) = 31;
    EXPECT_EQ(SendMessage(multi, EM_GETLINE, 1, (LPARAM)buf), 8);
    EXPECT_EQ(std::u16string(buf, 8), u"line two");
    SendMessage(multi, EM_SETSEL, 8, 8);
    SetFocus(multi);
    Type(u"\r");
    EXPECT_EQ(Text(multi), u"line one\r\n\r\nline two\r\nthree");
    // Keys: Right steps over a line break as one character.
    SendMessage(multi, EM_SETSEL, 8, 8);
    vt::KeyPress(VK_RIGHT);
    vt::RunUntilIdle();
    EXPECT_EQ(Sel(multi).first, 10u);
    // Long lines wrap at the right edge without ES_AUTOHSCROLL.
    SetWindowText(multi, u"word word word word word word word word word word word word word word word word");
    EXPECT_GT(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(ControlEditTest, PenPlacesTheCaretAndDragSelects) {
    HWND e = Edit(ES_AUTOHSCROLL, u"abcdefghij");
    RECT cr;
    GetClientRect(e, &cr);
    int y = cr.bottom / 2;
    TapAt(e, 1, y);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(0), DWORD(0)));
    // A drag from the start to far right selects everything.
    POINT a = Screen(e, 1, y), b = Screen(e, cr.right - 2, y);
    vt::PenDown(a.x, a.y);
    vt::RunUntilIdle();
    vt::PenMove(b.x, b.y);
    vt::PenUp(b.x, b.y);
    vt::RunUntilIdle();
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(0), DWORD(10)));
    // EM_POSFROMCHAR and EM_CHARFROMPOS agree.
    LRESULT pos = SendMessage(e, EM_POSFROMCHAR, 5, 0);
    // One pixel is added to land inside character 5 instead of on its border with character 4.
    LRESULT ch = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(pos) + 1, y));
    EXPECT_EQ(LOWORD(ch), 5);
}
