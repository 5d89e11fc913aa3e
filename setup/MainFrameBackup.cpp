// MainFrameBackup.cpp: the Backup and Restore commands.
#include "EditorMessage.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "SetupResources.h"

namespace {

const TCHAR kFilter[] = u"Vell Setup Backup (*.vsb)|*.vsb||";
const TCHAR kExtension[] = u"*.vsb";

}  // namespace

void CMainFrame::OnBackup() {
    CFileDialog dialog(FALSE, kExtension, App().m_backup.m_fileName + u".vsb", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       kFilter, this);
    if (dialog.DoModal() == IDOK) BackupTo(dialog.GetPathName());
}

// The path comes from OnBackup's dialog. The text is built in full from the store before it is
// handed to the writer, and 65001 is the UTF-8 code page.
BOOL CMainFrame::BackupTo(const CString& path) {
    CSetupApp& app = App();
    if (CIniFile::WriteTextFile(path, app.m_backup.Build(app.m_store), 65001)) return TRUE;
    EditorMessageBox(m_hWnd, vsetup::Texts().backupFailed, vsetup::Texts().title, MB_ICONSTOP | MB_OK);
    return FALSE;
}

void CMainFrame::OnRestore() {
    CFileDialog dialog(TRUE, kExtension, App().m_backup.m_fileName + u".vsb", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       kFilter, this);
    if (dialog.DoModal() == IDOK) RestoreFrom(dialog.GetPathName());
}

void CMainFrame::RestoreFrom(const CString& path) {
    CSetupApp& app = App();
    CString text;
    // A file that cannot be read ends the restore here, with the store and the page untouched. The
    // message below covers text that was read but that Restore turned down.
    if (!CIniFile::ReadTextFile(path, text, 0)) return;
    if (!app.m_backup.Restore(text, app.m_store))
        EditorMessageBox(m_hWnd, vsetup::Texts().restoreFailed, vsetup::Texts().title, MB_ICONSTOP | MB_OK);
    // Posted even when Restore reports failure, so the page is rebuilt from whatever the store
    // holds by then.
    PostMessage(WM_COMMAND, ID_SETUP_FILLLIST);
}
