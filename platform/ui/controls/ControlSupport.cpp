// ControlSupport.cpp: shared pieces of the standard controls (ControlSupport.h).
#include "controls/ControlSupport.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

#include "gdi/Icons.h"
#include "afx/Resources.h"
#include "controls/WinDialog.h"
#include "user/WinShell.h"

namespace vell::ctl {

// Supplies the drawing, messaging, text and scroll-bar code that the controls build on. Lengths go
// through Scale, and messages to a parent go through NotifyTarget. For scroll bars, one set of
// geometry functions turns a ScrollData into rectangles, and drawing, hit tests and dragging all
// use it, so they agree on where the parts lie. The strips of a window keep their ScrollData and
// pen tracking in a map by HWND under g_barsLock; WindowScrollPen changes the tracking from press
// to release, and DrawWindowScrollBars shows it.
int Scale(int px96) {
    // Read each time: a screen switched at run time brings its own dpi.
    int dpi = 96;
    GetGdiScreenInfo(nullptr, nullptr, &dpi);
    if (dpi <= 0) dpi = 96;
    // Adding 48, half of 96, rounds to the nearest pixel: 13 at 144 dpi is 19.5 and gives 20.
    return (px96 * dpi + 48) / 96;
}

void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT classStyle) {
    WNDCLASSW wc{};
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    // Reserves the slot that StateOf and SetStateOf use at offset 0; without it the state pointer
    // has nowhere to live.
    wc.cbWndExtra = kStateBytes;
    wc.lpszClassName = name;
    if (!GetClassInfo(nullptr, name, nullptr)) RegisterClass(&wc);
}

bool IsClass(HWND h, const char16_t* name) {
    WCHAR cls[256];
    return GetClassName(h, cls, 256) && CompareNoCase(cls, name) == 0;
}

std::u16string WindowText(HWND h) {
    int len = GetWindowTextLength(h);
    // The length leaves out the terminating NUL that GetWindowText writes, so the buffer is one
    // longer and is cut back afterwards.
    std::u16string t(size_t(len) + 1, u'\0');
    GetWindowText(h, t.data(), len + 1);
    t.resize(size_t(len));
    return t;
}

HWND NotifyTarget(HWND h) { return GetParent(h); }

void CommandToParent(HWND h, WORD code) {
    HWND p = NotifyTarget(h);
    if (p) SendMessage(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

void ScrollToParent(HWND h, bool vertical, int code, int pos) {
    HWND p = NotifyTarget(h);
    if (p) SendMessage(p, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)pos), reinterpret_cast<LPARAM>(h));
}

