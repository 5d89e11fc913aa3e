// ImageList.cpp: image lists (ImageList.h).
#include "gdi/ImageList.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "controls/ControlSupport.h"
#include "gdi/Icons.h"
#include "afx/Resources.h"
#include "gdi/Surface.h"

using namespace vell::ctl;

// Keeps lists of equal-sized masked pictures and draws them by index. A list is registered in a
// global set when created, and the public calls check a handle against that set before they touch
// the list. Bitmaps are cut into cells by AddStrip and icons are redrawn at the cell size by
// FromIcon; both end in MakeMaskedImage, so a list holds its own copies. The list owns those
// bitmaps, so code that drops or overwrites an entry must free it with FreeMaskedImage.
struct _IMAGELIST {
    // Recursive because ImageList_Replace calls AddStrip with the lock held, and ImageList_Copy
    // may lock one list as both source and target.
    std::recursive_mutex lock;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<MaskedImage> images;
};

namespace {

// Guards only the set of live handles, not the contents of a list.
std::mutex g_listsLock;
std::set<HIMAGELIST>& Lists() {
    static auto* s = new std::set<HIMAGELIST>;
    return *s;
}

// Compares the pointer with the registered ones without dereferencing it, so a null, destroyed or
// made-up handle is simply refused.
bool Valid(HIMAGELIST h) {
    std::lock_guard<std::mutex> g(g_listsLock);
    return h && Lists().count(h);
}

// Splits a bitmap into images of the list's size and appends them.
int AddStrip(HIMAGELIST l, HBITMAP bmp, bool useKey, COLORREF key, HBITMAP mask) {
    vell::Surface* s = vell::SurfaceOfBitmap(bmp);
    vell::Surface* m = mask ? vell::SurfaceOfBitmap(mask) : nullptr;
    if (!s || l->cx <= 0 || l->cy <= 0) return -1;
    // Only whole cells count: a bitmap 100 wide with 16-wide cells gives 6 images, and the last 4
    // columns are dropped.
    int n = s->Width() / l->cx;
    if (n <= 0) return -1;
    std::lock_guard<std::recursive_mutex> g(l->lock);
    int first = (int)l->images.size();
    for (int i = 0; i < n; ++i) {
        // Cell 2 of a 16-wide list covers columns 32 to 47. A bitmap lower than the cell gives a
        // lower image, which drawing stretches to the cell height.
        RECT part{i * l->cx, 0, (i + 1) * l->cx, std::min(l->cy, s->Height())};
        // A mask from the caller counts only with ILC_MASK, as on the platform.
        bool withMask = m && (l->flags & ILC_MASK);
        l->images.push_back(MakeMaskedImage(*s, part, useKey, key, withMask ? m : nullptr, withMask ? &part : nullptr));
    }
    return first;
}

MaskedImage Blank(int cx, int cy) {
    vell::Surface empty(cx, cy);
    return MakeMaskedImage(empty, RECT{0, 0, cx, cy}, true, RGB(0, 0, 0));
}

// An icon's picture at the list's size.
MaskedImage FromIcon(HIMAGELIST l, HICON icon) {
    MaskedImage out;
    HBITMAP bmp = CreateBitmap(l->cx, l->cy, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, l->cx, l->cy};
    const COLORREF key = RGB(255, 0, 255);
    // DrawIconEx leaves the target alone under transparent pixels, so the key colour survives
    // there and marks them for the new mask.
    Fill(dc, all, key);
    BOOL ok = DrawIconEx(dc, 0, 0, icon, l->cx, l->cy, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    // When the icon is unknown, out stays without bitmaps, which ImageList_ReplaceIcon takes as
    // failure.
    if (ok)
        if (vell::Surface* s = vell::SurfaceOfBitmap(bmp)) out = MakeMaskedImage(*s, all, true, key);
    DeleteObject(bmp);
    return out;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    auto* l = new _IMAGELIST;
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    // cInitial only reserves room and the list starts empty. The clamp turns -5 into 0 and 5000
    // into 1024.
    l->images.reserve(size_t(std::clamp(cInitial, 0, 1024)));
    std::lock_guard<std::mutex> g(g_listsLock);
    Lists().insert(l);
    return l;
}

BOOL ImageList_Destroy(HIMAGELIST h) {
    {
        std::lock_guard<std::mutex> g(g_listsLock);
        // Taking the handle out of the set decides who destroys the list: a second call finds
        // nothing to erase and returns FALSE before touching the memory.
        if (!h || !Lists().erase(h)) return FALSE;
    }
    for (auto& i : h->images) FreeMaskedImage(i);
    delete h;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    if (!Valid(h)) return 0;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    return (int)h->images.size();
}

BOOL ImageList_SetImageCount(HIMAGELIST h, UINT n) {
    if (!Valid(h) || n > 100000) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    while (h->images.size() > n) {
        // Popping an entry does not delete its bitmaps, so they are freed first.
        FreeMaskedImage(h->images.back());
        h->images.pop_back();
    }
    while (h->images.size() < n) h->images.push_back(Blank(h->cx, h->cy));
    return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    if (!Valid(h)) return -1;
    return AddStrip(h, image, false, 0, mask);
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
    if (!Valid(h)) return -1;
    // CLR_NONE as the key means no pixel is transparent.
    return AddStrip(h, image, key != CLR_NONE, key, nullptr);
}

int ImageList_ReplaceIcon(HIMAGELIST h, int i, HICON icon) {
    if (!Valid(h)) return -1;
    // The picture is made before the index is checked, so the failing path below has to free it.
    MaskedImage img = FromIcon(h, icon);
    if (!img.color) return -1;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0) {
        h->images.push_back(img);
        return (int)h->images.size() - 1;
    }
    if (i >= (int)h->images.size()) {
        FreeMaskedImage(img);
        return -1;
    }
    // The old bitmaps go before the slot is overwritten, since their handles would otherwise be
    // lost.
    FreeMaskedImage(h->images[size_t(i)]);
    h->images[size_t(i)] = img;
    return i;
}

// Lets AddStrip append the new pictures, then moves the first into slot i and drops the rest. With
// 5 images, i = 1 and a strip of 3, the new ones sit at 5, 6 and 7; 5 moves to slot 1, 6 and 7 are
// freed, and the list is cut back to 5.
BOOL ImageList_Replace(HIMAGELIST h, int i, HBITMAP image, HBITMAP mask) {
    if (!Valid(h)) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0 || i >= (int)h->images.size()) return FALSE;
    size_t before = h->images.size();
    if (AddStrip(h, image, false, 0, mask) < 0) return FALSE;
    MaskedImage fresh = h->images[before];
    for (size_t k = before; k < h->images.size(); ++k)
        if (k != before) FreeMaskedImage(h->images[k]);
    // Drops the entries without freeing bitmaps: the extra ones are already freed and the first
    // lives on in fresh.
    h->images.resize(before);
    FreeMaskedImage(h->images[size_t(i)]);
    h->images[size_t(i)] = fresh;
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int i) {
    if (!Valid(h)) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0) {
        for (auto& img : h->images) FreeMaskedImage(img);
        h->images.clear();
        return TRUE;
    }
    if (i >= (int)h->images.size()) return FALSE;
    FreeMaskedImage(h->images[size_t(i)]);
    // Later images move down by one, so indexes a caller kept beyond i now name the next picture.
    h->images.erase(h->images.begin() + i);
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST h, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF, UINT style) {
    if (!Valid(h) || !dc) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0 || i >= (int)h->images.size()) return FALSE;
    const MaskedImage& img = h->images[size_t(i)];
    // CLR_DEFAULT is replaced by the list's colour first; ILD_TRANSPARENT then overrides whichever
    // colour was chosen.
    if (bk == CLR_DEFAULT) bk = h->bk;
    if (style & ILD_TRANSPARENT) bk = CLR_NONE;
    if (style & ILD_MASK) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, img.mask);
        StretchBlt(dc, x, y, dx > 0 ? dx : h->cx, dy > 0 ? dy : h->cy, mem, 0, 0, img.width, img.height, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return TRUE;
    }
    // A dx or dy of 0 or less means the list's cell size. Either blend flag gives the same
    // highlighted look.
    DrawMaskedImage(dc, img, x, y, dx > 0 ? dx : h->cx, dy > 0 ? dy : h->cy, bk, (style & (ILD_BLEND25 | ILD_BLEND50)) != 0);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int i, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(h, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    if (!Valid(h)) return FALSE;
    if (cx) *cx = h->cx;
    if (cy) *cy = h->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST h, int cx, int cy) {
    if (!Valid(h) || cx <= 0 || cy <= 0) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    // The stored pictures were cut for the old cell size, so they are discarded rather than
    // rescaled.
    for (auto& img : h->images) FreeMaskedImage(img);
    h->images.clear();
    h->cx = cx;
    h->cy = cy;
    return TRUE;
}

