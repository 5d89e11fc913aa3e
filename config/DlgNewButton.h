// DlgNewButton.h: CDlgNewButton (template 131), which captures a hardware
// key for a new user button and asks for its name. While it captures, every
// key comes to the dialog (GXOpenInput); keys the player reserves (the
// application keys, the cursor keys, Enter) and those of existing user
// buttons are refused, with the name of the key's row in the list; an
// application key that has no row there is refused as the device's.
#pragma once

#include "ConfigDialog.h"
#include "afx/Edit.h"

// It has its own OK and Cancel buttons and no toolbar.
class CDlgNewButton : public CConfigDialog {
public:
    // listedKeyNames: the name of each application key's row in the list
    // (index k - 1 for key k), empty for a key without one.
    CDlgNewButton(const CDWordArray& userCodes, const CStringArray& userLabels, const CStringArray& listedKeyNames,
                  CWnd* parent);
    ~CDlgNewButton() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString m_name;
    DWORD m_code = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnNameChange();
    // Takes a released key: refused with a message, or kept.
    void TakeKey(DWORD code);
    void StopCapture();

    CButton m_ok;
    CStatic m_prompt;
    CStatic m_nameLabel;
    CEdit m_nameEdit;
    BOOL m_capturing = FALSE;
    const CDWordArray& m_userCodes;
    const CStringArray& m_userLabels;
    const CStringArray& m_listedKeyNames;

    DECLARE_MESSAGE_MAP()
};
