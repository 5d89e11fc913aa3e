// CommandLineInfo.h: CCommandLineInfo, the program's command line taken
// apart by CWinApp::ParseCommandLine: the first plain parameter is the file
// name (and the shell command becomes FileOpen); flags ("/x" or "-x" with a
// bare name x, ParseCommandLine) reach ParseParam without that character.
#pragma once

#include "kernel/CString.h"
#include "kernel/Object.h"

class VELL_API CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // bFlag: the parameter began with "/" or "-" (removed); bLast: the last parameter.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 }
    m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
};
