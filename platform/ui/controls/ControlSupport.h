// ControlSupport.h: what the standard controls share besides their state and
// default procedure (ControlState.h), internal to the UI library:
// notifications to the parent, owner colours (WM_CTLCOLOR*), fonts and text
// measuring, the flat look's colours and sizes, the pictures of statics and
// buttons, and the scroll-bar geometry that scroll-bar controls and the
// scroll-bar strips of list boxes, trees and edits all use.
#pragma once

#include <string>

#include "gdi/Gdi.h"
#include "gdi/Icons.h"
#include "controls/ControlState.h"
#include "controls/ScrollBarControl.h"
#include "user/WinUser.h"

namespace vell::ctl {

// Pixels for a length given at 96 dpi, at the screen's dpi.
int Scale(int px96);

// Registers a control class (ignored when it exists already).
void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT classStyle = CS_DBLCLKS);
// Whether h's window class is name (class names compare ignoring case).
bool IsClass(HWND h, const char16_t* name);
// The window's text (WM_GETTEXT).
std::u16string WindowText(HWND h);

// The parent, or for a popup (a dropped combo list) its owner.
HWND NotifyTarget(HWND h);
// WM_COMMAND (id, code) with the control as lParam to the parent.
void CommandToParent(HWND h, WORD code);
// WM_VSCROLL (or WM_HSCROLL) (code, pos) with the control as lParam to the parent.
void ScrollToParent(HWND h, bool vertical, int code, int pos);
// WM_NOTIFY with hdr filled (hwndFrom, idFrom, code); returns the parent's answer.
LRESULT NotifyParent(HWND h, NMHDR* hdr, UINT code);

// Asks the parent for colours (msg WM_CTLCOLOR*); a null answer gives the
// system defaults: text colour COLOR_WINDOWTEXT / COLOR_BTNTEXT and the
// background brush of sysBack. The DC gets the colours the parent set.
HBRUSH ControlColors(HWND h, HDC dc, UINT msg, int sysBack);

// The background of a static or button: the brush its parent gave
// (ControlColors), whatever the DC's background mode, as the platform's
// controls paint it; a hollow brush shows the parent's own background there
// (its WM_ERASEBKGND), so a changed text never lies over the old one.
void FillControlBack(HWND h, HDC dc, const RECT& r, HBRUSH br);

// The font a control draws with: the one set by WM_SETFONT, else the GUI font.
HFONT FontOr(HFONT f);
int FontHeight(HDC dc);

// A DC of window h (null: the screen) with a control's font (FontOr) selected,
// for measuring outside painting; dc is null when there is none.
struct MeasureDC {
    MeasureDC(HWND h, HFONT font);
    ~MeasureDC();
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HWND h;
    HDC dc;
    HGDIOBJ old = nullptr;
};
// The height of a control's font (FontOr) in window h; Scale(13) without a DC.
int FontPixels(HWND h, HFONT font);
// The width of text in the DC's font; 0 for empty text or no DC.
int TextWidth(HDC dc, const std::u16string& text);

// Flat look.
void Fill(HDC dc, const RECT& r, COLORREF c);
void Frame(HDC dc, const RECT& r, COLORREF c, int width = 1);
// A filled triangle pointing up (0), down (1), left (2) or right (3), centred in r.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c);
// A check mark inside r.
void CheckMark(HDC dc, const RECT& r, COLORREF c);
// The focus mark: a 1-pixel frame in the highlight colour inside r.
void FocusMark(HDC dc, const RECT& r);
// An arrow button (the ends of a scroll bar, the halves of an up-down): the
// face, or the highlight while pressed, framed, with its arrow (as Arrow's dir).
void ArrowBox(HDC dc, const RECT& r, int dir, bool pressed, bool enabled);

