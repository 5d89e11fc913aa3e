// FileDialog.cpp: the file chooser.
#include "afx/FileDialog.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "controls/EditControl.h"
#include "kernel/Files.h"
#include "controls/ListBoxControl.h"
#include "controls/MessageBox.h"
#include "kernel/Utf.h"

// Runs a modal file chooser whose state is the current folder, the filter and the result path. The
// constructor prepares m_ofn and the template, callers may change m_ofn until DoModal, and
// OnInitDialog then picks the start folder and name. ChangeFolder is the way to a new folder and
// refills the list, while a double click on a file and OK both end in Choose, which checks the
// path, stores m_result and closes the dialog. Back in DoModal the result is copied to the
// caller's buffer, and the Get functions read m_result.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// The list box has no sort style, so it keeps the order in which FillList adds items; LBS_NOTIFY
// is what makes it send the selection and double-click notifications in the message map.
const vell::DialogItemTemplate kItems[] = {
    {u"STATIC", CFileDialog::IDC_FOLDER, u"", WS_VISIBLE | 0x0000000CL /*SS_LEFTNOWORDWRAP*/, 0, 2, 2, 156, 10},
    {u"LISTBOX", CFileDialog::IDC_LIST, u"", WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | 0x0001L /*LBS_NOTIFY*/, 0, 2, 14, 156, 140},
    {u"STATIC", CFileDialog::IDC_NAME_LABEL, u"Name:", WS_VISIBLE, 0, 2, 158, 30, 10},
    {u"EDIT", CFileDialog::IDC_NAME, u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x0080L /*ES_AUTOHSCROLL*/, 0, 34, 156, 124, 12},
    {u"STATIC", CFileDialog::IDC_TYPE, u"", WS_VISIBLE | 0x0000000CL, 0, 2, 172, 156, 10},
    {u"BUTTON", IDOK, u"OK", WS_VISIBLE | WS_TABSTOP | 0x0001L /*BS_DEFPUSHBUTTON*/, 0, 40, 186, 50, 14},
    {u"BUTTON", IDCANCEL, u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 96, 186, 50, 14},
};

// An absolute name wins over the folder, and no second slash is added: "/" and "a" give "/a",
// "/docs" and "a" give "/docs/a".
CString JoinPath(const CString& folder, const CString& name) {
    if (name.GetLength() && name[0] == u'/') return name;
    if (folder.IsEmpty() || folder.Right(1) == u"/") return folder + name;
    return folder + u"/" + name;
}

