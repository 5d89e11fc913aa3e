// SourceSelectionHost.cpp: the player's srcsel.data, in its program folder,
// and its report of a failed write.
#include "SourceSelection.h"
#include "resources/TextIds.h"

#include "skincontrols/DlgMessage.h"
#include "kernel/Module.h"
#include "text/Translate.h"

CString SourceSelectionFilePath() { return CString(vell::ProgramDir().c_str()) + u"/srcsel.data"; }

void ReportSourceSelectionWriteFailure(const CString& path) {
    CString message;
    message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)path);
    ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, nullptr);
}
