// GdiObject.h: the table behind every GDI handle and the small object kinds
// (bitmap, brush, pen, font, region). Internal to platform/ui.
//
// A handle is a number from one table guarded by one lock, so a stale or
// foreign handle is refused instead of crashing; objects are shared, so a DC
// keeps the bitmap, brush, pen and font it holds alive even when the handle
// is deleted while it is still selected.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/GdiRegion.h"
#include "gdi/Surface.h"

namespace vell {

class Font;
class DeviceContext;

enum class GdiKind : uint8_t { DC, Bitmap, Brush, Pen, Font, Region };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    const GdiKind kind;
    bool stock = false;        // DeleteObject leaves it alone
    HGDIOBJ handle = nullptr;  // set by AddGdiObject
};

struct GdiBitmap : GdiObject {
    GdiBitmap() : GdiObject(GdiKind::Bitmap) {}
    std::unique_ptr<Surface> surface;
    // A DIB section owns its bits here; its surface points into them.
    std::unique_ptr<uint8_t[]> dibBits;
    bool dib = false;
    BITMAPINFOHEADER dibHeader{};
    DWORD dibMasks[3] = {0, 0, 0};
    // A 1-bpp bitmap the program made itself, not a DC's default one.
    bool explicitMono = false;
    // The memory DC it is selected into (null: none). A bitmap is in one DC
    // at a time; the stock default bitmap is in all of them.
    std::atomic<HDC> selectedIn{nullptr};
};

struct GdiBrush : GdiObject {
    GdiBrush() : GdiObject(GdiKind::Brush) {}
    bool null = false;
    COLORREF color = 0;
};

struct GdiPen : GdiObject {
    GdiPen() : GdiObject(GdiKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool Null() const { return style == PS_NULL; }
};

struct GdiFont : GdiObject {
    GdiFont() : GdiObject(GdiKind::Font) {}
    LOGFONTW lf{};
    // The realized font for the dpi it was made for, kept to skip the look-up.
    std::mutex lock;
    std::shared_ptr<Font> realized;
    int realizedDpi = 0;
};

struct GdiRegionObj : GdiObject {
    GdiRegionObj() : GdiObject(GdiKind::Region) {}
    Region rgn;
};

using GdiPtr = std::shared_ptr<GdiObject>;

HGDIOBJ AddGdiObject(GdiPtr obj);
GdiPtr LookupGdi(HGDIOBJ h);
bool RemoveGdi(HGDIOBJ h);

template <class T>
std::shared_ptr<T> LookupGdiAs(HGDIOBJ h, GdiKind k) {
    GdiPtr p = LookupGdi(h);
    if (!p || p->kind != k) return nullptr;
    return std::static_pointer_cast<T>(p);
}

std::shared_ptr<DeviceContext> LookupDC(HDC hdc);

// Stock objects, made on first use.
std::shared_ptr<GdiBrush> StockBrush(int which);
std::shared_ptr<GdiPen> StockPen(int which);
std::shared_ptr<GdiFont> StockFont(int which);
// The shared 1x1 mono bitmap every new memory DC starts with.
std::shared_ptr<GdiBitmap> DefaultDCBitmap();
// The pixel format of a DIB header (16, 24, 32 bpp); false for others.
bool DibFormat(const BITMAPINFO* bmi, PixelFormat* format, DWORD masks[3]);
// A brush by handle, also accepting (HBRUSH)(COLOR_x + 1).
std::shared_ptr<GdiBrush> BrushFromHandle(HBRUSH br);

}  // namespace vell
