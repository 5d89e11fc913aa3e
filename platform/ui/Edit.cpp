// Edit.cpp: run-time class information of CEdit (Edit.h).
#include "Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
