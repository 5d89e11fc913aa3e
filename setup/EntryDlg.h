// EntryDlg.h: CEntryDlg, what every entry dialog of the editor shares: the
// caption line (1006) at the top, the help text (1009) filling the rest,
// the editor's colours and title, OK and Cancel soft keys (or a single Back
// key), and a layout that stretches the type's main controls across the
// screen. OK writes the new value into the value store as a pending change.
#pragma once

#include <vector>

#include "VellAfx.h"
#include "afx/CeCommandBar.h"

class CValueStore;

class CEntryDlg : public CDialog {
    DECLARE_DYNAMIC(CEntryDlg)
public:
    explicit CEntryDlg(UINT templateId);
    ~CEntryDlg() override;

    BOOL OnInitDialog() override;

    CString m_location;  // the entry's value location
    CString m_caption;   // the translated Description, else Label
    CString m_help;      // the translated Help ("^NL^" a line break)
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The type's controls, before they are filled from the members.
    virtual void InitControls() {}
    // The type's own places after the shared layout; margin is the caption's left offset.
    virtual void LayoutControls(int cx, int margin) {}
    static CValueStore& Store();
    // A control's rectangle in client coordinates; empty when there is no such control.
    RECT PlaceOf(int id) const;
    void Place(int id, int left, int top, int right, int bottom);
    // A message box with the editor's title over this dialog.
    void Complain(const CString& text);

    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnSoftOk() { OnOK(); }
    void OnSoftCancel() { OnCancel(); }

    BOOL m_backOnly = FALSE;   // one Back key instead of OK and Cancel
    std::vector<int> m_spans;  // the type's controls that span the width

    DECLARE_MESSAGE_MAP()
};
