// ConfigSourceSelection.cpp: where the plug-in's copy of the player's source
// selection keeps srcsel.data (the module folder, which is the player's
// program folder) and how it reports a failed write.
#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "SourceSelection.h"

CString SourceSelectionFilePath() { return ConfigApp().ModuleFile(u"srcsel.data"); }

void ReportSourceSelectionWriteFailure(const CString& path) {
    // The pattern comes from the language file: its "%s" is replaced, never formatted.
    CString text = vpconfig::Translate(IDS_ERROR_FILE_WRITE);
    text.Replace(u"%s", path);
    HWND owner = ConfigApp().m_owner;
    MessageBox(owner && IsWindow(owner) ? owner : nullptr, text, vpconfig::Translate(IDS_ERROR_TITLE),
               MB_ICONEXCLAMATION | MB_OK);
}
