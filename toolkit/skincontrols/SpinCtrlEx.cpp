// SpinCtrlEx.cpp: the spin button.
#include "skincontrols/SpinCtrlEx.h"

// Hands the pen down straight to the native control through Default, bypassing the base class's
// handler.
IMPLEMENT_DYNAMIC(CSpinCtrlEx, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CSpinCtrlEx, CSpinButtonCtrl)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CSpinCtrlEx::OnLButtonDown(UINT, CPoint) { Default(); }
