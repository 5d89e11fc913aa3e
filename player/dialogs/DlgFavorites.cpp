// DlgFavorites.cpp: the favorites manager.
#include "dialogs/DlgFavorites.h"

#include <algorithm>

#include "skincontrols/DlgMessage.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/DialogConventions.h"
#include "dialogs/DlgFavName.h"
#include "dialogs/DlgFavSource.h"
#include "dialogs/FavoritesGroup.h"
#include "resources/TextIds.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Edits favorites groups, one file each, in a list whose rows hold a path as text and its flags as
// item data. m_groupName is the group chosen in the combo box, while m_currentGroup is the one
// whose rows are shown; they differ while a switch is under way, and saving goes to
// m_currentGroup. Actions that would replace the rows pass through AskToSave first, which can
// refuse and set the combo box back. OnOK hands the rows to the host, together with the group file
// if they match it.
IMPLEMENT_DYNAMIC(CDlgFavorites, CDialog)

BEGIN_MESSAGE_MAP(CDlgFavorites, CDialog)
    ON_CBN_SELCHANGE(IDC_FAV_GROUPS, OnGroupSelected)
    ON_COMMAND(IDC_FAV_ADD, OnAddEntry)
    ON_COMMAND(IDC_FAV_REMOVE, OnRemoveEntry)
    ON_COMMAND(IDC_FAV_EDIT, OnEditEntry)
    ON_COMMAND(ID_LIST_DBLCLICK, OnEditEntry)
    ON_COMMAND(ID_LIST_SELCHANGE, OnSelectionChanged)
    ON_COMMAND(IDC_FAV_UP, OnUp)
    ON_COMMAND(IDC_FAV_DOWN, OnDown)
    ON_COMMAND(IDC_FAV_REMOVE_ALL, OnRemoveAll)
    ON_COMMAND(IDC_FAV_SAVE, OnSaveCommand)
    ON_COMMAND(IDC_FAV_NEW_GROUP, OnNewGroup)
    ON_COMMAND(IDC_FAV_DELETE_GROUP, OnDeleteGroup)
    ON_COMMAND(IDHELP, OnHelp)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const TCHAR kDirectories[] = u"Directories";
const TCHAR kLastGroup[] = u"LastDirectoryList";

}  // namespace

CDlgFavorites::CDlgFavorites(IFavoritesHost* host, CWnd* parent) : CDialog(IDD_FAVORITES, parent), m_host(host) {}

CDlgFavorites::~CDlgFavorites() {
    // The command bar button and the list's context menu share this popup, so it is destroyed only
    // with the dialog object.
    if (m_menu) DestroyMenu(m_menu);
}

void CDlgFavorites::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAV_GROUPS, m_groups);
    DDX_Control(pDX, IDC_FAV_ENTRIES, m_list);
    DDX_Control(pDX, IDC_FAV_ADD, m_add);
    DDX_Control(pDX, IDC_FAV_REMOVE, m_remove);
    DDX_Control(pDX, IDC_FAV_UP, m_up);
    DDX_Control(pDX, IDC_FAV_DOWN, m_down);
}

// ---- start -------------------------------------------------------------------------------------

