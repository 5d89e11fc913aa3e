// DlgAssociations.h: CDlgAssociations (template 128), which chooses the file
// types the shell opens with the player. OK registers the player's four
// file-type classes and points each chosen extension at its class; an
// extension given up gets back the class it had before, kept under the
// player's settings in OldAssocs. Everything stays pending until saved.
#pragma once

#include "ConfigDialog.h"

class CDlgAssociations : public CConfigDialog {
public:
    explicit CDlgAssociations(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnAll() { m_list.SetSel(-1, TRUE); }
    void OnNone() { m_list.SetSel(-1, FALSE); }
    // The extension of a row: its text before the TAB, lower-cased.
    CString RowExtension(int row) const;

    CListBox m_list;

    DECLARE_MESSAGE_MAP()
};
