// DlgOpen.h: CDlgOpen, the player's Open and Add dialog: a full-screen list
// through which the user walks a small tree of sources (the favorites with
// their folders, bookmarks, streams, another path or playlist, other files)
// down to something to play or add.
//
// The frame makes it with its host (null: a player without a list, modes
// or marks), sets m_addMode (1 for Add) and runs DoModal; after IDOK
// m_resultCode (an OpenResultCode) says what was chosen and the result
// members name it; m_position stays -1 when no start file was chosen.
//
// Every row carries an OpenRowCode: a tree index (0 and up) for a favorites
// folder, a negative code for the other rows. Each change of level goes
// through EnterLevel, which keeps two stacks (the level to return to and the
// row chosen there), so going back re-selects the row chosen before.
#pragma once

#include "BookmarkList.h"
#include "dialogs/IOpenHost.h"
#include "skindialogs/DlgSelectList.h"
#include "SourceSelection.h"

// What a row does when it is chosen (its data word); tree indexes are 0 and
// up, a file of the listed folder is OpenRowFirstFile - its index.
enum OpenRowCode : int {
    OpenRowBack = -1,            // ".." of a first-level submenu: the top level
    OpenRowOtherPath = -2,       // "<Other path/playlist>"
    OpenRowOtherFiles = -3,      // "<Other files>"
    OpenRowCurrentFolder = -11,  // "<Current directory>"
    OpenRowAllFavorites = -12,   // "<All favorites>"
    OpenRowInChanger = -21,
    OpenRowContents = -22,
    OpenRowSelectInChanger = -23,
    OpenRowCompleteTree = -24,
    OpenRowSelectFiles = -26,
    OpenRowSection = -30,        // -30 - section: favorites, bookmarks, streams
    OpenRowManage = -40,         // -40 - section
    OpenRowBookmark = -51,
    OpenRowStream = -52,
    OpenRowRecentPlaylist = -53,
    OpenRowActions = -99,        // the level code of an action submenu; never a row
    OpenRowFirstFile = -100,
};

// What the dialog chose (m_resultCode after IDOK).
enum OpenResultCode : int {
    OpenInChanger = -21,        // limit changer mode to the tree (m_path) or all favorites (empty)
    OpenFolderContents = -22,   // the folder's contents to the list (Add: added)
    OpenSelectInChanger = -23,  // the folder in changer mode
    OpenCompleteTree = -24,     // the whole tree (m_path, empty for all favorites) to the list
    OpenPath = -25,             // a path or playlist (empty: the recently modified playlist)
    OpenSelectFiles = -26,      // files of m_path (empty: anywhere) in the file chooser
    OpenStream = -27,           // the stream m_path named m_name
    OpenBookmark = -51,         // m_file of list m_path at m_position ms
};

class CDlgOpen : public CDlgSelectList {
    DECLARE_DYNAMIC(CDlgOpen)
public:
    CDlgOpen(int titleId, IOpenHost* host, CWnd* parent);
    ~CDlgOpen() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnListKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void Customize() override;
    void ShowHelp() override;

    // The favorites tree from the player's favorites lists and sources (the
    // host's as they stand; without a host, m_favorites as it is): every
    // folder between a source and its lists, the source included, parents
    // before children.
    void BuildFavoritesTree();
    // Does a tree entry after i lie below path?
    BOOL HasSubEntries(int i, const CString& path) const;
    void BuildTopLevel();

    int m_addMode = 0;
    int m_titleId;
    // Results.
    CString m_path;
    CString m_name;
    int m_favoriteIndex = -1;
    int m_resultCode = 0;
    int m_position = -1;
    CString m_file;
    CString m_fileName;

    CSourceSelection m_sources;
    CDWordArray m_levelStack;  // the level codes to return to
    CDWordArray m_rowStack;    // the row selected in each of them
    // The favorites the tree was built from.
    FavoriteLists m_favorites;
    CStringArray m_treePaths;
    CDWordArray m_treeLists;   // per tree entry its favorites list, -1 for a folder inserted as a parent
    int m_level = -1;
    CStringArray m_streamNames;
    CStringArray m_streamUrls;
    CBookmarkList m_bookmarks;
    int m_firstBookmarkRow = 0;
    int m_firstStreamRow = 0;
    int m_rowToSelect = -1;
    int m_showManagement[3] = {1, 1, 1};  // favorites, bookmarks, streams
    CStringArray m_filePaths;
    CStringArray m_fileLabels;

protected:
    IOpenHost* m_host;

    void CreateCommandBar() override;

    void AddFavoritesRows();
    void AddChildRows(int i);
    void AddBookmarkRows();
    void AddStreamRows();
    void EnterLevel(int code);
    void OpenFolder(int i);
    void OpenSection(int section);
    // TRUE when the dialog closes.
    BOOL ChooseLeafFolder();
    BOOL ChooseFolderActions(int code);
    void ListFiles(int code);
    BOOL ChooseOtherPath();
    BOOL RunManagement(int section);

    void AddRow(const CString& text, int code);
    void AddRowById(UINT textId, int code);
    // "<" + the text + ">".
    void AddBracketRow(UINT textId, int code);
    void SetTitle(const CString& title);
    // The row to select after a rebuild, else fallback.
    void SelectRowToSelect(int fallback);
    // Ends the dialog with IDOK and the given result.
    void Close(int result);
    // The favorites list m_favoriteIndex holds files.
    BOOL ListHasFiles() const;
    // The result of a folder's contents or of choosing it in changer mode,
    // then its files when Settings\StartfileSelect asks; TRUE when the dialog closes.
    BOOL ResultWithStartFile(int result);
    // A folder's submenu: "<Contents in playlist>", "<Select files>" (when
    // asked) and "<Select in changer>", the changer's row first by Settings\UseChanger.
    void AddDirDefaultRows(BOOL withSelectFiles);
};
