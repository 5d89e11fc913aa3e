// Gdi.cpp: the GDI handle table, stock objects, device contexts and their
// state, bitmaps, system colours, device capabilities and rectangle helpers.
#include "gdi/Gdi.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/GdiObject.h"
#include "gdi/ScreenSetting.h"

namespace vell {

// ---- handle table ------------------------------------------------------------

namespace {

// Hands out numeric handles for drawing objects and answers the calls that take them. A create
// call builds an object and files it in one locked table; later calls turn the handle back into a
// shared reference, so an object still in use outlives the removal of its handle. Stock objects
// are built on first request and cached. A device context holds references to its selected brush,
// pen, font and bitmap, and saving it stacks copies of that state. Pixel calls work through
// surfaces, and a mark on each non-stock bitmap ties it to the one memory DC it is selected in.
struct GdiTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, GdiPtr> objects;
    // Handles are small numbers in a range of their own (never 0, never
    // reused), apart from the core's handles and from real pointers.
    uintptr_t next = 0x7e000010;
};

GdiTable& Table() {
    static GdiTable* t = new GdiTable;  // outlives static destructors of other libraries
    return *t;
}

}  // namespace

// Writes the new handle into the object before the table can hand it out, all under the table
// lock. Handles step by 4, so the first is 0x7e000010 and the next 0x7e000014. The table keeps a
// strong reference until RemoveGdi drops it.
HGDIOBJ AddGdiObject(GdiPtr obj) {
    GdiTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t h = t.next;
    t.next += 4;
    obj->handle = reinterpret_cast<HGDIOBJ>(h);
    t.objects.emplace(h, std::move(obj));
    return reinterpret_cast<HGDIOBJ>(h);
}

// Returns a strong reference taken under the lock, so another thread deleting the handle a moment
// later cannot free the object under the caller. Null and unknown handles both give null.
GdiPtr LookupGdi(HGDIOBJ h) {
    if (!h) return nullptr;
    GdiTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

// Drops only the table's own reference. DeleteDC and DeleteObject hold a reference of their own
// across this call, so the object's destructor does not run while the table lock is held; a new
// caller should do the same.
bool RemoveGdi(HGDIOBJ h) {
    GdiTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.objects.erase(reinterpret_cast<uintptr_t>(h)) > 0;
}

// Walks the whole table under its lock. Screen and memory DCs are counted together whichever of
// the two types is asked for. Stock objects are left out, and so is a deleted object that a DC
// still holds, since its handle has already gone from the table.
int LiveGdiObjectCount(DWORD objectType) {
    GdiKind kind;
    switch (objectType) {
    case OBJ_DC:
    case OBJ_MEMDC: kind = GdiKind::DC; break;
    case OBJ_BITMAP: kind = GdiKind::Bitmap; break;
    case OBJ_BRUSH: kind = GdiKind::Brush; break;
    case OBJ_PEN: kind = GdiKind::Pen; break;
    case OBJ_FONT: kind = GdiKind::Font; break;
    case OBJ_REGION: kind = GdiKind::Region; break;
    default: return 0;
    }
    GdiTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    int n = 0;
    for (const auto& [h, obj] : t.objects) n += obj->kind == kind && !obj->stock;
    return n;
}

std::shared_ptr<DeviceContext> LookupDC(HDC hdc) { return LookupGdiAs<DeviceContext>(hdc, GdiKind::DC); }

// ---- stock objects ---------------------------------------------------------------

namespace {

// Guards the lazily filled stock caches below. It is taken before the table lock, because
// MakeStock calls AddGdiObject while it is held; code that holds the table lock must not ask for a
// stock object.
std::mutex g_stockLock;

// Sets the stock flag before the object enters the table, so no other thread can look it up and
// delete it as an ordinary one. Callers hold g_stockLock.
template <class T>
std::shared_ptr<T> MakeStock(std::shared_ptr<T> obj) {
    obj->stock = true;
    AddGdiObject(obj);
    return obj;
}

// Builds the brush without a handle; the caller decides whether it becomes a stock or an ordinary
// object. The top byte of the colour is dropped, leaving the three 8-bit channels.
std::shared_ptr<GdiBrush> NewBrush(COLORREF c, bool null) {
    auto b = std::make_shared<GdiBrush>();
    b->color = c & 0xFFFFFF;
    b->null = null;
    return b;
}

// A width of zero or less becomes 1, so the stored pen is at least one unit wide.
std::shared_ptr<GdiPen> NewPen(int style, int width, COLORREF c) {
    auto p = std::make_shared<GdiPen>();
    p->style = style;
    p->width = std::max(1, width);
    p->color = c & 0xFFFFFF;
    return p;
}

// System colours: a light, plain scheme of the device. Label text defaults
// to the scroll-bar colour, so that one is black.
const COLORREF kSysColors[COLOR_COUNT] = {
    RGB(0x00, 0x00, 0x00),  // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80),  // COLOR_BACKGROUND
    RGB(0x00, 0x33, 0x99),  // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    RGB(0x00, 0x33, 0x99),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xD6, 0xD3, 0xCE),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    RGB(0x40, 0x40, 0x40),  // COLOR_3DDKSHADOW
    RGB(0xE8, 0xE6, 0xE2),  // COLOR_3DLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    RGB(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_STATIC
    RGB(0x00, 0x00, 0x00),  // COLOR_STATICTEXT
    RGB(0x00, 0x33, 0x99),  // COLOR_GRADIENTACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_GRADIENTINACTIVECAPTION
};

// Strips the flag bit some callers put on a colour index, then checks the range. Gives -1 for
// anything outside the table, which callers must test before indexing.
int SysColorIndex(int index) {
    index &= ~SYS_COLOR_INDEX_FLAG;
    return (index >= 0 && index < COLOR_COUNT) ? index : -1;
}

}  // namespace

// The brush numbers start at 0 and index the cache directly. Each brush is made on the first
// request for it and then kept by the cache, so every later request returns the same object and
// handle.
std::shared_ptr<GdiBrush> StockBrush(int which) {
    static std::array<std::shared_ptr<GdiBrush>, 6> brushes;
    if (which < 0 || which > NULL_BRUSH) return nullptr;
    std::lock_guard<std::mutex> g(g_stockLock);
    auto& b = brushes[size_t(which)];
    if (!b) {
        // Ordered by stock brush number. The last entry only fills the slot of NULL_BRUSH, which
        // is marked as null rather than drawn in that colour.
        static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                          RGB(64, 64, 64), RGB(0, 0, 0), 0};
        b = MakeStock(NewBrush(colors[which], which == NULL_BRUSH));
    }
    return b;
}

