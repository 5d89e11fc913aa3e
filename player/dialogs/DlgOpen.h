// DlgOpen.h: CDlgOpen, the player's Open and Add dialog, as far as the frame
// uses it. The frame sets m_addMode (1 for Add) and runs DoModal; after IDOK
// m_resultCode (an OpenResultCode) says what was chosen and the result
// members name it; m_position stays -1 when no start file was chosen.
// Until the dialog itself is built, DoModal only returns what a test queued.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/CString.h"

class CWnd;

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

class CDlgOpen {
public:
    CDlgOpen(int titleId, CWnd*) : m_titleId(titleId) {}
    int DoModal() { return CStandInDialogs::Run(*this); }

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
};
