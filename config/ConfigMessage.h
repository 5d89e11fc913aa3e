// ConfigMessage.h: the plug-in's message box, CDlgMessage (template 125): a
// caption, a scrolling read-only text and one OK button whatever the type.
//
// It is not the toolkit's CDlgMessage: that one shows the player's icon for
// the kind of message, its answer buttons and a command bar, from the
// player's template and texts. The plug-in's box runs inside the editor, from
// the plug-in's own template 125 and with the editor's language texts, shows
// no icon and only OK, and colours only its text.
#pragma once

#include "VellAfx.h"
#include "afx/Static.h"

namespace vpconfig {

class CDlgMessage : public CDialog {
public:
    CDlgMessage(LPCTSTR text, LPCTSTR caption, CWnd* parent, UINT type);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnYes() { EndDialog(IDYES); }
    void OnNo() { EndDialog(IDNO); }

    CString m_text;
    CStatic m_static;
    CString m_caption;
    UINT m_type;
    CBrush m_editBrush;  // white under the text

    DECLARE_MESSAGE_MAP()
};

// Runs the box modally over parent (none when that window is gone); IDOK.
int ShowMessage(LPCTSTR text, LPCTSTR caption, HWND parent, UINT type);
// The same with text and caption by string id through Translate.
int ShowMessageById(UINT textId, UINT captionId, HWND parent, UINT type);

}  // namespace vpconfig
