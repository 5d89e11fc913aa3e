// DlgExtScreens.h: CDlgExtScreens (template 118), which edits the list of
// (skin, screen, label) entries that the player's next-screen command steps
// through with extended screen switching. Row i of the list shows the
// label of entry i.
#pragma once

#include "ConfigDialog.h"
#include "afx/Edit.h"

class CDlgExtScreens : public CConfigDialog {
public:
    explicit CDlgExtScreens(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnEntrySelChange() { ShowEntry(); }
    void OnSkinChange();
    void OnScreenChange();
    void OnLabelChange();
    void OnAdd();
    void OnRemove();
    void OnUp() { MoveEntry(-1); }
    void OnDown() { MoveEntry(1); }

    void ShowEntry();
    // The screens of the skin chosen in the skin combo box, listed without
    // changing any value.
    void FillScreens();
    void SetRow(int row, const CString& text);
    void MoveEntry(int step);

    CComboBox m_skins;
    CComboBox m_screens;
    CListBox m_entries;
    CString m_label;
    CStringArray m_entrySkins;
    CDWordArray m_entryScreens;

    DECLARE_MESSAGE_MAP()
};
