// TextBoxEntryDlg.h: CTextBoxEntryDlg, the editor of a TextBox entry: a
// text of several lines (real line breaks); OK writes it as it stands.
#pragma once

#include "TextEntryDlg.h"

class CTextBoxEntryDlg : public CTextEntryDlg {
    DECLARE_DYNAMIC(CTextBoxEntryDlg)
public:
    CTextBoxEntryDlg();
};
