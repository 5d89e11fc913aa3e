// PlayerChooserHost.cpp: the choosers' host over the player's application and frame.
#include "dialogs/PlayerChooserHost.h"

#include "controls/DlgMessage.h"
#include "dialogs/ChooserTemplates.h"
#include "frame/MainFrame.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

void CPlayerChooserHost::Install() {
    static CPlayerChooserHost host;
    RegisterChooserTemplates(ChooserPlayer);
    Set(&host);
}

UINT CPlayerChooserHost::GetBrowseDirTemplate() const { return IDD_BROWSE_DIR; }

UINT CPlayerChooserHost::GetSelectFilesTemplate() const { return IDD_SELECT_FILES; }

int CPlayerChooserHost::ClassifyPath(LPCTSTR path) { return theApp.ClassifyPath(path, ClassifyOnDisk); }

int CPlayerChooserHost::ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) {
    CMainFrame* frame = theApp.m_pFrame;
    return frame ? frame->ReadPlaylist(path, FALSE, FALSE, &paths, &labels) : -1;
}

void CPlayerChooserHost::ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) {
    CMainFrame::ComputeSortOrder(kind, 0, -1, &paths, &labels, &order);
}

int CPlayerChooserHost::GetDefaultSorting() { return theApp.m_defaultSorting; }

CString CPlayerChooserHost::GetText(ChooserText text) {
    switch (text) {
    case ChooserTextBrowseTitle: return Translate(45);
    case ChooserTextSelectTitle: return Translate(43);
    case ChooserTextSaveTitle: return Translate(44);
    case ChooserTextNetwork: return Translate(1276);
    }
    return CString();
}

BOOL CPlayerChooserHost::CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) {
    return theApp.CreateDialogCommandBar(bar, dialog, 1140);
}

void CPlayerChooserHost::ReportBadFolder(CDialog* dialog, ChooserFault fault) {
    ShowMessageById(2007, 2000, fault == ChooserFaultBrowse ? MessageError : MessageWarning, dialog);
}

HBRUSH CPlayerChooserHost::GetControlColor(CDC*, CWnd*, UINT) { return nullptr; }
