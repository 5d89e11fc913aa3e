// YesNoEntryDlg.cpp: the YesNo editor.
#include "YesNoEntryDlg.h"

#include "SetupLanguage.h"
#include "SetupResources.h"
#include "ValueStore.h"

// Shows a DWORD as a choice between two radio buttons and, on OK, stores the choice through the
// value store.
IMPLEMENT_DYNAMIC(CYesNoEntryDlg, CEntryDlg)

CYesNoEntryDlg::CYesNoEntryDlg() : CEntryDlg(IDD_YESNO_ENTRY) { m_spans = {IDC_ENTRY_YES, IDC_ENTRY_NO}; }

void CYesNoEntryDlg::InitControls() {
    SetDlgItemText(IDC_ENTRY_YES, vsetup::MenuText(vsetup::Texts().yes));
    SetDlgItemText(IDC_ENTRY_NO, vsetup::MenuText(vsetup::Texts().no));
    // Any non-zero value selects Yes, so a stored 5 becomes 1 once OK is pressed.
    CheckRadioButton(IDC_ENTRY_YES, IDC_ENTRY_NO, m_value ? IDC_ENTRY_YES : IDC_ENTRY_NO);
}

void CYesNoEntryDlg::OnOK() {
    Store().SetDWordValue(m_location, IsDlgButtonChecked(IDC_ENTRY_YES) ? 1 : 0);
    EndDialog(IDOK);
}
