// DlgAddBookmark.h: the add-bookmark dialog. The caller fills the position,
// the file path and the list path; on OK the bookmark is saved already.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/CString.h"

class CWnd;

class CDlgAddBookmark {
public:
    explicit CDlgAddBookmark(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
    DWORD m_position = 0;
    CString m_filePath;
    CString m_listPath;
};
