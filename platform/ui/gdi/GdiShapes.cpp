// GdiShapes.cpp: rectangle fills and frames, edges, lines, polygons,
// ellipses and rounded rectangles.
//
// Geometry follows the platform: a shape given by (left, top, right, bottom)
// covers pixels left..right-1 and top..bottom-1; a 1-pixel pen draws the
// outline on the outermost of those pixels and the brush fills the inside.
// Lines leave their end point out. Polygons are sampled at pixel centres
// with vertices on pixel centres, left edges in and right edges out, and the
// pen draws the outline over the edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Gdi.h"

using namespace vell;

namespace {

bool UsableBrush(const std::shared_ptr<GdiBrush>& b) { return b && !b->null; }

// A line from a to b (surface coordinates), end point excluded unless asked,
// one pixel per step of the major axis (a square stamp per pixel for wider
// pens). Only the steps that can reach the clip are walked, so a line with
// absurd end points costs no more than one across the clip.
void DrawLine(DeviceContext& dc, POINT a, POINT b, int width, uint32_t rgb, bool includeEnd) {
    RECT box = BoundingBox(dc.Clip());
    if (box.left >= box.right) return;
    long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
    long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    long long steps = xMajor ? adx : ady;
    long long last = includeEnd ? steps : steps - 1;
    if (last < 0) return;
    int lo = (width - 1) / 2, hi = width / 2;
    // Step range whose major coordinate lies within the clip box (widened by the pen).
    long long m0 = xMajor ? a.x : a.y;
    int sm = xMajor ? sx : sy;
    long long lowM = (xMajor ? box.left : box.top) - hi, highM = (xMajor ? box.right : box.bottom) - 1 + lo;
    long long k0, k1;
    if (sm > 0) {
        k0 = lowM - m0;
        k1 = highM - m0;
    } else {
        k0 = m0 - highM;
        k1 = m0 - lowM;
    }
    k0 = std::max<long long>(k0, 0);
    k1 = std::min<long long>(k1, last);
    long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    for (long long k = k0; k <= k1; ++k) {
        // Minor offset rounded to the nearest pixel (halves away from the start).
        long long off = major ? (2 * k * minor + major) / (2 * major) : 0;
        long long px = xMajor ? a.x + sx * k : a.x + sx * off;
        long long py = xMajor ? a.y + sy * off : a.y + sy * k;
        if (width <= 1) {
            dc.PlotPixel(int(px), int(py), rgb);
        } else {
            dc.FillRect(RECT{LONG(px - lo), LONG(py - lo), LONG(px + hi + 1), LONG(py + hi + 1)}, rgb);
        }
    }
}

// Fills a polygon (surface coordinates) with the alternate or winding rule.
void FillPolygon(DeviceContext& dc, const std::vector<POINT>& pts, bool winding, uint32_t rgb) {
    if (pts.size() < 3) return;
    int ymin = pts[0].y, ymax = pts[0].y;
    for (const POINT& p : pts) {
        ymin = std::min<int>(ymin, p.y);
        ymax = std::max<int>(ymax, p.y);
    }
    RECT box = BoundingBox(dc.Clip());
    ymin = std::max<int>(ymin, box.top);
    ymax = std::min<int>(ymax, box.bottom - 1);
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    size_t n = pts.size();
    for (int y = ymin; y <= ymax; ++y) {
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            POINT a = pts[i], b = pts[(i + 1) % n];
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            double x = a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y);
            xs.push_back({x, dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
        if (!winding) {
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                int x0 = int(std::ceil(xs[i].x)), x1 = int(std::ceil(xs[i + 1].x));
                dc.HSpan(y, x0, x1, rgb);
            }
        } else {
            int count = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                count += xs[i].dir;
                if (count != 0) dc.HSpan(y, int(std::ceil(xs[i].x)), int(std::ceil(xs[i + 1].x)), rgb);
            }
        }
    }
}

// Horizontal extent [x0, x1) of row y inside a rounded rectangle with corner
// ellipse ew x eh; false when the row is outside.
bool RoundSpan(const RECT& r, int ew, int eh, int y, int* x0, int* x1) {
    if (y < r.top || y >= r.bottom || r.left >= r.right) return false;
    double a = std::min(ew, int(r.right - r.left)) / 2.0;
    double b = std::min(eh, int(r.bottom - r.top)) / 2.0;
    double yc = y + 0.5;
    double dy = 0;
    if (yc < r.top + b) dy = (r.top + b) - yc;
    else if (yc > r.bottom - b) dy = yc - (r.bottom - b);
    double inset = 0;
    if (b > 0 && dy > 0) {
        double t = dy / b;
        if (t >= 1) return false;
        inset = a - a * std::sqrt(1 - t * t);
    }
    double l = r.left + inset, rr = r.right - inset;
    *x0 = int(std::ceil(l - 0.5));
    *x1 = int(std::ceil(rr - 0.5));
    return *x0 < *x1;
}

