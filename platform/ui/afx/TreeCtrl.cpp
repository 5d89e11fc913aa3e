// TreeCtrl.cpp: CTreeCtrl (TreeCtrl.h).
#include "afx/TreeCtrl.h"

#include "afx/ImageListObject.h"

// Holds the tree members that need a text buffer or the full CImageList type.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    WCHAR buf[1024] = {};
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = hItem;
    it.pszText = buf;
    // The limit includes the closing null, so at most 1023 characters come back and longer text is
    // cut.
    it.cchTextMax = 1024;
    if (!GetItem(&it)) return CString();
    return CString(buf);
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, (WPARAM)nImageList, 0)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    // A null list detaches the current one. The previous list is returned, and the tree does not
    // destroy it.
    HIMAGELIST h = pImageList ? pImageList->m_hImageList : nullptr;
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, (WPARAM)nImageListType, reinterpret_cast<LPARAM>(h))));
}
