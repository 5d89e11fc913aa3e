// TextBoxEntryDlg.cpp: the multi-line text editor.
#include "TextBoxEntryDlg.h"

#include "SetupResources.h"

IMPLEMENT_DYNAMIC(CTextBoxEntryDlg, CTextEntryDlg)

CTextBoxEntryDlg::CTextBoxEntryDlg() : CTextEntryDlg(IDD_TEXTBOX_ENTRY, IDC_ENTRY_TEXTBOX) {}