// Fills a rounded shape with the brush inside and a pen outline of width pw.
void DrawRound(DeviceContext& dc, RECT r, int ew, int eh) {
    auto& pen = dc.st.pen;
    bool hasPen = pen && !pen->Null();
    bool hasBrush = UsableBrush(dc.st.brush);
    uint32_t penPx = hasPen ? dc.Pixel(pen->color) : 0;
    uint32_t brushPx = hasBrush ? dc.Pixel(dc.st.brush->color) : 0;
    int pw = hasPen ? pen->width : 0;
    if (!hasPen) {
        // Without a pen the shape is one pixel smaller at the right and bottom.
        r.right -= 1;
        r.bottom -= 1;
    } else if (pw > 1) {
        r.left -= pw / 2;
        r.top -= pw / 2;
        r.right += (pw - 1) / 2;
        r.bottom += (pw - 1) / 2;
    }
    RECT inner{r.left + pw, r.top + pw, r.right - pw, r.bottom - pw};
    int iew = std::max(0, ew - 2 * pw), ieh = std::max(0, eh - 2 * pw);
    RECT box = BoundingBox(dc.Clip());
    int y0 = std::max(r.top, box.top), y1 = std::min(r.bottom, box.bottom);
    for (int y = y0; y < y1; ++y) {
        int ox0, ox1;
        if (!RoundSpan(r, ew, eh, y, &ox0, &ox1)) continue;
        int ix0 = 0, ix1 = 0;
        bool in = RoundSpan(inner, iew, ieh, y, &ix0, &ix1);
        if (!in) {
            if (hasPen) dc.HSpan(y, ox0, ox1, penPx);
            else if (hasBrush) dc.HSpan(y, ox0, ox1, brushPx);
            continue;
        }
        if (hasPen) {
            dc.HSpan(y, ox0, ix0, penPx);
            dc.HSpan(y, ix1, ox1, penPx);
        }
        if (hasBrush) dc.HSpan(y, ix0, ix1, brushPx);
    }
}

}  // namespace

