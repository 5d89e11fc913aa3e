// Icons.cpp: icons and masked images (Icons.h, ControlSupport.h).
#include "gdi/Icons.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/ControlSupport.h"
#include "afx/Resources.h"
#include "gdi/Surface.h"
#include "kernel/Utf.h"
#include "user/WinShell.h"

namespace vell::ctl {

// Builds, draws and keeps icons as pairs of bitmaps: a 32-bit colour picture that is 0 wherever it
// is transparent, and a 1-bit mask that is white there. Pictures from files, module resources,
// drawn standard shapes or a caller's bitmaps pass through MakeMaskedImage, and AddIcon files the
// result under a new handle in a process-wide table guarded by g_iconLock. Drawing, copying and
// size queries look the handle up there and fail when it is unknown. The table owns the bitmaps,
// and DestroyIcon releases them unless the icon is shared.
MaskedImage MakeMaskedImage(const Surface& src, const RECT& part, bool useKey, COLORREF key, const Surface* maskSrc,
                            const RECT* maskPart) {
    MaskedImage img;
    int w = part.right - part.left, h = part.bottom - part.top;
    // An empty or inverted part gives an image with no bitmaps, which AddIcon and DrawMaskedImage
    // both test for.
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.color = CreateBitmap(w, h, 1, 32, nullptr);
    img.mask = CreateBitmap(w, h, 1, 1, nullptr);
    Surface* c = SurfaceOfBitmap(img.color);
    Surface* m = SurfaceOfBitmap(img.mask);
    uint32_t keyPixel = ColorRefToPixel(key);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = src.GetPixel(part.left + x, part.top + y);
            bool clear = useKey && p == keyPixel;
            if (maskSrc) {
                // Without maskPart the mask is read at the picture's own coordinates: with
                // part.left 32, x 3 reads mask column 35.
                int mx = (maskPart ? maskPart->left : part.left) + x, my = (maskPart ? maskPart->top : part.top) + y;
                clear = clear || maskSrc->GetPixel(mx, my) != 0;
            }
            // Transparent pixels must be 0 in the colour bitmap, because DrawMaskedImage ORs it
            // onto the target and other bits there would show.
            if (c) c->SetPixel(x, y, clear ? 0 : p);
            if (m) m->SetPixel(x, y, clear ? 0xFFFFFF : 0);
        }
    }
    return img;
}

// Resets the handles after deleting, so freeing the same image twice does no harm and drawing it
// afterwards does nothing.
void FreeMaskedImage(MaskedImage& img) {
    if (img.color) DeleteObject(img.color);
    if (img.mask) DeleteObject(img.mask);
    img = MaskedImage{};
}

// Draws in two passes: ANDing the mask blackens the target where the picture is opaque, then ORing
// the colours fills those holes. Where the mask is white the AND keeps the target and the OR adds
// 0, so the old content stays.
void DrawMaskedImage(HDC dc, const MaskedImage& img, int x, int y, int cx, int cy, COLORREF opaqueBack,
                     bool selected) {
    if (!img.color || !img.mask) return;
    if (cx <= 0) cx = img.width;
    if (cy <= 0) cy = img.height;
    HDC mem = CreateCompatibleDC(dc);
    // The fill comes before both passes, so this colour shows through the transparent pixels.
    if (opaqueBack != CLR_INVALID) {
        RECT r{x, y, x + cx, y + cy};
        Fill(dc, r, opaqueBack);
    }
    // A 1-bit bitmap blitted to a colour device takes the text colour for 0 bits and the
    // background colour for 1 bits. Black and white make the mask work as a pure AND mask whatever
    // colours the caller had set, and those are put back at the end.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(mem, img.mask);
    StretchBlt(dc, x, y, cx, cy, mem, 0, 0, img.width, img.height, SRCAND);
    SelectObject(mem, img.color);
    StretchBlt(dc, x, y, cx, cy, mem, 0, 0, img.width, img.height, SRCPAINT);
    SelectObject(mem, old);
    DeleteDC(mem);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    if (selected) {
        // The selected look: every other pixel of the picture in the highlight colour.
        Surface* s = SurfaceOfDC(dc);
        Surface* m = SurfaceOfBitmap(img.mask);
        if (s && m) {
            COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
            // Odd rows start one pixel further right, which gives a checkerboard. Each target
            // pixel is mapped back to the mask, so a 16-wide image drawn 32 wide tests mask column
            // 5 for i = 10, and transparent pixels are not tinted.
            for (int j = 0; j < cy; ++j)
                for (int i = (j & 1); i < cx; i += 2)
                    if (m->GetPixel(i * img.width / cx, j * img.height / cy) == 0) SetPixel(dc, x + i, y + j, hi);
        }
    }
}

