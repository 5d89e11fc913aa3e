// DefWindowProc.cpp: the default window procedure and CallWindowProc.
#include "gdi/Gdi.h"
#include "user/MessageQueue.h"
#include "user/WindowInternal.h"
#include "user/WinInput.h"
#include "user/WinShell.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {

// Supplies the fallback reply for window messages: it keeps the title text, paints the frame and
// background, picks control colours and splits WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE.
// Window fields are looked up from the handle under the window lock. Calls that can run a window
// procedure, such as sending WM_CLOSE or the two size messages, are made after that lock is
// released. A handle that no longer resolves gets a neutral reply.
HBRUSH ClassBrush(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return w ? w->cls->wc.hbrBackground : nullptr;
}

}  // namespace

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // A window created without a name keeps the text it has; creation goes on either way,
        // since FALSE here would abort it.
        if (cs && cs->lpszName) {
            Guard g(WindowManager::Lock());
            if (Window* w = WindowManager::Find(h)) w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        // A null lParam clears the title.
        w->text = lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string();
        // WS_CAPTION is two style bits, so both must be set: a window with only WS_BORDER gives a
        // nonzero mask but has no title bar to redraw.
        if (!w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION) {
            w->ncDirty = true;
            WindowManager::Invalidate(w, nullptr, false);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return 0;
        return CopyWindowString(w->text, reinterpret_cast<LPWSTR>(lParam), (int)wParam);
    }
    case WM_GETTEXTLENGTH: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        // Counts UTF-16 units without a terminator, so a surrogate pair counts as two.
        return w ? (LRESULT)w->text.size() : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint/EndPaint pair validates the update region; without it WM_PAINT
        // would keep coming back.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH br = ClassBrush(h);
        // Zero reports that the background was not erased, as the class has no brush.
        if (!br) return 0;
        RECT r;
        GetClipBox((HDC)wParam, &r);
        FillRect((HDC)wParam, &r, br);
        return 1;
    }
    case WM_NCPAINT:
        DrawNonClient(h);
        return 0;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam belong to the system and are masked off: 0xF063 still counts
        // as SC_CLOSE (0xF060). Closing goes through WM_CLOSE so that the window's own procedure
        // can refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(h, WM_CLOSE, 0, 0);
        if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(h, SW_MINIMIZE);
        if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(h, SW_RESTORE);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp) return 0;
        LPARAM sz, mv;
        WPARAM kind;
        {
            // Both parameters are taken before any message goes out, so a WM_MOVE handler that
            // resizes the window doesn't change what this WM_SIZE reports.
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w) return 0;
            sz = SizeParam(w);
            mv = MoveParam(w);
            kind = w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        }
        if (!(wp->flags & SWP_NOMOVE)) MessageQueue::CallWindow(h, WM_MOVE, 0, mv);
        if (!(wp->flags & SWP_NOSIZE)) MessageQueue::CallWindow(h, WM_SIZE, kind, sz);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(h)) SetFocus(h);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_NCHITTEST: {
        // The SHORT casts keep the sign of coordinates left of or above the screen: 0xFFFF becomes
        // -1, not 65535.
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        RECT wr;
        GetWindowRect(h, &wr);
        if (!PtInRect(&wr, pt)) return HTNOWHERE;
        ScreenToClient(h, &pt);
        RECT cr;
        GetClientRect(h, &cr);
        // Whatever lies inside the window but outside its client area, a caption included, counts
        // as border.
        return PtInRect(&cr, pt) ? HTCLIENT : HTBORDER;
    }
    case WM_SETREDRAW: {
        Guard g(WindowManager::Lock());
        if (Window* w = WindowManager::Find(h)) w->noRedraw = !wParam;
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = (HDC)wParam;
        // Edit and list box controls take the window colour, the others the button face. The text
        // background and the returned brush must match, or text would stand in differently
        // coloured boxes.
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return (LRESULT)GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    case WM_NOTIFYFORMAT:
        return 2;  // NFR_UNICODE
    case WM_GETDLGCODE:
    case WM_SETCURSOR:
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(h, msg, wParam, lParam);
}
