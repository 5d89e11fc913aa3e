// MessageBox.cpp: the message box window and its modal loop.
#include "controls/MessageBox.h"

#include <mutex>
#include <string>
#include <vector>

#include "controls/StaticControl.h"
#include "kernel/CString.h"
#include "gdi/Gdi.h"
#include "afx/WinApp.h"
#include "user/WinInput.h"
#include "user/WinShell.h"

namespace {

// Shows a message box as a topmost popup window and runs a message loop until it is answered.
// MessageBox fills a BoxState on its own stack, has Layout place the text and buttons, and passes
// the state to the window as its creation parameter. BoxProc then paints from that state and turns
// keys, pen taps, commands and a close into an answer, which End records for the loop to see. The
// owner is disabled while the loop runs and enabled again before the box is destroyed.
// AfxMessageBox goes through the application object when there is one.
const WCHAR kClass[] = u"MsgBox";
const int kTextId = 0xFFFF;

struct Button {
    int id;
    const char16_t* text;
    // In client coordinates, filled in by Layout and used for both painting and hit testing.
    RECT rect;
};

// Lives on the stack of MessageBox while the window holds a bare pointer to it, so the window must
// be destroyed or cut loose before that function returns.
struct BoxState {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    std::vector<Button> buttons;
    int defIndex = 0;
    int pressed = -1;  // button under the pen
    bool ended = false;
    int result = 0;
    HFONT font = nullptr;
    HFONT bold = nullptr;
    RECT textRect{};
    int titleHeight = 0;
    int scale = 1;
};

// Sizes are doubled from 144 dpi up; 96 and 120 dpi both give 1.
int Scale() {
    int dpi = 96;
    vell::GetGdiScreenInfo(nullptr, nullptr, &dpi);
    return dpi >= 144 ? 2 : 1;
}

void AddButtons(BoxState& s) {
    switch (s.type & MB_TYPEMASK) {
    case MB_OKCANCEL: s.buttons = {{IDOK, u"OK", {}}, {IDCANCEL, u"Cancel", {}}}; break;
    case MB_ABORTRETRYIGNORE:
        s.buttons = {{IDABORT, u"Abort", {}}, {IDRETRY, u"Retry", {}}, {IDIGNORE, u"Ignore", {}}};
        break;
    case MB_YESNOCANCEL: s.buttons = {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}, {IDCANCEL, u"Cancel", {}}}; break;
    case MB_YESNO: s.buttons = {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}}; break;
    case MB_RETRYCANCEL: s.buttons = {{IDRETRY, u"Retry", {}}, {IDCANCEL, u"Cancel", {}}}; break;
    default: s.buttons = {{IDOK, u"OK", {}}}; break;
    }
    // The default button's number sits in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives index 1.
    // A number past the last button, such as that one with a lone OK, falls back to the first.
    int def = (int)((s.type & MB_DEFMASK) >> 8);
    s.defIndex = def < (int)s.buttons.size() ? def : 0;
}

