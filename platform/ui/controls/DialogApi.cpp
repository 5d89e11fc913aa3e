// DialogApi.cpp: dialogs from templates, the dialog manager's keys and the
// dialog-item calls (WinDialog.h).
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"
#include "user/WinShell.h"

namespace {

// Builds dialog windows from templates, runs modal ones in a message loop, and turns keys into
// focus moves and button commands. Creation allocates one DialogData per dialog, WM_NCCREATE
// stores it in the window's extra bytes, and WM_NCDESTROY frees it. DialogWndProc offers messages
// to the caller's dialog procedure first and falls back to DialogDefault. EndDialog only records a
// result; the modal loop sees the flag in a ModalState on its own stack and then destroys the
// window. The item calls find a control by id and send it ordinary messages.
const WCHAR kDialogClass[] = u"Dialog";
constexpr int kDataIndex = 24;  // after DWL_MSGRESULT, DWL_DLGPROC, DWL_USER
// Three 8-byte slots take bytes 0 to 23 and the DialogData pointer takes 24 to 31, so a further
// slot needs a larger value here.
constexpr int kExtraBytes = 32;

// Lives on the stack of DialogBoxIndirectParam, so DialogData::modal must be cleared, or the
// window gone, before that function returns.
struct ModalState {
    bool ended = false;
    // This is what the modal call returns when the dialog is destroyed without EndDialog.
    INT_PTR result = IDCANCEL;
};

// Belongs to the window from WM_NCCREATE until WM_NCDESTROY deletes it.
struct DialogData {
    HFONT font = nullptr;
    // True for a font made from the template's face. The shared system font and a font handed in
    // by WM_SETFONT must not be deleted with the dialog.
    bool ownsFont = false;
    // Pixels that stand for 4 horizontal and 8 vertical dialog units; it has to follow every
    // change of the font.
    SIZE base{};
    int defId = 0;
    ModalState* modal = nullptr;
    // The child that had the focus at deactivation. It may be destroyed in the meantime, so
    // WM_SETFOCUS checks it before use.
    HWND lastFocus = nullptr;
    // Kept beside ModalState because EndDialog can run inside WM_INITDIALOG, before the modal loop
    // has attached its state.
    bool ended = false;
    INT_PTR endResult = 0;
};

// Passed as lpCreateParams and read in WM_NCCREATE, so it can be a local of the creating function.
struct CreateRecord {
    DialogData* data;
    DLGPROC proc;
};

// Checks the class name first, because the extra bytes of another class could hold anything at
// this index. The result is also null once WM_NCDESTROY has cleared the slot.
DialogData* DataOf(HWND h) {
    if (!IsWindow(h)) return nullptr;
    WCHAR cls[32];
    if (!GetClassName(h, cls, 32) || std::u16string_view(cls) != std::u16string_view(kDialogClass)) return nullptr;
    return reinterpret_cast<DialogData*>(GetWindowLongPtr(h, kDataIndex));
}

HFONT MakeFont(WORD pointSize, LPCWSTR face) {
    int dpi = 96;
    vell::GetGdiScreenInfo(nullptr, nullptr, &dpi);
    if (dpi <= 0) dpi = 96;
    // A negative height asks for the character height, not the cell height. With 8 points at 96
    // dpi, 8 * 96 / 72 = 10.67 rounds to 11, so the height is -11.
    return CreateFont(-MulDiv(pointSize ? pointSize : 8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                      0, DEFAULT_QUALITY, 0, face && *face ? face : u"Tahoma");
}

HFONT SystemDialogFont() {
    // Made once and shared by the dialogs without a face of their own, which is why they leave
    // ownsFont false.
    static HFONT font = MakeFont(8, u"Tahoma");
    return font;
}

// For these messages the procedure's return value is itself the answer, such as a brush or a
// comparison result. For others a nonzero return only means "handled", and the answer lies in
// DWL_MSGRESULT.
bool MessageReturnsDirectly(UINT msg) {
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM;
}

// The default processing of dialogs, after the dialog procedure declined.
LRESULT DialogDefault(HWND h, UINT msg, WPARAM w, LPARAM l) {
    DialogData* d = reinterpret_cast<DialogData*>(GetWindowLongPtr(h, kDataIndex));
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        auto* rec = cs ? static_cast<CreateRecord*>(cs->lpCreateParams) : nullptr;
        if (rec) {
            // Both slots must be filled before later messages arrive, since DialogWndProc finds
            // the procedure and DialogDefault finds its state through them.
            SetWindowLongPtr(h, kDataIndex, reinterpret_cast<LONG_PTR>(rec->data));
            SetWindowLongPtr(h, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(rec->proc));
        }
        return DefWindowProc(h, msg, w, l);
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(w);
        // The dialog asks itself for the brush, so its procedure can choose the background by
        // answering WM_CTLCOLORDLG. The class has no brush of its own.
        HBRUSH br = reinterpret_cast<HBRUSH>(SendMessage(h, WM_CTLCOLORDLG, w, reinterpret_cast<LPARAM>(h)));
        if (!br) br = GetSysColorBrush(COLOR_WINDOW);
        RECT r;
        GetClientRect(h, &r);
        FillRect(dc, &r, br);
        return 1;
    }
    case WM_CLOSE:
        // Closing acts like pressing Cancel and leaves the window alive; the dialog procedure
        // decides whether to end or destroy it.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        return 0;
    case WM_SETFONT:
        if (d) {
            // Setting the same font again must not delete it, because it stays in use. Ownership
            // is dropped in either case, so a caller that wants to keep it has to restore the
            // flag.
            if (d->ownsFont && d->font != reinterpret_cast<HFONT>(w)) DeleteObject(d->font);
            d->font = reinterpret_cast<HFONT>(w);
            d->ownsFont = false;
            d->base = vell::FontBaseUnits(d->font);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    case DM_GETDEFID: return d && d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (d) d->defId = (int)w;
        return TRUE;
    case WM_ACTIVATE:
        if (d && LOWORD(w) == WA_INACTIVE) {
            // Remembered now, because the focus moves elsewhere once another window is active.
            HWND f = GetFocus();
            if (f && IsChild(h, f)) d->lastFocus = f;
        }
        return DefWindowProc(h, msg, w, l);
    case WM_SETFOCUS:
        // The dialog does not keep the focus for itself: it goes back to the remembered child, or
        // to the first tab stop when that child is gone.
        if (d && d->lastFocus && IsWindow(d->lastFocus) && IsChild(h, d->lastFocus)) {
            SetFocus(d->lastFocus);
        } else if (HWND first = GetNextDlgTabItem(h, nullptr, FALSE)) {
            SetFocus(first);
        }
        return 0;
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(h, msg, w, l);
        if (d) {
            // Ends a modal loop whose window was destroyed directly; the result in ModalState
            // stays as it was.
            if (d->modal) d->modal->ended = true;
            if (d->ownsFont) DeleteObject(d->font);
            // Cleared before the delete, so that DataOf gives null rather than a dangling pointer.
            SetWindowLongPtr(h, kDataIndex, 0);
            delete d;
        }
        return r;
    }
    default: return DefWindowProc(h, msg, w, l);
    }
}

