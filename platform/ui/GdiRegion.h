// GdiRegion.h: a region as a list of disjoint rectangles. Internal to platform/ui.
//
// Clip and update regions of the system are a handful of rectangles, so a
// plain list with pairwise set operations is fast enough and easy to trust.
#pragma once

#include <vector>

#include "WinTypes.h"

namespace vell {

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
    std::vector<RECT> rects_;
};

}  // namespace vell
