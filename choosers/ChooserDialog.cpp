// ChooserDialog.cpp: the choosers' common part.
#include "ChooserDialog.h"

#include <cstdlib>

// Gives the choosers a start folder, control placement and host colours. The editor's soft keys
// run the virtual OnOK and OnCancel, so a derived chooser's own OK rules apply to them. A host
// must be set before a chooser is constructed, because Host() dereferences what Get() returns.
IMPLEMENT_DYNAMIC(CChooserDialog, CDialog)

BEGIN_MESSAGE_MAP(CChooserDialog, CDialog)
    ON_WM_CTLCOLOR()
    ON_COMMAND(ID_CHOOSER_EDITOR_OK, OnEditorOk)
    ON_COMMAND(ID_CHOOSER_EDITOR_CANCEL, OnEditorCancel)
END_MESSAGE_MAP()

CChooserDialog::CChooserDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CChooserDialog::~CChooserDialog() = default;

CString CChooserDialog::StartFolder(const CString& startPath) {
    if (!startPath.IsEmpty()) return startPath;
    const char* home = std::getenv("HOME");
    return home && *home ? CString(home) : CString(u"/");
}

BOOL CChooserDialog::HasPlaylistExtension(const CString& path) { return path.Right(4).CompareNoCase(u".vpl") == 0; }

void CChooserDialog::CreateCommandBar() { Host().CreateCommandBar(m_commandBar, this); }

RECT CChooserDialog::PlaceOf(CWnd* control) const {
    RECT r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

// right and bottom are edges, not sizes. A null or windowless control is skipped, so a layout may
// pass a list its flavour lacks.
void CChooserDialog::Place(CWnd* control, int left, int top, int right, int bottom) {
    if (control && control->m_hWnd) control->MoveWindow(left, top, right - left, bottom - top);
}

HBRUSH CChooserDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = Host().GetControlColor(pDC, pWnd, nCtlColor);
    return brush ? brush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
