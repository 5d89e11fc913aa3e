// DlgPlugIns.h: CDlgPlugIns (template 105), which lists the player's decoder
// plug-ins, shows the file types of the chosen one and opens its own
// settings dialog. Nothing is saved here: each plug-in keeps its settings.
#pragma once

#include "ConfigDialog.h"

class CDlgPlugIns : public CConfigDialog {
public:
    explicit CDlgPlugIns(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPlugInSelChange();
    void OnConfigure();
    void OnSize(UINT nType, int cx, int cy);

    CComboBox m_plugIns;
    CString m_extensions;

    DECLARE_MESSAGE_MAP()
};
