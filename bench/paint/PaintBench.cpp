// PaintBench.cpp: how fast a full repaint of the player's screen is composed.
//
// One frame is what the main frame does when the whole screen changes: 80
// control-sized pieces are composed into a 480x640 back buffer (plain blits
// of rendered controls, masked blits of skin images, text runs of labels and
// list rows) and the back buffer is presented to the screen. The limit is a
// plain memcpy of one frame; the ratio says how many memcpy frames one
// composed frame costs. A run is a batch of frames; the two alternate in
// rounds (PairedRuns.h). Times are CPU time of this process; the target is
// 5 ms per composed frame.
//
// Usage: bench_paint [frames per run, default 200] [rounds, default 5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../common/PairedRuns.h"
#include "gdi/Gdi.h"

namespace {

const int kWidth = 480, kHeight = 640;
const double kTargetMs = 5.0;

struct Piece {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    int w, h;
};

Piece MakePiece(int w, int h, COLORREF fill, bool keyed) {
    Piece p{CreateCompatibleDC(nullptr), nullptr, nullptr, w, h};
    p.bmp = CreateCompatibleBitmap(p.dc, w, h);
    p.old = SelectObject(p.dc, p.bmp);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(p.dc, &r, b);
    DeleteObject(b);
    if (keyed) {
        // Round-ish picture: the corners are black for SRCPAINT.
        HBRUSH k = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT c{0, 0, w / 4, h / 4};
        FillRect(p.dc, &c, k);
        c = RECT{w - w / 4, h - h / 4, w, h};
        FillRect(p.dc, &c, k);
    }
    return p;
}

Piece MakeMask(int w, int h) {
    Piece p{CreateCompatibleDC(nullptr), CreateBitmap(w, h, 1, 1, nullptr), nullptr, w, h};
    p.old = SelectObject(p.dc, p.bmp);
    PatBlt(p.dc, 0, 0, w, h, BLACKNESS);
    PatBlt(p.dc, 0, 0, w / 4, h / 4, WHITENESS);
    PatBlt(p.dc, w - w / 4, h - h / 4, w / 4, h / 4, WHITENESS);
    return p;
}

void FreePiece(Piece& p) {
    SelectObject(p.dc, p.old);
    DeleteObject(p.bmp);
    DeleteDC(p.dc);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    vell::Surface screen(kWidth, kHeight);
    HDC screenDC = vell::CreateSurfaceDC(&screen, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
    Piece back = MakePiece(kWidth, kHeight, RGB(20, 20, 40), false);

    // 40 rendered controls (buttons, sliders, labels), 20 masked skin images, 20 text runs.
    std::vector<Piece> controls, images, masks;
    for (int i = 0; i < 40; ++i) {
        int w = (i % 4 == 0) ? 440 : (i % 3 == 0 ? 200 : 96);
        int h = (i % 4 == 0) ? 28 : 48;
        controls.push_back(MakePiece(w, h, RGB(40 + i * 4, 80, 160), false));
    }
    for (int i = 0; i < 20; ++i) {
        int s = i % 2 ? 64 : 48;
        images.push_back(MakePiece(s, s, RGB(200, 120 + i * 4, 40), true));
        masks.push_back(MakeMask(s, s));
    }
    HFONT font = CreateFont(22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    HFONT bold = CreateFont(22, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    const char16_t* texts[] = {u"01 - The track title that is quite long", u"Artist name", u"Album (2004)",
                               u"3:45 / 12:03", u"128 kbit/s  44 kHz  stereo", u"\u221E  Repeat all"};

    auto frame = [&](int n) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(back.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        for (size_t i = 0; i < controls.size(); ++i) {
            const Piece& c = controls[i];
            int x = int((i * 37 + size_t(n)) % size_t(kWidth - c.w));
            int y = int((i * 16) % size_t(kHeight - c.h));
            BitBlt(back.dc, x, y, c.w, c.h, c.dc, 0, 0, SRCCOPY);
        }
        SetTextColor(back.dc, RGB(0, 0, 0));
        SetBkColor(back.dc, RGB(255, 255, 255));
        for (size_t i = 0; i < images.size(); ++i) {
            const Piece& im = images[i];
            int x = int((i * 23) % size_t(kWidth - im.w)), y = int((i * 31) % size_t(kHeight - im.h));
            BitBlt(back.dc, x, y, im.w, im.h, masks[i].dc, 0, 0, SRCAND);
            BitBlt(back.dc, x, y, im.w, im.h, im.dc, 0, 0, SRCPAINT);
        }
        SetBkMode(back.dc, TRANSPARENT);
        for (int i = 0; i < 20; ++i) {
            SelectObject(back.dc, i % 3 ? font : bold);
            SetTextColor(back.dc, RGB(255, 255, 255 - i * 8));
            RECT r{8, 8 + i * 31, 472, 8 + i * 31 + 28};
            DrawText(back.dc, texts[i % 6], -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                                                      (i % 2 ? DT_CENTER : DT_LEFT));
        }
        // Present.
        BitBlt(screenDC, 0, 0, kWidth, kHeight, back.dc, 0, 0, SRCCOPY);
    };

    frame(0);  // glyph cache and fonts warm
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 0x123456), b(size_t(kWidth) * kHeight);
    volatile uint32_t sink = 0;
    bench::PairedRuns runs(rounds);
    const int composed = runs.AddWork("composed frame (80 pieces + present)", [&] {
        for (int n = 1; n <= frames; ++n) frame(n);
        return true;
    });
    const int copy = runs.AddWork("memcpy of one frame (the limit)", [&] {
        for (int n = 0; n < frames; ++n) {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            sink = sink + b[size_t(n) % b.size()];
        }
        return true;
    });
    if (!runs.Run()) return 1;
    std::printf("paint: %dx%d, %d frames per run, medians of %d rounds\n", kWidth, kHeight, frames, runs.Rounds());
    runs.PrintEntries(1000.0 / frames, "ms");
    const double frameMs = runs.Median(composed).cpu * 1000 / frames;
    std::printf("  composed frame %.3f ms CPU   target <= %.1f ms: %s\n", frameMs, kTargetMs,
                bench::Verdict(frameMs, kTargetMs));
    runs.PrintRatio(composed, copy, 0, "memcpy frames one composed frame costs: recorded");

    DeleteObject(font);
    DeleteObject(bold);
    for (auto* list : {&controls, &images, &masks})
        for (Piece& p : *list) FreePiece(p);
    FreePiece(back);
    DeleteDC(screenDC);
    return 0;
}
