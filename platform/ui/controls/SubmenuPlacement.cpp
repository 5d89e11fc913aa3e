// SubmenuPlacement.cpp: where a submenu opens off its parent's labels (SubmenuPlacement.h).
#include "controls/SubmenuPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace vell::ctl {
namespace {

long Overlap(const RECT& a, const RECT& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

long Covered(const RECT& m, const std::vector<RECT>& rects) {
    long area = 0;
    for (const RECT& r : rects) area += Overlap(m, r);
    return area;
}

// The spans of the screen's height [0, sh) that none of the rectangles lying
// across the column [left, right) takes.
std::vector<std::pair<long, long>> FreeSpans(long left, long right, long sh, const std::vector<RECT>& rects) {
    std::vector<std::pair<long, long>> taken;
    for (const RECT& r : rects)
        if (r.left < right && r.right > left && r.top < r.bottom) taken.emplace_back(r.top, r.bottom);
    std::sort(taken.begin(), taken.end());
    std::vector<std::pair<long, long>> spans;
    long at = 0;
    for (const auto& [top, bottom] : taken) {
        if (top > at) spans.emplace_back(at, std::min(top, sh));
        at = std::max(at, bottom);
        if (at >= sh) break;
    }
    if (at < sh) spans.emplace_back(at, sh);
    return spans;
}

}  // namespace

RECT PlaceSubmenu(const SubmenuRoom& room) {
    const long sw = room.screen.cx, sh = room.screen.cy, w = room.size.cx, h = room.size.cy;
    const POINT beside = room.beside;
    // What the submenu must leave free: the label starts and the item that opened it.
    std::vector<RECT> kept = room.starts;
    kept.push_back(room.opener);

    // Where its left edge may go: beside, at the screen's edges, or just off
    // the side of a label or start (a place that leaves them free meets one).
    const auto clampX = [&](long x) { return std::clamp(x, 0L, std::max(0L, sw - w)); };
    std::vector<long> xs{clampX(beside.x), 0, clampX(sw - w)};
    if (room.childWidth) {
        // The places that just leave its own submenu room on the right, over
        // it or on the left.
        xs.push_back(clampX(sw - room.ownStart - room.childWidth));
        xs.push_back(clampX(sw - room.childWidth - w));
        xs.push_back(clampX(room.childWidth));
    }
    const std::vector<RECT>* edges[] = {&kept, &room.labels};
    for (const std::vector<RECT>* set : edges)
        for (const RECT& r : *set) {
            xs.push_back(clampX(r.right));
            xs.push_back(clampX(r.left - w));
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    // The room the submenu leaves its own widest submenu: beside it on
    // either side, or over it right of its starts.
    const auto shortOfRoom = [&](const RECT& m) {
        if (!room.childWidth) return 0L;
        const long free = std::max({sw - m.right, (long)m.left, sw - m.left - room.ownStart});
        return std::max(0L, room.childWidth - free);
    };
    // Lexicographic: what it covers of the opener and of the starts, how much
    // shorter than its full height it is, whether it lies over its parent,
    // how short of room its own submenu falls, what it covers of the whole
    // labels and of the lower levels' starts, how far it lies from the place
    // beside.
    using Score = std::tuple<long, long, long, bool, long, long, long, long>;
    bool any = false;
    Score best{};
    RECT place{beside.x, beside.y, (LONG)(beside.x + w), (LONG)(beside.y + h)};
    const auto consider = [&](long x, long y, long height) {
        const RECT m{(LONG)x, (LONG)y, (LONG)(x + w), (LONG)(y + height)};
        const Score s{Overlap(m, room.opener),
                      Covered(m, room.starts),
                      h - height,
                      Overlap(m, room.parent) > 0,
                      shortOfRoom(m),
                      Covered(m, room.labels),
                      Covered(m, room.lowerStarts),
                      std::labs(x - beside.x) + std::labs(y - beside.y)};
        if (!any || s < best) any = true, best = s, place = m;
    };
    // Tops worth trying for a menu of this height: level with the place
    // beside or the opener, just above or below the opener or a label, and
    // the ends of the span.
    const auto tops = [&](long height, long lo, long hi, auto&& at) {
        std::vector<long> ys{beside.y, room.opener.top, room.opener.bottom, room.opener.top - height, lo, hi - height};
        for (const RECT& r : room.labels) ys.push_back(r.bottom), ys.push_back(r.top - height);
        for (long y : ys) at(std::clamp(y, lo, std::max(lo, hi - height)));
    };
    const long least = std::min(h, (long)room.minHeight);
    for (long x : xs) {
        for (const auto& [lo, hi] : FreeSpans(x, x + w, sh, kept)) {
            const long height = std::min(h, hi - lo);
            if (height < least) continue;
            tops(height, lo, hi, [&](long y) { consider(x, y, height); });
        }
        // Over what it should leave free, for when no place does.
        tops(h, 0, sh, [&](long y) { consider(x, y, h); });
    }
    return place;
}

}  // namespace vell::ctl
