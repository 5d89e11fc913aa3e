// FileEntryDlg.cpp: the file editor.
#include "FileEntryDlg.h"

#include "SetupLanguage.h"
#include "SetupResources.h"
#include "ValueStore.h"
#include "DlgSelectFiles.h"

// Edits a file path, typed or composed from the folder and name that the chooser returns. OK
// checks the path in one of two ways, depending on m_mustExist, and stores it only when the check
// passes; otherwise a message appears and the dialog stays open.
IMPLEMENT_DYNAMIC(CFileEntryDlg, CEntryDlg)

BEGIN_MESSAGE_MAP(CFileEntryDlg, CEntryDlg)
    ON_BN_CLICKED(IDC_ENTRY_FILE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CFileEntryDlg::CFileEntryDlg() : CEntryDlg(IDD_FILE_ENTRY) {}

void CFileEntryDlg::InitControls() { SetDlgItemText(IDC_ENTRY_FILE, m_value); }

void CFileEntryDlg::LayoutControls(int cx, int margin) {
    const RECT edit = PlaceOf(IDC_ENTRY_FILE), button = PlaceOf(IDC_ENTRY_FILE_BROWSE);
    const int buttonLeft = cx - margin - (button.right - button.left);
    Place(IDC_ENTRY_FILE_BROWSE, buttonLeft, button.top, cx - margin, button.bottom);
    Place(IDC_ENTRY_FILE, margin, edit.top, buttonLeft - 1, edit.bottom);
}

void CFileEntryDlg::OnBrowse() {
    CString text;
    GetDlgItemText(IDC_ENTRY_FILE, text);
    // For "/Docs/a.txt" the slash is at 5, giving the folder "/Docs" and the name "a.txt". Without
    // a slash the result is -1, so the folder is empty and Mid(0) takes the whole text as the
    // name.
    const int slash = text.ReverseFind(u'/');
    CDlgSelectFiles chooser(slash >= 0 ? text.Left(slash) : CString(), this);
    chooser.m_fileName = text.Mid(slash + 1);
    chooser.m_extensions.Copy(m_extensions);
    if (chooser.DoModal() != IDOK) return;
    SetDlgItemText(IDC_ENTRY_FILE, chooser.m_folder + u"/" + chooser.m_fileName);
}

void CFileEntryDlg::OnOK() {
    GetDlgItemText(IDC_ENTRY_FILE, m_value);
    if (m_mustExist) {
        // Only the result 0 passes here; a folder gives 1 and is refused like any other result.
        if (IsDirectory(m_value) != 0) {
            Complain(vsetup::Texts().invalidFile);
            return;
        }
    } else {
        const int slash = m_value.ReverseFind(u'/');
        // The file itself may be missing, so only its folder is tested: "/Docs/new.txt" tests
        // "/Docs", and "/new.txt" tests "/" because Left(0) would be empty.
        if (IsDirectory(slash > 0 ? m_value.Left(slash) : CString(slash == 0 ? u"/" : u"")) != 1) {
            Complain(vsetup::Texts().invalidDirectory);
            return;
        }
    }
    Store().SetStringValue(m_location, m_value);
    EndDialog(IDOK);
}
