// Toolbars and the device's command bar: buttons from TBBUTTON records
// with texts from the string pool and pictures from a strip, the commands a
// tap sends, check groups, drop-down buttons (TBN_DROPDOWN or an attached
// menu), and the bar's place in the menu bar strip beside the input-panel
// button.
#include "ControlTestSupport.h"

using namespace uitest;
namespace vt = vell::test;

class CommandBarTest : public ControlTest {
protected:
    static TBBUTTON Btn(int image, int id, BYTE style, INT_PTR text, BYTE state = TBSTATE_ENABLED) {
        TBBUTTON b{};
        b.iBitmap = image;
        b.idCommand = id;
        b.fsState = state;
        b.fsStyle = style;
        b.iString = text;
        return b;
    }
    static RECT ItemRect(HWND bar, int index) {
        RECT r{};
        SendMessage(bar, TB_GETITEMRECT, (WPARAM)index, (LPARAM)&r);
        return r;
    }
    static void TapButton(HWND bar, int index) {
        RECT r = ItemRect(bar, index);
        TapAt(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The dialog command bar of the system: OK, a separator, Cancel, with texts from one TB_ADDSTRING.
    HWND DialogBar() {
        HWND bar = CommandBar_Create(nullptr, parent_, 0xE800);
        EXPECT_NE(bar, nullptr);
        SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        int first = (int)SendMessage(bar, TB_ADDSTRING, 0, (LPARAM)u"OK\0Cancel\0");
        EXPECT_EQ(first, 0);
        TBBUTTON b[3] = {Btn(I_IMAGENONE, IDOK, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, first),
                         Btn(0, 0, TBSTYLE_SEP, 0),
                         Btn(I_IMAGENONE, IDCANCEL, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, first + 1)};
        EXPECT_TRUE(CommandBar_AddButtons(bar, 3, b));
        vt::RunUntilIdle();
        return bar;
    }
};

TEST_F(CommandBarTest, SitsInTheMenuBarAndSendsCommandsToItsOwner) {
    HWND bar = DialogBar();
    vell::ScreenFacts f = vell::ScreenInfo();
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.top, f.height - f.menuBarHeight);
    EXPECT_EQ(r.bottom, f.height);
    EXPECT_EQ(r.right - r.left, f.width);
    EXPECT_EQ(CommandBar_Height(bar), f.menuBarHeight);
    EXPECT_EQ(GetWindow(bar, GW_OWNER), parent_);
    // The owner's client area is unchanged.
    RECT pc;
    GetClientRect(parent_, &pc);
    EXPECT_EQ(pc.bottom, 588 - 52);

    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);
    WCHAR text[16] = {};
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONTEXT, IDCANCEL, (LPARAM)text), 6);
    EXPECT_EQ(std::u16string(text), u"Cancel");
    Clear();
    SetFocus(parent_);
    TapButton(bar, 2);
    EXPECT_EQ(Codes(IDCANCEL), std::vector<int>{0});
    auto cmd = Recorder::Get().Of(parent_, WM_COMMAND);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(cmd[0].lParam), bar);
    EXPECT_EQ(GetFocus(), parent_);  // the bar takes no focus
    // Disabled buttons and separators send nothing.
    SendMessage(bar, TB_ENABLEBUTTON, IDOK, FALSE);
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONENABLED, IDOK, 0), 0);
    Clear();
    vt::UseFakeClock();
    TapButton(bar, 0);
    vt::AdvanceClock(1000);
    TapButton(bar, 1);
    EXPECT_TRUE(Recorder::Get().Of(parent_, WM_COMMAND).empty());
    // Hidden and shown again; destroyed with its owner.
    CommandBar_Show(bar, FALSE);
    EXPECT_FALSE(CommandBar_IsVisible(bar));
    CommandBar_Show(bar, TRUE);
    EXPECT_TRUE(CommandBar_IsVisible(bar));
    DestroyWindow(parent_);
    EXPECT_FALSE(IsWindow(bar));
}

TEST_F(CommandBarTest, StaysAboveAFullScreenOwner) {
    HWND bar = DialogBar();
    SetWindowPos(parent_, HWND_TOP, 0, 0, 480, 640, SWP_SHOWWINDOW);
    vt::RunUntilIdle();
    vell::ScreenFacts f = vell::ScreenInfo();
    POINT inBar{5, f.height - 5};
    EXPECT_EQ(WindowFromPoint(inBar), bar);
    SetForegroundWindow(parent_);
    BringWindowToTop(parent_);
    vt::RunUntilIdle();
    EXPECT_EQ(WindowFromPoint(inBar), bar);
}

