// ScrollBar.cpp: run-time class information of CScrollBar (ScrollBar.h).
#include "ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