// The parent gets the caller's own pointer, so hdr may be the head of a larger structure and the
// parent may write answers into it. SendMessage returns only after the handling, so hdr can live
// on the stack. Without a parent the result is 0.
LRESULT NotifyParent(HWND h, NMHDR* hdr, UINT code) {
    hdr->hwndFrom = h;
    hdr->idFrom = (UINT_PTR)GetDlgCtrlID(h);
    hdr->code = code;
    HWND p = NotifyTarget(h);
    return p ? SendMessage(p, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

HBRUSH ControlColors(HWND h, HDC dc, UINT msg, int sysBack) {
    bool btnText = msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORSTATIC;
    // The defaults go into the DC before the parent is asked, so whatever colours the parent sets
    // there win.
    SetTextColor(dc, GetSysColor(btnText ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(sysBack));
    SetBkMode(dc, OPAQUE);
    HWND p = NotifyTarget(h);
    HBRUSH br = nullptr;
    if (p) br = reinterpret_cast<HBRUSH>(SendMessage(p, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    // GetObjectType is 0 for a value that is not a GDI object, such as a plain TRUE returned by a
    // handler; the system brush then stands in. The caller does not own the returned brush and
    // must not delete it.
    if (!br || GetObjectType(br) == 0) br = GetSysColorBrush(sysBack);
    return br;
}

void FillControlBack(HWND h, HDC dc, const RECT& r, HBRUSH br) {
    LOGBRUSH lb{};
    // Only a brush that reads back as hollow goes on to the parent's background; one that cannot
    // be read is filled with as it is.
    if (GetObject(br, sizeof lb, &lb) != sizeof lb || lb.lbStyle != BS_NULL) {
        FillRect(dc, &r, br);
        return;
    }
    HWND parent = GetParent(h);
    if (!parent) return;
    POINT at{0, 0};
    MapWindowPoints(h, parent, &at, 1);
    const int saved = SaveDC(dc);
    // Clipped while the origin is still the control's, because r is in its coordinates; the
    // parent's erase then cannot paint outside r.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // Shifts the origin so the parent draws in its own coordinates: for a control at (30, 40) in
    // the parent, the parent's point (30, 40) lands on the control's (0, 0). RestoreDC undoes both
    // this and the clip.
    OffsetViewportOrgEx(dc, -at.x, -at.y, nullptr);
    SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
}

HFONT FontOr(HFONT f) { return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int FontHeight(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight > 0 ? tm.tmHeight : Scale(13);
}

MeasureDC::MeasureDC(HWND hw, HFONT font) : h(hw), dc(GetDC(hw)) {
    if (dc) old = SelectObject(dc, FontOr(font));
}

// Puts the previous font back before the DC is released, so the control's font does not stay
// selected in it. The destructor does nothing when GetDC failed.
MeasureDC::~MeasureDC() {
    if (dc) {
        SelectObject(dc, old);
        ReleaseDC(h, dc);
    }
}

int FontPixels(HWND h, HFONT font) {
    MeasureDC m(h, font);
    return m.dc ? FontHeight(m.dc) : Scale(13);
}

int TextWidth(HDC dc, const std::u16string& text) {
    if (text.empty() || !dc) return 0;
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &sz);
    return sz.cx;
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void Frame(HDC dc, const RECT& r, COLORREF c, int width) {
    HBRUSH b = CreateSolidBrush(c);
    RECT f = r;
    // Each pass draws one ring a pixel further in and stops once nothing is left, so a width too
    // large for r does no harm: width 2 on 10 x 10 draws rings of 10 x 10 and 8 x 8.
    for (int i = 0; i < width && f.right > f.left && f.bottom > f.top; ++i) {
        FrameRect(dc, &f, b);
        InflateRect(&f, -1, -1);
    }
    DeleteObject(b);
}

namespace {

// A polygon filled and outlined in one colour.
void FillPolygon(HDC dc, const POINT* p, int n, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    // Polygon outlines with the selected pen, so one of the same colour keeps whatever pen the DC
    // had from showing as an edge.
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, pen);
    Polygon(dc, p, n);
    // The old objects go back first, as a brush or pen must not be deleted while selected in a DC.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(pen);
}

}  // namespace

void Arrow(HDC dc, const RECT& r, int dir, COLORREF c) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // Half the base of the triangle, at least 2 so a tiny box still shows an arrow. In a 15 x 15
    // box at (0, 0), s is 5 and the centre (7, 7), so the down arrow has corners (2, 5), (12, 5)
    // and (7, 10).
    int s = std::max(2, std::min(w, h) / 3);
    int cx = r.left + w / 2, cy = r.top + h / 2;
    POINT p[3];
    switch (dir) {
    case 0: p[0] = {cx - s, cy + s / 2}; p[1] = {cx + s, cy + s / 2}; p[2] = {cx, cy - s / 2 - 1}; break;
    case 1: p[0] = {cx - s, cy - s / 2}; p[1] = {cx + s, cy - s / 2}; p[2] = {cx, cy + s / 2 + 1}; break;
    case 2: p[0] = {cx + s / 2, cy - s}; p[1] = {cx + s / 2, cy + s}; p[2] = {cx - s / 2 - 1, cy}; break;
    default: p[0] = {cx - s / 2, cy - s}; p[1] = {cx - s / 2, cy + s}; p[2] = {cx + s / 2 + 1, cy}; break;
    }
    FillPolygon(dc, p, 3, c);
}

void CheckMark(HDC dc, const RECT& r, COLORREF c) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // Three points run along the upper edge of the stroke and three come back h / 6 lower, which
    // gives it thickness. In a 30 x 30 box at (0, 0) the upper edge is (5, 15), (12, 22), (25, 6),
    // and the lower one lies 5 pixels below.
    POINT p[6] = {{r.left + w / 6, r.top + h / 2},      {r.left + w * 2 / 5, r.top + h * 3 / 4},
                  {r.left + w * 5 / 6, r.top + h / 5},  {r.left + w * 5 / 6, r.top + h / 5 + h / 6},
                  {r.left + w * 2 / 5, r.top + h * 3 / 4 + h / 6}, {r.left + w / 6, r.top + h / 2 + h / 6}};
    FillPolygon(dc, p, 6, c);
}

void FocusMark(HDC dc, const RECT& r) { Frame(dc, r, GetSysColor(COLOR_HIGHLIGHT), std::max(1, Scale(1))); }

void ArrowBox(HDC dc, const RECT& r, int dir, bool pressed, bool enabled) {
    Fill(dc, r, GetSysColor(pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    Frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
    // Pressed is tested before enabled, so a pressed box shows the highlight text colour even when
    // disabled.
    Arrow(dc, r, dir, GetSysColor(pressed ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

namespace {
char16_t Fold(char16_t c) {
    // ASCII is folded directly, whatever the C locale; other characters go through towlower, one
    // UTF-16 unit at a time.
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return char16_t(std::towlower(wint_t(c)));
}
}  // namespace

// Overwrites handle without calling Drop, so call it while no owned image is held. Any failed
// check leaves the fields as they were.
void ControlImage::LoadFromTemplate(const CREATESTRUCTW* cs, UINT imageType) {
    if (!cs || !cs->lpCreateParams || !cs->hwndParent) return;
    // Only the dialog manager passes its template item as the creation data.
    if (!IsClass(cs->hwndParent, vell::DialogClassName())) return;
    const auto* it = static_cast<const vell::DialogItemTemplate*>(cs->lpCreateParams);
    // Text that is a real string is a caption; only an integer id packed into the pointer names an
    // image.
    if (!it->text || !IS_INTRESOURCE(it->text)) return;
    HANDLE img = imageType == IMAGE_ICON ? static_cast<HANDLE>(LoadIcon(cs->hInstance, it->text))
                                         : static_cast<HANDLE>(LoadBitmap(cs->hInstance, it->text));
    if (!img) return;
    handle = img;
    type = imageType;
    owned = true;
}

HANDLE ControlImage::Replace(HANDLE img, UINT imageType) {
    // Read before Drop, which clears both fields. An owned image is about to be destroyed, so null
    // is returned for it; a borrowed one goes back to its owner. Drop also leaves owned false,
    // which is right for the caller's new image.
    HANDLE before = owned ? nullptr : handle;
    Drop();
    handle = img;
    type = imageType;
    return before;
}

void ControlImage::Drop() {
    if (owned && handle) {
        // Icons and bitmaps need different destroy calls, so type must still describe the old
        // handle here; Replace therefore sets the new type only after Drop.
        if (type == IMAGE_ICON) DestroyIcon(static_cast<HICON>(handle));
        else DeleteObject(handle);
    }
    handle = nullptr;
    owned = false;
}

SIZE ControlImage::Size() const {
    if (type == IMAGE_ICON) {
        SIZE sz{};
        vell::IconSize(static_cast<HICON>(handle), &sz);
        return sz;
    }
    BITMAP bm{};
    GetObject(handle, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

void ControlImage::Draw(HDC dc, int x, int y) const {
    if (type == IMAGE_ICON) {
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        DrawIconEx(dc, x, y, static_cast<HICON>(handle), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    SIZE sz = Size();
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, handle);
    BitBlt(dc, x, y, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is taken out before the memory DC
    // goes, leaving it free for the next Draw.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// No size comes with these messages, so the buffer must hold text.size() + 1 characters. A null
// buffer just asks for the length.
LRESULT CopyItemText(const std::u16string& text, LPARAM buffer) {
    if (auto* out = reinterpret_cast<LPWSTR>(buffer)) {
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
    }
    return (LRESULT)text.size();
}

size_t CopyTextBounded(const std::u16string& text, LPWSTR out, size_t size) {
    if (!out || size == 0) return 0;
    // One place is kept for the NUL: "Hello" into a size of 4 copies "Hel" and returns 3.
    size_t n = std::min(text.size(), size - 1);
    std::copy(text.begin(), text.begin() + (ptrdiff_t)n, out);
    out[n] = 0;
    return n;
}

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text sorts first, so "ab" comes before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Fold(text[i]) != Fold(prefix[i])) return false;
    return true;
}

// ---- scroll bars -------------------------------------------------------------------------

int ScrollMaxPos(const ScrollData& d) {
    int m = d.max;
    // The last page must end exactly at max: 0..99 with a page of 20 stops at 80. A page larger
    // than the range gives min.
    if (d.page > 0) m = d.max - int(d.page) + 1;
    return std::max(d.min, m);
}

// The result is not limited to a range, so the caller has to clamp it. On false, *to is left
// untouched.
bool ScrollCodeTarget(WPARAM wParam, int pos, int line, int page, int last, int* to) {
    switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = last; break;
    case SB_THUMBTRACK:
    // The high word is read as a signed 16-bit number, so 0xFFFF means -1 and positions above
    // 32767 do not fit.
    case SB_THUMBPOSITION: pos = (SHORT)HIWORD(wParam); break;
    default: return false;
    }
    *to = pos;
    return true;
}

namespace {
// Arrow box length along the bar and the track between the boxes.
void Geometry(const RECT& r, bool vertical, int* len, int* box, int* track0, int* track1) {
    *len = vertical ? r.bottom - r.top : r.right - r.left;
    // The arrow boxes are square with this side, but take at most half the length so they never
    // overlap. A bar of 200 x 20 has boxes of 20 and a track of 160; one only 30 long has boxes of
    // 15 and no track.
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    *box = std::min(thick, *len / 2);
    int start = vertical ? r.top : r.left;
    *track0 = start + *box;
    *track1 = start + *len - *box;
}
}  // namespace

// An empty rectangle means there is no thumb: no track, a disabled bar or nothing to scroll.
// Example: a vertical bar 200 long and 20 wide from 0, range 0..99, page 20, pos 40, at 96 dpi.
// The track is 20..180, the thumb 160 * 20 / 100 = 32 long, and it starts at 20 + 128 * 40 / 80 =
// 84.
RECT ScrollThumb(const RECT& r, bool vertical, const ScrollData& d) {
    int len, box, t0, t1;
    Geometry(r, vertical, &len, &box, &t0, &t1);
    int track = t1 - t0;
    int range = d.max - d.min + 1;
    // Capped at the track length, because std::clamp below needs its lower limit not to exceed the
    // upper one.
    int minThumb = std::min(track, std::max(Scale(12), (vertical ? r.right - r.left : r.bottom - r.top) / 2));
    if (track <= 0 || range <= 0 || d.disabled || ScrollMaxPos(d) <= d.min) return RECT{0, 0, 0, 0};
    // Multiplied in 64 bits, since track times page can overflow an int for large ranges.
    int size = d.page > 0 ? int((long long)track * d.page / range) : minThumb;
    size = std::clamp(size, minThumb, track);
    int span = ScrollMaxPos(d) - d.min;
    int pos = std::clamp(d.pos, d.min, ScrollMaxPos(d)) - d.min;
    int at = t0 + (span > 0 ? int((long long)(track - size) * pos / span) : 0);
    return vertical ? RECT{r.left, at, r.right, at + size} : RECT{at, r.top, at + size, r.bottom};
}

ScrollPart ScrollHit(const RECT& r, bool vertical, const ScrollData& d, POINT pt) {
    if (!PtInRect(&r, pt) || d.disabled) return kPartNone;
    int len, box, t0, t1;
    Geometry(r, vertical, &len, &box, &t0, &t1);
    int v = vertical ? pt.y : pt.x;
    if (v < t0) return kLineUp;
    if (v >= t1) return kLineDown;
    RECT th = ScrollThumb(r, vertical, d);
    // Without a thumb the track is dead, but the arrow boxes were tested above and still answer.
    if (IsRectEmpty(&th)) return kPartNone;
    int a = vertical ? th.top : th.left, b = vertical ? th.bottom : th.right;
    if (v < a) return kPageUp;
    if (v >= b) return kPageDown;
    return kThumb;
}

// Works from the position at the press, not the current one, so rounding does not add up over many
// moves.
int ScrollPosFromDrag(const RECT& r, bool vertical, const ScrollData& d, int startPos, int delta) {
    int len, box, t0, t1;
    Geometry(r, vertical, &len, &box, &t0, &t1);
    RECT th = ScrollThumb(r, vertical, d);
    int size = vertical ? th.bottom - th.top : th.right - th.left;
    int free = (t1 - t0) - size;
    int span = ScrollMaxPos(d) - d.min;
    if (free <= 0 || span <= 0) return startPos;
    // Half of free, with the sign of delta, rounds to the nearest position either way. With 128
    // free pixels and a span of 80, a drag of 16 gives (1280 + 64) / 128 = 10 positions.
    int p = startPos + int(((long long)delta * span + (delta >= 0 ? free / 2 : -free / 2)) / free);
    return std::clamp(p, d.min, ScrollMaxPos(d));
}

void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollData& d, ScrollPart pressed) {
    if (IsRectEmpty(&r)) return;
    COLORREF track = GetSysColor(COLOR_3DLIGHT);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    Fill(dc, r, track);
    int len, box, t0, t1;
    Geometry(r, vertical, &len, &box, &t0, &t1);
    RECT a = vertical ? RECT{r.left, r.top, r.right, t0} : RECT{r.left, r.top, t0, r.bottom};
    RECT b = vertical ? RECT{r.left, t1, r.right, r.bottom} : RECT{t1, r.top, r.right, r.bottom};
    // While a page part is held, the track between the thumb and that end is darkened; the thumb
    // is drawn later, on top.
    if (pressed == kPageUp || pressed == kPageDown) {
        RECT th = ScrollThumb(r, vertical, d);
        RECT part = r;
        if (vertical) {
            part.top = pressed == kPageUp ? t0 : th.bottom;
            part.bottom = pressed == kPageUp ? th.top : t1;
        } else {
            part.left = pressed == kPageUp ? t0 : th.right;
            part.right = pressed == kPageUp ? th.left : t1;
        }
        Fill(dc, part, line);
    }
    ArrowBox(dc, a, vertical ? 0 : 2, pressed == kLineUp, !d.disabled);
    ArrowBox(dc, b, vertical ? 1 : 3, pressed == kLineDown, !d.disabled);
    RECT th = ScrollThumb(r, vertical, d);
    if (!IsRectEmpty(&th)) {
        Fill(dc, th, pressed == kThumb ? hi : face);
        Frame(dc, th, line);
    }
    Frame(dc, r, line);
}

// ---- window scroll-bar strips ------------------------------------------------------------------

namespace {
// The strips of one window and the pen tracking they share. The index into bar is SB_HORZ (0) or
// SB_VERT (1); trackBar is the strip being pressed, or -1 when none is.
struct WindowBars {
    WindowBars() { bar[0].max = bar[1].max = 100; }
    ScrollData bar[2];
    // Pen tracking on a strip.
    int trackBar = -1;
    ScrollPart part = kPartNone;
    POINT start{};
    int startPos = 0;
};
// Guards the map and its contents. Release it before sending messages or drawing: a scroll handler
// may call SetWindowScroll, which takes this non-recursive lock again.
std::mutex g_barsLock;
std::map<HWND, WindowBars>& Bars() {
    // Allocated once and never freed, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* m = new std::map<HWND, WindowBars>;
    return *m;
}
}  // namespace

ScrollData WindowScroll(HWND h, int bar) {
    std::lock_guard<std::mutex> g(g_barsLock);
    auto it = Bars().find(h);
    // An unknown window or bar gets the default 0..100 range, and no entry is made for it.
    if (it == Bars().end() || bar < 0 || bar > 1) {
        ScrollData d;
        d.max = 100;
        return d;
    }
    return it->second.bar[bar];
}

// Only stores the data, replacing the whole ScrollData including trackPos; it neither checks the
// range nor redraws the strip.
void SetWindowScroll(HWND h, int bar, const ScrollData& d) {
    if (bar < 0 || bar > 1) return;
    std::lock_guard<std::mutex> g(g_barsLock);
    Bars()[h].bar[bar] = d;
}

void ForgetWindowScroll(HWND h) {
    std::lock_guard<std::mutex> g(g_barsLock);
    // Window handles can be reused, so a new window must not inherit the old range or tracking.
    Bars().erase(h);
}

bool WindowScrollRect(HWND h, int bar, RECT* r) {
    DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
    if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return false;
    RECT c;
    GetClientRect(h, &c);
    int w = GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
    if (w <= 0) w = Scale(13);
    // The strip starts where the client area ends: a 200 x 100 client with w of 13 gives the
    // vertical strip (200, 0)-(213, 100).
    if (bar == SB_VERT) *r = RECT{c.right, 0, c.right + w, c.bottom};
    else *r = RECT{0, c.bottom, c.right, c.bottom + w};
    return true;
}

void DrawWindowScrollBars(HWND h) {
    HDC dc = nullptr;
    for (int bar = 0; bar < 2; ++bar) {
        RECT r;
        if (!WindowScrollRect(h, bar, &r)) continue;
        if (!dc) dc = GetWindowDC(h);
        if (!dc) return;
        // Window DCs count from the window's top-left corner; the strip was in client coordinates.
        RECT wr;
        GetWindowRect(h, &wr);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        // Adds the distance from the window's corner to its client origin: a window at (100, 100)
        // with its client at (105, 130) moves the strip by (5, 30).
        OffsetRect(&r, o.x - wr.left, o.y - wr.top);
        ScrollData d;
        ScrollPart pressed = kPartNone;
        {
            std::lock_guard<std::mutex> g(g_barsLock);
            auto& wb = Bars()[h];
            d = wb.bar[bar];
            if (wb.trackBar == bar) pressed = wb.part;
        }
        if (d.hidden) continue;
        DrawScrollBar(dc, r, bar == SB_VERT, d, pressed);
    }
    if (dc) ReleaseDC(h, dc);
}

namespace {
void SendScroll(HWND h, int bar, int code, int pos) {
    // A zero lParam marks a window's own bar, while ScrollToParent passes the control there. Only
    // the low 16 bits of pos fit in wParam.
    SendMessage(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}
}  // namespace

// A press records the strip, part and start point and takes the capture; the timer repeats line
// and page steps, moves drag the thumb, and the release ends the tracking.
bool WindowScrollPen(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Signed, because with the capture held the pen can be left of or above the client area and
    // give negative coordinates.
    POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    if (msg == WM_TIMER) {
        if (wParam != kScrollTimerId) return false;
        int bar, part;
        {
            std::lock_guard<std::mutex> g(g_barsLock);
            auto& wb = Bars()[h];
            bar = wb.trackBar;
            part = wb.part;
        }
        // A tick that arrives when nothing repeatable is held stops the timer.
        if (bar < 0 || part == kThumb || part == kPartNone) {
            KillTimer(h, kScrollTimerId);
        } else {
            // Setting the same id again replaces the first delay of 350 ms with the faster 80 ms
            // repeat.
            SetTimer(h, kScrollTimerId, 80, nullptr);
            SendScroll(h, bar, part, 0);
        }
        return true;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        for (int bar = 0; bar < 2; ++bar) {
            RECT r;
            if (!WindowScrollRect(h, bar, &r) || !PtInRect(&r, pt)) continue;
            ScrollData d = WindowScroll(h, bar);
            // WindowScrollRect looks only at the style bits, so a hidden strip still has a
            // rectangle and is skipped here.
            if (d.hidden) continue;
            ScrollPart part = ScrollHit(r, bar == SB_VERT, d, pt);
            {
                std::lock_guard<std::mutex> g(g_barsLock);
                auto& wb = Bars()[h];
                wb.trackBar = bar;
                // Stored even for kPartNone, so a press on a disabled strip is still swallowed
                // with its moves and release.
                wb.part = part;
                wb.start = pt;
                wb.startPos = d.pos;
            }
            SetCapture(h);
            if (part != kThumb && part != kPartNone) {
                SendScroll(h, bar, part, 0);
                SetTimer(h, kScrollTimerId, 350, nullptr);
            }
            DrawWindowScrollBars(h);
            return true;
        }
        return false;
    }
    int bar;
    WindowBars snapshot;
    {
        std::lock_guard<std::mutex> g(g_barsLock);
        auto it = Bars().find(h);
        // No strip is being tracked, so the move or release belongs to the control itself.
        if (it == Bars().end() || it->second.trackBar < 0) return false;
        snapshot = it->second;
        bar = snapshot.trackBar;
    }
    RECT r;
    WindowScrollRect(h, bar, &r);
    bool vertical = bar == SB_VERT;
    if (msg == WM_MOUSEMOVE) {
        if (snapshot.part == kThumb) {
            int delta = vertical ? pt.y - snapshot.start.y : pt.x - snapshot.start.x;
            int p = ScrollPosFromDrag(r, vertical, snapshot.bar[bar], snapshot.startPos, delta);
            {
                std::lock_guard<std::mutex> g(g_barsLock);
                // Saved before the message goes out because trackPos holds the full int: position
                // 70000 would arrive in wParam as 4464.
                Bars()[h].bar[bar].trackPos = p;
            }
            SendScroll(h, bar, SB_THUMBTRACK, p);
        }
        return true;
    }
    if (msg == WM_LBUTTONUP) {
        KillTimer(h, kScrollTimerId);
        {
            std::lock_guard<std::mutex> g(g_barsLock);
            // Tracking ends before the capture is released and messages are sent, so code they
            // trigger no longer sees a pressed strip; the steps below use the snapshot.
            Bars()[h].trackBar = -1;
            Bars()[h].part = kPartNone;
        }
        if (GetCapture() == h) ReleaseCapture();
        if (snapshot.part == kThumb) {
            int delta = vertical ? pt.y - snapshot.start.y : pt.x - snapshot.start.x;
            int p = ScrollPosFromDrag(r, vertical, snapshot.bar[bar], snapshot.startPos, delta);
            SendScroll(h, bar, SB_THUMBPOSITION, p);
        }
        SendScroll(h, bar, SB_ENDSCROLL, 0);
        // Redrawn after the tracking is cleared, which removes the pressed look.
        DrawWindowScrollBars(h);
        return true;
    }
    return false;
}

}  // namespace vell::ctl
