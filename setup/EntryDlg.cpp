// EntryDlg.cpp: the entry dialogs' shared pattern.
#include "EntryDlg.h"

#include <algorithm>

#include "EditorMessage.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "SetupResources.h"

// Gives the entry dialogs one common course: OnInitDialog makes the command bar, lets the derived
// class fill its controls through InitControls and then moves caption and help text to the screen.
// On each size change the shared controls are stretched first, and LayoutControls then places
// those of the derived class. The soft keys end in the virtual OnOK and OnCancel, so a derived
// OnOK decides what is stored.
IMPLEMENT_DYNAMIC(CEntryDlg, CDialog)

BEGIN_MESSAGE_MAP(CEntryDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_COMMAND(ID_SETUP_OK, OnSoftOk)
    ON_COMMAND(ID_SETUP_CANCEL, OnSoftCancel)
END_MESSAGE_MAP()

CEntryDlg::CEntryDlg(UINT templateId) : CDialog(templateId, nullptr) {}

CEntryDlg::~CEntryDlg() = default;

CValueStore& CEntryDlg::Store() { return CSetupApp::Get()->m_store; }

void CEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ENTRY_CAPTION, m_caption);
    if (!pDX->m_bSaveAndValidate) {
        // The replacement works on a copy, so m_help keeps its markers and the exchange can run
        // again.
        CString help = m_help;
        help.Replace(u"^NL^", u"\r\n");
        DDX_Text(pDX, IDC_ENTRY_HELP, help);
    }
}

BOOL CEntryDlg::OnInitDialog() {
    CreateDialogCommandBar(m_commandBar, this, m_backOnly);
    CDialog::OnInitDialog();
    m_commandBar.Show(TRUE);
    SetWindowText(vsetup::Texts().title);
    if (m_help.IsEmpty()) GetDlgItem(IDC_ENTRY_HELP)->ShowWindow(SW_HIDE);
    // The base call above has already run a data exchange, so control members bound there can be
    // used in InitControls.
    InitControls();
    UpdateData(FALSE);
    return TRUE;
}

RECT CEntryDlg::PlaceOf(int id) const {
    RECT r{0, 0, 0, 0};
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CEntryDlg::Place(int id, int left, int top, int right, int bottom) {
    if (CWnd* control = GetDlgItem(id))
        control->MoveWindow(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void CEntryDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the template's controls exist; there is nothing to lay out then.
    if (!GetDlgItem(IDC_ENTRY_CAPTION)) return;
    // The caption is placed back at this same left offset, so repeated size changes do not shift
    // the margin.
    const int margin = PlaceOf(IDC_ENTRY_CAPTION).left;
    std::vector<int> spans = m_spans;
    spans.push_back(IDC_ENTRY_CAPTION);
    for (int id : spans) {
        const RECT r = PlaceOf(id);
        Place(id, margin, r.top, cx - margin, r.bottom);
    }
    const RECT help = PlaceOf(IDC_ENTRY_HELP);
    Place(IDC_ENTRY_HELP, margin, help.top, cx - margin, cy - margin);
    LayoutControls(cx, margin);
}

HBRUSH CEntryDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    return CSetupApp::Get()->m_design.CtlColor(pDC, pWnd, nCtlColor, IDC_ENTRY_HELP);
}

void CEntryDlg::Complain(const CString& text) {
    EditorMessageBox(m_hWnd, text, vsetup::Texts().title, MB_ICONSTOP | MB_OK);
}
