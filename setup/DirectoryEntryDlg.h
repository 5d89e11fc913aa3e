// DirectoryEntryDlg.h: CDirectoryEntryDlg, the editor of a Directory entry:
// a folder typed or chosen with "..." (the folder chooser), and, when the
// description names a default label, a second choice that leaves the value
// empty so that the edited program takes its own default. OK takes only an
// existing folder.
#pragma once

#include "EntryDlg.h"

class CDirectoryEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CDirectoryEntryDlg)
public:
    CDirectoryEntryDlg();
    void OnOK() override;

    CString m_value;
    CString m_defaultLabel;  // translated; empty: no default choice
    CString m_reserved;      // the type's first field, which the folder chooser does not use

protected:
    void InitControls() override;
    void LayoutControls(int cx, int margin) override;
    void OnBrowse();
    void OnFolderChange();

    BOOL m_filling = FALSE;

    DECLARE_MESSAGE_MAP()
};
