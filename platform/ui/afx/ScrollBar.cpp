// ScrollBar.cpp: run-time class information of CScrollBar (ScrollBar.h).
#include "afx/ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
