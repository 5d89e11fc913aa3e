// DeviceContext.h: the state behind an HDC and the clipped primitives that
// every drawing call ends in. Internal to platform/ui.
//
// Coordinates: logical -> device by the viewport and window origins; device
// -> surface by the DC's origin on its surface (a window's client origin on
// the screen, 0 for a memory DC). Clip regions are kept in device
// coordinates, as the platform reports them; the primitives work in surface
// coordinates against the effective clip, a list of surface rectangles.
#pragma once

#include <memory>
#include <vector>

#include "gdi/GdiObject.h"
#include "gdi/GdiRegion.h"
#include "gdi/Surface.h"

namespace vell {

struct DCState {
    std::shared_ptr<GdiBitmap> bitmap;  // memory DC only
    std::shared_ptr<GdiBrush> brush;
    std::shared_ptr<GdiPen> pen;
    std::shared_ptr<GdiFont> font;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int stretchMode = BLACKONWHITE;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT currentPos{0, 0};
    bool hasClip = false;
    Region clip;  // device coordinates, meaningful when hasClip
};

class DeviceContext : public GdiObject {
public:
    DeviceContext() : GdiObject(GdiKind::DC) {}

    // A memory DC draws into its bitmap; a surface DC into a foreign surface.
    bool memory = true;
    Surface* target = nullptr;     // surface DC only
    POINT surfaceOrigin{0, 0};     // device (0,0) on the surface
    RECT surfaceLimit{0, 0, 0, 0}; // surface DC: the window's visible part
    DCState st;
    std::vector<DCState> saved;

    Surface* GetSurface() const {
        if (!memory) return target;
        return st.bitmap ? st.bitmap->surface.get() : nullptr;
    }
    // Logical -> surface.
    int SX(int x) const { return x - st.windowOrg.x + st.viewportOrg.x + surfaceOrigin.x; }
    int SY(int y) const { return y - st.windowOrg.y + st.viewportOrg.y + surfaceOrigin.y; }
    // Logical -> device.
    int DX(int x) const { return x - st.windowOrg.x + st.viewportOrg.x; }
    int DY(int y) const { return y - st.windowOrg.y + st.viewportOrg.y; }
    POINT ToSurface(POINT p) const { return POINT{SX(p.x), SY(p.y)}; }
    RECT ToSurface(const RECT& r) const { return RECT{SX(r.left), SY(r.top), SX(r.right), SY(r.bottom)}; }

    // The effective clip in surface coordinates (surface bounds, limit and clip region).
    const std::vector<RECT>& Clip();
    void ClipChanged() { clipValid_ = false; }
    // Device-space box of what may be drawn (GetClipBox before the logical shift).
    RECT DeviceClipBox();

    // A colour as this DC's surface would store it.
    uint32_t Pixel(COLORREF c) const;

    // ---- primitives in surface coordinates, clipped ----
    void FillRect(const RECT& r, uint32_t rgb);
    void HSpan(int y, int x0, int x1, uint32_t rgb);  // [x0, x1)
    void PlotPixel(int x, int y, uint32_t rgb);
    // Ternary raster operation over a rectangle with the pattern colour and no source.
    void RopRect(const RECT& r, DWORD rop, uint32_t pattern);
    // Blends a coverage mask (0..255) in one colour, mask pixel (0,0) at (x, y).
    void BlendMask(int x, int y, int w, int h, const uint8_t* cov, int covStride, uint32_t rgb,
                   const RECT* extraClip);

private:
    std::vector<RECT> clipRects_;
    bool clipValid_ = false;
    Surface* clipFor_ = nullptr;
    int clipW_ = -1, clipH_ = -1;
};

// Applies a ternary raster operation to n pixels: d = rop(p, s[i], d[i]).
// s may be null for operations without a source.
void RopSpan(uint8_t rop, uint32_t p, const uint32_t* s, uint32_t* d, int n);
// Does the operation read the source / the destination?
inline bool RopUsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
inline bool RopUsesDest(uint8_t rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }
inline bool RopUsesPattern(uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

}  // namespace vell

// Opens a drawing call: the DC behind hdc as dc, or return ret with
// ERROR_INVALID_HANDLE for a stale or foreign handle.
#define DC_OR(ret)                          \
    auto dc = LookupDC(hdc);                \
    if (!dc) {                              \
        SetLastError(ERROR_INVALID_HANDLE); \
        return ret;                         \
    }
