// Tree view: inserting, walking, sorting, expanding with the notifications
// a lazily filled tree relies on, selecting by program, pen and keys, and
// stale handles.
#include "ControlTestSupport.h"

#include <cstring>

using namespace uitest;
namespace vt = vell::test;

// Drives a tree view by messages and records what it tells its parent. SetUp makes the tree and
// installs a handler that copies each of its notifications into notes_ and then asks onNotify_, if
// set, for the answer; that is how a test fills a folder on demand or refuses a change. Insert
// builds the tree, and TextOf and Children read it back. Tests clear notes_ before a step when
// only the codes from that step matter.
class ControlTreeViewTest : public ControlTest {
protected:
    // Holds copies, because the structures behind a notification are good only while it is being
    // handled. For codes other than the four that SetUp unpacks, the fields after code stay zero,
    // null or empty.
    struct Note {
        UINT code;
        UINT action;
        HTREEITEM oldItem;
        HTREEITEM newItem;
        LPARAM newParam;
        std::u16string newText;
    };
    void SetUp() override {
        ControlTest::SetUp();
        tree_ = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                     RECT{10, 10, 400, 400}, 1000);
        // Installed after tree_ is set, because the handler compares the sender with it.
        Recorder::Get().On(parent_, WM_NOTIFY, [this](HWND, WPARAM, LPARAM lp) -> LRESULT {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->hwndFrom != tree_) return 0;
            Note n{hdr->code, 0, nullptr, nullptr, 0, u""};
            // These codes carry an NMTREEVIEW. Others may carry a different structure, so only
            // their header is read.
            if (hdr->code == TVN_ITEMEXPANDING || hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_SELCHANGING ||
                hdr->code == TVN_SELCHANGED) {
                auto* nm = reinterpret_cast<NMTREEVIEW*>(lp);
                n.action = nm->action;
                n.oldItem = nm->itemOld.hItem;
                n.newItem = nm->itemNew.hItem;
                n.newParam = nm->itemNew.lParam;
                if (nm->itemNew.pszText) n.newText = nm->itemNew.pszText;
            }
            // Recorded before onNotify_ runs, so notes caused by its own calls come later in the
            // list. It gets the local n, which stays valid even if notes_ grows meanwhile.
            notes_.push_back(n);
            return onNotify_ ? onNotify_(n) : 0;
        });
    }
    // A children value of 1 gives the item an expand button before it has any children. The data
    // comes back as newParam in the notifications.
    HTREEITEM Insert(HTREEITEM parent, const char16_t* text, int children = 0, HTREEITEM after = TVI_LAST,
                     LPARAM data = 0) {
        TVINSERTSTRUCT is{};
        is.hParent = parent;
        is.hInsertAfter = after;
        is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
        is.item.pszText = const_cast<LPWSTR>(text);
        is.item.iImage = 1;
        is.item.iSelectedImage = 1;
        is.item.cChildren = children;
        is.item.lParam = data;
        return TreeView_InsertItem(tree_, &is);
    }
    std::u16string TextOf(HTREEITEM i) {
        WCHAR buf[64] = {};
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = i;
        it.pszText = buf;
        it.cchTextMax = 64;
        if (!TreeView_GetItem(tree_, &it)) return u"<none>";
        return buf;
    }
    // Lists direct children only, in sibling order; TVI_ROOT gives the top level.
    std::vector<std::u16string> Children(HTREEITEM parent) {
        std::vector<std::u16string> out;
        for (HTREEITEM c = TreeView_GetChild(tree_, parent); c; c = TreeView_GetNextSibling(tree_, c))
            out.push_back(TextOf(c));
        return out;
    }
    std::vector<UINT> CodesSeen() {
        std::vector<UINT> out;
        for (auto& n : notes_) out.push_back(n.code);
        return out;
    }
    HWND tree_ = nullptr;
    std::vector<Note> notes_;
    // The result is the answer the tree receives: nonzero refuses an expansion or a selection that
    // is about to happen. Unset, the answer is 0 and everything is allowed.
    std::function<LRESULT(const Note&)> onNotify_;
};

