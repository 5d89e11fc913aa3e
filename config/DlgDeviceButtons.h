// DlgDeviceButtons.h: CDlgDeviceButtons (template 130), which assigns an
// action to every input of the player: the cursor pairs Up/Down and
// Left/Right, the action key, the two slide pairs, the device's application
// keys and the user's own buttons.
//
// Each row of the key list carries its row number: 0 Up/Down, 2 Left/Right,
// 4 the action key, 5 Slide up/down, 7 Slide left/right, 8 + k application
// key k, 100 + u user button u (its index in the user arrays).
#pragma once

#include "ConfigDialog.h"

class CDlgDeviceButtons : public CConfigDialog {
public:
    explicit CDlgDeviceButtons(CWnd* parent);
    BOOL OnInitDialog() override;

    // The name of an action (the pair name where a pair row asks for one).
    static CString ActionName(DWORD action, BOOL pair);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnKeySelChange();
    void OnActionSelChange();
    void OnAddButton();
    void OnRemoveButton();
    void OnHelpButton();
    void OnNothing() {}

    void FillKeyList();
    // The offered actions of the selected row, with its own chosen.
    void ShowActions();
    CString KeyName(int row) const;
    CString RowText(int row) const;
    DWORD& ActionOf(int row);
    void AddRow(int row, int at = -1);

    CButton m_remove;
    CStatic m_actionLabel;
    CComboBox m_action;
    CListBox m_keys;
    BOOL m_useAppButtons = FALSE;
    CDWordArray m_actions;  // 0 Up .. 8 SlideRight, 8 + k application key k
    CDWordArray m_userCodes;
    CDWordArray m_userActions;
    CStringArray m_userLabels;
    BOOL m_appKeyExists[8] = {};

    DECLARE_MESSAGE_MAP()
};