// The picture of a static or button control: an icon or a bitmap, either the
// caller's (STM_SETIMAGE / BM_SETIMAGE: it stays the caller's) or the one the
// dialog template names (the control's own, destroyed with it).
struct ControlImage {
    HANDLE handle = nullptr;
    UINT type = IMAGE_BITMAP;
    bool owned = false;

    // Loads the template's image (an icon or bitmap id as the item's text, from
    // the creating module) as the control's own; nothing when the control was
    // not made from a template or the template names no image.
    void LoadFromTemplate(const CREATESTRUCTW* cs, UINT imageType);
    // Shows the caller's img instead: returns the handle shown before, or null
    // when that was the control's own (destroyed now).
    HANDLE Replace(HANDLE img, UINT imageType);
    // STM_GETIMAGE / BM_GETIMAGE: the handle when it is of that type.
    HANDLE Get(UINT imageType) const { return type == imageType ? handle : nullptr; }
    // Destroys the control's own image and forgets the handle.
    void Drop();
    SIZE Size() const;
    // At its own size, (x, y) the top-left corner.
    void Draw(HDC dc, int x, int y) const;
};

// The text-getting messages of the item controls (LB_GETTEXT, CB_GETLBTEXT,
// TB_GETBUTTONTEXT): copies an item's text with its NUL to the caller's buffer
// (lParam, may be null) and returns its length.
LRESULT CopyItemText(const std::u16string& text, LPARAM buffer);
// The text-getting messages with a buffer size (WM_GETTEXT, TVM_GETITEM,
// TB_GETBUTTONINFO): copies what fits of text, with a NUL, into out of size
// characters; returns the characters copied (0 for no buffer or size 0).
size_t CopyTextBounded(const std::u16string& text, LPWSTR out, size_t size);

// Case-insensitive comparison of UTF-16 text (as the platform's lstrcmpi).
int CompareNoCase(const std::u16string& a, const std::u16string& b);
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix);

// The item lists of list and combo boxes (items with a .text).
// LB_FINDSTRING(EXACT) and the combo forms: the first item after start (from
// the top for -1 or a start out of range), wrapping round, whose text equals
// text or begins with it, ignoring case; -1 when none does.
template <class Items>
int FindItemText(const Items& items, int start, const std::u16string& text, bool exact) {
    int n = (int)items.size();
    int from = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::u16string& it = items[size_t(i)].text;
        if (exact ? CompareNoCase(it, text) == 0 : StartsWithNoCase(it, text)) return i;
    }
    return -1;
}
// Where an added or inserted item goes: sorted, before the first item whose
// text sorts after it; else at (-1: the end); -1 when at is beyond the end.
template <class Items>
int ItemInsertPos(const Items& items, int at, const std::u16string& text, bool sorted) {
    int n = (int)items.size();
    if (sorted) {
        for (int i = 0; i < n; ++i)
            if (CompareNoCase(text, items[size_t(i)].text) < 0) return i;
        return n;
    }
    if (at > n) return -1;
    return at < 0 ? n : at;
}

// ---- scroll bars -------------------------------------------------------------------
// A new scroll-bar control's range is empty (0..0); a window's bar starts at
// 0..100 (WindowScroll).
struct ScrollData {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool disabled = false;
    bool hidden = false;  // window bars only: ShowScrollBar(FALSE)
};
// Parts of a bar, as the scroll codes they send.
enum ScrollPart {
    kPartNone = -1,
    kLineUp = SB_LINEUP,
    kLineDown = SB_LINEDOWN,
    kPageUp = SB_PAGEUP,
    kPageDown = SB_PAGEDOWN,
    kThumb = SB_THUMBTRACK
};
// The thumb rectangle within the bar rectangle r.
RECT ScrollThumb(const RECT& r, bool vertical, const ScrollData& d);
ScrollPart ScrollHit(const RECT& r, bool vertical, const ScrollData& d, POINT pt);
// The position a thumb dragged by delta pixels from its start position gives.
int ScrollPosFromDrag(const RECT& r, bool vertical, const ScrollData& d, int startPos, int delta);
void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollData& d, ScrollPart pressed);
// The largest position a bar allows (max - page + 1 with a page).
int ScrollMaxPos(const ScrollData& d);
// Where a scroll code (the low word of WM_VSCROLL / WM_HSCROLL's wParam) moves
// pos: a line or a page either way, to 0 or last, or to the thumb position in
// the high word; false for codes that move nothing (SB_ENDSCROLL).
bool ScrollCodeTarget(WPARAM wParam, int pos, int line, int page, int last, int* to);