TEST_F(ControlTreeViewTest, InsertWalkAndSort) {
    HTREEITEM b = Insert(TVI_ROOT, u"beta", 1);
    HTREEITEM a = Insert(TVI_ROOT, u"Alpha", 1, TVI_FIRST);
    Insert(TVI_ROOT, u"gamma");
    Insert(b, u"zulu");
    Insert(b, u"Mike");
    Insert(b, u"alpha");
    // The siblings stand as zulu, Mike, alpha, so kilo stops at the first one and goes in front.
    Insert(b, u"kilo", 0, TVI_SORT);
    EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    // TVI_SORT puts the item before the first greater sibling, even among unsorted ones.
    EXPECT_EQ(Children(b), (std::vector<std::u16string>{u"kilo", u"zulu", u"Mike", u"alpha"}));
    EXPECT_TRUE(TreeView_SortChildren(tree_, b, FALSE));
    // Case is ignored: by character code, Mike would come first.
    EXPECT_EQ(Children(b), (std::vector<std::u16string>{u"alpha", u"kilo", u"Mike", u"zulu"}));
    EXPECT_EQ(TreeView_GetParent(tree_, TreeView_GetChild(tree_, b)), b);
    // A top-level item has a null parent, not TVI_ROOT.
    EXPECT_EQ(TreeView_GetParent(tree_, a), nullptr);
    EXPECT_EQ(TreeView_GetRoot(tree_), a);
    // Three items at the top level and four under beta.
    EXPECT_EQ(TreeView_GetCount(tree_), 7u);

    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE;
    it.hItem = a;
    ASSERT_TRUE(TreeView_GetItem(tree_, &it));
    EXPECT_EQ(it.cChildren, 1);  // the expand button without children yet
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.iImage = it.iSelectedImage = 0;
    EXPECT_TRUE(TreeView_SetItem(tree_, &it));
    it.mask = TVIF_IMAGE;
    // Insert gave image 1 and the call above set 0; the 9 must be overwritten, which proves the
    // value was read from the tree.
    it.iImage = 9;
    TreeView_GetItem(tree_, &it);
    EXPECT_EQ(it.iImage, 0);

    // Deleted handles are refused, not followed.
    EXPECT_TRUE(TreeView_DeleteItem(tree_, b));
    // Deleting beta takes its four children along: 7 - 5 = 2.
    EXPECT_EQ(TreeView_GetCount(tree_), 2u);
    EXPECT_EQ(TextOf(b), u"<none>");
    EXPECT_FALSE(TreeView_DeleteItem(tree_, b));
    EXPECT_FALSE(TreeView_SelectItem(tree_, b));
    EXPECT_EQ(TreeView_GetChild(tree_, b), nullptr);
}

