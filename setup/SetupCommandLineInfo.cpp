// SetupCommandLineInfo.cpp: the editor's command line.
#include "SetupCommandLineInfo.h"

#include "SetupApp.h"

// Writes the description path and start section straight into the application object, so a
// CSetupApp must exist before parsing; a repeated parameter replaces the earlier one.
void CSetupCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL) {
    CSetupApp* app = CSetupApp::Get();
    if (!app) return;
    const CString param(pszParam);
    if (!bFlag) {
        app->m_descriptionPath = param;
        return;
    }
    const int equals = param.Find(u'=');
    // Drops a flag unless it has exactly one equals sign.
    if (equals < 0 || param.Find(u'=', equals + 1) >= 0) return;
    CString name = param.Left(equals), value = param.Mid(equals + 1);
    name.Trim();
    value.Trim();
    if (name.CompareNoCase(u"show") == 0) app->m_startSection = value;
}
