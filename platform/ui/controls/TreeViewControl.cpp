// TreeViewControl.cpp: the tree view control (TreeViewControl.h).
#include "controls/TreeViewControl.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/ScrollBarControl.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

// One node of the tree; its address is the HTREEITEM handed to callers. The links run both ways:
// children is the ordered list of siblings shown below the node, and parent must name the node
// whose children list holds it. Nodes are raw pointers, freed by FreeItem or DeleteNode.
struct _TREEITEM {
    _TREEITEM* parent = nullptr;
    std::vector<_TREEITEM*> children;
    std::u16string text;
    int image = 0;
    int selImage = 0;
    // Child count declared by the caller; any nonzero value makes the item count as a parent even
    // while children is empty.
    int cChildren = 0;
    LPARAM lParam = 0;
    // TVIS_ flags. TVIS_SELECTED is kept in step with TreeState::sel by Select, and TVIS_EXPANDED
    // decides whether Visible descends into the node.
    UINT state = 0;
};

namespace {

// State of one tree window. Scroll position, hit testing and painting all work on row indexes into
// the list that Visible builds, so any change to the nodes or their expansion has to be followed
// by Redraw to bring top and the bar back into range.
struct TreeState : ControlState {
    TreeState() { strips = true; }
    ~TreeState() override;
    void Paint(HWND h, HDC dc) override;

