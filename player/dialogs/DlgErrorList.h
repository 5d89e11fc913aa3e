// DlgErrorList.h: CDlgErrorList, the list of the error texts the player
// collected since it started (AddError), with "Clear list" on its own
// command bar.
//
// The list shows a copy taken under g_errorMutex, and "Clear list" empties
// the application's list under it too: the monitor and the pre-copy thread
// add errors while the dialog is open.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ListBox.h"

#define IDD_ERROR_LIST 116
#define IDC_ERROR_LIST 12252
#define ID_CLEAR_ERROR_LIST 12250

class CDlgErrorList : public CDialog {
    DECLARE_DYNAMIC(CDlgErrorList)
public:
    explicit CDlgErrorList(CWnd* parent);
    ~CDlgErrorList() override;

    BOOL OnInitDialog() override;

    CListBox m_list;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClearList();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
