// DialogHelpers.cpp: the landscape test, the re-layout from a second dialog
// template and the list box extent.
#include "skindialogs/DialogHelpers.h"

#include <algorithm>

#include "controls/Controls.h"

namespace {

// The standard classes whose items the re-layout restores; others (given by
// name, such as a tree view) are only moved.
enum class ItemClass { Other, Button, Static, ListBox, ComboBox };

// A template can give the class as an ordinal instead of a string; such a value is no readable
// pointer, so it is turned away before CString reads it. Class names compare without regard to
// case, as Windows treats them.
ItemClass ClassOf(LPCWSTR className) {
    if (!className || IS_INTRESOURCE(className)) return ItemClass::Other;
    const CString name(className);
    if (name.CompareNoCase(u"BUTTON") == 0) return ItemClass::Button;
    if (name.CompareNoCase(u"STATIC") == 0) return ItemClass::Static;
    if (name.CompareNoCase(u"LISTBOX") == 0) return ItemClass::ListBox;
    if (name.CompareNoCase(u"COMBOBOX") == 0) return ItemClass::ComboBox;
    return ItemClass::Other;
}

// The picture an item shows by its style: a static by its type, a button by
// its image bits; 0 for none.
UINT ImageTypeOf(ItemClass kind, DWORD style) {
    if (kind == ItemClass::Static) {
        // A static's type is a number in the masked bits, not a set of flags: SS_ICON is 3 and
        // SS_BITMAP 14, which share bit 2, so only the whole value tells them apart.
        const DWORD type = style & SS_TYPEMASK;
        return type == SS_ICON ? IMAGE_ICON : type == SS_BITMAP ? IMAGE_BITMAP : 0;
    }
    if (style & BS_ICON) return IMAGE_ICON;
    if (style & BS_BITMAP) return IMAGE_BITMAP;
    return 0;
}

}  // namespace

// A square screen counts as portrait here, while RelayoutForScreen takes its landscape template
// for one: 240 by 240 gives FALSE.
BOOL IsLandscape() { return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN); }

// Walks the template's items and matches each to a live control by id; items without a control are
// passed over. FALSE means either that the template could not be loaded, with nothing changed, or
// that more than one item has the id 0xFFFF, which GetDlgItem cannot tell apart; in that case the
// other controls have been handled all the same.
BOOL RelayoutDialog(HINSTANCE instance, HWND dialog, UINT templateId) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(templateId), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* dlg = loaded ? static_cast<const vell::DialogTemplate*>(LockResource(loaded)) : nullptr;
    if (!dlg) return FALSE;

    int withoutId = 0;
    // The moves are collected and applied together by EndDeferWindowPos. Each DeferWindowPos may
    // return a new handle, so the result must replace the old one.
    HDWP positions = BeginDeferWindowPos(dlg->itemCount);
    for (int i = 0; i < dlg->itemCount; ++i) {
        const vell::DialogItemTemplate& item = dlg->items[i];
        if ((WORD)item.id == 0xFFFF) ++withoutId;
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        // Template units become pixels by the dialog's font, corner by corner. With base units of
        // 8 by 16, x 10 and cx 50 map to 20 and 120, a width of 100.
        MapDialogRect(dialog, &r);
        if (HWND child = GetDlgItem(dialog, item.id)) {
            if (positions)
                positions = DeferWindowPos(positions, child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                           SWP_NOZORDER | SWP_NOACTIVATE);
            RestoreDialogItem(instance, dialog, item);
        }
    }
    if (positions) EndDeferWindowPos(positions);
    return withoutId <= 1;
}

// Goes by the template's class and style, not the control's own. Template text replaces what the
// program set at run time, so a dialog with changing captions must set them again after a
// re-layout.
void RestoreDialogItem(HINSTANCE instance, HWND dialog, const vell::DialogItemTemplate& item) {
    HWND control = GetDlgItem(dialog, item.id);
    if (!control) return;
    const ItemClass kind = ClassOf(item.className);
    switch (kind) {
    case ItemClass::Button:
    case ItemClass::Static:
        if (item.text && IS_INTRESOURCE(item.text)) {
            // A picture: reloaded by the kind the control shows, the one it showed before freed.
            const UINT type = ImageTypeOf(kind, item.style);
            if (type == IMAGE_ICON) {
                HICON icon = LoadIcon(instance, item.text);
                HANDLE old = (HANDLE)SendMessage(control, STM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
                if (old) DestroyIcon((HICON)old);
            } else if (type == IMAGE_BITMAP) {
                HBITMAP bitmap = LoadBitmap(instance, item.text);
                HANDLE old = (HANDLE)SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
                if (old) DeleteObject(old);
            }
        } else if (item.text) {
            SetWindowText(control, item.text);
        }
        break;
    case ItemClass::ListBox: {
        const LRESULT selection = SendMessage(control, LB_GETCURSEL, 0, 0);
        // Selecting the same row again scrolls it into view and sends no LBN_SELCHANGE. Without a
        // selection nothing is sent.
        if (selection != LB_ERR) SendMessage(control, LB_SETCURSEL, (WPARAM)selection, 0);
        break;
    }
    case ItemClass::ComboBox: {
        const LRESULT selection = SendMessage(control, CB_GETCURSEL, 0, 0);
        if (selection != CB_ERR) SendMessage(control, CB_SETCURSEL, (WPARAM)selection, 0);
        break;
    }
    case ItemClass::Other: break;
    }
}

// Measures every row on each call, so the extent also shrinks after a deletion; an empty list gets
// 10. Filling a list through AddListEditorRow measures again per row: 100 rows take 5050
// measurements.
int SetListHorizontalExtent(CListBox* list) {
    int widest = 0;
    {
        CClientDC dc(list);
        // Measured in the font the rows are drawn in.
        HGDIOBJ font = (HGDIOBJ)list->SendMessage(WM_GETFONT, 0, 0);
        // Without a font from WM_GETFONT the DC keeps its default. The old font goes back before
        // the block ends and the DC is released.
        HGDIOBJ old = font ? SelectObject(dc.m_hDC, font) : nullptr;
        const int count = list->GetCount();
        for (int i = 0; i < count; ++i) {
            CString text;
            list->GetText(i, text);
            SIZE size{0, 0};
            if (GetTextSize(&dc, &size, text)) widest = std::max(widest, (int)size.cx);
        }
        if (old) SelectObject(dc.m_hDC, old);
    }
    const int extent = widest + 10;
    list->SetHorizontalExtent(extent);
    return extent;
}

BOOL GetTextSize(CDC* dc, SIZE* size, LPCTSTR text) {
    if (!dc || !size || !text) return FALSE;
    // With no fit count asked for, the extent limit of 0 is ignored and the whole string is
    // measured.
    return GetTextExtentExPoint(dc->m_hAttribDC, text, (int)wcslen(text), 0, nullptr, nullptr, size);
}