    // Hidden parent of the top-level items. It is not in live, so Valid never returns it and
    // TVM_GETCOUNT leaves it out; code that climbs parent links has to stop at it.
    _TREEITEM root;
    // Addresses of the items that exist now. Insert adds to it, FreeItem and DeleteNode remove
    // from it, and it is consulted after notifications because a handler may have deleted items.
    std::set<_TREEITEM*> live;
    _TREEITEM* sel = nullptr;
    // Image lists are borrowed: the destructor frees only items, and TVM_SETIMAGELIST returns the
    // previous list to the caller.
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    int top = 0;  // index of the first shown row among the visible items
    // Zero means the height is worked out by RowHeight; indent below follows the same convention
    // with Indent.
    int itemHeight = 0;
    int indent = 0;
    // CLR_NONE means no colour was set, so painting falls back to the colours obtained through
    // WM_CTLCOLOREDIT.
    COLORREF bk = CLR_NONE;
    COLORREF text = CLR_NONE;
};

DWORD Style(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }

// Turns a handle from a message into an item. The lookup compares the pointer without reading
// through it, so a handle to a deleted item gives null instead of touching freed memory. TVI_ROOT
// and null also give null; callers that accept the root test for it separately.
_TREEITEM* Valid(TreeState* s, HTREEITEM h) {
    return (h && s->live.count(h)) ? h : nullptr;
}

// A declared count is enough, so an item can show a button and be expanded before its children
// have been inserted, typically by the parent on TVN_ITEMEXPANDING.
bool HasChildren(const _TREEITEM* n) { return !n->children.empty() || n->cChildren != 0; }
bool Expanded(const _TREEITEM* n) { return (n->state & TVIS_EXPANDED) != 0; }

// The items shown, top to bottom, with their depth.
void Visible(TreeState* s, std::vector<std::pair<_TREEITEM*, int>>& out) {
    // Walks depth first, each parent before its children, and skips the subtree of a collapsed
    // item. Top-level items have depth 0. The list is rebuilt on each call and its pointers are
    // good only until an item is deleted.
    std::function<void(_TREEITEM*, int)> walk = [&](_TREEITEM* n, int depth) {
        for (_TREEITEM* c : n->children) {
            out.push_back({c, depth});
            if (Expanded(c)) walk(c, depth + 1);
        }
    };
    walk(&s->root, 0);
}

// A height set by TVM_SETITEMHEIGHT wins; otherwise the taller of text and picture plus a margin.
// With a 13 pixel font, 16 pixel pictures and Scale(n) equal to n, that is max(17, 18) = 18.
int RowHeight(HWND h, TreeState* s) {
    if (s->itemHeight > 0) return s->itemHeight;
    int fh = FontPixels(h, s->font);
    int cy = 0;
    if (s->images) ImageList_GetIconSize(s->images, nullptr, &cy);
    return std::max(fh + Scale(4), cy + Scale(2));
}

// Width of one level. With Scale(n) equal to n, 16 pixel pictures give max(16, 14) = 16 and 32
// pixel pictures give max(16, 22) = 22.
int Indent(TreeState* s) {
    if (s->indent > 0) return s->indent;
    int cx = 0;
    if (s->images) ImageList_GetIconSize(s->images, &cx, nullptr);
    return std::max(Scale(16), cx / 2 + Scale(6));
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The result is at least
// 1, so paging and the clamp on top still work in a window shorter than one row.
int VisibleRows(HWND h, TreeState* s) {
    RECT r;
    GetClientRect(h, &r);
    return std::max(1, int(r.bottom) / std::max(1, RowHeight(h, s)));
}

void UpdateBar(HWND h, TreeState* s) {
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    int rows = VisibleRows(h, s);
    // Keeps the last page full where possible: with 20 visible items and 8 rows, top can be at
    // most 12. A list shorter than the window forces top to 0.
    s->top = std::clamp(s->top, 0, std::max(0, (int)vis.size() - rows));
    if (Style(h) & WS_VSCROLL) {
        ScrollData d;
        d.min = 0;
        // The range covers item indexes, not scroll positions: 20 items give 0 to 19, and with a
        // page of 8 the thumb stops at 12, the same limit as the clamp above.
        d.max = std::max(0, (int)vis.size() - 1);
        d.page = (UINT)rows;
        d.pos = s->top;
        d.disabled = (int)vis.size() <= rows;
        SetWindowScroll(h, SB_VERT, d);
        DrawWindowScrollBars(h);
    }
}

// To be called after a change to items, expansion, metrics or colours. The bar is updated first
// because that may move top, which the repaint then uses.
void Redraw(HWND h, TreeState* s) {
    UpdateBar(h, s);
    InvalidateRect(h, nullptr, FALSE);
}

// Describes an item for a notification. With a null item only the mask and the null handle are
// filled in; the other fields keep the zeros the caller put there.
void FillItem(const _TREEITEM* n, TVITEMW* it, UINT mask) {
    it->mask = mask | TVIF_HANDLE;
    it->hItem = const_cast<_TREEITEM*>(n);
    if (!n) return;
    it->state = n->state;
    it->stateMask = 0xFFFF;
    it->iImage = n->image;
    it->iSelectedImage = n->selImage;
    it->cChildren = HasChildren(n) ? 1 : 0;
    it->lParam = n->lParam;
    it->pszText = nullptr;
}

// Sends a tree notification and returns the parent's answer, which for the "-ING" codes is nonzero
// to refuse. The handler runs inside this call and may delete items or destroy the window, so
// callers check IsWindow and live before using their pointers again.
LRESULT Notify(HWND h, UINT code, UINT action, const _TREEITEM* oldItem, const _TREEITEM* newItem) {
    NMTREEVIEWW nm{};
    nm.action = action;
    FillItem(oldItem, &nm.itemOld, TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN);
    FillItem(newItem, &nm.itemNew, TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN);
    // The texts are copied so that the parent gets buffers of its own: writing to them does not
    // alter the item, and they outlast an item deleted by the handler. They are gone once this
    // function returns.
    std::u16string t1 = oldItem ? oldItem->text : u"", t2 = newItem ? newItem->text : u"";
    if (oldItem) nm.itemOld.pszText = t1.data();
    if (newItem) nm.itemNew.pszText = t2.data();
    return NotifyParent(h, &nm.hdr, code);
}

// The notifications that carry no more than their header (NM_CLICK, NM_RETURN...).
LRESULT Notify(HWND h, UINT code) {
    NMHDR hdr{};
    return NotifyParent(h, &hdr, code);
}

// Frees an item and everything below it, without notifications.
void FreeItem(TreeState* s, _TREEITEM* n) {
    for (_TREEITEM* c : n->children) FreeItem(s, c);
    s->live.erase(n);
    delete n;
}

TreeState::~TreeState() {
    for (_TREEITEM* c : root.children) FreeItem(this, c);
}

// Declared ahead because the calls form a circle: Select calls EnsureVisible, which calls Expand,
// which calls Select when a collapse hides the selection.
void EnsureVisible(HWND h, TreeState* s, _TREEITEM* n);

// Moves the selection to n, or clears it when n is null. It returns false if the parent refuses
// TVN_SELCHANGING or the window is destroyed meanwhile.
bool Select(HWND h, TreeState* s, _TREEITEM* n, UINT action) {
    // Selecting the current item again sends no notifications; it only scrolls the item into view.
    if (n == s->sel) {
        if (n) EnsureVisible(h, s, n);
        return true;
    }
    if (Notify(h, TVN_SELCHANGING, action, s->sel, n)) return false;
    // The handler of TVN_SELCHANGING may destroy the window, and the state behind s goes with it,
    // so nothing in s may be read before this test.
    if (!IsWindow(h)) return false;
    _TREEITEM* old = s->sel;
    if (old && s->live.count(old)) old->state &= ~TVIS_SELECTED;
    s->sel = n;
    if (n) {
        n->state |= TVIS_SELECTED;
        EnsureVisible(h, s, n);
    }
    Redraw(h, s);
    // The old item is looked up again because EnsureVisible can expand ancestors and so run parent
    // code that deletes it; a deleted one is reported as null.
    Notify(h, TVN_SELCHANGED, action, old && s->live.count(old) ? old : nullptr, n);
    return true;
}

// Expands, collapses or toggles n. The result is true when the item ends up, or already was, in
// the requested state. The user flag marks pen and keyboard actions, which notify each time;
// programmatic ones notify only for an expansion while TVIS_EXPANDEDONCE is clear.
bool Expand(HWND h, TreeState* s, _TREEITEM* n, UINT code, bool user) {
    if (!n) return false;
    // The low two bits hold the action; modifier flags such as TVE_COLLAPSERESET lie above them
    // and are tested on code itself.
    UINT action = code & 3;
    if (action == TVE_TOGGLE) action = Expanded(n) ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND) {
        if (Expanded(n)) return true;
        if (!HasChildren(n)) return false;
        // TVIS_EXPANDEDONCE silences later programmatic expansions. A collapse with
        // TVE_COLLAPSERESET clears it, so the next expansion asks the parent again and it can
        // refill the children.
        bool notify = user || !(n->state & TVIS_EXPANDEDONCE);
        if (notify) {
            if (Notify(h, TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, n)) return false;
            if (!IsWindow(h) || !s->live.count(n)) return false;
        }
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        Redraw(h, s);
        if (notify) Notify(h, TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, n);
        return true;
    }
    if (action != TVE_COLLAPSE) return false;
    if (!Expanded(n)) {
        if (code & TVE_COLLAPSERESET) n->state &= ~TVIS_EXPANDEDONCE;
        return true;
    }
    if (user) {
        if (Notify(h, TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, n)) return false;
        if (!IsWindow(h) || !s->live.count(n)) return false;
    }
    // Cleared before the selection moves, so that Select measures the list without the hidden
    // rows. EnsureVisible opens only the ancestors of n, so n itself stays collapsed.
    n->state &= ~TVIS_EXPANDED;
    // A hidden selection moves up to the collapsed item.
    for (_TREEITEM* p = s->sel ? s->sel->parent : nullptr; p; p = p->parent)
        if (p == n) {
            Select(h, s, n, user ? TVC_BYMOUSE : TVC_UNKNOWN);
            break;
        }
    if (code & TVE_COLLAPSERESET) {
        // FreeItem sends no TVN_DELETEITEM and leaves the list untouched, hence the clear that
        // follows. cChildren is kept, so an item that declared children still shows its button and
        // can be expanded again.
        for (_TREEITEM* c : n->children) FreeItem(s, c);
        n->children.clear();
        n->state &= ~TVIS_EXPANDEDONCE;
    }
    Redraw(h, s);
    if (user) Notify(h, TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, n);
    return true;
}

// Opens the collapsed ancestors of n, then scrolls by the least amount that shows it. n must not
// be null. If the parent refuses an expansion, n is missing from the visible list and top stays as
// it was.
void EnsureVisible(HWND h, TreeState* s, _TREEITEM* n) {
    for (_TREEITEM* p = n->parent; p && p != &s->root; p = p->parent)
        if (!Expanded(p)) Expand(h, s, p, TVE_EXPAND, false);
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    int rows = VisibleRows(h, s);
    for (int i = 0; i < (int)vis.size(); ++i)
        if (vis[size_t(i)].first == n) {
            // With 8 rows and top at 0, item 10 gives top = 10 - 8 + 1 = 3, making it the last
            // whole row; an item above the window becomes the first row.
            if (i < s->top) s->top = i;
            else if (i >= s->top + rows) s->top = i - rows + 1;
            break;
        }
    Redraw(h, s);
}

void DeleteNode(HWND h, TreeState* s, _TREEITEM* n) {
    // Works on a copy because each recursive call erases its child from n->children. Children go
    // first, so the parent hears of the deepest items before their ancestors.
    for (_TREEITEM* c : std::vector<_TREEITEM*>(n->children)) DeleteNode(h, s, c);
    // Sent while the item is still linked and in live, so the handler can read its lParam and
    // release whatever it refers to.
    Notify(h, TVN_DELETEITEM, 0, n, nullptr);
    if (n->parent) {
        auto& sib = n->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
    }
    if (s->sel == n) s->sel = nullptr;
    s->live.erase(n);
    delete n;
}

_TREEITEM* Insert(HWND h, TreeState* s, const TVINSERTSTRUCTW* is) {
    if (!is) return nullptr;
    // A null parent counts as TVI_ROOT, while an unknown handle makes the insertion fail with
    // null.
    _TREEITEM* parent = (is->hParent == TVI_ROOT || !is->hParent) ? &s->root : Valid(s, is->hParent);
    if (!parent) return nullptr;
    auto n = std::make_unique<_TREEITEM>();
    const TVITEMW& it = is->item;
    if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACK) n->text = it.pszText;
    if (it.mask & TVIF_IMAGE) n->image = it.iImage;
    if (it.mask & TVIF_SELECTEDIMAGE) n->selImage = it.iSelectedImage;
    if (it.mask & TVIF_CHILDREN) n->cChildren = it.cChildren;
    if (it.mask & TVIF_PARAM) n->lParam = it.lParam;
    // Selection and expansion cannot be set on insertion, as they have to go through Select and
    // Expand, which keep sel, the notifications and the scroll range in step.
    if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    n->parent = parent;
    auto& sib = parent->children;
    // The end of the list is the default, and it also applies when hInsertAfter is null or not a
    // child of this parent.
    size_t at = sib.size();
    if (is->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (is->hInsertAfter == TVI_SORT) {
        // Goes in front of the first sibling with a greater text, thus after equal ones: "Fig"
        // among "Apple" and "Pear" gets index 1. This expects the siblings to be in order already;
        // it does not sort them.
        at = 0;
        while (at < sib.size() && CompareNoCase(sib[at]->text, n->text) <= 0) ++at;
    } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter) {
        auto f = std::find(sib.begin(), sib.end(), is->hInsertAfter);
        if (f != sib.end()) at = size_t(f - sib.begin()) + 1;
    }
    _TREEITEM* raw = n.release();
    sib.insert(sib.begin() + (ptrdiff_t)at, raw);
    s->live.insert(raw);
    Redraw(h, s);
    return raw;
}

