// The class library's control classes: thin CWnd objects over the controls,
// with their run-time classes, and the command bar and image list objects.
#include "afx/Button.h"
#include "afx/CeCommandBar.h"
#include "afx/ComboBox.h"
#include "ControlTestSupport.h"
#include "afx/Edit.h"
#include "afx/ImageListObject.h"
#include "afx/ListBox.h"
#include "afx/SpinButtonCtrl.h"
#include "afx/Static.h"
#include "afx/TreeCtrl.h"

using namespace uitest;

// Creates real child controls under the fixture's parent window and checks that calls on the
// wrapper objects reach them, by setting a value through one method and reading it back through
// another. The first test goes through the control wrappers one after another in a single parent,
// giving each its own child id. The second creates a command bar, compares its height with the
// screen's menu bar height, and then adds text and a button before hiding it.
class ControlWrapperTest : public ControlTest {};

TEST_F(ControlWrapperTest, ObjectsDriveTheirControls) {
    CWnd* parent = CWnd::FromHandle(parent_);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(0, 0, 200, 200), parent, 10));
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CListBox)));
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(list.IsKindOf(RUNTIME_CLASS(CStatic)));
    list.AddString(u"b");
    list.AddString(u"a");
    // LBS_SORT has placed "a" at 0 and "b" at 1 although "b" was added first, so the value 99
    // belongs to "b".
    list.SetItemData(1, 99);
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(std::u16string((LPCTSTR)text), u"a");
    EXPECT_EQ(list.GetItemData(1), 99u);
    // Starting at -1 searches from the first item, and the match ignores case, so "B" finds "b" at
    // index 1.
    EXPECT_EQ(list.FindStringExact(-1, u"B"), 1);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), parent, 11));
    combo.AddString(u"x");
    combo.SetCurSel(0);
    combo.GetLBText(0, text);
    EXPECT_EQ(std::u16string((LPCTSTR)text), u"x");
    EXPECT_EQ(combo.GetCurSel(), 0);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), parent, 12));
    edit.SetWindowText(u"hello");
    edit.SetSel(1, 3);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);

    CButton check;
    ASSERT_TRUE(check.Create(u"c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), parent, 13));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 40), parent, 14));
    spin.SetRange(0, 23);
    spin.SetPos(7);
    // The position is in the low word; the high word is not part of it.
    EXPECT_EQ(LOWORD(spin.GetPos()), 7);

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), parent, 15));
    HTREEITEM root = tree.InsertItem(u"root");
    tree.InsertItem(u"leaf", root);
    EXPECT_EQ(std::u16string((LPCTSTR)tree.GetItemText(tree.GetChildItem(root))), u"leaf");
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1));
    // The return value is the list that was set before, and a new tree has none.
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->m_hImageList, images.m_hImageList);
}

TEST_F(ControlWrapperTest, CommandBarObjectLivesInTheMenuBar) {
    CWnd* parent = CWnd::FromHandle(parent_);
    CCeCommandBar bar;
    ASSERT_TRUE(bar.Create(parent, 0x50002800, AFX_IDW_TOOLBAR));
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.Height(), vell::ScreenInfo().menuBarHeight);
    // The strings lie back to back and an empty one ends the list; the literal's own terminator
    // supplies it. The result is the index of the first string added, which the button below uses
    // as its last field.
    EXPECT_EQ(bar.AddStrings(u"OK\0Cancel\0"), 0);
    TBBUTTON b{I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, 0};
    EXPECT_TRUE(bar.AddButtons(1, &b));
    EXPECT_EQ(bar.GetButtonCount(), 1);
    EXPECT_TRUE(bar.Show(FALSE));
    EXPECT_FALSE(bar.IsVisible());
}
