// ToolBarCtrl.cpp: CToolBarCtrl (ToolBarCtrl.h).
#include "afx/ToolBarCtrl.h"

#include "afx/GdiObjects.h"
#include "afx/Resources.h"

// Holds the toolbar members that need resources or the full CBitmap type; each ends in the same
// messages as the inline ones in the header.
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
    HINSTANCE module = vell::CurrentResourceModule();
    TBADDBITMAP ab{module, nBitmapID};
    if (!module) {
        // The program's own resources: load here, as the toolbar takes a null module as "an HBITMAP".
        HBITMAP bmp = LoadBitmap(nullptr, MAKEINTRESOURCE(nBitmapID));
        // -1 reports failure, since 0 is a valid index of a first image.
        if (!bmp) return -1;
        int first = AddBitmap(nNumButtons, bmp);
        DeleteObject(bmp);
        return first;
    }
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&ab);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    return pBitmap ? AddBitmap(nNumButtons, static_cast<HBITMAP>(*pBitmap)) : -1;
}

int CToolBarCtrl::AddString(UINT nStringID) {
    LPCWSTR text = nullptr;
    // With a buffer size of 0, LoadString stores a pointer to the resource text itself and returns
    // its length; that text need not end in a null.
    int n = LoadString(vell::CurrentResourceModule(), nStringID, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return -1;
    std::u16string pool(text, size_t(n));
    // TB_ADDSTRING expects a list of null-terminated strings closed by one more null, so "Save"
    // becomes four characters and two nulls.
    pool.push_back(u'\0');
    pool.push_back(u'\0');
    return (int)SendMessage(TB_ADDSTRING, 0, (LPARAM)pool.c_str());
}
