// ImageListObject.cpp: CImageList (ImageListObject.h).
#include "afx/ImageListObject.h"

#include <map>
#include <memory>
#include <mutex>

#include "afx/Dc.h"
#include "afx/GdiObjects.h"
#include "afx/Resources.h"

// Holds the image list members that need the full bitmap, device context or resource module
// declarations, and the shared lookup from a raw handle to its wrapper. Drawing and adding pass
// the wrapped handles straight to the ImageList_ functions.
IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList* CImageList::FromHandle(HIMAGELIST h) {
    // Wrappers of lists the caller does not own; one per handle, kept for the process.
    if (!h) return nullptr;
    static std::mutex lock;
    // Allocated and never freed: destroying a CImageList destroys its list, and these lists belong
    // to others.
    static auto* map = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
    std::lock_guard<std::mutex> g(lock);
    auto& slot = (*map)[h];
    if (!slot) {
        slot = std::make_unique<CImageList>();
        slot->m_hImageList = h;
    }
    return slot.get();
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    return Attach(ImageList_LoadBitmap(vell::CurrentResourceModule(), MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    // -1 is also what the ImageList_ add functions return on failure, so callers need one test.
    if (!pbmImage) return -1;
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(*pbmImage), pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!pbmImage) return -1;
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(*pbmImage), crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    if (!pDC) return FALSE;
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
