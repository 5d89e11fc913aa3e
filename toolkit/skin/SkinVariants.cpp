// SkinVariants.cpp: choosing the display variant of a screen, of the
// selection screen and of the wait screen.
//
// Each variant gets a score against the display: 32 when it fills the
// display at its scale factor, 16 when it fits under the bars, 8 when one
// side equals the display's, 4 when one scaled side does, 2 for the display's
// orientation, 1 for a portrait variant. The highest score wins, the earlier
// variant on a tie; a variant wider than the display never does.
#include "skincontrols/SkinHostWnd.h"
#include "skin/Skin.h"
#include "skin/SkinScale.h"
#include "user/WinShell.h"

namespace {

// What a variant of any kind offers the search.
struct Candidate {
    int width, height, orientation, flags;
    LONG backPosHeight;  // screen variants only
};

Candidate Describe(const void* v, int kind) {
    switch (kind) {
        case 0: {
            auto* s = static_cast<const CSkinScreen*>(v);
            return {s->m_width, s->m_height, s->m_orientation, s->m_flags, s->m_backPos.bottom - s->m_backPos.top};
        }
        case 1: {
            auto* s = static_cast<const CSkinSelScreen*>(v);
            return {s->m_width, s->m_height, s->m_orientation, s->m_flags, 0};
        }
        default: {
            auto* s = static_cast<const CSkinWaitScreen*>(v);
            return {s->m_width, s->m_height, s->m_orientation, SKIN_HIDE_MENU | SKIN_HIDE_TITLE, 0};
        }
    }
}

int ShownBars(int flags) { return ((flags & SKIN_HIDE_MENU) ? 0 : 1) + ((flags & SKIN_HIDE_TITLE) ? 0 : 1); }

}  // namespace

CSkin::Display CSkin::GetDisplay() const {
    const CSkinHostWnd* host = m_frame;
    if (!host) host = CSkinHostWnd::GetMain();
    if (host)
        return {host->m_screenWidth, host->m_screenHeight, host->m_menuBarHeight, host->m_hiRes, host->m_orientation};
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return {w, h, 26, w >= 480 && h >= 480 ? 2 : 1, w == h ? SKIN_SQUARE : (h < w ? SKIN_LANDSCAPE : SKIN_PORTRAIT)};
}

void* CSkin::FindBest(const CPtrArray* variants, Search kind, int W, int H, BOOL fallback) const {
    if (!variants || variants->GetSize() == 0) return nullptr;
    const Display d = GetDisplay();
    // Screens compare with the orientation of the size asked for (a rotated
    // display), the dialogs with the frame's.
    const int o = kind == Search::Screen ? (W == H ? SKIN_SQUARE : (H < W ? SKIN_LANDSCAPE : SKIN_PORTRAIT))
                                         : d.orientation;
    void* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < variants->GetSize(); ++i) {
        void* v = variants->GetAt(i);
        const Candidate c = Describe(v, int(kind));
        if (c.width == W && c.height == H) return v;
        // A screen is scored at the scale it would have on the size asked for
        // (a rotated display: the portrait variant doubles back to 480 x 640,
        // where the frame's landscape display would have it undoubled and
        // let the square variant win); the dialogs at the frame's.
        const int f = kind == Search::Screen ? SkinScaleFactor(c.width, c.height, d.hiRes, W, H)
                                             : SkinScaleFactor(c.width, c.height, d.hiRes, d.width, d.height);
        const int bars = kind == Search::Wait ? 2 : ShownBars(c.flags);
        bool fits = false;
        switch (kind) {
            case Search::Screen:
                fits = c.backPosHeight <= H - bars * d.menuBarHeight;
                break;
            case Search::Selection:
            case Search::Wait:
                fits = c.height - bars * f * GetBarHeight(c.width, c.height) <= f * H - bars * d.menuBarHeight;
                break;
        }
        int score = 0;
        if (f * c.width == W && f * c.height == H) score += 32;
        if (fits) score += 16;
        if (c.width == W || c.height == H) score += 8;
        if (f * c.width == W || f * c.height == H) score += 4;
        if (c.orientation == o) score += 2;
        if (c.width < c.height) score += 1;
        const bool eligible = kind == Search::Selection ? fits : (kind == Search::Wait || fits || fallback);
        if (score > bestScore && f * c.width <= W && eligible) {
            best = v;
            bestScore = score;
        }
    }
    if (!best && fallback && kind == Search::Screen) {
        best = FindBest(variants, kind, 240, 240, FALSE);
        if (!best) best = variants->GetAt(0);
    }
    return best;
}

CSkinScreen* CSkin::FindBestScreen(const CPtrArray* variants, int width, int height, BOOL fallback) const {
    return static_cast<CSkinScreen*>(FindBest(variants, Search::Screen, width, height, fallback));
}

BOOL CSkin::HasScreenFor(const CPtrArray* variants, int width, int height) const {
    return FindBestScreen(variants, width, height, FALSE) != nullptr;
}

CSkinSelScreen* CSkin::FindSelectionScreen() const {
    const Display d = GetDisplay();
    return static_cast<CSkinSelScreen*>(FindBest(m_selScreens, Search::Selection, d.width, d.height, FALSE));
}

CSkinWaitScreen* CSkin::FindWaitScreen() const {
    const Display d = GetDisplay();
    return static_cast<CSkinWaitScreen*>(FindBest(m_waitScreens, Search::Wait, d.width, d.height, FALSE));
}
