// SetupChooserHost.cpp: the choosers' view of the editor.
#include "SetupChooserHost.h"

#include <algorithm>
#include <vector>

#include "EditorMessage.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "ChooserTemplates.h"

// Answers the choosers' questions on the editor's behalf: which templates to load, what a path is,
// how paths sort, and what to show for text, errors and colours. The class adds no fields. Wording
// comes from vsetup::Texts() and colours from the application's m_design at the time of each call,
// so whatever was loaded last is used.
UINT CSetupChooserHost::GetBrowseDirTemplate() const { return IDD_BROWSE_DIR_EDITOR; }

UINT CSetupChooserHost::GetSelectFilesTemplate() const { return IDD_SELECT_FILES; }

int CSetupChooserHost::ClassifyPath(LPCTSTR path) {
    const int kind = IsDirectory(path);
    return kind == 1 ? CHOOSER_PATH_FOLDER : kind < 0 ? CHOOSER_PATH_MISSING : 0;
}

void CSetupChooserHost::ComputeSortOrder(int, CStringArray& paths, CStringArray&, CDWordArray& order) {
    std::vector<int> indexes;
    for (int i = 0; i < paths.GetSize(); ++i) indexes.push_back(i);
    // paths stays as it is and only indexes move: b, A, a gives 1, 2, 0, the stable sort keeping A
    // before a.
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](int a, int b) { return paths[a].CompareNoCase(paths[b]) < 0; });
    for (int i : indexes) order.Add((DWORD)i);
}

CString CSetupChooserHost::GetText(ChooserText text) {
    // The editor's choosers have no titles; only the tree's node of recent paths is named.
    return text == ChooserTextNetwork ? vsetup::Texts().network : CString();
}

BOOL CSetupChooserHost::CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) {
    return CreateDialogCommandBar(bar, dialog, FALSE);
}

void CSetupChooserHost::ReportBadFolder(CDialog* dialog, ChooserFault fault) {
    if (fault != ChooserFaultBrowse) return;  // a file name's folder is the entry dialog's to check
    EditorMessageBox(dialog ? dialog->m_hWnd : nullptr, vsetup::Texts().invalidDirectory, vsetup::Texts().title,
                     MB_ICONSTOP | MB_OK);
}

HBRUSH CSetupChooserHost::GetControlColor(CDC* dc, CWnd* control, UINT kind) {
    CSetupApp* app = CSetupApp::Get();
    // Help id 0 turns off CtlColor's help-text rule.
    return app ? app->m_design.CtlColor(dc, control, kind, 0) : nullptr;
}
