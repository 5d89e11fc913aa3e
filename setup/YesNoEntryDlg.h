// YesNoEntryDlg.h: CYesNoEntryDlg, the editor of a YesNo entry: two radio
// buttons; OK writes 1 for Yes and 0 for No.
#pragma once

#include "EntryDlg.h"

class CYesNoEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CYesNoEntryDlg)
public:
    CYesNoEntryDlg();
    void OnOK() override;

    DWORD m_value = 0;

protected:
    void InitControls() override;
};