bool IsFolder(const CString& path) {
    DWORD a = GetFileAttributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

CString ParentOf(const CString& folder) {
    int slash = folder.ReverseFind(u'/');
    if (slash <= 0) return u"/";
    return folder.Left(slash);
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
    m_pParentWnd = pParentWnd;
    m_defExt = lpszDefExt;
    // "*.vsb" and ".vsb" mean the extension "vsb".
    if (m_defExt.Left(2) == u"*.") m_defExt = m_defExt.Mid(2);
    else if (m_defExt.Left(1) == u".") m_defExt = m_defExt.Mid(1);
    m_fileName = lpszFileName;
    m_filter = lpszFilter;
    // The "|" form to the platform's pairs of NUL-terminated texts.
    for (int i = 0; i < m_filter.GetLength(); ++i) m_filterPairs.push_back(m_filter[i] == u'|' ? u'\0' : m_filter[i]);
    // Two closing NULs end the last text and then the whole list: "A|*.a" becomes A, NUL, *.a,
    // NUL, NUL.
    m_filterPairs.push_back(0);
    m_filterPairs.push_back(0);
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : m_filterPairs.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : (LPCWSTR)m_defExt;
    int n = std::min(m_fileName.GetLength(), MAX_PATH - 1);
    for (int i = 0; i < n; ++i) m_fileBuffer[i] = m_fileName[i];
    m_template = vell::DialogTemplate{0, bOpenFileDialog ? u"Open" : u"Save As", WS_POPUP | WS_CAPTION, 0, 0, 0, 160,
                                      204, 8, u"Tahoma", kItems, (int)(sizeof kItems / sizeof kItems[0])};
    m_lpDialogTemplate = &m_template;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    if (m_ofn.lpstrTitle) m_template.caption = m_ofn.lpstrTitle;
    if (m_ofn.lpstrFile && m_ofn.lpstrFile != m_fileBuffer) m_fileName = m_ofn.lpstrFile;
    else m_fileName = m_fileBuffer;
    INT_PTR r = CDialog::DoModal();
    if (r == IDOK) {
        LPWSTR out = m_ofn.lpstrFile ? m_ofn.lpstrFile : m_fileBuffer;
        DWORD max = m_ofn.lpstrFile ? m_ofn.nMaxFile : MAX_PATH;
        // max counts the terminator as well: a buffer of 260 takes at most 259 characters. A
        // longer result is reported as a cancel and nothing is written.
        if (max == 0 || (DWORD)m_result.GetLength() >= max) return IDCANCEL;  // the caller's buffer is too small
        for (int i = 0; i < m_result.GetLength(); ++i) out[i] = m_result[i];
        out[m_result.GetLength()] = 0;
        int slash = m_result.ReverseFind(u'/');
        int dot = m_result.ReverseFind(u'.');
        // Both offsets are indexes into the path: "/a/b.txt" gives 3 and 5. A dot before the last
        // slash belongs to a folder, so "/a.d/b" gives extension offset 0.
        m_ofn.nFileOffset = (WORD)(slash + 1);
        m_ofn.nFileExtension = (WORD)(dot > slash ? dot + 1 : 0);
    }
    return r;
}

CString CFileDialog::ActiveFilter() const {
    // Entry nFilterIndex (from 1) of the pairs: its pattern text.
    std::vector<CString> parts;
    CString cur;
    for (int i = 0; i < m_filter.GetLength(); ++i) {
        if (m_filter[i] == u'|') {
            parts.push_back(cur);
            cur.Empty();
        } else {
            cur += m_filter[i];
        }
    }
    if (!cur.IsEmpty()) parts.push_back(cur);
    // Parts alternate description and pattern, so entry 2 of "Text|*.txt|All|*.*||" is parts[3],
    // "*.*". An index of 0 counts as entry 1, and one past the end falls back to "*.*".
    size_t index = m_ofn.nFilterIndex ? m_ofn.nFilterIndex - 1 : 0;
    if (index * 2 + 1 < parts.size()) return parts[index * 2 + 1];
    return u"*.*";
}

// Trailing slashes are dropped first, so "/docs//" is stored as "/docs", but a lone "/" is kept.
// Without a window only the folder is stored.
BOOL CFileDialog::ChangeFolder(LPCTSTR lpszFolder) {
    CString f = lpszFolder;
    while (f.GetLength() > 1 && f.Right(1) == u"/") f = f.Left(f.GetLength() - 1);
    if (!IsFolder(f)) return FALSE;
    m_folder = f;
    if (m_hWnd) FillList();
    return TRUE;
}

void CFileDialog::FillList() {
    SetDlgItemText(IDC_FOLDER, m_folder);
    CString filter = ActiveFilter();
    // The description of the active entry.
    CString description;
    {
        int index = m_ofn.nFilterIndex ? (int)m_ofn.nFilterIndex - 1 : 0, part = 0;
        CString cur;
        // The loop runs one step past the text so that a last part without a closing "|" is also
        // taken; part index * 2 is the description that belongs to ActiveFilter's pattern.
        for (int i = 0; i <= m_filter.GetLength(); ++i) {
            if (i == m_filter.GetLength() || m_filter[i] == u'|') {
                if (part == index * 2) description = cur;
                ++part;
                cur.Empty();
            } else {
                cur += m_filter[i];
            }
        }
    }
    SetDlgItemText(IDC_TYPE, description);
    std::vector<CString> folders, files;
    WIN32_FIND_DATA fd;
    HANDLE find = FindFirstFile(JoinPath(m_folder, u"*"), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            CString name = fd.cFileName;
            // continue in a do-while still evaluates the condition, so FindNextFile moves on to
            // the next entry.
            if (name == u"." || name == u"..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(name);
                continue;
            }
            // Patterns are separated by ";".
            int start = 0;
            bool match = false;
            // Tries the patterns one by one until one fits: with "*.txt; *.log" the second is
            // trimmed to "*.log", and empty pieces are skipped.
            while (start <= filter.GetLength() && !match) {
                int end = filter.Find(u';', start);
                if (end < 0) end = filter.GetLength();
                CString pattern = filter.Mid(start, end - start);
                pattern.Trim();
                if (!pattern.IsEmpty() &&
                    vell::MatchWildcard(std::u16string_view((LPCTSTR)pattern, pattern.GetLength()),
                                        std::u16string_view((LPCTSTR)name, name.GetLength())))
                    match = true;
                start = end + 1;
            }
            if (match) files.push_back(name);
        } while (FindNextFile(find, &fd));
        FindClose(find);
    }
    auto byName = [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; };
    // Folders and files are sorted apart, so "[..]" comes first, then the folders, then the files,
    // each group without regard to case.
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    SendDlgItemMessage(IDC_LIST, LB_RESETCONTENT);
    if (m_folder != u"/") SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, (LPARAM)u"[..]");
    for (const CString& f : folders) {
        CString item = u"[" + f + u"]";
        SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)item);
    }
    for (const CString& f : files) SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)f);
}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CString start = m_ofn.lpstrInitialDir;
    CString name = m_fileName;
    int slash = name.ReverseFind(u'/');
    // Only without an initial folder does the name supply one: "/docs/a.txt" starts in "/docs" and
    // "/a.txt" in "/".
    if (start.IsEmpty() && slash >= 0) start = slash == 0 ? CString(u"/") : name.Left(slash);
    if (slash >= 0) name = name.Mid(slash + 1);
    if (start.IsEmpty() || !IsFolder(start)) {
        const char* home = std::getenv("HOME");
        start = home && *home ? CString(vell::FromHostName(home).c_str()) : CString(u"/");
    }
    if (!ChangeFolder(start)) ChangeFolder(u"/");
    SetDlgItemText(IDC_NAME, name);
    return TRUE;
}

