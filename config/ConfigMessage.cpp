// ConfigMessage.cpp: the plug-in's message box.
#include "ConfigMessage.h"

#include "ConfigLanguage.h"
#include "ConfigResources.h"

namespace vpconfig {

// OK and Cancel need no entry, because CDialog handles them itself; Yes and No would not close the
// box without theirs.
BEGIN_MESSAGE_MAP(CDlgMessage, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDYES, OnYes)
    ON_COMMAND(IDNO, OnNo)
END_MESSAGE_MAP()

CDlgMessage::CDlgMessage(LPCTSTR text, LPCTSTR caption, CWnd* parent, UINT type)
    : CDialog(IDD_CONFIG_MESSAGE, parent), m_text(text), m_caption(caption), m_type(type) {}

void CDlgMessage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE_STATIC, m_static);
}

BOOL CDlgMessage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    CString text = m_text;
    // The marker and both kinds of line end are first brought down to "\n" and only then widened,
    // so an existing "\r\n" does not become "\r\r\n". The edit control needs "\r\n" to break a
    // line.
    text.Replace(u"^NL^", u"\n");
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\n", u"\r\n");
    SetDlgItemText(IDC_MESSAGE_TEXT, text);
    m_static.ShowWindow(SW_HIDE);
    const struct {
        int control;
        UINT text;
    } buttons[] = {{IDOK, IDS_OK}, {IDCANCEL, IDS_CANCEL}, {IDYES, IDS_YES}, {IDNO, IDS_NO}};
    for (const auto& b : buttons) SetDlgItemText(b.control, Translate(b.text));
    CRect client;
    GetClientRect(&client);
    // Lays the controls out once by hand, since OnSize ignores a size message that comes before
    // m_static is attached.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

void CDlgMessage::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* edit = GetDlgItem(IDC_MESSAGE_TEXT);
    if (!ok || !edit || !m_static.m_hWnd) return;
    // The template's top-left corner of the static gives the margins.
    CRect place(7, 7, 7, 7);
    MapDialogRect(&place);
    CRect okRect;
    ok->GetWindowRect(&okRect);
    ScreenToClient(&okRect);
    const int gap = cx < 321 ? 2 : 4;
    const int okTop = cy - place.left - okRect.Height();
    // With a margin of 14 pixels, a client area of 320 by 300 and an OK button 38 high, gap is 2,
    // okTop is 248 and the text becomes 292 by 232.
    edit->MoveWindow(place.left, place.top, cx - 2 * place.left, okTop - gap - place.top);
    CRect okPlace(15, 0, 0, 0);
    MapDialogRect(&okPlace);
    ok->MoveWindow(okPlace.left, okTop, cx - 2 * okPlace.left, okRect.Height());
    for (int id : {IDYES, IDNO, IDCANCEL})
        if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
}

HBRUSH CDlgMessage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Tests the control id and not nCtlColor, since a read-only edit control asks for its colours
    // as a static does. The brush is a member because Windows still uses the handle after the
    // return.
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_MESSAGE_TEXT) {
        if (!m_editBrush.m_hObject) m_editBrush.CreateSolidBrush(RGB(255, 255, 255));
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkMode(TRANSPARENT);
        return (HBRUSH)m_editBrush.m_hObject;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

int ShowMessage(LPCTSTR text, LPCTSTR caption, HWND parent, UINT type) {
    if (parent && !::IsWindow(parent)) parent = nullptr;
    CWnd* parentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
    auto* dlg = new CDlgMessage(text, caption, parentWnd, type);
    const int result = (int)dlg->DoModal();
    delete dlg;
    return result;
}

int ShowMessageById(UINT textId, UINT captionId, HWND parent, UINT type) {
    return ShowMessage(Translate(textId), Translate(captionId), parent, type);
}

}  // namespace vpconfig