// Only the pointers are reordered, so handles, selection and expansion survive. The stable sort
// keeps items with equal texts in their former order.
void SortChildren(_TREEITEM* n, bool recurse) {
    std::stable_sort(n->children.begin(), n->children.end(),
                     [](const _TREEITEM* a, const _TREEITEM* b) { return CompareNoCase(a->text, b->text) < 0; });
    if (recurse)
        for (_TREEITEM* c : n->children) SortChildren(c, true);
}

// Rectangles of one row in client coordinates, shared by painting, hit testing and TVM_GETITEMRECT
// so that the three agree.
struct RowGeometry {
    RECT row;
    RECT button;
    RECT icon;
    RECT label;
};

// row is the index in the visible list, not on the screen; rows above top get negative y values.
// dc must have the control's font selected, since the label's width is measured with it.
RowGeometry Geometry(HWND h, TreeState* s, HDC dc, _TREEITEM* n, int depth, int row) {
    RECT cr;
    GetClientRect(h, &cr);
    int rh = RowHeight(h, s), ind = Indent(s);
    RowGeometry g{};
    int y = (row - s->top) * rh;
    g.row = RECT{0, y, cr.right, y + rh};
    bool rootLines = (Style(h) & (TVS_LINESATROOT)) != 0;
    // With TVS_LINESATROOT each level shifts one step right to make room for a button at the top
    // level. For an indent of 16 and Scale(2) of 2, depth 1 gives x = 34 and a button from 18 to
    // 34; without the style, a top-level button area lies off the left edge.
    int x = Scale(2) + (depth + (rootLines ? 1 : 0)) * ind;
    g.button = RECT{x - ind, y, x, y + rh};
    int icx = 0, icy = 0;
    if (s->images) ImageList_GetIconSize(s->images, &icx, &icy);
    g.icon = RECT{x, y + (rh - icy) / 2, x + icx, y + (rh - icy) / 2 + icy};
    int lx = x + (icx ? icx + Scale(3) : 0);
    g.label = RECT{lx, y, lx + TextWidth(dc, n->text) + Scale(6), y + rh};
    return g;
}

