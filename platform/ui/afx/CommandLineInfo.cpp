// CommandLineInfo.cpp: the default meaning of command-line parameters.
#include "afx/CommandLineInfo.h"

#include "kernel/WideString.h"

// Collects one parameter per call into the object's fields; flags match without regard to case,
// and unknown ones are ignored.
void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag) {
        if (_wcsicmp(pszParam, u"Embedding") == 0) m_bRunEmbedded = TRUE, m_bShowSplash = FALSE;
        else if (_wcsicmp(pszParam, u"Automation") == 0) m_bRunAutomated = TRUE, m_bShowSplash = FALSE;
        else if (_wcsicmp(pszParam, u"Unregister") == 0 || _wcsicmp(pszParam, u"Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (_wcsicmp(pszParam, u"Register") == 0 || _wcsicmp(pszParam, u"Regserver") == 0)
            m_nShellCommand = AppRegister;
    } else if (m_strFileName.IsEmpty()) {
        // Later plain parameters are dropped.
        m_strFileName = pszParam;
    }
    // Waits for the last parameter, and changes only FileNew, so "a.txt /Register" still ends as
    // AppRegister.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
