// DlgOpen.cpp: the Open and Add dialog: the favorites tree, the levels of
// the source menu and what choosing each row does.
#include "dialogs/DlgOpen.h"

#include <string>
#include <unordered_set>

#include "ChooserHost.h"
#include "skindialogs/DialogConventions.h"
#include "dialogs/DlgBookmarks.h"
#include "DlgBrowseDir.h"
#include "dialogs/DlgOpenConfig.h"
#include "dialogs/DlgStreams.h"
#include "playlist/FavoriteLists.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Runs a multi-level chooser inside one list box. The data of each row is an int code: zero or
// above is an index into the favorites tree, while the named OpenRow codes stand for sections,
// actions, files and the way back. OnOK reads the code of the selected row and either closes with
// m_resultCode and the path, file and position fields filled, or rebuilds the list for another
// level. EnterLevel keeps two parallel stacks, so that ".." finds its level and its row again. The
// tree has to be built before the top level, as the favorites rows are made from it.
IMPLEMENT_DYNAMIC(CDlgOpen, CDlgSelectList)

namespace {

const TCHAR kSeparator = u'/';
// FavoriteFlags bit 2: the source's own folder is not shown, its sub-folders are.
const DWORD kHideMainFolder = 0x04;
// Favorites list flag bit 0: an audiobook.
const DWORD kAudiobook = 0x01;
// Source types below this number are sections with a level and a management row of their own. Each
// takes a run of three codes counting down from OpenRowSection and from OpenRowManage, so a fourth
// section needs room in both runs.
const int kSections = 3;

// A folder's path without a separator at its end (the root keeps its own).
CString WithoutSeparator(const CString& folder) {
    return folder.GetLength() > 1 && folder.Right(1) == u"/" ? folder.Left(folder.GetLength() - 1) : folder;
}

// "/a/b/" gives "b". A path without a separator comes back whole, as ReverseFind returns -1 and
// Mid starts at 0; the root gives an empty text.
CString LastPart(const CString& path) {
    const CString folder = WithoutSeparator(path);
    return folder.Mid(folder.ReverseFind(kSeparator) + 1);
}

// A text from data shown in a row: "&" doubled, as the list draws "&&" as one "&".
CString RowText(CString text) {
    text.Replace(u"&", u"&&");
    return text;
}

}  // namespace

// The host may be null: the bookmarks then get an empty path, and the methods below test m_host
// before they use it.
CDlgOpen::CDlgOpen(int titleId, IOpenHost* host, CWnd* parent)
    : CDlgSelectList((UINT)titleId, parent),
      m_titleId(titleId),
      m_bookmarks(host ? host->RecentPlaylistPath() : CString()),
      m_host(host) {}

CDlgOpen::~CDlgOpen() = default;

// ---- start -----------------------------------------------------------------------------------

void CDlgOpen::CreateCommandBar() {
    static const UINT kTexts[] = {IDS_OK, IDS_BACK, IDS_CONFIGURE};
    // The longest case, OS version 4 outside add mode, fills exactly seven entries, so another
    // button needs a larger array.
    OwnBarButton buttons[7];
    int n = 0;
    buttons[n++] = {IDOK, 0, 0};
    if (IsOsVersion4()) {
        buttons[n++] = {0, 0, 0};
        buttons[n++] = {IDCANCEL, 2, 1};
        buttons[n++] = {0, 0, 0};
        // Customize returns at once in add mode, so its button is left out there.
        if (!m_addMode) {
            buttons[n++] = {ID_SELECT_CUSTOMIZE, -1, 2};
            buttons[n++] = {0, 0, 0};
        }
        buttons[n++] = {ID_SELECT_HELP, 3, -1};
    } else {
        buttons[n++] = {IDCANCEL, 2, 1};
    }
    CreateOwnCommandBar(m_commandBar, this, kTexts, 3, buttons, n);
}