BOOL CDlgFavorites::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Translate(IDS_DLG_FAVORITES));
    m_modified = FALSE;
    m_menu = CreatePopupMenu();
    static const struct {
        UINT command, text;
    } kItems[] = {{IDC_FAV_NEW_GROUP, IDS_ADD_FAVORITES_LIST},
                  {IDC_FAV_DELETE_GROUP, IDS_REMOVE_FAVORITES_LIST},
                  {0, 0},
                  {IDC_FAV_ADD, IDS_ADD_ENTRY},
                  {IDC_FAV_EDIT, IDS_EDIT_ENTRY},
                  {IDC_FAV_REMOVE, IDS_REMOVE_ENTRY},
                  {IDC_FAV_REMOVE_ALL, IDS_REMOVE_ALL},
                  {0, 0},
                  {IDC_FAV_SAVE, IDS_SAVE}};
    // An entry with command 0 becomes a separator.
    for (const auto& item : kItems) {
        if (item.command)
            AppendMenu(m_menu, MF_STRING, item.command, Translate(item.text));
        else
            AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
    }
    OSVERSIONINFO version{};
    // GetVersionEx fails unless the size is set, and the dialog would then get the long button
    // row.
    version.dwOSVersionInfoSize = sizeof version;
    const BOOL twoButtons = GetVersionEx(&version) && version.dwMajorVersion > 4;
    // Above major version 4 the bar holds just OK and the menu, so Cancel moves into the menu;
    // otherwise OK, Cancel and help have buttons of their own.
    if (twoButtons) {
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_menu, MF_STRING, IDCANCEL, Translate(IDS_CANCEL));
        static const UINT kTexts[] = {IDS_OK, IDS_MAIN_MENU_TITLE};
        static const OwnBarButton kButtons[] = {{IDOK, -1, 0}, {IDC_FAV_MENU_BUTTON, -1, 1, TBSTYLE_DROPDOWN}};
        CreateOwnCommandBar(m_commandBar, this, kTexts, 2, kButtons, 2);
    } else {
        static const UINT kTexts[] = {IDS_LIST};
        static const OwnBarButton kButtons[] = {{IDC_FAV_MENU_BUTTON, -1, 0, TBSTYLE_DROPDOWN},
                                                {0, 0, 0},
                                                {IDOK, 0, -1},
                                                {0, 0, 0},
                                                {IDCANCEL, 1, -1},
                                                {0, 0, 0},
                                                {IDHELP, 3, -1}};
        CreateOwnCommandBar(m_commandBar, this, kTexts, 1, kButtons, 7);
    }
    m_commandBar.SetButtonMenu(IDC_FAV_MENU_BUTTON, m_menu);
    m_commandBar.Show(TRUE);

    // The rows' icons, twice the size above 100 dpi; the tab width leaves room for three.
    HDC screen = ::GetDC(nullptr);
    const BOOL high = ::GetDeviceCaps(screen, LOGPIXELSY) > 100;
    ::ReleaseDC(nullptr, screen);
    if (m_images.Create(high ? IDB_DIRTREE_LARGE : IDB_DIRTREE_SMALL, high ? 34 : 17, 1, RGB(0xFF, 0x00, 0xFF)))
        m_list.SetImageList(&m_images);
    // Three 17 pixel icons take 51 of the 54 pixels, three of 34 take 102 of the 108.
    m_list.SetTabWidth(high ? 108 : 54);
    SetListColours();
    m_list.SetContextMenu(m_menu);
    m_list.SetOwner(this);
    // Without a host the list starts empty.
    const FavoriteLists favorites = m_host ? m_host->Favorites() : FavoriteLists();
    for (int i = 0; i < favorites.m_favoriteSources.GetSize(); ++i) {
        const CString& path = favorites.m_favoriteSources[i];
        // The flags array may be shorter than the paths; an entry without flags counts as a plain
        // folder.
        DWORD flags = i < favorites.m_favoriteSourceFlags.GetSize() ? favorites.m_favoriteSourceFlags[i] : 0;
        // The playlist mark is not part of the stored flags, so it is found again from the path.
        if (theApp.ClassifyPath(path, 0) == PathPlaylist) flags |= FAV_FLAG_PLAYLIST;
        SetRowLook(m_list.AddString(path, flags, FALSE), flags);
    }
    SetUpMoveButtons(m_up, m_down);
    m_add.SetText(u"+");
    m_remove.SetText(u"-");

    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(theApp.m_favoritesPath + u"/*.vdl", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            // "Rock.vdl" is listed as "Rock". A file named just ".vdl" has 4 characters and is
            // left out, as it would give an empty name.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.GetLength() > 4)
                m_groups.AddString(name.Left(name.GetLength() - 4));
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    if (m_groups.GetCount() > 0) {
        const CString last = theApp.GetProfileString(kDirectories, kLastGroup, u"");
        const int at = last.IsEmpty() ? -1 : m_groups.FindString(-1, last);
        // FindString gives -1 for a group that is gone, and the first group is taken then.
        m_groups.SetCurSel(std::max(at, 0));
        m_groups.GetLBText(m_groups.GetCurSel(), m_groupName);
        // Setting the selection from code sends no notification, so the group is loaded by hand.
        // m_modified is still FALSE, so nothing is asked, and the group's entries replace the
        // host's rows filled in above.
        LoadGroup();
    } else {
        // With no group file yet, the host's rows stay and the default name exists in the combo
        // box only, until a save writes its file.
        m_currentGroup = Translate(IDS_DEFAULT_FAVORITES_NAME);
        m_groups.SetCurSel(m_groups.AddString(m_currentGroup));
        m_groupName = m_currentGroup;
    }
    OnSelectionChanged();
    return TRUE;
}

