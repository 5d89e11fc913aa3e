// TextEntryDlg.cpp: the text editor.
#include "TextEntryDlg.h"

#include "SetupResources.h"
#include "ValueStore.h"

// Shows m_value in one edit control and, on OK, reads the control back and passes the text to the
// value store.
IMPLEMENT_DYNAMIC(CTextEntryDlg, CEntryDlg)

CTextEntryDlg::CTextEntryDlg() : CTextEntryDlg(IDD_TEXT_ENTRY, IDC_ENTRY_TEXT) {}

// The derived TextBox editor enters here with its own template and control id.
CTextEntryDlg::CTextEntryDlg(UINT templateId, int editId) : CEntryDlg(templateId), m_editId(editId) {
    m_spans = {editId};
}

void CTextEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CEntryDlg::DoDataExchange(pDX);
    DDX_Text(pDX, m_editId, m_value);
}

void CTextEntryDlg::OnOK() {
    GetDlgItemText(m_editId, m_value);
    Store().SetStringValue(m_location, m_value);
    EndDialog(IDOK);
}