LRESULT CALLBACK DialogWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) return DialogDefault(h, msg, w, l);  // the procedure is stored there
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(h, DWL_DLGPROC));
    if (proc) {
        // Reset before each call, so a procedure that returns TRUE without setting a result
        // answers 0 and not the value left by an earlier message.
        SetWindowLongPtr(h, DWL_MSGRESULT, 0);
        INT_PTR r = proc(h, msg, w, l);
        if (r) return MessageReturnsDirectly(msg) ? r : GetWindowLongPtr(h, DWL_MSGRESULT);
        // A zero here means that the procedure has placed the focus itself, so creation must not
        // move it.
        if (msg == WM_INITDIALOG) return 0;
    }
    if (msg == WM_INITDIALOG) return TRUE;  // without a procedure: focus the first control
    return DialogDefault(h, msg, w, l);
}

void RegisterDialogClass() {
    static std::once_flag once;
    // Dialogs may be created from several places and threads, yet the class is registered once,
    // before the first window needs it.
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DialogWndProc;
        wc.cbWndExtra = kExtraBytes;
        wc.hbrBackground = nullptr;
        wc.lpszClassName = kDialogClass;
        RegisterClass(&wc);
    });
}

// Takes a snapshot of the direct children in sibling order, which serves as the tab and group
// order. Grandchildren are not included.
std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// By the control's own styles: a dialog that is not shown yet still has a tab order.
bool Usable(HWND h) {
    LONG style = GetWindowLong(h, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog template of a resource id; sets the last error when there is none.
const vell::DialogTemplate* TemplateByName(HINSTANCE module, LPCWSTR name) {
    // Only integer ids are looked up; a string name gives null and ends in the same error.
    const vell::DialogTemplate* t =
        IS_INTRESOURCE(name) ? vell::FindDialogTemplate(module, (UINT)(ULONG_PTR)name) : nullptr;
    if (!t) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return t;
}

RECT MapRect(SIZE base, short x, short y, short cx, short cy) {
    RECT r{MulDiv(x, base.cx, 4), MulDiv(y, base.cy, 8), MulDiv(x + cx, base.cx, 4), MulDiv(y + cy, base.cy, 8)};
    return r;
}

}  // namespace

namespace vell {

LPCWSTR DialogClassName() {
    RegisterDialogClass();
    return kDialogClass;
}

HFONT DialogFont(HWND hDlg) {
    DialogData* d = DataOf(hDlg);
    return d ? d->font : nullptr;
}

SIZE FontBaseUnits(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : SystemDialogFont());
    static const WCHAR letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE s{};
    GetTextExtentPoint32(dc, letters, 52, &s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Average letter width, rounded to the nearest pixel. A total of 338 for the 52 letters gives
    // 338 / 26 = 13, then (13 + 1) / 2 = 7.
    SIZE base{(s.cx / 26 + 1) / 2, tm.tmHeight};
    // A failed measurement must not give zero units, which would collapse every mapped rectangle
    // to nothing.
    if (base.cx <= 0) base.cx = 1;
    if (base.cy <= 0) base.cy = 1;
    return base;
}

}  // namespace vell

HWND CreateDialogIndirectParam(HINSTANCE hInstance, const vell::DialogTemplate* t, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RegisterDialogClass();
    // A dialog whose owner is gone runs without one.
    if (hWndParent && !IsWindow(hWndParent)) hWndParent = nullptr;
    // The window stays hidden until its controls exist and WM_INITDIALOG has run; the template's
    // own flag is applied at the end.
    DWORD style = t->style & ~WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    // A child window cannot exist without a parent, so such a template becomes a popup in the next
    // step.
    if (child && !hWndParent) style &= ~WS_CHILD, child = false;
    if (!child && !(style & WS_POPUP)) style |= WS_POPUP;

    auto* data = new DialogData;
    if (t->faceName && *t->faceName) {
        data->font = MakeFont(t->pointSize, t->faceName);
        data->ownsFont = true;
    } else {
        data->font = SystemDialogFont();
    }
    data->base = vell::FontBaseUnits(data->font);

    RECT r = MapRect(data->base, t->x, t->y, t->cx, t->cy);
    if (!child) {
        // Template positions of a top-level dialog count from the work area's corner.
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        OffsetRect(&r, work.left, work.top);
        // Centring replaces the template's position but keeps its size. A width of 300 in a work
        // area from 0 to 1024 gives left (1024 - 300) / 2 = 362.
        if (t->style & DS_CENTER) {
            int w = r.right - r.left, hgt = r.bottom - r.top;
            r.left = work.left + ((work.right - work.left) - w) / 2;
            r.top = work.top + ((work.bottom - work.top) - hgt) / 2;
            r.right = r.left + w;
            r.bottom = r.top + hgt;
        }
    }
    RECT wr = r;
    // Template sizes describe the client area, so borders and caption are added around it.
    AdjustWindowRectEx(&wr, style, FALSE, t->exStyle);
    CreateRecord rec{data, lpDialogFunc};
    HWND dlg = CreateWindowEx(t->exStyle, kDialogClass, t->caption ? t->caption : u"", style, wr.left, wr.top,
                              wr.right - wr.left, wr.bottom - wr.top, hWndParent, nullptr, hInstance, &rec);
    if (!dlg) {
        // WM_NCDESTROY freed the data when the window existed for a moment.
        return nullptr;
    }
    // Tell the procedures the font (as WM_SETFONT) without giving up ownership.
    {
        // The default WM_SETFONT handling clears ownsFont, so the flag is saved and put back;
        // otherwise a font made from the template would never be deleted.
        bool owns = data->ownsFont;
        SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
        if (DialogData* d = DataOf(dlg)) d->ownsFont = owns;
    }
    for (int i = 0; i < t->itemCount; ++i) {
        const vell::DialogItemTemplate& it = t->items[i];
        RECT ir = MapRect(data->base, it.x, it.y, it.cx, it.cy);
        // A text that is really a resource id is no readable string, so the control gets an empty
        // one. The whole item still reaches it as the creation parameter.
        LPCWSTR text = (it.text && !IS_INTRESOURCE(it.text)) ? it.text : u"";
        // The id is cut to 16 bits, so -1 is stored as 65535. WS_CHILD is forced and WS_POPUP
        // removed, since an item must live inside the dialog.
        HWND c = CreateWindowEx(it.exStyle, it.className, text, (it.style | WS_CHILD) & ~WS_POPUP, ir.left, ir.top,
                                ir.right - ir.left, ir.bottom - ir.top, dlg,
                                reinterpret_cast<HMENU>((intptr_t)(WORD)it.id), hInstance,
                                const_cast<vell::DialogItemTemplate*>(&it));
        if (!c) {
            // With this style a control that cannot be created is skipped and the dialog goes on
            // without it.
            if (t->style & DS_NOFAILCREATE) continue;
            DestroyWindow(dlg);
            // Set after DestroyWindow, whose messages could otherwise overwrite the error.
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
    }
    // The first tab stop is found while the dialog is still hidden, which works because Usable
    // looks at the control's own style bits.
    HWND focus = GetNextDlgTabItem(dlg, nullptr, FALSE);
    LRESULT setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), dwInitParam);
    // The procedure may have destroyed the dialog during WM_INITDIALOG; neither the handle nor its
    // data may be used then.
    if (!IsWindow(dlg)) return nullptr;
    if (setFocus && focus && IsWindow(focus)) SetFocus(focus);
    if (t->style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam) {
    const vell::DialogTemplate* t = TemplateByName(hInstance, lpTemplateName);
    return t ? CreateDialogIndirectParam(hInstance, t, hWndParent, lpDialogFunc, dwInitParam) : nullptr;
}

// Returns the value given to EndDialog, or -1 when the dialog could not be created. The loop
// handles messages for the thread's other windows too, so they keep working meanwhile.
INT_PTR DialogBoxIndirectParam(HINSTANCE hInstance, const vell::DialogTemplate* lpTemplate, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (hWndParent && !IsWindow(hWndParent)) hWndParent = nullptr;
    // The top-level window is the one to disable, even when the caller passes a control inside it.
    HWND owner = hWndParent ? GetAncestor(hWndParent, GA_ROOT) : nullptr;
    HWND dlg = CreateDialogIndirectParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, dwInitParam);
    if (!dlg) return -1;
    ModalState state;
    DialogData* d = DataOf(dlg);
    if (d) {
        if (d->ended) {  // EndDialog inside WM_INITDIALOG
            state.ended = true;
            state.result = d->endResult;
        }
        d->modal = &state;
    }
    // Only an owner that was enabled is disabled and later enabled again. A nested dialog
    // therefore leaves alone an owner that an outer one has disabled.
    bool disabledOwner = owner && IsWindowEnabled(owner) && owner != dlg;
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (!state.ended) {
        ShowWindow(dlg, SW_SHOW);
        MSG msg;
        while (!state.ended && IsWindow(dlg)) {
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                // WM_QUIT is posted again so that the loop outside this one also sees it and can
                // stop.
                PostQuitMessage((int)msg.wParam);
                break;
            }
            if (!IsDialogMessage(dlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }
    // The owner is enabled before the dialog is destroyed, so that it can take the activation; a
    // disabled window would be passed over.
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) {
        // Detached first, so an EndDialog call made during destruction no longer changes the
        // result.
        if (DialogData* dd = DataOf(dlg)) dd->modal = nullptr;
        DestroyWindow(dlg);
    }
    return state.result;
}

INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam) {
    const vell::DialogTemplate* t = TemplateByName(hInstance, lpTemplateName);
    return t ? DialogBoxIndirectParam(hInstance, t, hWndParent, lpDialogFunc, dwInitParam) : -1;
}

