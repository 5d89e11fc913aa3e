// DlgSelectFiles.h: CDlgSelectFiles, the file chooser, as far as the frame
// uses it. In select mode (m_saveMode 0), after IDOK GetSelectedFiles gives
// the chosen paths in row order and m_folder the folder chosen. Until the
// chooser itself is built, DoModal only returns what a test queued.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/Collections.h"

class CWnd;

class CDlgSelectFiles {
public:
    CDlgSelectFiles(LPCTSTR startFolder, CWnd*) : m_startFolder(startFolder) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CStringArray* GetSelectedFiles() { return &m_chosen; }

    BOOL m_saveMode = FALSE;
    CString m_folder;
    CString m_fileName;
    CString m_startFolder;
    CStringArray m_chosen;  // what GetSelectedFiles gives
};
