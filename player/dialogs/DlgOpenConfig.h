// DlgOpenConfig.h: the Open dialog's configuration: the order of its
// sections, how each shows and whether with its management row. OK saves
// the selection to srcsel.data (the types missing from it appended).
#pragma once

#include "dialogs/ListEditorDialog.h"
#include "SourceSelection.h"
#include "afx/ComboBox.h"

class CDlgOpenConfig : public CListEditorDialog {
    DECLARE_DYNAMIC(CDlgOpenConfig)
public:
    explicit CDlgOpenConfig(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSourceSelection m_sources;
    CComboBox m_show;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The row of a packed entry: its section's name, the entry as data.
    void SetRow(int row, DWORD entry);
    void UpdateControls();
    void OnSelChange() { UpdateControls(); }
    void OnShowChange();
    void OnManagementClicked();
    void OnUp() { MoveSelected(-1); }
    void OnDown() { MoveSelected(1); }
    void MoveSelected(int by);
    void OnShowHelp();
    void OnManagementHelp();
    void OnHelp();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
