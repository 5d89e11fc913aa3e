// ListBox.cpp: run-time class information of CListBox (ListBox.h).
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