// The cache is indexed from WHITE_PEN, so the range check must come first. All three pens are one
// unit wide; the null one differs by its style.
std::shared_ptr<GdiPen> StockPen(int which) {
    static std::array<std::shared_ptr<GdiPen>, 3> pens;
    if (which < WHITE_PEN || which > NULL_PEN) return nullptr;
    std::lock_guard<std::mutex> g(g_stockLock);
    auto& p = pens[size_t(which - WHITE_PEN)];
    if (!p) {
        if (which == WHITE_PEN) p = MakeStock(NewPen(PS_SOLID, 1, RGB(255, 255, 255)));
        if (which == BLACK_PEN) p = MakeStock(NewPen(PS_SOLID, 1, RGB(0, 0, 0)));
        if (which == NULL_PEN) p = MakeStock(NewPen(PS_NULL, 1, 0));
    }
    return p;
}

std::shared_ptr<GdiFont> StockFont(int which) {
    static std::array<std::shared_ptr<GdiFont>, 8> fonts;
    // DEFAULT_PALETTE lies inside the range of font numbers but is not a font, so it is refused by
    // name and its cache slot stays empty.
    if (which < OEM_FIXED_FONT || which > DEFAULT_GUI_FONT || which == DEFAULT_PALETTE) return nullptr;
    std::lock_guard<std::mutex> g(g_stockLock);
    auto& f = fonts[size_t(which - OEM_FIXED_FONT)];
    if (!f) {
        auto font = std::make_shared<GdiFont>();
        // Three of the numbers ask for a fixed-pitch face; the remaining ones all share the
        // proportional face.
        bool fixed = which == OEM_FIXED_FONT || which == ANSI_FIXED_FONT || which == SYSTEM_FIXED_FONT;
        // Height 0 asks the font layer for the device's default size.
        font->lf.lfHeight = 0;
        font->lf.lfWeight = FW_NORMAL;
        const char16_t* face = fixed ? u"Monospace" : u"Tahoma";
        // Stops one short of LF_FACESIZE, leaving the last element for the terminating zero.
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) font->lf.lfFaceName[i] = face[i];
        font->lf.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        f = MakeStock(font);
    }
    return f;
}

// One white mono pixel shared by every fresh memory DC. Being stock, it is exempt from the rule
// that a bitmap is selected in one DC at a time. It does not set explicitMono, unlike a 1-bit
// bitmap from CreateBitmap.
std::shared_ptr<GdiBitmap> DefaultDCBitmap() {
    static std::shared_ptr<GdiBitmap> bmp;
    std::lock_guard<std::mutex> g(g_stockLock);
    if (!bmp) {
        auto b = std::make_shared<GdiBitmap>();
        b->surface = std::make_unique<Surface>(1, 1, PixelFormat::Mono1);
        b->surface->SetPixel(0, 0, 0xFFFFFF);
        bmp = MakeStock(b);
    }
    return bmp;
}

namespace {

// Keeps one stock brush per system colour, made on first use. An index outside the table gives
// null before the cache is touched.
std::shared_ptr<GdiBrush> SysBrush(int index) {
    static std::array<std::shared_ptr<GdiBrush>, COLOR_COUNT> brushes;
    int i = SysColorIndex(index);
    if (i < 0) return nullptr;
    std::lock_guard<std::mutex> g(g_stockLock);
    auto& b = brushes[size_t(i)];
    if (!b) b = MakeStock(NewBrush(kSysColors[i], false));
    return b;
}

}  // namespace

// Accepts a system colour index plus one in place of a handle, as window classes do. With
// COLOR_WINDOW at index 5, the value 6 gives the white window brush. Real handles start at
// 0x7e000010, so the two ranges cannot meet.
std::shared_ptr<GdiBrush> BrushFromHandle(HBRUSH br) {
    uintptr_t v = reinterpret_cast<uintptr_t>(br);
    if (v >= 1 && v <= COLOR_COUNT) return SysBrush(int(v - 1));
    return LookupGdiAs<GdiBrush>(br, GdiKind::Brush);
}

// ---- screen facts -------------------------------------------------------------

namespace {

// Guards the screen size, the dpi and the flag that says whether they have been settled.
std::mutex g_screenLock;
bool g_screenSet = false;
int g_screenW = 480, g_screenH = 640, g_screenDpi = 192;

// Must be called with g_screenLock held. It reads the environment on the first query only, and not
// at all when SetGdiScreenInfo came first.
void LoadScreenDefaults() {
    if (g_screenSet) return;
    g_screenSet = true;
    const ScreenSetting screen = ParseScreenSetting(std::getenv("VELL_SCREEN"));
    g_screenW = screen.width;
    g_screenH = screen.height;
    g_screenDpi = screen.dpi;
}

}  // namespace

