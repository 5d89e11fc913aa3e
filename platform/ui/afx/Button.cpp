// Button.cpp: run-time class information of CButton (Button.h).
#include "afx/Button.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
