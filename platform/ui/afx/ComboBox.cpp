// ComboBox.cpp: run-time class information of CComboBox (ComboBox.h).
#include "afx/ComboBox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