void SetGdiScreenInfo(int width, int height, int dpi) {
    std::lock_guard<std::mutex> g(g_screenLock);
    // Set even when the arguments change nothing, so that a later query does not replace these
    // values with the environment's.
    g_screenSet = true;
    // A value of zero or less leaves that measure as it was, so a caller can change one without
    // knowing the others.
    if (width > 0) g_screenW = width;
    if (height > 0) g_screenH = height;
    if (dpi > 0) g_screenDpi = dpi;
}

// Copies all three values under one lock, so a caller never sees the width of one setting with the
// height of another. Null pointers are skipped.
void GetGdiScreenInfo(int* width, int* height, int* dpi) {
    std::lock_guard<std::mutex> g(g_screenLock);
    LoadScreenDefaults();
    if (width) *width = g_screenW;
    if (height) *height = g_screenH;
    if (dpi) *dpi = g_screenDpi;
}

// ---- the layer's DC calls ------------------------------------------------------------

namespace {

// Every new DC must pass through here: SelectObject and GetCurrentObject read the handles of the
// brush, pen and font without testing for null. The bitmap is left to the caller, since only
// memory DCs have one.
void InitState(DCState& st) {
    st.brush = StockBrush(WHITE_BRUSH);
    st.pen = StockPen(BLACK_PEN);
    st.font = StockFont(SYSTEM_FONT);
}

}  // namespace

// Makes a DC that draws on a surface owned by someone else. It keeps only the pointer, so the
// surface must outlive the DC's use of it.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT& clip) {
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = false;
    dc->target = surface;
    dc->surfaceOrigin = origin;
    dc->surfaceLimit = clip;
    InitState(dc->st);
    return static_cast<HDC>(AddGdiObject(dc));
}

// The pointer is borrowed. The reference to the DC ends on return, so the caller must make sure
// that the DC and its surface stay alive while it is used.
Surface* SurfaceOfDC(HDC hdc) {
    auto dc = LookupDC(hdc);
    return dc ? dc->GetSurface() : nullptr;
}

// The surface belongs to the bitmap, so the pointer is good only while a handle or a DC keeps that
// bitmap alive.
Surface* SurfaceOfBitmap(HBITMAP bmp) {
    auto b = LookupGdiAs<GdiBitmap>(bmp, GdiKind::Bitmap);
    return b ? b->surface.get() : nullptr;
}

POINT DeviceOriginOfDC(HDC hdc) {
    auto dc = LookupDC(hdc);
    // An unknown DC gives 0,0, which a caller cannot tell from a real origin at that point.
    if (!dc) return POINT{0, 0};
    return POINT{dc->SX(0), dc->SY(0)};
}

}  // namespace vell

using namespace vell;

// ---- rectangles ------------------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
// A null pointer counts as empty, and so does an inverted rectangle. Right and bottom are
// exclusive, so equal edges enclose nothing.
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }
BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL PtInRect(const RECT* r, POINT pt) {
    // Left and top are inside, right and bottom are not: for a rectangle from 0 to 10, x = 0 and x
    // = 9 hit while x = 10 misses.
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Moves both sides of each axis, so the width grows by twice dx. Negative values shrink and may
// invert the rectangle: 0 to 10 inflated by -6 becomes 6 to 4, which IsRectEmpty reports as empty.
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Worked out in a local first, so dst may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch share no pixel: 0 to 10 and 10 to 20 meet at left = right = 10
    // and give FALSE with a zeroed result.
    if (r.left >= r.right || r.top >= r.bottom) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // An empty input must not take part in the min and max, or its position would stretch the
    // result. An empty rectangle at 5,5 joined with 10,10 to 20,20 gives just the second one.
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Works on a copy, so dst may be a or b.
    RECT r = *a;
    RECT i;
    // The overlap must span one whole axis and reach an edge of the other. Taking 6..20 by -5..20
    // from 0..10 by 0..10 overlaps in 6..10 by 0..10, so the right edge moves to 6. A band through
    // the middle or a bite from a corner leaves the rectangle as it was.
    if (IntersectRect(&i, a, b)) {
        // Only a cut that leaves a rectangle changes it.
        if (i.top == r.top && i.bottom == r.bottom) {
            // When b covers a completely this branch runs too: left moves onto right, and the
            // empty test below turns that into FALSE.
            if (i.left == r.left) r.left = i.right;
            else if (i.right == r.right) r.right = i.left;
        } else if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top) r.top = i.bottom;
            else if (i.bottom == r.bottom) r.bottom = i.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// Multiplies in 64 bits, so the product of two ints cannot overflow before the division. Returns
// -1 for a zero denominator or a quotient too large for int, a value that can also be a true
// result.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long v = (long long)number * numerator;
    long long d = denominator;
    // Rounds half away from zero, as the platform does.
    bool neg = (v < 0) != (d < 0);
    long long av = v < 0 ? -v : v, ad = d < 0 ? -d : d;
    // Adding half the divisor to the magnitude does the rounding: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
    // and with -5 the sign is put back afterwards for -3.
    long long q = (av + ad / 2) / ad;
    long long r = neg ? -q : q;
    if (r > INT32_MAX || r < INT32_MIN) return -1;
    return int(r);
}

// ---- device contexts ----------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
    // The DC passed in is ignored: every memory DC starts with the same state and the shared 1x1
    // bitmap, and gets a useful surface only when a bitmap is selected.
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = true;
    InitState(dc->st);
    dc->st.bitmap = DefaultDCBitmap();
    return static_cast<HDC>(AddGdiObject(dc));
}

