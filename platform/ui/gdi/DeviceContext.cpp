// DeviceContext.cpp: clip computation and the clipped primitives of a DC.
#include "gdi/DeviceContext.h"

#include <algorithm>

namespace vell {

namespace {

// Evaluates a raster operation bit by bit from its truth table. Bit i of code is the result where
// the pattern bit is i & 4, the source bit i & 2 and the destination bit i & 1. For 0xCC, bits 2,
// 3, 6 and 7 are set, exactly those with i & 2, so the result is the source.
inline uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The complements set the top byte, which a pixel here keeps at zero.
    return r & 0xFFFFFF;
}

}  // namespace

// d is both input and result. The cases that name s read n pixels from it and need it non-null;
// the default case takes a null source as 0. For SRCCOPY d must not begin inside the source span,
// as std::copy runs forward.
void RopSpan(uint8_t rop, uint32_t p, const uint32_t* s, uint32_t* d, int n) {
    switch (rop) {
    case 0xCC: std::copy(s, s + n, d); return;                                  // SRCCOPY
    case 0x88: for (int i = 0; i < n; ++i) d[i] &= s[i]; return;                // SRCAND
    case 0xEE: for (int i = 0; i < n; ++i) d[i] |= s[i]; return;                // SRCPAINT
    case 0x66: for (int i = 0; i < n; ++i) d[i] ^= s[i]; return;                // SRCINVERT
    case 0x33: for (int i = 0; i < n; ++i) d[i] = ~s[i] & 0xFFFFFF; return;     // NOTSRCCOPY
    case 0x44: for (int i = 0; i < n; ++i) d[i] = s[i] & ~d[i] & 0xFFFFFF; return;  // SRCERASE
    case 0xBB: for (int i = 0; i < n; ++i) d[i] = (~s[i] | d[i]) & 0xFFFFFF; return;  // MERGEPAINT
    case 0x00: std::fill(d, d + n, 0u); return;                                 // BLACKNESS
    case 0xFF: std::fill(d, d + n, 0xFFFFFFu); return;                          // WHITENESS
    case 0xF0: std::fill(d, d + n, p & 0xFFFFFF); return;                       // PATCOPY
    case 0x55: for (int i = 0; i < n; ++i) d[i] = ~d[i] & 0xFFFFFF; return;     // DSTINVERT
    case 0x5A: for (int i = 0; i < n; ++i) d[i] = (d[i] ^ p) & 0xFFFFFF; return;  // PATINVERT
    case 0xAA: return;                                                          // destination unchanged
    default:
        for (int i = 0; i < n; ++i) d[i] = Rop3(rop, p, s ? s[i] : 0, d[i]);
        return;
    }
}

// Returns the drawable area as rectangles in surface coordinates, rebuilt when the surface or its
// size changes. The clip region, surfaceOrigin and surfaceLimit are not compared here, so a change
// to them must reset clipValid_. The reference holds its contents until the next rebuild.
const std::vector<RECT>& DeviceContext::Clip() {
    Surface* s = GetSurface();
    int w = s ? s->Width() : 0, h = s ? s->Height() : 0;
    if (clipValid_ && clipFor_ == s && clipW_ == w && clipH_ == h) return clipRects_;
    clipRects_.clear();
    clipFor_ = s;
    clipW_ = w;
    clipH_ = h;
    // Set before the early returns, so that an empty result is cached as well.
    clipValid_ = true;
    // The default bitmap every memory DC starts with is shared: nothing draws into it.
    if (!s || s->Empty() || (memory && st.bitmap && st.bitmap->stock)) return clipRects_;
    RECT bounds{0, 0, w, h};
    if (!memory) {
        RECT lim;
        if (!Overlap(bounds, surfaceLimit, &lim)) return clipRects_;
        bounds = lim;
    }
    if (!st.hasClip) {
        clipRects_.push_back(bounds);
        return clipRects_;
    }
    // Works on a copy, as st.clip stays in the DC's own coordinates. With surfaceOrigin.x at 100,
    // a clip edge at 10 becomes 110 on the surface.
    Region r = st.clip;
    r.Offset(surfaceOrigin.x, surfaceOrigin.y);
    r.Intersect(bounds);
    clipRects_ = r.Rects();
    return clipRects_;
}

RECT DeviceContext::DeviceClipBox() {
    const std::vector<RECT>& c = Clip();
    // An empty clip gives a zero rectangle, without the origin taken off.
    if (c.empty()) return RECT{0, 0, 0, 0};
    RECT b = BoundingBox(c);
    // Undoes the offset added in Clip: a surface edge at 110 with origin 100 is 10 again.
    b.left -= surfaceOrigin.x;
    b.right -= surfaceOrigin.x;
    b.top -= surfaceOrigin.y;
    b.bottom -= surfaceOrigin.y;
    return b;
}

// Drops the high byte of the COLORREF and rounds the colour to what the surface's format can hold;
// without a surface it stays unrounded.
uint32_t DeviceContext::Pixel(COLORREF c) const {
    uint32_t p = ColorRefToPixel(c & 0xFFFFFF);
    Surface* s = GetSurface();
    return s ? s->Quantize(p) : p;
}

