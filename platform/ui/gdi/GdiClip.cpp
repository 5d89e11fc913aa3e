// GdiClip.cpp: region objects and the clip region of a DC.
#include <algorithm>

#include "gdi/DeviceContext.h"
#include "gdi/Gdi.h"

using namespace vell;

namespace {

// Implements region handles and the clip of a DC on top of Region. Region calls turn a handle into
// a shared object through Rgn, which gives null for an unknown handle or another kind of object,
// and work on that object's rectangles. A DC holds its own copy of a clip in device coordinates,
// st.clip, which counts only while st.hasClip is set. Functions that change it call ClipChanged
// before ClipType reads the resulting list from Clip(), and the visibility tests compare with that
// same list in surface coordinates.
std::shared_ptr<GdiRegionObj> Rgn(HRGN h) { return LookupGdiAs<GdiRegionObj>(h, GdiKind::Region); }

// Everything a DC could draw on, in device coordinates.
RECT DeviceBounds(DeviceContext& dc) {
    Surface* s = dc.GetSurface();
    if (!s) return RECT{0, 0, 0, 0};
    if (dc.memory) return RECT{0, 0, s->Width(), s->Height()};
    RECT l = dc.surfaceLimit;
    // The limit is in surface coordinates, so the origin is taken off: a limit from 100 to 300
    // with the origin at 100 gives 0 to 200.
    return RECT{l.left - dc.surfaceOrigin.x, l.top - dc.surfaceOrigin.y, l.right - dc.surfaceOrigin.x,
                l.bottom - dc.surfaceOrigin.y};
}

// The DC's clip region to narrow down: everything drawable when it has none yet.
Region& NarrowableClip(DeviceContext& dc) {
    // The result is a reference into the DC state, so callers edit the clip in place and must call
    // ClipChanged afterwards.
    if (!dc.st.hasClip) {
        dc.st.clip = Region(DeviceBounds(dc));
        dc.st.hasClip = true;
    }
    return dc.st.clip;
}

// A logical rectangle given by two corners, in device coordinates.
RECT DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    RECT r = OrderedRect(left, top, right, bottom);
    return RECT{dc.DX(r.left), dc.DY(r.top), dc.DX(r.right), dc.DY(r.bottom)};
}

int ClipType(DeviceContext& dc) {
    const auto& c = dc.Clip();
    if (c.empty()) return NULLREGION;
    return c.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<GdiRegionObj>();
    r->rgn.Set(OrderedRect(left, top, right, bottom));
    return static_cast<HRGN>(AddGdiObject(r));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    if (!r) return nullptr;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = Rgn(rgn);
    if (!r) return FALSE;
    r->rgn.Set(OrderedRect(left, top, right, bottom));
    return TRUE;
}

// The result is built in a copy, so dst may be the same region as a or b, and a bad b or mode
// leaves dst as it was. RGN_COPY returns before b is looked up, so b may be null there.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto d = Rgn(dst), ra = Rgn(a);
    if (!d || !ra) return ERROR;
    Region out = ra->rgn;
    if (mode == RGN_COPY) {
        d->rgn = out;
        return d->rgn.Type();
    }
    auto rb = Rgn(b);
    if (!rb) return ERROR;
    switch (mode) {
    case RGN_AND: out.Intersect(rb->rgn); break;
    case RGN_OR: out.Union(rb->rgn); break;
    case RGN_XOR: out.Xor(rb->rgn); break;
    case RGN_DIFF: out.Subtract(rb->rgn); break;
    default: return ERROR;
    }
    d->rgn = out;
    return d->rgn.Type();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = Rgn(rgn);
    if (!r) return ERROR;
    r->rgn.Offset(dx, dy);
    return r->rgn.Type();
}

