// SpinButtonCtrl.cpp: run-time class information of CSpinButtonCtrl (SpinButtonCtrl.h).
#include "SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
