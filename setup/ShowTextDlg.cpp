// ShowTextDlg.cpp: the text viewer.
#include "ShowTextDlg.h"

#include "SetupResources.h"

IMPLEMENT_DYNAMIC(CShowTextDlg, CEntryDlg)

CShowTextDlg::CShowTextDlg() : CEntryDlg(IDD_SHOWTEXT_ENTRY) { m_backOnly = TRUE; }
