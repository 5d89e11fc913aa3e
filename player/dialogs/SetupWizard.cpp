// SetupWizard.cpp: the install wizard (command 14000).
//
// For now the wizard has no pages: it ends at once.
#include "frame/MainFrame.h"

void CMainFrame::RunSetupWizard() {}