void CDlgFavorites::SetListColours() {
    m_list.Setup(0x000000, 0xFFFFFF, 0x000000, 0xAA0000, 0xFFFFFF, 0x000000, 0xEEEEEE, 0x551111, 0x555555, 0x000000,
                 0xAAAAAA, 0xAAAAAA, nullptr, 17, 15, nullptr, nullptr, 0, (COLORREF)-1, 0);
}

void CDlgFavorites::SetRowLook(int row, DWORD flags) {
    BYTE first, second = 0;
    // The playlist mark wins over the folder flags. A folder with 0x0D (subfolders, main folder
    // hidden, audiobook) gets the icons 2, 8 and 9; one with 0x02 gets 10 and 6.
    if (flags & FAV_FLAG_PLAYLIST) {
        first = 3;
    } else {
        first = (flags & FAV_FLAG_ONLY_PLAYLISTS) ? 10 : 2;
        const BOOL subfolders = (flags & FAV_FLAG_SUBFOLDERS) != 0;
        second = subfolders && (flags & FAV_FLAG_HIDE_MAIN) ? 8 : subfolders ? 7 : 6;
    }
    m_list.SetItemIcons(row, first, second, (flags & FAV_FLAG_AUDIOBOOK) ? 9 : 0, 0);
    // The item data is where SaveGroup, OnEditEntry and OnOK read the flags back, so each new or
    // changed row has to pass through here.
    m_list.SetItemData(row, flags);
}

CString CDlgFavorites::RowPath(int row) const {
    CString text;
    m_list.GetText(row, text);
    // The path is what follows the first tab; a row text without a tab is the path itself.
    const int tab = text.Find(u'\t');
    return tab >= 0 ? text.Mid(tab + 1) : text;
}

void CDlgFavorites::OnSelectionChanged() {
    // Called after changes to the rows or the selection, since removing and editing need a
    // selected row.
    const BOOL selected = m_list.GetCurSel() >= 0;
    m_remove.Enable(selected);
    if (CWnd* edit = GetDlgItem(IDC_FAV_EDIT)) edit->EnableWindow(selected);
}

// ---- groups ------------------------------------------------------------------------------------

void CDlgFavorites::SelectGroupInCombo(const CString& name) {
    const int at = m_groups.FindStringExact(-1, name);
    if (at >= 0) m_groups.SetCurSel(at);
    // Set even if the combo box has no such entry, so that m_groupName agrees with the group whose
    // rows are shown.
    m_groupName = name;
}

void CDlgFavorites::OnGroupSelected() {
    const int at = m_groups.GetCurSel();
    if (at < 0) return;
    // Only m_groupName changes here: m_currentGroup still names the old group, which LoadGroup may
    // have to save first.
    m_groups.GetLBText(at, m_groupName);
    LoadGroup();
}