// m_addMode has to be set before the dialog starts, since it picks the sources here. Tree, streams
// and bookmarks are all loaded before BuildTopLevel, which makes rows from them.
BOOL CDlgOpen::OnInitDialog() {
    CDlgSelectList::OnInitDialog();  // with the own command bar, in the selection screen's mode
    if (m_addMode) {
        // Add mode ignores the user's source settings and offers a fixed choice: the favorites
        // spread out in the top level, then the two rows for other places.
        m_sources.RemoveAll();
        m_sources.Add(SourceFavorites, 2, 0);
        m_sources.Add(SourceOtherPath, 1, 0);
        m_sources.Add(SourceOtherFiles, 1, 0);
    } else {
        m_sources.Load();
    }
    BuildFavoritesTree();
    theApp.ReadStreamsFile(m_streamNames, m_streamUrls);
    m_bookmarks.Load();
    BuildTopLevel();
    // A single row leaves nothing to choose, so it is taken at once. This may end the dialog or
    // open the next level; coming back from there shows the one row without choosing it again,
    // because BuildTopLevel does not do this step.
    if (m_list.GetCount() == 1) {
        m_list.SetCurSel(0, TRUE, TRUE);
        OnOK();
    }
    return TRUE;
}

// ---- the favorites tree --------------------------------------------------------------------------

void CDlgOpen::BuildFavoritesTree() {
    m_treePaths.RemoveAll();
    m_treeLists.RemoveAll();
    // Without a host m_favorites keeps what it held, and the tree is built from that.
    if (m_host) m_favorites = m_host->Favorites();
    // m_treePaths and m_treeLists run in parallel: the second holds the index into
    // m_favoriteLists, or -1 for a folder that was added only to link a list to its source. Any
    // insert or removal has to be made in both.
    const CStringArray& lists = m_favorites.m_favoriteLists;
    const CStringArray& sources = m_favorites.m_favoriteSources;
    // Every path in the tree, to find a parent already there without a search.
    std::unordered_set<std::u16string> inTree;
    for (int i = 0; i < lists.GetSize(); ++i) {
        const CString& path = lists[i];
        const int at = m_treePaths.Add(path);
        m_treeLists.Add((DWORD)i);
        int source = 0;
        while (source < sources.GetSize() && !IsInFolder(path, sources[source])) ++source;
        // A list outside every source leaves top empty and goes into the tree without parents.
        const CString top = source < sources.GetSize() ? WithoutSeparator(sources[source]) : CString();
        if (source < sources.GetSize() && path != top) {
            // Up from the list to its source: each folder not yet in the tree
            // goes in front of those inserted before it.
            CString folder = path;
            // With the source "/a" and the list "/a/b/c" added at 0, "/a/b" is inserted at 0 and
            // then "/a" at 0, giving "/a", "/a/b", "/a/b/c" with the list indexes -1, -1, 0. A
            // following "/a/b/d" stops at once, as "/a/b" is already known. The cut at 0 ends the
            // walk at the root even if top was not met.
            for (;;) {
                const int cut = folder.ReverseFind(kSeparator);
                if (cut < 0) break;
                folder = cut == 0 ? CString(u"/") : folder.Left(cut);
                if (inTree.count(folder.GetString())) break;
                m_treePaths.InsertAt(at, folder);
                m_treeLists.InsertAt(at, (DWORD)-1);
                inTree.insert(folder.GetString());
                if (folder == top || cut == 0) break;
            }
        }
        inTree.insert(path.GetString());
    }
}

// Looks only at the entry right after i, so it relies on the tree keeping sub-folders directly
// behind their folder. An equal path in the next place does not count as a sub-entry. The last
// entry has none.
BOOL CDlgOpen::HasSubEntries(int i, const CString& path) const {
    if (i + 1 >= m_treePaths.GetSize()) return FALSE;
    const CString& next = m_treePaths[i + 1];
    return next != path && IsInFolder(next, path);
}

// ---- levels ----------------------------------------------------------------------------------

void CDlgOpen::BuildTopLevel() {
    m_list.ResetContent();
    // A section missing from m_sources keeps 1 and so would show its management row.
    for (int& flag : m_showManagement) flag = 1;
    for (int i = 0; i < m_sources.GetCount(); ++i) {
        BYTE type, mode, management;
        m_sources.GetAt(i, &type, &mode, &management);
        if (type < kSections) {
            m_showManagement[type] = management;
            if (mode == 1) {
                static const UINT kNames[kSections] = {IDS_FAVORITES_SECTION, IDS_BOOKMARKS, IDS_STREAMS};
                AddBracketRow(kNames[type], OpenRowSection - type);
            } else if (mode == 2) {
                if (type == SourceFavorites)
                    AddFavoritesRows();
                else if (type == SourceBookmarks)
                    AddBookmarkRows();
                else
                    AddStreamRows();
            }
        } else if (type == SourceOtherPath && mode) {
            AddRowById(IDS_OPEN_OTHER_LIST, OpenRowOtherPath);
        } else if (type == SourceOtherFiles && mode) {
            AddRowById(IDS_OPEN_OTHER_FILES, OpenRowOtherFiles);
        }
    }
    // The bottom of the row stack is the row from which the user left the top level, so it is
    // selected again. It has to be read before the stack is cleared below. If the rows have become
    // fewer since, SelectRowToSelect falls back to row 0.
    m_rowToSelect = m_rowStack.GetSize() ? (int)m_rowStack[0] : 0;
    m_levelStack.RemoveAll();
    m_rowStack.RemoveAll();
    m_level = OpenRowBack;
    m_favoriteIndex = -1;
    m_path.Empty();
    SetTitle(Translate(m_titleId));
    SelectRowToSelect(0);
}

