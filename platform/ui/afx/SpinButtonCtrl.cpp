// SpinButtonCtrl.cpp: run-time class information of CSpinButtonCtrl (SpinButtonCtrl.h).
#include "afx/SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
