// Buttons and statics: clicks by pen, keys and BM_CLICK, check and radio
// states, automatic radio groups, pressed look while the pen is held,
// images, owner colours (of labels and push buttons), transparent text over
// the parent's background and STN_CLICKED.
#include "ControlTestSupport.h"
#include "ScreenPicture.h"

using namespace uitest;
namespace vt = vell::test;

class ControlButtonTest : public ControlTest {};

TEST_F(ControlButtonTest, CheckStatesByKind) {
    struct Case {
        DWORD style;
        std::vector<UINT> afterClicks;  // the check state after each click
    } cases[] = {
        {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},  // not automatic: the owner checks it
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
    };
    int id = 400;
    for (auto& c : cases) {
        HWND b = Make(u"BUTTON", c.style | WS_TABSTOP, RECT{10, 10, 200, 50}, ++id, u"B");
        Clear();
        for (size_t k = 0; k < c.afterClicks.size(); ++k) {
            SendMessage(b, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), (LRESULT)c.afterClicks[k]) << "style " << c.style << " click " << k;
        }
        EXPECT_EQ(CountCode(id, BN_CLICKED), (int)c.afterClicks.size());
        DestroyWindow(b);
    }
    // BM_SETCHECK does not notify; a two-state box takes no indeterminate state.
    HWND cb = Make(u"BUTTON", BS_AUTOCHECKBOX, RECT{10, 10, 200, 50}, 450, u"c");
    Clear();
    SendMessage(cb, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(cb, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Codes(450).empty());
    EXPECT_EQ(IsDlgButtonChecked(parent_, 450), (UINT)BST_CHECKED);
}

