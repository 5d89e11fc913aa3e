// DlgBrowseDir.h: CDlgBrowseDir, the folder chooser: a path edit over a
// folder tree. The caller may set m_startPath (and, in the player,
// m_allowPlaylists), runs DoModal and reads m_path after IDOK.
//
// The player's flavour (template 107) shows the title "Select directory or
// playlist", accepts a folder or, when allowed, a playlist, and keeps the
// dialog open with message 2007 for anything else. The editor's (template
// 108) sets no title, takes its playlist option from the tree
// (m_tree.m_showPlaylistFiles, set by the caller), accepts only folders and
// says InvalidDirectory otherwise. An empty path ends as Cancel.
#pragma once

#include "ChooserDialog.h"
#include "skindialogs/DirTreeCtrl.h"

class CDlgBrowseDir : public CChooserDialog {
    DECLARE_DYNAMIC(CDlgBrowseDir)
public:
    explicit CDlgBrowseDir(CWnd* parent);
    ~CDlgBrowseDir() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CDirTreeCtrl m_tree;
    CString m_path;                 // the edit: the result
    BOOL m_allowPlaylists = TRUE;   // the player's: playlist files are shown and accepted
    CString m_startPath;            // where the tree opens; empty: the user's home folder

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
