// GdiObjects.h: the class library's thin wrappers of drawing objects:
// CGdiObject with CPen, CBrush, CFont, CBitmap and CRgn. Each owns its handle
// and deletes it when destroyed (DeleteObject first when reusing one).
// FromHandle gives a temporary wrapper that does not own the handle; it lives
// until the thread's next idle time.
#pragma once

#include "afx/CmdTarget.h"
#include "gdi/Gdi.h"
#include "afx/Rect.h"

// Gives pens, brushes, fonts, bitmaps and regions one common handle-holding base, so that the
// derived classes add typed creation and query calls but no state. The inline creation members
// call the GDI function of the same name and hand its result straight to Attach, which puts it
// into the base's m_hObject. The typed conversion operators cast that same field back, which lets
// a wrapper be passed directly to a GDI call. The typed FromHandle members go through the base's
// one lookup.
class CDC;

// Copying is deleted because two objects with the same m_hObject would both delete it; pass
// wrappers by pointer or reference, or move a handle with Detach and Attach.
class VELL_API CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Returns the number of bytes stored, or 0 on failure; with a null lpObject GDI returns the
    // size needed instead.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
    // Stock objects belong to the system and need not be deleted, though they pass through the
    // same Attach as created ones.
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();

protected:
    BOOL m_bTemporary = FALSE;  // a FromHandle wrapper: never deletes the handle
    friend struct GdiTempMap;
};

class VELL_API CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot return the BOOL, so a failed creation shows only as a null handle; test
    // GetSafeHandle, or use the default constructor and CreatePen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
};

class VELL_API CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    BOOL CreateSysColorBrush(int nIndex);
    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
};

class VELL_API CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
        return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                   cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                   lpszFacename));
    }
    // nPointSize in tenths of a point, at the screen's resolution.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // Passes the structure's size so that GDI knows how much to fill; 0 means failure, and
    // pLogFont should then not be read.
    int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
    static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
};

class VELL_API CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    // A bitmap resource of the current resource module (Resources.h).
    BOOL LoadBitmap(UINT nIDResource);
    int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
    CSize GetBitmapDimension() const;
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
};

class VELL_API CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
    // The right and bottom edges are exclusive: for 0, 0, 10, 10 the point 9, 9 is inside and 10,
    // 10 is not.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
        // The result replaces the shape of this object's existing region, so it must already hold
        // one, for example an empty one from CreateRectRgn(0, 0, 0, 0). A null source is passed on
        // as null, which suits RGN_COPY, where only the first source is used. The return value is
        // the kind of region made, or ERROR.
        return ::CombineRgn(*this, pRgn1 ? (HRGN)*pRgn1 : nullptr, pRgn2 ? (HRGN)*pRgn2 : nullptr, nCombineMode);
    }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
    static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
};