// Used both inside the top level and as a level of its own, so it only appends rows. For each
// source it takes the first tree entry that lies in it; a source without one gets no row.
void CDlgOpen::AddFavoritesRows() {
    AddRowById(IDS_OPEN_ALL, OpenRowAllFavorites);
    const CStringArray& sources = m_favorites.m_favoriteSources;
    for (int s = 0; s < sources.GetSize(); ++s) {
        int entry = 0;
        while (entry < m_treePaths.GetSize() && !IsInFolder(m_treePaths[entry], sources[s])) ++entry;
        if (entry == m_treePaths.GetSize()) continue;
        // The flags array may be shorter than the sources; a missing entry counts as 0, which
        // shows the source's folder.
        const DWORD flags = s < m_favorites.m_favoriteSourceFlags.GetSize() ? m_favorites.m_favoriteSourceFlags[s] : 0;
        if (!(flags & kHideMainFolder)) {
            CString text = RowText(LastPart(sources[s]));
            // The " +" tells the user that the row leads to sub-folders.
            if (HasSubEntries(entry, sources[s])) text += u" +";
            AddRow(text, entry);
        } else {
            // AddChildRows takes its folder from m_path, not from a parameter, so it is borrowed
            // here and emptied again at the end of the method.
            m_path = m_treePaths[entry];
            AddChildRows(entry);
        }
    }
    if (!m_addMode) {
        if (m_host) m_host->FlushPlaylistWrites();  // a recent list not yet written counts
        const CString recent = m_host ? m_host->RecentPlaylistPath() : CString();
        // The row appears only while the recent list exists as a file, which is why pending writes
        // are flushed first.
        if (!recent.IsEmpty() && GetFileAttributes(recent) != INVALID_FILE_ATTRIBUTES)
            AddRowById(IDS_OPEN_RECENT_PLAYLIST, OpenRowRecentPlaylist);
        if (m_showManagement[SourceFavorites]) AddBracketRow(IDS_DLG_FAVORITES, OpenRowManage - int(SourceFavorites));
    }
    m_path.Empty();
}

// Adds the direct children of m_path, which has to be the path of entry i. For "/a", the entry
// "/a/b" gives the row "b", "/a/b/c" leaves "b/c" and is skipped as deeper, and "/ab" ends the
// loop because it does not start with "/a/". The early end relies on the descendants standing
// together behind entry i.
void CDlgOpen::AddChildRows(int i) {
    const CString below = m_path.Right(1) == u"/" ? m_path : m_path + kSeparator;
    for (int j = i + 1; j < m_treePaths.GetSize(); ++j) {
        const CString& entry = m_treePaths[j];
        if (entry.Left(below.GetLength()) != below) break;
        const CString rest = entry.Mid(below.GetLength());
        if (rest.IsEmpty() || rest.Find(kSeparator) >= 0) continue;
        CString text = RowText(rest);
        if (HasSubEntries(j, entry)) text += u" +";
        AddRow(text, j);
    }
}

void CDlgOpen::AddBookmarkRows() {
    // The bookmark rows share one code, so OnOK gets the index as row minus this first row. The
    // rows therefore have to stay together and in the order of m_names.
    m_firstBookmarkRow = m_list.GetCount();
    for (int i = 0; i < m_bookmarks.m_names.GetSize(); ++i) AddRow(RowText(m_bookmarks.m_names[i]), OpenRowBookmark);
    if (m_showManagement[SourceBookmarks]) AddBracketRow(IDS_DLG_BOOKMARKS, OpenRowManage - int(SourceBookmarks));
}

void CDlgOpen::AddStreamRows() {
    // Works like m_firstBookmarkRow: the stream's index is its row minus this one.
    m_firstStreamRow = m_list.GetCount();
    for (int i = 0; i < m_streamNames.GetSize(); ++i) AddRow(RowText(m_streamNames[i]), OpenRowStream);
    if (m_showManagement[SourceStreams]) AddBracketRow(IDS_DLG_STREAMS, OpenRowManage - int(SourceStreams));
}

