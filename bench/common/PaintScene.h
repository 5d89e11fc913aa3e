// PaintScene.h: the full-frame paint the paint benches measure: what the
// main frame does when the whole screen changes. 80 control-sized pieces
// are composed into a 480x640 back buffer (plain blits of rendered controls,
// masked blits of skin images, text runs of labels and list rows) and the
// back buffer is presented to the screen surface.
#pragma once

#include <vector>

#include "gdi/Gdi.h"

namespace bench {

// Creates its surfaces, pieces and fonts once in the constructor, so that Frame costs only fills,
// blits, text and the final present. A piece is a memory DC with its own bitmap selected into it;
// m_images and m_masks run in parallel, so index i in one belongs to index i in the other. Frame
// draws back to front into m_back and then copies that to m_screenDC. Colours, background mode and
// font stay set in the back DC between frames, so Frame sets what it needs before each step.
class PaintScene {
public:
    static constexpr int kWidth = 480, kHeight = 640;

    PaintScene() : m_screen(kWidth, kHeight) {
        m_screenDC = vell::CreateSurfaceDC(&m_screen, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
        m_back = MakePiece(kWidth, kHeight, RGB(20, 20, 40), false);
        // 40 rendered controls (buttons, sliders, labels), 20 masked skin images, 20 text runs.
        for (int i = 0; i < 40; ++i) {
            // The i % 4 test wins over i % 3: 10 pieces are 440x28, 10 are 200x48 and the other 20
            // are 96x48.
            int w = (i % 4 == 0) ? 440 : (i % 3 == 0 ? 200 : 96);
            int h = (i % 4 == 0) ? 28 : 48;
            m_controls.push_back(MakePiece(w, h, RGB(40 + i * 4, 80, 160), false));
        }
        for (int i = 0; i < 20; ++i) {
            int s = i % 2 ? 64 : 48;
            m_images.push_back(MakePiece(s, s, RGB(200, 120 + i * 4, 40), true));
            m_masks.push_back(MakeMask(s, s));
        }
        m_font = CreateFont(22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
        m_bold = CreateFont(22, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    }
    ~PaintScene() {
        DeleteObject(m_font);
        DeleteObject(m_bold);
        for (auto* list : {&m_controls, &m_images, &m_masks})
            for (Piece& p : *list) FreePiece(p);
        FreePiece(m_back);
        DeleteDC(m_screenDC);
    }
    PaintScene(const PaintScene&) = delete;
    PaintScene& operator=(const PaintScene&) = delete;

    // Frame n (the pieces move with n) composed and presented.
    void Frame(int n) {
        const char16_t* texts[] = {u"01 - The track title that is quite long", u"Artist name", u"Album (2004)",
                                   u"3:45 / 12:03", u"128 kbit/s  44 kHz  stereo", u"\u221E  Repeat all"};
        RECT all{0, 0, kWidth, kHeight};
        FillRect(m_back.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        for (size_t i = 0; i < m_controls.size(); ++i) {
            const Piece& c = m_controls[i];
            // The modulus keeps the piece inside the buffer and needs every piece to be narrower
            // than kWidth. Piece 4 is 440 wide, so x is (148 + n) % 40: 28 in frame 0, back at 0
            // in frame 12.
            int x = int((i * 37 + size_t(n)) % size_t(kWidth - c.w));
            int y = int((i * 16) % size_t(kHeight - c.h));
            BitBlt(m_back.dc, x, y, c.w, c.h, c.dc, 0, 0, SRCCOPY);
        }
        // A monochrome source takes the text colour for its 0 bits and the background colour for
        // its 1 bits, so the masks need black and white here. The previous frame's text loop left
        // another text colour behind.
        SetTextColor(m_back.dc, RGB(0, 0, 0));
        SetBkColor(m_back.dc, RGB(255, 255, 255));
        for (size_t i = 0; i < m_images.size(); ++i) {
            const Piece& im = m_images[i];
            int x = int((i * 23) % size_t(kWidth - im.w)), y = int((i * 31) % size_t(kHeight - im.h));
            // AND first: the black part of the mask clears a hole and the white corners keep what
            // is below. The OR that follows fills the hole, and the image's black corners add
            // nothing.
            BitBlt(m_back.dc, x, y, im.w, im.h, m_masks[i].dc, 0, 0, SRCAND);
            BitBlt(m_back.dc, x, y, im.w, im.h, im.dc, 0, 0, SRCPAINT);
        }
        SetBkMode(m_back.dc, TRANSPARENT);
        for (int i = 0; i < 20; ++i) {
            SelectObject(m_back.dc, i % 3 ? m_font : m_bold);
            SetTextColor(m_back.dc, RGB(255, 255, 255 - i * 8));
            // Rows are 31 apart and 28 high; the last one spans 597 to 625, still inside the 640
            // lines.
            RECT r{8, 8 + i * 31, 472, 8 + i * 31 + 28};
            DrawText(m_back.dc, texts[i % 6], -1, &r,
                     DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (i % 2 ? DT_CENTER : DT_LEFT));
        }
        // Present.
        BitBlt(m_screenDC, 0, 0, kWidth, kHeight, m_back.dc, 0, 0, SRCCOPY);
    }

private:
    struct Piece {
        HDC dc;
        HBITMAP bmp;
        // The bitmap the DC was created with, kept so that FreePiece can put it back.
        HGDIOBJ old;
        int w, h;
    };

    static Piece MakePiece(int w, int h, COLORREF fill, bool keyed) {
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
            // Top left and bottom right only, a quarter of each side: 16x16 at (0,0) and (48,48)
            // for a 64 piece. MakeMask must whiten the same two corners.
            c = RECT{w - w / 4, h - h / 4, w, h};
            FillRect(p.dc, &c, k);
        }
        return p;
    }

    static Piece MakeMask(int w, int h) {
        Piece p{CreateCompatibleDC(nullptr), CreateBitmap(w, h, 1, 1, nullptr), nullptr, w, h};
        p.old = SelectObject(p.dc, p.bmp);
        PatBlt(p.dc, 0, 0, w, h, BLACKNESS);
        PatBlt(p.dc, 0, 0, w / 4, h / 4, WHITENESS);
        PatBlt(p.dc, w - w / 4, h - h / 4, w / 4, h / 4, WHITENESS);
        return p;
    }

    static void FreePiece(Piece& p) {
        // A bitmap still selected into a DC can't be deleted, so the old one goes back in first.
        SelectObject(p.dc, p.old);
        DeleteObject(p.bmp);
        DeleteDC(p.dc);
    }

    vell::Surface m_screen;
    HDC m_screenDC = nullptr;
    Piece m_back{};
    std::vector<Piece> m_controls, m_images, m_masks;
    HFONT m_font = nullptr, m_bold = nullptr;
};

}  // namespace bench
