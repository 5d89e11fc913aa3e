// ListBox.cpp: run-time class information of CListBox (ListBox.h).
#include "afx/ListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
