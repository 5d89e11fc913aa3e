// DataExchange.h: CDataExchange and the DDX_/DDV_ functions: moving values
// between a dialog's controls and its members (UpdateData).
//
// m_bSaveAndValidate FALSE: controls from members; TRUE: members from
// controls. A value that does not convert (a number field holding text) or
// fails a DDV_ range check shows a message box, puts the focus on the
// control, and makes UpdateData return FALSE; the members taken before it
// keep their new values, the others their old ones.
#pragma once

#include "afx/Wnd.h"

class VELL_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;  // a conversion or check failed (UpdateData returns FALSE)

    // The control of an id (remembered for Fail's focus); null when there is none.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Marks the exchange failed and puts the focus on the last prepared control.
    void Fail();

    HWND m_hWndLastControl = nullptr;
};

// Text: the control's window text. Filling a control that shows the value
// already leaves it alone (an edit keeps its caret and selection).
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Numbers: decimal text; a text that is not a number fails (message "Please enter a number.").
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
VELL_API void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
VELL_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons starting at nIDC (which has WS_GROUP) up to the
// next WS_GROUP: the index of the checked one, -1 for none.
VELL_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Attaches rControl to the dialog's control (once; later calls do nothing).
VELL_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Range checks when saving; the message names the range.
VELL_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
VELL_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
VELL_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