namespace {

// Marks the bitmap a memory DC holds as selected into it (take) or free again.
void HoldBitmap(const std::shared_ptr<GdiBitmap>& bmp, HDC hdc, bool take) {
    // Stock bitmaps may sit in many DCs at once, so they carry no mark.
    if (!bmp || bmp->stock) return;
    if (take) {
        bmp->selectedIn = hdc;
    } else {
        HDC mine = hdc;
        // Clears the mark only while it still names this DC, so a late release cannot undo another
        // DC's claim.
        bmp->selectedIn.compare_exchange_strong(mine, nullptr);
    }
}

}  // namespace

BOOL DeleteDC(HDC hdc) {
    auto dc = LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The mark on the bitmap is a plain handle that does not clear itself. Left in place, it would
    // make SelectObject refuse the bitmap for every other DC. Saved levels need no release, since
    // only the current bitmap is marked.
    if (dc->memory) HoldBitmap(dc->st.bitmap, hdc, false);
    RemoveGdi(hdc);
    return TRUE;
}

// Finds out what is being selected from the object's own kind, not from the caller. The DC takes a
// shared reference, so deleting the object's handle later does not pull it out from under the DC.
// Brushes, pens, fonts and bitmaps return the handle of the object replaced.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    auto dc = LookupDC(hdc);
    GdiPtr o = LookupGdi(obj);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DCState& st = dc->st;
    switch (o->kind) {
    case GdiKind::Brush: {
        HGDIOBJ old = st.brush->handle;
        st.brush = std::static_pointer_cast<GdiBrush>(o);
        return old;
    }
    case GdiKind::Pen: {
        HGDIOBJ old = st.pen->handle;
        st.pen = std::static_pointer_cast<GdiPen>(o);
        return old;
    }
    case GdiKind::Font: {
        HGDIOBJ old = st.font->handle;
        st.font = std::static_pointer_cast<GdiFont>(o);
        return old;
    }
    case GdiKind::Bitmap: {
        // A DC over a fixed surface cannot change what it draws on.
        if (!dc->memory) return nullptr;
        auto bmp = std::static_pointer_cast<GdiBitmap>(o);
        HGDIOBJ old = st.bitmap ? st.bitmap->handle : nullptr;
        // Must come before the claim below: the bitmap is already marked with this DC, so an
        // exchange that expects no owner would fail.
        if (bmp == st.bitmap) return old;
        // A bitmap drawn into by two DCs at once is a back-buffer mix-up: refuse it.
        HDC none = nullptr;
        if (!bmp->stock && !bmp->selectedIn.compare_exchange_strong(none, hdc)) return nullptr;
        // The old bitmap is freed only after the new one has been claimed, so a refusal above
        // leaves the DC exactly as it was.
        HoldBitmap(st.bitmap, hdc, false);
        st.bitmap = bmp;
        // The surface behind the DC has just changed, so anything it derived for clipping has to
        // be renewed. RestoreDC makes the same call after swapping state.
        dc->ClipChanged();
        return old;
    }
    case GdiKind::Region: {
        int type = SelectClipRgn(hdc, static_cast<HRGN>(obj));
        // For a region the result is the region type as a number, not a previous object, so it
        // must not be selected back or deleted.
        return reinterpret_cast<HGDIOBJ>(intptr_t(type));
    }
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = LookupDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_BRUSH: return dc->st.brush->handle;
    case OBJ_PEN: return dc->st.pen->handle;
    case OBJ_FONT: return dc->st.font->handle;
    // A DC over a surface holds no bitmap, so this one needs the null test that the other kinds do
    // without.
    case OBJ_BITMAP: return dc->st.bitmap ? dc->st.bitmap->handle : nullptr;
    default: return nullptr;
    }
}

// Pushes a full copy of the state, including references to the selected objects, so they survive
// deletion while saved. The returned level counts from 1; 0 means failure.
int SaveDC(HDC hdc) {
    auto dc = LookupDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    auto dc = LookupDC(hdc);
    if (!dc) return FALSE;
    int n = int(dc->saved.size());
    // A positive number names a level and a negative one counts back from the newest. With three
    // levels saved, -1 gives 3 + 1 - 1 = 3 and -3 gives 1. Zero and anything beyond the stack are
    // refused.
    int level = saved < 0 ? n + 1 + saved : saved;
    if (level < 1 || level > n) return FALSE;
    // The mark follows the bitmap that is current. If a different one was selected since the save,
    // it is released and the saved one is marked again, before the state that names them is
    // overwritten.
    if (dc->memory && dc->st.bitmap != dc->saved[size_t(level - 1)].bitmap) {
        HoldBitmap(dc->st.bitmap, hdc, false);
        HoldBitmap(dc->saved[size_t(level - 1)].bitmap, hdc, true);
    }
    dc->st = dc->saved[size_t(level - 1)];
    // Drops the restored level and every newer one, so each can be restored only once. The copy
    // above has to come first, as this destroys its source.
    dc->saved.resize(size_t(level - 1));
    dc->ClipChanged();
    return TRUE;
}