// While a modal dialog or message box disables the owner, its bar takes no
// tap either (a bar made then too); a minimised owner takes its bar off the
// screen, and restoring brings it back unless the program hid it meanwhile.
TEST_F(CommandBarTest, FollowsItsOwnerDisabledAndMinimised) {
    HWND bar = DialogBar();
    EnableWindow(parent_, FALSE);
    HWND later = DialogBar();
    for (HWND b : {bar, later}) {
        EXPECT_FALSE(IsWindowEnabled(b));
        Clear();
        TapButton(b, 2);
        EXPECT_TRUE(Recorder::Get().Of(parent_, WM_COMMAND).empty());
    }
    EnableWindow(parent_, TRUE);
    Clear();
    TapButton(bar, 2);
    EXPECT_EQ(Codes(IDCANCEL), std::vector<int>{0});
    DestroyWindow(later);

    vell::ScreenFacts f = vell::ScreenInfo();
    const POINT inBar{5, f.height - 5};
    ShowWindow(parent_, SW_MINIMIZE);
    vt::RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_NE(WindowFromPoint(inBar), bar);
    ShowWindow(parent_, SW_RESTORE);
    vt::RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(WindowFromPoint(inBar), bar);
    ShowWindow(parent_, SW_MINIMIZE);
    CommandBar_Show(bar, FALSE);
    ShowWindow(parent_, SW_RESTORE);
    vt::RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(bar));
}

TEST_F(CommandBarTest, ButtonsLeaveTheInputPanelButtonFreeWhileItShows) {
    // A bar of more buttons than the menu bar holds before the input-panel
    // button at its right end: those that would reach it are left out while
    // it shows, and come back, drawn, when a full-screen window hides it.
    HWND bar = CommandBar_Create(nullptr, parent_, 0xE800);
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int text = (int)SendMessage(bar, TB_ADDSTRING, 0, (LPARAM)u"A rather long button\0");
    TBBUTTON b[4];
    for (int i = 0; i < 4; ++i) b[i] = Btn(I_IMAGENONE, 100 + i, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, text);
    ASSERT_TRUE(CommandBar_AddButtons(bar, 4, b));
    SHFullScreen(parent_, SHFS_SHOWSIPBUTTON);
    vt::RunUntilIdle();
    const RECT sip = vell::ScreenInfo().sipButton;
    ASSERT_FALSE(IsRectEmpty(&sip));
    auto shown = [bar] {
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            RECT r = ItemRect(bar, i);
            if (IsRectEmpty(&r)) continue;
            MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
            const RECT place = vell::ScreenInfo().sipButton;
            if (!IsRectEmpty(&place)) EXPECT_LE(r.right, place.left);
            ++n;
        }
        return n;
    };
    const int beside = shown();
    EXPECT_GE(beside, 1);
    EXPECT_LT(beside, 4);
    // Hidden: the bar's next button is drawn, its text too.
    SHFullScreen(parent_, SHFS_HIDESIPBUTTON);
    vt::RunUntilIdle();
    EXPECT_GT(shown(), beside);
    RECT next = ItemRect(bar, beside);
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&next), 2);
    int width = 0, height = 0, dark = 0;
    const std::basic_string<uint32_t> screen = vt::ScreenPixels(&width, &height);
    for (int y = next.top; y < next.bottom; ++y)
        for (int x = next.left; x < std::min<int>(next.right, width); ++x) dark += screen[size_t(y * width + x)] == 0;
    EXPECT_GT(dark, 0);
    SHFullScreen(parent_, SHFS_SHOWSIPBUTTON);
}

