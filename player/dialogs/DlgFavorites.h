// DlgFavorites.h: CDlgFavorites, the favorites manager: choose, create,
// delete and save groups, and edit the entries of one. DoModal returns IDOK
// after the application's favorites entries were replaced, IDCANCEL
// otherwise.
//
// The list shows the group m_currentGroup; m_groupName is the text of the
// group combo box (they differ while the user picks another group). Every
// change marks the list modified, and the user is asked to save before
// the list is replaced or the dialog ends. OK with the saved group chosen
// makes it the host's group file (host may be null).
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ComboBox.h"
#include "afx/ImageListObject.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "dialogs/IFavoritesHost.h"

#define IDD_FAVORITES 161
#define IDC_FAV_ENTRIES 11005
#define IDC_FAV_DOWN 12102
#define IDC_FAV_REMOVE_ALL 12105
#define IDC_FAV_UP 12111
#define IDC_FAV_ADD 12401
#define IDC_FAV_SAVE 12402
#define IDC_FAV_GROUPS 12403
#define IDC_FAV_NEW_GROUP 12405
#define IDC_FAV_DELETE_GROUP 12406
#define IDC_FAV_REMOVE 15017
#define IDC_FAV_EDIT 15064
// The command bar's drop-down button that opens the manager's menu.
#define IDC_FAV_MENU_BUTTON 12398

class CDlgFavorites : public CDialog {
    DECLARE_DYNAMIC(CDlgFavorites)
public:
    CDlgFavorites(IFavoritesHost* host, CWnd* parent);
    ~CDlgFavorites() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox m_groups;
    CColorListBox m_list;
    CColorButton m_add;
    CColorButton m_remove;
    CColorButton m_up;
    CColorButton m_down;
    CString m_groupName;
    BOOL m_modified = FALSE;
    CString m_currentGroup;
    HMENU m_menu = nullptr;
    CImageList m_images;
    CCeCommandBar m_commandBar;

    // The steps the menu and the buttons run (public for the tests' sequences).
    void LoadGroup();
    BOOL SaveGroup();
    // FALSE when the user cancelled or the save failed: the caller stops.
    BOOL AskToSave();
    void OnSaveCommand();
    void OnNewGroup();
    void OnDeleteGroup();

protected:
    IFavoritesHost* m_host;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnGroupSelected();
    void OnAddEntry();
    void OnRemoveEntry();
    void OnEditEntry();
    void OnUp();
    void OnDown();
    void OnRemoveAll();
    void OnSelectionChanged();
    void OnHelp();
    void OnSize(UINT nType, int cx, int cy);

    // A new group; copyOption offers to keep the entries (and asks to save first).
    void NewGroup(BOOL copyOption);
    void SetRowLook(int row, DWORD flags);
    void SetListColours();
    // The path of a row (the text after its first TAB, else the whole text).
    CString RowPath(int row) const;
    void SelectGroupInCombo(const CString& name);
    void ShowNameMessage(UINT textId);

    DECLARE_MESSAGE_MAP()
};
