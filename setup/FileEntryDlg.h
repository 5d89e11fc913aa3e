// FileEntryDlg.h: CFileEntryDlg, the editor of a File entry: a path typed
// or chosen with "..." (the file chooser, showing the entry's extensions).
// OK takes an existing file when the entry must exist, else any name in an
// existing folder.
#pragma once

#include "EntryDlg.h"

class CFileEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CFileEntryDlg)
public:
    CFileEntryDlg();
    void OnOK() override;

    CString m_value;
    BOOL m_mustExist = FALSE;
    CString m_reserved;         // the type's second field, which the file chooser does not use
    CStringArray m_extensions;  // with their dots; empty: every file

protected:
    void InitControls() override;
    void LayoutControls(int cx, int margin) override;
    void OnBrowse();

    DECLARE_MESSAGE_MAP()
};
