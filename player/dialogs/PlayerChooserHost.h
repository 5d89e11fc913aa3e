// PlayerChooserHost.h: CPlayerChooserHost, the player's side of the folder
// and file choosers: templates 107 and 120, paths classified and folders
// read and sorted by the application and the frame, the player's texts and
// command bar, and IDS_NO_DIRECTORY_ERROR for a folder the chooser cannot take.
#pragma once

#include "ChooserHost.h"

class CPlayerChooserHost : public CChooserHost {
public:
    // Installs the player's host and the choosers' templates (once).
    static void Install();

    ChooserFlavour GetFlavour() const override { return ChooserPlayer; }
    UINT GetBrowseDirTemplate() const override;
    UINT GetSelectFilesTemplate() const override;
    int ClassifyPath(LPCTSTR path) override;
    int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) override;
    void ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) override;
    int GetDefaultSorting() override;
    CString GetText(ChooserText text) override;
    BOOL CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) override;
    void ReportBadFolder(CDialog* dialog, ChooserFault fault) override;
    HBRUSH GetControlColor(CDC* dc, CWnd* control, UINT kind) override;
};