void PaintTree(HWND h, TreeState* s, HDC dc) {
    RECT cr;
    GetClientRect(h, &cr);
    // Must come before GetTextColor below, which picks up the text colour left in the DC when none
    // was set by TVM_SETTEXTCOLOR.
    HBRUSH br = ControlColors(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    if (s->bk != CLR_NONE) Fill(dc, cr, s->bk);
    else FillRect(dc, &cr, br);
    COLORREF text = s->text != CLR_NONE ? s->text : GetTextColor(dc);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    SetBkMode(dc, TRANSPARENT);
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    // One more than the whole rows, so the row cut off by the bottom edge is painted too.
    int rows = VisibleRows(h, s) + 1;
    DWORD st = Style(h);
    for (int i = s->top; i < (int)vis.size() && i < s->top + rows; ++i) {
        _TREEITEM* n = vis[size_t(i)].first;
        RowGeometry g = Geometry(h, s, dc, n, vis[size_t(i)].second, i);
        bool showButton = (st & TVS_HASBUTTONS) && HasChildren(n) && (n->parent != &s->root || (st & TVS_LINESATROOT));
        if (st & TVS_HASLINES) {
            int mx = (g.button.left + g.button.right) / 2, my = (g.row.top + g.row.bottom) / 2;
            if (n->parent != &s->root || (st & TVS_LINESATROOT)) {
                Fill(dc, RECT{mx, my, g.button.right, my + 1}, GetSysColor(COLOR_BTNSHADOW));
                Fill(dc, RECT{mx, g.row.top, mx + 1, my}, GetSysColor(COLOR_BTNSHADOW));
            }
        }
        if (showButton) {
            int bs = std::min<int>(Scale(9), g.row.bottom - g.row.top);
            int mx = (g.button.left + g.button.right) / 2, my = (g.row.top + g.row.bottom) / 2;
            // Adding bs to the left edge, rather than bs / 2 to the centre, keeps odd sizes exact:
            // for bs = 9 and mx = 26 the box runs from 22 to 31 with pixel 26 in its middle, where
            // the vertical bar of the plus is drawn.
            RECT b{mx - bs / 2, my - bs / 2, mx - bs / 2 + bs, my - bs / 2 + bs};
            Fill(dc, b, GetSysColor(COLOR_WINDOW));
            Frame(dc, b, GetSysColor(COLOR_BTNSHADOW));
            Fill(dc, RECT{b.left + 2, my, b.right - 2, my + 1}, GetSysColor(COLOR_BTNTEXT));
            if (!Expanded(n)) Fill(dc, RECT{mx, b.top + 2, mx + 1, b.bottom - 2}, GetSysColor(COLOR_BTNTEXT));
        }
        bool selected = n == s->sel;
        if (s->images) {
            int img = selected ? n->selImage : n->image;
            ImageList_Draw(s->images, img, dc, g.icon.left, g.icon.top, ILD_TRANSPARENT);
        }
        RECT lab = (st & TVS_FULLROWSELECT) ? RECT{g.label.left, g.row.top, cr.right, g.row.bottom} : g.label;
        // Without focus the selection is marked only under TVS_SHOWSELALWAYS, and then in the
        // paler colour with the normal text colour.
        if (selected && (s->focus || (st & TVS_SHOWSELALWAYS))) {
            Fill(dc, lab, s->focus ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_3DLIGHT));
            SetTextColor(dc, s->focus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        } else {
            SetTextColor(dc, IsWindowEnabled(h) ? text : GetSysColor(COLOR_GRAYTEXT));
        }
        RECT tr = g.label;
        tr.left += Scale(3);
        DrawText(dc, n->text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && s->focus) FocusMark(dc, lab);
    }
    SelectObject(dc, of);
}

void TreeState::Paint(HWND h, HDC dc) { PaintTree(h, this, dc); }

// Returns the item on the row at pt and says in flags which part was hit. Indent and the space
// right of the label also return the item, so a tap anywhere on a row selects it. Outside the
// client area or below the last item the result is null.
_TREEITEM* HitTest(HWND h, TreeState* s, POINT pt, UINT* flags) {
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    RECT cr;
    GetClientRect(h, &cr);
    *flags = TVHT_NOWHERE;
    if (pt.y < 0) *flags = TVHT_ABOVE;
    if (pt.y >= cr.bottom) *flags = TVHT_BELOW;
    if (pt.x < 0) *flags |= TVHT_TOLEFT;
    if (pt.x >= cr.right) *flags |= TVHT_TORIGHT;
    if (*flags != TVHT_NOWHERE) return nullptr;
    int rh = std::max(1, RowHeight(h, s));
    // With top at 3 and rows of 16, y = 50 falls on 3 + 3 = item 6.
    int i = s->top + pt.y / rh;
    if (i < 0 || i >= (int)vis.size()) return nullptr;
    _TREEITEM* n = vis[size_t(i)].first;
    MeasureDC m(h, s->font);
    RowGeometry g = Geometry(h, s, m.dc, n, vis[size_t(i)].second, i);
    // The button area counts only when the item has children; otherwise the same spot is reported
    // as indent.
    if (PtInRect(&g.button, pt) && HasChildren(n)) *flags = TVHT_ONITEMBUTTON;
    else if (PtInRect(&g.icon, pt)) *flags = TVHT_ONITEMICON;
    else if (PtInRect(&g.label, pt)) *flags = TVHT_ONITEMLABEL;
    else if (pt.x < g.icon.left) *flags = TVHT_ONITEMINDENT;
    else *flags = TVHT_ONITEMRIGHT;
    return n;
}

// Neighbour of n in the shown order, dir being -1 or +1. Null at either end, or when n lies under
// a collapsed ancestor.
_TREEITEM* NextVisible(TreeState* s, _TREEITEM* n, int dir) {
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    for (int i = 0; i < (int)vis.size(); ++i)
        if (vis[size_t(i)].first == n) {
            int j = i + dir;
            return (j >= 0 && j < (int)vis.size()) ? vis[size_t(j)].first : nullptr;
        }
    return nullptr;
}

void KeyDown(HWND h, TreeState* s, UINT vk) {
    std::vector<std::pair<_TREEITEM*, int>> vis;
    Visible(s, vis);
    // Lets the cases below use front() and back() without further tests.
    if (vis.empty()) return;
    _TREEITEM* cur = s->sel;
    switch (vk) {
    case VK_UP:
        if (!cur) Select(h, s, vis.front().first, TVC_BYKEYBOARD);
        else if (_TREEITEM* p = NextVisible(s, cur, -1)) Select(h, s, p, TVC_BYKEYBOARD);
        break;
    case VK_DOWN:
        if (!cur) Select(h, s, vis.front().first, TVC_BYKEYBOARD);
        else if (_TREEITEM* p = NextVisible(s, cur, +1)) Select(h, s, p, TVC_BYKEYBOARD);
        break;
    case VK_HOME: Select(h, s, vis.front().first, TVC_BYKEYBOARD); break;
    case VK_END: Select(h, s, vis.back().first, TVC_BYKEYBOARD); break;
    // Left first collapses an open item and only then moves to its parent; Right mirrors this by
    // expanding first and then moving to the first child.
    case VK_LEFT:
        if (cur && Expanded(cur)) Expand(h, s, cur, TVE_COLLAPSE, true);
        else if (cur && cur->parent && cur->parent != &s->root) Select(h, s, cur->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (cur && !Expanded(cur) && HasChildren(cur)) Expand(h, s, cur, TVE_EXPAND, true);
        else if (cur && Expanded(cur) && !cur->children.empty()) Select(h, s, cur->children.front(), TVC_BYKEYBOARD);
        break;
    case VK_RETURN: Notify(h, NM_RETURN); break;
    }
}

LRESULT CALLBACK TreeProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<TreeState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The tree shows its own vertical bar unless told not to.
        if (cs && !(cs->style & TVS_NOSCROLL) && !(cs->style & WS_VSCROLL))
            SetWindowLong(h, GWL_STYLE, cs->style | WS_VSCROLL);
        break;
    }
    case WM_CREATE: UpdateBar(h, s); return 0;
    case WM_SIZE: Redraw(h, s); return 0;
    case WM_SETFONT:
        // The rows' height follows the font: lay out again rather than only repaint.
        DefControlProc(h, msg, wParam, FALSE);
        if (LOWORD(lParam)) Redraw(h, s);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        DefControlProc(h, msg, wParam, lParam);
        Notify(h, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_VSCROLL: {
        std::vector<std::pair<_TREEITEM*, int>> vis;
        Visible(s, vis);
        if (ScrollCodeTarget(wParam, s->top, 1, VisibleRows(h, s), (int)vis.size(), &s->top)) Redraw(h, s);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (WindowScrollPen(h, msg, wParam, lParam)) return 0;
        if (GetFocus() != h) SetFocus(h);
        // The casts to SHORT keep the sign, so coordinates left of or above the client area stay
        // negative.
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        UINT flags = 0;
        _TREEITEM* n = HitTest(h, s, pt, &flags);
        if (!n) return 0;
        // A tap on the button does not select the item; the selection changes only if a collapse
        // would hide it.
        if (flags == TVHT_ONITEMBUTTON) {
            Expand(h, s, n, TVE_TOGGLE, true);
            return 0;
        }
        if (msg == WM_LBUTTONDBLCLK) {
            // A nonzero answer to NM_DBLCLK suppresses the toggle. The window and item are checked
            // after it since the handler may have removed either.
            if (!Notify(h, NM_DBLCLK) && IsWindow(h) && s->live.count(n)) Expand(h, s, n, TVE_TOGGLE, true);
            return 0;
        }
        Select(h, s, n, TVC_BYMOUSE);
        if (IsWindow(h)) Notify(h, NM_CLICK);
        return 0;
    }
    case WM_KEYDOWN: KeyDown(h, s, (UINT)wParam); return 0;

    // ---- the tree's messages ----
    case TVM_INSERTITEM: return reinterpret_cast<LRESULT>(Insert(h, s, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        _TREEITEM* old = s->sel;
        if (item == TVI_ROOT || !item) {
            for (_TREEITEM* c : std::vector<_TREEITEM*>(s->root.children)) DeleteNode(h, s, c);
            s->top = 0;
        } else {
            _TREEITEM* n = Valid(s, item);
            if (!n) return FALSE;
            DeleteNode(h, s, n);
        }
        // old serves only as an address to compare, as its item may be freed by now. The parent is
        // told once that the selection is gone, after all deletions.
        if (old && !s->sel && !s->live.count(old)) Notify(h, TVN_SELCHANGED, TVC_UNKNOWN, nullptr, nullptr);
        Redraw(h, s);
        return TRUE;
    }
    case TVM_EXPAND: return Expand(h, s, Valid(s, reinterpret_cast<HTREEITEM>(lParam)), (UINT)wParam, false);
    case TVM_GETCOUNT: return (LRESULT)s->live.size();
    case TVM_GETINDENT: return Indent(s);
    case TVM_SETINDENT: s->indent = std::max(0, (int)wParam); Redraw(h, s); return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s->stateImages : s->images);
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? s->stateImages : s->images;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        Redraw(h, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        _TREEITEM* n = Valid(s, item);
        // The codes here work without a valid item; those in the second switch need one and follow
        // the null test between them.
        switch (wParam) {
        case TVGN_ROOT: return reinterpret_cast<LRESULT>(s->root.children.empty() ? nullptr : s->root.children.front());
        case TVGN_CARET: return reinterpret_cast<LRESULT>(s->sel);
        case TVGN_DROPHILITE: return 0;
        case TVGN_FIRSTVISIBLE: {
            std::vector<std::pair<_TREEITEM*, int>> vis;
            Visible(s, vis);
            return reinterpret_cast<LRESULT>(s->top < (int)vis.size() ? vis[size_t(s->top)].first : nullptr);
        }
        case TVGN_LASTVISIBLE: {
            std::vector<std::pair<_TREEITEM*, int>> vis;
            Visible(s, vis);
            return reinterpret_cast<LRESULT>(vis.empty() ? nullptr : vis.back().first);
        }
        case TVGN_CHILD: {
            // Null or TVI_ROOT asks for the first top-level item, whereas an unknown handle gives
            // n = null and so no child.
            _TREEITEM* p = (item == TVI_ROOT || !item) ? &s->root : n;
            return reinterpret_cast<LRESULT>(p && !p->children.empty() ? p->children.front() : nullptr);
        }
        }
        if (!n) return 0;
        switch (wParam) {
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            auto& sib = n->parent->children;
            auto it = std::find(sib.begin(), sib.end(), n);
            if (wParam == TVGN_NEXT) return reinterpret_cast<LRESULT>(it + 1 != sib.end() ? *(it + 1) : nullptr);
            return reinterpret_cast<LRESULT>(it != sib.begin() ? *(it - 1) : nullptr);
        }
        // The hidden root is never handed out, so a top-level item reports no parent.
        case TVGN_PARENT: return reinterpret_cast<LRESULT>(n->parent == &s->root ? nullptr : n->parent);
        case TVGN_NEXTVISIBLE: return reinterpret_cast<LRESULT>(NextVisible(s, n, +1));
        case TVGN_PREVIOUSVISIBLE: return reinterpret_cast<LRESULT>(NextVisible(s, n, -1));
        }
        return 0;
    }
    case TVM_SELECTITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        _TREEITEM* n = Valid(s, item);
        // A null handle with TVGN_CARET is allowed and clears the selection; only a nonnull
        // unknown handle fails.
        if (item && !n) return FALSE;
        if (wParam == TVGN_CARET) return Select(h, s, n, TVC_UNKNOWN);
        if (wParam == TVGN_FIRSTVISIBLE && n) {
            // Opens the ancestors first so that the item has an index to look up. Redraw then
            // clamps top: with 20 items and 8 rows, asking for item 15 ends at 12.
            EnsureVisible(h, s, n);
            std::vector<std::pair<_TREEITEM*, int>> vis;
            Visible(s, vis);
            for (int i = 0; i < (int)vis.size(); ++i)
                if (vis[size_t(i)].first == n) s->top = i;
            Redraw(h, s);
            return TRUE;
        }
        return wParam == TVGN_DROPHILITE;
    }
    case TVM_GETITEM: {
        auto* it = reinterpret_cast<TVITEMW*>(lParam);
        if (!it) return FALSE;
        _TREEITEM* n = Valid(s, it->hItem);
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) CopyTextBounded(n->text, it->pszText, size_t(std::max(0, it->cchTextMax)));
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? (n->cChildren ? 1 : 0) : 1;
        if (it->mask & TVIF_PARAM) it->lParam = n->lParam;
        // A zero stateMask is taken as a request for all of the low 16 bits.
        if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFF);
        return TRUE;
    }
    case TVM_SETITEM: {
        auto* it = reinterpret_cast<const TVITEMW*>(lParam);
        if (!it) return FALSE;
        _TREEITEM* n = Valid(s, it->hItem);
        if (!n) return FALSE;
        if ((it->mask & TVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACK) n->text = it->pszText;
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
        if (it->mask & TVIF_CHILDREN) n->cChildren = it->cChildren;
        if (it->mask & TVIF_PARAM) n->lParam = it->lParam;
        if (it->mask & TVIF_STATE) {
            // These two bits are left as they are whatever the caller's mask says; TVM_SELECTITEM
            // and TVM_EXPAND are the ways to change them.
            UINT keep = TVIS_SELECTED | TVIS_EXPANDED;
            UINT m = it->stateMask & ~keep;
            n->state = (n->state & ~m) | (it->state & m);
        }
        Redraw(h, s);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        _TREEITEM* n = Valid(s, reinterpret_cast<HTREEITEM>(wParam));
        return n ? (n->state & (UINT)lParam) : 0;
    }
    case TVM_GETVISIBLECOUNT: return VisibleRows(h, s);
    case TVM_HITTEST: {
        auto* hi = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hi) return 0;
        hi->hItem = HitTest(h, s, hi->pt, &hi->flags);
        return reinterpret_cast<LRESULT>(hi->hItem);
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return FALSE;
        // The caller stores the item handle at the start of the RECT that receives the result, so
        // it must be read before anything is written there.
        _TREEITEM* n = Valid(s, *reinterpret_cast<HTREEITEM*>(lParam));
        if (!n) return FALSE;
        std::vector<std::pair<_TREEITEM*, int>> vis;
        Visible(s, vis);
        for (int i = 0; i < (int)vis.size(); ++i)
            if (vis[size_t(i)].first == n) {
                MeasureDC m(h, s->font);
                RowGeometry g = Geometry(h, s, m.dc, n, vis[size_t(i)].second, i);
                *r = wParam ? g.label : g.row;
                return TRUE;
            }
        // An item under a collapsed ancestor has no rectangle. One that is merely scrolled out
        // succeeds, with coordinates outside the client area.
        return FALSE;
    }
    case TVM_ENSUREVISIBLE: {
        _TREEITEM* n = Valid(s, reinterpret_cast<HTREEITEM>(lParam));
        if (!n) return FALSE;
        EnsureVisible(h, s, n);
        return TRUE;
    }
    case TVM_SORTCHILDREN: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        _TREEITEM* n = (item == TVI_ROOT || !item) ? &s->root : Valid(s, item);
        if (!n) return FALSE;
        SortChildren(n, wParam != 0);
        Redraw(h, s);
        return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
        auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!cb || !cb->lpfnCompare) return FALSE;
        _TREEITEM* n = (cb->hParent == TVI_ROOT || !cb->hParent) ? &s->root : Valid(s, cb->hParent);
        if (!n) return FALSE;
        // Compares only the lParam values through the caller's function and sorts the direct
        // children alone, never deeper levels.
        std::stable_sort(n->children.begin(), n->children.end(), [&](const _TREEITEM* a, const _TREEITEM* b) {
            return cb->lpfnCompare(a->lParam, b->lParam, cb->lParam) < 0;
        });
        Redraw(h, s);
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        int old = RowHeight(h, s);
        // Taken as a signed 16 bit number; zero or a negative value such as -1 returns to the
        // automatic height.
        s->itemHeight = (int)(SHORT)wParam > 0 ? (int)(SHORT)wParam : 0;
        Redraw(h, s);
        return old;
    }
    case TVM_GETITEMHEIGHT: return RowHeight(h, s);
    case TVM_SETBKCOLOR: { COLORREF o = s->bk; s->bk = (COLORREF)lParam; Redraw(h, s); return (LRESULT)o; }
    case TVM_GETBKCOLOR: return (LRESULT)s->bk;
    case TVM_SETTEXTCOLOR: { COLORREF o = s->text; s->text = (COLORREF)lParam; Redraw(h, s); return (LRESULT)o; }
    case TVM_GETTEXTCOLOR: return (LRESULT)s->text;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

// The constructor registers the window class during static initialisation, so windows of class
// WC_TREEVIEW can be created without an explicit set-up call.
struct Registrar {
    Registrar() { RegisterControlClass(WC_TREEVIEW, TreeProc); }
} g_registrar;

}  // namespace
