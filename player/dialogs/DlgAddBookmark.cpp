// DlgAddBookmark.cpp: the new bookmark's default name, its checks and saving.
#include "dialogs/DlgAddBookmark.h"

#include <algorithm>

#include "BookmarkList.h"
#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

// Names, checks and stores one new bookmark, and supplies the time conversion that the bookmarks
// manager uses as well. OnInitDialog derives a default name from the caller's file path and
// position and fills the fields. OnOK reads them back, stays open on an empty name or a bad time,
// and otherwise puts the bookmark at the head of the stored list. The name travels through the
// data exchange, while the three time fields go through ShowBookmarkTime and ReadBookmarkTime.
IMPLEMENT_DYNAMIC(CDlgAddBookmark, CDialog)

BEGIN_MESSAGE_MAP(CDlgAddBookmark, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The field's number; FALSE for an empty field or one that is not a number up to maximum.
BOOL ReadField(CWnd* dialog, int id, int maximum, int* value) {
    CString text;
    dialog->GetDlgItemText(id, text);
    text.Trim();
    // Six digits at most keep v at 999999 or below, so the sum cannot overflow an int. A sign
    // fails the digit test, so "-1" is refused.
    if (text.IsEmpty() || text.GetLength() > 6) return FALSE;
    int v = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return FALSE;
        v = v * 10 + (text[i] - u'0');
    }
    *value = v;
    return v <= maximum;
}

}  // namespace

// Splits the position without leading zeros: 125430 ms shows as 2, 5 and 430.
void ShowBookmarkTime(CWnd* dialog, int minutesId, int secondsId, int millisecondsId, DWORD positionMs) {
    CString text;
    text.Format(u"%u", positionMs / 60000);
    dialog->SetDlgItemText(minutesId, text);
    text.Format(u"%u", positionMs % 60000 / 1000);
    dialog->SetDlgItemText(secondsId, text);
    text.Format(u"%u", positionMs % 1000);
    dialog->SetDlgItemText(millisecondsId, text);
}

BOOL ReadBookmarkTime(CWnd* dialog, int minutesId, int secondsId, int millisecondsId, DWORD* positionMs) {
    int minutes = 0, seconds = 0, milliseconds = 0;
    // *positionMs is written after all three fields pass, so a refused time leaves the caller's
    // value alone. The largest time, 32767 minutes 59 seconds 999 ms, is 1966079999 ms and fits a
    // DWORD.
    if (!ReadField(dialog, minutesId, 32767, &minutes) || !ReadField(dialog, secondsId, 59, &seconds) ||
        !ReadField(dialog, millisecondsId, 999, &milliseconds))
        return FALSE;
    *positionMs = DWORD(minutes) * 60000 + DWORD(seconds) * 1000 + DWORD(milliseconds);
    return TRUE;
}

CDlgAddBookmark::CDlgAddBookmark(CWnd* parent) : CDialog(IDD_ADD_BOOKMARK, parent) {}

void CDlgAddBookmark::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BOOKMARK_FILE, m_fileName);
    DDX_Text(pDX, IDC_MANAGER_NAME, m_name);
}

BOOL CDlgAddBookmark::OnInitDialog() {
    CDialog::OnInitDialog();
    // ReverseFind gives -1 for a missing separator, so a bare file name starts at 0 and is taken
    // whole.
    m_fileName = m_filePath.Mid(std::max(m_filePath.ReverseFind(u'/'), m_filePath.ReverseFind(u'\\')) + 1);
    const int dot = m_fileName.ReverseFind(u'.');
    // "song.mp3" at 125430 ms gives the name "song 2:05".
    m_name.Format(u"%s %d:%02d", dot >= 0 ? (LPCTSTR)m_fileName.Left(dot) : u"", int(m_position / 60000),
                  int(m_position % 60000 / 1000));
    SetWindowText(Translate(IDS_DLG_ADD_BOOKMARK));
    SetDlgItemText(IDC_MANAGER_NAME_LABEL, Translate(IDS_DLG_BOOKMARK_NAME));
    SetDlgItemText(IDC_BOOKMARK_FILE_LABEL, Translate(IDS_DLG_BOOKMARK_FILE));
    SetDlgItemText(IDC_BOOKMARK_POSITION_LABEL, Translate(IDS_DLG_BOOKMARK_POSITION));
    SetDlgItemText(IDC_BOOKMARK_HINT, Translate(IDS_DLG_BOOKMARK_POS_INFO));
    SetDlgItemText(IDOK, Translate(IDS_OK));
    SetDlgItemText(IDCANCEL, Translate(IDS_CANCEL));
    UpdateData(FALSE);
    ShowBookmarkTime(this, IDC_BOOKMARK_MINUTES, IDC_BOOKMARK_SECONDS, IDC_BOOKMARK_MILLISECONDS, m_position);
    return TRUE;
}

void CDlgAddBookmark::OnOK() {
    UpdateData(TRUE);
    DWORD position = 0;
    if (m_name.IsEmpty()) {
        ShowMessageById(IDS_EMPTY_BOOKMARK_ERROR, IDS_ERROR_TITLE, MessageError, this);
        return;
    }
    if (!ReadBookmarkTime(this, IDC_BOOKMARK_MINUTES, IDC_BOOKMARK_SECONDS, IDC_BOOKMARK_MILLISECONDS, &position)) {
        ShowMessageById(IDS_INVALID_TIME_ERROR, IDS_ERROR_TITLE, MessageError, this);
        return;
    }
    // Set after both checks, so a refused OK leaves m_position as it was.
    m_position = position;
    // The stored list is loaded before the insertion because Save writes the list as a whole; the
    // older bookmarks move down one place.
    CBookmarkList bookmarks(m_recentPlaylist);
    bookmarks.Load();
    bookmarks.InsertAt(0, m_name, m_filePath, m_position, m_listPath);
    bookmarks.Save();
    EndDialog(IDOK);
}

void CDlgAddBookmark::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    for (int id : {IDC_BOOKMARK_FILE, IDC_MANAGER_NAME, IDC_BOOKMARK_HINT})
        StretchToRightMargin(this, GetDlgItem(id), cx);
}
