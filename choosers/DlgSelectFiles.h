// DlgSelectFiles.h: CDlgSelectFiles, the file chooser: a folder edit, a
// folder tree and the files of the chosen folder or playlist.
//
// The player's flavour has two modes. Select mode (m_saveMode 0) lists the
// playable files of a folder or the entries of a playlist in a sorted list
// of several selections; after IDOK GetSelectedFiles gives the chosen paths
// in row order. Save mode (1) lists the folder's ".vpl" files and takes a
// file name: after IDOK the caller joins m_folder and m_fileName. A start
// path that ends in ".vpl" opens at its folder with its name chosen.
//
// The editor's flavour only takes a file name: the list shows the folder's
// files with one of the caller's extensions (m_extensions; all files when it
// is empty), sorted by name; OK with an empty name cancels, with a folder
// that is none it does nothing.
#pragma once

#include "afx/ListBox.h"
#include "ChooserDialog.h"
#include "skindialogs/DirTreeCtrl.h"

class CDlgSelectFiles : public CChooserDialog {
    DECLARE_DYNAMIC(CDlgSelectFiles)
public:
    CDlgSelectFiles(LPCTSTR startFolder, CWnd* parent);
    ~CDlgSelectFiles() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The chosen files' full paths in row order (select mode, after IDOK);
    // owned by the dialog and valid until it is destroyed.
    CStringArray* GetSelectedFiles() { return m_selectedFiles; }

    BOOL m_saveMode = FALSE;     // the player's: 1 takes a playlist file name
    CListBox m_nameList;         // 15055: the names (save mode, the editor)
    CListBox m_fileList;         // 15056: the files of select mode, sorted by text
    CDirTreeCtrl m_tree;
    CString m_folder;            // the folder edit
    CString m_fileName;          // the name edit
    CListBox* m_activeList = nullptr;
    CStringArray m_filePaths;    // the listed files; each row's data word indexes it
    CStringArray* m_selectedFiles;
    CString m_startFolder;       // the folder or playlist listed
    // The editor's: the extensions listed, each with its dot (".ini"); empty: every file.
    CStringArray m_extensions;

    // Lists the files of m_startFolder in the active list; the row named
    // m_fileName is selected (the player's).
    void FillFileList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNameSelChange();
    void OnFolderChange();
    void OnHelp() {}
    void OnSize(UINT nType, int cx, int cy);

    // The rows of the active list from m_filePaths, in the order given.
    void AddRows(const CDWordArray& order);
    // The editor's listing: the folder's files with the wanted extensions.
    void ListEditorFiles();
    BOOL HasWantedExtension(const CString& name) const;
    // Save mode: the folder's ".vpl" files.
    void ListPlaylistFiles();

    BOOL m_settingFolder = FALSE;  // the folder edit changes by the tree, not by the user

    DECLARE_MESSAGE_MAP()
};