// The id that Escape or a close answers with: Cancel if the box has it, else the lone button. 0
// means the box can't be dismissed this way.
int EscapeId(const BoxState& s) {
    for (const Button& b : s.buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    if (s.buttons.size() == 1) return s.buttons[0].id;
    return 0;  // Yes/No and Abort/Retry/Ignore must be answered
}

void End(HWND h, BoxState* s, int id) {
    s->ended = true;
    s->result = id;
    // The loop looks at ended only between messages, so this empty message wakes a GetMessage that
    // is still waiting. The window itself is left for MessageBox to destroy.
    PostMessage(h, WM_NULL, 0, 0);
}

void DrawIcon(HDC dc, UINT type, RECT r) {
    UINT kind = type & MB_ICONMASK;
    if (!kind) return;
    // Stop is red and warning amber; question and information share the blue and differ in their
    // mark.
    COLORREF colour = kind == MB_ICONHAND ? RGB(200, 30, 30)
                      : kind == MB_ICONEXCLAMATION ? RGB(230, 170, 0)
                                                   : RGB(30, 90, 200);
    const char16_t* mark = kind == MB_ICONHAND ? u"\u00D7" : kind == MB_ICONQUESTION ? u"?" : kind == MB_ICONEXCLAMATION ? u"!" : u"i";
    HBRUSH br = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back first, because a brush or pen must not be deleted while selected
    // into a DC.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(br);
    DeleteObject(pen);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND h, BoxState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    RECT title{0, 0, client.right, s->titleHeight};
    FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
    // The DC's original font is kept here once; the later switch to the normal font needs no
    // saving, and the original goes back before EndPaint.
    HGDIOBJ of = SelectObject(dc, s->bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    RECT tr = title;
    tr.left += 6 * s->scale;
    DrawText(dc, s->caption.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, s->font);
    int icon = 32 * s->scale;
    if (s->type & MB_ICONMASK) {
        RECT ir{8 * s->scale, s->titleHeight + 8 * s->scale, 8 * s->scale + icon, s->titleHeight + 8 * s->scale + icon};
        DrawIcon(dc, s->type, ir);
    }
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        const Button& b = s->buttons[i];
        bool down = (int)i == s->pressed;
        RECT r = b.rect;
        FillRect(dc, &r, GetSysColorBrush(down ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        if ((int)i == s->defIndex) {
            RECT inner = r;
            InflateRect(&inner, -1, -1);
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
        }
        // Set for each button, as the caption and the icon leave their own text colours in the DC.
        SetTextColor(dc, GetSysColor(down ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        DrawText(dc, b.text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, of);
    EndPaint(h, &ps);
}

// Index of the button at a client point, or -1 for the gaps and the rest of the box. PtInRect
// leaves out the right and bottom edges.
int HitButton(BoxState* s, POINT p) {
    for (size_t i = 0; i < s->buttons.size(); ++i)
        if (PtInRect(&s->buttons[i].rect, p)) return (int)i;
    return -1;
}

LRESULT CALLBACK BoxProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // Null until WM_NCCREATE has stored the pointer and again once MessageBox has cleared it, so
    // the cases that use the state test it first.
    auto* s = reinterpret_cast<BoxState*>(GetWindowLongPtr(h, GWL_USERDATA));
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        SetWindowLongPtr(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefWindowProc(h, msg, w, l);
    }
    case WM_PAINT:
        if (s) Paint(h, s);
        else ValidateRect(h, nullptr);
        return 0;
    // Claims the background is erased, since Paint fills the whole client area; a separate erase
    // would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CTLCOLORSTATIC:
        // The text's static stands on the box's face.
        SetTextColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    // Asks for all keys, so that dialog key handling leaves Return, Escape, Tab and the arrows to
    // WM_KEYDOWN below.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (!s) break;
        if (w == VK_RETURN) End(h, s, s->buttons[s->defIndex].id);
        else if (w == VK_ESCAPE) {
            if (int id = EscapeId(*s)) End(h, s, id);
        } else if (w == VK_LEFT || w == VK_RIGHT || w == VK_TAB) {
            int n = (int)s->buttons.size();
            // Wraps at both ends. With 3 buttons, Left from 0 gives (0 + 2) % 3 = 2, and Right or
            // Tab from 2 gives 3 % 3 = 0.
            s->defIndex = (s->defIndex + (w == VK_LEFT ? n - 1 : 1)) % n;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (!s) break;
        // The coordinates are signed: with the capture held, the pen can be left of or above the
        // box, and 0xFFFB must read as -5.
        s->pressed = HitButton(s, POINT{(SHORT)LOWORD(l), (SHORT)HIWORD(l)});
        if (s->pressed >= 0) SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        if (!s) break;
        if (GetCapture() == h) ReleaseCapture();
        // A tap counts only if the pen lifts on the button it went down on, so sliding off cancels
        // it. pressed is reset afterwards, as the id is looked up through it.
        if (s->pressed >= 0 && HitButton(s, POINT{(SHORT)LOWORD(l), (SHORT)HIWORD(l)}) == s->pressed)
            End(h, s, s->buttons[s->pressed].id);
        s->pressed = -1;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    // A command with a button's id answers the box as a tap would; ids the box has no button for
    // are ignored.
    case WM_COMMAND:
        if (!s) break;
        for (const Button& b : s->buttons)
            if (b.id == (int)LOWORD(w)) End(h, s, b.id);
        return 0;
    // Never passed on to DefWindowProc, which would destroy the window without an answer. A box
    // that must be answered ignores the close.
    case WM_CLOSE:
        if (s)
            if (int id = EscapeId(*s)) End(h, s, id);
        return 0;
    default: break;
    }
    return DefWindowProc(h, msg, w, l);
}

// Registers the class once, even when several threads show their first box together.
void RegisterBoxClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = BoxProc;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
    });
}

// Works out the box from the text's height and returns its screen rectangle in out; the text and
// button rectangles kept in s are relative to the box. s.font, s.type and the buttons must be set
// before.
void Layout(BoxState& s, RECT work, RECT* out) {
    s.scale = Scale();
    int margin = 8 * s.scale;
    int width = (work.right - work.left) - 2 * 10 * s.scale;
    // A very narrow work area gives up the side gaps and uses its full width.
    if (width < 100) width = work.right - work.left;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ of = SelectObject(dc, s.font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    s.titleHeight = tm.tmHeight + 8 * s.scale;
    int icon = (s.type & MB_ICONMASK) ? 32 * s.scale + margin : 0;
    RECT text{margin + icon, s.titleHeight + margin, width - margin, s.titleHeight + margin + tm.tmHeight};
    RECT calc = text;
    // DT_CALCRECT draws nothing; with word breaks it keeps the width and grows the bottom to fit
    // the wrapped lines.
    DrawText(dc, s.text.c_str(), -1, &calc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, of);
    DeleteDC(dc);
    text.bottom = text.top + (calc.bottom - calc.top);
    int minText = (s.type & MB_ICONMASK) ? 32 * s.scale : 0;
    // A short text still leaves room for the icon beside it.
    if (text.bottom - text.top < minText) text.bottom = text.top + minText;
    int maxHeight = (work.bottom - work.top);
    int buttonH = tm.tmHeight + 12 * s.scale;
    int bottomPart = margin + buttonH + margin;
    if (text.bottom + bottomPart > maxHeight) text.bottom = maxHeight - bottomPart;  // long texts are cut
    s.textRect = text;
    int height = text.bottom + bottomPart;
    int n = (int)s.buttons.size();
    int bw = 70 * s.scale;
    int gap = 6 * s.scale;
    int total = n * bw + (n - 1) * gap;
    // Buttons shrink to fit. On a 240 wide work area at scale 1 the box is 220 wide; three buttons
    // need 3 * 70 + 2 * 6 = 222 but have 204, so each becomes (204 - 12) / 3 = 64.
    if (total > width - 2 * margin) {
        bw = (width - 2 * margin - (n - 1) * gap) / n;
        total = n * bw + (n - 1) * gap;
    }
    int x = (width - total) / 2;
    int y = text.bottom + margin;
    for (Button& b : s.buttons) {
        b.rect = RECT{x, y, x + bw, y + buttonH};
        x += bw + gap;
    }
    int left = work.left + ((work.right - work.left) - width) / 2;
    int top = work.top + ((work.bottom - work.top) - height) / 2;
    *out = RECT{left, top, left + width, top + height};
}

}  // namespace

namespace vell {
LPCWSTR MessageBoxClassName() {
    RegisterBoxClass();
    return kClass;
}
}  // namespace vell

int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    RegisterBoxClass();
    if (hWnd && !IsWindow(hWnd)) hWnd = nullptr;  // the owner is gone: run without one
    // The top-level window is taken, so that passing a child control disables the whole window it
    // sits in.
    HWND owner = hWnd ? GetAncestor(hWnd, GA_ROOT) : nullptr;
    BoxState s;
    s.text = lpText ? lpText : u"";
    s.caption = lpCaption ? lpCaption : u"Error";
    s.type = uType;
    AddButtons(s);
    int dpi = 96;
    vell::GetGdiScreenInfo(nullptr, nullptr, &dpi);
    // 9 points in pixels: 12 at 96 dpi. The minus sign asks for character height rather than cell
    // height.
    int px = -MulDiv(9, dpi > 0 ? dpi : 96, 72);
    s.font = CreateFont(px, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    s.bold = CreateFont(px, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT r;
    Layout(s, work, &r);
    HWND box = CreateWindowEx(WS_EX_TOPMOST, kClass, s.caption.c_str(), WS_POPUP | WS_BORDER, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, &s);
    // The owner has not been disabled yet, so only the fonts need undoing.
    if (!box) {
        DeleteObject(s.font);
        DeleteObject(s.bold);
        return 0;
    }
    // The text is a static of id 0xFFFF, as in the platform's boxes, where
    // programs and tests read it.
    const RECT& t = s.textRect;
    HWND text = CreateWindow(u"STATIC", s.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, t.left, t.top,
                             t.right - t.left, t.bottom - t.top, box, reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
    if (text) SendMessage(text, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    // True only if this call disables the owner. One that was already disabled, say by another
    // modal window, stays so afterwards.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    SetFocus(box);
    MSG msg;
    // IsWindow ends the loop when something other than an answer destroys the box.
    while (!s.ended && IsWindow(box)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // GetMessage has taken the WM_QUIT off the queue, so it is posted again with its exit
            // code.
            PostQuitMessage((int)msg.wParam);  // the outer loop ends too
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Enabled before the box goes, because a disabled owner can't be activated and the system
    // would bring another window forward. The owner may itself have been destroyed during the
    // loop.
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(box)) {
        // Cuts the window off from the state, so messages sent while it is destroyed find none.
        SetWindowLongPtr(box, GWL_USERDATA, 0);
        DestroyWindow(box);
    }
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    // Deleted after the window, since the static and Paint use these fonts while the box exists.
    DeleteObject(s.font);
    DeleteObject(s.bold);
    // Ended without an answer (a quit, the box destroyed from outside): Cancel,
    // whatever the buttons, so that no caller takes it for Yes or OK.
    return s.ended ? s.result : IDCANCEL;
}


// The application's DoMessageBox gets the first say, so an override there sees these boxes.
// Without an application object the box is shown directly on the owner GetSafeOwner finds, and
// nIDHelp is not used.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    HWND owner = nullptr;
    CWnd::GetSafeOwner(nullptr, &owner);
    return MessageBox(owner, lpszText, u"", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1 means none was given, and the prompt's own id stands in for it.
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
