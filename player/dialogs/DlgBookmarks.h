// DlgBookmarks.h: the bookmarks manager. DoModal returns IDOK, IDCANCEL, or 10
// to open the chosen bookmark: then m_file, m_list and m_position name it.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/CString.h"

class CBookmarkList;
class CWnd;

class CDlgBookmarks {
public:
    CDlgBookmarks(CBookmarkList* list, CWnd* parent) : m_bookmarks(list), m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CBookmarkList* m_bookmarks;
    CWnd* m_parent;
    DWORD m_position = 0;
    CString m_file;
    CString m_list;
};