void CFileDialog::OnListSelChange() {
    int sel = (int)SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);
    if (sel < 0) return;
    int len = (int)SendDlgItemMessage(IDC_LIST, 0x018A /*LB_GETTEXTLEN*/, sel);
    if (len <= 0) return;
    CString text;
    // The buffer is sized from the length message first, because LB_GETTEXT writes the text
    // without knowing how much room there is.
    SendDlgItemMessage(IDC_LIST, LB_GETTEXT, sel, (LPARAM)text.GetBufferSetLength(len));
    text.ReleaseBuffer();
    if (text.Left(1) != u"[") SetDlgItemText(IDC_NAME, text);
}

void CFileDialog::OnListDblClk() {
    int sel = (int)SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);
    if (sel < 0) return;
    int len = (int)SendDlgItemMessage(IDC_LIST, 0x018A /*LB_GETTEXTLEN*/, sel);
    CString text;
    SendDlgItemMessage(IDC_LIST, LB_GETTEXT, sel, (LPARAM)text.GetBufferSetLength(len > 0 ? len : 0));
    text.ReleaseBuffer();
    // Brackets tell folders from files: "[docs]" has length 6, so Mid(1, 4) yields "docs" to open
    // under the current folder; other text goes to Choose as a file.
    if (text == u"[..]") ChangeFolder(ParentOf(m_folder));
    else if (text.Left(1) == u"[" && text.Right(1) == u"]") ChangeFolder(JoinPath(m_folder, text.Mid(1, text.GetLength() - 2)));
    else Choose(text);
}

