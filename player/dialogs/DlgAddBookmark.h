// DlgAddBookmark.h: the add-bookmark dialog. The caller fills the position,
// the file path, the list path and the recently modified playlist's path
// (which bookmarks.data stores as an empty list); on OK the bookmark is
// saved already, as the first of bookmarks.data.
#pragma once

#include "VellAfx.h"

class CDlgAddBookmark : public CDialog {
    DECLARE_DYNAMIC(CDlgAddBookmark)
public:
    explicit CDlgAddBookmark(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_fileName;
    CString m_name;
    DWORD m_position = 0;  // ms
    CString m_filePath;
    CString m_listPath;
    CString m_recentPlaylist;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};

// The bookmark dialogs show a position as minutes, seconds and milliseconds.
void ShowBookmarkTime(CWnd* dialog, int minutesId, int secondsId, int millisecondsId, DWORD positionMs);
// The position the three fields give; FALSE when one is not a number or out
// of its range (minutes 0 to 32767, seconds 0 to 59, milliseconds 0 to 999).
BOOL ReadBookmarkTime(CWnd* dialog, int minutesId, int secondsId, int millisecondsId, DWORD* positionMs);
