// Static.cpp: run-time class information of CStatic (Static.h).
#include "afx/Static.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
