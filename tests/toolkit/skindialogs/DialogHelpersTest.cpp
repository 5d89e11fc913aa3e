// The dialog helpers: the dialogs' command bar with and without the
// application's pictures, the re-layout from a second template (moves,
// restored texts, pictures and selections, controls without id), the list
// extent and the landscape test.
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "afx/ComboBox.h"
#include "skindialogs/DialogHelpers.h"

namespace {

namespace vt = vell::test;
using Strings = std::vector<std::string>;

// Two templates of one dialog, portrait and landscape, with the same controls.
enum : int { kPortrait = 9101, kLandscape = 9102, kLabel = 9201, kPicture, kList, kCombo, kButton };

// Both templates expand this one list, so ids, order, styles and texts agree and only the places
// differ. The five controls with an id come first; the relayout test counts on that when it walks
// the first five entries. The last two share IDC_STATIC and cannot be told apart by id.
#define ITEMS(label, picture, list, combo, button, plain1, plain2)                                               \
    {u"STATIC", kLabel, u"Label", SS_LEFT | WS_VISIBLE, 0, label},                                               \
        {u"STATIC", kPicture, MAKEINTRESOURCE(IDB_DIRTREE_SMALL), SS_BITMAP | WS_VISIBLE, 0, picture},           \
        {u"LISTBOX", kList, u"", WS_VISIBLE | WS_VSCROLL, 0, list},                                              \
        {u"COMBOBOX", kCombo, u"", CBS_DROPDOWNLIST | WS_VISIBLE, 0, combo},                                     \
        {u"BUTTON", kButton, u"Press", BS_PUSHBUTTON | WS_VISIBLE, 0, button},                                   \
        {u"STATIC", IDC_STATIC, u"one", SS_LEFT | WS_VISIBLE, 0, plain1},                                         \
        {u"STATIC", IDC_STATIC, u"two", SS_LEFT | WS_VISIBLE, 0, plain2}
// Counts as one argument of ITEMS, because its parentheses shield the commas, and then expands to
// the four initializers x, y, cx and cy.
#define AT(x, y, cx, cy) x, y, cx, cy

const vell::DialogItemTemplate kPortraitItems[] = {ITEMS(AT(4, 4, 100, 10), AT(4, 16, 85, 17), AT(4, 40, 100, 60),
                                                         AT(4, 104, 100, 40), AT(4, 150, 50, 14),
                                                         AT(60, 150, 20, 8), AT(84, 150, 20, 8))};
const vell::DialogItemTemplate kLandscapeItems[] = {ITEMS(AT(110, 4, 90, 12), AT(110, 20, 85, 17), AT(4, 4, 100, 90),
                                                          AT(110, 40, 90, 40), AT(110, 80, 60, 16),
                                                          AT(4, 100, 20, 8), AT(30, 100, 20, 8))};
// Only one control without an id.
const vell::DialogItemTemplate kOneUnnamedItems[] = {
    {u"STATIC", kLabel, u"Label", SS_LEFT | WS_VISIBLE, 0, 8, 8, 60, 10},
    {u"STATIC", IDC_STATIC, u"one", SS_LEFT | WS_VISIBLE, 0, 8, 30, 20, 8},
};
// The last number of each row is the length of its item array (7, 7 and 2) and has to change with
// it. The third template has no name of its own in the enum: the tests call it kLandscape + 1,
// that is 9103.
const vell::DialogTemplate kTemplates[] = {
    {kPortrait, u"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 110, 170, 8, u"Tahoma", kPortraitItems, 7},
    {kLandscape, u"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 210, 120, 8, u"Tahoma", kLandscapeItems, 7},
    {kLandscape + 1, u"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 110, 60, 8, u"Tahoma", kOneUnnamedItems, 2},
};
// The 3 is the number of entries in kTemplates. The table is registered by address, so it has to
// outlive the whole suite.
const vell::ModuleResources kTables = {kTemplates, 3, nullptr, 0, nullptr, 0, nullptr, 0};

// A control of a dialog through its wrapper class, for the test's lifetime.
template <class Control>
class Bound {
public:
    // Attaches to a control that the dialog has already created, so the dialog must exist before a
    // Bound is made.
    Bound(CDialog& dialog, int id) { control_.Attach(::GetDlgItem(dialog.m_hWnd, id)); }
    // Gives the handle back before control_ is destroyed, so the wrapper's end does not touch a
    // window that belongs to the dialog.
    ~Bound() { control_.Detach(); }
    Control* operator->() { return &control_; }

private:
    Control control_;
};

class DialogHelpers : public ::testing::Test {
protected:
    // The font and the resource tables have to be in place before the first dialog is created from
    // kTemplates. The null module given here is the one the tests pass to RelayoutDialog.
    static void SetUpTestSuite() {
        ASSERT_TRUE(vell::AddFontFile(skintest::kDejaVu));
        RegisterPlayerStrings();
        RegisterToolkitResources();
        vell::RegisterModuleResources(nullptr, &kTables);
    }
    static void TearDownTestSuite() { vell::UnregisterModuleResources(nullptr, &kTables); }
    void SetUp() override {
        setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 1);  // the picture of the templates
        app_ = std::make_unique<CSkinApp>(u"HelpersTest");
    }
    // The dialog's window goes while the application object still exists, and the messages left
    // over are run before the next test. Only a test that set screenChanged_ pays for putting the
    // 480x640 screen back. The temporary wrappers, such as those GetDlgItem returns, are dropped
    // last.
    void TearDown() override {
        if (dialog_.m_hWnd) dialog_.DestroyWindow();
        app_.reset();
        vt::RunUntilIdle();
        if (screenChanged_) vt::SetScreen(480, 640, 192);
        unsetenv("VELL_PROGRAM_DIR");
        AfxDeleteTempMaps();
    }
    // The control's place in pixels of the dialog's client area, the same coordinates that Mapped
    // gives, so the two can be compared directly.
    RECT Place(int id) {
        RECT r;
        CWnd* control = dialog_.GetDlgItem(id);
        control->GetWindowRect(&r);
        dialog_.ScreenToClient(&r);
        return r;
    }
    // Turns a template place into pixels. The right and bottom edges are added up in dialog units
    // first: the landscape label (110, 4, 90, 12) becomes the rectangle 110, 4, 200, 16 and is
    // then mapped as a whole.
    RECT Mapped(const vell::DialogItemTemplate& item) {
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        dialog_.MapDialogRect(&r);
        return r;
    }

    std::unique_ptr<CSkinApp> app_;
    CDialog dialog_;
    bool screenChanged_ = false;
};

TEST_F(DialogHelpers, CommandBarWithAndWithoutPictures) {
    ASSERT_TRUE(dialog_.Create(kLandscape + 1, nullptr));
    CCeCommandBar plain;
    ASSERT_TRUE(app_->CreateDialogCommandBar(plain, &dialog_, 1140));
    // The device reports version 4: a separator between the buttons.
    EXPECT_EQ(dtest::BarButtons(plain), (Strings{"1 - OK", "|", "2 - Cancel"}));
    // The first bar is removed so that the second is made on a dialog without one.
    plain.DestroyWindow();

    // A strip of four pictures, each 16 wide and 15 high. Its size goes into one value, width in
    // the low word and height in the high word, and both have to be set before the bar is created.
    app_->m_commandBarImage = skintest::MakeBitmap(4 * 16, 15, RGB(0, 128, 0));
    app_->m_commandBarImageSize = MAKELONG(16, 15);
    CCeCommandBar pictures;
    ASSERT_TRUE(app_->CreateDialogCommandBar(pictures, &dialog_, 109));
    // Where the plain bar has a dash, each button now has its picture's index, 0 and 1. The
    // separator stays, and the other id passed in changes the first caption from OK to Next.
    EXPECT_EQ(dtest::BarButtons(pictures), (Strings{"1 0 Next >", "|", "2 1 Cancel"}));
    EXPECT_EQ(LOWORD(pictures.SendMessage(TB_GETBUTTONSIZE)) >= 16, true);
}

TEST_F(DialogHelpers, RelayoutMovesRestoresAndCountsControlsWithoutId) {
    ASSERT_TRUE(dialog_.Create(kPortrait, nullptr));
    Bound<CListBox> list(dialog_, kList);
    // Row 12 and the second combo entry are not what a fresh control would have selected, so
    // finding them again later shows that the relayout kept them.
    for (int i = 0; i < 20; ++i) list->AddString(u"Row");
    list->SetCurSel(12);
    Bound<CComboBox> combo(dialog_, kCombo);
    combo->AddString(u"A");
    combo->AddString(u"B");
    combo->SetCurSel(1);
    dialog_.SetDlgItemText(kLabel, u"changed");
    dialog_.SetDlgItemText(kButton, u"changed");
    // The picture has to be there before the relayout, or finding one afterwards would say little
    // about the reload.
    const HANDLE before = (HANDLE)dialog_.SendDlgItemMessage(kPicture, STM_GETIMAGE, IMAGE_BITMAP, 0);
    ASSERT_NE(before, nullptr);

    EXPECT_FALSE(RelayoutDialog(nullptr, dialog_.m_hWnd, kLandscape)) << "two controls without id";
    for (int i = 0; i < 5; ++i) {
        const vell::DialogItemTemplate& item = kLandscapeItems[i];
        RECT place = Place(item.id), expected = Mapped(item);
        // Only the bottom edge is excused. The template height of a combo box includes its
        // drop-down list, while left, top and right must still match.
        if (item.id == kCombo) place.bottom = expected.bottom;  // a closed combo box is lower than its template
        EXPECT_TRUE(EqualRect(&place, &expected)) << "control " << item.id;
    }
    CString text;
    dialog_.GetDlgItemText(kLabel, text);
    EXPECT_EQ(text, CString(u"Label"));
    dialog_.GetDlgItemText(kButton, text);
    EXPECT_EQ(text, CString(u"Press"));
    EXPECT_EQ(list->GetCurSel(), 12);
    EXPECT_EQ(combo->GetCurSel(), 1);
    // A bitmap static shows a bitmap again (not a failed icon load).
    const HANDLE after = (HANDLE)dialog_.SendDlgItemMessage(kPicture, STM_GETIMAGE, IMAGE_BITMAP, 0);
    EXPECT_NE(after, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(after, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 170);  // ten pictures of 17
    EXPECT_EQ(info.bmHeight, 17);

    // The dialog was created from kPortrait and its two unnamed labels, yet the answer is now
    // TRUE: it depends on the template passed in. FALSE has two meanings, more than one control
    // without id or, as below, a template that is not found.
    EXPECT_TRUE(RelayoutDialog(nullptr, dialog_.m_hWnd, kLandscape + 1)) << "one control without id";
    EXPECT_FALSE(RelayoutDialog(nullptr, dialog_.m_hWnd, 9999)) << "no such template";
}

TEST_F(DialogHelpers, ListExtentIsTheWidestRowPlusTen) {
    ASSERT_TRUE(dialog_.Create(kPortrait, nullptr));
    Bound<CListBox> list(dialog_, kList);
    // An empty list has a widest row of 0, which leaves just the margin of 10.
    EXPECT_EQ(SetListHorizontalExtent(list.operator->()), 10);
    EXPECT_EQ(list->GetHorizontalExtent(), 10);
    const char16_t* rows[] = {u"a", u"A rather long row of the list", u"medium row"};
    for (const char16_t* row : rows) list->AddString(row);
    int widest = 0;
    {
        // A new DC does not start with the list's font, so that font is selected before measuring.
        // The block ends the DC's life before the list is measured by the helper.
        CClientDC dc(list.operator->());
        dc.SelectObject(CFont::FromHandle((HFONT)list->SendMessage(WM_GETFONT)));
        for (const char16_t* row : rows) widest = std::max(widest, (int)dc.GetTextExtent(row).cx);
    }
    // Guards the comparison below: a text measurement that failed with 0 would otherwise go
    // unnoticed here.
    EXPECT_GT(widest, 50);
    EXPECT_EQ(SetListHorizontalExtent(list.operator->()), widest + 10);
    EXPECT_EQ(list->GetHorizontalExtent(), widest + 10);
}

TEST_F(DialogHelpers, LandscapeOnlyWhenWiderThanHigh) {
    struct Case {
        int width, height;
        // The square 480x480 screen is the edge case: equal sides count as portrait.
        BOOL landscape;
    } cases[] = {{480, 640, FALSE}, {640, 480, TRUE}, {480, 480, FALSE}};
    for (const Case& c : cases) {
        ASSERT_TRUE(vt::SetScreen(c.width, c.height, 192));
        screenChanged_ = true;
        EXPECT_EQ(IsLandscape(), c.landscape) << c.width << "x" << c.height;
    }
}

}  // namespace
