// SetupCommandLineInfo.h: CSetupCommandLineInfo, the editor's command line:
// a plain parameter names the settings description; the flag
// "/show=Section" (the name compared without regard to case) names the
// page to start on. Other flags are ignored.
#pragma once

#include "VellAfx.h"

class CSetupCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;
};