int FillRect(HDC hdc, const RECT* r, HBRUSH br) {
    DC_OR(0);
    auto brush = BrushFromHandle(br);
    if (!r || !brush) return 0;
    if (brush->null) return 1;
    dc->FillRect(dc->ToSurface(*r), dc->Pixel(brush->color));
    return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH br) {
    DC_OR(0);
    auto brush = BrushFromHandle(br);
    if (!r || !brush) return 0;
    if (brush->null || r->left >= r->right || r->top >= r->bottom) return 1;
    RECT s = dc->ToSurface(*r);
    uint32_t px = dc->Pixel(brush->color);
    dc->FillRect(RECT{s.left, s.top, s.right, s.top + 1}, px);
    dc->FillRect(RECT{s.left, s.bottom - 1, s.right, s.bottom}, px);
    dc->FillRect(RECT{s.left, s.top + 1, s.left + 1, s.bottom - 1}, px);
    dc->FillRect(RECT{s.right - 1, s.top + 1, s.right, s.bottom - 1}, px);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
    DC_OR(FALSE);
    if (!r) return FALSE;
    dc->RopRect(dc->ToSurface(*r), DSTINVERT, 0);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* r) {
    DC_OR(FALSE);
    if (!r) return FALSE;
    RECT s = dc->ToSurface(*r);
    Surface* surf = dc->GetSurface();
    if (!surf || s.left >= s.right || s.top >= s.bottom) return FALSE;
    // A dotted frame drawn with XOR, so that a second call removes it.
    auto flip = [&](int x, int y) {
        for (const RECT& c : dc->Clip()) {
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                surf->SetPixel(x, y, surf->GetPixel(x, y) ^ 0xFFFFFF);
                return;
            }
        }
    };
    for (int x = s.left; x < s.right; x += 2) {
        flip(x, s.top);
        if (s.bottom - 1 > s.top) flip(x, s.bottom - 1);
    }
    for (int y = s.top + 2; y < s.bottom - 1; y += 2) {
        flip(s.left, y);
        if (s.right - 1 > s.left) flip(s.right - 1, y);
    }
    return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags) {
    DC_OR(FALSE);
    if (!r) return FALSE;
    RECT s = dc->ToSurface(*r);
    auto px = [&](int sys) { return dc->Pixel(GetSysColor(sys)); };
    // Outer pair first, then inner, each as (top-left colour, bottom-right colour).
    struct Pair {
        int tl, br;
    };
    std::vector<Pair> rings;
    bool mono = flags & BF_MONO, flat = flags & BF_FLAT;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (mono) rings.push_back({COLOR_WINDOWFRAME, COLOR_WINDOWFRAME});
        else if (flat) rings.push_back({COLOR_BTNSHADOW, COLOR_BTNSHADOW});
        else if (edge & BDR_RAISEDOUTER) rings.push_back({COLOR_3DLIGHT, COLOR_3DDKSHADOW});
        else rings.push_back({COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT});
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (mono) rings.push_back({COLOR_WINDOW, COLOR_WINDOW});
        else if (flat) rings.push_back({COLOR_BTNFACE, COLOR_BTNFACE});
        else if (edge & BDR_RAISEDINNER) rings.push_back({COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
        else rings.push_back({COLOR_3DDKSHADOW, COLOR_3DLIGHT});
    }
    for (const Pair& p : rings) {
        if (s.left >= s.right || s.top >= s.bottom) break;
        if (flags & BF_TOP) dc->FillRect(RECT{s.left, s.top, s.right, s.top + 1}, px(p.tl));
        if (flags & BF_LEFT) dc->FillRect(RECT{s.left, s.top, s.left + 1, s.bottom}, px(p.tl));
        if (flags & BF_BOTTOM) dc->FillRect(RECT{s.left, s.bottom - 1, s.right, s.bottom}, px(p.br));
        if (flags & BF_RIGHT) dc->FillRect(RECT{s.right - 1, s.top, s.right, s.bottom}, px(p.br));
        if (flags & BF_TOP) s.top++;
        if (flags & BF_LEFT) s.left++;
        if (flags & BF_BOTTOM) s.bottom--;
        if (flags & BF_RIGHT) s.right--;
    }
    if (flags & BF_MIDDLE) dc->FillRect(s, px(mono ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST) {
        POINT o = dc->ToSurface(POINT{0, 0});
        *r = RECT{s.left - o.x, s.top - o.y, s.right - o.x, s.bottom - o.y};
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(FALSE);
    RECT r = dc->ToSurface(OrderedRect(left, top, right, bottom));
    auto& pen = dc->st.pen;
    bool hasPen = pen && !pen->Null();
    if (!hasPen) {
        if (UsableBrush(dc->st.brush))
            dc->FillRect(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, dc->Pixel(dc->st.brush->color));
        return TRUE;
    }
    int pw = pen->width;
    RECT outer = r;
    if (pw > 1) {
        outer.left -= pw / 2;
        outer.top -= pw / 2;
        outer.right += (pw - 1) / 2;
        outer.bottom += (pw - 1) / 2;
    }
    RECT inner{outer.left + pw, outer.top + pw, outer.right - pw, outer.bottom - pw};
    if (UsableBrush(dc->st.brush)) dc->FillRect(inner, dc->Pixel(dc->st.brush->color));
    uint32_t px = dc->Pixel(pen->color);
    if (inner.left >= inner.right || inner.top >= inner.bottom) {
        dc->FillRect(outer, px);
        return TRUE;
    }
    dc->FillRect(RECT{outer.left, outer.top, outer.right, inner.top}, px);
    dc->FillRect(RECT{outer.left, inner.bottom, outer.right, outer.bottom}, px);
    dc->FillRect(RECT{outer.left, inner.top, inner.left, inner.bottom}, px);
    dc->FillRect(RECT{inner.right, inner.top, outer.right, inner.bottom}, px);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ew, int eh) {
    DC_OR(FALSE);
    DrawRound(*dc, dc->ToSurface(OrderedRect(left, top, right, bottom)), std::abs(ew), std::abs(eh));
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(FALSE);
    RECT r = OrderedRect(left, top, right, bottom);
    DrawRound(*dc, dc->ToSurface(r), r.right - r.left, r.bottom - r.top);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    DC_OR(FALSE);
    if (!pts || count < 2) return FALSE;
    std::vector<POINT> sp(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) sp[size_t(i)] = dc->ToSurface(pts[i]);
    if (UsableBrush(dc->st.brush))
        FillPolygon(*dc, sp, dc->st.polyFillMode == WINDING, dc->Pixel(dc->st.brush->color));
    auto& pen = dc->st.pen;
    if (pen && !pen->Null()) {
        uint32_t px = dc->Pixel(pen->color);
        for (int i = 0; i < count; ++i)
            DrawLine(*dc, sp[size_t(i)], sp[size_t((i + 1) % count)], pen->width, px, false);
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    DC_OR(FALSE);
    if (!pts || count < 2) return FALSE;
    auto& pen = dc->st.pen;
    if (!pen || pen->Null()) return TRUE;
    uint32_t px = dc->Pixel(pen->color);
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(*dc, dc->ToSurface(pts[i]), dc->ToSurface(pts[i + 1]), pen->width, px, false);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = dc->st.currentPos;
    dc->st.currentPos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DC_OR(FALSE);
    auto& pen = dc->st.pen;
    if (pen && !pen->Null())
        DrawLine(*dc, dc->ToSurface(dc->st.currentPos), dc->ToSurface(POINT{x, y}), pen->width, dc->Pixel(pen->color),
                 false);
    dc->st.currentPos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    DC_OR(FALSE);
    if (pt) *pt = dc->st.currentPos;
    return TRUE;
}