void CDlgFavorites::LoadGroup() {
    // A refusal has already put the combo box and m_groupName back to the group on show.
    if (!AskToSave()) return;
    // The name is empty once the last group has been deleted: the list is cleared and no file is
    // read.
    if (m_groupName.IsEmpty()) {
        m_list.ResetContent();
        m_currentGroup.Empty();
        m_modified = FALSE;
        OnSelectionChanged();
        return;
    }
    CString text;
    // The file is read before the rows are cleared, so a failed read leaves the list,
    // m_currentGroup and m_modified untouched.
    if (!ReadTextFile(FavoritesGroupFile(m_groupName), text, 0)) {
        CString message;
        message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)m_groupName);
        ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
        return;
    }
    m_list.ResetContent();
    for (int start = 0; start < text.GetLength();) {
        int end = text.Find(u'\n', start);
        // A last line without a line feed ends with the text; start then lies past the end and the
        // loop stops.
        if (end < 0) end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        // Also removes the carriage return that the split at the line feed leaves behind.
        line.TrimRight();
        const int tab = line.Find(u'\t');
        const CString path = tab >= 0 ? line.Mid(tab + 1) : line;
        DWORD flags = 0;
        // Flag bit n is the character at index n + 1; the one at index 0 is not looked at. With
        // '1' at the indexes 1 and 4 the flags are 0x01 | 0x08 = 0x09, subfolders and audiobook.
        // The length check covers lines too short to hold all four.
        for (int bit = 0; bit < 4; ++bit)
            if (line.GetLength() > bit + 1 && line[bit + 1] == u'1') flags |= 1u << bit;
        SetRowLook(m_list.AddString(path, flags, FALSE), flags);
    }
    m_modified = FALSE;
    m_currentGroup = m_groupName;
    if (m_list.GetCount() > 0) m_list.SetCurSel(0, TRUE, TRUE);
    OnSelectionChanged();
}

BOOL CDlgFavorites::SaveGroup() {
    CString text;
    for (int row = 0; row < m_list.GetCount(); ++row)
        text += FavoritesGroupLine(RowPath(row), m_list.GetItemData(row) & 0x0F);
    // Not m_groupName: during a switch that already names the newly chosen group, and its file
    // would be overwritten with the old rows.
    if (!WriteFavoritesGroup(m_currentGroup, text)) {
        CString message;
        message.Format(Translate(IDS_SAVING_FAVORITES_ERROR), (LPCTSTR)m_currentGroup);
        ShowMessageByCaptionId(message, IDS_SAVED_TITLE, MessageWarning, this);
        return FALSE;
    }
    m_modified = FALSE;
    return TRUE;
}

void CDlgFavorites::OnSaveCommand() {
    if (m_groups.GetCount() == 0) {
        // With no group to save to, the rows need a name first. FALSE hides the copy option and
        // skips AskToSave, which may be the caller here and would otherwise ask again.
        NewGroup(FALSE);
        return;
    }
    if (SaveGroup()) ShowMessageById(IDS_SAVED_MESSAGE, IDS_SAVED_TITLE, MessageSuccess, this);
}

BOOL CDlgFavorites::AskToSave() {
    // TRUE tells the caller to go on, FALSE to stop.
    if (!m_modified) return TRUE;
    const int answer = ShowMessageById(IDS_SAVE_QUERY, IDS_SAVE_TITLE, MessageQuestion, this);
    // m_modified stays set after "No". LoadGroup clears it once it has new rows, and OnOK takes it
    // as the sign that the rows differ from the group file.
    if (answer == IDNO) return TRUE;
    if (answer == IDYES) OnSaveCommand();
    // "Yes" counts only if the save worked, which shows in m_modified being cleared.
    if (answer == IDYES && !m_modified) return TRUE;
    // Cancelled or not saved: the combo box may already show another group, so it returns to the
    // one on show.
    SelectGroupInCombo(m_currentGroup);
    return FALSE;
}

void CDlgFavorites::ShowNameMessage(UINT textId) { ShowMessageById(textId, IDS_SAVED_TITLE, MessageError, this); }

void CDlgFavorites::OnNewGroup() { NewGroup(TRUE); }

