// ToolBarCtrl.h: CToolBarCtrl, the class library's wrapper of the toolbar control: a thin CWnd whose
// members send the control's messages.
#pragma once

#include "controls/Controls.h"
#include "kernel/CString.h"
#include "afx/Wnd.h"

// Sends toolbar messages for a control that keeps all buttons, images and strings itself. Buttons
// are addressed in two ways: state calls take the command ID, while calls that insert, delete or
// read by place take a zero-based index, and CommandToIndex leads from the first to the second. A
// toolbar is normally set up in order: structure size, bitmaps or image list, strings, then
// buttons that refer to them by index.
class CBitmap;

class VELL_API CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    // The flag travels in the low word of LPARAM, as in the three calls below, so pass plain TRUE
    // or FALSE.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)nID, MAKELPARAM(bEnable, 0)); }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)nID, MAKELPARAM(bCheck, 0)); }
    BOOL PressButton(int nID, BOOL bPress = TRUE) { return (BOOL)SendMessage(TB_PRESSBUTTON, (WPARAM)nID, MAKELPARAM(bPress, 0)); }
    BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, (WPARAM)nID, MAKELPARAM(bHide, 0)); }
    // Comparing with 0 turns a negative answer, such as -1 for an unknown ID, into FALSE.
    BOOL IsButtonEnabled(int nID) const { return SendMessage(TB_ISBUTTONENABLED, (WPARAM)nID, 0) > 0; }
    BOOL IsButtonChecked(int nID) const { return SendMessage(TB_ISBUTTONCHECKED, (WPARAM)nID, 0) > 0; }
    BOOL IsButtonHidden(int nID) const { return SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)nID, 0) > 0; }
    // Replaces the whole set of TBSTATE_ bits; to change one bit, start from GetState.
    BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, (WPARAM)nID, MAKELPARAM(nState, 0)); }
    int GetState(int nID) const { return (int)SendMessage(TB_GETSTATE, (WPARAM)nID, 0); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const { return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)lpButton); }
    int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT, 0, 0); }
    // Takes an index, whereas GetRect below takes a command ID.
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
    BOOL GetRect(int nID, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETRECT, (WPARAM)nID, (LPARAM)lpRect); }
    // Send sizeof(TBBUTTON) before adding buttons, because the control uses it to tell which
    // layout of the structure the caller has.
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, (WPARAM)nSize, 0); }
    // Width goes in the low word and height in the high word: 24 by 22 is sent as 0x00160018.
    BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    void AutoSize() { SendMessage(TB_AUTOSIZE, 0, 0); }
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    int AddBitmap(int nNumButtons, HBITMAP hBitmap) {
        // A null module tells the toolbar that the second field is a bitmap handle and not a
        // resource ID.
        TBADDBITMAP ab{nullptr, (UINT_PTR)hBitmap};
        return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&ab);
    }
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) { return (BOOL)SendMessage(TB_ADDBUTTONS, (WPARAM)nNumButtons, (LPARAM)lpButtons); }
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton) { return (BOOL)SendMessage(TB_INSERTBUTTON, (WPARAM)nIndex, (LPARAM)lpButton); }
    // Buttons after the deleted one move down by one index, so delete several from the highest
    // index to the lowest.
    BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex, 0); }
    // An ID with no button gives -1, which reads as 0xFFFFFFFF in the UINT result.
    UINT CommandToIndex(UINT nID) const { return (UINT)SendMessage(TB_COMMANDTOINDEX, nID, 0); }
    int AddString(UINT nStringID);
    // Needs a double null at the end of the list, as AddString builds it.
    int AddStrings(LPCTSTR lpszStrings) { return (int)SendMessage(TB_ADDSTRING, 0, (LPARAM)lpszStrings); }
    // Changes which window receives the toolbar's notifications; the window's real parent stays
    // the same.
    void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)SafeHwnd(pWnd), 0); }
    BOOL SetCmdID(int nIndex, UINT nID) { return (BOOL)SendMessage(TB_SETCMDID, (WPARAM)nIndex, nID); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TB_GETEXTENDEDSTYLE, 0, 0); }
    // The zero mask in WPARAM makes the new value replace all extended styles; combine it with
    // GetExtendedStyle to keep the others.
    DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle); }
    // The message answers with the button's index or -1, so index 0 is a success. The caller must
    // fill in cbSize and dwMask first.
    BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const { return SendMessage(TB_GETBUTTONINFO, (WPARAM)nID, (LPARAM)ptbbi) >= 0; }
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) { return (BOOL)SendMessage(TB_SETBUTTONINFO, (WPARAM)nID, (LPARAM)ptbbi); }
    HIMAGELIST SetImageList(HIMAGELIST hList) { return (HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)hList); }
    HIMAGELIST GetImageList() const { return (HIMAGELIST)SendMessage(TB_GETIMAGELIST, 0, 0); }
};
