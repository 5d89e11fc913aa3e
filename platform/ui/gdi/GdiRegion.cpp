// GdiRegion.cpp: set operations on rectangle lists.
#include "gdi/GdiRegion.h"

#include <algorithm>

namespace vell {

namespace {

// Keeps a region as a list of disjoint, non-empty rectangles with right and bottom edges left out.
// Union and subtraction cut rectangles apart with SubtractOne, intersection collects pairwise
// overlaps, and Xor and SameAs are built from differences. These operations rely on disjoint input
// and keep the list disjoint, which the area test in Coalesce needs.
bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// a minus b as up to four disjoint rectangles.
void SubtractOne(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    RECT i;
    if (!Overlap(a, b, &i)) {
        out.push_back(a);
        return;
    }
    // The bands above and below take a's full width, the side pieces only the rows of the overlap,
    // so no pixel is listed twice. {0,0,10,10} minus {3,3,6,6} gives areas 30 + 40 + 9 + 12 = 91.
    // When b covers a, nothing is added.
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

void Region::Set(const RECT& r) {
    rects_.clear();
    // An empty or inverted rectangle is not stored, so Empty() can go by the list alone.
    if (!RectEmpty(r)) rects_.push_back(r);
}

RECT BoundingBox(const std::vector<RECT>& rects) {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects[0];
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

RECT Region::Box() const { return BoundingBox(rects_); }

void Region::Coalesce() {
    if (rects_.size() < 2) return;
    // The pieces are disjoint: they fill the box when their areas add up to it.
    long long area = 0;
    for (const RECT& r : rects_) area += (long long)(r.right - r.left) * (r.bottom - r.top);
    RECT b = Box();
    if (area == (long long)(b.right - b.left) * (b.bottom - b.top)) rects_.assign(1, b);
}

int Region::Type() const {
    if (rects_.empty()) return 1;           // NULLREGION
    return rects_.size() == 1 ? 2 : 3;      // SIMPLEREGION, COMPLEXREGION
}

void Region::Intersect(const Region& o) {
    std::vector<RECT> out;
    RECT i;
    for (const RECT& a : rects_)
        for (const RECT& b : o.rects_)
            if (Overlap(a, b, &i)) out.push_back(i);
    rects_.swap(out);
    Coalesce();
}

void Region::Intersect(const RECT& r) {
    std::vector<RECT> out;
    RECT i;
    for (const RECT& a : rects_)
        if (Overlap(a, r, &i)) out.push_back(i);
    rects_.swap(out);
    Coalesce();
}

void Region::Union(const Region& o) {
    // Add the parts of o that are not covered yet, keeping the list disjoint.
    for (const RECT& b : o.rects_) {
        std::vector<RECT> pieces{b};
        for (const RECT& a : rects_) {
            std::vector<RECT> next;
            for (const RECT& p : pieces) SubtractOne(p, a, next);
            pieces.swap(next);
            if (pieces.empty()) break;
        }
        // For {0,0,10,10} and b = {5,0,15,10} only {10,0,15,10} is added, and Coalesce then makes
        // {0,0,15,10} of the two.
        rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    }
    Coalesce();
}

void Region::Subtract(const RECT& r) {
    if (RectEmpty(r)) return;
    std::vector<RECT> out;
    for (const RECT& a : rects_) SubtractOne(a, r, out);
    rects_.swap(out);
    Coalesce();
}

// o must be a different object, because each step replaces rects_ while the loop walks o.rects_.
void Region::Subtract(const Region& o) {
    for (const RECT& r : o.rects_) Subtract(r);
}

void Region::Xor(const Region& o) {
    // Both differences need the original lists, so they are taken from copies and *this changes
    // only in the final swap.
    Region a = *this, b = o;
    a.Subtract(o);
    b.Subtract(*this);
    a.Union(b);
    rects_.swap(a.rects_);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool Region::Touches(const RECT& r) const {
    RECT i;
    for (const RECT& a : rects_)
        if (Overlap(a, r, &i)) return true;
    return false;
}

bool Region::SameAs(const Region& o) const {
    // The same area can be cut into different rectangles, so the lists are not compared; the
    // regions are equal when neither has a pixel outside the other.
    Region a = *this, b = o;
    a.Subtract(o);
    b.Subtract(*this);
    return a.Empty() && b.Empty();
}

}  // namespace vell