void CDlgFavorites::NewGroup(BOOL copyOption) {
    // The rows are about to pass to the new group, so changes that belong to the old one are
    // settled first.
    if (copyOption && !AskToSave()) return;
    CDlgFavName name(copyOption, this, IDS_FAV_NEW_GROUP);
    const INT_PTR result = name.DoModal();
    m_commandBar.Show(TRUE);
    if (result != IDOK) return;
    if (name.m_name.IsEmpty()) {
        ShowNameMessage(IDS_EMPTY_FAVORITES_NAME_ERROR);
        return;
    }
    // The name becomes a file name in the favorites folder: a bare name only.
    if (!IsFavoritesGroupName(name.m_name)) {
        ShowNameMessage(IDS_FAVORITES_NAME_INVALID_ERROR);
        return;
    }
    if (m_groups.FindString(-1, name.m_name) >= 0) {
        ShowNameMessage(IDS_FAVORITES_EXIST_ERROR);
        return;
    }
    // Rows that are not cleared become the new group's entries.
    if (!name.m_copyEntries) m_list.ResetContent();
    m_groups.SetCurSel(m_groups.AddString(name.m_name));
    // Both names are set before SaveGroup, which writes to m_currentGroup.
    m_groupName = m_currentGroup = name.m_name;
    OnSelectionChanged();
    // A group that could not be written keeps its entries as a change to save.
    if (!SaveGroup()) m_modified = TRUE;
}

void CDlgFavorites::OnDeleteGroup() {
    if (m_groupName.IsEmpty()) return;
    if (ShowMessageById(IDS_FAV_DEL_GROUP, IDS_DELETE_FILE_TITLE, MessageQuestion, this) != IDYES) return;
    // A copy, because m_groupName is emptied and reused below while the old name is still needed.
    const CString deleted = m_groupName;
    if (DeleteFile(FavoritesGroupFile(deleted))) {
        const int at = m_groups.FindStringExact(-1, deleted);
        if (at >= 0) m_groups.DeleteString(at);
        m_groupName.Empty();
        if (m_groups.GetCount() > 0) {
            m_groups.SetCurSel(0);
            m_groups.GetLBText(0, m_groupName);
        }
        // The profile must not go on naming a deleted group: it gets the newly selected one, or an
        // empty name if none is left.
        if (theApp.GetProfileString(kDirectories, kLastGroup, u"").CompareNoCase(deleted) == 0)
            theApp.WriteProfileString(kDirectories, kLastGroup, m_groupName);
        // The deleted group's changes have nowhere to go.
        m_modified = FALSE;
    } else {
        CString message;
        message.Format(Translate(IDS_FAVORITES_DELETE_ERROR), (LPCTSTR)deleted);
        ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
    }
    // After a deletion this loads the first remaining group or clears the list. If the file could
    // not be deleted, the same group is read again, after the question about unsaved changes.
    LoadGroup();
}

// ---- entries -----------------------------------------------------------------------------------

void CDlgFavorites::OnAddEntry() {
    CDlgFavSource source(this);
    const INT_PTR result = source.DoModal();
    m_commandBar.Show(TRUE);
    if (result != IDOK) return;
    // The row goes in first, because SetRowLook needs the index that AddString returns.
    SetRowLook(m_list.AddString(source.m_path, source.m_flags, TRUE), source.m_flags);
    m_modified = TRUE;
    OnSelectionChanged();
}

void CDlgFavorites::OnRemoveEntry() {
    m_list.DeleteSelected();
    m_modified = TRUE;
    OnSelectionChanged();
}

void CDlgFavorites::OnEditEntry() {
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    CDlgFavSource source(this);
    source.m_path = RowPath(row);
    source.m_flags = (WORD)m_list.GetItemData(row);
    const INT_PTR result = source.DoModal();
    m_commandBar.Show(TRUE);
    if (result != IDOK) return;
    // The text is replaced in place, so the entry keeps its position; icons and item data then
    // follow from the new flags.
    m_list.SetString(row, source.m_path, source.m_flags, TRUE);
    SetRowLook(row, source.m_flags);
    m_list.SetCurSel(row, TRUE, TRUE);
    m_modified = TRUE;
}