// r is in surface coordinates, like the rectangles of Clip, and rgb is written as given.
void DeviceContext::FillRect(const RECT& r, uint32_t rgb) {
    Surface* s = GetSurface();
    if (!s) return;
    RECT c;
    for (const RECT& cr : Clip())
        if (Overlap(r, cr, &c)) s->Fill(c, rgb);
}

void DeviceContext::HSpan(int y, int x0, int x1, uint32_t rgb) {
    Surface* s = GetSurface();
    if (!s || x0 >= x1) return;
    for (const RECT& cr : Clip()) {
        if (y < cr.top || y >= cr.bottom) continue;
        // The span is half-open: 5 to 20 against a clip of 10 to 15 fills pixels 10 to 14.
        int a = std::max<int>(x0, cr.left), b = std::min<int>(x1, cr.right);
        if (a >= b) continue;
        if (s->Format() == PixelFormat::Xrgb32) {
            uint32_t* row = s->Row32(y);
            std::fill(row + a, row + b, rgb);
        } else {
            s->Fill(RECT{a, y, b, y + 1}, rgb);
        }
    }
}

void DeviceContext::PlotPixel(int x, int y, uint32_t rgb) {
    Surface* s = GetSurface();
    if (!s) return;
    for (const RECT& cr : Clip()) {
        if (x >= cr.left && x < cr.right && y >= cr.top && y < cr.bottom) {
            s->SetPixel(x, y, rgb);
            // One hit is enough; going on could only write the same pixel again.
            return;
        }
    }
}

void DeviceContext::RopRect(const RECT& r, DWORD rop, uint32_t pattern) {
    Surface* s = GetSurface();
    if (!s) return;
    // The operation code is bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0. That one does not
    // depend on the destination, so it becomes a plain fill.
    uint8_t code = uint8_t(rop >> 16);
    if (code == 0xF0) {
        FillRect(r, s->Quantize(pattern));
        return;
    }
    std::vector<uint32_t> buf;
    RECT c;
    // Each row is read, combined and written back. An inverting code undoes itself when run twice
    // on a pixel, so this relies on clip rectangles that do not overlap.
    for (const RECT& cr : Clip()) {
        if (!Overlap(r, cr, &c)) continue;
        int n = c.right - c.left;
        buf.resize(size_t(n));
        for (int y = c.top; y < c.bottom; ++y) {
            s->ReadSpan(c.left, y, n, buf.data());
            // No source is passed, so rop must be one that works from pattern and destination.
            RopSpan(code, pattern, nullptr, buf.data(), n);
            s->WriteSpan(c.left, y, n, buf.data());
        }
    }
}

void DeviceContext::BlendMask(int x, int y, int w, int h, const uint8_t* cov, int covStride, uint32_t rgb,
                              const RECT* extraClip) {
    Surface* s = GetSurface();
    if (!s || w <= 0 || h <= 0) return;
    RECT area{x, y, x + w, y + h};
    // Narrows only the area; x and y stay the mask's origin, which the row address below counts
    // from.
    if (extraClip && !Overlap(area, *extraClip, &area)) return;
    const uint32_t cr = (rgb >> 16) & 0xFF, cg = (rgb >> 8) & 0xFF, cb = rgb & 0xFF;
    std::vector<uint32_t> buf;
    RECT c;
    for (const RECT& clip : Clip()) {
        if (!Overlap(area, clip, &c)) continue;
        int n = c.right - c.left;
        for (int yy = c.top; yy < c.bottom; ++yy) {
            // The mask holds one coverage byte per pixel. With x = 10, y = 20 and stride 8, the
            // pixel at 12, 23 is byte 3 * 8 + 2 = 26.
            const uint8_t* m = cov + size_t(yy - y) * size_t(covStride) + (c.left - x);
            uint32_t* d;
            // Xrgb32 rows are blended in place; other formats go through buf and are written back
            // after the row.
            bool direct = s->Format() == PixelFormat::Xrgb32;
            if (direct) {
                d = s->Row32(yy) + c.left;
            } else {
                buf.resize(size_t(n));
                s->ReadSpan(c.left, yy, n, buf.data());
                d = buf.data();
            }
            for (int i = 0; i < n; ++i) {
                uint32_t a = m[i];
                if (a == 0) continue;
                if (a == 255) {
                    d[i] = rgb;
                    continue;
                }
                uint32_t dp = d[i];
                uint32_t dr = (dp >> 16) & 0xFF, dg = (dp >> 8) & 0xFF, db = dp & 0xFF;
                // (x * a + 127) / 255 without the division.
                auto mix = [a](uint32_t src, uint32_t dst) {
                    // v is at most 65153. For coverage 128 of 255 over 0, v is 32640 + 128 =
                    // 32768, and (32768 + 128) >> 8 gives 128.
                    uint32_t v = dst * (255 - a) + src * a + 128;
                    return (v + (v >> 8)) >> 8;
                };
                d[i] = (mix(cr, dr) << 16) | (mix(cg, dg) << 8) | mix(cb, db);
            }
            if (!direct) s->WriteSpan(c.left, yy, n, buf.data());
        }
    }
}

}  // namespace vell
