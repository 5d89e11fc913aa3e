// DirectoryEntryDlg.cpp: the folder editor.
#include "DirectoryEntryDlg.h"

#include "SetupLanguage.h"
#include "SetupResources.h"
#include "ValueStore.h"
#include "DlgBrowseDir.h"

// Lets the user type a folder or take it from the chooser, and writes the result to the value
// store only when OK is accepted. When there is a default label, two radio buttons decide between
// that text and an empty value, and a change of the text moves the choice to the user's own
// folder. m_filling marks the dialog's own writes to the edit, so that OnFolderChange reacts to
// typing alone.
IMPLEMENT_DYNAMIC(CDirectoryEntryDlg, CEntryDlg)

BEGIN_MESSAGE_MAP(CDirectoryEntryDlg, CEntryDlg)
    ON_BN_CLICKED(IDC_ENTRY_FOLDER_BROWSE, OnBrowse)
    ON_EN_CHANGE(IDC_ENTRY_FOLDER, OnFolderChange)
END_MESSAGE_MAP()

CDirectoryEntryDlg::CDirectoryEntryDlg() : CEntryDlg(IDD_DIRECTORY_ENTRY) { m_spans = {IDC_ENTRY_DEFAULT}; }

void CDirectoryEntryDlg::InitControls() {
    // SetDlgItemText raises EN_CHANGE before it returns, so the flag must be set around the call
    // for OnFolderChange to ignore it.
    m_filling = TRUE;
    SetDlgItemText(IDC_ENTRY_FOLDER, m_value);
    m_filling = FALSE;
    if (m_defaultLabel.IsEmpty()) {
        GetDlgItem(IDC_ENTRY_OWN)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_ENTRY_DEFAULT)->ShowWindow(SW_HIDE);
        return;
    }
    SetDlgItemText(IDC_ENTRY_DEFAULT, m_defaultLabel);
    // The saved value picks the button: empty text means the default, anything else the user's own
    // folder.
    CheckRadioButton(IDC_ENTRY_OWN, IDC_ENTRY_DEFAULT, m_value.IsEmpty() ? IDC_ENTRY_DEFAULT : IDC_ENTRY_OWN);
}

void CDirectoryEntryDlg::LayoutControls(int cx, int margin) {
    // The radio button stays left of the edit, which reaches to one pixel before "...".
    const RECT edit = PlaceOf(IDC_ENTRY_FOLDER), button = PlaceOf(IDC_ENTRY_FOLDER_BROWSE);
    // With cx 240, margin 8 and a button 20 wide, the button runs from 212 to 232 and the edit
    // ends at 211.
    const int buttonLeft = cx - margin - (button.right - button.left);
    Place(IDC_ENTRY_FOLDER_BROWSE, buttonLeft, button.top, cx - margin, button.bottom);
    Place(IDC_ENTRY_FOLDER, edit.left, edit.top, buttonLeft - 1, edit.bottom);
}

void CDirectoryEntryDlg::OnFolderChange() {
    if (!m_filling && !m_defaultLabel.IsEmpty())
        CheckRadioButton(IDC_ENTRY_OWN, IDC_ENTRY_DEFAULT, IDC_ENTRY_OWN);
}

void CDirectoryEntryDlg::OnBrowse() {
    CDlgBrowseDir chooser(this);
    GetDlgItemText(IDC_ENTRY_FOLDER, chooser.m_startPath);
    chooser.m_tree.m_showPlaylistFiles = FALSE;
    if (chooser.DoModal() != IDOK) return;
    m_filling = TRUE;
    SetDlgItemText(IDC_ENTRY_FOLDER, chooser.m_path);
    m_filling = FALSE;
    if (!m_defaultLabel.IsEmpty()) CheckRadioButton(IDC_ENTRY_OWN, IDC_ENTRY_DEFAULT, IDC_ENTRY_OWN);
}

void CDirectoryEntryDlg::OnOK() {
    GetDlgItemText(IDC_ENTRY_FOLDER, m_value);
    if (!m_defaultLabel.IsEmpty() && IsDlgButtonChecked(IDC_ENTRY_DEFAULT)) {
        Store().SetStringValue(m_location, u"");
        EndDialog(IDOK);
        return;
    }
    // Any result but 1 is refused; EndDialog is not reached, so the dialog stays open with the
    // text as typed.
    if (IsDirectory(m_value) != 1) {
        Complain(vsetup::Texts().invalidDirectory);
        return;
    }
    Store().SetStringValue(m_location, m_value);
    EndDialog(IDOK);
}