// Empties the list and puts ".." first, with the code of the level it returns to. Leaving the top
// pushes OpenRowBack, and going deeper pushes m_level. If code equals the top of the stack, the
// user is going back, so the entry is popped and its row remembered. Example: row 3 of the top
// opens folder 5, and row 2 there opens folder 8; the stacks are then (back, 5) and (3, 2).
// Choosing ".." carries 5, pops it and selects row 2 again.
void CDlgOpen::EnterLevel(int code) {
    m_rowToSelect = -1;
    // Has to be read before ResetContent, which drops the selection.
    const int row = m_list.GetCurSel();
    int back;
    if (m_levelStack.IsEmpty()) {
        m_levelStack.Add((DWORD)OpenRowBack);
        m_rowStack.Add((DWORD)row);
        back = OpenRowBack;
    } else if ((int)m_levelStack[m_levelStack.GetSize() - 1] == code) {
        m_rowToSelect = (int)m_rowStack[m_rowStack.GetSize() - 1];
        m_levelStack.RemoveAt(m_levelStack.GetSize() - 1);
        m_rowStack.RemoveAt(m_rowStack.GetSize() - 1);
        back = m_levelStack.IsEmpty() ? OpenRowBack : (int)m_levelStack[m_levelStack.GetSize() - 1];
    } else {
        m_levelStack.Add((DWORD)m_level);
        m_rowStack.Add((DWORD)row);
        back = m_level;
    }
    m_list.ResetContent();
    AddRow(u"..", back);
}

// OnOK has to set m_path and m_favoriteIndex for entry i first, because the title, the
// current-folder row and the child rows depend on them.
void CDlgOpen::OpenFolder(int i) {
    EnterLevel(i);
    SetTitle(LastPart(m_path));
    if ((m_favoriteIndex != -1 && !ListHasFiles()) || theApp.m_subdirDefault != 2 || m_addMode)
        AddRowById(IDS_OPEN_CURRENT_DIR, OpenRowCurrentFolder);
    AddChildRows(i);
    // Row 0 is "..", so a folder entered for the first time starts on the row after it.
    SelectRowToSelect(1);
    // Set only after EnterLevel, which still needs the level being left to push it on the stack.
    m_level = i;
}

void CDlgOpen::OpenSection(int section) {
    EnterLevel(OpenRowSection - section);
    m_level = OpenRowSection - section;
    if (section == SourceFavorites)
        AddFavoritesRows();
    else if (section == SourceBookmarks)
        AddBookmarkRows();
    else
        AddStreamRows();
    SelectRowToSelect(1);
}

// ---- choosing --------------------------------------------------------------------------------

