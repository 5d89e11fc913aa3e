// ConfigDialog.h: CConfigDialog, what the plug-in's dialogs share: the OK
// and Cancel toolbar in the menu-bar strip (CreateDialogToolbar), the
// toolbar's two commands and the colour rule, which colours each control by
// its role with the colours the editor handed over.
#pragma once

#include <initializer_list>
#include <vector>

#include "VellAfx.h"
#include "afx/Button.h"
#include "afx/CeCommandBar.h"
#include "afx/ComboBox.h"
#include "afx/ListBox.h"
#include "afx/Static.h"

class CConfigDialog : public CDialog {
public:
    // The controls in the edit, button and help colours; all others and the
    // dialog itself get the text colour on the back brush.
    CConfigDialog(UINT id, CWnd* parent, std::initializer_list<int> editIds, std::initializer_list<int> buttonIds,
                  std::initializer_list<int> helpIds = {});

protected:
    // Makes the toolbar with OK (32784) and Cancel (32791); FALSE when it
    // could not be made.
    BOOL CreateDialogToolbar();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // ---- layout helpers of the WM_SIZE handlers ----
    // Runs the WM_SIZE layout for the current client size.
    void LayoutNow();
    // A control's place in client coordinates.
    CRect PlaceOf(CWnd* control) const;
    // A horizontal length of the template in pixels.
    int DialogUnitsX(int units) const;
    // The width of the Up and Down buttons: the wider of their texts in the
    // dialog's font, times 1.3, plus 4s.
    int UpDownButtonWidth(int s);
    void OnToolbarOK() { OnOK(); }
    void OnToolbarCancel() { OnCancel(); }

    CCeCommandBar m_toolbar;

private:
    std::vector<int> m_editIds, m_buttonIds, m_helpIds;

    DECLARE_MESSAGE_MAP()
};
