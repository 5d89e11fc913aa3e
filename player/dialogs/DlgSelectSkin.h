// DlgSelectSkin.h: the skin chooser (ID_CHOOSE_SKIN): "-" for the built-in
// skin, then the skin descriptions and packages of the skin folder, sorted
// by name without regard to case. After IDOK m_skinName holds the chosen
// row's text.
#pragma once

#include "skindialogs/DlgSelectList.h"

class CDlgSelectSkin : public CDlgSelectList {
    DECLARE_DYNAMIC(CDlgSelectSkin)
public:
    explicit CDlgSelectSkin(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_skinName;
};
