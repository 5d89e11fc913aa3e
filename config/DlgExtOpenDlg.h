// DlgExtOpenDlg.h: CDlgExtOpenDlg (template 406), which orders the player's
// Open-dialog sources and sets how each is shown and whether with its
// management entry. It works on srcsel.data directly: OK writes the file at
// once, apart from the editor's pending values.
#pragma once

#include "ConfigDialog.h"
#include "SourceSelection.h"

class CDlgExtOpenDlg : public CConfigDialog {
public:
    explicit CDlgExtOpenDlg(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnSourceSelChange();
    void OnShowChange();
    void OnManagementClicked();
    void OnShowHelp();
    void OnManagementHelp();
    void OnUp() { MoveRow(-1); }
    void OnDown() { MoveRow(1); }
    void MoveRow(int step);
    // The selected row's entry with one byte replaced (shift 0: show mode, 8: management).
    void SetEntryByte(int shift, DWORD value);
    void AddRow(DWORD entry, int at = -1);

    CButton m_up;
    CButton m_down;
    CButton m_management;
    CComboBox m_show;
    CListBox m_sources;
    CSourceSelection m_selection;

    DECLARE_MESSAGE_MAP()
};
