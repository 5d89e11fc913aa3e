// ShowTextDlg.h: CShowTextDlg, the viewer of a ShowText entry: its caption
// and help text, closed by its single Back key; it writes nothing.
#pragma once

#include "EntryDlg.h"

class CShowTextDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CShowTextDlg)
public:
    CShowTextDlg();
    void OnOK() override { EndDialog(IDOK); }
};
