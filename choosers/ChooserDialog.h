// ChooserDialog.h: CChooserDialog, what the folder and file choosers share:
// the host's template, command bar and colours, the editor's soft keys taken
// as OK and Cancel, and the start folder of the tree.
#pragma once

#include "ChooserHost.h"

// The editor's soft keys that the choosers take as OK and Cancel.
#define ID_CHOOSER_EDITOR_OK 32784
#define ID_CHOOSER_EDITOR_CANCEL 32791

class CChooserDialog : public CDialog {
    DECLARE_DYNAMIC(CChooserDialog)
public:
    CChooserDialog(UINT templateId, CWnd* parent);
    ~CChooserDialog() override;

    CCeCommandBar m_commandBar;

    // The folder a chooser's tree opens at: the start path, or for an empty
    // one the user's home folder (the device's bare root holds only system
    // folders here).
    static CString StartFolder(const CString& startPath);
    // Does the path end in ".vpl", in any case?
    static BOOL HasPlaylistExtension(const CString& path);

protected:
    static CChooserHost& Host() { return *CChooserHost::Get(); }
    static BOOL IsEditor() { return Host().GetFlavour() == ChooserEditor; }
    // Makes the host's command bar and shows it; before the dialog's own initialisation.
    void CreateCommandBar();
    // A control's rectangle in the dialog's client coordinates.
    RECT PlaceOf(CWnd* control) const;
    static void Place(CWnd* control, int left, int top, int right, int bottom);

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnEditorOk() { OnOK(); }
    void OnEditorCancel() { OnCancel(); }

    DECLARE_MESSAGE_MAP()
};