void CDlgOpen::OnOK() {
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    const int code = (int)m_list.GetItemData(row);
    if (code == OpenRowRecentPlaylist) {
        // The recent playlist is reported as OpenPath with an empty path, whereas ChooseOtherPath
        // reports the same result with the path filled.
        m_path.Empty();
        Close(OpenPath);
        return;
    }
    if (code == OpenRowStream) {
        const int i = row - m_firstStreamRow;
        m_path = m_streamUrls[i];
        m_name = m_streamNames[i];
        Close(OpenStream);
        return;
    }
    if (code == OpenRowBookmark) {
        const int i = row - m_firstBookmarkRow;
        m_file = m_bookmarks.m_files[i];
        m_path = m_bookmarks.m_lists[i];
        m_position = (int)m_bookmarks.m_positions[i];
        Close(OpenBookmark);
        return;
    }
    BOOL closed = FALSE;
    // The section is the distance from OpenRowManage: a code one below it gives section 1.
    if (code <= OpenRowManage && code > OpenRowManage - kSections) {
        closed = RunManagement(OpenRowManage - code);
    } else if (code <= OpenRowSection && code > OpenRowSection - kSections) {
        OpenSection(OpenRowSection - code);
    } else if (code <= OpenRowInChanger && code >= OpenRowSelectFiles) {
        // The codes of these action rows serve as dialog results as well. The result is stored
        // before any file list opens, because the file row chosen later closes with it.
        m_resultCode = code;
        // A start file is asked for only outside add mode, with the setting on, and for the two
        // actions named here; otherwise position -1 and an empty file mean that none was chosen.
        if (m_addMode || !theApp.m_startfileSelect || (code != OpenRowContents && code != OpenRowSelectInChanger)) {
            m_position = -1;
            m_file.Empty();
            Close(code);
            closed = TRUE;
        } else {
            ListFiles(code);
        }
    } else if ((code == OpenRowAllFavorites || code == OpenRowCurrentFolder) && m_addMode) {
        if (code == OpenRowAllFavorites) {
            Close(OpenCompleteTree);
            closed = TRUE;
        } else {
            SetTitle(LastPart(m_path));
            EnterLevel(OpenRowActions);
            AddRowById(IDS_OPEN_TREE_PLAYLIST, OpenRowCompleteTree);
            if (m_favoriteIndex != -1 && ListHasFiles()) {
                AddRowById(IDS_OPEN_ADD_ALL_FILES, OpenRowContents);
                AddRowById(IDS_OPEN_FILE_SELECTION, OpenRowSelectFiles);
                // In add mode ListFiles does not enter a level of its own; it appends the files
                // below the action rows just added.
                ListFiles(OpenRowActions);
            }
            m_list.SetCurSel(1, TRUE, TRUE);
        }
    } else if (code == OpenRowAllFavorites || code == OpenRowCurrentFolder) {
        closed = ChooseFolderActions(code);
    } else if (code == OpenRowOtherFiles) {
        m_path.Empty();
        Close(OpenSelectFiles);
        closed = TRUE;
    } else if (code == OpenRowOtherPath) {
        closed = ChooseOtherPath();
    } else if (code == OpenRowBack) {
        BuildTopLevel();
    } else if (code >= 0) {
        if (code >= m_treePaths.GetSize()) return;
        m_path = m_treePaths[code];
        // This is -1 for a folder that has no list of its own.
        m_favoriteIndex = (int)m_treeLists[code];
        // A folder with sub-entries opens as a new level; one without is the end of the branch,
        // and the choice is made for it directly.
        if (HasSubEntries(code, m_path)) {
            OpenFolder(code);
        } else if (!m_addMode) {
            closed = ChooseLeafFolder();
        } else {
            SetTitle(LastPart(m_path));
            EnterLevel(OpenRowActions);
            AddRowById(IDS_OPEN_ADD_ALL_FILES, OpenRowContents);
            AddRowById(IDS_OPEN_FILE_SELECTION, OpenRowSelectFiles);
            ListFiles(OpenRowActions);
            m_list.SetCurSel(1, TRUE, TRUE);
        }
    } else if (code <= OpenRowFirstFile) {
        const int file = OpenRowFirstFile - code;
        if (file >= m_filePaths.GetSize()) return;
        m_position = file;
        // Add mode mixes files and actions in one level, so no action has set the result before a
        // file is chosen.
        if (m_addMode) m_resultCode = OpenFolderContents;
        m_file = m_filePaths[file];
        m_fileName = m_fileLabels[file];
        Close(m_resultCode);
        closed = TRUE;
    }
    // Covers a rebuilt list that left nothing selected, for instance a level holding only "..",
    // where the fallback row 1 does not exist.
    if (!closed && m_list.m_hWnd && m_list.GetCurSel() < 0 && m_list.GetCount() > 0) m_list.SetCurSel(0, TRUE, TRUE);
}

// DoModal returns IDOK for every kind of choice; the caller tells them apart by m_resultCode. The
// result fields have to be filled before this call.
void CDlgOpen::Close(int result) {
    m_resultCode = result;
    EndDialog(IDOK);
}

// The negative indexes, -1 for a bare folder and -2 for another path, count as having no files,
// and so does a list without an entry in the counts.
BOOL CDlgOpen::ListHasFiles() const {
    const CDWordArray& counts = m_favorites.m_favoriteListCounts;
    return m_favoriteIndex >= 0 && m_favoriteIndex < counts.GetSize() && counts[m_favoriteIndex] > 0;
}

// Returns TRUE if the dialog was closed, FALSE if the file list was opened to pick a start file.
// In the second case m_resultCode waits for the file row in OnOK. File selection skips the
// question.
BOOL CDlgOpen::ResultWithStartFile(int result) {
    m_resultCode = result;
    m_position = -1;
    m_file.Empty();
    if (result != OpenSelectFiles && theApp.m_startfileSelect) {
        ListFiles(OpenRowActions);
        return FALSE;
    }
    Close(result);
    return TRUE;
}

