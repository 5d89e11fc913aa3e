// DataExchange.cpp: DDX and DDV.
#include "afx/DataExchange.h"

#include <climits>
#include <string>

#include "controls/MessageBox.h"
#include "controls/WinDialog.h"

// Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
// gives: TRUE reads and checks the controls, FALSE fills them. Each DDX function finds its control
// through PrepareCtrl, which remembers it; a DDV check then tests the value just read, so it must
// directly follow the DDX call of the same control. The first failure shows a message, puts the
// focus on the remembered control and sets m_bFailed, after which later calls store no more values
// and show no more messages.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = ::GetDlgItem(CWnd::SafeHwnd(m_pDlgWnd), nIDC);
    // A missing control leaves the earlier one remembered.
    if (h) m_hWndLastControl = h;
    return h;
}

void CDataExchange::Fail() {
    m_bFailed = TRUE;
    if (m_hWndLastControl && ::IsWindow(m_hWndLastControl)) ::SetFocus(m_hWndLastControl);
}

namespace {

// A control is given its text only when it shows another: an edit whose
// change handler fills the dialog's controls again keeps its caret.
void SetTextIfOther(HWND h, LPCTSTR text) {
    CString shown;
    CWnd::FromHandle(h)->GetWindowText(shown);
    if (shown != text) ::SetWindowText(h, text);
}

void Complain(CDataExchange* pDX, LPCTSTR text) {
    if (pDX->m_bFailed) return;  // one message per exchange
    ::MessageBox(CWnd::SafeHwnd(pDX->m_pDlgWnd), text, u"", MB_OK | MB_ICONEXCLAMATION);
    // Comes after the message box has closed, because closing it hands the focus back to the
    // dialog and would undo an earlier SetFocus.
    pDX->Fail();
}

// Shared by the integer DDX_Text overloads. Parses into a long long, wider than any of the target
// types, so that the range test happens before narrowing; value keeps its old content when the
// text is refused.
template <class T>
void TextNumber(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        if (pDX->m_bFailed) return;
        CString text;
        CWnd::FromHandle(h)->GetWindowText(text);
        text.Trim();
        const WCHAR* p = text;
        bool neg = false;
        if (*p == '-' || *p == '+') neg = (*p++ == '-');
        long long v = 0;
        bool digits = false;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + (*p++ - '0');
            digits = true;
            // Stops long input before v can overflow. The limit, 2^40, lies beyond every range
            // passed in below, so the range test refuses a number cut off here.
            if (v > (1LL << 40)) break;
        }
        if (neg) v = -v;
        // No digits covers an empty text or a lone sign; a character left at p covers input such
        // as "12a".
        if (!digits || *p || v < lo || v > hi) {
            Complain(pDX, u"Please enter a number.");
            return;
        }
        value = (T)v;
    } else {
        std::string s = std::to_string((long long)value);
        // Widening char by char is enough, as the text holds only digits and perhaps a minus sign.
        std::u16string w(s.begin(), s.end());
        SetTextIfOther(h, w.c_str());
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        if (!pDX->m_bFailed) CWnd::FromHandle(h)->GetWindowText(value);
    } else {
        SetTextIfOther(h, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextNumber(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextNumber(pDX, nIDC, value, 0, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextNumber(pDX, nIDC, value, INT_MIN, INT_MAX); }
// With these bounds "255" is stored, while "256" and "-1" bring up the message.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextNumber(pDX, nIDC, value, 0, 255); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextNumber(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        if (!pDX->m_bFailed) value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
    } else {
        ::SendMessage(h, BM_SETCHECK, (WPARAM)(value < 0 || value > 2 ? 0 : value), 0);
    }
}

// Maps a radio group to the index of its checked button; nIDC must name the first one. With the
// second of three buttons checked, saving gives 1; with none checked it gives -1, and loading -1
// unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first) return;
    if (pDX->m_bSaveAndValidate && pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The next WS_GROUP style starts another group and ends this one. The first button is
        // exempt, since it normally carries that style itself.
        if (h != first && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The exchange runs repeatedly over a dialog's life, but a control is subclassed only once, in
    // whichever direction comes first.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h) rControl.SubclassWindow(h);
}

namespace {

// On saving, complains (format names the range) when value lies outside it.
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char16_t* format) {
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
    // Both bounds are allowed: with 1 and 10, the value 10 passes and 11 is refused.
    if (value < minVal || value > maxVal) {
        CString text;
        text.Format(format, minVal, maxVal);
        Complain(pDX, text);
    }
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal, u"Please enter a number between %d and %d.");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    CheckRange(pDX, value, minVal, maxVal, u"Please enter a number between %u and %u.");
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
    // The variable already holds the long text at this point; the check only reports it and marks
    // the exchange as failed.
    if (value.GetLength() > nChars) {
        CString text;
        text.Format(u"Please enter no more than %d characters.", nChars);
        Complain(pDX, text);
    }
}