TEST_F(ControlButtonTest, AutomaticRadioButtonsFormGroups) {
    HWND a = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 200, 40}, 501, u"a");
    HWND b = Make(u"BUTTON", BS_AUTORADIOBUTTON, RECT{10, 50, 200, 80}, 502, u"b");
    HWND c = Make(u"BUTTON", BS_AUTORADIOBUTTON, RECT{10, 90, 200, 120}, 503, u"c");
    HWND d = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 130, 200, 160}, 504, u"d");
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    vt::RunUntilIdle();
    TapAt(c, 5, 5);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
    EXPECT_EQ(CountCode(503, BN_CLICKED), 1);
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(ControlButtonTest, PenHeldShowsPressedAndLeavingCancels) {
    HWND b = Make(u"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 200, 60}, 600, u"Push");
    vt::RunUntilIdle();
    Clear();
    POINT in = Screen(b, 20, 20), out = Screen(b, 300, 300);
    vt::PenDown(in.x, in.y);
    vt::RunUntilIdle();
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Pressed is drawn in the highlight colour.
    EXPECT_EQ(vt::ScreenPixel(in.x, in.y), GetSysColor(COLOR_HIGHLIGHT));
    vt::PenMove(out.x, out.y);
    vt::RunUntilIdle();
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    vt::PenUp(out.x, out.y);
    vt::RunUntilIdle();
    EXPECT_EQ(CountCode(600, BN_CLICKED), 0);
    EXPECT_NE(vt::ScreenPixel(in.x, in.y), GetSysColor(COLOR_HIGHLIGHT));
    // A tap clicks; Space clicks when it has the focus; a disabled button ignores both.
    vt::UseFakeClock();
    TapAt(b, 20, 20);
    SetFocus(b);
    vt::KeyPress(VK_SPACE);
    vt::RunUntilIdle();
    EXPECT_EQ(CountCode(600, BN_CLICKED), 2);
    EnableWindow(b, FALSE);
    vt::AdvanceClock(2000);
    TapAt(b, 20, 20);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(CountCode(600, BN_CLICKED), 2);
}

TEST_F(ControlButtonTest, DefaultPushStyleAndDialogCodes) {
    HWND b = Make(u"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 200, 60}, 601, u"OK");
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE);  // the upper style bits stay
}

TEST_F(ControlButtonTest, StaticsTakeImagesColoursAndTaps) {
    // Owner colours: the parent's brush fills the label.
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    Recorder::Get().On(parent_, WM_CTLCOLORSTATIC, [green](HWND, WPARAM w, LPARAM) -> LRESULT {
        SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(green);
    });
    HWND s = Make(u"STATIC", SS_LEFT, RECT{10, 10, 200, 50}, 700, u"");
    vt::RunUntilIdle();
    POINT p = Screen(s, 100, 30);
    EXPECT_EQ(vt::ScreenPixel(p.x, p.y), RGB(0, 200, 0));

    HICON stop = LoadIcon(nullptr, IDI_HAND);
    ASSERT_NE(stop, nullptr);
    HWND ic = Make(u"STATIC", SS_ICON | SS_NOTIFY, RECT{10, 60, 110, 160}, 701);
    EXPECT_EQ(SendMessage(ic, STM_SETIMAGE, IMAGE_ICON, (LPARAM)stop), 0);
    EXPECT_EQ(SendMessage(ic, STM_GETIMAGE, IMAGE_ICON, 0), (LRESULT)stop);
    HICON q = LoadIcon(nullptr, IDI_QUESTION);
    EXPECT_EQ(SendMessage(ic, STM_SETIMAGE, IMAGE_ICON, (LPARAM)q), (LRESULT)stop);  // the old one goes back to the caller
    Clear();
    TapAt(ic, 10, 10);
    EXPECT_EQ(CountCode(701, STN_CLICKED), 1);
    DeleteObject(green);
}

// A push button's face and text take the brush and colour its parent
// answers WM_CTLCOLORBTN with (the editor's dialog buttons do so).
TEST_F(ControlButtonTest, PushButtonsTakeTheirParentsColours) {
    const COLORREF faceColour = RGB(0xD0, 0xD0, 0xDD), textColour = RGB(0x00, 0x00, 0x44);
    HBRUSH face = CreateSolidBrush(faceColour);
    Recorder::Get().On(parent_, WM_CTLCOLORBTN, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        SetTextColor(reinterpret_cast<HDC>(w), textColour);
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        return reinterpret_cast<LRESULT>(face);
    });
    HWND b = Make(u"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 210, 60}, 720, u"WWWW");
    vt::RunUntilIdle();
    RECT r;
    GetWindowRect(b, &r);
    int faceCount = 0, textCount = 0;
    const vtest::ScreenPicture screen;
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
        for (int x = r.left + 4; x < r.right - 4; ++x) {
            const COLORREF c = screen.Pixel(x, y);
            faceCount += c == faceColour;
            textCount += c == textColour;
        }
    EXPECT_GT(faceCount, (r.right - r.left - 8) * (r.bottom - r.top - 8) / 2);
    EXPECT_GT(textCount, 10);
    DestroyWindow(b);
    DeleteObject(face);
}

TEST_F(ControlButtonTest, TransparentLabelsShowTheirParentsBackground) {
    // Text drawn without a background (TRANSPARENT) over the parent's brush,
    // or over the parent's own background when the brush is hollow: labels,
    // check boxes and radio buttons show it, and a shorter text leaves
    // nothing of the longer one behind.
    const COLORREF grey = RGB(238, 238, 238);
    HBRUSH solid = CreateSolidBrush(grey);
    const std::pair<HBRUSH, COLORREF> cases[] = {{solid, grey},
                                                 {(HBRUSH)GetStockObject(NULL_BRUSH), GetSysColor(COLOR_WINDOW)}};
    for (const auto& [brush, back] : cases) {
        HBRUSH given = brush;
        Recorder::Get().On(parent_, WM_CTLCOLORSTATIC, [given](HWND, WPARAM w, LPARAM) -> LRESULT {
            SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 85));
            SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
            return reinterpret_cast<LRESULT>(given);
        });
        HWND label = Make(u"STATIC", SS_LEFT, RECT{10, 10, 400, 50}, 710, u"WWWWWWWWWWWWWWWWWWWWWWWW");
        HWND check = Make(u"BUTTON", BS_AUTOCHECKBOX, RECT{10, 60, 400, 100}, 711, u"Bold");
        HWND radio = Make(u"BUTTON", BS_AUTORADIOBUTTON, RECT{10, 110, 400, 150}, 712, u"Yes");
        vt::RunUntilIdle();
        SetWindowText(label, u"i");
        vt::RunUntilIdle();
        // The share of the control's pixels in the background colour.
        int width = 0, height = 0;
        const std::basic_string<uint32_t> screen = vt::ScreenPixels(&width, &height);
        auto backShare = [&](HWND h, int fromX) {
            RECT r;
            GetWindowRect(h, &r);
            const uint32_t rgb = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
            int same = 0, all = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left + fromX; x < r.right; ++x, ++all) same += screen[size_t(y * width + x)] == rgb;
            return double(same) / all;
        };
        EXPECT_GT(backShare(check, 0), 0.5) << back;
        EXPECT_GT(backShare(radio, 0), 0.5) << back;
        EXPECT_EQ(backShare(label, 40), 1.0) << "the old text shows; background " << back;
        for (HWND h : {label, check, radio}) DestroyWindow(h);
    }
    DeleteObject(solid);
}
