// DlgMessage.h: the player's own message box: CDlgMessage (dialog 125), a
// full-width dialog with a large icon for the kind of message, the text (or,
// for help, a scrolling read-only text) and the answer buttons both in the
// dialog and on its command bar; ShowMessage and its two kin run it.
#pragma once

#include "afx/CeCommandBar.h"
#include "afx/Dialog.h"
#include "afx/GdiObjects.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/IconWnd.h"

// The kind of message, also the id of the icon shown. Help shows its text in
// a scrolling edit; a question offers Yes, No and Cancel (or only Yes and
// No); the others offer OK.
enum MessageType : UINT {
    MessageHelp = 200,
    MessageError = 201,
    MessageWarning = 202,
    MessageQuestion = 203,
    MessageSuccess = 204,
};

class CDlgMessage : public CDialog {
    DECLARE_DYNAMIC(CDlgMessage)
public:
    CDlgMessage(LPCTSTR text, LPCTSTR caption, MessageType type, CWnd* parent, BOOL yesNoOnly);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnYes() { EndDialog(IDYES); }
    void OnNo() { EndDialog(IDNO); }
    // Places icon, text and buttons for a client area of cx x cy.
    void Layout(int cx, int cy);
    void CreateCommandBar();

    CString m_text;
    CString m_caption;
    MessageType m_type;
    BOOL m_yesNoOnly;
    CIconWnd m_icon;
    CColorStatic m_label;
    CCeCommandBar m_commandBar;
    CBrush m_editBrush;  // white under the help text

    DECLARE_MESSAGE_MAP()
};

// Shows the message modally over parent (none when its window is gone: then
// over the application's main window) and returns IDOK, IDCANCEL, IDYES or IDNO.
int ShowMessage(LPCTSTR text, LPCTSTR caption, MessageType type, CWnd* parent, BOOL yesNoOnly = FALSE);
// The caption, or text and caption, as string ids through Translate.
int ShowMessageByCaptionId(LPCTSTR text, UINT captionId, MessageType type, CWnd* parent, BOOL yesNoOnly = FALSE);
int ShowMessageById(UINT textId, UINT captionId, MessageType type, CWnd* parent, BOOL yesNoOnly = FALSE);
