// ControlSupport.h: what the standard controls share (internal to the UI
// library): their state pointer in the window's extra bytes, notifications
// to the parent, owner colours (WM_CTLCOLOR*), the flat look's colours and
// sizes, and the scroll-bar geometry that scroll-bar controls and the
// scroll-bar strips of list boxes and edits both use.
#pragma once

#include <string>

#include "Gdi.h"
#include "WinUser.h"

#ifndef SB_HORZ
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#endif

namespace vell::ctl {

// Pixels for a length given at 96 dpi, at the screen's dpi.
int Scale(int px96);

// Every control keeps a pointer to its state in the first extra bytes.
constexpr int kStateBytes = sizeof(void*);
template <class T>
T* StateOf(HWND h) {
    return reinterpret_cast<T*>(GetWindowLongPtr(h, 0));
}
inline void SetStateOf(HWND h, void* p) { SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(p)); }

// Registers a control class (ignored when it exists already).
void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT classStyle = CS_DBLCLKS);

// The parent, or for a popup (a dropped combo list) its owner.
HWND NotifyTarget(HWND h);
// WM_COMMAND (id, code) with the control as lParam to the parent.
void CommandToParent(HWND h, WORD code);
// WM_NOTIFY with hdr filled (hwndFrom, idFrom, code); returns the parent's answer.
LRESULT NotifyParent(HWND h, NMHDR* hdr, UINT code);

// Asks the parent for colours (msg WM_CTLCOLOR*); a null answer gives the
// system defaults: text colour COLOR_WINDOWTEXT / COLOR_BTNTEXT and the
// background brush of sysBack. The DC gets the colours the parent set.
HBRUSH ControlColors(HWND h, HDC dc, UINT msg, int sysBack);

// The font a control draws with: the one set by WM_SETFONT, else the GUI font.
HFONT FontOr(HFONT f);
int FontHeight(HDC dc);

// Flat look.
void Fill(HDC dc, const RECT& r, COLORREF c);
void Frame(HDC dc, const RECT& r, COLORREF c, int width = 1);
// A filled triangle pointing up (0), down (1), left (2) or right (3), centred in r.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c);
// A check mark inside r.
void CheckMark(HDC dc, const RECT& r, COLORREF c);
// The focus mark: a 1-pixel frame in the highlight colour inside r.
void FocusMark(HDC dc, const RECT& r);

// The image a dialog template names for a static or button control (an icon
// or bitmap id as the item's text), loaded from the creating module; null when
// the control was not made from a template or names no image.
HANDLE LoadTemplateImage(const CREATESTRUCTW* cs, bool icon);

// The text-getting messages of the item controls (LB_GETTEXT, CB_GETLBTEXT,
// TB_GETBUTTONTEXT): copies an item's text with its NUL to the caller's buffer
// (lParam, may be null) and returns its length.
LRESULT CopyItemText(const std::u16string& text, LPARAM buffer);

// Case-insensitive comparison of UTF-16 text (as the platform's lstrcmpi).
int CompareNoCase(const std::u16string& a, const std::u16string& b);
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix);

// ---- scroll bars -------------------------------------------------------------------
struct ScrollData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool disabled = false;
    bool hidden = false;  // window bars only: ShowScrollBar(FALSE)
};
// Parts of a bar, as the scroll codes they send.
enum ScrollPart { kPartNone = -1, kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 5 };
// The thumb rectangle within the bar rectangle r.
RECT ScrollThumb(const RECT& r, bool vertical, const ScrollData& d);
ScrollPart ScrollHit(const RECT& r, bool vertical, const ScrollData& d, POINT pt);
// The position a thumb dragged by delta pixels from its start position gives.
int ScrollPosFromDrag(const RECT& r, bool vertical, const ScrollData& d, int startPos, int delta);
void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollData& d, ScrollPart pressed);
// The largest position a bar allows (max - page + 1 with a page).
int ScrollMaxPos(const ScrollData& d);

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
