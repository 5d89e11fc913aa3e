// DlgNewButton.cpp: capturing a new user button.
#include "DlgNewButton.h"

#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "DeviceKeys.h"

// Waits for one key to be released, checks that it is free, then asks for a name. OnInitDialog
// opens the key input and sets m_capturing; from then on PreTranslateMessage hands released keys
// to TakeKey, which either refuses with a message and keeps waiting or stores m_code and reveals
// the name box. OK is enabled only by a non-empty name, so after IDOK both m_code and m_name are
// set. The lists passed to the constructor are held by reference and must outlive the dialog.
BEGIN_MESSAGE_MAP(CDlgNewButton, CConfigDialog)
    ON_EN_CHANGE(IDC_NEWBUTTON_NAME, OnNameChange)
END_MESSAGE_MAP()

CDlgNewButton::CDlgNewButton(const CDWordArray& userCodes, const CStringArray& userLabels,
                             const CStringArray& listedKeyNames, CWnd* parent)
    : CConfigDialog(IDD_CONFIG_NEWBUTTON, parent, {IDC_NEWBUTTON_NAME}, {IDOK, IDCANCEL}),
      m_userCodes(userCodes), m_userLabels(userLabels), m_listedKeyNames(listedKeyNames) {}

// Covers an end of the dialog that passed neither TakeKey nor OnCancel; otherwise StopCapture
// finds nothing to do.
CDlgNewButton::~CDlgNewButton() { StopCapture(); }

void CDlgNewButton::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDC_NEWBUTTON_PROMPT, m_prompt);
    DDX_Control(pDX, IDC_NEWBUTTON_NAMELABEL, m_nameLabel);
    DDX_Control(pDX, IDC_NEWBUTTON_NAME, m_nameEdit);
}

BOOL CDlgNewButton::OnInitDialog() {
    CConfigDialog::OnInitDialog();
    SetWindowText(vpconfig::Translate(IDS_DLG_NEW_BUTTON));
    m_nameLabel.SetWindowText(vpconfig::Translate(IDS_NAME_OF_BUTTON));
    m_prompt.SetWindowText(vpconfig::Translate(IDS_PLEASE_PRESS_BUTTON));
    m_ok.SetWindowText(vpconfig::Translate(IDS_OK));
    SetDlgItemText(IDCANCEL, vpconfig::Translate(IDS_CANCEL));
    m_nameLabel.ShowWindow(SW_HIDE);
    m_nameEdit.ShowWindow(SW_HIDE);
    m_ok.EnableWindow(FALSE);
    m_capturing = TRUE;
    GXOpenInput();
    return TRUE;
}

void CDlgNewButton::StopCapture() {
    // The flag pairs each GXOpenInput with a single GXCloseInput, however often this is called.
    if (!m_capturing) return;
    m_capturing = FALSE;
    GXCloseInput();
}

BOOL CDlgNewButton::PreTranslateMessage(MSG* pMsg) {
    if (m_capturing) {
        // Presses are swallowed so that Enter or a cursor key does not operate the dialog; the key
        // is taken on its release.
        if (pMsg->message == WM_KEYDOWN) return TRUE;
        if (pMsg->message == WM_KEYUP && pMsg->wParam != 0 && pMsg->wParam != VK_LWIN) {
            TakeKey((DWORD)pMsg->wParam);
            return TRUE;
        }
    }
    return CConfigDialog::PreTranslateMessage(pMsg);
}

void CDlgNewButton::TakeKey(DWORD code) {
    BOOL refused = FALSE, unlisted = FALSE;
    CString name;
    if (code >= 0xC1 && code <= 0xC9) {
        // The message names the key's row; a key without one is the device's.
        const int k = (int)code - 0xC0;
        refused = TRUE;
        // Key 0xC3 gives k = 3 and its name is at index 2. A list shorter than k leaves the name
        // empty, like a key without a row.
        if (k <= m_listedKeyNames.GetSize()) name = m_listedKeyNames[k - 1];
        if (name.IsEmpty()) {
            unlisted = TRUE;
            name = DeviceKeyName(k);
            if (name.IsEmpty()) name = vpconfig::FormatNumber(vpconfig::Translate(IDS_APP_BUTTON), k);
        }
    } else if ((code >= VK_LEFT && code <= VK_DOWN) || code == VK_RETURN) {
        // The name stays empty here, so the message appears without parentheses.
        refused = TRUE;
    } else {
        for (int i = 0; i < m_userCodes.GetSize(); ++i)
            if (m_userCodes[i] == code) {
                refused = TRUE;
                name = m_userLabels[i];
                break;
            }
    }
    if (refused) {
        CString text;
        if (unlisted) {
            text = vpconfig::Translate(IDS_ERROR_DEVICE_BUTTON);
            text.Replace(u"%s", name);
        } else {
            text = vpconfig::Translate(IDS_ERROR_BUTTON_EXISTS);
            if (!name.IsEmpty()) text += u" (" + name + u")";
        }
        ::MessageBox(m_hWnd, text, vpconfig::Translate(IDS_ERROR_TITLE), MB_ICONEXCLAMATION | MB_OK);
        // Capture is still on, so the user can simply press another key.
        return;
    }
    m_code = code;
    m_nameLabel.ShowWindow(SW_SHOW);
    m_nameEdit.ShowWindow(SW_SHOW);
    m_prompt.ShowWindow(SW_HIDE);
    // Capture must end before the name is typed: PreTranslateMessage would swallow every key
    // press.
    StopCapture();
    m_nameEdit.SetFocus();
}

void CDlgNewButton::OnNameChange() {
    CString name;
    m_nameEdit.GetWindowText(name);
    m_ok.EnableWindow(!name.IsEmpty());
}

void CDlgNewButton::OnOK() {
    m_nameEdit.GetWindowText(m_name);
    EndDialog(IDOK);
}

void CDlgNewButton::OnCancel() {
    // The keys go back to the system before the dialog ends.
    StopCapture();
    EndDialog(IDCANCEL);
}
