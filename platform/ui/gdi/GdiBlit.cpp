// GdiBlit.cpp: BitBlt, StretchBlt, PatBlt, colour-keyed and alpha blits and
// the DIB-to-device calls: one row-by-row copier with nearest-neighbour
// sampling, the platform's mono/colour rules and ternary raster operations.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Gdi.h"

using namespace vell;

namespace {

enum class BlitMode { Rop, ColorKey, Alpha };

struct BlitSource {
    Surface* surface = nullptr;
    COLORREF bkColor = 0xFFFFFF;  // colour -> mono compares with it
};

// Maps destination pixel i of n (from the left or top) onto a source pixel
// of m: the k-th pixel from the destination's origin shows the source's
// k * m / n-th from its origin; either origin is at the far end when mirrored.
inline int MapNearest(int i, int n, int m, bool flipDst, bool flipSrc) {
    if (flipDst) i = n - 1 - i;
    int k = n == m ? i : int((long long)i * m / n);
    return flipSrc ? m - 1 - k : k;
}

// A rectangle's mirroring: whether its destination and source extents were negative.
struct Mirror {
    bool dstX = false, dstY = false, srcX = false, srcY = false;
};

// The workhorse: copies src rectangle (xs, ys, ws, hs in source surface
// coordinates, may be out of range) onto dst rectangle (x, y, w, h in
// destination surface coordinates), all sizes already positive.
void Blit(DeviceContext& dst, int x, int y, int w, int h, Mirror mirror, const BlitSource* src, int xs, int ys,
          int ws, int hs, DWORD rop, BlitMode mode, uint32_t key, BLENDFUNCTION bf) {
    Surface* ds = dst.GetSurface();
    if (!ds || w <= 0 || h <= 0) return;
    Surface* ss = src ? src->surface : nullptr;
    uint8_t code = uint8_t(rop >> 16);
    bool needSrc = mode != BlitMode::Rop || RopUsesSource(code);
    if (needSrc && (!ss || ws <= 0 || hs <= 0)) return;

    // Only the part of the destination that the clip lets through is mapped,
    // so that absurd sizes (from a broken skin) cost nothing.
    const std::vector<RECT>& clips = dst.Clip();
    if (clips.empty()) return;
    RECT box = BoundingBox(clips);
    long long vx0 = std::max<long long>(x, box.left), vx1 = std::min<long long>((long long)x + w, box.right);
    long long vy0 = std::max<long long>(y, box.top), vy1 = std::min<long long>((long long)y + h, box.bottom);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    // Indexes relative to the destination rectangle's origin.
    int cx0 = int(vx0 - x), cx1 = int(vx1 - x), cy0 = int(vy0 - y), cy1 = int(vy1 - y);

    // Column and row maps (over the whole rectangle's index range, filled
    // only where visible), limited to the source's extent.
    std::vector<int> colMapStore, rowMapStore;
    const int mapX0 = cx0, mapY0 = cy0;
    auto colMap = [&](int i) { return colMapStore[size_t(i - mapX0)]; };
    auto rowMap = [&](int i) { return rowMapStore[size_t(i - mapY0)]; };
    if (needSrc) {
        colMapStore.resize(size_t(cx1 - cx0));
        rowMapStore.resize(size_t(cy1 - cy0));
        for (int i = cx0; i < cx1; ++i)
            colMapStore[size_t(i - mapX0)] = xs + MapNearest(i, w, ws, mirror.dstX, mirror.srcX);
        for (int i = cy0; i < cy1; ++i)
            rowMapStore[size_t(i - mapY0)] = ys + MapNearest(i, h, hs, mirror.dstY, mirror.srcY);
        auto inX = [&](int i) { return colMap(i) >= 0 && colMap(i) < ss->Width(); };
        auto inY = [&](int i) { return rowMap(i) >= 0 && rowMap(i) < ss->Height(); };
        // The maps are monotonic, so the usable part is one range.
        while (cx0 < cx1 && !inX(cx0)) ++cx0;
        while (cx1 > cx0 && !inX(cx1 - 1)) --cx1;
        while (cy0 < cy1 && !inY(cy0)) ++cy0;
        while (cy1 > cy0 && !inY(cy1 - 1)) --cy1;
        if (cx0 >= cx1 || cy0 >= cy1) return;
    }

    const bool srcMono = ss && ss->Format() == PixelFormat::Mono1;
    const bool dstMono = ds->Format() == PixelFormat::Mono1;
    const uint32_t textPx = ds->Quantize(ColorRefToPixel(dst.st.textColor));
    const uint32_t bkPx = ds->Quantize(ColorRefToPixel(dst.st.bkColor));
    const uint32_t srcBk = (ss && src) ? ss->Quantize(ColorRefToPixel(src->bkColor)) : 0;
    const uint32_t pattern = ds->Quantize(ColorRefToPixel(dst.st.brush ? dst.st.brush->color : 0));
    const uint32_t keyPx = ss ? ss->Quantize(key) : 0;
    const bool identityX = needSrc && mirror.dstX == mirror.srcX && w == ws;
    const bool direct32 = ds->Format() == PixelFormat::Xrgb32;
    // A plain copy from another colour surface at one scale (most of what a
    // repaint blits): one pass per row instead of three.
    const bool plainCopy = identityX && direct32 && mode == BlitMode::Rop && code == 0xCC && ss != ds &&
                           ss->Format() == PixelFormat::Xrgb32;

    std::vector<uint32_t> srcRaw, srcRow, dstRow;
    RECT area{LONG(x + cx0), LONG(y + cy0), LONG(x + cx1), LONG(y + cy1)};
    for (const RECT& clip : clips) {
        RECT c{std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
               std::min(area.bottom, clip.bottom)};
        if (c.left >= c.right || c.top >= c.bottom) continue;
        int n = c.right - c.left;
        srcRow.resize(size_t(n));
        dstRow.resize(size_t(n));
        int i0 = c.left - x;  // first destination index of this piece
        int sxMin = 0, sxMax = 0;
        if (needSrc) {
            sxMin = std::min(colMap(i0), colMap(i0 + n - 1));
            sxMax = std::max(colMap(i0), colMap(i0 + n - 1));
            srcRaw.resize(size_t(sxMax - sxMin + 1));
        }
        // Within one surface a copy downwards walks the rows from the bottom,
        // so that no source row is overwritten before it is read.
        const bool upwards = ss == ds && ys < y;
        for (int step = 0; step < c.bottom - c.top; ++step) {
            const int yy = upwards ? c.bottom - 1 - step : c.top + step;
            const uint32_t* s = nullptr;
            const uint32_t* rawAlpha = nullptr;  // unmasked source pixels for alpha blending
            if (needSrc) {
                int sy = rowMap(yy - y);
                if (plainCopy) {
                    const uint32_t* from = ss->Row32(sy) + sxMin;
                    uint32_t* to = ds->Row32(yy) + c.left;
                    for (int i = 0; i < n; ++i) to[i] = from[i] & 0xFFFFFF;  // as ReadSpan gives them
                    continue;
                }
                if (mode == BlitMode::Alpha && ss->Format() == PixelFormat::Xrgb32) {
                    rawAlpha = ss->Row32(sy) + sxMin;
                }
                ss->ReadSpan(sxMin, sy, sxMax - sxMin + 1, srcRaw.data());
                if (identityX) {
                    std::memcpy(srcRow.data(), srcRaw.data(), size_t(n) * 4);
                } else {
                    for (int i = 0; i < n; ++i) srcRow[size_t(i)] = srcRaw[size_t(colMap(i0 + i) - sxMin)];
                }
                if (mode == BlitMode::Rop) {
                    // The platform's colour rules between mono and colour bitmaps.
                    if (srcMono && !dstMono) {
                        for (int i = 0; i < n; ++i) srcRow[size_t(i)] = srcRow[size_t(i)] ? bkPx : textPx;
                    } else if (!srcMono && dstMono) {
                        for (int i = 0; i < n; ++i) srcRow[size_t(i)] = srcRow[size_t(i)] == srcBk ? 0xFFFFFF : 0;
                    }
                }
                s = srcRow.data();
            }
            uint32_t* d;
            if (direct32) {
                d = ds->Row32(yy) + c.left;
                if (mode == BlitMode::Rop && code == 0xCC) {
                    std::memcpy(d, s, size_t(n) * 4);
                    continue;
                }
            } else {
                ds->ReadSpan(c.left, yy, n, dstRow.data());
                d = dstRow.data();
            }
            switch (mode) {
            case BlitMode::Rop: RopSpan(code, pattern, s, d, n); break;
            case BlitMode::ColorKey:
                for (int i = 0; i < n; ++i) {
                    // Compare in the source's own colours; mono follows the colour rules.
                    uint32_t v = s[i];
                    if (v == keyPx) continue;
                    if (srcMono && !dstMono) v = v ? bkPx : textPx;
                    d[i] = v;
                }
                break;
            case BlitMode::Alpha: {
                const uint32_t ca = bf.SourceConstantAlpha;
                const bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) && rawAlpha;
                for (int i = 0; i < n; ++i) {
                    uint32_t sp = s[i];
                    uint32_t sa = 255;
                    if (perPixel) {
                        int sx = colMap(i0 + i);
                        sa = rawAlpha[sx - sxMin] >> 24;
                    }
                    uint32_t dp = d[i];
                    uint32_t out = 0;
                    for (int sh = 0; sh < 24; sh += 8) {
                        uint32_t sc = (sp >> sh) & 0xFF, dc = (dp >> sh) & 0xFF;
                        uint32_t v;
                        if (perPixel) {
                            // Premultiplied source: d = s*ca + d*(1 - sa*ca).
                            uint32_t a = sa * ca / 255;
                            v = (sc * ca + dc * (255 - a) + 127) / 255;
                        } else {
                            v = (sc * ca + dc * (255 - ca) + 127) / 255;
                        }
                        out |= std::min<uint32_t>(v, 255) << sh;
                    }
                    d[i] = out;
                }
                break;
            }
            }
            if (!direct32) ds->WriteSpan(c.left, yy, n, d);  // else d is the row itself
        }
    }
}

