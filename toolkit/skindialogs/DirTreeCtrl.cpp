// DirTreeCtrl.cpp: the lazily filled folder tree.
#include "skindialogs/DirTreeCtrl.h"

#include "skincontrols/SkinApp.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/RegistryHelpers.h"
#include "text/Translate.h"

// Shows the file system as a tree whose folders are read only when needed. FillFolder lists one
// folder and InsertFolderItem adds one row; while a start path is set they call each other down
// along it, otherwise OnItemExpanding calls FillFolder when a folder is first expanded. An item's
// picture index doubles as its kind, which GetItemPath and OnItemExpanding test.
IMPLEMENT_DYNAMIC(CDirTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CDirTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
END_MESSAGE_MAP()

namespace {

const COLORREF kMaskColor = RGB(0xFF, 0x00, 0xFF);

int ImageOf(const CTreeCtrl& tree, HTREEITEM item) {
    int image = 0, selected = 0;
    tree.GetItemImage(item, image, selected);
    return image;
}

}  // namespace

CDirTreeCtrl::CDirTreeCtrl() : m_networkText(Translate(IDS_NETWORK)) {}

CDirTreeCtrl::~CDirTreeCtrl() = default;

void CDirTreeCtrl::Init() {
    // Both sides must exceed 320 pixels for the 34-pixel strip: a screen of 480 by 320 still gets
    // the 17-pixel one.
    const BOOL large = GetSystemMetrics(SM_CXSCREEN) > 320 && GetSystemMetrics(SM_CYSCREEN) > 320;
    m_imageList.DeleteImageList();
    if (m_imageList.Create(large ? IDB_DIRTREE_LARGE : IDB_DIRTREE_SMALL, large ? 34 : 17, 1, kMaskColor))
        SetImageList(&m_imageList, TVSIL_NORMAL);

    FillFolder(CString(), TVI_ROOT);

    const CString mru = GetRegistryString(DIRTREE_MRU_KEY, u"MRUList", HKEY_CURRENT_USER);
    if (!mru.IsEmpty()) {
        HTREEITEM network = InsertFolderItem(TVI_ROOT, m_networkText, DirTreeNetwork, 1, 0);
        // Each character of MRUList names one value that holds a path: "ba" reads value b, then a.
        // The rows stay in that order, as the network node's children are not sorted.
        for (int i = 0; i < mru.GetLength(); ++i) {
            const CString path = GetRegistryString(DIRTREE_MRU_KEY, CString(mru[i]), HKEY_CURRENT_USER);
            if (!path.IsEmpty()) InsertFolderItem(network, path, DirTreeNetworkPath, 1, 0);
        }
    }
    // Emptied before the selection, and for good: while it is set, each inserted row is tested
    // against it, and later expansions could fill folders ahead of need.
    m_startPath.Empty();
    // Selected once every level is filled and sorted: selecting scrolls the
    // item into view, and rows still arriving in listing order would move it.
    if (m_startItem) SelectItem(m_startItem);
    m_startItem = nullptr;
}

void CDirTreeCtrl::FillFolder(CString path, HTREEITEM parent) {
    WIN32_FIND_DATA entry;
    HANDLE find = FindFirstFile(path + u"/*", &entry);
    // A folder that cannot be listed simply gets no children.
    if (find != INVALID_HANDLE_VALUE) {
        CSkinApp* app = CSkinApp::Get();
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                InsertFolderItem(parent, entry.cFileName, DirTreeClosedFolder, 1, 0);
            else if (m_showPlaylistFiles && app && app->ClassifyPath(entry.cFileName, 0) == 3)
                InsertFolderItem(parent, entry.cFileName, DirTreePlaylist, 0, 0);
        } while (FindNextFile(find, &entry));
        FindClose(find);
    }
    SortChildren(parent);
}

HTREEITEM CDirTreeCtrl::InsertFolderItem(HTREEITEM parent, CString text, int image, int children, LPARAM data) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = const_cast<LPTSTR>((LPCTSTR)text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.cChildren = children;
    HTREEITEM item = InsertItem(&insert);
    if (!item) return nullptr;
    SetItemData(item, (DWORD_PTR)data);

    // For "/media/Music" the row "media" gives "/media", is noted and filled at once; its row
    // "Music" then replaces it as m_startItem. Below that no path matches, so the recursion ends.
    if (!m_startPath.IsEmpty()) {
        const CString path = GetItemPath(item);
        if (!path.IsEmpty() && LeadsToStartPath(path)) {
            m_startItem = item;  // deeper ones come later
            FillFolder(path, item);
        }
    }
    return item;
}

// Folders match by whole names: "/media/Storage" does not lead to
// "/media/Storage Card/Music". Case counts, as in the file system.
BOOL CDirTreeCtrl::LeadsToStartPath(const CString& path) const {
    if (m_startPath == path) return TRUE;
    CString folder = path;
    if (folder.Right(1) != u"/") folder += u'/';
    return m_startPath.Left(folder.GetLength()) == folder;
}

CString CDirTreeCtrl::GetItemPath(HTREEITEM item) {
    if (!item) item = GetSelectedItem();
    if (!item || ImageOf(*this, item) > DirTreeNetworkPath) return CString();
    CString path;
    // Built from the leaf upwards, each name followed by a slash: "Music/", then "media/Music/".
    // The leading slash is added and the last one deleted, which leaves "/media/Music".
    for (HTREEITEM at = item; at; at = GetParentItem(at)) {
        CString text = GetItemText(at);
        if (ImageOf(*this, at) == DirTreeNetworkPath) {
            // A recent path is whole: it ends the walk.
            text.TrimRight(u'/');
            path = text + u'/' + path;
            break;
        }
        if (text != u"/") path = text + u'/' + path;
    }
    if (path.Left(1) != u"/") path = u'/' + path;
    path.Delete(path.GetLength() - 1);
    return path;
}

void CDirTreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* notice = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM item = notice->itemNew.hItem;
    const int image = ImageOf(*this, item);
    if (notice->action == TVE_EXPAND) {
        // Without children the item was never read or had nothing to show, so an empty folder is
        // read again at each expansion; a filled one is not refreshed.
        if (!GetChildItem(item)) {
            // The network node lists the recent paths and reads nothing.
            if (image <= DirTreeNetworkPath) FillFolder(GetItemPath(item), item);
            if (GetSelectedItem() != item) SelectItem(item);
        }
        // Only a folder with something in it gets the open picture; recent paths and the network
        // node keep theirs.
        if (image == DirTreeClosedFolder && GetChildItem(item))
            SetItemImage(item, DirTreeOpenFolder, DirTreeOpenFolder);
    } else if (image == DirTreeOpenFolder) {
        SetItemImage(item, DirTreeClosedFolder, DirTreeClosedFolder);
    }
    *pResult = 0;
}
