// DlgBookmarks.h: the bookmarks manager: rename, change the position,
// reorder and delete on a working copy, which OK writes back to the
// caller's list and bookmarks.data, each bookmark with its stored list.
// DoModal returns IDOK, IDCANCEL, or 10 to open the chosen bookmark: then
// m_file, m_list and m_position name it.
#pragma once

#include "BookmarkList.h"
#include "skincontrols/MenuEdit.h"
#include "dialogs/ListEditorDialog.h"

class CDlgBookmarks : public CListEditorDialog {
    DECLARE_DYNAMIC(CDlgBookmarks)
public:
    CDlgBookmarks(CBookmarkList* list, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CMenuEdit m_name;
    CColorButton m_remove;
    CBookmarkList* m_bookmarks;  // the caller's
    CBookmarkList m_work;
    // The selected bookmark's (the result of "Open").
    DWORD m_position = 0;
    CString m_file;
    CString m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    void OnSelChange() { UpdateControls(); }
    void OnNameChange();
    void OnTimeChange();
    void OnRemove();
    void OnUp() { MoveSelected(-1); }
    void OnDown() { MoveSelected(1); }
    void MoveSelected(int by);
    void OnOpen();
    void OnHelp();
    void OnSize(UINT nType, int cx, int cy);

    BOOL m_filling = FALSE;  // the edits are being filled from the selection

    DECLARE_MESSAGE_MAP()
};