// A negative extent mirrors: the span covers the len pixels from pos
// backwards (pos itself included).
void Unmirror(int& pos, int& len, bool& flip) {
    if (len >= 0) return;
    pos += len + 1;
    len = -len;
    flip = true;
}

bool DoStretch(HDC hdcDst, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, int ws, int hs, DWORD rop,
               BlitMode mode, uint32_t key, BLENDFUNCTION bf) {
    auto dst = LookupDC(hdcDst);
    if (!dst) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    uint8_t code = uint8_t(rop >> 16);
    bool needSrc = mode != BlitMode::Rop || RopUsesSource(code);
    std::shared_ptr<DeviceContext> src;
    BlitSource bs;
    if (needSrc) {
        src = LookupDC(hdcSrc);
        if (!src || !src->GetSurface()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        bs.surface = src->GetSurface();
        bs.bkColor = src->st.bkColor;
    }
    int dx = dst->SX(x), dy = dst->SY(y);
    Mirror mirror;
    Unmirror(dx, w, mirror.dstX);
    Unmirror(dy, h, mirror.dstY);
    int sx = 0, sy = 0;
    if (needSrc) {
        sx = src->SX(xs);
        sy = src->SY(ys);
        Unmirror(sx, ws, mirror.srcX);
        Unmirror(sy, hs, mirror.srcY);
    }
    Blit(*dst, dx, dy, w, h, mirror, needSrc ? &bs : nullptr, sx, sy, ws, hs, rop, mode, key, bf);
    return true;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    return DoStretch(dst, x, y, w, h, src, xs, ys, w, h, rop, BlitMode::Rop, 0, BLENDFUNCTION{}) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    return DoStretch(dst, x, y, w, h, src, xs, ys, ws, hs, rop, BlitMode::Rop, 0, BLENDFUNCTION{}) ? TRUE : FALSE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    uint8_t code = uint8_t(rop >> 16);
    if (RopUsesSource(code)) return FALSE;
    return DoStretch(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, BlitMode::Rop, 0, BLENDFUNCTION{}) ? TRUE : FALSE;
}

int SetStretchBltMode(HDC hdc, int mode) {
    auto dc = LookupDC(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(dc->st.stretchMode, mode);
}

int GetStretchBltMode(HDC hdc) {
    auto dc = LookupDC(hdc);
    return dc ? dc->st.stretchMode : 0;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT key) {
    return DoStretch(dst, x, y, w, h, src, xs, ys, ws, hs, SRCCOPY, BlitMode::ColorKey, ColorRefToPixel(key & 0xFFFFFF),
                     BLENDFUNCTION{})
               ? TRUE
               : FALSE;
}

BOOL TransparentImage(HDC dst, int x, int y, int w, int h, HANDLE src, int xs, int ys, int ws, int hs,
                      COLORREF key) {
    // The source may be a DC or a bitmap.
    GdiPtr o = LookupGdi(src);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->kind == GdiKind::DC)
        return TransparentBlt(dst, x, y, w, h, static_cast<HDC>(src), xs, ys, ws, hs, key);
    if (o->kind != GdiKind::Bitmap) return FALSE;
    // Read through a DC of our own, without selecting it: the bitmap may well
    // be selected into the caller's DC.
    HDC mem = CreateCompatibleDC(dst);
    LookupDC(mem)->st.bitmap = std::static_pointer_cast<GdiBitmap>(o);
    BOOL ok = TransparentBlt(dst, x, y, w, h, mem, xs, ys, ws, hs, key);
    DeleteDC(mem);
    return ok;
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    if (bf.BlendOp != AC_SRC_OVER) return FALSE;
    return DoStretch(dst, x, y, w, h, src, xs, ys, ws, hs, SRCCOPY, BlitMode::Alpha, 0, bf) ? TRUE : FALSE;
}

namespace {

// A temporary bitmap over the caller's DIB bits, selected into a memory DC.
struct DibView {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    bool Make(const void* bits, const BITMAPINFO* bmi, UINT usage) {
        if (!bits || !bmi || usage != DIB_RGB_COLORS) return false;
        void* mem = nullptr;
        bmp = CreateDIBSection(nullptr, bmi, usage, &mem, nullptr, 0);
        if (!bmp || !mem) return false;
        DIBSECTION ds{};
        GetObject(bmp, sizeof(ds), &ds);
        std::memcpy(mem, bits, ds.dsBmih.biSizeImage);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        return true;
    }
    ~DibView() {
        if (dc) DeleteDC(dc);
        if (bmp) DeleteObject(bmp);
    }
};

}  // namespace

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    DibView v;
    if (!v.Make(bits, bmi, usage)) return 0;
    // DIB source coordinates count from the bottom for a bottom-up DIB.
    int height = bmi->bmiHeader.biHeight;
    int srcY = height > 0 ? height - ys - hs : ys;
    if (!StretchBlt(hdc, x, y, w, h, v.dc, xs, srcY, ws, hs, rop)) return 0;
    return h < 0 ? -h : h;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
    if (!bmi || startScan != 0) return 0;  // partial scan bands are not used by the system
    DibView v;
    if (!v.Make(bits, bmi, usage)) return 0;
    int height = bmi->bmiHeader.biHeight;
    int srcY = height > 0 ? height - ys - int(h) : ys;
    if (!BitBlt(hdc, x, y, int(w), int(h), v.dc, xs, srcY, SRCCOPY)) return 0;
    return int(scanLines);
}