// Does not destroy the window. For a modal dialog the loop does that after it sees the flag; a
// modeless one must be destroyed by its owner.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogData* d = DataOf(hDlg);
    if (!d) return FALSE;
    d->ended = true;
    d->endResult = nResult;
    if (d->modal) {
        d->modal->ended = true;
        d->modal->result = nResult;
    }
    PostMessage(hDlg, WM_NULL, 0, 0);  // wakes the loop that waits in GetMessage
    return TRUE;
}

// Runs the dialog procedure again through DialogWndProc, so a dialog procedure must not call it
// for the message it is handling.
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogWndProc(hDlg, msg, wParam, lParam);
}

namespace {
void PressButton(HWND dlg, int id) {
    HWND ctl = GetDlgItem(dlg, id);
    // A disabled button blocks the command, but a missing one does not: Escape still sends
    // IDCANCEL in a dialog without a Cancel button.
    if (ctl && !IsWindowEnabled(ctl)) return;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, 0 /*BN_CLICKED*/), reinterpret_cast<LPARAM>(ctl));
}
}  // namespace

// Returns TRUE when the message has been fully dealt with, dispatch included, so the caller must
// not dispatch it again.
BOOL IsDialogMessage(HWND hDlg, LPMSG m) {
    if (!m || !hDlg || !IsWindow(hDlg)) return FALSE;
    if (m->hwnd != hDlg && !IsChild(hDlg, m->hwnd)) return FALSE;
    if (m->message == WM_KEYDOWN) {
        LRESULT code = 0;
        // The focused control says which keys it wants for itself; the message is passed along so
        // that the answer can depend on the key.
        if (m->hwnd != hDlg) code = SendMessage(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
        bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        switch (m->wParam) {
        case VK_RETURN:
            if (wantsAll) break;
            {
                int id = IDOK;
                // Enter on a focused push button presses that button. Elsewhere it presses the
                // default button, and IDOK when none is set.
                if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
                    id = GetDlgCtrlID(m->hwnd);
                } else {
                    LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
                    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
                }
                PressButton(hDlg, id);
            }
            return TRUE;
        case VK_ESCAPE:
            if (wantsAll) break;
            PressButton(hDlg, IDCANCEL);
            return TRUE;
        case VK_TAB:
            if (wantsAll || (code & DLGC_WANTTAB)) break;
            // For a message addressed to the dialog itself there is no current control, so the
            // search starts at the first or last tab stop.
            if (HWND next = GetNextDlgTabItem(hDlg, m->hwnd == hDlg ? nullptr : m->hwnd,
                                              (GetKeyState(VK_SHIFT) & 0x8000) != 0))
                SetFocus(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (wantsAll || (code & DLGC_WANTARROWS) || m->hwnd == hDlg) break;
            if (HWND next = GetNextDlgGroupItem(hDlg, m->hwnd, m->wParam == VK_LEFT || m->wParam == VK_UP)) {
                SetFocus(next);
                // Arrow keys also select a radio button they reach, not just focus it.
                if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        default: break;
        }
    }
    // Everything else for the dialog is translated and dispatched here.
    TranslateMessage(m);
    DispatchMessage(m);
    return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT r) {
    if (!r) return FALSE;
    DialogData* d = DataOf(hDlg);
    SIZE base = d ? d->base : vell::FontBaseUnits(nullptr);
    r->left = MulDiv(r->left, base.cx, 4);
    r->right = MulDiv(r->right, base.cx, 4);
    r->top = MulDiv(r->top, base.cy, 8);
    r->bottom = MulDiv(r->bottom, base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Measured once with the system font, so it does not describe a dialog that uses another font.
    static SIZE base = vell::FontBaseUnits(nullptr);
    return MAKELONG(base.cx, base.cy);
}

BOOL SetDlgItemText(HWND hDlg, int id, LPCWSTR s) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? SetWindowText(c, s ? s : u"") : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int id, LPWSTR s, int cchMax) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) {
        if (s && cchMax > 0) s[0] = 0;
        return 0;
    }
    return (UINT)GetWindowText(c, s, cchMax);
}

