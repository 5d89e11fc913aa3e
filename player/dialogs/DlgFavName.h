// DlgFavName.h: CDlgFavName, the name of a new favorites group, optionally
// with "Copy entries of current group". After IDOK the caller reads m_name
// and m_copyEntries.
#pragma once

#include "VellAfx.h"

#define IDD_FAV_NAME 163
#define IDC_FAV_NAME_COPY 12400
#define IDC_FAV_NAME 12404
#define IDC_FAV_NAME_LABEL 13810

class CDlgFavName : public CDialog {
    DECLARE_DYNAMIC(CDlgFavName)
public:
    CDlgFavName(BOOL showCopyOption, CWnd* parent, UINT labelTextId);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_name;
    BOOL m_copyEntries = TRUE;
    CString m_label;
    BOOL m_showCopyOption;
    UINT m_labelTextId;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
