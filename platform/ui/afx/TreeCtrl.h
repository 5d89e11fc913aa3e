// TreeCtrl.h: CTreeCtrl, the class library's wrapper of the tree view control: a thin CWnd whose
// members send the control's messages.
#pragma once

#include "controls/Controls.h"
#include "kernel/CString.h"
#include "afx/Wnd.h"

// Wraps the tree view's messages; the control owns the items, and an HTREEITEM is the caller's
// only key to them. Reads and writes of an item go through GetItem and SetItem with a TVITEM whose
// mask names the fields that count. Moving around the tree goes through GetNextItem with a TVGN_
// code, and the simpler InsertItem forms end in the one that takes a structure. A handle is valid
// only until its item is deleted.
class CImageList;

class VELL_API CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct) { return (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)lpInsertStruct); }
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
        TVINSERTSTRUCT is{};
        is.hParent = hParent;
        is.hInsertAfter = hInsertAfter;
        // Only fields named in the mask are used, so an image, state or lParam passed without its
        // TVIF_ bit has no effect.
        is.item.mask = nMask;
        // The structure is shared with calls that write text back, hence its non-const pointer;
        // inserting only reads the string.
        is.item.pszText = const_cast<LPTSTR>(lpszItem);
        is.item.iImage = nImage;
        is.item.iSelectedImage = nSelectedImage;
        is.item.state = nState;
        is.item.stateMask = nStateMask;
        is.item.lParam = lParam;
        return InsertItem(&is);
    }
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST) {
        // The mask holds text alone, so the zeros for image, state and data are placeholders that
        // are not applied.
        return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
    }
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST) {
        return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                          hInsertAfter);
    }
    BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)hItem); }
    // TVI_ROOT stands for the invisible root, so deleting it empties the whole tree.
    BOOL DeleteAllItems() { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_EXPAND, nCode, (LPARAM)hItem); }
    // Returns null when there is no such item, which ends a loop over siblings or parents.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const { return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, nCode, (LPARAM)hItem); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    // The item is null here, as for the selection and the root, because these codes ask about the
    // tree and not about one item.
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    BOOL ItemHasChildren(HTREEITEM hItem) const {
        TVITEM it{};
        it.mask = TVIF_CHILDREN;
        it.hItem = hItem;
        // A failed read gives FALSE, the same answer as an item without children.
        return GetItem(&it) && it.cChildren;
    }
    // The code chooses the effect: TVGN_CARET selects the item, TVGN_DROPHILITE marks it as a drop
    // target and TVGN_FIRSTVISIBLE scrolls it to the top.
    BOOL Select(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_SELECTITEM, nCode, (LPARAM)hItem); }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    // The caller sets hItem and mask first; for text it also supplies the buffer and its size.
    BOOL GetItem(TVITEM* pItem) const { return (BOOL)SendMessage(TVM_GETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(TVITEM* pItem) { return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)pItem); }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = hItem;
        it.pszText = const_cast<LPTSTR>(lpszItem);
        return SetItem(&it);
    }
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
        TVITEM it{};
        // The mask asks for both indexes, so one message fetches the pair.
        it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        it.hItem = hItem;
        BOOL ok = GetItem(&it);
        // Both outputs are written even when the read fails, so check the result before using
        // them.
        nImage = it.iImage;
        nSelectedImage = it.iSelectedImage;
        return ok;
    }
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
        TVITEM it{};
        // Both indexes are always set together; to change one, read the pair first with
        // GetItemImage.
        it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        it.hItem = hItem;
        it.iImage = nImage;
        it.iSelectedImage = nSelectedImage;
        return SetItem(&it);
    }
    DWORD_PTR GetItemData(HTREEITEM hItem) const {
        TVITEM it{};
        it.mask = TVIF_PARAM;
        it.hItem = hItem;
        GetItem(&it);
        // The structure starts zeroed, so a failed read that fills nothing returns 0, just like an
        // item that stores 0.
        return (DWORD_PTR)it.lParam;
    }
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
        TVITEM it{};
        it.mask = TVIF_PARAM;
        it.hItem = hItem;
        // The value is opaque to the tree; if it is a pointer, the caller manages what it points
        // to.
        it.lParam = (LPARAM)dwData;
        return SetItem(&it);
    }
    // The mask limits the answer to the state bits of interest, such as TVIS_EXPANDED.
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const { return (UINT)SendMessage(TVM_GETITEMSTATE, (WPARAM)hItem, nStateMask); }
    UINT GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT, 0, 0); }
    UINT GetVisibleCount() const { return (UINT)SendMessage(TVM_GETVISIBLECOUNT, 0, 0); }
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    BOOL SortChildren(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)hItem); }
    BOOL EnsureVisible(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }
    // The message takes its item handle from the start of the same RECT that receives the answer,
    // so the handle is written there first. lpRect must not be null, and its contents mean nothing
    // as a rectangle when the result is FALSE.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
        *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
        return (BOOL)SendMessage(TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
    }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const {
        TVHITTESTINFO hi{};
        // The point is in the tree's client coordinates, so convert a screen position first.
        hi.pt = pt;
        HTREEITEM h = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hi);
        // The flags tell which part was hit, such as icon, label or button; the handle alone can't
        // show that.
        if (pFlags) *pFlags = hi.flags;
        return h;
    }
};