// DirDefault 0 follows the mode the host is in now, while 5 follows the changer setting; 2, 3 and
// 4 are fixed results. Any other value asks the user with a level of action rows.
BOOL CDlgOpen::ChooseLeafFolder() {
    const BOOL changer = m_host && m_host->InChangerMode();
    switch (theApp.m_dirDefault) {
    case 0: return ResultWithStartFile(changer ? OpenSelectInChanger : OpenFolderContents);
    case 2: return ResultWithStartFile(OpenSelectInChanger);
    case 3: return ResultWithStartFile(OpenFolderContents);
    case 4: return ResultWithStartFile(OpenSelectFiles);
    case 5: return ResultWithStartFile(theApp.m_useChanger ? OpenSelectInChanger : OpenFolderContents);
    default:
        SetTitle(LastPart(m_path));
        EnterLevel(OpenRowActions);
        AddDirDefaultRows(TRUE);
        m_list.SetCurSel(1, TRUE, TRUE);
        return FALSE;
    }
}

// The action preferred by the changer setting comes first, since the callers select row 1, right
// after "..". The other one comes last, behind the file selection if that is wanted.
void CDlgOpen::AddDirDefaultRows(BOOL withSelectFiles) {
    const BOOL changerFirst = theApp.m_useChanger != 0;
    AddRowById(changerFirst ? IDS_OPEN_SINGLE_CHANGER : IDS_OPEN_PLAYLIST,
               changerFirst ? OpenRowSelectInChanger : OpenRowContents);
    if (withSelectFiles) AddRowById(IDS_OPEN_FILE_SELECTION, OpenRowSelectFiles);
    AddRowById(changerFirst ? IDS_OPEN_PLAYLIST : IDS_OPEN_SINGLE_CHANGER,
               changerFirst ? OpenRowContents : OpenRowSelectInChanger);
}

// Handles the rows for the current folder and for all favorites outside add mode, as SubdirDefault
// says: 0 asks, 1 uses the changer, 2 may take the folder alone, 4 and 5 follow the host's mode,
// and the rest play the complete tree. Returns TRUE if the dialog was closed.
BOOL CDlgOpen::ChooseFolderActions(int code) {
    const BOOL changer = m_host && m_host->InChangerMode();
    const int treeResult = changer ? OpenInChanger : OpenCompleteTree;  // SubdirDefault 5
    const BYTE dirDefault = theApp.m_dirDefault;
    switch (theApp.m_subdirDefault) {
    case 0: {
        EnterLevel(OpenRowActions);
        if (code == OpenRowCurrentFolder && m_favoriteIndex != -1 && ListHasFiles()) {
            const BOOL useChanger = theApp.m_useChanger != 0;
            switch (dirDefault) {
            case 0:
                AddRowById(changer ? IDS_OPEN_FOLDER_CONTENTS : IDS_OPEN_SINGLE_CHANGER,
                           changer ? OpenRowContents : OpenRowSelectInChanger);
                break;
            case 2: AddRowById(IDS_OPEN_SINGLE_CHANGER, OpenRowSelectInChanger); break;
            case 3: AddRowById(IDS_OPEN_FOLDER_CONTENTS, OpenRowContents); break;
            case 4: AddRowById(IDS_OPEN_FILE_SELECTION, OpenRowSelectFiles); break;
            case 5:
                AddRowById(useChanger ? IDS_OPEN_FOLDER_CONTENTS : IDS_OPEN_SINGLE_CHANGER,
                           useChanger ? OpenRowContents : OpenRowSelectInChanger);
                break;
            default:
                AddRowById(useChanger ? IDS_OPEN_SINGLE_CHANGER : IDS_OPEN_FOLDER_CONTENTS,
                           useChanger ? OpenRowSelectInChanger : OpenRowContents);
                AddRowById(useChanger ? IDS_OPEN_FOLDER_CONTENTS : IDS_OPEN_SINGLE_CHANGER,
                           useChanger ? OpenRowContents : OpenRowSelectInChanger);
                AddRowById(IDS_OPEN_FILE_SELECTION, OpenRowSelectFiles);
                break;
            }
        }
        const UINT changerText = code == OpenRowCurrentFolder ? 1076 : 1077;
        // The action fitting the host's mode goes first, so it is the one preselected when no row
        // for the folder's own files stands above it.
        if (changer) {
            AddRowById(changerText, OpenRowInChanger);
            AddRowById(IDS_OPEN_TREE_PLAYLIST, OpenRowCompleteTree);
        } else {
            AddRowById(IDS_OPEN_TREE_PLAYLIST, OpenRowCompleteTree);
            AddRowById(changerText, OpenRowInChanger);
        }
        m_list.SetCurSel(1, TRUE, TRUE);
        return FALSE;
    }
    case 1: Close(OpenInChanger); return TRUE;
    case 2:
        // "Play files directly in folder": the folder itself by DirDefault;
        // all favorites have no folder of their own and go as SubdirDefault 5.
        if (code == OpenRowCurrentFolder && dirDefault <= 4) {
            if (dirDefault != 1) {
                // The guard above keeps the index within the five entries. Slots 0 and 1 are not
                // read: 0 is decided by the host's mode and 1 asks the user.
                static const int kResults[5] = {0, 0, OpenSelectInChanger, OpenFolderContents, OpenSelectFiles};
                const int result = dirDefault == 0 ? (changer ? OpenSelectInChanger : OpenFolderContents)
                                                   : kResults[dirDefault];
                return ResultWithStartFile(result);
            }
            SetTitle(LastPart(m_path));
            EnterLevel(OpenRowActions);
            AddDirDefaultRows(FALSE);
            m_list.SetCurSel(1, TRUE, TRUE);
            return FALSE;
        }
        Close(treeResult);
        return TRUE;
    case 4:
    case 5: Close(treeResult); return TRUE;
    default: Close(OpenCompleteTree); return TRUE;
    }
}