// Returns the previous colour, and CLR_NONE for a bad handle as well.
COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF c) {
    if (!Valid(h)) return CLR_NONE;
    COLORREF old = h->bk;
    h->bk = c;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) { return Valid(h) ? h->bk : CLR_NONE; }

HICON ImageList_GetIcon(HIMAGELIST h, int i, UINT) {
    if (!Valid(h)) return nullptr;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0 || i >= (int)h->images.size()) return nullptr;
    // Lends the list's bitmaps to CreateIconIndirect, which copies them, so the icon outlives
    // changes to the list.
    ICONINFO ii{TRUE, 0, 0, h->images[size_t(i)].mask, h->images[size_t(i)].color};
    return CreateIconIndirect(&ii);
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int i, IMAGEINFO* info) {
    if (!Valid(h) || !info) return FALSE;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    if (i < 0 || i >= (int)h->images.size()) return FALSE;
    // These are the list's own bitmaps, not copies: the caller must not delete them, and they go
    // when the image is replaced or removed.
    info->hbmImage = h->images[size_t(i)].color;
    info->hbmMask = h->images[size_t(i)].mask;
    // Each image has its own bitmap, so the rectangle starts at 0, 0 for every index.
    info->rcImage = RECT{0, 0, h->cx, h->cy};
    return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags) {
    if (!Valid(dst) || !Valid(src)) return FALSE;
    // Takes both locks without risk of deadlock when another thread copies the other way round.
    std::scoped_lock g(dst->lock, src->lock);
    if (iDst < 0 || iSrc < 0 || iDst >= (int)dst->images.size() || iSrc >= (int)src->images.size()) return FALSE;
    // Swapping works only inside one list; between two lists the flag is ignored and the image is
    // copied.
    if (dst == src && (flags & ILCF_SWAP)) {
        std::swap(dst->images[size_t(iDst)], dst->images[size_t(iSrc)]);
        return TRUE;
    }
    const MaskedImage& s = src->images[size_t(iSrc)];
    vell::Surface* c = vell::SurfaceOfBitmap(s.color);
    vell::Surface* m = vell::SurfaceOfBitmap(s.mask);
    if (!c || !m) return FALSE;
    RECT all{0, 0, s.width, s.height};
    // The copy is made before the target is freed, which matters when both indexes name the same
    // slot.
    MaskedImage copy = MakeMaskedImage(*c, all, false, 0, m, &all);
    FreeMaskedImage(dst->images[size_t(iDst)]);
    dst->images[size_t(iDst)] = copy;
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST h) {
    if (!Valid(h)) return nullptr;
    std::lock_guard<std::recursive_mutex> g(h->lock);
    // Takes g_listsLock while holding the list's lock. Nothing here locks a list while holding
    // g_listsLock, and that order must stay.
    HIMAGELIST d = ImageList_Create(h->cx, h->cy, h->flags, (int)h->images.size(), 1);
    if (!d) return nullptr;
    d->bk = h->bk;
    for (auto& s : h->images) {
        vell::Surface* c = vell::SurfaceOfBitmap(s.color);
        vell::Surface* m = vell::SurfaceOfBitmap(s.mask);
        RECT all{0, 0, s.width, s.height};
        // An image that cannot be read is replaced by a blank one, so the later images keep their
        // indexes.
        d->images.push_back(c && m ? MakeMaskedImage(*c, all, false, 0, m, &all) : Blank(h->cx, h->cy));
    }
    return d;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE hi, LPCWSTR name, int cx, int grow, COLORREF key, UINT type, UINT) {
    if (type != IMAGE_BITMAP) return nullptr;
    HBITMAP bmp = LoadBitmap(hi, name);
    if (!bmp) return nullptr;
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    // Without a width the cells are square: a 96 by 16 strip becomes six 16 by 16 images.
    if (cx <= 0) cx = bm.bmHeight;
    HIMAGELIST l = ImageList_Create(cx, bm.bmHeight, key != CLR_NONE ? ILC_MASK | ILC_COLOR32 : ILC_COLOR32,
                                    cx > 0 ? bm.bmWidth / cx : 0, grow);
    if (l) ImageList_AddMasked(l, bmp, key);
    DeleteObject(bmp);
    return l;
}
