// Edit.cpp: run-time class information of CEdit (Edit.h).
#include "afx/Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