// Answers from the process-wide screen settings, even for a null or unknown DC. Only the colour
// depth depends on the DC itself.
int GetDeviceCaps(HDC hdc, int index) {
    int w, h, dpi;
    GetGdiScreenInfo(&w, &h, &dpi);
    Surface* s = hdc ? SurfaceOfDC(hdc) : nullptr;
    switch (index) {
    case HORZRES: return w;
    case VERTRES: return h;
    // Converts pixels to millimetres at 25.4 to the inch, with both sides scaled by ten to stay in
    // integers. For 480 pixels at 192 dpi this is 480 * 254 / 1920 = 63.5, rounded to 64.
    case HORZSIZE: return MulDiv(w, 254, dpi * 10);
    case VERTSIZE: return MulDiv(h, 254, dpi * 10);
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case BITSPIXEL: {
        // A memory DC reports its bitmap's depth; the screen is 32-bit.
        auto dc = LookupDC(hdc);
        // The mono format is not enough by itself; explicitMono must be set too, as CreateBitmap
        // does for 1-bit bitmaps.
        if (dc && dc->memory && s && s->Format() == PixelFormat::Mono1 && dc->st.bitmap &&
            dc->st.bitmap->explicitMono)
            return 1;
        return 32;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    default: return 0;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    // Keeps the three colour channels only and hands back the previous colour, so a caller can put
    // it back afterwards.
    return std::exchange(dc->st.textColor, c & 0xFFFFFF);
}
COLORREF GetTextColor(HDC hdc) {
    DC_OR(CLR_INVALID);
    return dc->st.textColor;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    return std::exchange(dc->st.bkColor, c & 0xFFFFFF);
}
COLORREF GetBkColor(HDC hdc) {
    DC_OR(CLR_INVALID);
    return dc->st.bkColor;
}
int SetBkMode(HDC hdc, int mode) {
    DC_OR(0);
    // An unknown mode changes nothing. Zero is neither of the two modes, so the caller can tell
    // refusal from a previous value.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(dc->st.bkMode, mode);
}
int GetBkMode(HDC hdc) {
    DC_OR(0);
    return dc->st.bkMode;
}
int SetPolyFillMode(HDC hdc, int mode) {
    DC_OR(0);
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(dc->st.polyFillMode, mode);
}
int GetPolyFillMode(HDC hdc) {
    DC_OR(0);
    return dc->st.polyFillMode;
}
UINT SetTextAlign(HDC hdc, UINT align) {
    // Fails with GDI_ERROR rather than 0, because 0 is a valid alignment: left and top. The flags
    // are stored as given.
    DC_OR(GDI_ERROR);
    return std::exchange(dc->st.textAlign, align);
}
UINT GetTextAlign(HDC hdc) {
    DC_OR(GDI_ERROR);
    return dc->st.textAlign;
}
BOOL SetBrushOrgEx(HDC hdc, int, int, LPPOINT old) {
    DC_OR(FALSE);
    // The offsets are not stored, so the previous origin reported is 0,0 each time.
    if (old) *old = POINT{0, 0};
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    // The old origin has to be read out before the next line replaces it. The pointer may be null
    // when the caller has no use for it.
    if (old) *old = dc->st.viewportOrg;
    dc->st.viewportOrg = POINT{x, y};
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    DC_OR(FALSE);
    if (pt) *pt = dc->st.viewportOrg;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = dc->st.viewportOrg;
    // Adds to the current origin, so repeated calls accumulate, where SetViewportOrgEx replaces
    // it.
    dc->st.viewportOrg.x += dx;
    dc->st.viewportOrg.y += dy;
    return TRUE;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = dc->st.windowOrg;
    dc->st.windowOrg = POINT{x, y};
    return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    DC_OR(FALSE);
    if (pt) *pt = dc->st.windowOrg;
    return TRUE;
}
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
    DC_OR(FALSE);
    // A null array or a count of zero converts nothing and still succeeds.
    for (int i = 0; pts && i < count; ++i) pts[i] = POINT{dc->DX(pts[i].x), dc->DY(pts[i].y)};
    return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
    DC_OR(FALSE);
    for (int i = 0; pts && i < count; ++i) {
        // Takes off the viewport origin and adds the window origin, with no scaling. Device x 30
        // with a viewport origin of 10 and a window origin of 5 becomes 30 + 5 - 10 = 25.
        pts[i].x += dc->st.windowOrg.x - dc->st.viewportOrg.x;
        pts[i].y += dc->st.windowOrg.y - dc->st.viewportOrg.y;
    }
    return TRUE;
}

// ---- bitmaps ----------------------------------------------------------------------------------

namespace {

// The single way a new bitmap gets a handle. Refusing one without pixels here lets the other calls
// use a bitmap's surface without testing it.
HBITMAP AddBitmap(std::shared_ptr<GdiBitmap> b) {
    if (!b->surface || b->surface->Empty()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(AddGdiObject(b));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No size: the shared 1x1 default bitmap, which takes no drawing.
    if (width == 0 || height == 0) return static_cast<HBITMAP>(DefaultDCBitmap()->handle);
    auto dc = hdc ? LookupDC(hdc) : nullptr;
    auto b = std::make_shared<GdiBitmap>();
    // Mono is inherited only from a memory DC whose bitmap has explicitMono set. Everything else,
    // including a null or unknown DC, gets a 32-bit bitmap.
    bool mono = dc && dc->memory && dc->st.bitmap && dc->st.bitmap->explicitMono;
    b->surface = std::make_unique<Surface>(width, height, mono ? PixelFormat::Mono1 : PixelFormat::Xrgb32);
    b->explicitMono = mono;
    return AddBitmap(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    // The row width field of the structure is not used; CreateBitmap works out the row step from
    // the width and depth.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

// Makes a bitmap with its own pixel storage and copies in the caller's bits when given. Other
// depths than the four below are refused, and 16 bits means 5-6-5 here, while a DIB of that depth
// without masks is read as 5-5-5.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PixelFormat f;
    switch (bpp) {
    case 1: f = PixelFormat::Mono1; break;
    case 16: f = PixelFormat::Rgb565; break;
    case 24: f = PixelFormat::Bgr24; break;
    case 32: f = PixelFormat::Xrgb32; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    auto b = std::make_shared<GdiBitmap>();
    b->surface = std::make_unique<Surface>(width, height, f);
    b->explicitMono = f == PixelFormat::Mono1;
    if (bits && !b->surface->Empty()) {
        // Device-dependent bitmap rows are padded to 2 bytes.
        size_t srcRow = ((size_t(width) * bpp + 15) / 16) * 2;
        // Only the bytes that hold pixels are copied, while the source advances by the padded row.
        // Three pixels at 24 bits use 9 bytes but step by 10, so the second row is read from
        // offset 10.
        size_t rowBytes = (size_t(width) * bpp + 7) / 8;
        const uint8_t* src = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y) std::memcpy(b->surface->Row(y), src + srcRow * size_t(y), rowBytes);
    }
    return AddBitmap(b);
}

namespace vell {

// Picks the pixel format that matches a DIB header, or returns false when there is none. The masks
// stay zero unless the header uses BI_BITFIELDS, so callers can store them either way.
bool DibFormat(const BITMAPINFO* bmi, PixelFormat* format, DWORD masks[3]) {
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    masks[0] = masks[1] = masks[2] = 0;
    switch (h.biBitCount) {
    case 16:
        *format = PixelFormat::Rgb555;
        if (h.biCompression == BI_BITFIELDS) {
            // With BI_BITFIELDS the three channel masks stand where a colour table would otherwise
            // begin.
            std::memcpy(masks, bmi->bmiColors, 3 * sizeof(DWORD));
            // The masks decide between the two 16-bit layouts. Any other set breaks out to the
            // unsupported error at the end.
            if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) *format = PixelFormat::Rgb565;
            else if (!(masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)) break;
            return true;
        }
        return h.biCompression == BI_RGB;
    case 24:
        *format = PixelFormat::Bgr24;
        return h.biCompression == BI_RGB;
    case 32:
        *format = PixelFormat::Xrgb32;
        if (h.biCompression == BI_BITFIELDS) {
            std::memcpy(masks, bmi->bmiColors, 3 * sizeof(DWORD));
            // Only the channel order of the native 32-bit format is accepted, as pixels are used
            // in place without reordering.
            return masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
        }
        return h.biCompression == BI_RGB;
    default: break;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

}  // namespace vell

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first, so every failure below leaves the caller with null instead of a stale
    // pointer.
    if (bits) *bits = nullptr;
    if (!bmi || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int width = h.biWidth;
    // A negative height marks a top-down DIB; from here on the size is the magnitude, and the sign
    // in the header still gives the row order.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // The cap also bounds the buffer size: 32767 rows of 32767 pixels at 4 bytes come to
    // 4294705156, which still fits the DWORD stored in biSizeImage.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || h.biPlanes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PixelFormat f;
    DWORD masks[3] = {0, 0, 0};
    if (!DibFormat(bmi, &f, masks)) return nullptr;
    auto b = std::make_shared<GdiBitmap>();
    ptrdiff_t stride = Surface::RowBytes(width, f);
    size_t bytes = size_t(stride) * size_t(height);
    b->dibBits.reset(new (std::nothrow) uint8_t[bytes]);
    if (!b->dibBits) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(b->dibBits.get(), 0, bytes);
    // The surface counts rows from the top, so for a bottom-up DIB it starts at the last row in
    // memory and steps backwards. With 3 rows of 8 bytes the top row is at offset 16, the next at
    // 8 and the lowest at 0.
    uint8_t* top = h.biHeight < 0 ? b->dibBits.get() : b->dibBits.get() + stride * (height - 1);
    b->surface = std::make_unique<Surface>(width, height, f, top, h.biHeight < 0 ? stride : -stride);
    b->dib = true;
    // The header is kept for GetObject, with the image size replaced by the one computed here,
    // whatever the caller had put in it.
    b->dibHeader = h;
    b->dibHeader.biSizeImage = DWORD(bytes);
    std::memcpy(b->dibMasks, masks, sizeof(masks));
    HBITMAP hb = AddBitmap(b);
    // Given out only once the bitmap has a handle. It points at the start of the buffer, which is
    // the lowest row of a bottom-up DIB. The bitmap owns the memory, so the pointer dies with it.
    if (hb && bits) *bits = b->dibBits.get();
    return hb;
}

// With a null buffer it returns the size needed for that kind of object. Otherwise it fills a
// local structure and copies it out, returning the bytes written, or 0 when the buffer is too
// small or the kind has no description.
int GetObject(HGDIOBJ obj, int size, LPVOID out) {
    GdiPtr o = LookupGdi(obj);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->kind) {
    case GdiKind::Bitmap: {
        auto b = std::static_pointer_cast<GdiBitmap>(o);
        const Surface& s = *b->surface;
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = s.Width();
        bm.bmHeight = s.Height();
        // A DIB reports its real row size; other bitmaps report rows padded to 2 bytes, the layout
        // GetBitmapBits produces.
        bm.bmWidthBytes = LONG(b->dib ? Surface::RowBytes(s.Width(), s.Format())
                                      : ((s.Width() * s.BitsPerPixel() + 15) / 16) * 2);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(s.BitsPerPixel());
        // Only a DIB section shows its pixel address, since that memory is meant to be shared with
        // the caller.
        bm.bmBits = b->dib ? b->dibBits.get() : nullptr;
        if (!out) return b->dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
        // A caller with room for a BITMAP but not a DIBSECTION falls through and gets the shorter
        // structure.
        if (b->dib && size >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = b->dibHeader;
            std::memcpy(ds.dsBitfields, b->dibMasks, sizeof(ds.dsBitfields));
            std::memcpy(out, &ds, sizeof(ds));
            return int(sizeof(DIBSECTION));
        }
        if (size < int(sizeof(BITMAP))) return 0;
        std::memcpy(out, &bm, sizeof(bm));
        return int(sizeof(BITMAP));
    }
    case GdiKind::Font: {
        auto f = std::static_pointer_cast<GdiFont>(o);
        if (!out) return int(sizeof(LOGFONTW));
        // Unlike the other kinds, a font may be copied in part: a short buffer gets the leading
        // bytes of the LOGFONTW.
        int n = std::min<int>(size, int(sizeof(LOGFONTW)));
        if (n <= 0) return 0;
        std::memcpy(out, &f->lf, size_t(n));
        return n;
    }
    case GdiKind::Brush: {
        auto b = std::static_pointer_cast<GdiBrush>(o);
        if (!out) return int(sizeof(LOGBRUSH));
        if (size < int(sizeof(LOGBRUSH))) return 0;
        LOGBRUSH lb{UINT(b->null ? BS_NULL : BS_SOLID), b->color, 0};
        std::memcpy(out, &lb, sizeof(lb));
        return int(sizeof(LOGBRUSH));
    }
    case GdiKind::Pen: {
        auto p = std::static_pointer_cast<GdiPen>(o);
        if (!out) return int(sizeof(LOGPEN));
        if (size < int(sizeof(LOGPEN))) return 0;
        LOGPEN lp{UINT(p->style), POINT{p->width, 0}, p->color};
        std::memcpy(out, &lp, sizeof(lp));
        return int(sizeof(LOGPEN));
    }
    default: return 0;
    }
}

DWORD GetObjectType(HGDIOBJ obj) {
    GdiPtr o = LookupGdi(obj);
    if (!o) return 0;
    switch (o->kind) {
    case GdiKind::DC: return std::static_pointer_cast<DeviceContext>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Region: return OBJ_REGION;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiPtr o = LookupGdi(obj);
    // DCs are turned away because DeleteDC also has to release the bitmap they hold.
    if (!o || o->kind == GdiKind::DC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reports success but keeps the object, so code that deletes whatever it selected does not
    // destroy something shared.
    if (o->stock) return TRUE;
    // A DC that still holds the object keeps it alive; the handle goes now.
    RemoveGdi(obj);
    return TRUE;
}

// Each lookup returns null outside its own numbers and the three ranges do not overlap, so trying
// them in turn finds at most one match.
HGDIOBJ GetStockObject(int which) {
    if (auto b = StockBrush(which)) return b->handle;
    if (auto p = StockPen(which)) return p->handle;
    if (auto f = StockFont(which)) return f->handle;
    return nullptr;
}

namespace {

// Rows of a caller's DIB memory as a surface (no copy); null for a format we do not read.
std::unique_ptr<Surface> DibRows(const BITMAPINFO* bmi, const void* bits, int firstScan, int lines) {
    PixelFormat f;
    DWORD masks[3];
    if (!bmi || !bits || !DibFormat(bmi, &f, masks)) return nullptr;
    int width = bmi->bmiHeader.biWidth;
    if (width <= 0 || width > 32767 || lines <= 0) return nullptr;
    ptrdiff_t stride = Surface::RowBytes(width, f);
    // The const is cast away because one helper serves both directions: SetDIBits only reads
    // through the surface, while GetDIBits writes to memory its caller passed as writable.
    uint8_t* base = static_cast<uint8_t*>(const_cast<void*>(bits));
    (void)firstScan;
    // The buffer holds just the requested band, so its first byte is the first line of the band
    // and no offset for firstScan is added.
    if (bmi->bmiHeader.biHeight < 0) return std::make_unique<Surface>(width, lines, f, base, stride);
    // Bottom-up: the buffer's first row is the lowest of the band.
    return std::make_unique<Surface>(width, lines, f, base + stride * (lines - 1), -stride);
}

}  // namespace

int SetDIBits(HDC, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    auto b = LookupGdiAs<GdiBitmap>(bmp, GdiKind::Bitmap);
    if (!b || !bmi || usage != DIB_RGB_COLORS) return 0;
    Surface& dst = *b->surface;
    int height = bmi->bmiHeader.biHeight < 0 ? -bmi->bmiHeader.biHeight : bmi->bmiHeader.biHeight;
    // Checked before the subtraction below, which would wrap round as unsigned if start lay beyond
    // the height.
    if (height <= 0 || start >= UINT(height)) return 0;
    lines = std::min<UINT>(lines, UINT(height) - start);
    auto src = DibRows(bmi, bits, int(start), int(lines));
    if (!src) return 0;
    // No scaling: a wider source is cut off at the right, and a narrower one leaves the remaining
    // columns of the bitmap untouched.
    int w = std::min(src->Width(), dst.Width());
    std::vector<uint32_t> row(size_t(std::max(w, 1)));
    // For a bottom-up DIB of height 10 with start 2 and 3 lines, i = 0 lands on y = 9 - 2 - 2 = 5
    // and i = 2 on y = 7. The surface from DibRows is already top-down, so i goes down the band.
    for (int i = 0; i < int(lines); ++i) {
        // Scan lines count from the bottom of a bottom-up DIB.
        int y = bmi->bmiHeader.biHeight < 0 ? int(start) + i : height - 1 - int(start) - (int(lines) - 1 - i);
        // The DIB may be taller than the bitmap; lines outside it are skipped but still counted in
        // the result.
        if (y < 0 || y >= dst.Height()) continue;
        src->ReadSpan(0, i, w, row.data());
        dst.WriteSpan(0, y, w, row.data());
    }
    return int(lines);
}

// Works in two modes. Without a buffer it fills in the header and returns the bitmap's height;
// with one it copies the lines in the format the header asks for and returns how many.
int GetDIBits(HDC, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage) {
    auto b = LookupGdiAs<GdiBitmap>(bmp, GdiKind::Bitmap);
    if (!b || !bmi || usage != DIB_RGB_COLORS) return 0;
    const Surface& s = *b->surface;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (!bits) {
        // Describe the bitmap when no format was asked for.
        if (h.biBitCount == 0) {
            h.biWidth = s.Width();
            h.biHeight = s.Height();
            h.biPlanes = 1;
            h.biBitCount = WORD(s.BitsPerPixel() == 1 ? 1 : 32);
            h.biCompression = BI_RGB;
        }
        // DIB rows are padded to 4 bytes: 3 pixels at 24 bits need 72 bits, rounded up to 12
        // bytes. The height may be negative in a caller's header, hence the absolute value.
        h.biSizeImage = DWORD(((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4 * size_t(std::abs(h.biHeight)));
        return s.Height();
    }
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // The header must match the bitmap's size exactly, so the copy loop needs no range check on y
    // as SetDIBits does.
    if (h.biWidth != s.Width() || height != s.Height() || start >= UINT(height)) return 0;
    lines = std::min<UINT>(lines, UINT(height) - start);
    auto dst = DibRows(bmi, bits, int(start), int(lines));
    if (!dst) return 0;
    std::vector<uint32_t> row(size_t(s.Width()));
    for (int i = 0; i < int(lines); ++i) {
        int y = h.biHeight < 0 ? int(start) + i : height - 1 - int(start) - (int(lines) - 1 - i);
        s.ReadSpan(0, y, s.Width(), row.data());
        dst->WriteSpan(0, i, s.Width(), row.data());
    }
    return int(lines);
}

LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID out) {
    auto b = LookupGdiAs<GdiBitmap>(bmp, GdiKind::Bitmap);
    if (!b || !out || size <= 0) return 0;
    const Surface& s = *b->surface;
    size_t row = ((size_t(s.Width()) * s.BitsPerPixel() + 15) / 16) * 2;
    size_t used = (size_t(s.Width()) * s.BitsPerPixel() + 7) / 8;
    uint8_t* dst = static_cast<uint8_t*>(out);
    LONG done = 0;
    // Copies whole rows only, from the top. With rows of 10 bytes and room for 25, two rows are
    // written and 20 is returned.
    for (int y = 0; y < s.Height() && done + LONG(row) <= size; ++y) {
        std::memcpy(dst + done, s.Row(y), used);
        // Zeroes the padding, so the caller's buffer holds no leftover bytes between rows.
        if (row > used) std::memset(dst + done + used, 0, row - used);
        done += LONG(row);
    }
    return done;
}

LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void* bits) {
    auto b = LookupGdiAs<GdiBitmap>(bmp, GdiKind::Bitmap);
    if (!b || !bits) return 0;
    Surface& s = *b->surface;
    size_t row = ((size_t(s.Width()) * s.BitsPerPixel() + 15) / 16) * 2;
    size_t used = (size_t(s.Width()) * s.BitsPerPixel() + 7) / 8;
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    LONG done = 0;
    // Expects the layout GetBitmapBits writes. A short buffer changes just the rows it holds
    // completely, and the result is the number of bytes taken.
    for (int y = 0; y < s.Height() && size_t(done) + row <= size; ++y) {
        std::memcpy(s.Row(y), src + done, used);
        done += LONG(row);
    }
    return done;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DC_OR(CLR_INVALID);
    Surface* s = dc->GetSurface();
    int sx = dc->SX(x), sy = dc->SY(y);
    if (!s) return CLR_INVALID;
    // The clip list is in surface coordinates, so the converted point is tested, not the caller's.
    // A point outside each rectangle reads as CLR_INVALID.
    for (const RECT& c : dc->Clip())
        if (sx >= c.left && sx < c.right && sy >= c.top && sy < c.bottom) return PixelToColorRef(s->GetPixel(sx, sy));
    return CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
    DC_OR(CLR_INVALID);
    Surface* s = dc->GetSurface();
    if (!s) return CLR_INVALID;
    int sx = dc->SX(x), sy = dc->SY(y);
    // The colour is converted for this DC first, and the return value is made from the converted
    // pixel, so it can differ from the colour passed in.
    uint32_t p = dc->Pixel(c);
    for (const RECT& r : dc->Clip()) {
        if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) {
            // Returns at the first rectangle that holds the point, so the pixel is written at most
            // once.
            s->SetPixel(sx, sy, p);
            return PixelToColorRef(p);
        }
    }
    return CLR_INVALID;
}

// ---- brushes, pens and system colours ------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF c) {
    return static_cast<HBRUSH>(AddGdiObject(NewBrush(c, false)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(AddGdiObject(NewBrush(0, true)));
    // Hatched and pattern brushes are drawn solid in their colour.
    return CreateSolidBrush(lb->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF c) {
    // Keeps the line style bits and drops the end cap and join flags that share the same value.
    int s = style & 0x0F;
    if (s != PS_NULL && s != PS_SOLID) s = PS_SOLID;  // dashes are drawn solid
    return static_cast<HPEN>(AddGdiObject(NewPen(s, width, c)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    // The width is stored in a POINT, of which only x counts.
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

COLORREF GetSysColor(int index) {
    int i = SysColorIndex(index);
    // A bad index gives 0, the same value as black.
    return i < 0 ? 0 : kSysColors[i];
}

// The brush is a shared stock object: the caller need not delete it, and DeleteObject leaves it in
// place.
HBRUSH GetSysColorBrush(int index) {
    auto b = SysBrush(index);
    return b ? static_cast<HBRUSH>(b->handle) : nullptr;
}
