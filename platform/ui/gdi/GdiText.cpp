// GdiText.cpp: font objects, text metrics and extents, ExtTextOut and DrawText.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Font.h"
#include "gdi/Gdi.h"
#include "gdi/TextLayout.h"
#include "kernel/WideString.h"

using namespace vell;

namespace {

// 96 stays in force when the call leaves dpi unwritten.
int ScreenDpi() {
    int dpi = 96;
    GetGdiScreenInfo(nullptr, nullptr, &dpi);
    return dpi;
}

// Yields the font for the device context's logical font, building it on first use and again
// whenever the screen's dpi differs from the one it was built for. The caller gets shared
// ownership, so its Font outlives a later rebuild by another call.
std::shared_ptr<Font> RealizedFont(DeviceContext& dc) {
    std::shared_ptr<GdiFont> f = dc.st.font;
    if (!f) f = StockFont(SYSTEM_FONT);
    int dpi = ScreenDpi();
    // The check and the replacement sit under one lock, so two threads using the same GdiFont
    // cannot both replace realized or read it half changed.
    std::lock_guard<std::mutex> g(f->lock);
    if (!f->realized || f->realizedDpi != dpi) {
        f->realized = Font::Realize(f->lf, dpi);
        f->realizedDpi = dpi;
    }
    return f->realized;
}

// A negative count means the text ends at its null character; any other count is taken as it is,
// without looking for a terminator.
size_t TextLength(LPCWSTR text, int count) {
    if (!text) return 0;
    return count >= 0 ? size_t(count) : wcslen(text);
}

// Draws one laid-out line with its top-left corner at (x, y) in surface
// coordinates: background (opaque mode), glyphs, underline and strike-out.
void DrawLineAt(DeviceContext& dc, Font& font, const TextLayout::Line& line, int x, int y, const RECT* clip,
                bool opaque) {
    // The same fallback as in RealizedFont, so the underline and strike-out flags belong to the
    // font whose glyphs are drawn.
    const LOGFONTW& lf = dc.st.font ? dc.st.font->lf : StockFont(SYSTEM_FONT)->lf;
    if (opaque && line.width > 0) {
        RECT cell{x, y, x + line.width, y + font.Height()};
        // Starts as the whole cell because Overlap does not run without a clip; with one, it
        // narrows c and an empty overlap skips the fill.
        RECT c = cell;
        if (!clip || Overlap(cell, *clip, &c)) dc.FillRect(c, dc.Pixel(dc.st.bkColor));
    }
    uint32_t color = dc.Pixel(dc.st.textColor);
    size_t n = line.text.size();
    std::vector<const Font::Glyph*> glyphs(n);
    if (n) font.GetGlyphs(line.text.data(), n, glyphs.data());
    int baseline = y + font.Ascent();
    for (size_t i = 0; i < n; ++i) {
        const Font::Glyph* g = glyphs[i];
        // Skipping a glyph moves nothing else, since each character's position was already fixed
        // in line.x.
        if (!g || g->width == 0 || line.text[i] == U'\t') continue;
        dc.BlendMask(x + line.x[i] + g->left, baseline - g->top, g->width, g->height, g->coverage.data(), g->width,
                     color, clip);
    }
    auto bar = [&](int x0, int x1, int top, int thick) {
        RECT r{x0, top, x1, top + thick};
        RECT c = r;
        if (!clip || Overlap(r, *clip, &c)) dc.FillRect(c, color);
    };
    int thick = font.UnderlineThickness();
    // Centres the bar on the font's underline position but keeps it at least one pixel below the
    // baseline: position 1 with thickness 2 gives 1 - 1 = 0, which max raises to 1.
    int ulTop = baseline + std::max(1, font.UnderlinePosition() - thick / 2);
    if (lf.lfUnderline) bar(x, x + line.width, ulTop, thick);
    if (lf.lfStrikeOut) bar(x, x + line.width, baseline - font.Ascent() / 3, thick);
    // line.underline is the index of a single character to underline, apart from the font's own
    // underline; a negative value means none.
    if (line.underline >= 0 && size_t(line.underline) < n) {
        int u = line.underline;
        int x0 = x + line.x[size_t(u)];
        // The bar ends where the next character starts. The last character has no successor in
        // line.x, so the line's width closes it.
        int x1 = size_t(u + 1) < n ? x + line.x[size_t(u + 1)] : x + line.width;
        bar(x0, x1, ulTop, thick);
    }
}

}  // namespace

