// TextEntryDlg.h: CTextEntryDlg, the editor of a Text entry: one line; OK
// writes it as it stands. The TextBox editor is the same on its own template.
#pragma once

#include "EntryDlg.h"

class CTextEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CTextEntryDlg)
public:
    CTextEntryDlg();
    void OnOK() override;

    CString m_value;

protected:
    CTextEntryDlg(UINT templateId, int editId);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_editId;
};
