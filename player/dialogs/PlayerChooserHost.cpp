// PlayerChooserHost.cpp: the choosers' host over the player's application and list reader.
#include "dialogs/PlayerChooserHost.h"

#include "skincontrols/DlgMessage.h"
#include "ChooserTemplates.h"
#include "playback/EntrySortOrder.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// Answers what the file and folder choosers ask by passing the questions to the player's
// application, its texts and a playlist reader. One static object serves them and is created at
// first use, whichever of Install or SetPlaylistReader comes first. The reader is only borrowed:
// it must be removed before it goes away, since the pointer is kept between calls.
CPlayerChooserHost& PlayerHost() {
    static CPlayerChooserHost host;
    return host;
}

}  // namespace

void CPlayerChooserHost::Install() {
    RegisterChooserTemplates(ChooserPlayer);
    Set(&PlayerHost());
}

void CPlayerChooserHost::SetPlaylistReader(IPlaylistReader* reader) { PlayerHost().m_reader = reader; }

// Only the reader now in place is removed, so a late call for an old reader does not drop its
// successor.
void CPlayerChooserHost::RemovePlaylistReader(IPlaylistReader* reader) {
    if (PlayerHost().m_reader == reader) PlayerHost().m_reader = nullptr;
}

UINT CPlayerChooserHost::GetBrowseDirTemplate() const { return IDD_BROWSE_DIR; }

UINT CPlayerChooserHost::GetSelectFilesTemplate() const { return IDD_SELECT_FILES; }

int CPlayerChooserHost::ClassifyPath(LPCTSTR path) { return theApp.ClassifyPath(path, ClassifyOnDisk); }

int CPlayerChooserHost::ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) {
    // Without a reader the answer is -1 and both arrays stay as they were.
    return m_reader ? m_reader->ReadPlaylistInto(path, &paths, &labels) : -1;
}

// The leading :: reaches the free function; a plain name would find this method, whose parameters
// differ.
void CPlayerChooserHost::ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) {
    ::ComputeSortOrder(kind, 0, -1, &paths, &labels, &order);
}

int CPlayerChooserHost::GetDefaultSorting() { return theApp.m_defaultSorting; }

CString CPlayerChooserHost::GetText(ChooserText text) {
    switch (text) {
    case ChooserTextBrowseTitle: return Translate(IDS_DLG_SEL_DIR);
    case ChooserTextSelectTitle: return Translate(IDS_DLG_SEL_FILES);
    case ChooserTextSaveTitle: return Translate(IDS_DLG_SAVE);
    case ChooserTextNetwork: return Translate(IDS_NETWORK);
    }
    // A value outside the cases gives an empty text.
    return CString();
}

BOOL CPlayerChooserHost::CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) {
    return theApp.CreateDialogCommandBar(bar, dialog, IDS_OK);
}

void CPlayerChooserHost::ReportBadFolder(CDialog* dialog, ChooserFault fault) {
    ShowMessageById(IDS_NO_DIRECTORY_ERROR, IDS_ERROR_TITLE,
                    fault == ChooserFaultBrowse ? MessageError : MessageWarning, dialog);
}

HBRUSH CPlayerChooserHost::GetControlColor(CDC*, CWnd*, UINT) { return nullptr; }