bool vell::AddFontFile(const char* path) { return path && Font::AddFontFile(path); }

void vell::PrepareFonts() { Font::Prepare(); }

HFONT CreateFontIndirect(const LOGFONTW* lf) {
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<GdiFont>();
    f->lf = *lf;
    // The caller's array may be filled to its last element, so the name is cut there to guarantee
    // a terminator.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddGdiObject(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // Stops one short of LF_FACESIZE; the zeroed structure supplies the terminator, and a null
    // face leaves the name empty.
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICW tm) {
    DC_OR(FALSE);
    if (!tm) return FALSE;
    auto font = RealizedFont(*dc);
    const LOGFONTW& lf = dc->st.font->lf;
    *tm = TEXTMETRICW{};
    tm->tmHeight = font->Height();
    tm->tmAscent = font->Ascent();
    tm->tmDescent = font->Descent();
    tm->tmInternalLeading = font->InternalLeading();
    tm->tmExternalLeading = font->ExternalLeading();
    tm->tmAveCharWidth = font->AveCharWidth();
    tm->tmMaxCharWidth = font->MaxCharWidth();
    tm->tmWeight = font->Weight();
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = ScreenDpi();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = font->Italic() ? 1 : 0;
    // Underline and strike-out come from the logical font because DrawLineAt paints them as bars
    // from these same flags.
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The platform's flag 1 means "not fixed pitch"; 6 = vector and TrueType.
    tm->tmPitchAndFamily = BYTE(((lf.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : 1) | 6 | FF_SWISS);
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

// With a null face the result counts the terminator; otherwise it is the number of units copied
// without it. For "Arial", null gives 6, while a count of 4 stores "Ari" and gives 3.
int GetTextFace(HDC hdc, int count, LPWSTR face) {
    DC_OR(0);
    auto font = RealizedFont(*dc);
    const std::u16string& name = font->FamilyName();
    if (!face) return int(name.size()) + 1;
    if (count <= 0) return 0;
    size_t n = std::min(name.size(), size_t(count - 1));
    std::copy(name.begin(), name.begin() + ptrdiff_t(n), face);
    face[n] = 0;
    return int(n);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    DC_OR(FALSE);
    if (count < 0 || (count > 0 && !text)) return FALSE;
    auto font = RealizedFont(*dc);
    int x = 0;
    int fitCount = 0;
    bool fitting = true;
    std::vector<const Font::Glyph*> g(1);
    for (int i = 0; i < count; ++i) {
        char32_t c = text[i];
        int units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. An unpaired half is measured as it stands.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            units = 2;
        }
        x += font->Advance(c);
        // Both halves of a pair get the same running extent, so dx keeps one entry per UTF-16
        // unit.
        for (int k = 0; k < units; ++k) {
            if (dx) dx[i + k] = x;
        }
        // The limit is inclusive, and the first character past it ends the fit for good: advances
        // 5, 5, 5 with a limit of 10 fit two. Measuring goes on, as size covers the whole text.
        if (fitting && x <= maxExtent) fitCount += units;
        else fitting = false;
        i += units - 1;
    }
    if (fit) *fit = fitCount;
    if (size) *size = SIZE{x, font->Height()};
    return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths) {
    DC_OR(FALSE);
    // Both ends of the range are included, so widths must hold last - first + 1 entries.
    if (!widths || last < first || last - first > 0x10FFFF) return FALSE;
    auto font = RealizedFont(*dc);
    for (UINT c = first; c <= last; ++c) widths[c - first] = font->Advance(char32_t(c));
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    // The extent limit of 0 affects only the fit count, which is not asked for here.
    return GetTextExtentExPoint(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count, const int* dx) {
    DC_OR(FALSE);
    if (count > 0 && !text) return FALSE;
    auto font = RealizedFont(*dc);
    RECT sr{};
    if (r) sr = dc->ToSurface(*r);
    // Comes before the test for empty text, so a call with no characters can still fill the
    // rectangle.
    if ((options & ETO_OPAQUE) && r) dc->FillRect(sr, dc->Pixel(dc->st.bkColor));
    if (count == 0) return TRUE;

    // Ampersands stay literal, and the huge width given to Build keeps the text from being limited
    // by it.
    TextLayout layout(*font, DT_NOPREFIX | DT_SINGLELINE);
    layout.Build(text, count, 0x7FFFFFFF);
    if (layout.Lines().empty()) return TRUE;
    // A copy, because caller-given advances overwrite its positions and width.
    TextLayout::Line line = layout.Lines()[0];
    if (dx) {
        // Caller-given advances per UTF-16 unit.
        int pos = 0;
        size_t unit = 0;
        for (size_t i = 0; i < line.text.size(); ++i) {
            line.x[i] = pos;
            int units = line.text[i] >= 0x10000 ? 2 : 1;
            for (int k = 0; k < units && unit < count; ++k) pos += dx[unit++];
        }
        line.width = pos;
    }
    UINT align = dc->st.textAlign;
    int lx = x, ly = y;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so it must be tested first, as a whole;
    // otherwise centred text would move by its full width. TA_BASELINE (24) and TA_BOTTOM (8)
    // relate the same way below.
    if ((align & TA_CENTER) == TA_CENTER) lx -= line.width / 2;
    else if (align & TA_RIGHT) lx -= line.width;
    if ((align & TA_BASELINE) == TA_BASELINE) ly -= font->Ascent();
    else if (align & TA_BOTTOM) ly -= font->Height();
    bool clipped = (options & ETO_CLIPPED) && r;
    // Opaque mode fills the text's cells unless the rectangle was filled already.
    bool opaque = dc->st.bkMode == OPAQUE && !((options & ETO_OPAQUE) && r);
    DrawLineAt(*dc, *font, line, dc->SX(lx), dc->SY(ly), clipped ? &sr : nullptr, opaque);
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // Must be refused before the cast, which would turn -1 into 4294967295 characters.
    if (count < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT r, UINT format) {
    DC_OR(0);
    if (!r || !text || count == 0) return 0;  // no characters: nothing measured or drawn
    size_t n = TextLength(text, count);
    auto font = RealizedFont(*dc);
    int lineHeight = font->Height() + ((format & DT_EXTERNALLEADING) ? font->ExternalLeading() : 0);
    int width = r->right - r->left;

    // Left-aligned clipped text shows nothing past the rectangle; centred or
    // right-aligned text is placed by its whole width, and the calculated
    // rectangle is that width.
    const bool clippedLeft = !(format & (DT_CENTER | DT_RIGHT | DT_NOCLIP | DT_CALCRECT));
    TextLayout layout(*font, format);
    layout.Build(text ? text : u"", n, width, clippedLeft ? width : INT_MAX);
    const auto& lines = layout.Lines();
    int total = int(lines.size()) * lineHeight;
    if (n == 0) total = lineHeight;  // "": one empty line

    // Measuring only: the left and top edges stay, the other two are moved to fit the text, and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        r->right = r->left + layout.Widest();
        r->bottom = r->top + total;
        return total;
    }
    if (n == 0) return total;

    int height = r->bottom - r->top;
    int y = r->top;
    // Text taller than the rectangle sticks out equally at both ends: height 20 and total 30 start
    // it 5 above the top.
    if (format & DT_VCENTER) y = r->top + (height - total) / 2;
    else if (format & DT_BOTTOM) y = r->bottom - total;

    RECT clip = dc->ToSurface(*r);
    const RECT* clipPtr = (format & DT_NOCLIP) ? nullptr : &clip;
    bool opaque = dc->st.bkMode == OPAQUE;
    int ly = y;
    for (const TextLayout::Line& line : lines) {
        int lx = r->left;
        if (format & DT_CENTER) lx = r->left + (width - line.width) / 2;
        else if (format & DT_RIGHT) lx = r->right - line.width;
        // With DT_PREFIXONLY the lines are still laid out and counted in the result, but none is
        // drawn.
        if (!(format & DT_PREFIXONLY)) {
            DrawLineAt(*dc, *font, line, dc->SX(lx), dc->SY(ly), clipPtr, opaque);
        }
        ly += lineHeight;
    }
    // For these alignments the result runs from the rectangle's top to the text's bottom: height
    // 100 and total 20 give 40 + 20 = 60 when centred and 100 at the bottom.
    if (format & (DT_VCENTER | DT_BOTTOM)) return (y - r->top) + total;
    return total;
}