// Reads the list at m_path and shows one row per file. Outside add mode it opens a level for code
// and selects the likely start file; in add mode it only appends rows and leaves the selection to
// the caller.
void CDlgOpen::ListFiles(int code) {
    m_filePaths.RemoveAll();
    m_fileLabels.RemoveAll();
    CChooserHost* host = CChooserHost::Get();
    // Without a chooser host both arrays stay empty. Missing labels are then filled with the last
    // part of the path, so that labels and paths can share one index.
    const int read = host ? host->ReadPlaylist(m_path, m_filePaths, m_fileLabels) : -1;
    while (m_fileLabels.GetSize() < m_filePaths.GetSize()) m_fileLabels.Add(LastPart(m_filePaths[m_fileLabels.GetSize()]));
    BOOL audiobook = FALSE;
    CString lastFile;
    if (!m_addMode) {
        EnterLevel(code);
        const CDWordArray& flags = m_favorites.m_favoriteListFlags;
        audiobook = m_favoriteIndex >= 0 && m_favoriteIndex < flags.GetSize() && (flags[m_favoriteIndex] & kAudiobook);
        if (audiobook && m_host) {
            CString list = m_favorites.m_favoriteLists[m_favoriteIndex];
            list.MakeLower();
            lastFile = m_host->AudiobookLastFile(list);
        }
    }
    CDWordArray order;
    // Only a folder that was read with its files is sorted by the default sorting; other results
    // keep the order in which they were read.
    if (read == CHOOSER_READ_FOLDER_WITH_FILES && host) {
        host->ComputeSortOrder(theApp.m_defaultSorting, m_filePaths, m_fileLabels, order);
    } else {
        for (int i = 0; i < m_filePaths.GetSize(); ++i) order.Add((DWORD)i);
    }
    const int firstRow = m_list.GetCount();
    int lastFileRow = -1;
    for (int i = 0; i < order.GetSize(); ++i) {
        // The row code holds the index in m_filePaths, not the place on screen. With the order 2,
        // 0, 1 the first row carries file 2, so OnOK finds the right path and reports position 2.
        const int file = (int)order[i];
        if (!lastFile.IsEmpty() && lastFileRow < 0 && m_filePaths[file].CompareNoCase(lastFile) == 0)
            lastFileRow = m_list.GetCount();
        AddRow(RowText(m_fileLabels[file]), OpenRowFirstFile - file);
    }
    if (m_addMode) return;
    const int count = (int)order.GetSize();
    int row;
    // With no files only ".." is there to select.
    if (count == 0) {
        row = 0;
    } else if (lastFileRow >= 0) {
        row = lastFileRow;
    } else if (audiobook || !m_host || !m_host->StartsListAtRandom()) {
        row = firstRow;
    } else {
        // The drawn number counts files, so firstRow is added to step over "..".
        row = m_host->DrawRandom(count) + firstRow;
    }
    m_list.SetCurSel(row, TRUE, TRUE);
}

