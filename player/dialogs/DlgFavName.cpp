// DlgFavName.cpp: the name of a new favorites group.
#include "dialogs/DlgFavName.h"

#include "resources/TextIds.h"
#include "text/Translate.h"

// Asks for a name and keeps the on-screen keyboard up while it does. The constructor's arguments
// choose the label and whether the copy option shows; OnOK moves the controls into the members
// before it ends the dialog, while OnCancel leaves them as they were.
IMPLEMENT_DYNAMIC(CDlgFavName, CDialog)

CDlgFavName::CDlgFavName(BOOL showCopyOption, CWnd* parent, UINT labelTextId)
    : CDialog(IDD_FAV_NAME, parent), m_showCopyOption(showCopyOption), m_labelTextId(labelTextId) {}

void CDlgFavName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FAV_NAME, m_name);
    DDX_Check(pDX, IDC_FAV_NAME_COPY, m_copyEntries);
    DDX_Text(pDX, IDC_FAV_NAME_LABEL, m_label);
}

BOOL CDlgFavName::OnInitDialog() {
    CDialog::OnInitDialog();
    SHSipPreference(m_hWnd, SIP_UP);
    GetDlgItem(IDC_FAV_NAME_COPY)->ShowWindow(m_showCopyOption ? SW_SHOW : SW_HIDE);
    // With the option hidden the caller still reads m_copyEntries, so it must say that the entries
    // are kept.
    if (!m_showCopyOption) m_copyEntries = TRUE;
    m_label = Translate(m_labelTextId);
    SetDlgItemText(IDC_FAV_NAME_COPY, Translate(IDS_FAV_KEEP_ENTRIES));
    SetDlgItemText(IDOK, Translate(IDS_OK));
    SetDlgItemText(IDCANCEL, Translate(IDS_CANCEL));
    UpdateData(FALSE);
    return TRUE;
}

void CDlgFavName::OnOK() {
    // The base class's OnOK is not called, so the name and the check are fetched here.
    UpdateData(TRUE);
    SHSipPreference(m_hWnd, SIP_DOWN);
    EndDialog(IDOK);
}

void CDlgFavName::OnCancel() {
    SHSipPreference(m_hWnd, SIP_DOWN);
    EndDialog(IDCANCEL);
}
