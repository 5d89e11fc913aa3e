// SetupChooserHost.h: CSetupChooserHost, what the folder and file choosers
// know of the settings editor: its templates (the editor's folder chooser
// 120 and the file chooser 108), folders and files by IsDirectory, its
// Network text, its dialog keys, InvalidDirectory for a folder it cannot
// take, and its [Design] colours. The editor reads no playlists.
#pragma once

#include "ChooserHost.h"

class CSetupChooserHost : public CChooserHost {
public:
    ChooserFlavour GetFlavour() const override { return ChooserEditor; }
    UINT GetBrowseDirTemplate() const override;
    UINT GetSelectFilesTemplate() const override;
    int ClassifyPath(LPCTSTR path) override;
    // The editor lists a folder's files itself; nothing is read here.
    int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) override { return 0; }
    // By path without regard to case.
    void ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) override;
    int GetDefaultSorting() override { return 0; }
    CString GetText(ChooserText text) override;
    BOOL CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) override;
    void ReportBadFolder(CDialog* dialog, ChooserFault fault) override;
    HBRUSH GetControlColor(CDC* dc, CWnd* control, UINT kind) override;
};
