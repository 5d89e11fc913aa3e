// GdiRegion.h: a region as a list of disjoint rectangles. Internal to platform/ui.
//
// Clip and update regions of the system are a handful of rectangles, so a
// plain list with pairwise set operations is fast enough and easy to trust.
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/WinTypes.h"

namespace vell {

// out = the part of a inside b; false when nothing is left (out may be a).
inline bool Overlap(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}
// The rectangle between two corners given in any order.
inline RECT OrderedRect(int x0, int y0, int x1, int y1) {
    return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}
// The smallest rectangle holding all of rects (empty for none).
RECT BoundingBox(const std::vector<RECT>& rects);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { Set(r); }

    void Clear() { rects_.clear(); }
    void Set(const RECT& r);
    bool Empty() const { return rects_.empty(); }
    const std::vector<RECT>& Rects() const { return rects_; }
    RECT Box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Type() const;

    void Intersect(const Region& o);
    void Intersect(const RECT& r);
    void Union(const Region& o);
    void Subtract(const Region& o);
    void Subtract(const RECT& r);
    void Xor(const Region& o);
    void Offset(int dx, int dy);
    bool Contains(int x, int y) const;
    bool Touches(const RECT& r) const;
    // Same set of pixels.
    bool SameAs(const Region& o) const;

private:
    // Pieces that together fill their bounding box become that one rectangle,
    // so a region that is a rectangle is always SIMPLEREGION.
    void Coalesce();

    std::vector<RECT> rects_;
};

}  // namespace vell
