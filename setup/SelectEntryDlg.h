// SelectEntryDlg.h: CSelectEntryDlg, the editor of the choice entries
// (SelData, SelText, SelIdx, SelNumber, SelDllData, SelDllString): a
// drop-down list of item texts. In number mode each item carries its
// number, in text mode the item's text is the value. OK writes the chosen
// item only when it differs from the stored value, and ends as Cancel
// otherwise (so no plug-in Update runs for an unchanged choice); a list
// without items ends as Cancel.
#pragma once

#include "EntryDlg.h"
#include "afx/ComboBox.h"

class CSelectEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CSelectEntryDlg)
public:
    CSelectEntryDlg();
    void OnOK() override;

    BOOL m_textMode = FALSE;
    DWORD m_value = 0;      // number mode
    CString m_text;         // text mode
    CStringArray m_items;   // the texts shown
    CDWordArray m_numbers;  // number mode: each item's number

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitControls() override;

    CComboBox m_list;
};