// Writes the pixels row by row, so both buffers need width * height entries; in a 16-wide image
// pixel (2, 1) lands at index 18. transparent may be null. On failure nothing is written.
bool MaskedImagePixels(const MaskedImage& img, uint32_t* out, bool* transparent) {
    Surface* c = SurfaceOfBitmap(img.color);
    Surface* m = SurfaceOfBitmap(img.mask);
    if (!c || !m) return false;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            out[y * img.width + x] = c->GetPixel(x, y);
            if (transparent) transparent[y * img.width + x] = m->GetPixel(x, y) != 0;
        }
    return true;
}

}  // namespace vell::ctl

using namespace vell::ctl;
using vell::Surface;
using vell::SurfaceOfBitmap;

namespace {

struct Icon {
    MaskedImage img;
    // Set for the standard pictures, which StandardIcon hands out again and again, so DestroyIcon
    // must leave them alone.
    bool shared = false;
};

std::mutex g_iconLock;
// The map is created on first use and never deleted, so it stays usable while other static objects
// are being destroyed.
std::map<HICON, std::unique_ptr<Icon>>& Icons() {
    static auto* m = new std::map<HICON, std::unique_ptr<Icon>>;
    return *m;
}
// Handles are made by counting up in steps of 0x10, the first being 0x7100010. A destroyed icon's
// number is not handed out again, so a stale handle fails the lookup instead of naming a newer
// icon.
uintptr_t g_nextIcon = 0x7100000;

// Takes over the bitmaps in img without copying them; the caller must not free them once a handle
// comes back.
HICON AddIcon(MaskedImage img, bool shared = false) {
    if (!img.color) return nullptr;
    std::lock_guard<std::mutex> g(g_iconLock);
    g_nextIcon += 0x10;
    HICON h = reinterpret_cast<HICON>(g_nextIcon);
    auto ic = std::make_unique<Icon>();
    ic->img = img;
    ic->shared = shared;
    Icons()[h] = std::move(ic);
    return h;
}

// A copy of an icon's picture (under the lock).
bool CopyOf(HICON h, MaskedImage* out) {
    std::lock_guard<std::mutex> g(g_iconLock);
    auto it = Icons().find(h);
    if (it == Icons().end()) return false;
    const MaskedImage& src = it->second->img;
    Surface* c = SurfaceOfBitmap(src.color);
    Surface* m = SurfaceOfBitmap(src.mask);
    if (!c || !m) return false;
    // No colour key is needed here: the source mask alone says what is transparent, and it uses
    // the same coordinates as the picture.
    RECT all{0, 0, src.width, src.height};
    *out = MakeMaskedImage(*c, all, false, 0, m, &all);
    return true;
}

// The device's standard pictures, drawn once.
HICON StandardIcon(WORD id) {
    static std::mutex lock;
    static std::map<WORD, HICON> made;
    // Held while the picture is drawn, so two threads asking for the same id get one icon. AddIcon
    // takes g_iconLock inside this lock, so code holding g_iconLock must not call StandardIcon.
    std::lock_guard<std::mutex> g(lock);
    auto it = made.find(id);
    if (it != made.end()) return it->second;
    int n = GetSystemMetrics(SM_CXICON);
    if (n <= 0) n = Scale(32);
    HBITMAP bmp = CreateBitmap(n, n, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    const COLORREF key = RGB(255, 0, 255);
    RECT all{0, 0, n, n};
    // What the shape leaves uncovered keeps the key colour and becomes transparent when the masked
    // image is made.
    Fill(dc, all, key);
    COLORREF back = RGB(0x00, 0x55, 0xCC);
    const char16_t* glyph = u"i";
    bool triangle = false;
    switch (id) {
    case 32513: back = RGB(0xD0, 0x10, 0x10); glyph = u"\u00D7"; break;  // stop
    case 32514: glyph = u"?"; break;
    case 32515: back = RGB(0xF0, 0xC0, 0x00); glyph = u"!"; triangle = true; break;
    case 32516: glyph = u"i"; break;
    default: back = RGB(0x40, 0x60, 0x90); glyph = u""; break;  // application: a plain window
    }
    HBRUSH br = CreateSolidBrush(back);
    HPEN pen = CreatePen(PS_SOLID, 1, back);
    HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
    if (triangle) {
        // For n = 32 the corners are (16, 1), (31, 30) and (0, 30).
        POINT p[3] = {{n / 2, 1}, {n - 1, n - 2}, {0, n - 2}};
        Polygon(dc, p, 3);
    } else if (*glyph) {
        Ellipse(dc, 1, 1, n - 1, n - 1);
    } else {
        Rectangle(dc, 2, 4, n - 2, n - 4);
        RECT in{4, 4 + n / 6, n - 4, n - 6};
        Fill(dc, in, RGB(255, 255, 255));
    }
    // The brush and pen must be out of the DC before they are deleted.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(br);
    DeleteObject(pen);
    if (*glyph) {
        LOGFONTW lf{};
        // A negative height asks for the character height rather than the cell height; n = 32
        // gives -20.
        lf.lfHeight = -(n * 5 / 8);
        lf.lfWeight = FW_BOLD;
        HFONT f = CreateFontIndirect(&lf);
        HGDIOBJ of = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, triangle ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // The triangle is wider towards its base, so its sign is centred in a box starting n / 8
        // lower, 4 pixels for n = 32.
        RECT tr{0, triangle ? n / 8 : 0, n, n};
        DrawText(dc, glyph, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, of);
        DeleteObject(f);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    HICON icon = nullptr;
    if (Surface* s = SurfaceOfBitmap(bmp)) icon = AddIcon(MakeMaskedImage(*s, all, true, key), true);
    // The masked image holds its own copy of the pixels, so the drawing bitmap can go.
    DeleteObject(bmp);
    made[id] = icon;
    return icon;
}

// Finds the path of an image file, either given directly as name or looked up as a resource, and
// decodes it as PNG. Resources are found by number only; a string name is refused. An icon id
// missing under RT_ICON is tried under RT_GROUP_ICON too.
std::unique_ptr<Surface> LoadResourceImage(HINSTANCE module, LPCWSTR name, LPCWSTR type, UINT fuLoad) {
    std::string path;
    if (fuLoad & LR_LOADFROMFILE) {
        if (!name || IS_INTRESOURCE(name)) return nullptr;
        path = vell::ToUtf8(std::u16string(name));
    } else {
        if (!IS_INTRESOURCE(name)) return nullptr;
        const vell::ImageResource* img = vell::FindImageResource(module, (UINT)(ULONG_PTR)name, type);
        if (!img && type == RT_ICON) img = vell::FindImageResource(module, (UINT)(ULONG_PTR)name, RT_GROUP_ICON);
        if (!img) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        path = vell::ToUtf8(vell::ImageResourcePath(*img));
    }
    return vell::LoadSurfacePng(path.c_str());
}

// Turns magenta pixels transparent and registers the result. A cx or cy of 0 or less keeps that
// side's natural length.
HICON IconFromSurface(const Surface& s, int cx, int cy) {
    RECT all{0, 0, s.Width(), s.Height()};
    MaskedImage img = MakeMaskedImage(s, all, true, RGB(255, 0, 255));
    if ((cx > 0 && cx != img.width) || (cy > 0 && cy != img.height)) {
        // Stretch into a picture of the asked size.
        int w = cx > 0 ? cx : img.width, h = cy > 0 ? cy : img.height;
        Surface big(w, h);
        // Takes the nearest source pixel without blending, so magenta stays exact and can be keyed
        // again after stretching. From 16 to 32 pixels, x = 31 reads column 15.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) big.SetPixel(x, y, s.GetPixel(x * s.Width() / w, y * s.Height() / h));
        FreeMaskedImage(img);
        img = MakeMaskedImage(big, RECT{0, 0, w, h}, true, RGB(255, 0, 255));
    }
    return AddIcon(img);
}

}  // namespace

HICON LoadIcon(HINSTANCE hInstance, LPCWSTR name) {
    // Ids outside this range, and those given with a module, go on to the resource lookup.
    if (!hInstance && IS_INTRESOURCE(name)) {
        WORD id = (WORD)(ULONG_PTR)name;
        if (id >= 32512 && id <= 32517) return StandardIcon(id);
    }
    auto s = LoadResourceImage(hInstance, name, RT_ICON, 0);
    return s ? IconFromSurface(*s, 0, 0) : nullptr;
}

HANDLE LoadImage(HINSTANCE hInstance, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if (type == IMAGE_BITMAP) {
        if (!(fuLoad & LR_LOADFROMFILE)) return LoadBitmap(hInstance, name);
        auto s = LoadResourceImage(hInstance, name, RT_BITMAP, fuLoad);
        if (!s) return nullptr;
        HBITMAP bmp = CreateBitmap(s->Width(), s->Height(), 1, 32, nullptr);
        if (Surface* t = SurfaceOfBitmap(bmp))
            for (int y = 0; y < s->Height(); ++y)
                for (int x = 0; x < s->Width(); ++x) t->SetPixel(x, y, s->GetPixel(x, y));
        return bmp;
    }
    if (type != IMAGE_ICON) return nullptr;
    // Each side is defaulted on its own, so a caller may fix one and leave the other 0.
    if ((fuLoad & LR_DEFAULTSIZE) && cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if ((fuLoad & LR_DEFAULTSIZE) && cy == 0) cy = GetSystemMetrics(SM_CYICON);
    if (!hInstance && IS_INTRESOURCE(name) && !(fuLoad & LR_LOADFROMFILE)) {
        HICON std = LoadIcon(nullptr, name);
        if (std) return std;
    }
    auto s = LoadResourceImage(hInstance, name, RT_ICON, fuLoad);
    return s ? IconFromSurface(*s, cx, cy) : nullptr;
}

BOOL DestroyIcon(HICON h) {
    std::lock_guard<std::mutex> g(g_iconLock);
    auto it = Icons().find(h);
    if (it == Icons().end()) return FALSE;
    // Reports success although nothing is freed, so callers need not know whether an icon is
    // shared.
    if (it->second->shared) return TRUE;
    // Erasing the entry frees only the record, so the bitmaps have to be deleted first.
    FreeMaskedImage(it->second->img);
    Icons().erase(it);
    return TRUE;
}

// The copy is never shared, even when h is a standard icon, so it has to be destroyed.
HICON CopyIcon(HICON h) {
    MaskedImage img;
    return CopyOf(h, &img) ? AddIcon(img) : nullptr;
}

// Without a mask bitmap every pixel is opaque. The hotspot and fIcon fields are not read.
HICON CreateIconIndirect(PICONINFO ii) {
    if (!ii || !ii->hbmColor) return nullptr;
    Surface* c = SurfaceOfBitmap(ii->hbmColor);
    Surface* m = ii->hbmMask ? SurfaceOfBitmap(ii->hbmMask) : nullptr;
    if (!c) return nullptr;
    RECT all{0, 0, c->Width(), c->Height()};
    return AddIcon(MakeMaskedImage(*c, all, false, 0, m, &all));
}

BOOL GetIconInfo(HICON h, PICONINFO ii) {
    if (!ii) return FALSE;
    MaskedImage img;
    if (!CopyOf(h, &img)) return FALSE;
    ii->fIcon = TRUE;
    // No hotspot is stored, so the centre is reported: 16 for a 32-pixel icon.
    ii->xHotspot = DWORD(img.width / 2);
    ii->yHotspot = DWORD(img.height / 2);
    ii->hbmColor = img.color;
    ii->hbmMask = img.mask;
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
    MaskedImage img;
    {
        std::lock_guard<std::mutex> g(g_iconLock);
        auto it = Icons().find(h);
        if (it == Icons().end() || !hdc) return FALSE;
        img = it->second->img;  // the bitmaps stay owned by the icon; drawing does not change them
    }
    // Sizes are settled in two steps: with DI_DEFAULTSIZE a 0 becomes the system icon size, then
    // whatever is still 0 or negative becomes the icon's own size.
    if (flags & DI_DEFAULTSIZE) {
        if (cx == 0) cx = GetSystemMetrics(SM_CXICON);
        if (cy == 0) cy = GetSystemMetrics(SM_CYICON);
    }
    if (cx <= 0) cx = img.width;
    if (cy <= 0) cy = img.height;
    // The brush paints the whole rectangle first, so it shows behind the transparent pixels.
    if (flicker) {
        RECT r{x, y, x + cx, y + cy};
        FillRect(hdc, &r, flicker);
    }
    // Only DI_MASK without DI_IMAGE copies the bare mask; other flag combinations draw the full
    // picture.
    if ((flags & DI_NORMAL) == DI_MASK) {
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, img.mask);
        StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, img.width, img.height, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return TRUE;
    }
    DrawMaskedImage(hdc, img, x, y, cx, cy);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON h) { return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL); }

bool vell::IconSize(HICON icon, SIZE* size) {
    std::lock_guard<std::mutex> g(g_iconLock);
    auto it = Icons().find(icon);
    if (it == Icons().end()) return false;
    // size may be null when the caller only wants to know whether the handle is live.
    if (size) *size = SIZE{it->second->img.width, it->second->img.height};
    return true;
}

int vell::LiveIconCount() {
    std::lock_guard<std::mutex> g(g_iconLock);
    int n = 0;
    for (const auto& [h, icon] : Icons()) n += !icon->shared;
    return n;
}
