// FontEntryDlg.h: CFontEntryDlg, the editor of a Font entry: the face
// (every font family of the screen, after an optional "no font" item), the
// size from 6 to 24 points and Bold and Italics. The face is the entry's
// string value; the other three are DWORDs at the location + "Size",
// "Bold" and "Italics". The no-font item writes an empty face only.
#pragma once

#include "EntryDlg.h"
#include "afx/ComboBox.h"

class CFontEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CFontEntryDlg)
public:
    CFontEntryDlg();
    void OnOK() override;

    CString m_default;    // face|size|bold|italic
    CString m_noFontText;  // the no-font item's text; empty: no such item

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitControls() override;
    // The size and the styles count only for a real face.
    void OnFaceChange();

    CComboBox m_faces, m_sizes;

    DECLARE_MESSAGE_MAP()
};