TEST_F(CommandBarTest, DropDownButtonsNotifyOrOpenTheirMenu) {
    HWND bar = CommandBar_Create(nullptr, parent_, 0xE800);
    int s = (int)SendMessage(bar, TB_ADDSTRING, 0, (LPARAM)u"Menu\0Control\0");
    TBBUTTON b[2] = {Btn(I_IMAGENONE, 501, 0x98, s), Btn(I_IMAGENONE, 502, 0x98, s + 1)};
    CommandBar_AddButtons(bar, 2, b);
    vt::RunUntilIdle();
    // Without a menu of its own the button asks its owner.
    std::vector<std::pair<int, RECT>> drops;
    Recorder::Get().On(parent_, WM_NOTIFY, [&drops](HWND, WPARAM, LPARAM lp) -> LRESULT {
        auto* nm = reinterpret_cast<NMTOOLBAR*>(lp);
        if (nm->hdr.code == TBN_DROPDOWN) {
            drops.push_back({nm->iItem, nm->rcButton});
            EXPECT_EQ(nm->hdr.idFrom, 0xE800u);  // the bar's id, as the owner's notify map expects
        }
        return TBDDRET_DEFAULT;
    });
    TapButton(bar, 1);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, 502);
    RECT r1 = ItemRect(bar, 1);
    EXPECT_TRUE(EqualRect(&drops[0].second, &r1));
    EXPECT_TRUE(Codes(502).empty());

    // With a menu attached the button opens it above itself; the tapped item's command reaches the owner.
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 11030, u"Minimize program");
    AppendMenu(m, MF_STRING, 57665, u"Exit program");
    ASSERT_TRUE(vell::SetToolBarButtonMenu(bar, 501, m));
    constexpr UINT kTap = WM_APP + 5;
    RECT menuRect{};
    Recorder::Get().On(parent_, kTap, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        RECT r;
        if (GetMenuItemRect(nullptr, m, 1, &r)) vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        GetWindowRect(FindWindow(vell::PopupMenuClassName(), nullptr), &menuRect);
        return 0;
    });
    // The tap comes once the menu is up.
    Recorder::Get().On(parent_, WM_INITMENUPOPUP, [this](HWND, WPARAM, LPARAM) -> LRESULT {
        PostMessage(parent_, kTap, 0, 0);
        return 0;
    });
    vt::UseFakeClock();
    TapButton(bar, 0);
    vt::RunUntilIdle();
    EXPECT_EQ(Codes(57665), std::vector<int>{0});
    RECT barRect;
    GetWindowRect(bar, &barRect);
    EXPECT_LE(menuRect.bottom, barRect.top);
    EXPECT_EQ(drops.size(), 1u);  // no TBN_DROPDOWN for it
    DestroyMenu(m);
}

TEST_F(CommandBarTest, ToolbarPicturesChecksAndGroups) {
    HWND tb = Make(TOOLBARCLASSNAME, TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE, RECT{0, 0, 10, 10}, 0xE800);
    // A child toolbar aligns to the top of its parent at the parent's width.
    RECT r, pr;
    GetWindowRect(tb, &r);
    GetWindowRect(parent_, &pr);
    EXPECT_EQ(r.left, pr.left);
    EXPECT_EQ(r.right, pr.right);
    EXPECT_TRUE(SendMessage(tb, TB_SETBITMAPSIZE, 0, MAKELONG(8, 8)));
    HBITMAP strip = CreateBitmap(32, 8, 1, 32, nullptr);
    TBADDBITMAP ab{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    EXPECT_EQ(SendMessage(tb, TB_ADDBITMAP, 4, (LPARAM)&ab), 0);
    EXPECT_FALSE(SendMessage(tb, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16)));  // too late: pictures exist
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessage(tb, TB_GETIMAGELIST, 0, 0))), 4);
    DeleteObject(strip);
    TBBUTTON b[4] = {Btn(0, 1, TBSTYLE_CHECK, -1), Btn(1, 2, TBSTYLE_CHECKGROUP, (INT_PTR)u"two"),
                     Btn(2, 3, TBSTYLE_CHECKGROUP, (INT_PTR)u"three"), Btn(3, 4, TBSTYLE_BUTTON, -1, 0)};
    SendMessage(tb, TB_ADDBUTTONS, 4, (LPARAM)b);
    vt::RunUntilIdle();
    vt::UseFakeClock();
    TapButton(tb, 0);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONCHECKED, 1, 0), 1);
    vt::AdvanceClock(1000);
    TapButton(tb, 0);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONCHECKED, 1, 0), 0);
    vt::AdvanceClock(1000);
    TapButton(tb, 1);
    vt::AdvanceClock(1000);
    TapButton(tb, 2);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONCHECKED, 2, 0), 0);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONCHECKED, 3, 0), 1);
    EXPECT_EQ(Codes(2).size() + Codes(3).size(), 2u);
    EXPECT_EQ(SendMessage(tb, TB_COMMANDTOINDEX, 3, 0), 2);
    EXPECT_EQ(SendMessage(tb, TB_COMMANDTOINDEX, 99, 0), -1);
    EXPECT_EQ(SendMessage(tb, TB_GETSTATE, 4, 0), 0);  // created disabled
    vt::AdvanceClock(1000);
    TapButton(tb, 3);
    EXPECT_TRUE(Codes(4).empty());
    TBBUTTON got{};
    ASSERT_TRUE(SendMessage(tb, TB_GETBUTTON, 1, (LPARAM)&got));
    EXPECT_EQ(got.idCommand, 2);
    EXPECT_TRUE(SendMessage(tb, TB_DELETEBUTTON, 0, 0));
    EXPECT_EQ(SendMessage(tb, TB_BUTTONCOUNT, 0, 0), 3);
}