int GetRgnBox(HRGN rgn, LPRECT box) {
    auto r = Rgn(rgn);
    if (!r || !box) return ERROR;
    *box = r->rgn.Box();
    return r->rgn.Type();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Rgn(rgn);
    return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    auto r = Rgn(rgn);
    return r && rc && r->rgn.Touches(*rc);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = Rgn(a), rb = Rgn(b);
    return ra && rb && ra->rgn.SameAs(rb->rgn);
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH br) {
    DC_OR(FALSE);
    auto r = Rgn(rgn);
    auto brush = BrushFromHandle(br);
    if (!r || !brush) return FALSE;
    if (brush->null) return TRUE;
    uint32_t px = dc->Pixel(brush->color);
    // The region is taken in logical coordinates here, like the rectangle of FillRect, whereas a
    // clip region is in device coordinates.
    for (const RECT& rc : r->rgn.Rects()) dc->FillRect(dc->ToSurface(rc), px);
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DC_OR(ERROR);
    DCState& st = dc->st;
    // A null region removes the clip, which makes sense only for RGN_COPY; the other modes need an
    // operand.
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        st.hasClip = false;
        st.clip.Clear();
        dc->ClipChanged();
        return ClipType(*dc);
    }
    auto r = Rgn(rgn);
    if (!r) return ERROR;
    // Without a clip the modes combine with all that is drawable: RGN_DIFF of {0,0,100,10} on a
    // 100x50 memory DC leaves {0,10,100,50}. An unknown mode returns before anything is stored.
    Region cur = st.hasClip ? st.clip : Region(DeviceBounds(*dc));
    switch (mode) {
    case RGN_COPY: cur = r->rgn; break;
    case RGN_AND: cur.Intersect(r->rgn); break;
    case RGN_OR: cur.Union(r->rgn); break;
    case RGN_XOR: cur.Xor(r->rgn); break;
    case RGN_DIFF: cur.Subtract(r->rgn); break;
    default: return ERROR;
    }
    st.clip = cur;
    st.hasClip = true;
    dc->ClipChanged();
    return ClipType(*dc);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
    DC_OR(-1);
    auto r = Rgn(rgn);
    if (!r) return -1;
    // 0 means no clip is set and rgn is left untouched; a clip that is set but empty still returns
    // 1 with an empty region.
    if (!dc->st.hasClip) return 0;
    r->rgn = dc->st.clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(ERROR);
    NarrowableClip(*dc).Intersect(DeviceRect(*dc, left, top, right, bottom));
    dc->ClipChanged();
    return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(ERROR);
    NarrowableClip(*dc).Subtract(DeviceRect(*dc, left, top, right, bottom));
    dc->ClipChanged();
    return ClipType(*dc);
}

int GetClipBox(HDC hdc, LPRECT r) {
    DC_OR(ERROR);
    if (!r) return ERROR;
    RECT b = dc->DeviceClipBox();
    // Device -> logical.
    int ox = dc->st.windowOrg.x - dc->st.viewportOrg.x, oy = dc->st.windowOrg.y - dc->st.viewportOrg.y;
    // With windowOrg.x 10 and viewportOrg.x 4, ox is 6 and device column 0 is logical column 6. An
    // empty box is given as zeros, not shifted.
    if (b.left < b.right && b.top < b.bottom)
        *r = RECT{b.left + ox, b.top + oy, b.right + ox, b.bottom + oy};
    else
        *r = RECT{0, 0, 0, 0};
    return ClipType(*dc);
}

BOOL RectVisible(HDC hdc, const RECT* r) {
    DC_OR(FALSE);
    if (!r) return FALSE;
    RECT s = dc->ToSurface(*r);
    // Tested piece by piece, since the bounding box would also count the gaps between the pieces.
    for (const RECT& c : dc->Clip())
        if (std::max(s.left, c.left) < std::min(s.right, c.right) &&
            std::max(s.top, c.top) < std::min(s.bottom, c.bottom))
            return TRUE;
    return FALSE;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DC_OR(FALSE);
    int sx = dc->SX(x), sy = dc->SY(y);
    for (const RECT& c : dc->Clip())
        if (sx >= c.left && sx < c.right && sy >= c.top && sy < c.bottom) return TRUE;
    return FALSE;
}
