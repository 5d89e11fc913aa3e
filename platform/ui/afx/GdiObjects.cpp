// GdiObjects.cpp: the drawing-object wrappers and their temporary map.
#include "afx/GdiObjects.h"

#include <memory>
#include <unordered_map>

#include "afx/Dc.h"
#include "afx/Resources.h"

// Ties GDI handles to C++ wrappers of two kinds. A wrapper filled through Attach owns its handle
// and deletes it in its destructor, while one made by FromHandle is temporary, belongs to a
// per-thread map and leaves the handle alone. The map is looked up by handle value and made on
// first need. DeleteTempMap ends the life of its wrappers, so a pointer from FromHandle must not
// be kept beyond that.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

struct GdiTempMap {
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    // Returns a reference to the thread's pointer so that Make can install the map through it.
    static GdiTempMap*& Get() {
        thread_local GdiTempMap* m = nullptr;
        return m;
    }
    static bool SameKind(const CGdiObject* p, HGDIOBJ h) {
        switch (::GetObjectType(h)) {
        case OBJ_PEN: return p->IsKindOf(RUNTIME_CLASS(CPen));
        case OBJ_BRUSH: return p->IsKindOf(RUNTIME_CLASS(CBrush));
        case OBJ_FONT: return p->IsKindOf(RUNTIME_CLASS(CFont));
        case OBJ_BITMAP: return p->IsKindOf(RUNTIME_CLASS(CBitmap));
        case OBJ_REGION: return p->IsKindOf(RUNTIME_CLASS(CRgn));
        // Every wrapper is a kind of CGdiObject, so only an exact class match shows that a plain
        // one was made for this handle.
        default: return p->GetRuntimeClass() == RUNTIME_CLASS(CGdiObject);
        }
    }
    static CGdiObject* Make(HGDIOBJ h) {
        std::unique_ptr<CGdiObject> p;
        switch (::GetObjectType(h)) {
        case OBJ_PEN: p = std::make_unique<CPen>(); break;
        case OBJ_BRUSH: p = std::make_unique<CBrush>(); break;
        case OBJ_FONT: p = std::make_unique<CFont>(); break;
        case OBJ_BITMAP: p = std::make_unique<CBitmap>(); break;
        case OBJ_REGION: p = std::make_unique<CRgn>(); break;
        default: p = std::make_unique<CGdiObject>(); break;
        }
        p->m_hObject = h;
        p->m_bTemporary = TRUE;
        CGdiObject* raw = p.get();
        if (!Get()) Get() = new GdiTempMap;
        // Replaces a wrapper of the wrong kind under the same handle value and destroys it, which
        // ends earlier pointers to it.
        Get()->map[h] = std::move(p);
        return raw;
    }
};

CGdiObject::~CGdiObject() {
    if (!m_bTemporary) DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // Checked before the old handle is released, so a failed creation passed in as null leaves the
    // present object in place.
    if (!hObject) return FALSE;
    if (m_hObject && m_hObject != hObject && !m_bTemporary) ::DeleteObject(m_hObject);
    m_hObject = hObject;
    m_bTemporary = FALSE;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL ok = m_bTemporary ? TRUE : ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (!hObject) return nullptr;
    if (GdiTempMap* m = GdiTempMap::Get()) {
        auto it = m->map.find(hObject);
        // A handle value may come back as another kind of object after a delete.
        if (it != m->map.end() && GdiTempMap::SameKind(it->second.get(), hObject)) return it->second.get();
    }
    return GdiTempMap::Make(hObject);
}

void CGdiObject::DeleteTempMap() {
    if (GdiTempMap* m = GdiTempMap::Get()) m->map.clear();
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(::GetSysColor(nIndex)); }

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 0;
    if (dpi <= 0) vell::GetGdiScreenInfo(nullptr, nullptr, &dpi);
    if (dpi <= 0) dpi = 96;
    LOGFONT lf{};
    // The size is in tenths of a point: 120 at 96 dpi gives 120 * 96 / 720 = 16. The minus sign
    // asks for character height rather than cell height.
    lf.lfHeight = -MulDiv(nPointSize, dpi, 720);
    lf.lfWeight = FW_NORMAL;
    // Stops one short of the array, so the zeroed lf keeps the name terminated.
    for (int i = 0; lpszFaceName && lpszFaceName[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = lpszFaceName[i];
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    return Attach(::LoadBitmap(vell::CurrentResourceModule(), MAKEINTRESOURCE(nIDResource)));
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm{};
    if (!GetObject(sizeof bm, &bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}