// The scroll-bar strips of a window with WS_VSCROLL / WS_HSCROLL: their
// data (SetScrollInfo SB_VERT / SB_HORZ), their rectangles in client
// coordinates (outside the client area), and drawing into the window's frame.
ScrollData WindowScroll(HWND h, int bar);
void SetWindowScroll(HWND h, int bar, const ScrollData& d);
void ForgetWindowScroll(HWND h);
bool WindowScrollRect(HWND h, int bar, RECT* r);
void DrawWindowScrollBars(HWND h);

// Pen handling on the strips for a control that has them: call from the
// control's WM_LBUTTONDOWN / WM_MOUSEMOVE / WM_LBUTTONUP / WM_TIMER; returns
// true when the event belonged to a strip. The strip sends WM_VSCROLL /
// WM_HSCROLL to the window itself, as the platform's window bars do.
bool WindowScrollPen(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
constexpr UINT_PTR kScrollTimerId = 0x5C01;

}  // namespace vell::ctl

namespace vell {
class Surface;
}

namespace vell::ctl {

// A picture with transparency as two bitmaps: colour (black where
// transparent) and a 1-bpp mask (white where transparent), drawn with the
// mask idiom (SRCAND mask, SRCPAINT colour). Icons and image lists use it.
struct MaskedImage {
    HBITMAP color = nullptr;
    HBITMAP mask = nullptr;
    int width = 0;
    int height = 0;
};
// The part of src; pixels equal to key are transparent when useKey; a mask
// surface (non-zero = transparent) may be given instead.
MaskedImage MakeMaskedImage(const Surface& src, const RECT& part, bool useKey, COLORREF key,
                            const Surface* maskSrc = nullptr, const RECT* maskPart = nullptr);
void FreeMaskedImage(MaskedImage& img);
// Drawn at (x, y) stretched to cx x cy (0: natural size); transparent
// unless opaqueBack is not CLR_INVALID (then that colour is behind it).
void DrawMaskedImage(HDC dc, const MaskedImage& img, int x, int y, int cx, int cy, COLORREF opaqueBack = 0xFFFFFFFFu,
                     bool selected = false);
// Copies an image's pixels (transparent ones as key) into a new surface.
bool MaskedImagePixels(const MaskedImage& img, uint32_t* out /* width*height, 0x00RRGGBB */, bool* transparent);

}  // namespace vell::ctl

namespace vell::ctl {
// The dropped list of a combo box tells its combo box (its owner) about the
// pen: a row was chosen (wParam: index) or the list was dismissed.
constexpr UINT kComboListChoose = 0x0600;
constexpr UINT kComboListCancel = 0x0601;
// The list box class the combo box drops.
constexpr const char16_t* kComboListClass = u"ComboLBox";
}  // namespace vell::ctl

namespace vell::ctl {
// The device's command bar is a toolbar of this class, a top-level window
// placed over the shell's menu bar (CommandBar.cpp places it).
constexpr const char16_t* kCommandBarClass = u"CommandBar";
void PlaceCommandBar(HWND bar);
// Whether a toolbar window is a command bar.
bool IsCommandBar(HWND h);
// The toolbar destroys this menu with itself (a command bar's menu bar).
void ToolBarOwnMenu(HWND toolbar, HMENU menu);
}  // namespace vell::ctl
