// DirTreeCtrl.h: CDirTreeCtrl, the folder tree of the folder and file
// choosers: the folders of the file system from "/", optionally the playlist
// files among them, and a node with the network paths the file dialogs used
// recently.
//
// The tree fills itself lazily: a folder's children are read the first time
// it is expanded (a link to a folder shows as a folder and costs nothing
// until then). An owner may name a start path before Init; the tree then
// reads the folders along it and selects the deepest one it reaches.
#pragma once

#include "VellAfx.h"
#include "afx/ImageListObject.h"
#include "afx/TreeCtrl.h"

// The item pictures: their index in the strip (bitmaps 100 and 101).
enum DirTreeImage {
    DirTreeOpenFolder = 0,
    DirTreeClosedFolder = 1,
    DirTreePlaylist = 2,
    DirTreeNetworkPath = 3,  // a recently used path: a whole absolute path
    DirTreeNetwork = 4,      // the node of the recent paths
};

// The recent paths: the file dialogs' MRU list below HKEY_CURRENT_USER.
#define DIRTREE_MRU_KEY u"\\Software\\Microsoft\\File Explorer\\DialogMRU"

class CDirTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CDirTreeCtrl)
public:
    CDirTreeCtrl();
    ~CDirTreeCtrl() override;

    // Called by the owning dialog once the tree's window exists: the
    // pictures for the screen size, the top-level folders, the network node;
    // the start path is emptied afterwards.
    void Init();
    // The item's file-system path (null: the selected item); empty for the
    // network node or when nothing is selected.
    CString GetItemPath(HTREEITEM item = nullptr);
    // Inserts the folders (and playlist files) of path under parent and
    // sorts parent's children; an empty path is the root folder.
    void FillFolder(CString path, HTREEITEM parent);
    // Inserts one item at the end of parent's children; an item on the way
    // to the start path is filled at once (Init selects the deepest).
    HTREEITEM InsertFolderItem(HTREEITEM parent, CString text, int image, int children, LPARAM data);

    // ---- set by the owner before Init ----
    BOOL m_showPlaylistFiles = TRUE;
    CString m_startPath;
    CString m_networkText;  // the network node's text; default the translated "Network"

protected:
    void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    // Does the folder path lie on the way to the start path (the start path
    // itself, or it continues below path)?
    BOOL LeadsToStartPath(const CString& path) const;

    CImageList m_imageList;
    HTREEITEM m_startItem = nullptr;  // during Init: the deepest item on the way to the start path

    DECLARE_MESSAGE_MAP()
};