TEST_F(ControlTreeViewTest, ExpandingNotifiesSoTheOwnerCanFillChildren) {
    HTREEITEM folder = Insert(TVI_ROOT, u"folder", 1, TVI_LAST, 42);
    HTREEITEM empty = Insert(TVI_ROOT, u"empty", 1);
    // Runs inside TreeView_Expand, so the children exist before the tree goes on to open the
    // folder. The TreeView_GetChild test keeps a second call from adding them twice.
    onNotify_ = [&](const Note& n) -> LRESULT {
        if (n.code == TVN_ITEMEXPANDING && n.action == TVE_EXPAND && n.newItem == folder &&
            !TreeView_GetChild(tree_, folder)) {
            Insert(folder, u"child a");
            Insert(folder, u"child b");
        }
        return 0;
    };
    EXPECT_TRUE(TreeView_Expand(tree_, folder, TVE_EXPAND));
    ASSERT_EQ(CodesSeen(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(notes_[0].newParam, 42);
    EXPECT_EQ(notes_[0].newText, u"folder");
    EXPECT_EQ(Children(folder).size(), 2u);
    EXPECT_TRUE(SendMessage(tree_, TVM_GETITEMSTATE, (WPARAM)folder, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The program's later expansions of the same item do not notify again.
    notes_.clear();
    TreeView_Expand(tree_, folder, TVE_COLLAPSE);
    TreeView_Expand(tree_, folder, TVE_EXPAND);
    EXPECT_TRUE(notes_.empty());
    // A refusal keeps it closed.
    onNotify_ = [](const Note& n) -> LRESULT { return n.code == TVN_ITEMEXPANDING ? 1 : 0; };
    // This item has never been expanded, so the tree still asks the owner, and the answer 1 stops
    // it before its state changes.
    EXPECT_FALSE(TreeView_Expand(tree_, empty, TVE_EXPAND));
    EXPECT_FALSE(SendMessage(tree_, TVM_GETITEMSTATE, (WPARAM)empty, TVIS_EXPANDED));
}

TEST_F(ControlTreeViewTest, SelectionByProgramPenAndKeys) {
    HTREEITEM a = Insert(TVI_ROOT, u"a", 1);
    HTREEITEM a1 = Insert(a, u"a1");
    HTREEITEM b = Insert(TVI_ROOT, u"b");
    vt::RunUntilIdle();
    // Selecting a hidden child opens its parent.
    EXPECT_TRUE(TreeView_SelectItem(tree_, a1));
    EXPECT_EQ(TreeView_GetSelection(tree_), a1);
    EXPECT_TRUE(SendMessage(tree_, TVM_GETITEMSTATE, (WPARAM)a, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Guards the back() calls below, which need at least one note.
    ASSERT_FALSE(notes_.empty());
    // The selection note comes last, after anything sent for opening the parent.
    EXPECT_EQ(notes_.back().code, TVN_SELCHANGED);
    EXPECT_EQ(notes_.back().action, (UINT)TVC_UNKNOWN);
    EXPECT_EQ(notes_.back().newItem, a1);
    // Collapsing the parent moves the selection up to it.
    TreeView_Expand(tree_, a, TVE_COLLAPSE);
    EXPECT_EQ(TreeView_GetSelection(tree_), a);

    // A tap on a label selects by pen.
    notes_.clear();
    RECT r;
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will fill, so
    // the handle is copied in first. The TRUE asks for the label alone, not the whole row.
    std::memcpy(&r, &b, sizeof b);
    ASSERT_TRUE(SendMessage(tree_, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
    vt::UseFakeClock();
    TapAt(tree_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(TreeView_GetSelection(tree_), b);
    std::vector<UINT> codes = CodesSeen();
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_SELCHANGING), codes.end());
    auto changed = std::find_if(notes_.begin(), notes_.end(), [](const Note& n) { return n.code == TVN_SELCHANGED; });
    ASSERT_NE(changed, notes_.end());
    EXPECT_EQ(changed->action, (UINT)TVC_BYMOUSE);
    // The collapse above had left the selection on a.
    EXPECT_EQ(changed->oldItem, a);

    // A refused change keeps the old selection.
    onNotify_ = [](const Note& n) -> LRESULT { return n.code == TVN_SELCHANGING ? 1 : 0; };
    EXPECT_FALSE(TreeView_SelectItem(tree_, a));
    EXPECT_EQ(TreeView_GetSelection(tree_), b);
    // The refusing answer has to go, or the key presses below could not move the selection.
    onNotify_ = nullptr;

    // Keys: Up to a, Right expands it, Right again goes to its child, Left to the parent.
    SetFocus(tree_);
    vt::KeyPress(VK_UP);
    vt::RunUntilIdle();
    // The collapsed parent hides a1, so one step up from b lands on a.
    EXPECT_EQ(TreeView_GetSelection(tree_), a);
    notes_.clear();
    vt::KeyPress(VK_RIGHT);
    vt::RunUntilIdle();
    EXPECT_TRUE(SendMessage(tree_, TVM_GETITEMSTATE, (WPARAM)a, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Selecting a1 already opened this item once, yet the key still notifies, unlike a repeated
    // expansion by program.
    EXPECT_EQ(CodesSeen().front(), TVN_ITEMEXPANDING);  // the user's expansions always notify
    vt::KeyPress(VK_RIGHT);
    vt::RunUntilIdle();
    EXPECT_EQ(TreeView_GetSelection(tree_), a1);
    // The child a1 has nothing to close, so Left moves to its parent.
    vt::KeyPress(VK_LEFT);
    vt::RunUntilIdle();
    EXPECT_EQ(TreeView_GetSelection(tree_), a);
}

TEST_F(ControlTreeViewTest, TapOnTheButtonTogglesAndHitTestTells) {
    HTREEITEM a = Insert(TVI_ROOT, u"a", 1);
    Insert(a, u"a1");
    vt::RunUntilIdle();
    RECT r;
    std::memcpy(&r, &a, sizeof a);
    ASSERT_TRUE(SendMessage(tree_, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
    // The button lies left of the label, within the indent.
    TVHITTESTINFO hi{};
    hi.pt = POINT{r.left - 12, (r.top + r.bottom) / 2};
    bool found = false;
    // Scans left pixel by pixel, as the button's exact place is not fixed here; the first pass
    // already replaces the x set above. When the loop stops, hi.pt still holds the point that hit,
    // which the tap then uses.
    for (int x = r.left - 1; x >= 0 && !found; --x) {
        hi.pt.x = x;
        SendMessage(tree_, TVM_HITTEST, 0, (LPARAM)&hi);
        found = hi.flags == TVHT_ONITEMBUTTON;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hi.hItem, a);
    TapAt(tree_, hi.pt.x, hi.pt.y);
    EXPECT_TRUE(SendMessage(tree_, TVM_GETITEMSTATE, (WPARAM)a, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Nothing was selected before the tap, so a null selection shows that it only toggled.
    EXPECT_EQ(TreeView_GetSelection(tree_), nullptr);  // the button does not select
    hi.pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The same structure is used again; the call writes new flags for the new point.
    SendMessage(tree_, TVM_HITTEST, 0, (LPARAM)&hi);
    EXPECT_EQ(hi.flags, (UINT)TVHT_ONITEMLABEL);
}