void CDlgFavorites::OnUp() { m_list.MoveSelUp(); }

void CDlgFavorites::OnDown() { m_list.MoveSelDown(); }

void CDlgFavorites::OnRemoveAll() {
    m_list.ResetContent();
    m_modified = TRUE;
    OnSelectionChanged();
}

void CDlgFavorites::OnHelp() { ShowHelpPage(nullptr, u"editFavorites"); }

// ---- the end -----------------------------------------------------------------------------------

void CDlgFavorites::OnOK() {
    // "No" lets the dialog go on with m_modified still set, which decides about the group file
    // below.
    if (!AskToSave()) return;
    CStringArray sources;
    CDWordArray sourceFlags;
    for (int row = 0; row < m_list.GetCount(); ++row) {
        sources.Add(RowPath(row));
        // Drops the dialogs' playlist mark 0x400, which the host is not to see.
        sourceFlags.Add(m_list.GetItemData(row) & 0xFF);
    }
    if (m_host) {
        m_host->SetFavoriteSources(sources, sourceFlags);
        // The group file is handed over only if the rows match it and there are any. Otherwise the
        // host gets the entries with an empty file name, so they are not tied to a group whose
        // file says something else.
        if (!m_modified && m_list.GetCount() > 0) {
            const CString file = FavoritesGroupFile(m_groupName);
            // The switch and the profile entry are skipped if the host already uses this file,
            // compared in any case.
            if (m_host->FavoritesFile().CompareNoCase(file) != 0) {
                m_host->SwitchFavoritesFile(file);
                theApp.WriteProfileString(kDirectories, kLastGroup, m_groupName);
            }
        } else {
            m_host->SetFavoritesFile(CString());
        }
    }
    EndDialog(IDOK);
}

// ---- layout ------------------------------------------------------------------------------------

void CDlgFavorites::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* deleteGroup = GetDlgItem(IDC_FAV_DELETE_GROUP);
    // A WM_SIZE that arrives before the controls exist or are attached has nothing to place.
    if (nType == SIZE_MINIMIZED || !deleteGroup || !m_list.m_hWnd) return;
    const int a = DialogLayoutSize(cx, 1);
    cy = DialogLayoutHeight(cy);
    // W and H: the delete button's size as the template gives it.
    RECT size{0, 0, 20, 18};
    // Converts dialog units to pixels by the dialog's font, so the buttons grow with it.
    MapDialogRect(&size);
    const int w = size.right, h = size.bottom;
    deleteGroup->MoveWindow(cx - 3 * a - w, 3 * a, w, h);
    GetDlgItem(IDC_FAV_NEW_GROUP)->MoveWindow(cx - 5 * a - 2 * w, 3 * a, w, h);
    // For a combo box the height includes the dropped list, hence nearly the full client height.
    m_groups.MoveWindow(3 * a, 3 * a, cx - 7 * a - 2 * w - 3 * a, cy - 6 * a);
    // With a = 1, w = h = 30 and a client area of 240 by 300, the list spans 3 to 205 across and
    // 36 to 264 down. That leaves 2 to the button column at 207 and 3 to the edit button at 267.
    m_list.MoveWindow(3 * a, h + 6 * a, cx - 5 * a - w - 3 * a, cy - 6 * a - h - (h + 6 * a));
    int top = h + 6 * a;
    for (CWnd* button : {(CWnd*)&m_add, (CWnd*)&m_up, (CWnd*)&m_down, (CWnd*)&m_remove}) {
        // With the same numbers the four buttons start at 36, 68, 100 and 132, the first level
        // with the list.
        button->MoveWindow(cx - 3 * a - w, top, w, h);
        top += h + 2 * a;
    }
    CWnd* edit = GetDlgItem(IDC_FAV_EDIT);
    edit->MoveWindow(3 * a, cy - 3 * a - h, 150 * a - 3 * a, h);
    edit->SetWindowText(Translate(IDS_EDIT));
    SetListColours();
}
