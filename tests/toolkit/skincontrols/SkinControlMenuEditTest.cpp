// The edit with the tap-and-hold menu: a tap is a tap, a hold opens the
// program's edit popup with Copy and Cut greyed without a selection, and
// each command acts on the selection saved when the hold was recognised.
#include "SkinTestSupport.h"
#include "skincontrols/IconWnd.h"
#include "skincontrols/MenuEdit.h"

using namespace skintest;

namespace {

// The program's menu 300: five popups of list commands, then the edit popup.
const vell::MenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, u"List 1"},         {MF_STRING | MF_END, 101, u"One"},
    {MF_POPUP, 0, u"List 2"},         {MF_STRING | MF_END, 102, u"Two"},
    {MF_POPUP, 0, u"List 3"},         {MF_STRING | MF_END, 103, u"Three"},
    {MF_POPUP, 0, u"List 4"},         {MF_STRING | MF_END, 104, u"Four"},
    {MF_POPUP, 0, u"List 5"},         {MF_STRING | MF_END, 105, u"Five"},
    {MF_POPUP | MF_END, 0, u"Edit"},  {MF_STRING, ID_EDIT_COPY, u"Copy"},
    {MF_STRING, ID_EDIT_CUT, u"Cut"}, {MF_STRING, ID_EDIT_PASTE, u"Paste"},
    {MF_STRING | MF_END, ID_EDIT_SELECT_ALL, u"Select all"},
};
const vell::MenuTemplate kMenus[] = {{IDR_LIST_MENUS, kMenuItems, (int)(sizeof kMenuItems / sizeof kMenuItems[0])}};
const vell::ModuleResources kResources = {nullptr, 0, nullptr, 0, kMenus, 1, nullptr, 0};

// Records the popup's item states when it opens and then chooses an item by
// its position (with the keys), after moving the caret away.
class ProbeEdit : public CMenuEdit {
public:
    int choose = 0;
    std::map<UINT, UINT> states;  // command -> MF_GRAYED or 0
    int popups = 0;

protected:
    void OnInitMenuPopup(CMenu* menu, UINT, BOOL) {
        ++popups;
        for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL})
            states[id] = menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED;
        SendMessage(EM_SETSEL, 0, 0);  // the caret moves meanwhile
        PostMessage(kChoose);
    }
    LRESULT OnChoose(WPARAM, LPARAM) {
        for (int i = 0; i <= choose; ++i) vt::KeyPress(VK_DOWN);
        vt::KeyPress(VK_RETURN);
        return 0;
    }
    static constexpr UINT kChoose = WM_APP + 50;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeEdit, CMenuEdit)
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(ProbeEdit::kChoose, OnChoose)
END_MESSAGE_MAP()

}  // namespace

class SkinControlMenuEdit : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        vell::RegisterModuleResources(nullptr, &kResources);
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 52, 480, 536, nullptr, nullptr));
        HWND h = CreateWindowEx(0, u"EDIT", u"Hello world", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10,
                                400, 40, parent_.m_hWnd, (HMENU)(intptr_t)12, nullptr, nullptr);
        ASSERT_TRUE(edit_.SubclassWindow(h));
        edit_.SetFocus();
        vt::RunUntilIdle();
    }
    void TearDown() override {
        edit_.UnsubclassWindow();
        parent_.DestroyWindow();
        vell::UnregisterModuleResources(nullptr, &kResources);
        SkinTest::TearDown();
    }
    // A hold at x in the edit, choosing the popup's item at position.
    void HoldAndChoose(int x, int position) {
        edit_.choose = position;
        POINT p{x, 20};
        ::ClientToScreen(edit_.m_hWnd, &p);
        Pause();
        vt::PenDown(p.x, p.y);
        vt::RunUntilIdle();
        vt::PenUp(p.x, p.y);
        vt::RunUntilIdle();
    }
    CString Text() {
        CString t;
        edit_.GetWindowText(t);
        return t;
    }
    CommandWindow parent_;
    ProbeEdit edit_;
};

TEST_F(SkinControlMenuEdit, ATapPlacesTheCaretAndOpensNoMenu) {
    edit_.SetSel(0, 0);
    POINT p{395, 20};  // past the end of the text
    ::ClientToScreen(edit_.m_hWnd, &p);
    Pause();
    vt::Tap(p.x, p.y);
    vt::RunUntilIdle();
    int start, end;
    edit_.GetSel(start, end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);
    EXPECT_EQ(edit_.popups, 0);
}

TEST_F(SkinControlMenuEdit, AHoldWithoutSelectionGreysCopyAndCutAndPastesAtTheSavedCaret) {
    vell::SetClipboardText(u"XY");
    edit_.SetSel(5, 5);
    HoldAndChoose(200, 2);  // Paste
    EXPECT_EQ(edit_.popups, 1);
    EXPECT_EQ(edit_.states[ID_EDIT_COPY], (UINT)MF_GRAYED);
    EXPECT_EQ(edit_.states[ID_EDIT_CUT], (UINT)MF_GRAYED);
    EXPECT_EQ(edit_.states[ID_EDIT_PASTE], 0u);
    EXPECT_EQ(Text(), CString(u"HelloXY world"));
}

TEST_F(SkinControlMenuEdit, CutMovesExactlyTheSelectionToTheClipboard) {
    vell::SetClipboardText(u"");
    edit_.SetSel(6, 11);
    HoldAndChoose(200, 1);  // Cut
    EXPECT_EQ(edit_.states[ID_EDIT_COPY], 0u);
    EXPECT_EQ(edit_.states[ID_EDIT_CUT], 0u);
    EXPECT_EQ(Text(), CString(u"Hello "));
    EXPECT_EQ(vell::GetClipboardText(), u"world");
    // Select all, then Copy.
    edit_.SetWindowText(u"all of it");
    HoldAndChoose(100, 3);
    int start, end;
    edit_.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 9);
    HoldAndChoose(100, 0);
    EXPECT_EQ(vell::GetClipboardText(), u"all of it");
}

TEST_F(SkinControlMenuEdit, TheIconWindowOwnsItsIcon) {
    const int before = vell::LiveIconCount();
    {
        CIconWnd icon;
        ASSERT_TRUE(icon.SubclassWindow(parent_.MakeChild(30, RECT{10, 100, 74, 164})));
        icon.SetIcon(LoadIcon(nullptr, IDI_QUESTION));  // a shared one: DestroyIcon leaves it
        HICON own = CopyIcon(LoadIcon(nullptr, IDI_ERROR));
        icon.SetIcon(own);
        EXPECT_EQ(vell::LiveIconCount(), before + 1);
        icon.SetIcon(CopyIcon(own));  // replaces and destroys the first copy
        EXPECT_EQ(vell::LiveIconCount(), before + 1);
        icon.SetBackColor(RGB(0, 0, 255));
        vt::RunUntilIdle();
        POINT corner{60, 160};
        ::ClientToScreen(parent_.m_hWnd, &corner);
        icon.SetIcon(nullptr);  // only the back colour
        vt::RunUntilIdle();
        EXPECT_EQ(vt::ScreenPixel(corner.x, corner.y), RGB(0, 0, 255));
        EXPECT_EQ(vell::LiveIconCount(), before);
        icon.SetIcon(CopyIcon(LoadIcon(nullptr, IDI_ERROR)));
        icon.UnsubclassWindow();
    }
    EXPECT_EQ(vell::LiveIconCount(), before);  // the destructor destroyed the last one
}
