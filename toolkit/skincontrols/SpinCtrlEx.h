// SpinCtrlEx.h: CSpinCtrlEx, the spin button of the alarm dialog. Its pen
// down goes to the up-down control's own handling and nothing else.
#pragma once

#include "afx/SpinButtonCtrl.h"

class CSpinCtrlEx : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CSpinCtrlEx)
public:
    CSpinCtrlEx() = default;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