BOOL CDlgOpen::ChooseOtherPath() {
    CDlgBrowseDir browse(this);
    browse.m_startPath = theApp.GetProfileString(u"MRU", u"OtherDirPath", u"");
    if (browse.DoModal() != IDOK) {
        ApplyScreenMode();  // the list's own bars again
        return FALSE;
    }
    theApp.WriteProfileString(u"MRU", u"OtherDirPath", browse.m_path);
    m_path = browse.m_path;
    m_name = browse.m_path;
    // Not a tree entry at all, as against -1, which marks a tree folder without a list.
    m_favoriteIndex = -2;
    Close(OpenPath);
    return TRUE;
}

// Returns TRUE only if a bookmark chosen in the nested dialog has closed this one too. Otherwise
// the screen mode is restored, and the rows are rebuilt if the data changed.
BOOL CDlgOpen::RunManagement(int section) {
    // The nested dialog shows with the task bar, the command bar and the input-panel button.
    SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    if (m_commandBar.m_hWnd) m_commandBar.Show(TRUE);
    BOOL changed = FALSE;
    if (section == SourceFavorites) {
        if (m_host && m_host->ChangeFavoritesSources(this)) {
            changed = TRUE;
            BuildFavoritesTree();
            // The level stack holds indexes into the old tree, which mean nothing after the
            // rebuild. With both stacks empty the code below returns to the top level.
            m_levelStack.RemoveAll();
            m_rowStack.RemoveAll();
        }
    } else if (section == SourceBookmarks) {
        CDlgBookmarks bookmarks(&m_bookmarks, this);
        const int result = bookmarks.DoModal();
        // With this result the nested dialog hands back a bookmark to open, and its fields become
        // this dialog's result.
        if (result == 10) {
            m_file = bookmarks.m_file;
            m_path = bookmarks.m_list;
            m_position = (int)bookmarks.m_position;
            Close(OpenBookmark);
            return TRUE;
        }
        changed = result == IDOK;
    } else {
        CDlgStreams streams(&m_streamNames, &m_streamUrls, m_host, this);
        changed = streams.DoModal() == IDOK;
    }
    ApplyScreenMode();
    if (changed) {
        if (m_levelStack.IsEmpty())
            BuildTopLevel();
        else
            OpenSection(section);
    }
    return FALSE;
}

void CDlgOpen::Customize() {
    if (m_addMode) return;
    CDlgOpenConfig config(this);
    if (config.DoModal() == IDOK) m_sources.Load();
    // Runs after a cancel as well, so the user ends up at the top level either way.
    BuildTopLevel();
}

// Goes up one level if there is one and closes the dialog only from the top. A level is recognized
// by the text of its first row, so this has to match the ".." that EnterLevel adds.
void CDlgOpen::OnCancel() {
    if (m_list.GetCurSel() >= 0 && m_list.GetCount() > 0) {
        CString first;
        m_list.GetText(0, first);
        if (first == u"..") {
            m_list.SetCurSel(0, TRUE, TRUE);
            OnOK();
            return;
        }
    }
    EndDialog(IDCANCEL);
}

// The right arrow acts like Enter and the left one like Back, so the levels can be walked with the
// arrow keys alone. Enter or right without a selected row cancels the dialog.
void CDlgOpen::OnListKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RETURN || nChar == VK_RIGHT) {
        if (m_list.GetCurSel() < 0)
            EndDialog(IDCANCEL);
        else
            OnOK();
    } else if (nChar == VK_LEFT) {
        OnCancel();
    } else {
        CDlgSelectList::OnListKeyUp(nChar, nRepCnt, nFlags);
    }
}

void CDlgOpen::ShowHelp() { ShowHelpPage(nullptr, u"open"); }

// ---- rows ------------------------------------------------------------------------------------

void CDlgOpen::AddRow(const CString& text, int code) { m_list.AddString(text, (DWORD)code, FALSE); }

void CDlgOpen::AddRowById(UINT textId, int code) { AddRow(Translate(textId), code); }

void CDlgOpen::AddBracketRow(UINT textId, int code) { AddRow(u"<" + Translate(textId) + u">", code); }

void CDlgOpen::SetTitle(const CString& title) {
    m_title = title;
    m_titleLabel.SetText(title, TRUE);
    SetWindowText(title);
}

// A remembered row outside the list gives way to the fallback; if that does not exist either,
// nothing is selected.
void CDlgOpen::SelectRowToSelect(int fallback) {
    const int row = m_rowToSelect >= 0 && m_rowToSelect < m_list.GetCount() ? m_rowToSelect : fallback;
    if (row < m_list.GetCount()) m_list.SetCurSel(row, TRUE, TRUE);
}
