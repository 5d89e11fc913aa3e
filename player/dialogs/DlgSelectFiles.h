// DlgSelectFiles.h: the file chooser. In select mode it picks files of a
// folder or playlist (GetSelectedFiles after IDOK); in save mode
// (m_saveMode 1) it takes a playlist name: the caller joins m_folder and
// m_fileName after IDOK.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/Collections.h"
#include "kernel/CString.h"

class CWnd;

class CDlgSelectFiles {
public:
    CDlgSelectFiles(LPCTSTR startFolder, CWnd* parent) : m_startFolder(startFolder ? startFolder : u""), m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CStringArray* GetSelectedFiles() { return &m_selected; }
    BOOL m_saveMode = FALSE;
    CString m_folder;
    CString m_fileName;
    CString m_startFolder;
    CStringArray m_selected;
    CWnd* m_parent;
};