BOOL CFileDialog::Choose(LPCTSTR lpszName) {
    CString name = lpszName;
    name.Trim();
    if (name.IsEmpty()) return FALSE;
    if (name == u"..") return ChangeFolder(ParentOf(m_folder)) && FALSE;
    CString path = JoinPath(m_folder, name);
    // Comes before the extension is added, so typing "docs" opens that folder instead of choosing
    // "docs.txt".
    if (IsFolder(path)) {
        ChangeFolder(path);
        SetDlgItemText(IDC_NAME, u"");
        return FALSE;
    }
    int slash = path.ReverseFind(u'/');
    int dot = path.ReverseFind(u'.');
    // A dot counts only after the last slash: with default "txt", "/a.d/notes" becomes
    // "/a.d/notes.txt". Adding it here lets the checks below test the final path.
    if (dot <= slash && !m_defExt.IsEmpty()) path += u"." + m_defExt;
    DWORD flags = m_ofn.Flags;
    CString folder = slash > 0 ? path.Left(slash) : CString(u"/");
    if (!IsFolder(folder) && (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST) || !m_bOpenFileDialog)) {
        ::MessageBox(m_hWnd, CString(u"The folder does not exist:\n") + folder, m_template.caption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_bOpenFileDialog && (flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
        ::MessageBox(m_hWnd, path + u"\nFile not found.", m_template.caption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!m_bOpenFileDialog && (flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        if (::MessageBox(m_hWnd, path + u" already exists.\nDo you want to replace it?", m_template.caption,
                         MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
    }
    // Must be set before EndDialog, as DoModal reads it once the dialog has ended.
    m_result = path;
    EndDialog(IDOK);
    return TRUE;
}

// Does not call the base OnOK, so a refused name keeps the dialog open; Choose alone ends it with
// IDOK.
void CFileDialog::OnOK() {
    CString name;
    GetDlgItemText(IDC_NAME, name);
    Choose(name);
}

void CFileDialog::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // The list takes what the other rows leave; rows keep their template heights.
    CRect list, r;
    CWnd* pList = GetDlgItem(IDC_LIST);
    if (!pList || cx <= 0 || cy <= 0) return;
    // 4 by 8 dialog units are one average character width and one character height, so the layout
    // follows the dialog font. At 8 by 16 pixels margin is 5 and row is 24.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(&unit);
    int margin = unit.right / 2 + 1;
    int row = unit.bottom * 3 / 2;
    int y = margin;
    if (CWnd* w = GetDlgItem(IDC_FOLDER)) w->MoveWindow(margin, y, cx - 2 * margin, row);
    y += row + margin;
    // Rows are placed from the bottom upwards; with those numbers the buttons start at cy - 33,
    // the type at cy - 62, the name at cy - 95, and the list gets a height of cy - 134.
    int buttonsTop = cy - margin - row - 4;
    int typeTop = buttonsTop - margin - row;
    int nameTop = typeTop - margin - row - 4;
    pList->MoveWindow(margin, y, cx - 2 * margin, nameTop - margin - y);
    int labelW = unit.right * 8;
    if (CWnd* w = GetDlgItem(IDC_NAME_LABEL)) w->MoveWindow(margin, nameTop + 2, labelW, row);
    if (CWnd* w = GetDlgItem(IDC_NAME)) w->MoveWindow(margin + labelW, nameTop, cx - 2 * margin - labelW, row + 4);
    if (CWnd* w = GetDlgItem(IDC_TYPE)) w->MoveWindow(margin, typeTop, cx - 2 * margin, row);
    // Three margins, left, middle and right, are taken off before halving: a width of 415 with
    // margin 5 gives two buttons of 200.
    int bw = (cx - 3 * margin) / 2;
    if (CWnd* w = GetDlgItem(IDOK)) w->MoveWindow(margin, buttonsTop, bw, row + 4);
    if (CWnd* w = GetDlgItem(IDCANCEL)) w->MoveWindow(2 * margin + bw, buttonsTop, bw, row + 4);
}

CString CFileDialog::GetPathName() const { return m_result; }
CString CFileDialog::GetFileName() const {
    int slash = m_result.ReverseFind(u'/');
    return m_result.Mid(slash + 1);
}
// Only the last dot counts: "a.tar.gz" has extension "gz" and title "a.tar".
CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}
CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    return dot >= 0 ? name.Left(dot) : name;
}
CString CFileDialog::GetFolderPath() const {
    int slash = m_result.ReverseFind(u'/');
    return slash > 0 ? m_result.Left(slash) : CString(u"/");
}

BEGIN_MESSAGE_MAP(CFileDialog, CDialog)
    ON_LBN_SELCHANGE(IDC_LIST, OnListSelChange)
    ON_LBN_DBLCLK(IDC_LIST, OnListDblClk)
    ON_WM_SIZE()
END_MESSAGE_MAP()