// Accepts blanks around one decimal number and nothing else. A failure returns 0, so only *ok
// tells it apart from a real zero. Signed "-12" comes back as 4294967284, which the caller casts
// to int.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* ok, BOOL bSigned) {
    if (ok) *ok = FALSE;
    WCHAR buf[64];
    if (!GetDlgItemText(hDlg, id, buf, 64)) return 0;
    const WCHAR* p = buf;
    while (*p == ' ') ++p;
    bool neg = false;
    if (*p == '-' && bSigned) neg = true, ++p;
    if (*p < '0' || *p > '9') return 0;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Tested after each digit, so v cannot overflow however long the text is.
        if (v > 0xFFFFFFFFLL) return 0;
    }
    while (*p == ' ') ++p;
    if (*p) return 0;
    if (neg) v = -v;
    // The signed range is checked after negation, which lets -2147483648 through although
    // 2147483648 is refused.
    if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : v > 0xFFFFFFFFLL) return 0;
    if (ok) *ok = TRUE;
    return (UINT)v;
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT v, BOOL bSigned) {
    std::string s = bSigned ? std::to_string((int)v) : std::to_string(v);
    std::u16string w(s.begin(), s.end());
    return SetDlgItemText(hDlg, id, w.c_str());
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM w, LPARAM l) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? SendMessage(c, msg, w, l) : 0;
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) { return (UINT)SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0); }

// Both ends are included and ids without a control are skipped. A check value outside the range
// clears the whole group.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        SendDlgItemMessage(hDlg, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> all = Children(hDlg);
    std::vector<HWND> tabs;
    for (HWND c : all)
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && Usable(c)) tabs.push_back(c);
    if (tabs.empty()) return nullptr;
    int n = (int)tabs.size();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (tabs[i] == hCtl) at = i;
    if (at < 0) {
        // A control without a tab stop: the next tab stop after it in child order.
        if (hCtl) {
            int pos = -1;
            for (int i = 0; i < (int)all.size(); ++i)
                if (all[i] == hCtl) pos = i;
            if (pos >= 0) {
                int step = bPrevious ? -1 : 1;
                for (int k = 1; k <= (int)all.size(); ++k) {
                    // Adds the size before the second remainder, because % keeps the sign: pos 1,
                    // step -1 and k 3 among 5 children give -2, then 3.
                    HWND c = all[((pos + step * k) % (int)all.size() + (int)all.size()) % (int)all.size()];
                    if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && Usable(c)) return c;
                }
            }
        }
        // Without a current control, or with one that is not a direct child, the search begins at
        // the end that fits the direction.
        return bPrevious ? tabs.back() : tabs.front();
    }
    // Wraps at both ends: going back from index 0 of 3 gives -1, then 2.
    return tabs[((at + (bPrevious ? -1 : 1)) % n + n) % n];
}

// A group runs from the nearest WS_GROUP control at or before hCtl up to the next one. With
// WS_GROUP on children 1 and 4 it is 1 to 3, and the item after 3 is 1 again. When no other member
// is usable, hCtl itself is returned.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> all = Children(hDlg);
    int pos = -1;
    for (int i = 0; i < (int)all.size(); ++i)
        if (all[i] == hCtl) pos = i;
    if (pos < 0) return nullptr;
    int start = pos;
    while (start > 0 && !(GetWindowLong(all[start], GWL_STYLE) & WS_GROUP)) --start;
    int end = pos + 1;
    while (end < (int)all.size() && !(GetWindowLong(all[end], GWL_STYLE) & WS_GROUP)) ++end;
    int n = end - start;
    for (int k = 1; k < n; ++k) {
        int i = start + (((pos - start) + (bPrevious ? -k : k)) % n + n) % n;
        if (Usable(all[i])) return all[i];
    }
    return hCtl;
}
